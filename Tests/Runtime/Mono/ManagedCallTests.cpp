/*
 * Tests calls from native code into managed methods, made in two ways: through a ManagedCall
 * record that is initialised, filled one argument at a time and invoked, and through functions
 * that take the method and its arguments directly. In both, a thrown exception comes back through
 * a slot the caller passes, and can also be logged against an instance ID. The fixture turns the
 * fatal exception flag off, since an escaped exception otherwise ends the process; the death tests
 * at the end leave the flag on and so do without the fixture.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"

namespace
{
class ManagedCallTest : public testing::Test
{
protected:
    // With the default count the name alone picks the method, whatever number of parameters it
    // has.
    ScriptingMethodPtr Method(const char* name, int count = kAnyParameterCount)
    {
        return FindScriptingMethodByName(&TestScripts::Probe::StaticClass(), name, count);
    }

    ScopedMonoManager manager;
    // With the flag left on, the tests that call Fail would abort the process instead of getting
    // its exception back.
    FatalExceptionFlagOverride notFatal{false};
};

TEST_F(ManagedCallTest, CallsWithValueAndReferenceArguments)
{
    ManagedCall call;
    InitManagedCall(call, Method("Answer"));
    // Starts as a non-null pointer that is no exception, so the null check below proves that a
    // successful call clears the slot.
    ScriptingExceptionPtr exception = reinterpret_cast<ScriptingExceptionPtr>(&call);
    EXPECT_EQ(InvokeManagedCallInt(call, &exception), 42);
    EXPECT_EQ(exception, nullptr);

    // The record is used again: initialising it drops the earlier arguments. The sum is 2 + 0.5
    // from the numbers, and the string accounts for the remaining 4, giving 6.5.
    InitManagedCall(call, Method("Sum3"));
    ManagedCallAddInt(call, 2);
    ManagedCallAddFloat(call, 0.5f);
    ManagedCallAddString(call, "four");
    ASSERT_TRUE(IsManagedCallValid(call));
    ScriptingObjectRef result = InvokeManagedCall(call, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<float*>(UnboxValue(result)), 6.5f);

    InitManagedCall(call, Method("Widen"));
    ManagedCallAddBool(call, true);
    // 1 << 40 does not fit in 32 bits and would be cut to 0, so a narrowing on the way in or out
    // would show in the result.
    ManagedCallAddInt64(call, int64_t{1} << 40);
    ManagedCallAddId64(call, 5);
    result = InvokeManagedCall(call, &exception);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int64_t*>(UnboxValue(result)), (int64_t{1} << 40) + 5);
}

TEST_F(ManagedCallTest, TargetsAnObjectOrAValueAddress)
{
    auto* probe = static_cast<TestScripts::Probe*>(NewScriptingObject(&TestScripts::Probe::StaticClass()));
    ManagedCall call;
    InitManagedCallByName(call, probe, "Bump");
    ManagedCallAddInt(call, 5);
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(InvokeManagedCallInt(call, &exception), 5);
    // The field is checked as well as the result, to show that the call ran on this very object.
    EXPECT_EQ(probe->total, 5);

    TestScripts::Counter counter{10};
    InitManagedCall(call, FindScriptingMethodByName(&TestScripts::Counter::StaticClass(), "Add"));
    // A value type is targeted by its address, so Add changes the local itself: 10 + 3 leaves 13
    // in counter, where a call on a copy would leave 10.
    call.targetValue = &counter;
    ManagedCallAddInt(call, 3);
    EXPECT_EQ(InvokeManagedCallInt(call, &exception), 13);
    EXPECT_EQ(counter.value, 13);
}

TEST_F(ManagedCallTest, OutReferencesAndBooleanResults)
{
    ScriptingObjectRef text = nullptr;
    ManagedCall call;
    InitManagedCall(call, Method("WriteOut"));
    // The method writes through this address during the call, so the variable must outlive the
    // invocation.
    ManagedCallAddOutRef(call, &text);
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
    EXPECT_EQ(ManagedStringToUtf8(AsScriptingString(text)), "written");

    // One value for each answer, so a result that is stuck at true or false cannot pass.
    for (int32_t value : {1, -1})
    {
        InitManagedCall(call, Method("IsPositive"));
        ManagedCallAddInt(call, value);
        EXPECT_EQ(InvokeManagedCallBool(call, &exception), value > 0);
    }
}

TEST_F(ManagedCallTest, ValidityTrimAndNullMethod)
{
    ManagedCall call;
    InitManagedCall(call, Method("Sum3"));
    ManagedCallAddInt(call, 1);
    ManagedCallAddFloat(call, 1.0f);
    EXPECT_FALSE(IsManagedCallValid(call));   // no message for a count mismatch
    ManagedCallAddString(call, "x");
    // Adding does not check the method's parameter count: this fourth argument is stored although
    // Sum3 takes three, and only the validity check turns it down.
    ManagedCallAddInt(call, 9);
    EXPECT_FALSE(IsManagedCallValid(call));
    // Drops the surplus from the end, so four arguments become three and the first three stay as
    // they were.
    TrimManagedCallArgs(call);
    EXPECT_EQ(call.argumentCount, 3);
    EXPECT_TRUE(IsManagedCallValid(call));

    orvan::test::LogCapture log;
    InitManagedCall(call, nullptr);
    EXPECT_FALSE(IsManagedCallValid(call));
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(InvokeIfValid(call, &exception), nullptr);
    // One message comes from the direct validity check and one from InvokeIfValid; a null method
    // is reported each time.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Failed to call function because it was null",
                                  "Failed to call function because it was null"}));
}

// A call whose argument count does not fit is not made, and says so once, naming the method.
TEST_F(ManagedCallTest, ARefusedCallIsReportedOnceWithTheMethodAndBothCounts)
{
    orvan::test::LogCapture log;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        // Each attempt has a new record, so the memory of having reported the call must lie
        // outside the record.
        ManagedCall call;
        InitManagedCall(call, Method("Answer"));
        ManagedCallAddInt(call, 1);
        ScriptingExceptionPtr exception = nullptr;
        EXPECT_EQ(InvokeIfValid(call, &exception), nullptr);
        // A refusal is not an exception: the caller sees a null result and an empty slot, and only
        // the log tells what happened.
        EXPECT_EQ(exception, nullptr);
    }
    const std::vector<orvan::test::CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "The managed call Tests.Probe::Answer was not made: the method takes 0 arguments and the call passes 1.");
    EXPECT_EQ(entries[0].type, LogType_Warning);
}

TEST_F(ManagedCallTest, ExceptionsAreLoggedAgainstTheContextObjectWhenAsked)
{
    ManagedCall call;
    InitManagedCall(call, Method("Fail"));
    ManagedCallAddString(call, "broken");
    // This ID comes back as the log entry's instanceID, which ties the message to an object.
    call.contextInstanceID = 1234;
    ScriptingExceptionPtr exception = nullptr;
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(InvokeManagedCall(call, &exception), nullptr);
        ASSERT_NE(exception, nullptr);
        ASSERT_EQ(log.Count(), 1u);
        const orvan::test::CapturedLogEntry entry = log.Entries()[0];
        EXPECT_EQ(entry.message, "InvalidOperationException: broken");
        EXPECT_EQ(entry.exceptionClassName, "InvalidOperationException");
        EXPECT_EQ(entry.mode, 0x420100);
        EXPECT_EQ(entry.type, LogType_Exception);
        // The file and line are fixed placeholders; the place of the throw is found in the stack
        // trace instead.
        EXPECT_EQ(entry.file, "currently not available on zorbel");
        EXPECT_EQ(entry.line, -1);
        EXPECT_EQ(entry.instanceID, 1234);
        EXPECT_NE(entry.stackTrace.find("Tests.Probe.Fail"), std::string::npos) << entry.stackTrace;
    }
    {
        orvan::test::LogCapture log;
        // Silences the log only. The same record is invoked again with its argument still in
        // place, the exception still reaches the slot, and the boolean result falls back to false.
        call.logExceptions = 0;
        EXPECT_FALSE(InvokeManagedCallBool(call, &exception));
        EXPECT_NE(exception, nullptr);
        EXPECT_EQ(log.Count(), 0u);
    }
    {
        orvan::test::LogCapture log;
        // Logs the exception still held from the block above; the prefix goes in front of the
        // class name and message.
        LogManagedException(exception, 0, "While testing: ", true);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "While testing: InvalidOperationException: broken");
    }
}

TEST_F(ManagedCallTest, CallsWithoutARecordPassTheirArgumentsFillMissingOnesAndLogAgainstTheContextObject)
{
    auto* probe = static_cast<TestScripts::Probe*>(NewScriptingObject(&TestScripts::Probe::StaticClass()));
    // A non-zero start separates the outcomes: Bump with a filled-in 0 returns 7, while a call
    // that missed this object would not.
    probe->total = 7;
    ScriptingExceptionPtr exception = probe;   // a stale value the call must overwrite
    ScriptingObjectRef result = InvokeManagedMethodWithoutArguments(Method("Bump"), probe, 0, &exception);
    EXPECT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    int32_t total = 0;
    std::memcpy(&total, UnboxValue(result), sizeof(total));
    EXPECT_EQ(total, 7);   // the missing int arrived as 0

    int32_t a = 2;
    float b = 0.5f;
    // Value arguments are passed as addresses of their storage, and a reference argument as the
    // object pointer itself.
    void* arguments[3] = {&a, &b, NewManagedString("four")};
    result = InvokeManagedMethod(Method("Sum3"), nullptr, arguments, 3, 0, &exception);
    ASSERT_NE(result, nullptr);
    float sum = 0.0f;
    std::memcpy(&sum, UnboxValue(result), sizeof(sum));
    EXPECT_EQ(sum, 6.5f);

    orvan::test::LogCapture log;
    // Fail's missing text arrives as null, so it throws before its own message.
    EXPECT_EQ(InvokeManagedMethodWithoutArguments(Method("Fail"), nullptr, 77, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].exceptionClassName, "NullReferenceException");
    EXPECT_EQ(log.Entries()[0].instanceID, 77);

    // The per-frame form without result or slot: the same call, the same log entry, nothing logged on success.
    CallManagedMethodWithoutArguments(Method("Bump"), probe, 78);
    // The count is still the 1 left by Fail above, so the successful Bump added no entry.
    EXPECT_EQ(log.Count(), 1u);
    CallManagedMethodWithoutArguments(Method("Fail"), nullptr, 79);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[1].exceptionClassName, "NullReferenceException");
    EXPECT_EQ(log.Entries()[1].instanceID, 79);
}

TEST_F(ManagedCallTest, CopiesAimValuePointersAtTheirOwnSlots)
{
    ManagedCall call;
    InitManagedCall(call, Method("Sum3"));
    ManagedCallAddInt(call, 7);
    ManagedCallAddFloat(call, 0.25f);
    ManagedCallAddString(call, "ab");
    call.values[0] = 0x100000007;   // a boolean-looking garbage high part survives only in value kinds
    ManagedCall copy(call);
    EXPECT_EQ(copy.method, call.method);
    EXPECT_EQ(copy.argumentCount, 3);
    // A value argument is a pointer into its record's own slots. Copied as it stands, it would
    // still point into the source record and dangle once that is gone.
    EXPECT_EQ(copy.arguments[0], &copy.values[0]);
    // The string is a reference and uses no value slot, so both records share the same pointer.
    EXPECT_EQ(copy.arguments[2], call.arguments[2]);
    ManagedCall assigned;
    InitManagedCall(assigned, nullptr);
    ManagedCallAddBool(assigned, true);
    assigned.values[0] = 0x200;      // a stored byte of 0 with other bits set reads as false after copying
    ManagedCall boolCopy(assigned);
    // The copy keeps a boolean's low byte only: 0x200 has a low byte of 0, so the whole slot
    // becomes 0.
    EXPECT_EQ(boolCopy.values[0], 0u);
}

TEST_F(ManagedCallTest, AThirteenthArgumentIsRefused)
{
    ManagedCall call;
    InitManagedCall(call, Method("Answer"));
    for (int i = 0; i < kManagedCallMaxArguments; ++i)
        ManagedCallAddInt(call, i);
    orvan::test::LogCapture log;
    ManagedCallAddInt(call, 12);
    // The argument over the limit is logged and dropped, leaving the count unchanged. The limit
    // belongs to the record and not to the method, since Answer takes no arguments at all.
    EXPECT_EQ(call.argumentCount, kManagedCallMaxArguments);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Too many arguments for a managed call"});
}

// The override puts the flag back when its scope ends, so code after the inner block again sees
// the build's own value.
TEST(FatalExceptionFlag, IsSetInThisBuildAndOverriddenOnlyInScope)
{
    EXPECT_TRUE(kFatalExceptionFlag);
    EXPECT_TRUE(IsFatalExceptionFlagSet());
    {
        FatalExceptionFlagOverride off(false);
        EXPECT_FALSE(IsFatalExceptionFlagSet());
    }
    EXPECT_TRUE(IsFatalExceptionFlagSet());
}

TEST(FatalExceptionFlagDeathTest, AnEscapedExceptionEndsTheProcessEvenWithoutLogging)
{
    // The threadsafe style runs the test program afresh for each death test instead of only
    // forking, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The manager is made inside the statement, so it exists in the dying child process only.
    // Turning logging off does not stop the abort.
    EXPECT_EXIT(
        {
            ScopedMonoManager manager;
            ManagedCall call;
            InitManagedCall(call, FindScriptingMethodByName(&TestScripts::Probe::StaticClass(), "Fail"));
            ManagedCallAddString(call, "fatal");
            call.logExceptions = 0;
            ScriptingExceptionPtr exception = nullptr;
            InvokeManagedCall(call, &exception);
        },
        testing::KilledBySignal(SIGABRT), "");
    // The call without a record ends the process too; here Fail throws because its missing text
    // arrives as null.
    EXPECT_EXIT(
        {
            ScopedMonoManager manager;
            ScriptingExceptionPtr exception = nullptr;
            InvokeManagedMethodWithoutArguments(
                FindScriptingMethodByName(&TestScripts::Probe::StaticClass(), "Fail"), nullptr, 0, &exception);
        },
        testing::KilledBySignal(SIGABRT), "");
    // This form has no slot to hand the exception back through, and it aborts in the same way.
    EXPECT_EXIT(
        {
            ScopedMonoManager manager;
            CallManagedMethodWithoutArguments(
                FindScriptingMethodByName(&TestScripts::Probe::StaticClass(), "Fail"), nullptr, 0);
        },
        testing::KilledBySignal(SIGABRT), "");
}
}
