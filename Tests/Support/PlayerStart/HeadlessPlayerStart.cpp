#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"

#include <cstdlib>

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Mono/Bindings/CameraBindings.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
void OfferCameraCallsAndScreen()
{
    RegisterCameraBindings();
    GetCameraServices().getScreenSize = [](int& width, int& height) {
        width = 750;
        height = 1334;
        return true;
    };
}

void PutAwayLevelFlow()
{
    static const char* const kFlowObjects[] = {"FlowButtons", "Director", "LevelMapManager", "LevelMap", "Loader", "Intro",
        "LevelFirst", "EditorLevel"};
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
    {
        auto* go = static_cast<GameObject*>(object);
        for (const char* name : kFlowObjects)
            if (go->GetName() == std::string(name))
                go->SetActive(false);
    }
}

std::string WriteSampleApp(const TempFolder& folder, const char* stage)
{
    const std::string app = (folder / "app").string();
    const std::string command = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' ") + stage + " '" + app + "' >/dev/null";
    return std::system(command.c_str()) == 0 ? app : std::string();
}

testing::AssertionResult StartHeadlessPlayerEngine(const std::string& app, const LogCapture& log)
{
    const core::string folder(app.c_str(), kMemString);
    // Stage level holds a particle system (its render probe's), as the player, which registers every module, reads it.
    RegisterParticleSystemModule();
    if (!StartScriptingRuntime(folder, folder, 0, nullptr))
        return testing::AssertionFailure() << "the scripting runtime did not start\n" << log.ConsoleText();
    audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_NOSOUND, nullptr);
    const std::string data = app + "/Data";
    if (!PlayerInitEngineNoGraphics(data.c_str(), app.c_str()))
        return testing::AssertionFailure() << "the engine did not start\n" << log.ConsoleText();
    if (!PlayerInitEngineGraphics())
        return testing::AssertionFailure() << "the engine's graphics did not start\n" << log.ConsoleText();
    return testing::AssertionSuccess();
}
}
