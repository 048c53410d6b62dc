#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"

#include <cstdlib>
#include <numeric>
#include <vector>

#include "Modules/IMGUI/IMGUIBindings.h"
#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/AudioBindings.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/LineRendering/LineRendererBindings.h"
#include "Runtime/Mono/Bindings/CameraBindings.h"
#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Mono/Bindings/InputBindings.h"
#include "Runtime/Mono/Bindings/LightBindings.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/Bindings/ScreenBindings.h"
#include "Runtime/Mono/Bindings/UtilityBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Mono/Bindings/SettingsBindings.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Tests/Support/SampleStageCache.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/UIBindings/UIBindings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"
#include "Zorbel/InternalCall.h"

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

void SeeEveryRegisteredRenderer()
{
    CullingScene* scene = GetCullingScene();
    if (scene == nullptr)
        return;
    std::vector<int32_t> statics(static_cast<size_t>(scene->GetStaticCount()));
    std::vector<int32_t> dynamics(static_cast<size_t>(scene->GetDynamicCount()));
    std::iota(statics.begin(), statics.end(), 0);
    std::iota(dynamics.begin(), dynamics.end(), 0);
    const IndexList staticList(statics.data(), static_cast<int32_t>(statics.size()), static_cast<int32_t>(statics.size()));
    const IndexList dynamicList(dynamics.data(), static_cast<int32_t>(dynamics.size()), static_cast<int32_t>(dynamics.size()));
    // The next frame's end turns these sightings into last frame's, as after a drawn frame.
    scene->NotifyBecameVisible(staticList, dynamicList);
}

void PutAwayLevelFlow()
{
    // With them the HUD's labels of the running level, whose text meshes a run without text rendering cannot write.
    static const char* const kFlowObjects[] = {"FlowButtons", "Director", "LevelMapManager", "LevelMap", "Loader", "Intro",
        "LevelFirst", "EditorLevel", "LevelLabels"};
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

namespace
{
bool HeadlessCallRegistered(const char* name)
{
    return zorbel::LookupInternalCall(name, nullptr) != nullptr;
}

// Stage level's UI event system and menu button read the input, the cursor, the displays and the canvas calls,
// as the player, which registers them all, offers them. Groups a test registered itself are left as they are,
// and the screen size stays the one the test gave.
void OfferUiEventCalls()
{
    if (!HeadlessCallRegistered("OrvanEngine.CanvasRenderer::Clear"))
        RegisterUIBindings();
    // The frame's mouse-event pass walks the cameras.
    if (!HeadlessCallRegistered("OrvanEngine.Camera::GetAllCamerasCount"))
        RegisterCameraBindings();
    if (!HeadlessCallRegistered("OrvanEngine.GUILayer::HitTest_Injected"))
        RegisterGraphicsBindings();
    if (!HeadlessCallRegistered("OrvanEngine.Mesh::Internal_Create"))
        RegisterMeshBindings();
    // The effect scripts' light flicker drives lights.
    if (!HeadlessCallRegistered("OrvanEngine.Light::set_intensity"))
        RegisterLightBindings();
    // Stage particles' link lines drive line renderers.
    if (!HeadlessCallRegistered("OrvanEngine.LineRenderer::get_startColor_Injected"))
        RegisterLineRendererBindings();
    // Stage level's sound scripts ask their audio sources; without the audio module (a test that registers it has
    // them already) the sources answer as silent ones.
    if (!HeadlessCallRegistered("OrvanEngine.AudioSource::get_isPlaying"))
        RegisterAudioBindings();
    // The text fields' key events.
    if (!HeadlessCallRegistered("OrvanEngine.Event::PopEvent"))
        RegisterIMGUIBindings();
    // The effect viewer's quality switch and frame-rate key change the quality level and its vSync count.
    if (!HeadlessCallRegistered("OrvanEngine.QualitySettings::set_vSyncCount"))
        RegisterQualityLevelBindings();
    if (!HeadlessCallRegistered("OrvanEngine.Input::GetAxisRaw"))
        RegisterInputBindings();
    if (!HeadlessCallRegistered("OrvanEngine.Display::RelativeMouseAtImpl"))
        RegisterUtilityBindings();
    // The level's menu labels are UI texts, laid out by text generators.
    if (!HeadlessCallRegistered("OrvanEngine.TextGenerator::Populate_Internal_Injected"))
        RegisterTextGeneratorBindings();
    // The settings panel's scroll view and masks look up shader properties by name.
    if (!HeadlessCallRegistered("OrvanEngine.Shader::PropertyToID"))
        RegisterMaterialBindings();
    if (!HeadlessCallRegistered("OrvanEngine.Cursor::get_lockState"))
    {
        using SizeCall = int32_t (*)();
        auto kept = [](const char* name) {
            return reinterpret_cast<SizeCall>(const_cast<void*>(zorbel::LookupInternalCall(name, nullptr)));
        };
        const SizeCall width = kept("OrvanEngine.Screen::get_width");
        const SizeCall height = kept("OrvanEngine.Screen::get_height");
        RegisterScreenBindings();
        if (width != nullptr)
            RegisterInternalCall("OrvanEngine.Screen::get_width", width);
        if (height != nullptr)
            RegisterInternalCall("OrvanEngine.Screen::get_height", height);
    }
}
}

std::string WriteSampleApp(const TempFolder& folder, const char* stage)
{
    const std::string app = (folder / "app").string();
    return WriteSampleDataStage(ORVAN_SAMPLE_DATA_TOOL, stage, app) ? app : std::string();
}

testing::AssertionResult StartHeadlessPlayerEngine(const std::string& app, const LogCapture& log)
{
    const core::string folder(app.c_str(), kMemString);
    // Stage level holds a particle system (its render probe's), as the player, which registers every module, reads it.
    RegisterParticleSystemModule();
    OfferUiEventCalls();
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
