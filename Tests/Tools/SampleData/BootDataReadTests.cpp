// The boot data read back by the engine's own loaders: the start-up's global-manager loading, the
// preload list and the first scene's objects through the persistent manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/DamagedScenes.h"
#include "Tools/SampleData/SampleDefaultSkin.h"
#include "Tools/SampleData/SampleStages.h"

namespace orvan::test
{
namespace
{
// Every slot but the scripting manager's: waking it looks up the managed engine classes, which
// these tests do not start. Its stored class is checked without loading it.
constexpr uint32_t kSlotsWithoutScripting = 0xFFFFFu & ~(1u << kMonoManagerIndex);

// Holds one data folder and one persistent manager at a time. A test calls Write or WriteFiles
// first, then LoadEarly and LoadRest when it needs the global managers, or Load for a single
// object. The loading helpers build their paths from the folder written last and go through its
// manager, so they have nothing to work on before a write.
class BootDataReadTest : public SampleDataFolderTest
{
protected:
    // The audio settings start the sound system as they load: on the silent output, as in the player.
    void SetUp() override
    {
        SampleDataFolderTest::SetUp();
        audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_NOSOUND, nullptr);
    }
    void TearDown() override
    {
        // The loaded objects go first, while the silent output is still selected and before the
        // base fixture is torn down.
        Unload();
        audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_AUTODETECT, nullptr);
        SampleDataFolderTest::TearDown();
    }
    void Unload()
    {
        // No manager means that nothing was written yet or that it was already unloaded, so
        // repeated calls do nothing. Write, WriteFiles and TearDown rely on this, as they may run
        // one after the other.
        if (manager == nullptr)
            return;
        // The slots are emptied before the objects behind them are deleted, so that no slot keeps
        // a pointer to a deleted manager.
        for (int i = 0; i < kManagerCount; ++i)
            SetGlobalManager(i, nullptr);
        DeleteObjectsReadFromFiles();
        DestroyPersistentManager();
        // Cleared so that the next call returns at the top instead of destroying the manager
        // twice.
        manager = nullptr;
    }

    // Each variation goes to a folder of its own, read by a fresh persistent manager (made after
    // the writer's own manager is gone).
    // The objects of an earlier variation go first: the writer numbers its objects the same way.
    void Write(const sample::BootDataVariation& variation = {})
    {
        // WriteFiles unloads too, but its argument is built before it is entered: without this
        // call BootDataOf would run the writer while the earlier objects still exist.
        Unload();
        WriteFiles(BootDataOf(variation));
    }
    void WriteFiles(const sample::DataFiles& files)
    {
        // Does nothing when Write has just unloaded. A test that calls WriteFiles directly and has
        // already read a folder must also unload before it builds its files.
        Unload();
        manager = CreatePersistentManager();
        // The counter gives App1, App2 and so on within one test, so a file left out of a later
        // folder cannot be found in an earlier one.
        data = WriteDataFolder(files, "App" + std::to_string(++written));
        // As the player does: the data's references to the built-in resources reach the folder's file.
        manager->SetPathRemap("library/orvan default resources", PathOf("orvan default resources").c_str());
    }
    std::string PathOf(const char* name) const { return data + "/" + name; }
    Object* Load(const char* name, int64_t localID)
    {
        // Turns the path and local ID into an instance ID and resolves that to the object, reading
        // it from the file when needed. The result is null when the file holds no object with that
        // ID.
        return InstanceIdToObject(manager->GetInstanceIDFromPathAndFileID(PathOf(name).c_str(), localID));
    }
    // Both loaders answer with an error text, and an empty one means success. The text is copied
    // into a std::string within the same statement, so nothing points into the temporary result
    // afterwards.
    std::string LoadEarly() { return LoadEarlyGlobalManagers(PathOf("globalgamemanagers").c_str()).c_str(); }
    std::string LoadRest()
    {
        return LoadGlobalManagersAndPreloadData(PathOf("globalgamemanagers").c_str(), PathOf("globalgamemanagers.assets").c_str(), kSlotsWithoutScripting)
            .c_str();
    }

    // Null while no folder is loaded, which is what Unload tests.
    PathNamePersistentManager* manager = nullptr;
    std::string data;
    int written = 0;
};

