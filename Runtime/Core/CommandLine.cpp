/*
 * Keeps the process arguments and the flags read from them in one record. ParseCommandLine stores
 * the argument pointers first, since its own flag lookups scan that record, then passes the
 * stack-trace and debug-allocator options on. Later option queries scan the arguments again, while
 * the flag getters return the stored values, so SetBatchMode changes IsBatchMode but not what
 * CommandLineHasFlag finds.
 */
#include "Runtime/Core/CommandLine.h"

#include <cstring>
#include <strings.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Runtime/Memory/AllocatorRegistry.h"

namespace
{
struct CommandLineRecord
{
    int argc = 0;
    // Borrowed, not copied: the array and its strings must outlive the queries and the pointers
    // that GetCommandLineValue hands out.
    const char* const* argv = nullptr;
    bool batchMode = false;
    bool headless = false;
    bool noGraphics = false;
    bool testRun = false;
    bool automated = false;
};

CommandLineRecord g_CommandLine;

// One dash is skipped before the comparison, so "-BatchMode" matches "batchmode" and "--batchmode"
// does not.
bool IsOptionNamed(const char* argument, const char* name)
{
    return argument != nullptr && argument[0] == '-' && strcasecmp(argument + 1, name) == 0;
}

bool IsValue(const char* argument)
{
    if (argument == nullptr || argument[0] == '\0')
        return false;
    if (argument[0] != '-')
        return true;
    // Lets negative numbers through as values: "-5" and "-" pass, while "-nographics" ends the run
    // of values.
    return argument[1] == '\0' || (argument[1] >= '0' && argument[1] <= '9');
}

void ApplyStackTraceOptions()
{
    if (CommandLineHasFlag("stackTraceLogType"))
    {
        // Unlike the option name, the value is compared case-sensitively; a missing or unknown
        // one, such as "full", changes nothing.
        const char* value = GetCommandLineValue("stackTraceLogType");
        if (std::strcmp(value, "None") == 0)
            SetStackTraceLogType(StackTraceLogType_None);
        else if (std::strcmp(value, "ScriptOnly") == 0)
            SetStackTraceLogType(StackTraceLogType_ScriptOnly);
        else if (std::strcmp(value, "Full") == 0)
            SetStackTraceLogType(StackTraceLogType_Full);
    }
    // Several level names may follow the one option; a value that matches no level is ignored.
    for (const char* value : FindCommandLineValues("forceFullStacktrace"))
    {
        for (int type = 0; type < LogType_NumLevels; ++type)
        {
            if (std::strcmp(value, GetLogTypeName(static_cast<LogType>(type))) == 0)
                OverrideStackTraceLogType(static_cast<LogType>(type), StackTraceLogType_Full);
        }
    }
}
}

void ParseCommandLine(int argc, const char* const* argv)
{
    // A null argv forces the count to 0, so the scans do not dereference it.
    g_CommandLine.argc = argv != nullptr ? argc : 0;
    g_CommandLine.argv = argv;
    g_CommandLine.batchMode = CommandLineHasFlag("batchmode");
    g_CommandLine.headless = CommandLineHasFlag("headless");
    g_CommandLine.noGraphics = CommandLineHasFlag("nographics");
    g_CommandLine.testRun = CommandLineHasFlag("runTests") || CommandLineHasFlag("runEditorTests");
    g_CommandLine.automated = CommandLineHasFlag("automated");
    ApplyStackTraceOptions();
    // Read before the allocators are set up, which happens after the command line.
    AllocatorRegistry::SetDebugAllocatorOption(CommandLineHasFlag("debugallocator"), GetCommandLineValue("debugallocator"));
}

int GetCommandLineArgumentCount()
{
    return g_CommandLine.argc;
}

const char* const* GetCommandLineArguments()
{
    return g_CommandLine.argv;
}

bool CommandLineHasFlag(const char* name)
{
    for (int i = 0; i < g_CommandLine.argc; ++i)
    {
        if (IsOptionNamed(g_CommandLine.argv[i], name))
            return true;
    }
    return false;
}

CommandLineValues FindCommandLineValues(const char* name)
{
    CommandLineValues values;
    for (int i = 0; i < g_CommandLine.argc; ++i)
    {
        if (!IsOptionNamed(g_CommandLine.argv[i], name))
            continue;
        // May point one past the last argument; the count then stays 0 and nothing is read. For
        // "-forceFullStacktrace A B -batchmode" the count reaches 2 and stops at the next option.
        // A later repeat of the same option is not looked at.
        values.first = g_CommandLine.argv + i + 1;
        while (i + 1 + values.count < g_CommandLine.argc && IsValue(values.first[values.count]))
            ++values.count;
        return values;
    }
    return values;
}

dynamic_array<core::string> GetCommandLineValues(const char* name)
{
    dynamic_array<core::string> result(kMemString);
    for (const char* value : FindCommandLineValues(name))
        result.push_back(core::string(value));
    return result;
}

const char* GetCommandLineValue(const char* name)
{
    CommandLineValues values = FindCommandLineValues(name);
    // An absent option leaves the values' first pointer null, so the count has to be checked
    // before indexing.
    return values.count > 0 ? values[0] : "";
}

bool IsBatchMode()
{
    return g_CommandLine.batchMode;
}

void SetBatchMode(bool batchMode)
{
    g_CommandLine.batchMode = batchMode;
}

bool IsHeadless()
{
    return g_CommandLine.headless;
}

bool IsNoGraphics()
{
    return g_CommandLine.noGraphics;
}

bool IsTestRun()
{
    return g_CommandLine.testRun;
}

bool IsAutomated()
{
    return g_CommandLine.automated;
}

bool IsInteractiveSession()
{
    return !g_CommandLine.batchMode && !g_CommandLine.automated && !g_CommandLine.testRun;
}

bool StartAudioOnSilentOutput()
{
    return false;
}

bool SkipDefaultObjectCreation()
{
    return false;
}
