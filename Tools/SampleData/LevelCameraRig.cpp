/*
 * Finds the level root and the main camera by local ID, so both must already exist in the scene,
 * and slips a new parent between them that carries two scripts. The logger's frame list and the
 * input lines come from the same header constants, which keeps key frame 390 between the logged
 * frames 388 and 400.
 */
#include "Tools/SampleData/LevelCameraRig.h"

#include "Game/EffectScripts/CameraShaker.h"
#include "Game/Mechanics/LevelEventLogger.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/LevelData.h"

namespace orvan::sample
{
void AddLevelCameraRig(SampleFileBuilder& scene, LevelScripts& scripts)
{
    auto* root = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kLevelRootLocalID)));
    auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kLevelCameraLocalID)));
    // The object takes ID 13600 and its transform 13601, so the scripts below start at + 2.
    GameObject* rig = root != nullptr && camera != nullptr ? MakeLevelObject(scene, kLevelCameraRigLocalID, "CameraRig", kUntagged, root) : nullptr;
    if (rig == nullptr)
    {
        ErrorString("The level's camera rig could not be made.");
        return;
    }
    // The camera moves from the root to the rig, so that moving the rig carries it along.
    camera->GetTransformPtr<Transform>()->SetParent(rig->GetTransformPtr());
    scripts.Add(*rig, kLevelCameraRigLocalID + 2, Game::CameraShaker::StaticClass());
    // A script that could not be added casts to null, and the rig then stays without a frame list.
    if (auto* logger = dynamic_cast<Game::LevelEventLogger*>(
            static_cast<Managed::System::Object*>(scripts.Add(*rig, kLevelCameraRigLocalID + 3, Game::LevelEventLogger::StaticClass()))))
    {
        logger->poseFrames = Managed::System::Array<int32_t>::New(static_cast<int32_t>(std::size(kLevelShakePoseFrames)));
        for (size_t i = 0; i < std::size(kLevelShakePoseFrames); ++i)
            logger->poseFrames[static_cast<int32_t>(i)] = kLevelShakePoseFrames[i];
    }
}

std::string LevelCameraShakeInputLines()
{
    // Both lines end in a newline, so the text can be appended to a script as it is.
    return "# The camera shaker's test key F, after the text controls.\n{\"frame\":" + std::to_string(kLevelShakeKeyFrame) +
        ",\"type\":\"key\",\"input\":\"f\"}\n";
}
}
