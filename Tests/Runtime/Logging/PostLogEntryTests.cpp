/*
 * Follows log entries through PostLogEntry: to the registered callbacks, which see type, traces
 * and thread, and to the console, whose exact text and level are compared. LogCapture records both
 * sides, so a test posts first and then reads entries or prints from the capture. Stack trace
 * settings and the extraction hook are shared state, so tests that change them hold a settings
 * scope or clear the hook again.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StackTraceSettingsScope.h"

using orvan::test::ConsoleCapture;
using orvan::test::LogCapture;
using orvan::test::StackTraceSettingsScope;

namespace
{
LogEntry MakeEntry(const char* message, int mode, const char* file = "src/a", int line = 12)
{
    LogEntry entry;
    entry.message = message;
    entry.file = file;
    entry.line = line;
    entry.mode = mode;
    return entry;
}
}

struct ConsoleCase
{
    const char* name;
    int mode;
    int errorNum;
    // Sets the stack trace to null before posting, for entries marked as postprocessed.
    bool postprocessedWithoutTrace;
    const char* message;
    const char* expected;
    int level;
};

class PostLogEntryConsole : public testing::TestWithParam<ConsoleCase>
{
protected:
    // A member rather than a local, so it spans the whole test body of each case.
    StackTraceSettingsScope m_Settings;
};

TEST_P(PostLogEntryConsole, PrintsTheExactLine)
{
    const ConsoleCase& c = GetParam();
    LogCapture log;
    LogEntry entry = MakeEntry(c.message, c.mode);
    entry.errorNum = c.errorNum;
    if (c.postprocessedWithoutTrace)
        entry.stackTrace = nullptr;
    PostLogEntry(&entry);

    auto prints = log.ConsolePrints();
    // Message, trace and file suffix must arrive as a single print, not as several.
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].second, c.expected);
    EXPECT_EQ(prints[0].first, c.level);
}

// The suffix with file and line follows errors, warnings and asserts but not plain logs; a nonzero
// error number is put in front of the file name. Postprocessed text without a line feed keeps the
// suffix on the same line, while "Bo\nom" moves it to a line of its own and ends with an empty
// line.
INSTANTIATE_TEST_SUITE_P(Formats, PostLogEntryConsole,
    testing::Values(
        ConsoleCase{"ErrorScriptOnly", kError, 0, false, "Boom", "Boom\n \n(Filename: src/a Line: 12)\n\n", 0},
        ConsoleCase{"ErrorWithNumber", kError, 5, false, "Boom", "Boom\n \n(Error: 5 Filename: src/a Line: 12)\n\n", 0},
        ConsoleCase{"PlainLog", kLog, 0, false, "Boom", "Boom\n", 3},
        ConsoleCase{"ScriptWarningUnderNone", kScriptingWarning, 0, false, "Boom", "Boom\n \n(Filename: src/a Line: 12)\n\n", 2},
        ConsoleCase{"ScriptLogGetsNoSuffix", kScriptingLog, 0, false, "Boom", "Boom\n", 3},
        ConsoleCase{"PostprocessedOneLine", kError | kStacktraceIsPostprocessed, 0, true, "Boom", "Boom (Filename: src/a Line: 12)\n", 0},
        ConsoleCase{"PostprocessedTextWithLineFeed", kError | kStacktraceIsPostprocessed, 0, true, "Bo\nom",
            "Bo\nom \n(Filename: src/a Line: 12)\n\n", 0},
        ConsoleCase{"CompileWarningAtLevelZero", kScriptCompileWarning, 0, false, "Boom", "Boom\n \n(Filename: src/a Line: 12)\n\n", 0},
        ConsoleCase{"Assert", kAssert, 0, false, "Boom", "Boom\n \n(Filename: src/a Line: 12)\n\n", 1}),
    [](const testing::TestParamInfo<ConsoleCase>& info) { return std::string(info.param.name); });

TEST(PostLogEntry, CallbacksSeeTheEntryTypeAndThread)
{
    LogCapture log;
    // Both bits are set, and the exception bit decides the type.
    LogEntry entry = MakeEntry("Boom", kScriptingException | kError);
    entry.instanceID = 42;
    entry.identifier = 7;
    PostLogEntry(&entry);
    // Joined at once, so the worker's entry is recorded before the entries are read and is sure to
    // come second.
    std::thread([] { ErrorString("from a worker"); }).join();

    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, LogType_Exception);
    EXPECT_EQ(entries[0].instanceID, 42);
    EXPECT_EQ(entries[0].identifier, 7);
    EXPECT_TRUE(entries[0].postedOnMainThread);
    EXPECT_EQ(entries[1].message, "from a worker");
    EXPECT_EQ(entries[1].type, LogType_Error);
    EXPECT_FALSE(entries[1].postedOnMainThread);
}

TEST(PostLogEntry, EntriesNotForwardedSkipTheCallbacksButStillPrint)
{
    LogCapture log;
    LogEntry entry = MakeEntry("quiet", kLog);
    entry.forwardToCallbacks = false;
    PostLogEntry(&entry);
    // Count sees only what reaches the callbacks, while ConsoleText comes from the print path, so
    // the two together show which half was skipped.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(log.ConsoleText(), "quiet\n");
}

TEST(PostLogEntry, FullSettingFillsBothStackTraces)
{
    StackTraceSettingsScope settings;
    SetStackTraceLogType(StackTraceLogType_Full);
    LogCapture log;
    // The temporary array lives until the end of the full expression, long enough for the call to
    // use its address.
    PostLogEntry(std::array<LogEntry, 1>{MakeEntry("Boom", kLog)}.data());
    // This flag wins over the Full setting, so the trace stays empty.
    LogEntry noTrace = MakeEntry("Bare", kLog | kDontExtractStacktrace);
    PostLogEntry(&noTrace);

    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].stackTrace, "Stacktrace is not supported on this platform.");
    EXPECT_EQ(entries[0].processedStackTrace, "Stacktrace is not supported on this platform.");
    EXPECT_EQ(entries[1].stackTrace, "");
    // With a trace present even a plain log gets the file suffix; the same mode without one prints
    // just its message and a line feed.
    EXPECT_EQ(log.ConsolePrints()[0].second,
        "Boom\nStacktrace is not supported on this platform. \n(Filename: src/a Line: 12)\n\n");
}

TEST(PostLogEntry, PostprocessedEntriesPassUnchanged)
{
    StackTraceSettingsScope settings;
    SetStackTraceLogType(StackTraceLogType_Full);
    LogCapture log;
    // Even under Full, an entry with this mode keeps the traces and class name it came with;
    // nothing is extracted over them.
    LogEntry entry = MakeEntry("Managed", 0x420100);
    entry.exceptionClassName = "NullReferenceException";
    entry.stackTrace = "at Game.Update()";
    entry.processedStackTrace = "Game.Update()";
    PostLogEntry(&entry);

    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].exceptionClassName, "NullReferenceException");
    EXPECT_EQ(entries[0].stackTrace, "at Game.Update()");
    EXPECT_EQ(entries[0].processedStackTrace, "Game.Update()");
}

namespace
{
// Each level of callback posts one message deeper, down to "level 3".
void PostOneLevelDeeper(const LogEntry& entry, LogType, bool)
{
    // A std::string makes the comparisons below look at the text and not at addresses.
    std::string message = entry.message;
    if (message == "level 1")
        LogString("level 2");
    else if (message == "level 2")
        LogString("level 3");
}
}

TEST(PostLogEntry, ThirdNestedPostIsDropped)
{
    LogCapture log;
    GetGlobalCallbacks().logCallbacks.Register(&PostOneLevelDeeper);
    // Posts nest here: the callback for "level 1" posts "level 2", whose callback posts "level 3".
    // That last one is dropped, both from the callbacks and from the console.
    LogString("level 1");
    GetGlobalCallbacks().logCallbacks.Unregister(&PostOneLevelDeeper);
    // Shows that the nesting depth is back to zero once the outer post returns, so dropping one
    // message does not silence later ones.
    LogString("after");

    // The capture's callback runs first, so it records each entry before the next level posts;
    // the console line of an entry is printed after its callbacks return.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"level 1", "level 2", "after"}));
    EXPECT_EQ(log.ConsoleText(), "level 2\nlevel 1\nafter\n");
}

TEST(ConsolePrintHook, DecidesWhetherStandardOutputPrintsToo)
{
    for (ConsoleCapture mode : {ConsoleCapture::Capture, ConsoleCapture::CaptureAndPrint})
    {
        // Standard output is captured around the inner scope, so that the log capture has gone
        // before the output is collected.
        testing::internal::CaptureStdout();
        {
            LogCapture log(mode);
            PrintConsole("value %d\n", 3);
            // Level 5 is what PrintConsole passes on when the caller names no level.
            EXPECT_EQ(log.ConsolePrints(), (std::vector<std::pair<int, std::string>>{{5, "value 3\n"}}));
        }
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, mode == ConsoleCapture::Capture ? "" : "value 3\n");
    }
}

namespace
{
// Stands in for the scripting host: fills both traces and moves the report to another line.
void FakeExtraction(const core::string& message, core::string& processed, core::string& full, int32_t errorNum, core::string& file,
    int32_t& line, int32_t mode, int32_t instanceID)
{
    // The file must be read before it is replaced below; that is why the full trace ends in
    // "#src/a" and not in the new path.
    full = core::string("at ") + message + " #" + file;
    processed = "short";
    file = "Assets/Game.cs";
    // An offset instead of a fixed number shows that the hook receives the entry's own line: 12
    // becomes 112.
    line = line + 100;
    (void)errorNum;
    (void)mode;
    (void)instanceID;
}
}

TEST(PostLogEntry, ScriptOnlyTypesAskTheExtractionHook)
{
    StackTraceSettingsScope settings;
    LogCapture log;
    SetStackTraceExtractionHook(&FakeExtraction);
    LogEntry error = MakeEntry("Boom", kError);
    PostLogEntry(&error);
    LogEntry plain = MakeEntry("Plain", kLog); // Log is None: the hook is not asked
    PostLogEntry(&plain);
    // The hook is global and would stay in place for later tests. Posting the same entry again
    // without it also shows that the hook changed only a working copy: file is "src/a" once more,
    // not "Assets/Game.cs".
    SetStackTraceExtractionHook(nullptr);
    PostLogEntry(&error);

    auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].stackTrace, "at Boom #src/a");
    EXPECT_EQ(entries[0].processedStackTrace, "short");
    EXPECT_EQ(entries[0].file, "Assets/Game.cs");
    EXPECT_EQ(entries[0].line, 112);
    EXPECT_EQ(entries[1].stackTrace, "");
    EXPECT_EQ(entries[2].stackTrace, "");
    EXPECT_EQ(entries[2].file, "src/a");
    // The console uses the full trace, not the short processed one, along with the file and line
    // the hook chose.
    EXPECT_EQ(log.ConsolePrints()[0].second, "Boom\nat Boom #src/a \n(Filename: Assets/Game.cs Line: 112)\n\n");
}