TEST_F(BootDataReadTest, EveryManagerAndTheEmptyPreloadListLoadAsTheStartUpLoadsThem)
{
    Write();
    ASSERT_EQ(LoadEarly(), "");
    ASSERT_EQ(LoadRest(), "");
    for (int slot : sample::kBootManagerSlots)
    {
        if (slot == kMonoManagerIndex)
        {
            // Managers are stored under their slot number plus one, so slot 0 has local ID 1.
            // Asking for the stored type reads the class from the file's records and leaves the
            // object unloaded.
            const int32_t id = manager->GetInstanceIDFromPathAndFileID(PathOf("globalgamemanagers").c_str(), slot + 1);
            EXPECT_EQ(manager->GetStoredTypeOfInstanceID(id), GetGlobalManagerTable().types[slot]);
            continue;
        }
        GameManager* loaded = GetGlobalManager(slot);
        ASSERT_NE(loaded, nullptr) << slot;
        EXPECT_EQ(loaded->GetTypeDescriptor(), GetGlobalManagerTable().types[slot]) << slot;
    }
    // Loading must leave these slots empty rather than fill them with default objects.
    for (int empty : {kScriptMapperIndex, kPhysicsManagerIndex, kOrvanConnectSettingsIndex})
        EXPECT_EQ(GetGlobalManager(empty), nullptr) << empty;
    const auto* audio = dynamic_object_cast<AudioManager>(GetGlobalManager(kAudioManagerIndex));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetVolume(), 1.0f);
    EXPECT_EQ(audio->GetSpeakerMode(), 2);
    EXPECT_EQ(audio->GetRealVoiceCount(), 32);
    EXPECT_FALSE(audio->IsAudioDisabled());
    EXPECT_NE(audio->GetFMODSystem(), nullptr);
    const auto* physics2D = dynamic_object_cast<Physics2DSettings>(GetGlobalManager(kPhysics2DSettingsIndex));
    ASSERT_NE(physics2D, nullptr);
    EXPECT_TRUE(physics2D->GetAutoSimulation());
    EXPECT_EQ(physics2D->GetGravity().y, -9.81f);
    EXPECT_EQ(physics2D->GetLayerCollisionMatrix().size(), 32u);

    const BuildSettings& build = *static_cast<BuildSettings*>(GetGlobalManager(kBuildSettingsIndex));
    ASSERT_EQ(build.GetScenes().size(), 1u);
    EXPECT_STREQ(build.GetScenes()[0].c_str(), "Assets/Scenes/Boot.scene");
    EXPECT_STREQ(build.GetVersion().c_str(), kEngineVersionText);
    EXPECT_TRUE(build.IsCompatible());
    ASSERT_EQ(build.GetGraphicsAPIs().size(), 3u);
    EXPECT_EQ(build.GetGraphicsAPIs()[0], 16);
    EXPECT_EQ(build.GetGraphicsAPIs()[1], 11);
    EXPECT_EQ(build.GetGraphicsAPIs()[2], 8);
    EXPECT_FALSE(static_cast<PlayerSettings*>(GetGlobalManager(kPlayerSettingsIndex))->GetSplashSettings().showOrvanSplashScreen);
    const TimeManager& time = *static_cast<TimeManager*>(GetGlobalManager(kTimeManagerIndex));
    // Exact float comparison holds because the values are written and read in single precision
    // with no arithmetic between: 0.02f is stored as the bytes 0A D7 A3 3C and comes back as the
    // same bits.
    EXPECT_EQ(time.GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(time.GetMaximumTimestep(), 0.33333334f);
    EXPECT_EQ(time.GetTimeScale(), 1.0f);
    EXPECT_EQ(time.GetMaximumParticleTimestep(), 0.03f);

    Object* preload = Load("globalgamemanagers.assets", 1);
    ASSERT_NE(preload, nullptr);
    // The static_cast below checks nothing at run time, so a wrong class has to stop the test
    // here.
    ASSERT_TRUE(preload->IsDerivedFrom(PreloadData::GetClassTypeStatic()));
    EXPECT_EQ(static_cast<PreloadData*>(preload)->GetAssets().size(), 0u);
}

