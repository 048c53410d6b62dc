// The reflection-probe update system between the engine and the scripts: the engine makes the built-in system and
// ticks it through the settings' wrapper, and a system that gives way to another is disposed once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/RuntimeReflectionSystems.h"
#include "Runtime/Cameras/RuntimeReflectionSystem.h"
#include "Runtime/Mono/RuntimeReflectionScripting.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace ReflectionSystemTestScripts
{
using Managed::OrvanEngine::Experimental::Rendering::BuiltinRuntimeReflectionSystem;
using Managed::OrvanEngine::Experimental::Rendering::IScriptableRuntimeReflectionSystem;

std::vector<std::string> gReflectionSystemCalls;

// Says whether anything changed as it was told, and records its ticks and disposals.
class RecordingReflectionSystem final : public Managed::System::Object, public IScriptableRuntimeReflectionSystem
{
    ZORBEL_CLASS(RecordingReflectionSystem, Managed::System::Object)
    std::string name;
    bool changed = false;
    bool TickRealtimeProbes() override
    {
        gReflectionSystemCalls.push_back(name + " tick");
        return changed;
    }
    void Dispose() override { gReflectionSystemCalls.push_back(name + " dispose"); }
};

ZORBEL_CLASS_BEGIN(RecordingReflectionSystem, "Tests", "RecordingReflectionSystem", TestScripts::ScriptsImage)
    ZORBEL_IMPLEMENTS(IScriptableRuntimeReflectionSystem)
    ZORBEL_METHOD(TickRealtimeProbes, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Dispose, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()
}

namespace
{
using ReflectionSystemTestScripts::BuiltinRuntimeReflectionSystem;
using ReflectionSystemTestScripts::gReflectionSystemCalls;
using ReflectionSystemTestScripts::RecordingReflectionSystem;
using ReflectionSettings = Managed::OrvanEngine::Experimental::Rendering::ScriptableRuntimeReflectionSystemSettings;

class RuntimeReflectionSystemTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        InstallRuntimeReflectionScripting();
        ReleaseRuntimeReflectionSystemSettings();
        gReflectionSystemCalls.clear();
    }
    void TearDown() override
    {
        ReflectionSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(nullptr);
        ReleaseRuntimeReflectionSystemSettings();
        BindingTest::TearDown();
    }
    static zorbel::Ref<RecordingReflectionSystem> Recording(const char* name, bool changed)
    {
        auto system = zorbel::New<RecordingReflectionSystem>();
        system->name = name;
        system->changed = changed;
        return system;
    }
};

TEST_F(RuntimeReflectionSystemTest, TheEngineMakesTheBuiltInSystemAndTicksItThroughTheWrapper)
{
    orvan::test::LogCapture log;
    CreateBuiltinRuntimeReflectionSystem();
    auto wrapper = ReflectionSettings::get_Internal_ScriptableRuntimeReflectionSystemSettings_instance();
    ASSERT_FALSE(zorbel::IsNull(wrapper));
    EXPECT_NE(dynamic_cast<BuiltinRuntimeReflectionSystem*>(wrapper->implementation.Get()), nullptr);
    // The engine's handle is the same wrapper, and its tick reaches the built-in update: no probe is rendered here.
    const ManagedObjectHandle settings = GetRuntimeReflectionSystemSettings();
    ASSERT_NE(settings, 0u);
    EXPECT_FALSE(TickRealtimeReflectionProbes(settings));
    // A script's system takes its place, and the engine's tick answers with it.
    ReflectionSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(Recording("script", true));
    EXPECT_TRUE(TickRealtimeReflectionProbes(settings));
    EXPECT_EQ(gReflectionSystemCalls, std::vector<std::string>{"script tick"});
    EXPECT_TRUE(log.Messages().empty()) << log.ConsoleText();
}

TEST_F(RuntimeReflectionSystemTest, ASystemIsDisposedOnceAsAnotherTakesItsPlaceAndNotWhenItIsSetAgain)
{
    auto first = Recording("first", false);
    ReflectionSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(first);
    ReflectionSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(first);
    ReflectionSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(Recording("second", false));
    ReflectionSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(nullptr);
    EXPECT_EQ(gReflectionSystemCalls, (std::vector<std::string>{"first dispose", "second dispose"}));
    // Without a system the wrapper's tick says nothing changed.
    EXPECT_FALSE(ReflectionSettings::get_Internal_ScriptableRuntimeReflectionSystemSettings_instance()
                     ->Internal_ScriptableRuntimeReflectionSystemWrapper_TickRealtimeProbes());
}
}  // namespace
