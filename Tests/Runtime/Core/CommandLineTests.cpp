/*
 * Checks how an argument list becomes flags and values, and how two of the options reach the stack
 * trace settings. Parse hands a literal argument array to ParseCommandLine, and the query
 * functions then answer from global state, so a test must parse before it asks. Parsing again
 * within a test replaces the command line under examination.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Tests/Support/StackTraceSettingsScope.h"

namespace
{
class CommandLineFixture : public testing::Test
{
protected:
    // The parse result is global, so an empty command line is parsed here to keep the options of
    // one test out of the next.
    void TearDown() override { ParseCommandLine(0, nullptr); }

    // N is deduced from the array, so the count passed on matches the list, program name included.
    template<size_t N>
    void Parse(const char* (&argv)[N])
    {
        ParseCommandLine(static_cast<int>(N), argv);
    }

    // Copies each value into a std::string so that tests compare characters and not addresses.
    static std::vector<std::string> Values(const char* name)
    {
        std::vector<std::string> values;
        for (const char* value : FindCommandLineValues(name))
            values.push_back(value);
        return values;
    }

    // Destroyed with the fixture object, which happens after TearDown, so it still exists while
    // the empty command line is parsed.
    orvan::test::StackTraceSettingsScope m_Settings;
};
}

TEST_F(CommandLineFixture, FlagsAndValues)
{
    // A lone dash and a dash before a digit count as values, so "-debugallocator" collects "64",
    // "-" and "-7"; "-next" starts a new option and ends the list.
    const char* argv[] = {"player", "-BatchMode", "-debugallocator", "64", "-", "-7", "-next", "", "-runEditorTests"};
    Parse(argv);
    EXPECT_TRUE(CommandLineHasFlag("batchmode"));
    EXPECT_TRUE(IsBatchMode());
    EXPECT_TRUE(IsTestRun());
    EXPECT_FALSE(IsAutomated());
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_EQ(Values("debugallocator"), (std::vector<std::string>{"64", "-", "-7"}));
    EXPECT_STREQ(GetCommandLineValue("debugallocator"), "64");
    dynamic_array<core::string> strings = GetCommandLineValues("DEBUGALLOCATOR");
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[2], "-7");
    EXPECT_TRUE(GetCommandLineValues("absent").empty());
    EXPECT_EQ(Values("next"), std::vector<std::string>{}); // an empty argument is no value
    EXPECT_STREQ(GetCommandLineValue("missing"), "");
    EXPECT_FALSE(CommandLineHasFlag("player"));

    SetBatchMode(false);
    EXPECT_FALSE(IsBatchMode());
}

TEST_F(CommandLineFixture, InteractiveUnlessAskedOtherwise)
{
    const char* plain[] = {"player", "-headless", "-nographics"};
    Parse(plain);
    EXPECT_TRUE(IsInteractiveSession());
    EXPECT_TRUE(IsHeadless());
    EXPECT_TRUE(IsNoGraphics());
    // "-headless" and "-nographics" leave the session interactive, but "-automated" does not.
    const char* automated[] = {"player", "-automated"};
    Parse(automated);
    EXPECT_FALSE(IsInteractiveSession());
    EXPECT_FALSE(StartAudioOnSilentOutput());
    EXPECT_FALSE(SkipDefaultObjectCreation());
}

TEST_F(CommandLineFixture, StackTraceLogTypeValueIsCaseSensitiveButTheOptionIsNot)
{
    // "none" matches no type name, so errors stay at script-only.
    const char* lower[] = {"player", "-stackTraceLogType", "none"};
    Parse(lower);
    EXPECT_EQ(GetStackTraceLogType(LogType_Error), StackTraceLogType_ScriptOnly);

    const char* upper[] = {"player", "-STACKTRACELOGTYPE", "None"};
    Parse(upper);
    for (int type = 0; type < LogType_NumLevels; ++type)
        EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), StackTraceLogType_None);

    const char* full[] = {"player", "-stackTraceLogType", "Full"};
    Parse(full);
    EXPECT_EQ(GetStackTraceLogType(LogType_Log), StackTraceLogType_Full);
}

TEST_F(CommandLineFixture, ForceFullStacktraceOverridesNamedTypes)
{
    // The names are case-sensitive: "error" sets no override.
    const char* argv[] = {"player", "-forceFullStacktrace", "Warning", "Exception", "error"};
    Parse(argv);
    EXPECT_EQ(GetStackTraceLogTypeOverride(LogType_Warning), StackTraceLogType_Full);
    EXPECT_EQ(GetStackTraceLogTypeOverride(LogType_Exception), StackTraceLogType_Full);
    EXPECT_EQ(GetStackTraceLogTypeOverride(LogType_Error), kNoStackTraceOverride);
    // The general setting comes later but still loses to an override: warnings stay at full while
    // errors follow it to none.
    SetStackTraceLogType(StackTraceLogType_None);
    EXPECT_EQ(GetStackTraceLogType(LogType_Warning), StackTraceLogType_Full);
    EXPECT_EQ(GetStackTraceLogType(LogType_Error), StackTraceLogType_None);
}
