#include "Runtime/Mono/RuntimeInitializeMethodInvoker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"

namespace
{
std::vector<int32_t> s_NativeCalls;
void RecordNativeCall(int32_t value)
{
    s_NativeCalls.push_back(value);
}

class RuntimeInitializeMethodInvokerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NativeCalls.clear();
        TestScripts::Probe::s_nativeCallback = &RecordNativeCall;
    }
    void TearDown() override { TestScripts::Probe::s_nativeCallback = nullptr; }

    ScopedMonoManager manager;
    ScriptingRuntimeInitializeMethodInvoker invoker;
};

TEST_F(RuntimeInitializeMethodInvokerTest, FindsStaticMethodsOfAnyParameterCountAndCallsThemWithoutArguments)
{
    struct Case
    {
        const char* assembly;
        const char* className;
        const char* method;
        bool found;
    };
    const Case cases[] = {
        // One int parameter: called with it zero.
        {"TestScripts.dll", "Probe", "CallNative", true},
        {"TestScripts.dll", "Missing", "CallNative", false},
        {"TestScripts.dll", "Probe", "Missing", false},
        {"Unknown.dll", "Probe", "CallNative", false},
        // An instance method of that name has no object to run on: only the static one qualifies.
        {"TestScripts.dll", "Probe", "Bump", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        s_NativeCalls.clear();
        EXPECT_EQ(invoker.InvokeStaticMethod(c.assembly, "Tests", c.className, c.method), c.found);
        EXPECT_EQ(s_NativeCalls, c.found ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    }
}

TEST_F(RuntimeInitializeMethodInvokerTest, AManagedExceptionIsLoggedAndTheNextMethodStillRuns)
{
    // This build ends the process on an escaped managed exception; without that, the run goes on.
    FatalExceptionFlagOverride notFatal{false};
    orvan::test::LogCapture log;
    // Its message parameter is passed as null, so the method fails inside.
    EXPECT_TRUE(invoker.InvokeStaticMethod("TestScripts.dll", "Tests", "Probe", "Fail"));
    EXPECT_TRUE(invoker.InvokeStaticMethod("TestScripts.dll", "Tests", "Probe", "CallNative"));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_EQ(s_NativeCalls, std::vector<int32_t>{0});
}

TEST_F(RuntimeInitializeMethodInvokerTest, IsInstalledForThePlayer)
{
    EXPECT_NE(dynamic_cast<ScriptingRuntimeInitializeMethodInvoker*>(GetRuntimeInitializeMethodInvoker()), nullptr);
}
}
