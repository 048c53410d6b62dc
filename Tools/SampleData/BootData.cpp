/*
 * Makes the player's data folder as a map from file name to bytes, steered by one
 * BootDataVariation. MakeBootData fills one SampleFileBuilder after another over the same session:
 * the global managers, the global assets, then the first scene; the boot configuration and the
 * default resources follow. The callbacks fillManagers and addAssets run after the built-in
 * content of their step, while fillFirstScene replaces it. A failure that a step detects gives an
 * empty map, not a partial one.
 */
#include "Tools/SampleData/BootData.h"

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/AudioData.h"
#include "Tools/SampleData/Physics2DData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleDefaultSkin.h"
#include "Tools/SampleData/SampleGraphicsSettings.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"
#include "Tools/SampleData/SampleTextureAssets.h"

namespace orvan::sample
{
// Player settings, input, tags, scripting, graphics, time, delayed calls, build settings,
// quality, resources and the initialise-on-load methods.
const int kBootManagerSlots[11] = {kPlayerSettingsIndex, kInputManagerIndex, kTagManagerIndex, kMonoManagerIndex,
    kGraphicsSettingsIndex, kTimeManagerIndex, kDelayedCallManagerIndex, kBuildSettingsIndex, kQualitySettingsIndex,
    kResourceManagerIndex, kRuntimeInitializeOnLoadManagerIndex};

namespace
{
// The build lists Metal, then OpenGL ES 3, then OpenGL ES 2 for devices without ES 3; the host
// offers Metal only when asked, so a default run takes OpenGL ES 3.
constexpr int32_t kGraphicsAPIOpenGLES3 = 11;
constexpr int32_t kGraphicsAPIOpenGLES2 = 8;
constexpr int32_t kGraphicsAPIMetal = 16;

// The terminating zero is left out: the default boot text gives 22 bytes, the last being the
// newline. A zero byte inside the text would end the copy there.
std::vector<uint8_t> BytesOf(const char* text)
{
    return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
}

// Hands the project's tags and sorting layers to the tag manager in one call. Layer IDs count from
// 1 in list order: "Back", "Front" get 1 and 2, so putting a new name first shifts both, along
// with whatever refers to them by ID.
void ApplyProjectTags(TagManager& tags, const BootDataVariation& variation)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    for (const std::string& tag : variation.userTags)
        names.push_back(core::string(tag.c_str()));
    dynamic_array<SortingLayerEntry> layers(kMemTempAlloc);
    uint32_t uniqueID = 1;
    for (const std::string& layer : variation.sortingLayers)
    {
        SortingLayerEntry entry;
        entry.name = layer.c_str();
        entry.uniqueID = uniqueID++;
        layers.push_back(entry);
    }
    tags.ApplyStoredContent(names.data(), names.size(), nullptr, 0, layers.data(), layers.size());
}

void FillGlobalManagers(SampleFileBuilder& file, const BootDataVariation& variation)
{
    for (int slot : kBootManagerSlots)
    {
        // Slot 0 gives local ID 1, and the build settings' slot 10 gives 11.
        const int64_t localID = slot + 1;
        if (slot == kBuildSettingsIndex && variation.wrongClassForBuildSettings)
        {
            // The object here is not a BuildSettings, so the loop must skip the branch below that
            // casts this slot to that class.
            file.Create<TimeManager>(localID);
            continue;
        }
        // The class comes from the engine's table by slot, so the casts below hold only while each
        // index goes with the class it is cast to. A manager that could not be made is passed
        // over; MakeBootData checks the builder's Failed() before writing.
        Object* manager = file.Create(GetGlobalManagerTable().types[slot], localID);
        if (manager == nullptr)
            continue;
        if (slot == kTimeManagerIndex && variation.fixedTimestep > 0.0f)
            static_cast<TimeManager*>(manager)->SetFixedTimestep(variation.fixedTimestep);
        if (slot == kPlayerSettingsIndex)
        {
            // A synchronous first load, without a splash image to find; portrait, as the app's
            // Info.plist says.
            static_cast<PlayerSettings*>(manager)->SetShowSplashScreen(false);
            static_cast<PlayerSettings*>(manager)->SetDefaultScreenOrientation(0);
            if (variation.linearColorSpace)
                static_cast<PlayerSettings*>(manager)->SetActiveColorSpace(1);
            if (variation.flatSpriteStage)
                static_cast<PlayerSettings*>(manager)->SetDisableDepthAndStencilBuffers(true);
            static_cast<PlayerSettings*>(manager)->SetNewInputSystemSettings(variation.newInputSystem,
                                                                              variation.disableOldInputManager);
            // Comes after the other player settings, so a stage can override what was set above.
            if (variation.adjustPlayerSettings)
                variation.adjustPlayerSettings(*static_cast<PlayerSettings*>(manager));
        }
        else if (slot == kTagManagerIndex && (!variation.userTags.empty() || !variation.sortingLayers.empty()))
        {
            ApplyProjectTags(*static_cast<TagManager*>(manager), variation);
        }
        else if (slot == kMonoManagerIndex)
        {
            FillScriptingAssemblies(*static_cast<MonoManager*>(manager));
        }
        else if (slot == kGraphicsSettingsIndex)
        {
            ConfigureSampleGraphicsSettings(*static_cast<GraphicsSettings*>(manager));
            // Sprite renderers made at run time take this material.
            if (variation.spriteShaders)
                static_cast<GraphicsSettings*>(manager)->SetSpritesDefaultMaterial(SampleSpriteMaterialInstanceID(file));
        }
        else if (slot == kQualitySettingsIndex)
        {
            // The stage runs without shadows and without multisampling, so its cameras draw
            // straight into the back buffer.
            if (QualitySetting* level = static_cast<QualitySettings*>(manager)->GetCurrentSetting())
            {
                level->shadows = 0;
                level->antiAliasing = 0;
                // Either flag is enough; with neither, the level keeps its own anisotropy mode.
                if (variation.flatSpriteStage || variation.anisotropyPerTexture)
                    level->anisotropicTextures = 1;
            }
        }
        else if (slot == kBuildSettingsIndex)
        {
            BuildSettings* build = static_cast<BuildSettings*>(manager);
            SceneList scenes(kMemDynamicArray);
            scenes.push_back(core::string(kBootScenePath));
            build->SetScenes(scenes);
            build->SetVersion(variation.buildSettingsVersion.c_str());
            dynamic_array<int32_t> apis(kMemDynamicArray);
            apis.push_back(kGraphicsAPIMetal);
            apis.push_back(kGraphicsAPIOpenGLES3);
            apis.push_back(kGraphicsAPIOpenGLES2);
            build->SetGraphicsAPIs(apis);
        }
    }
    // Neither has an entry in kBootManagerSlots, so the loop does not make them; audio takes its
    // local ID by the same slot + 1 rule.
    AddPhysics2DSettings(file, variation.physicsJobs);
    AddAudioSettings(file);
    // uiShaders has an effect only together with spriteShaders, here and in the global assets.
    if (variation.spriteShaders)
        AddSampleScriptMapper(file, variation.uiShaders);
    if (variation.fillManagers)
        variation.fillManagers(file);
}
}

