/*
 * Checks the state the scripting runtime is in once it has started, and what happens to an
 * internal call registered after that point. The hooks write to a shared list, which shows both
 * who was called and in which order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(ScriptingRuntime, StartsWithTheRootDomainAndConfiguration)
{
    ASSERT_NE(zorbel::CurrentDomain(), nullptr);
    EXPECT_STREQ(zorbel::DomainName(zorbel::CurrentDomain()), "ZORBEL Root Domain");
    EXPECT_STREQ(zorbel::GetAppConfigName(), "unused_application_configuration");
    EXPECT_STREQ(zorbel::RuntimeVersion(), "v4.0.30319");
    EXPECT_STREQ(zorbel::GetConfigDir(), "Data/Managed");
    EXPECT_STREQ(zorbel::GetDataDir(), "Data/Managed");
    // The count is asserted first because the next line reads element 0.
    ASSERT_EQ(zorbel::GetCommandLineCount(), 1);
    EXPECT_STREQ(zorbel::GetCommandLine()[0], "TestsMono");
    EXPECT_NE(zorbel::CurrentThread(), nullptr);
}

// The hooks are plain function pointers without a context argument, so they record into this
// variable; the number tells which hook ran.
std::vector<std::pair<int, std::string>> gHookCalls;
void FirstHook(const char* name, const void*) { gHookCalls.emplace_back(1, name); }
void SecondHook(const char* name, const void*) { gHookCalls.emplace_back(2, name); }
int32_t NativeAnswer() { return 42; }

TEST(InternalCallRegistration, OffersEveryRegistrationToTheHooksInOrderThenToTheRuntime)
{
    AddInternalCallHook(&FirstHook);
    AddInternalCallHook(&SecondHook);
    // Starts after the hooks are added, so the log comparison covers the registration alone.
    orvan::test::LogCapture log;
    RegisterInternalCall("Tests.Probe::NativeAnswer", &NativeAnswer);
    const std::vector<std::pair<int, std::string>> expected = {{1, "Tests.Probe::NativeAnswer"}, {2, "Tests.Probe::NativeAnswer"}};
    EXPECT_EQ(gHookCalls, expected);
    // The runtime has started, so it refuses the late registration (and says so).
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Internal call Tests.Probe::NativeAnswer registered after start-up is ignored"});
}
}
