/*
 * Brings up the scripting runtime for the test program and builds the managers that single tests
 * work with. The environment registers images, fakes and bindings before it starts the runtime;
 * ScopedMonoManager then creates a manager, hands it an assembly list and wakes it. The runtime is
 * shared by the tests, while each manager lives as long as its ScopedMonoManager.
 */
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/JSONSerialize/JsonUtility.h"

#include <gtest/gtest.h>

#include "Managed/Engine/EngineImages.h"
#include "Modules/Audio/Public/AudioBindings.h"
#include "Modules/IMGUI/IMGUIBindings.h"
#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Mono/Bindings/LightBindings.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/ImageConversion/ImageConversionBindings.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystemBindings.h"
#include "Services/Analytics/AnalyticsBindings.h"
#include "Services/WebRequestBindings/WebRequestBindings.h"
#include "Tests/Runtime/Mono/DeviceFakes.h"
#include "Tests/Runtime/Mono/AnimationWrapperFakes.h"
#include "Tests/Runtime/Mono/Physics2DWrapperFakes.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/UIBindings/UIBindings.h"
#include "Classes/GameCenterBindings/GameCenterBindings.h"
#include "Runtime/VideoBackend/VideoPlayerBindings.h"
#include "Tests/Runtime/Mono/RenderingWrapperFakes.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// There is no TearDown, so what SetUp starts stays up until the program ends.
class MonoEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // Class set-up: the update managers and the script components' message handlers.
        GetTypeRegistry()->CallInitializeClassCallbacks();
        // Runs after the class callbacks, since those supply the message handlers that are built
        // into the table here.
        GetMessageHandlers().Build();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        TestScripts::RegisterTestImages();
        RegisterJsonUtilityBindings();
        DeviceFakes::Register();
        RenderingWrapperFakes::Register();
        Physics2DWrapperFakes::Register();
        AnimationWrapperFakes::Register();
        RegisterAnimationModule();
        RegisterAudioBindings();
        RegisterIMGUIBindings();
        RegisterImageConversionBindings();
        RegisterWebRequestBindings();
        RegisterAnalyticsBindings();
        RegisterMeshBindings();
        RegisterMaterialBindings();
        RegisterParticleSystemBindings();
        RegisterGraphicsBindings();
        RegisterLightBindings();
        RegisterUIBindings();
        RegisterPhysicsBindings();
        RegisterVideoPlayerBindings();
        RegisterGameCenterBindings();
        const char* argv[] = {"TestsMono"};
        // Comes last so that the images and bindings registered above are in place when the
        // runtime starts. A fatal failure in an environment's SetUp makes GoogleTest skip the
        // tests, so none runs against a runtime that failed to start.
        ASSERT_TRUE(StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv));
    }
};

// Static initialization registers the environment before the tests run. GoogleTest takes ownership
// of the object, so it must not be deleted here; the variable exists just to trigger the call.
[[maybe_unused]] testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new MonoEnvironment);
}

std::vector<AssemblyEntry> StandardAssemblies()
{
    return {{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.TestModule.dll", 4},
            {"OrvanEngine.TextRenderingModule.dll", 4}, {"OrvanEngine.AudioModule.dll", 4}, {"OrvanEngine.GameCenterModule.dll", 4},
            {"TestScripts.dll", 0}};
}

ScopedMonoManager::ScopedMonoManager(const std::vector<AssemblyEntry>& assemblies)
{
    m_Manager = CreateObject<MonoManager>(kMemScriptManager);
    // Names and types are parallel arrays: index 1 of the standard list is
    // OrvanEngine.CoreModule.dll in one and 2 in the other. Both must grow together in the loop.
    ScriptingAssemblyNames names{stl_allocator<core::string>(kMemScriptManager)};
    dynamic_array<int32_t> types(kMemScriptManager);
    for (const AssemblyEntry& entry : assemblies)
    {
        names.emplace_back(entry.name, kMemScriptManager);
        types.push_back(entry.type);
    }
    // The stored content has to be set before AwakeAfterLoad, which works from it. Both arrays are
    // moved from and must not be used afterwards.
    m_Manager->SetStoredContent(dynamic_array<int32_t>(kMemScriptManager), std::move(names), std::move(types));
    // Opened after the content is stored, so the kept messages are those of the awake step alone.
    orvan::test::LogCapture log;
    m_Manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    m_AwakeMessages = log.Messages();
}

ScopedMonoManager::~ScopedMonoManager()
{
    // The manager is owned here, so pointers obtained through Get() must not be used after this.
    DeleteObject(m_Manager);
}
