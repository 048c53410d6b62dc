// The reflection-probe registry reaching the scripts: probes coming and going and a new default
// reflection reach the managed handlers with the right wrappers, and nothing is said while no
// script listens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Mono/ReflectionProbeScripting.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Strings = std::vector<std::string>;
using ManagedProbe = Managed::OrvanEngine::ReflectionProbe;
using ManagedCubemap = Managed::OrvanEngine::Cubemap;

// These sit at file scope because the lambdas that fill and compare them capture nothing, so they
// cannot reach the fixture's members.
Strings s_Calls;
ScriptingObjectRef s_Probe = nullptr;
ScriptingObjectRef s_Cubemap = nullptr;

// Names a wrapper by identity, so a second wrapper made for the same object would show up as
// "another". Null is tested first: outside a test both statics are null, and a null argument would
// otherwise pass for the probe.
std::string Which(ScriptingObjectRef wrapper)
{
    if (wrapper == nullptr)
        return "null";
    return wrapper == s_Probe ? "probe" : wrapper == s_Cubemap ? "cubemap" : "another";
}

class ReflectionProbeScriptingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // Copied by value before the scripting is installed at the end of SetUp, so that TearDown
        // can put the earlier services back.
        saved = GetReflectionProbeEventServices();
        CreateReflectionProbeRegistry();
        s_Calls.clear();
        GameObject* owner = MakeGameObject("Probe", false);
        probe = AddComponent<::ReflectionProbe>(*owner);
        ASSERT_NE(probe, nullptr);
        objectIDs.push_back(probe->GetInstanceID());
        cubemap = CreateObject<::Cubemap>();
        ASSERT_NE(cubemap, nullptr);
        objectIDs.push_back(cubemap->GetInstanceID());
        // Both wrappers must be known before the handlers can run, since Which compares against
        // them. The handlers are set only after the component is added, so nothing said during the
        // setup is recorded.
        s_Probe = WrapperForObject(probe);
        s_Cubemap = WrapperForObject(cubemap);
        ManagedProbe::reflectionProbeChanged = ManagedProbe::ProbeEventHandler::FromLambda([](zorbel::Ref<ManagedProbe> p, int32_t e) {
            s_Calls.push_back(Which(static_cast<ScriptingObjectRef>(p.Get())) + " " + std::to_string(e));
        });
        ManagedProbe::defaultReflectionSet = ManagedProbe::DefaultReflectionHandler::FromLambda([](zorbel::Ref<ManagedCubemap> c) {
            s_Calls.push_back("default " + Which(static_cast<ScriptingObjectRef>(c.Get())));
        });
        InstallReflectionProbeScripting();
    }
    void TearDown() override
    {
        // The handlers are static and outlive the fixture, so they are cleared for the next test.
        // The services go back before the registry is destroyed, so that nothing it does on its
        // way out goes through the installed ones.
        ManagedProbe::reflectionProbeChanged = nullptr;
        ManagedProbe::defaultReflectionSet = nullptr;
        GetReflectionProbeEventServices() = saved;
        DestroyReflectionProbeRegistry();
        s_Probe = nullptr;
        s_Cubemap = nullptr;
        BindingTest::TearDown();
    }
    ReflectionProbeEventServices saved;
    ::ReflectionProbe* probe = nullptr;
    ::Cubemap* cubemap = nullptr;
};

TEST_F(ReflectionProbeScriptingTest, TheRegistrysEventsReachTheHandlersWithTheirWrappers)
{
    ReflectionProbeRegistry& registry = *GetReflectionProbeRegistry();
    registry.AddProbe(*probe);
    registry.RemoveProbe(*probe);
    // The default reflection is given as an instance ID and arrives as a wrapper. An ID of 0 still
    // calls the handler, with null, so scripts also hear that the default is gone.
    registry.SetDefaultReflection(cubemap->GetInstanceID(), 1.0f);
    registry.SetDefaultReflection(0, 1.0f);
    EXPECT_EQ(s_Calls, (Strings{"probe 0", "probe 1", "default cubemap", "default null"}));
}

TEST_F(ReflectionProbeScriptingTest, WithoutHandlersTheEventsAreSilent)
{
    // SetUp has set both handlers and installed the services. Only the handlers are taken away
    // here, so the events still travel the whole way and end at an absent handler.
    ManagedProbe::reflectionProbeChanged = nullptr;
    ManagedProbe::defaultReflectionSet = nullptr;
    orvan::test::LogCapture log;
    ReflectionProbeRegistry& registry = *GetReflectionProbeRegistry();
    registry.AddProbe(*probe);
    registry.RemoveProbe(*probe);
    registry.SetDefaultReflection(cubemap->GetInstanceID(), 1.0f);
    // With the handlers gone the recorded calls would be empty in any case, so it is the log that
    // shows whether an absent handler caused a complaint.
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_TRUE(s_Calls.empty());
}
}
