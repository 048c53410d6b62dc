/*
 * Tests what happens when a compiled job raises an exception and how compiled code finds the
 * functions it calls. A raise through the hook is logged and ends the running job at its innermost
 * RunJobCompilerJob call, which then returns false. The service maps names to function addresses,
 * and a separate cache of compiled functions is cleared through the domain unload callback. The
 * tests share global state, so they reset the step counter or undo their registrations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Jobs/InternalCallRegistrationHooks.h"
#include "Runtime/Jobs/JobCompilerExceptionHook.h"
#include "Runtime/Jobs/JobCompilerService.h"
#include "Tests/Support/LogCapture.h"

namespace
{
int g_Steps = 0;

// The second increment must never run: the hook leaves the job instead of returning, so the
// counter stops at 1.
void RaiseAfterOneStep(void*)
{
    ++g_Steps;
    JobCompilerExceptionHook("System.InvalidOperationException", "Broken input");
    ++g_Steps;
}

void NestedRaise(void*)
{
    ++g_Steps;
    EXPECT_FALSE(RunJobCompilerJob(&RaiseAfterOneStep, nullptr));
    ++g_Steps;
}

TEST(JobCompilerExceptionHookTest, RaisingLogsTheExceptionAndReturnsToTheJobsEntry)
{
    orvan::test::LogCapture log;
    g_Steps = 0;
    EXPECT_FALSE(RunJobCompilerJob(&RaiseAfterOneStep, nullptr));
    EXPECT_EQ(g_Steps, 1);

    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, LogType_Exception);
    EXPECT_EQ(entries[0].message, std::string("System.InvalidOperationException: Broken input\n") + kJobCompilerExceptionNote);
    EXPECT_EQ(entries[0].stackTrace, "");
}

TEST(JobCompilerExceptionHookTest, NestedJobsReturnToTheInnermostEntry)
{
    orvan::test::LogCapture log;
    g_Steps = 0;
    EXPECT_TRUE(RunJobCompilerJob(&NestedRaise, nullptr));
    // One step before the inner job, one inside it and one after it make 3. The raise ends only
    // the inner call, so the outer job carries on and succeeds.
    EXPECT_EQ(g_Steps, 3);
    // The inner job's exception is logged once, and only there.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{std::string("System.InvalidOperationException: Broken input\n") + kJobCompilerExceptionNote});
}

TEST(JobCompilerExceptionHookTest, OutsideACompiledJobTheHookOnlyLogs)
{
    orvan::test::LogCapture log;
    // With no job entry to go back to, the hook returns normally and the test reaches the next
    // line.
    JobCompilerExceptionHook("System.Exception", "loose");
    EXPECT_EQ(log.CountOfType(LogType_Exception), 1u);
}

// This function and the next serve only as two distinct addresses to look up; the tests do not
// call them.
void FirstFunction()
{
}

void SecondFunction()
{
}

TEST(JobCompilerServiceTest, KnowsTheAbortEntryAndEveryInternalCallRegisteredLater)
{
    JobCompilerService& service = GetJobCompilerService();
    EXPECT_EQ(service.FindFunction(kJobCompilerAbortEntryName), reinterpret_cast<const void*>(&JobCompilerExceptionHook));

    NotifyInternalCallRegistered("OrvanEngine.Transform::get_position_Injected", reinterpret_cast<const void*>(&FirstFunction));
    EXPECT_EQ(service.FindFunction("OrvanEngine.Transform::get_position_Injected"), reinterpret_cast<const void*>(&FirstFunction));

    // The same name again keeps the later function.
    std::string name = "OrvanEngine.Transform::get_position_Injected";
    // The name sits in a different buffer than the first registration used, so the replacement has
    // to match by characters, not by pointer.
    NotifyInternalCallRegistered(name.c_str(), reinterpret_cast<const void*>(&SecondFunction));
    EXPECT_EQ(service.FindFunction("OrvanEngine.Transform::get_position_Injected"), reinterpret_cast<const void*>(&SecondFunction));
    EXPECT_EQ(service.FindFunction("OrvanEngine.Transform::get_rotation_Injected"), nullptr);
}

TEST(JobCompilerServiceTest, FunctionCacheEmptiesWhenTheDomainUnloadsAndFillsAgain)
{
    // The runtime initialiser has not run in tests; register its clearing as it would.
    GetGlobalCallbacks().domainUnloading.Register(&ClearJobCompilerFunctionCache);
    AddCachedJobCompilerFunction("Compiled.Job::Update", reinterpret_cast<const void*>(&FirstFunction));
    EXPECT_EQ(FindCachedJobCompilerFunction("Compiled.Job::Update"), reinterpret_cast<const void*>(&FirstFunction));

    GetGlobalCallbacks().domainUnloading.Invoke();

    EXPECT_EQ(FindCachedJobCompilerFunction("Compiled.Job::Update"), nullptr);
    AddCachedJobCompilerFunction("Compiled.Job::Update", reinterpret_cast<const void*>(&SecondFunction));
    EXPECT_EQ(FindCachedJobCompilerFunction("Compiled.Job::Update"), reinterpret_cast<const void*>(&SecondFunction));
    // The callback list and the cache outlive this test, so both are put back for the tests that
    // follow.
    GetGlobalCallbacks().domainUnloading.Unregister(&ClearJobCompilerFunctionCache);
    ClearJobCompilerFunctionCache();
}
}
