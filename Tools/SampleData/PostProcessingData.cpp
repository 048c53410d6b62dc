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
#include "Tools/SampleData/PostProcessingShaders.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
bool AddDirector(LevelScripts& scripts, GameObject& camera, bool plain)
{
    auto* director = dynamic_cast<Game::PostProcessingStageDirector*>(
        static_cast<Managed::System::Object*>(scripts.Add(camera, kPostProcessingDirectorLocalID, Game::PostProcessingStageDirector::StaticClass())));
    if (director == nullptr)
        return false;
    director->runPhases = !plain;
    return true;
}

// In component order on the camera: the stack, the hazard manager that blends its profile, the director.
bool AddCameraStack(SampleFileBuilder& scene, bool plain)
{
    auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraGameObjectLocalID)));
    if (camera == nullptr)
        return false;
    LevelScripts scripts(scene, kPostProcessingScriptAssetLocalID);
    return scripts.Add(*camera, kPostProcessingBehaviourLocalID, Game::PostProcessingBehaviour::StaticClass()) != nullptr &&
        scripts.Add(*camera, kPostProcessingHazardManagerLocalID, Game::MovingHazardManager::StaticClass()) != nullptr &&
        AddDirector(scripts, *camera, plain);
}
}

DataFiles MakePostProcessingData(SampleDataSession& session, bool plain)
{
    std::optional<LevelScripting> scripting;
    return MakeCameraSpriteData(
        session,
        [&scripting, plain](SampleFileBuilder& scene) {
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
            variation.fillManagers = [](SampleFileBuilder& managers) {
                MapSampleImageEffectShaders(managers);
                MapPostProcessingShaders(managers);
            };
            variation.addAssets = [](SampleFileBuilder& assets, PreloadData& preload) {
                return AddSampleImageEffectShaders(assets, preload) && AddPostProcessingShaders(assets, preload);
            };
        });
}
}