// The default skin in the built-in resources: its textures in local-ID order, named after their files, each a square
// of its border and inside colours; its script asset and the skin itself (whose managed part these tests do not
// read); the stages with the default resources' shaders preload the script, which the skin needs loaded first.
TEST_F(BootDataReadTest, TheDefaultResourcesHoldTheSkinItsScriptAndItsTextures)
{
    sample::BootDataVariation variation;
    // The plain variation has an empty preload list, so without this flag the search for the
    // script at the end would find nothing.
    variation.spriteShaders = true;
    Write(variation);
    const std::string resources = PathOf("orvan default resources");
    for (int32_t i = 0; i < sample::kDefaultSkinTextureCount; ++i)
    {
        const sample::DefaultSkinTexture& look = sample::kDefaultSkinTextures[i];
        SCOPED_TRACE(look.name);
        // The local IDs follow the table without gaps: the entry at index 3 has the first ID plus
        // 3. Reordering the table therefore changes which texture an ID stands for.
        EXPECT_EQ(sample::DefaultSkinTextureLocalID(look.name), sample::kFirstDefaultSkinTextureLocalID + i);
        // The cast gives null both for a missing object and for one of another class, so the
        // single check below covers both.
        const auto* texture = dynamic_cast<Texture2D*>(Load("orvan default resources", sample::kFirstDefaultSkinTextureLocalID + i));
        ASSERT_NE(texture, nullptr);
        // The object's name is the file name without folder and extension: "GameSkin/none.png"
        // would become "none.png" here and "none" in the next line.
        std::string name = std::string(look.name).substr(std::strlen("GameSkin/"));
        EXPECT_EQ(texture->GetName(), name.substr(0, name.size() - std::strlen(".png")));
        EXPECT_EQ(texture->GetDataWidth(), sample::kDefaultSkinTextureSize);
        EXPECT_EQ(texture->GetDataHeight(), sample::kDefaultSkinTextureSize);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
        // Compares the two colours of the table entry, four bytes each, not the texture's pixels.
        // If they were equal, the border could not be told from the inside.
        EXPECT_NE(std::memcmp(look.border, look.inside, 4), 0);
    }
    // A name outside the table gives 0, which is thus the answer for "not found" and must not be
    // used as a texture's ID.
    EXPECT_EQ(sample::DefaultSkinTextureLocalID("GameSkin/none.png"), 0);
    // The script and the skin are looked up by ID and asked only for their stored class, so
    // neither object is loaded by these checks.
    const int32_t script = manager->GetInstanceIDFromPathAndFileID(resources.c_str(), sample::kDefaultSkinScriptLocalID);
    EXPECT_EQ(manager->GetStoredTypeOfInstanceID(script), FindTypeByName("MonoScript"));
    EXPECT_EQ(manager->GetStoredTypeOfInstanceID(manager->GetInstanceIDFromPathAndFileID(resources.c_str(), sample::kDefaultSkinLocalID)),
        FindTypeByName("MonoBehaviour"));

    ASSERT_EQ(LoadEarly(), "");
    ASSERT_EQ(LoadRest(), "");
    auto* preload = dynamic_cast<PreloadData*>(Load("globalgamemanagers.assets", 1));
    ASSERT_NE(preload, nullptr);
    const auto& assets = preload->GetAssets();
    // The list names it by the built-in resources' own path, as the built-in resource table does.
    const int32_t listed = manager->GetInstanceIDFromPathAndFileID("library/orvan default resources", sample::kDefaultSkinScriptLocalID);
    // Only membership is checked, so the list may hold other assets and the script may stand
    // anywhere in it.
    EXPECT_NE(std::find(assets.begin(), assets.end(), listed), assets.end());
}

TEST_F(BootDataReadTest, TheGraphicsSettingsRenderForwardWithoutHDRAndNoBuiltinWork)
{
    // Stages with the sample sprite also name its material as the sprites' default.
    for (const bool spriteShaders : {false, true})
    {
        SCOPED_TRACE(spriteShaders ? "with the sample sprite" : "plain");
        sample::BootDataVariation variation;
        variation.spriteShaders = spriteShaders;
        Write(variation);
        ASSERT_EQ(LoadEarly(), "");
        ASSERT_EQ(LoadRest(), "");
        // Fetched again in each round, because Write deletes the settings object that the round
        // before had loaded.
        GraphicsSettings* graphics = GetGraphicsSettingsPtr();
        ASSERT_NE(graphics, nullptr);
        for (int tier = 0; tier < 3; ++tier)
        {
            EXPECT_EQ(graphics->GetTierSettings(tier).renderingPath, 1) << tier;
            EXPECT_FALSE(graphics->GetTierSettings(tier).useHDR) << tier;
        }
        EXPECT_EQ(graphics->GetTransparencySortMode(), 0);
        for (int kind = 0; kind < GraphicsSettings::kBuiltinShaderKindCount; ++kind)
        {
            EXPECT_EQ(graphics->GetBuiltinShaderSettings(kind).m_Mode, 0) << kind;
            EXPECT_EQ(graphics->GetBuiltinShaderSettings(kind).m_Shader, 0) << kind;
        }
        // One comparison covers both rounds: the reference must differ from 0 with the sample
        // sprite and be 0 without it.
        EXPECT_EQ(graphics->GetSpritesDefaultMaterialReference() != 0, spriteShaders);
    }
}

