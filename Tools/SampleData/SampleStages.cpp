/*
 * Turns a stage name into files on disk. WriteSampleStage takes one name or "all"; WriteOneStage
 * picks the maker for the name, which returns the data files in memory, and WriteDataFolder puts
 * them in a fresh Data folder. Stages with scripts or maps write those beside Data afterwards,
 * because WriteDataFolder clears old ones. An empty set of files means that the maker failed, and
 * false travels up to the caller.
 */
#include "Tools/SampleData/SampleStages.h"

#include <fstream>
#include <system_error>

#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Tests/Support/ArchiveWriter.h"
#include "Tools/SampleData/NewInputStageData.h"
#include "Tools/SampleData/AnimationStageData.h"
#include "Tools/SampleData/AdditiveLightmapsData.h"
#include "Tools/SampleData/Physics3DStageData.h"
#include "Tools/SampleData/AppInfoPlist.h"
#include "Tools/SampleData/BootNegativeCases.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/DamagedScenes.h"
#include "Tools/SampleData/EffectViewerStageData.h"
#include "Tools/SampleData/EffectsData.h"
#include "Tools/SampleData/GameStageData.h"
#include "Tools/SampleData/CommandBuffersData.h"
#include "Tools/SampleData/ImguiStageData.h"
#include "Tools/SampleData/VideoStageData.h"
#include "Tools/SampleData/ImageEffectsData.h"
#include "Tools/SampleData/PostProcessingData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelInputScript.h"
#include "Tools/SampleData/LightingData.h"
#include "Tools/SampleData/MeasureStages.h"
#include "Tools/SampleData/ParticleKernelsData.h"
#include "Tools/SampleData/ParticlesData.h"
#include "Tools/SampleData/RenderersData.h"
#include "Tools/SampleData/SampleSplashLogo.h"
#include "Tools/SampleData/ScriptRenderingData.h"
#include "Tools/SampleData/StreamingStageData.h"
#include "Tools/SampleData/GIStageData.h"
#include "Tools/SampleData/UiTextData.h"

