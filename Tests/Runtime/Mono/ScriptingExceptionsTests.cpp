/*
 * Checks how native code raises managed exceptions and how exceptions and log calls are turned
 * into text. Raisers are run inside Raised, which catches the managed exception and returns its
 * class and message as one string. Stack trace tests call methods of a managed probe class,
 * because managed frames show up only while managed code is on the stack. Results from inside such
 * a call come back through globals, since the native callback takes nothing but an int.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
// "Class: message" of what the callable raised.
template<class F>
std::string Raised(F f)
{
    // Only managed exceptions are caught; a C++ exception of another kind goes on and fails the
    // test. A callable that returns normally gives "nothing".
    try
    {
        f();
    }
    catch (const zorbel::ManagedException& e)
    {
        auto* exception = static_cast<Managed::System::Exception*>(e.Get());
        // Reads the message field directly, so the result holds the stored text without anything a
        // getter might add.
        return std::string(zorbel::ClassNamespace(zorbel::ObjectClass(exception))) + "." +
            zorbel::ClassName(zorbel::ObjectClass(exception)) + ": " + exception->_message->ToUtf8();
    }
    return "nothing";
}

class ScriptingExceptions : public testing::Test
{
protected:
    ScopedMonoManager manager;
    // With the flag off, an exception raised on purpose does not end the test program.
    FatalExceptionFlagOverride notFatal{false};
};

TEST_F(ScriptingExceptions, RaisersCreateTheNamedClassesWithFormattedMessages)
{
    EXPECT_EQ(Raised([] { RaiseArgumentException("value %d is bad", 7); }), "System.ArgumentException: value 7 is bad");
    EXPECT_EQ(Raised([] { RaiseNullReferenceExceptionMessage("no %s", "target"); }), "System.NullReferenceException: no target");
    EXPECT_EQ(Raised([] { RaiseNullReferenceException(); }), "System.NullReferenceException: ");
    // The class is given by its bare name and looked up in the System namespace.
    EXPECT_EQ(Raised([] { RaiseSystemException("InvalidOperationException", "%s!", "stop"); }),
        "System.InvalidOperationException: stop!");
    EXPECT_EQ(Raised([] { RaiseOrvanException("engine %d", 3); }), "OrvanEngine.OrvanException: engine 3");
    // The Create functions only build the exception; raising it is a separate step.
    EXPECT_EQ(Raised([] { RaiseManagedException(CreateIndexOutOfRangeException("at %d", 9)); }),
        "System.IndexOutOfRangeException: at 9");
    EXPECT_EQ(zorbel::ObjectClass(CreateArgumentNullException("value")), &Managed::System::ArgumentNullException::StaticClass());
}

TEST_F(ScriptingExceptions, LongMessagesAreCut)
{
    std::string text(6000, 'm');
    std::string raised = Raised([&] { RaiseArgumentException("%s", text.c_str()); });
    // 6000 characters go in and 5119 come out. The limit applies to the message alone, as the
    // class name in front comes from Raised.
    EXPECT_EQ(raised, "System.ArgumentException: " + std::string(5119, 'm'));
}

TEST_F(ScriptingExceptions, ExceptionTextComesFromTheManagedStackTraceUtility)
{
    ScriptingExceptionPtr exception = nullptr;
    ManagedCall call;
    InitManagedCall(call, FindScriptingMethodByName(&TestScripts::Probe::StaticClass(), "Fail"));
    // The exception is handed back through the out parameter, so it is kept out of the log.
    call.logExceptions = 0;
    ManagedCallAddString(call, "   ");
    InvokeManagedCall(call, &exception);
    ASSERT_NE(exception, nullptr);
    ManagedExceptionText text;
    EXPECT_TRUE(ExtractExceptionText(exception, text));
    EXPECT_EQ(text.message, "InvalidOperationException");   // a blank message leaves the bare class name
    // Searched for, not compared as a whole, so that further text in the raw trace does not
    // matter.
    EXPECT_NE(text.rawStackTrace.find("  at Tests.Probe.Fail (System.String)"), std::string::npos) << text.rawStackTrace.c_str();
    // The runtime's "at " before each frame is dropped by the clean-up.
    EXPECT_EQ(text.stackTrace.find("Tests.Probe.Fail (System.String)\n"), 0u) << text.stackTrace.c_str();
    EXPECT_EQ(text.file, "currently not available on zorbel");
    // No source position is known for the exception, so the file holds a fixed text and the line
    // is -1.
    EXPECT_EQ(text.line, -1);
}

TEST_F(ScriptingExceptions, AnExceptionWhileExtractingIsReported)
{
    // Not an exception object: the managed extraction raises ArgumentException.
    ManagedExceptionText text;
    orvan::test::LogCapture log;
    // On failure the call returns false and the message stays empty; the reason goes to the log as
    // an error.
    EXPECT_FALSE(ExtractExceptionText(NewManagedString("not an exception"), text));
    EXPECT_EQ(text.message, "");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Couldn't extract exception string from exception (another exception "
                                                       "of class 'ArgumentException' was thrown while processing the stack trace)"});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}

TEST_F(ScriptingExceptions, LogStackTracesAskManagedCodeOnAttachedThreadsOnly)
{
    core::string processed(kMemString);
    core::string raw(kMemString);
    core::string file("Game.cs", kMemString);
    int32_t line = 12;
    // No managed method is on the stack here, so the trace is empty and nothing is added.
    ExtractLogStackTrace(core::string("m"), processed, raw, 0, file, line, 0, 0);
    EXPECT_EQ(raw, "");
    EXPECT_EQ(processed, "");

    // This thread was never attached to the managed runtime, so no managed code may be asked for a
    // trace on it. The lambda captures by reference, so the join has to come before the strings
    // are read.
    std::thread worker([&] { ExtractLogStackTrace(core::string("m"), processed, raw, 0, file, line, 0, 0); });
    worker.join();
    EXPECT_EQ(raw, "");
}

// Carry the traces from the callback back to the test that started the managed call.
core::string gRaw(kMemString);
core::string gProcessed(kMemString);

// Called by the probe's CallNative, so that a managed frame is on the stack while the trace is
// taken.
void ExtractFromManaged(int32_t mode)
{
    core::string file("Game.cs", kMemString);
    int32_t line = 12;
    ExtractLogStackTrace(core::string("m"), gProcessed, gRaw, 0, file, line, mode, 0);
}

TEST_F(ScriptingExceptions, LogStackTracesNameTheManagedFramesAndTheLocation)
{
    TestScripts::Probe::s_nativeCallback = &ExtractFromManaged;
    struct Case
    {
        int32_t mode;
        const char* expectedRaw;
        const char* expectedProcessed;
    };
    // The added "[file line n]" line is engine-internal: the clean-up drops it.
    const Case cases[] = {
        {0, "Tests.Probe:CallNative(Int32)\n\n[Game.cs line 12]", "Tests.Probe:CallNative(Int32)\n"},
        {kMayIgnoreLineNumber, "Tests.Probe:CallNative(Int32)\n", "Tests.Probe:CallNative(Int32)\n"},
        {kDontExtractStacktrace, "", ""},
    };
    // The mode travels through managed code: it is passed to CallNative, which hands it to the
    // callback, where it becomes the extraction mode.
    for (const Case& c : cases)
    {
        // Cleared first, because an extraction that adds nothing would otherwise leave the
        // previous case's text to be compared.
        gRaw.clear();
        gProcessed.clear();
        ManagedCall call;
        InitManagedCall(call, FindScriptingMethodByName(&TestScripts::Probe::StaticClass(), "CallNative"));
        ManagedCallAddInt(call, c.mode);
        ScriptingExceptionPtr exception = nullptr;
        InvokeManagedCall(call, &exception);
        EXPECT_EQ(gRaw, c.expectedRaw) << c.mode;
        EXPECT_EQ(gProcessed, c.expectedProcessed) << c.mode;
    }
}

TEST_F(ScriptingExceptions, PostprocessingTrimsLinesAndDropsEmptyOnes)
{
    // Starts with text in it to show that the output is replaced, not appended to.
    core::string out("unchanged", kMemString);
    PostprocessStackTrace("  at A.B ()  \n\n   \nat C.D ()", out);
    // The first line loses its outer spaces and its "at ", the empty line and the one with only
    // spaces vanish, and each line kept ends with a newline, even the last, which had none.
    EXPECT_EQ(out, "A.B ()\nC.D ()\n");
}
}