// The input the player starts with: the default axes, the accelerometer at 60 Hz and the legacy
// input on, the newer input system's native devices off.
TEST_F(BootDataReadTest, TheInputSettingsAreTheDefaults)
{
    Write();
    ASSERT_EQ(LoadEarly(), "");
    ASSERT_EQ(LoadRest(), "");
    const auto* input = dynamic_object_cast<InputManager>(GetGlobalManager(kInputManagerIndex));
    ASSERT_NE(input, nullptr);
    // A second input manager that does not come from the file serves as the yardstick: Reset gives
    // it the class's defaults, and the loaded axes are compared with them field by field.
    InputManager* defaults = CreateObject<InputManager>(kMemResource);
    defaults->Reset();
    // The fixed count catches a change that shortens the defaults and the stored data alike, which
    // the comparison between the two would let through. The equal sizes checked next keep the
    // loop's index valid in both lists.
    ASSERT_EQ(input->GetAxes().size(), 18u);
    ASSERT_EQ(input->GetAxes().size(), defaults->GetAxes().size());
    for (size_t i = 0; i < input->GetAxes().size(); ++i)
    {
        const InputAxis& loaded = input->GetAxes()[i];
        const InputAxis& expected = defaults->GetAxes()[i];
        SCOPED_TRACE(expected.GetName().c_str());
        EXPECT_EQ(loaded.GetName(), expected.GetName());
        // Compared besides the name, so an axis with the right name but a stale hash fails too.
        EXPECT_EQ(loaded.GetNameHash(), expected.GetNameHash());
        EXPECT_EQ(loaded.descriptiveName, expected.descriptiveName);
        EXPECT_EQ(loaded.positiveButton, expected.positiveButton);
        EXPECT_EQ(loaded.negativeButton, expected.negativeButton);
        EXPECT_EQ(loaded.altPositiveButton, expected.altPositiveButton);
        EXPECT_EQ(loaded.altNegativeButton, expected.altNegativeButton);
        EXPECT_EQ(loaded.joyNum, expected.joyNum);
        EXPECT_EQ(loaded.type, expected.type);
        EXPECT_EQ(loaded.axis, expected.axis);
        EXPECT_EQ(loaded.gravity, expected.gravity);
        EXPECT_EQ(loaded.dead, expected.dead);
        EXPECT_EQ(loaded.sensitivity, expected.sensitivity);
        EXPECT_EQ(loaded.snap, expected.snap);
        EXPECT_EQ(loaded.invert, expected.invert);
    }
    // This object was created here and not read from a file, so it is deleted here rather than
    // left to Unload.
    DeleteObject(defaults);

    const auto& settings = *static_cast<PlayerSettings*>(GetGlobalManager(kPlayerSettingsIndex));
    EXPECT_EQ(settings.GetAccelerometerFrequency(), 60);
    EXPECT_FALSE(settings.GetDisableOldInputManagerSupport());
    EXPECT_FALSE(settings.GetEnableNativePlatformBackendsForNewInputSystem());
}

TEST_F(BootDataReadTest, TheFirstSceneHoldsRootWithItsTransform)
{
    Write();
    // The scene's objects are read through the persistent manager alone, so no global manager has
    // to be loaded first.
    Object* first = Load("level0", sample::kRootGameObjectLocalID);
    Object* second = Load("level0", sample::kRootTransformLocalID);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->IsDerivedFrom(GameObject::GetClassTypeStatic()));
    ASSERT_TRUE(second->IsDerivedFrom(Transform::GetClassTypeStatic()));
    GameObject& root = *static_cast<GameObject*>(first);
    Transform& transform = *static_cast<Transform*>(second);
    EXPECT_STREQ(root.GetName(), "Root");
    ASSERT_EQ(root.GetComponentCount(), 1);
    // Addresses are compared, not contents: the component list and the transform's back reference
    // must lead to the very objects loaded by local ID above, not to second copies.
    EXPECT_EQ(&root.GetComponentAt(0), &transform);
    EXPECT_EQ(transform.GetGameObjectPtr(), &root);
    EXPECT_EQ(transform.GetParent(), nullptr);
}

