#include "Tools/SampleData/CommandBuffersData.h"

#include <optional>

#include "Game/Stages/CommandBufferSamples.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/ImageEffectsData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"

namespace orvan::sample
{
DataFiles MakeCommandBuffersData(SampleDataSession& session)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place.
    std::optional<LevelScripting> scripting;
    return MakeCameraSpriteData(
        session,
        [&scripting](SampleFileBuilder& scene) {
            scripting.emplace();
            if (!scripting->Ready())
            {
                ErrorString("The command-buffers stage needs the managed runtime, which did not start.");
                return false;
            }
            auto* camera = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kMainCameraGameObjectLocalID)));
            if (camera == nullptr)
                return false;
            LevelScripts scripts(scene, kCommandBufferScriptAssetLocalID);
            return scripts.Add(*camera, kCommandBufferInvertLocalID, Game::CommandBufferInvert::StaticClass()) != nullptr;
        },
        false,
        [](BootDataVariation& variation) {
            variation.fillManagers = &MapSampleImageEffectShaders;
            variation.addAssets = &AddSampleImageEffectShaders;
        });
}
}