// Both records must exist before the Transform is attached, so if either is missing the method
// ends with nothing linked, and MakeBootData then checks the builder's Failed().
void FillFirstScene(SampleFileBuilder& file)
{
    GameObject* root = file.Create<GameObject>(kRootGameObjectLocalID);
    Transform* transform = file.Create<Transform>(kRootTransformLocalID);
    if (root == nullptr || transform == nullptr)
        return;
    root->SetName("Root");
    root->InsertTransformFirst(*transform);
}

// Each builder lives in its own block, so it is gone before the next is made. Files enter the map
// as they are finished, but an early return gives back a fresh empty map. Callers can tell failure
// by emptiness, since a success holds at least globalgamemanagers.assets and level0.
DataFiles MakeBootData(SampleDataSession& session, const BootDataVariation& variation)
{
    DataFiles files;
    if (variation.globalManagers)
    {
        SampleFileBuilder managers(session, "globalgamemanagers");
        FillGlobalManagers(managers, variation);
        if (managers.Failed())
            return {};
        files["globalgamemanagers"] = managers.Write(variation.managersFormat);
    }
    {
        // The preload list's class has no type-tree transfer: this file takes the binary read,
        // checked against the engine's version text.
        SampleFileBuilder assets(session, "globalgamemanagers.assets");
        // Null has two meanings here. Not wanted: the file is still written, but the blocks below
        // that fill it are skipped, sprites, textures and addAssets alike. Wanted but not made:
        // the whole call fails.
        PreloadData* preload = variation.preloadData ? assets.Create<PreloadData>(1) : nullptr;
        if (variation.preloadData && preload == nullptr)
            return {};
        if (preload != nullptr && variation.spriteShaders)
        {
            AddSampleSpriteShader(assets, *preload, variation.oneColourQuadSprites);
            // With the default resources' shaders: the default skin finds its script asset only among the loaded
            // objects when it loads.
            preload->GetAssets().push_back(session.Manager().GetInstanceIDFromPathAndFileID(kDefaultResourcesPathName, kDefaultSkinScriptLocalID));
            if (variation.uiShaders)
                AddSampleUiShaders(assets);
            if (!AddSampleSpriteAssets(assets, *preload))
                return {};
        }
        if (preload != nullptr && variation.sampleTextures)
        {
            // The texture helper fills this second buffer, which becomes a data file of its own
            // beside the assets file.
            std::vector<uint8_t> resource;
            if (!AddSampleTextureAssets(assets, *preload, resource))
                return {};
            files[kSampleTextureResourceFileName] = std::move(resource);
        }
        // The callback is tested before it is called, because calling an empty std::function
        // throws.
        if (preload != nullptr && variation.addAssets && !variation.addAssets(assets, *preload))
            return {};
        // Only the type trees are switched off; version and platform keep their defaults, so
        // managersFormat affects the global managers alone.
        SampleFileFormat format;
        format.typeTrees = false;
        files["globalgamemanagers.assets"] = assets.Write(format);
    }
    {
        SampleFileBuilder scene(session, "level0");
        if (variation.fillFirstScene)
            variation.fillFirstScene(scene);
        else
            FillFirstScene(scene);
        if (variation.firstSceneLightmapSettings)
        {
            // Written out, so no stage relies on the settings the loader makes for a scene without any.
            LightmapSettings* lightmaps = scene.Create<LightmapSettings>(kFirstSceneLightmapSettingsLocalID);
            if (lightmaps != nullptr)
                lightmaps->m_GISettings.m_EnableRealtimeLightmaps = variation.realtimeLightmaps;
        }
        if (scene.Failed())
            return {};
        files["level0"] = scene.Write();
    }
    if (variation.firstSceneWritten)
        variation.firstSceneWritten();
    if (variation.bootConfig)
        files["boot.config"] = BytesOf(variation.bootConfigText.c_str());
    // Called whether or not the stage has extra resources. It works on the map itself, and a false
    // result discards the files made so far.
    if (!AddDefaultResourceShaders(session, files, variation.addDefaultResources))
        return {};
    return files;
}
}