TEST_F(BootDataReadTest, TheFirstScenesLightingSettingsSayWhetherRealtimeLightmapsAreOn)
{
    // Both values are tried, so a loader that ignores the stored flag and keeps a fixed default
    // fails in one of the rounds.
    for (bool realtime : {true, false})
    {
        sample::BootDataVariation variation;
        variation.realtimeLightmaps = realtime;
        Write(variation);
        Object* object = Load("level0", sample::kFirstSceneLightmapSettingsLocalID);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->IsDerivedFrom(LightmapSettings::GetClassTypeStatic()));
        EXPECT_EQ(static_cast<LightmapSettings*>(object)->m_GISettings.m_EnableRealtimeLightmaps, realtime);
    }
    sample::BootDataVariation without;
    // Now the scene file exists but has no object under this local ID, and the load must give null
    // instead of a default object.
    without.firstSceneLightmapSettings = false;
    Write(without);
    EXPECT_EQ(Load("level0", sample::kFirstSceneLightmapSettingsLocalID), nullptr);
}

TEST_F(BootDataReadTest, PackedInThePlayerDataArchiveTheBootDataLoadsTheSame)
{
    const sample::DataFiles loose = BootDataOf();
    // Only the archive and boot.config are put in the folder; the other files exist solely in
    // packed form.
    WriteFiles({{sample::kPlayerDataArchiveName, sample::PackPlayerDataArchive(loose)}, {"boot.config", loose.at("boot.config")}});
    // Guards the test itself: with a loose copy in the folder, the loads below could succeed
    // without touching the archive.
    ASSERT_FALSE(std::filesystem::exists(PathOf("globalgamemanagers")));
    {
        LogCapture capture;
        // The archive is mounted at the data folder's own path, so the paths made by PathOf lead
        // into it and the loaders are called exactly as for loose files.
        ASSERT_TRUE(GetFileSystem()->MountPlayerDataArchive(data.c_str(), PathOf(sample::kPlayerDataArchiveName).c_str()));
        EXPECT_EQ(capture.ConsoleText(), "Loading player data from " + PathOf(sample::kPlayerDataArchiveName) + "\n");
    }
    ASSERT_EQ(LoadEarly(), "");
    ASSERT_EQ(LoadRest(), "");
    EXPECT_STREQ(static_cast<BuildSettings*>(GetGlobalManager(kBuildSettingsIndex))->GetScenes()[0].c_str(), "Assets/Scenes/Boot.scene");
    Object* root = Load("level0", sample::kRootGameObjectLocalID);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "Root");
}

// Each folder that must not boot fails in the loaders with the text the player prints after
// its own prefix.
TEST_F(BootDataReadTest, TheSpoiledVariationsFailWithTheirTexts)
{
    const std::string failedToLoad = "Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
                                     "editor and platform support versions.";
    // Fills the two placeholders, each two characters long: failed("BuildSettings", 10) begins
    // with "Failed to load BuildSettings (internal index #10)."
    auto failed = [&](const char* className, int index) {
        std::string text = failedToLoad;
        text.replace(text.find("%s"), 2, className);
        text.replace(text.find("%i"), 2, std::to_string(index));
        return text;
    };
    {
        sample::BootDataVariation variation;
        variation.wrongClassForBuildSettings = true;
        Write(variation);
        // The file itself is readable here, so the text names the one slot whose stored class is
        // wrong.
        EXPECT_EQ(LoadEarly(), failed("BuildSettings", 10));
    }
    {
        sample::BootDataVariation variation;
        variation.managersFormat.targetPlatform = 2;
        Write(variation);
        LogCapture capture;
        // Here the whole file is refused, and the returned text names just the PlayerSettings in
        // slot 0. The actual cause appears only in the log, which is why it is captured.
        EXPECT_EQ(LoadEarly(), failed("PlayerSettings", 0));
        EXPECT_TRUE(capture.HasMessage("The file can not be loaded because it was created for another build target that is not compatible with "
                                       "this platform.\nPlease make sure to build AssetBundles using the build target platform that it is "
                                       "used by.\nFile's Build target is: 2\n"));
    }
    {
        sample::BootDataVariation variation;
        // One above the format version 17 that the byte test spells out for the assets file, so
        // this is the smallest version that counts as newer.
        variation.managersFormat.version = 18;
        Write(variation);
        LogCapture capture;
        EXPECT_EQ(LoadEarly(), failed("PlayerSettings", 0));
        EXPECT_TRUE(capture.HasMessage("Failed to load '" + PathOf("globalgamemanagers") +
            "' because it was serialized with a newer version of Orvan. (Has a higher SerializedFile version)"));
    }
}

