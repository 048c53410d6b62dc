/*
 * Turns the camera-sprite data into the post-processing stage by hooking into its construction at
 * two points. One callback starts the managed runtime and attaches three scripts to the main
 * camera; the other sets the function that enters the stack's shaders, noise and compute program
 * in the global managers. The assets those entries refer to go into a resources file of their own,
 * added once the base data exists. A failure at any of these checked steps makes the whole result
 * empty.
 */
#include "Tools/SampleData/PostProcessingData.h"

#include <optional>

#include "Game/Mechanics/MovingHazardManager.h"
#include "Game/PostProcessing/PostProcessingBehaviour.h"
#include "Game/Stages/PostProcessingStage.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/ImageEffectsData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/PostProcessingCompute.h"
#include "Tools/SampleData/PostProcessingNoise.h"
#include "Tools/SampleData/PostProcessingShaders.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
// Takes three consecutive local IDs: starting at 90, the behaviour gets 90, the hazard manager 91
// and the director 92. On false, scripts added before the failure stay on the camera.
bool AddPostProcessingCameraStack(LevelScripts& scripts, GameObject& camera, int64_t localID, bool plain, bool levelEffects, int32_t startView)
{
    if (scripts.Add(camera, localID, Game::PostProcessingBehaviour::StaticClass()) == nullptr ||
        scripts.Add(camera, localID + 1, Game::MovingHazardManager::StaticClass()) == nullptr)
        return false;
    auto* director = dynamic_cast<Game::PostProcessingStageDirector*>(
        static_cast<Managed::System::Object*>(scripts.Add(camera, localID + 2, Game::PostProcessingStageDirector::StaticClass())));
    if (director == nullptr)
        return false;
    director->runPhases = !plain;
    director->levelEffects = levelEffects;
    director->startView = startView;
    return true;
}

bool AddPostProcessingResourcesFile(SampleDataSession& session, DataFiles& files)
{
    SampleFileBuilder assets(session, kPostProcessingResourcesFileName);
    // The adders list what they add for loading at start-up; only the global managers' assets are preloaded, so
    // this list stays unread.
    PreloadData* listed = assets.Create<PreloadData>(1);
    // The chain stops at the first adder that fails. All of them write into one file, so their
    // local IDs must not collide with each other or with the list's own 1.
    if (listed == nullptr || !AddSampleImageEffectShaders(assets, *listed) || !AddPostProcessingShaders(assets, *listed) ||
        !AddPostProcessingNoise(assets, *listed) || !AddPostProcessingCompute(assets, *listed) || assets.Failed())
    {
        ErrorString("The post-processing stack's resources file could not be made.");
        return false;
    }
    // Reached only on success, so a failure leaves the caller's files as they were.
    files[kPostProcessingResourcesFileName] = assets.Write();
    return true;
}

void MapPostProcessingStageShaders(SampleFileBuilder& managers)
{
    // This one is told which file holds its shaders; the calls below take no file name.
    MapSampleImageEffectShaders(managers, kPostProcessingResourcesFileName);
    MapPostProcessingShaders(managers);
    MapPostProcessingNoise(managers);
    MapPostProcessingCompute(managers);
}

namespace
{
bool AddCameraStack(SampleFileBuilder& scene, bool plain)
{
    // Finds the camera by local ID, so the scene's own objects must have been created before this
    // runs.
    auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraGameObjectLocalID)));
    if (camera == nullptr)
        return false;
    LevelScripts scripts(scene, kPostProcessingScriptAssetLocalID);
    return AddPostProcessingCameraStack(scripts, *camera, kPostProcessingBehaviourLocalID, plain);
}
}

DataFiles MakePostProcessingData(SampleDataSession& session, bool plain)
{
    // Declared outside the callback so that the scripting lives until this function returns, not
    // just until the callback ends. It stays empty until the callback runs.
    std::optional<LevelScripting> scripting;
    DataFiles files = MakeCameraSpriteData(
        session,
        [&scripting, plain](SampleFileBuilder& scene) {
            // Started here and checked before AddCameraStack, which needs it to create the
            // scripts.
            scripting.emplace();
            if (!scripting->Ready())
            {
                ErrorString("The post-processing stage needs the managed runtime, which did not start.");
                return false;
            }
            return AddCameraStack(scene, plain);
        },
        false,
        [](BootDataVariation& variation) {
            variation.fillManagers = &MapPostProcessingStageShaders;
        });
    // Empty files mean the base data failed. If only the resources file fails, the finished base
    // files are dropped too, since their managers would name assets that are not there.
    if (files.empty() || !AddPostProcessingResourcesFile(session, files))
        return {};
    return files;
}
}