namespace orvan::sample
{
namespace
{
// The one file that PackPlayerDataArchive leaves out of the archive; the archive stage writes it
// loose beside it.
constexpr const char* kBootConfigName = "boot.config";
// Node flag of a serialized file inside the archive.
constexpr uint32_t kSerializedFileNodeFlag = 4;
// Block kind of an LZ4 block.
constexpr int kLz4Block = 2;

// Replaces the file whole. The folder has to exist already, as opening a stream does not create
// it.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Stream errors stick, so this one test after close covers a failed open, a failed write and a
    // failed final flush.
    if (!out)
    {
        ErrorString(FormatString("Cannot write %s.", path.string().c_str()).c_str());
        return false;
    }
    return true;
}

// A fresh data folder: what an earlier run left in it goes first, so no stale file survives.
bool WriteDataFolder(const std::filesystem::path& appFolder, const DataFiles& files)
{
    // Tested before anything is removed, so a maker that fails leaves the folder of an earlier run
    // untouched.
    if (files.empty())
        return false;
    const std::filesystem::path data = appFolder / "Data";
    std::error_code error;
    // The results of the removals are not looked at: on a first run there is simply nothing to
    // remove.
    std::filesystem::remove_all(data, error);
    // And the files stages write beside it.
    for (const char* beside : {kLevelInputScriptName, kEffectCellsMapName, kGameRetryScriptName})
        std::filesystem::remove(appFolder / beside, error);
    error.clear();
    std::filesystem::create_directories(data, error);
    if (error)
    {
        ErrorString(FormatString("Cannot create %s: %s.", data.string().c_str(), error.message().c_str()).c_str());
        return false;
    }
    for (const auto& [name, bytes] : files)
    {
        // Names with a folder part (the streaming assets under Raw/) get their folder first.
        std::filesystem::create_directories((data / name).parent_path(), error);
        // The result of making the subfolder is not tested above; if that failed, the file cannot
        // be opened and the failure is logged here.
        if (!WriteFile(data / name, bytes))
            return false;
    }
    // Comes last, so the property list is written only once every data file is in place.
    return WriteAppInfoPlist(appFolder);
}

// Makes the ordinary boot data, then writes it as two files: the archive, and the boot config that
// stays outside it.
bool WriteBootArchiveStage(SampleDataSession& session, const std::filesystem::path& appFolder)
{
    const DataFiles loose = MakeBootData(session);
    // Has to precede the lookup below, since at() throws on a missing key and an empty map has
    // none.
    if (loose.empty())
        return false;
    DataFiles files;
    files[kPlayerDataArchiveName] = PackPlayerDataArchive(loose);
    files[kBootConfigName] = loose.at(kBootConfigName);
    return WriteDataFolder(appFolder, files);
}

// Each case is a complete stage in a folder of its own below appFolder, with its own Data. The
// first case that fails ends the run, and the manifest is written only after all cases have
// succeeded.
bool WriteBootNegativeStage(SampleDataSession& session, const std::filesystem::path& appFolder)
{
    for (const BootNegativeCase& negative : BootNegativeCases())
        if (!WriteDataFolder(appFolder / negative.folder, MakeBootData(session, negative.variation)))
            return false;
    const std::string manifest = BootNegativeManifest();
    return WriteFile(appFolder / "manifest.tsv", std::vector<uint8_t>(manifest.begin(), manifest.end()));
}

// Works like the negative stage: one folder per damaged scene, then the manifest that goes with
// them.
bool WriteBootDamagedStage(SampleDataSession& session, const std::filesystem::path& appFolder)
{
    for (const DamagedSceneFolder& folder : DamagedSceneFolders())
        if (!WriteDataFolder(appFolder / folder.folder, MakeDamagedSceneFolder(session, folder)))
            return false;
    const std::string manifest = DamagedSceneManifest();
    return WriteFile(appFolder / "manifest.tsv", std::vector<uint8_t>(manifest.begin(), manifest.end()));
}

// Compares the name against one stage after another; each match returns, so at most one stage is
// written. Where a stage has extra files, the && puts WriteDataFolder first. That order is needed:
// WriteDataFolder deletes the input script, the cell map and the retry script, and would take a
// freshly written one with it.
bool WriteOneStage(SampleDataSession& session, const std::string& stage, const std::filesystem::path& appFolder,
    const StageOptions& options)
{
    if (stage == "boot")
        return WriteDataFolder(appFolder, MakeBootData(session));
    if (stage == "boot-no-config")
    {
        // Everything but this one flag keeps the default variation, so the stage differs from
        // "boot" only by it.
        BootDataVariation variation;
        variation.bootConfig = false;
        return WriteDataFolder(appFolder, MakeBootData(session, variation));
    }
    if (stage == "boot-wait-native-debugger" || stage == "boot-wait-managed-debugger")
    {
        BootDataVariation variation;
        // Appends to the default config text, so the other settings stay. The choice on the right
        // is made before the append: "boot-wait-native-debugger" adds the native line, the other
        // name the managed one.
        variation.bootConfigText += stage == "boot-wait-native-debugger" ? "wait-for-native-debugger=1\n" : "wait-for-managed-debugger=1\n";
        return WriteDataFolder(appFolder, MakeBootData(session, variation));
    }
    if (stage == "boot-archive")
        return WriteBootArchiveStage(session, appFolder);
    if (stage == "boot-negative")
        return WriteBootNegativeStage(session, appFolder);
    if (stage == "boot-damaged")
        return WriteBootDamagedStage(session, appFolder);
    if (stage == "camera-sprite")
        return WriteDataFolder(appFolder, MakeCameraSpriteData(session));
    if (stage == kAdditiveLightmapsStageName)
        return WriteDataFolder(appFolder, MakeAdditiveLightmapsData(session));
    if (stage == kStreamingStageName)
        return WriteDataFolder(appFolder, MakeStreamingStageData(session));
    if (stage == kGIStageName)
        return WriteDataFolder(appFolder, MakeGIStageData(session));
    // The callback changes one flag of the boot variation; the scene is made by the same maker as
    // "camera-sprite".
    if (stage == "camera-sprite-no-realtime-gi")
        return WriteDataFolder(appFolder, MakeCameraSpriteData(session, {}, false, [](BootDataVariation& variation) { variation.realtimeLightmaps = false; }));
    // Two callbacks are nested here: the outer one receives the boot variation and sets its player
    // settings hook, the inner one is that hook. Both capture session by reference, because
    // ShowSplashWithEngineLogo looks up the logo sprite's instance ID through its manager.
    if (stage == "splash")
        return WriteDataFolder(appFolder, MakeCameraSpriteData(session, {}, false, [&session](BootDataVariation& variation) {
            variation.adjustPlayerSettings = [&session](PlayerSettings& settings) { ShowSplashWithEngineLogo(session, settings); };
        }));
    if (stage == "ui-text")
        return WriteDataFolder(appFolder, MakeUiTextData(session));
    if (stage == "animation")
        return WriteDataFolder(appFolder, MakeAnimationStageData(session));
    if (stage == "physics3d")
    {
        const std::string script = Physics3DInputScript();
        return WriteDataFolder(appFolder, MakePhysics3DStageData(session)) &&
            WriteFile(appFolder / kLevelInputScriptName, std::vector<uint8_t>(script.begin(), script.end()));
    }
    if (stage == kEffectViewerStageName)
    {
        // Several stages write their script under this same file name, so a folder holds the
        // script of the stage written last.
        const std::string script = EffectViewerInputScript();
        return WriteDataFolder(appFolder, MakeEffectViewerStageData(session)) &&
            WriteFile(appFolder / kLevelInputScriptName, std::vector<uint8_t>(script.begin(), script.end()));
    }
    if (stage == "particles")
        return WriteDataFolder(appFolder, MakeParticlesData(session));
    if (stage == "particle-kernels")
        return WriteDataFolder(appFolder, MakeParticleKernelsData(session));
    if (stage == "renderers")
        return WriteDataFolder(appFolder, MakeRenderersData(session));
    if (stage == "effects")
    {
        // The plain grid shows no effect: it has no cell map.
        const std::string cells = EffectCellsMap();
        // With options.plain the right side is true without writing. A cell map from an earlier
        // run is gone as well, since WriteDataFolder removes it.
        return WriteDataFolder(appFolder, MakeEffectsData(session, options.plain)) &&
            (options.plain || WriteFile(appFolder / kEffectCellsMapName, std::vector<uint8_t>(cells.begin(), cells.end())));
    }
    if (stage == "level")
    {
        const std::string script = LevelInputScript();
        // Both service texts are built on every run but written only with options.services;
        // without it the last two tests below are true at once.
        const std::string canned = LevelServicesCannedResponses();
        const std::string gameCenter = LevelGameCenterFile();
        return WriteDataFolder(appFolder, MakeLevelData(session, options.jobs, options.audioFixtures, options.services)) &&
            WriteFile(appFolder / kLevelInputScriptName, std::vector<uint8_t>(script.begin(), script.end())) &&
            (!options.services || WriteFile(appFolder / kLevelServicesCannedName, std::vector<uint8_t>(canned.begin(), canned.end()))) &&
            (!options.services || WriteFile(appFolder / kLevelGameCenterFileName, std::vector<uint8_t>(gameCenter.begin(), gameCenter.end())));
    }
    if (stage == kGameStageName)
    {
        const std::string script = GameInputScript();
        // The retry script is a second input script under its own name, so it does not replace the
        // first.
        const std::string retry = GameRetryInputScript();
        return WriteDataFolder(appFolder, MakeGameData(session)) &&
            WriteFile(appFolder / kLevelInputScriptName, std::vector<uint8_t>(script.begin(), script.end())) &&
            WriteFile(appFolder / kGameRetryScriptName, std::vector<uint8_t>(retry.begin(), retry.end()));
    }
    if (stage == "sprites")
        return WriteDataFolder(appFolder, MakeSpritesData(session, options));
    if (stage == "physics")
        return WriteDataFolder(appFolder, MakePhysicsData(session, options));
    // Texture pixels, blits and the immediate-mode refusals made by a script.
    if (stage == "script-rendering")
        return WriteDataFolder(appFolder, MakeScriptRenderingData(session));
    if (stage == "image-effects")
        return WriteDataFolder(appFolder, MakeImageEffectsData(session));
    // The camera's post-processing stack, edge and temporal smoothing, and the blend of its profile.
    // The level through its camera's post-processing stack: vignette, grain, grading and bloom (--plain: every
    // effect off).
    if (stage == "level-postfx")
    {
        const std::string script = LevelInputScript();
        // Services are off here whatever the options say, so the canned replies and the game
        // centre file of the "level" stage have no part in it. The input script is the same as
        // that stage's.
        return WriteDataFolder(appFolder, MakeLevelData(session, options.jobs, options.audioFixtures, false, true, !options.plain)) &&
            WriteFile(appFolder / kLevelInputScriptName, std::vector<uint8_t>(script.begin(), script.end()));
    }
    if (stage == "postfx")
        return WriteDataFolder(appFolder, MakePostProcessingData(session, options.plain));
    if (stage == "command-buffers")
        return WriteDataFolder(appFolder, MakeCommandBuffersData(session));
    // Plain picks the variant without shadows in its name; options.depthView is passed on with
    // either.
    if (stage == "lighting")
        return WriteDataFolder(appFolder, MakeLightingData(session, options.plain ? LightingVariant::kPlain : LightingVariant::kShadowed, options.depthView));
    // The lighting scene through its camera's post-processing stack at a 64 x 64 target, in phases: ambient occlusion,
    // depth of field, the deferred-only effects (inactive while forward, then on the deferred shading path) and frame
    // blending (--plain: every effect off; --steady: occlusion, depth of field and frame blending from the start, the
    // camera forward and still; both: every effect off, the camera forward and still).
    if (stage == "lighting-postfx")
    {
        // Plain and steady together give kSteadyOff, plain alone kOff, steady alone kSteady, and
        // neither gives kPhases. The scene variant below is kShadowed in all four cases.
        const LightingEffects effects = options.plain ? (options.steady ? LightingEffects::kSteadyOff : LightingEffects::kOff)
            : options.steady                          ? LightingEffects::kSteady
                                                      : LightingEffects::kPhases;
        return WriteDataFolder(appFolder, MakeLightingData(session, LightingVariant::kShadowed, false, effects));
    }
    // The lighting scene through the deferred shading path (--plain: without HDR), and through the legacy deferred
    // lighting path.
    if (stage == "lighting-deferred")
        return WriteDataFolder(appFolder,
            MakeLightingData(session, options.plain ? LightingVariant::kDeferredShadingWithoutHDR : LightingVariant::kDeferredShading));
    if (stage == "lighting-legacy-deferred")
        return WriteDataFolder(appFolder, MakeLightingData(session, LightingVariant::kLegacyDeferred));
    if (stage == "imgui")
    {
        const std::string script = ImguiInputScript();
        return WriteDataFolder(appFolder, MakeImguiStageData(session)) &&
            WriteFile(appFolder / kLevelInputScriptName, std::vector<uint8_t>(script.begin(), script.end()));
    }
    if (stage == "video")
        return WriteDataFolder(appFolder, MakeVideoStageData(session));
    // The two stages share both scripts and differ only in the flag handed to the maker, which is
    // true for the no-legacy name.
    if (stage == kNewInputStageName || stage == kNewInputNoLegacyStageName)
    {
        const std::string script = NewInputScript();
        const std::string xrScript = NewInputXRScript();
        return WriteDataFolder(appFolder, MakeNewInputStageData(session, stage == kNewInputNoLegacyStageName)) &&
            WriteFile(appFolder / kLevelInputScriptName, std::vector<uint8_t>(script.begin(), script.end())) &&
            WriteFile(appFolder / kNewInputXRScriptName, std::vector<uint8_t>(xrScript.begin(), xrScript.end()));
    }
    // Reached when no name matched. "all" would end here too, which is why WriteSampleStage deals
    // with it first.
    ErrorString(FormatString("Unknown sample-data stage '%s'.", stage.c_str()).c_str());
    return false;
}
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. It also drives "all".
const std::vector<std::string>& SampleStageNames()
{
    // Each name but "all" needs a branch in WriteOneStage, or writing "all" stops there with an
    // error. Names that the branches take from constants are spelled out here and have to match
    // them.
    static const std::vector<std::string> names = {"boot", "boot-no-config", "boot-wait-native-debugger", "boot-wait-managed-debugger", "boot-archive", "boot-negative", "boot-damaged", "camera-sprite", "camera-sprite-no-realtime-gi", "streaming", "additive-lightmaps", "gi", "splash", "ui-text", "animation", "physics3d", "effect-viewer", "level", "level-postfx", "game", "particles", "particle-kernels", "renderers", "effects", "sprites", "physics", "script-rendering", "image-effects", "postfx", "command-buffers", "lighting", "lighting-postfx", "lighting-deferred", "lighting-legacy-deferred", "imgui", "video", "new-input", "new-input-no-legacy", "all"};
    return names;
}

bool WriteSampleStage(SampleDataSession& session, const std::string& stage, const std::filesystem::path& appFolder,
    const StageOptions& options)
{
    // A single stage goes straight into appFolder, while "all" gives each stage a subfolder of its
    // name, such as appFolder/boot.
    if (stage != "all")
        return WriteOneStage(session, stage, appFolder, options);
    // Goes in list order with the same options for every stage and stops at the first failure;
    // folders written before it stay.
    for (const std::string& each : SampleStageNames())
        if (each != "all" && !WriteOneStage(session, each, appFolder / each, options))
            return false;
    return true;
}

// Packs every file but the boot config into one archive held in memory, in the order of the map,
// each with the same node flag.
std::vector<uint8_t> PackPlayerDataArchive(const DataFiles& files)
{
    test::ArchiveWriter writer;
    writer.engineVersion = kEngineVersionText;
    for (const auto& [name, bytes] : files)
        if (name != kBootConfigName)
            writer.AddFile(name, bytes, kSerializedFileNodeFlag);
    // One block spans the whole stream, so it has to be added after the last file, when the size
    // is final. The size is cut to 32 bits, so the files together must stay below 4 GiB.
    writer.AddBlock(kLz4Block, false, static_cast<uint32_t>(writer.stream.size()));
    return writer.Build().bytes;
}
}