TEST_F(BootDataReadTest, WithoutAPreloadListTheGraphicsPhaseLoadFails)
{
    sample::BootDataVariation variation;
    variation.preloadData = false;
    Write(variation);
    // The early phase does not need the preload list, so it must succeed; the lack shows only in
    // the second phase, as its returned text.
    ASSERT_EQ(LoadEarly(), "");
    EXPECT_EQ(LoadRest(), "PreloadData is missing. It should always be there.");
}

TEST_F(BootDataReadTest, BuildSettingsFromTooOldAnEngineAreRefused)
{
    sample::BootDataVariation variation;
    variation.buildSettingsVersion = "4.6.9f1";
    Write(variation);
    // Made after the folder is written, since the comparison below is with the full list of
    // messages and allows no other.
    LogCapture capture;
    // The old version is not a load error: the text stays empty and the settings object is there.
    // The refusal shows in IsCompatible and in the logged message, so a caller that looks only at
    // the text would miss it.
    ASSERT_EQ(LoadEarly(), "");
    EXPECT_FALSE(static_cast<BuildSettings*>(GetGlobalManager(kBuildSettingsIndex))->IsCompatible());
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Incompatible build settings."});
}

// A first scene whose file is missing or cut off ends start-up with an error naming the file; a
// sound one lets it go on.
TEST_F(BootDataReadTest, AMissingOrDamagedFirstSceneFileIsRefusedByName)
{
    enum class Level
    {
        Sound,
        Missing,
        Truncated
    };
    const struct
    {
        const char* name;
        Level level;
        // The answer expected from PlayerCheckFirstSceneFile.
        bool readable;
    } cases[] = {{"sound", Level::Sound, true}, {"missing", Level::Missing, false}, {"truncated", Level::Truncated, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The writer numbers its objects as the last round's reader did: those go first.
        Unload();
        sample::DataFiles files = BootDataOf();
        if (c.level == Level::Missing)
            files.erase("level0");
        if (c.level == Level::Truncated)
        {
            // The session ends with this block, before WriteFiles makes the persistent manager
            // that reads the folder.
            sample::SampleDataSession session;
            files["level0"] = sample::MakeDamagedScene(session, sample::SceneDamage::Truncated);
        }
        WriteFiles(files);
        ASSERT_EQ(LoadEarly(), "");
        // The check takes no path, so the name "level0" has to lead to this round's file. It is
        // mapped again each time because every round has a new manager and a new folder.
        manager->SetPathRemap("level0", PathOf("level0").c_str());
        // Started after the early load, so the empty list expected for the sound file speaks of
        // the check alone.
        LogCapture log;
        EXPECT_EQ(PlayerCheckFirstSceneFile(), c.readable);
        const std::vector<std::string> messages = log.Messages();
        if (c.level == Level::Sound)
            EXPECT_TRUE(messages.empty());
        else if (c.level == Level::Missing)
            EXPECT_EQ(messages, std::vector<std::string>{"The first scene's file '" + PathOf("level0") + "' is missing."});
        else
        {
            ASSERT_FALSE(messages.empty());
            // With 0 as the last allowed position, rfind can match only at the very start, so this
            // tests a prefix and leaves the details after the colon open. The first message gives
            // the cause and the last one the refusal.
            EXPECT_EQ(messages.front().rfind("The file '" + PathOf("level0") + "' is truncated: ", 0), 0u);
            EXPECT_EQ(messages.back(), "The first scene's file '" + PathOf("level0") + "' is damaged and cannot be loaded.");
        }
    }
}
}
}
