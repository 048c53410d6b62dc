/*
 * Builds the data files of a two-scene stage in which the scene loaded later has a different
 * lightmap mode from the first. The camera-sprite maker does most of the work and calls back into
 * this code to list the second scene, fill the first scene's lighting settings and add its sprite
 * and scripts. The second scene is then built in a file of its own. Both scenes' scripts depend on
 * one scripting object, which is filled during the first scene and has to stay alive until the
 * second is written.
 */
#include "Tools/SampleData/AdditiveLightmapsData.h"

#include <optional>

#include "Game/Stages/FrameSceneLoader.h"
#include "Game/Stages/LightmapIndexLogger.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraScripts.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
// Local IDs count within one file, so both scenes use the same ones. The sprite's object takes 40
// and its renderer 42.
constexpr int64_t kLitSpriteLocalID = 40;
constexpr int64_t kLightmapScriptAssetLocalID = 60;
constexpr int64_t kLoaderLocalID = 70;
constexpr int64_t kLoggerLocalID = 71;
constexpr int32_t kNonDirectional = 0;
constexpr int32_t kDirectional = 1;

void AddSecondScene(SampleFileBuilder& managers)
{
    // The local ID of a manager is its index plus one.
    auto* build = dynamic_cast<BuildSettings*>(InstanceIdToObject(managers.InstanceIDOf(kBuildSettingsIndex + 1)));
    if (build == nullptr)
    {
        ErrorString("The additive-lightmaps stage needs the build settings of the global managers.");
        return;
    }
    SceneList scenes = build->GetScenes();
    // Appended last, behind the first scene, because the loader script asks for scene index 1 and
    // the file is named level1.
    scenes.push_back(core::string(kAdditiveLightmapsScenePath));
    build->SetScenes(scenes);
}

void FillLightmaps(LightmapSettings& lightmaps, int32_t mode, size_t count)
{
    lightmaps.m_LightmapsMode = mode;
    // Only the number of entries matters to the stage; no textures are assigned to them.
    lightmaps.m_Lightmaps.resize_initialized(count);
}

// The sample sprite, small, at x on the lower edge, on the given lightmap, with its index logger.
GameObject* AddLitSprite(SampleFileBuilder& scene, const char* name, float x, uint16_t lightmapIndex)
{
    GameObject* gameObject = MakeLevelObject(scene, kLitSpriteLocalID, name, kUntagged, nullptr);
    auto* renderer = gameObject != nullptr ? scene.Create<SpriteRenderer>(kLitSpriteLocalID + 2) : nullptr;
    if (renderer == nullptr)
        return nullptr;
    // Used without a null check, so MakeLevelObject must have given the object its transform.
    Transform* transform = gameObject->GetTransformPtr<Transform>();
    transform->SetLocalPosition(Vector3f(x, -0.6f, 0.0f));
    transform->SetLocalScale(Vector3f(0.4f, 0.4f, 1.0f));
    FillSampleSpriteRenderer(scene, *gameObject, *renderer);
    // Set after the shared fill, so nothing the fill writes can replace it.
    renderer->GetRendererData().lightmapIndex = lightmapIndex;
    return gameObject;
}

bool AddLightmapIndexLogger(LevelScripts& scripts, GameObject& gameObject, int32_t lastFrame)
{
    auto* logger = dynamic_cast<Game::LightmapIndexLogger*>(
        static_cast<Managed::System::Object*>(scripts.Add(gameObject, kLoggerLocalID, Game::LightmapIndexLogger::StaticClass())));
    // One check covers both a script that could not be added and an instance of another class,
    // since dynamic_cast gives null for either.
    if (logger == nullptr)
        return false;
    logger->lastFrame = lastFrame;
    return true;
}

bool FillFirstSceneObjects(std::optional<LevelScripting>& scripting, SampleFileBuilder& scene)
{
    GameObject* sprite = AddLitSprite(scene, "LitSpriteA", -0.6f, 1);
    if (sprite == nullptr)
        return false;
    // The callback adds the loader to the camera and the logger to the sprite through the same
    // LevelScripts. If it returns false, the scene counts as not made.
    return AddMainCameraScripts(scripting, scene, kAdditiveLightmapsStageName, kLightmapScriptAssetLocalID, [sprite](GameObject& camera, LevelScripts& scripts) {
        auto* loader = dynamic_cast<Game::FrameSceneLoader*>(
            static_cast<Managed::System::Object*>(scripts.Add(camera, kLoaderLocalID, Game::FrameSceneLoader::StaticClass())));
        if (loader == nullptr)
            return false;
        loader->loadFrame = kAdditiveLightmapsLoadFrame;
        loader->sceneIndex = 1;
        loader->additive = true;
        return AddLightmapIndexLogger(scripts, *sprite, kLitSpriteALastFrame);
    });
}

bool FillSecondScene(SampleFileBuilder& scene)
{
    FillFirstScene(scene);
    RenderSettings* environment = scene.Create<RenderSettings>(kRenderSettingsLocalID);
    LightmapSettings* lightmaps = scene.Create<LightmapSettings>(kLightmapSettingsLocalID);
    GameObject* sprite = AddLitSprite(scene, "LitSpriteB", 0.6f, 0);
    // Checked once for everything created above, before the first of these pointers is used.
    if (scene.Failed() || environment == nullptr || lightmaps == nullptr || sprite == nullptr)
        return false;
    environment->m_Fog = false;
    environment->m_SkyboxMaterial = 0;
    // One lightmap, used by LitSpriteB as index 0. Merged behind the first scene's two, it becomes
    // index 2.
    FillLightmaps(*lightmaps, kDirectional, 1);
    LevelScripts scripts(scene, kLightmapScriptAssetLocalID);
    return AddLightmapIndexLogger(scripts, *sprite, kLitSpriteBLastFrame);
}
}

DataFiles MakeAdditiveLightmapsData(SampleDataSession& session)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    DataFiles files = MakeCameraSpriteData(
        session, [&scripting](SampleFileBuilder& scene) { return FillFirstSceneObjects(scripting, scene); }, false,
        [](BootDataVariation& variation) { variation.fillManagers = AddSecondScene; },
        [](LightmapSettings& lightmaps) { FillLightmaps(lightmaps, kNonDirectional, 2); });
    // Without the scripting object the second scene's logger could not be made, so stop before
    // starting that file.
    if (files.empty() || !scripting.has_value())
        return {};
    SampleFileBuilder second(session, "level1");
    if (!FillSecondScene(second))
    {
        ErrorString("The additive-lightmaps stage's second scene could not be made.");
        return {};
    }
    // Added only once the scene is complete; a failure above returns no files at all rather than a
    // stage with one scene.
    files["level1"] = second.Write();
    return files;
}
}
