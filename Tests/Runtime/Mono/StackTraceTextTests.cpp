/*
 * Checks the text made from managed stack traces and exceptions, and what is logged for them. The
 * formatting tests run tables of cases through StackTraceUtility and compare whole strings. The
 * later tests raise a real exception in a managed method with RaisedInManagedCode, some wrap it
 * with WrappedIn, and they read the outcome from returned strings or a LogCapture. The project
 * folder, the logger's enabled flag and the unhandled-exception subscribers are shared state, so a
 * test that changes one clears or restores it before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/StackTraceUtility.h"
#include "Managed/Engine/CoreModule/UnhandledExceptionHandler.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/TestComponents.h"
#include "Zorbel/Corlib/Diagnostics.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using Managed::OrvanEngine::Debug;
using Managed::OrvanEngine::StackTraceUtility;
using Managed::OrvanEngine::UnhandledExceptionHandler;
using Managed::System::String;
using zorbel::Ref;
namespace Diagnostics = Managed::System::Diagnostics;

// A null string becomes "<null>", so a comparison with "" fails when the code returns null instead
// of an empty string.
std::string Text(const Ref<String>& s)
{
    return s.Object() ? s->ToUtf8() : std::string("<null>");
}

// Sets the managed project folder for one test and clears it afterwards.
class ScopedProjectFolder
{
public:
    // The folder is static state that would otherwise outlive the test and shorten paths in later
    // ones. The destructor clears it and does not bring back an earlier folder, so these scopes
    // should not be nested.
    explicit ScopedProjectFolder(const char* folder) { StackTraceUtility::SetProjectFolder(String::FromUtf8(folder)); }
    ~ScopedProjectFolder() { StackTraceUtility::SetProjectFolder(String::FromUtf8("")); }
};

class StackTraceText : public testing::Test
{
protected:
    ScopedMonoManager manager;
    // These tests raise managed exceptions on purpose, so the fatal flag is held at false for each
    // of them. Being declared after the manager, the override is also destroyed before it.
    FatalExceptionFlagOverride notFatal{false};
};

struct FrameCase
{
    const char* className;
    const char* method;
    const char* file;   // null: the frame knows no file
    int32_t line;
    const char* projectFolder;
    const char* expected;
};

// Any class name other than "Probe" selects Debug, so a table row for a third class needs a new
// branch here.
ScriptingMethodPtr MethodOf(const char* className, const char* method)
{
    ScriptingClassPtr klass = std::string(className) == "Probe" ? &TestScripts::Probe::StaticClass() : &Debug::StaticClass();
    return FindScriptingMethodByName(klass, method);
}

TEST_F(StackTraceText, FrameLinesNameTheMethodAndShortenPathsToTheProjectFolder)
{
    // The folder is cut only where the path starts with it: under "/work/game/",
    // "/work/game/Assets/Probe.cs" becomes "Assets/Probe.cs", while "/elsewhere/Probe.cs" stays
    // whole. A frame without a file gets no "(at ...)" part.
    const FrameCase cases[] = {
        {"Probe", "Sum3", nullptr, 0, "", "Tests.Probe:Sum3(Int32,Single,String)\n"},
        {"Probe", "Answer", "/work/game/Assets/Probe.cs", 7, "", "Tests.Probe:Answer() (at /work/game/Assets/Probe.cs:7)\n"},
        {"Probe", "Answer", "/work/game/Assets/Probe.cs", 7, "/work/game/", "Tests.Probe:Answer() (at Assets/Probe.cs:7)\n"},
        {"Probe", "Answer", "/elsewhere/Probe.cs", 31, "/work/game/", "Tests.Probe:Answer() (at /elsewhere/Probe.cs:31)\n"},
        // The folder and the path compare with forward slashes, and the shortened path is the normalised one.
        {"Probe", "Answer", "C:\\game\\Assets\\Probe.cs", 3, "C:\\game\\", "Tests.Probe:Answer() (at Assets/Probe.cs:3)\n"},
        {"Probe", "Answer", "C:\\game\\Probe.cs", 4, "C:/game/", "Tests.Probe:Answer() (at Probe.cs:4)\n"},
        // The log front end's own frames never show where they are.
        {"Debug", "get_logger", "/work/game/Debug.cs", 12, "", "OrvanEngine.Debug:get_logger()\n"},
    };
    for (const FrameCase& c : cases)
    {
        // Lives for one pass of the loop, so each row sees only its own folder.
        ScopedProjectFolder folder(c.projectFolder);
        // The first frame has no method and must leave nothing in the text; the expected string is
        // that of the second frame alone.
        auto frames = Managed::System::Array<Ref<Diagnostics::StackFrame>>::New(2);
        (*frames.Get())[0] = Diagnostics::StackFrame::For(nullptr, String::FromUtf8("skipped.cs"), 1);
        (*frames.Get())[1] = Diagnostics::StackFrame::For(MethodOf(c.className, c.method),
            c.file ? String::FromUtf8(c.file) : Ref<String>(), c.line);
        EXPECT_EQ(Text(StackTraceUtility::ExtractFormattedStackTrace(Diagnostics::StackTrace::FromFrames(frames))), c.expected)
            << c.method << " " << (c.file ? c.file : "no file");
    }
}

struct PostprocessCase
{
    const char* text;
    bool strip;
    const char* expected;
};

TEST_F(StackTraceText, PostprocessingCleansTheRuntimesStackText)
{
    // Blank lines, wrapper frames, a leading "at ", code offsets and unknown file names go in
    // either mode, and each kept line ends with a newline. An "in: path:line" ending becomes "(at
    // path:line)" with forward slashes. With strip set, bracketed file lines go too, and the text
    // ends at the coroutine line: of the three lines around InvokeMoveNext only "Game.A:B()" is
    // left, so "Game.C:D()" below it is lost as well.
    const PostprocessCase cases[] = {
        {" \n\t\n  ", false, ""},
        {"  at A.B ()  \n\n   \nat C.D ()", false, "A.B ()\nC.D ()\n"},
        {"(wrapper managed-to-native) X:Y()\nat (wrapper delegate-invoke) X:Z()\nA:B()", false, "A:B()\n"},
        {"Game.Mover:Step()[0x0001c] in <filename unknown>:0", false, "Game.Mover:Step()\n"},
        {"Game.Mover:Step() in: C:\\work\\Mover.cs:12", false, "Game.Mover:Step() (at C:/work/Mover.cs:12)\n"},
        {"[Game.cs line 12]", false, "[Game.cs line 12]\n"},
        {"[Game.cs line 12]", true, ""},
        {"Game.A:B()\nOrvanEngine.SetupCoroutine:InvokeMoveNext(IEnumerator,IntPtr)\nGame.C:D()", false,
            "Game.A:B()\nOrvanEngine.SetupCoroutine:InvokeMoveNext(IEnumerator,IntPtr)\nGame.C:D()\n"},
        {"Game.A:B()\nOrvanEngine.SetupCoroutine:InvokeMoveNext(IEnumerator,IntPtr)\nGame.C:D()", true, "Game.A:B()\n"},
        // Runs of engine frames fold into the last one, shown without its location; a last line keeps it.
        {"OrvanEngine.Debug:Log(Object) (at a.cs:1)\nOrvanEngine.Logger:Log() (at b.cs:2)\nGame.A:B() (at c.cs:3)\n"
         "System.String:Concat() (at d.cs:4)",
            true, "OrvanEngine.Logger:Log()\nGame.A:B() (at c.cs:3)\nSystem.String:Concat() (at d.cs:4)\n"},
    };
    for (const PostprocessCase& c : cases)
    {
        EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(String::FromUtf8(c.text), c.strip)), c.expected)
            << c.text << " strip " << c.strip;
    }
    // Null text gives an empty string, not null, which Text would show as "<null>".
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(Ref<String>(), true)), "");

    ScopedProjectFolder folder("/work/game/");
    EXPECT_EQ(Text(StackTraceUtility::PostprocessStacktrace(String::FromUtf8("Game.A:B() in: /work/game/Assets/A.cs:5"), true)),
        "Game.A:B() (at Assets/A.cs:5)\n");
}

TEST_F(StackTraceText, SystemFramesAreThoseOfTheEngineAndSystemNamespaces)
{
    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(String::FromUtf8("OrvanEngine.Debug:Log(Object)")));
    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(String::FromUtf8("System.String:Concat()")));
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(String::FromUtf8("Game.Mover:Step()")));
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(Ref<Managed::System::Object>()));   // no line, no frame
    // The parameter is a plain object, so a wrong type shows up only when the call runs.
    // ADD_FAILURE catches the case where nothing is raised.
    try
    {
        StackTraceUtility::IsSystemStacktraceType(Ref<Managed::System::Object>(zorbel::Box(int32_t{3})));
        ADD_FAILURE() << "a boxed number is not a line";
    }
    catch (const zorbel::ManagedException& e)
    {
        // Managed exceptions of different classes arrive as the same C++ type, so the managed
        // class has to be checked separately.
        EXPECT_TRUE(e.Is<Managed::System::InvalidCastException>());
    }
}

// An InvalidOperationException raised by managed code, so it carries a stack text.
Ref<Managed::System::Exception> RaisedInManagedCode(const char* message)
{
    // Stays null if the call raises nothing, so a caller that relies on the exception should check
    // it first, as the chain test does.
    ScriptingExceptionPtr exception = nullptr;
    ManagedCall call;
    InitManagedCall(call, FindScriptingMethodByName(&TestScripts::Probe::StaticClass(), "Fail"));
    // With logging off, the exception is only handed back through the pointer below.
    call.logExceptions = 0;
    ManagedCallAddString(call, message);
    InvokeManagedCall(call, &exception);
    return Ref<Managed::System::Exception>::FromObject(exception);
}

// The new object passes through its raw pointer to become a reference to the base exception class,
// which the functions under test take.
Ref<Managed::System::Exception> WrappedIn(const char* message, Ref<Managed::System::Exception> inner)
{
    return Ref<Managed::System::Exception>(
        zorbel::New<Managed::OrvanEngine::OrvanException>(String::FromUtf8(message), inner).Get());
}

TEST_F(StackTraceText, ExceptionChainsReadInnermostFirstWithRethrowLines)
{
    Ref<Managed::System::Exception> inner = RaisedInManagedCode("inner problem");
    ASSERT_TRUE(inner.Object());
    Ref<String> message;
    Ref<String> stack;
    // The message comes from the innermost exception, and the wrapper adds only its "Rethrow as"
    // line after the inner frames.
    StackTraceUtility::ExtractStringFromExceptionInternal(Ref<Managed::System::Object>(WrappedIn("outer", inner).Get()), message, stack);
    EXPECT_EQ(Text(message), "InvalidOperationException: inner problem");
    // The outer exception was never raised, so its own stack text is empty; no managed frame calls from here.
    EXPECT_EQ(Text(stack), "  at Tests.Probe.Fail (System.String)\nRethrow as OrvanException: outer\n\n");

    // A message of nothing but white space is left out together with its colon. The same two
    // variables are reused, so the call must replace their old text.
    StackTraceUtility::ExtractStringFromExceptionInternal(Ref<Managed::System::Object>(RaisedInManagedCode(" \t").Get()), message, stack);
    EXPECT_EQ(Text(message), "InvalidOperationException");
}

TEST_F(StackTraceText, PrintExceptionLogsTheChainOutermostFirst)
{
    Ref<Managed::System::Exception> inner = RaisedInManagedCode("inner problem");
    // Created after the raise, so it holds only what PrintException logs.
    orvan::test::LogCapture log;
    UnhandledExceptionHandler::PrintException(WrappedIn("outer", inner));
    const std::vector<orvan::test::CapturedLogEntry> entries = log.Entries();
    // Two links in the chain give two entries; the checks below index both.
    ASSERT_EQ(entries.size(), 2u);
    // Each entry's message is its chain's innermost description; the class names tell the two apart.
    EXPECT_EQ(entries[0].exceptionClassName, "OrvanException");
    EXPECT_EQ(entries[1].exceptionClassName, "InvalidOperationException");
    for (const orvan::test::CapturedLogEntry& entry : entries)
    {
        EXPECT_EQ(entry.message, "InvalidOperationException: inner problem");
        EXPECT_EQ(entry.type, LogType_Exception);
        EXPECT_EQ(entry.mode, 0x420100);
        EXPECT_EQ(entry.instanceID, 0);
    }
    // Finding the text at position 0 makes this a "starts with" test, which leaves open what
    // follows the first frame.
    EXPECT_EQ(entries[1].stackTrace.rfind("  at Tests.Probe.Fail (System.String)\n", 0), 0u) << entries[1].stackTrace;
}

TEST_F(StackTraceText, TheCatcherSubscribesOneDelegateMadeOnce)
{
    // The scripting manager has registered the catcher already.
    const auto* first = UnhandledExceptionHandler::s_handler.Object();
    ASSERT_NE(first, nullptr);
    // Read before registering, because the new subscription is expected at exactly this index:
    // with one subscriber before, the count becomes 2 and the new one sits at index 1.
    const int32_t before = Managed::System::AppDomain::s_unhandledException->InvocationCount();
    UnhandledExceptionHandler::RegisterUECatcher();
    EXPECT_EQ(UnhandledExceptionHandler::s_handler.Object(), first);
    // Subscribing the same delegate again is not filtered out, so the count still rises by one.
    ASSERT_EQ(Managed::System::AppDomain::s_unhandledException->InvocationCount(), before + 1);
    EXPECT_EQ(Managed::System::AppDomain::s_unhandledException->InvocationAt(before), first);
    // Takes back the extra subscription made above, so the count is what it was before.
    Managed::System::AppDomain::get_CurrentDomain()->remove_UnhandledException(UnhandledExceptionHandler::s_handler);
}

TEST_F(StackTraceText, LoggedExceptionsNameTheirContextAndStopWhenLoggingIsOff)
{
    Ref<Managed::System::Exception> exception = RaisedInManagedCode("bad");
    auto* component = CreateObject<TestComponent>();
    auto context = Ref<Managed::OrvanEngine::Object>::FromObject(WrapperForObject(component));
    {
        // Each capture has its own block, so an entry from one call cannot be counted in the next
        // check.
        orvan::test::LogCapture log;
        Debug::LogException(exception, context);
        ASSERT_EQ(log.Entries().size(), 1u);
        // The entry carries the ID of the component behind the wrapper; an exception printed
        // without a context has 0.
        EXPECT_EQ(log.Entries()[0].instanceID, component->GetInstanceID());
    }
    {
        orvan::test::LogCapture log;
        // This switches the logger that Debug itself uses, so it must be on again before anything
        // else logs.
        Debug::get_logger()->set_logEnabled(false);
        Debug::LogException(exception);
        Debug::get_logger()->set_logEnabled(true);
        EXPECT_TRUE(log.Entries().empty());
    }
    try
    {
        // Null is refused with an exception of its own, not logged as an empty entry; logging is
        // enabled again by now.
        Debug::LogException(Ref<Managed::System::Exception>());
        ADD_FAILURE() << "a null exception is refused";
    }
    catch (const zorbel::ManagedException& e)
    {
        EXPECT_TRUE(e.Is<Managed::System::ArgumentNullException>());
    }
    // The component was made by this test, so the test also deletes it, after the last use of its
    // ID and wrapper.
    DeleteObject(component);
}
}
