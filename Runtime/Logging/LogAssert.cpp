/*
 * Turns a log entry into callback invocations and a console print. PostLogEntry settles the
 * strings and stack traces on a private copy, or passes an entry with ready traces straight on,
 * and DispatchLogEntry then calls the callbacks before printing. The mode bits select both the log
 * type, which picks the stack trace setting, and the console level. A per-thread depth counter
 * bounds posts made from inside a post.
 */
#include "Runtime/Logging/LogAssert.h"

#include <cstring>
#include <new>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/StackTraceLogSettings.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

namespace
{
// A post made from a log callback runs at depth 2 and still goes out; one made from inside that,
// at depth 3, is dropped, which ends the recursion of a callback that logs on each call.
constexpr int kMaxLogNesting = 2;
constexpr const char* kStackTraceNotSupported = "Stacktrace is not supported on this platform.";

const char* const kLogTypeNames[LogType_NumLevels] = {"Error", "Assert", "Warning", "Log", "Exception", "Debug"};

// Messages may be posted from any static initialiser or destructor, so the depth key is built
// on first use and never destroyed.
ThreadSpecificValue<int>& LogNestingDepth()
{
    alignas(ThreadSpecificValue<int>) static unsigned char s_Storage[sizeof(ThreadSpecificValue<int>)];
    static ThreadSpecificValue<int>* s_Depth = new (s_Storage) ThreadSpecificValue<int>();
    return *s_Depth;
}
// Created during static initialisation, before any runtime initialiser pass.
[[maybe_unused]] ThreadSpecificValue<int>& s_CreateDepthAtLoad = LogNestingDepth();

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// The message followed by a line feed and the stack trace, in a stack buffer when it fits.
class ConsoleText
{
public:
    // Without a trace, or when the heap buffer can't be had, this only borrows message, which must
    // then outlive the object. Message "ab" with trace "xyz" needs 2 + 1 + 3 + 1 = 7 bytes; sizes
    // up to 512 stay inline.
    ConsoleText(const char* message, const char* stackTrace)
    {
        if (stackTrace == nullptr)
        {
            m_Text = message;
            return;
        }
        size_t messageLength = std::strlen(message);
        size_t traceLength = std::strlen(stackTrace);
        size_t size = messageLength + 1 + traceLength + 1;
        char* buffer = m_Inline;
        if (size > sizeof(m_Inline))
        {
            m_Heap = static_cast<char*>(ORVAN_MALLOC_NULL(kMemLog, size));
            if (m_Heap == nullptr)
            {
                m_Text = message;
                return;
            }
            buffer = m_Heap;
        }
        std::memcpy(buffer, message, messageLength);
        buffer[messageLength] = '\n';
        std::memcpy(buffer + messageLength + 1, stackTrace, traceLength + 1);
        m_Text = buffer;
    }
    ~ConsoleText()
    {
        if (m_Heap != nullptr)
            ORVAN_FREE(kMemLog, m_Heap);
    }
    // A copy would free the same heap buffer twice, or point into another object's inline one.
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

    const char* Get() const { return m_Text; }

private:
    char m_Inline[512];
    char* m_Heap = nullptr;
    const char* m_Text = "";
};

void PrintEntryToConsole(const LogEntry& entry, LogType type)
{
    // Entries posted with ready traces skip the null replacement in PostLogEntry, so null strings
    // are still possible here.
    const char* message = OrEmpty(entry.message);
    int level = ConsoleLevelFromMode(entry.mode);
    bool withFileAndLine = GetStackTraceLogType(type) != StackTraceLogType_None
        || (entry.mode & (kScriptingError | kScriptingWarning)) != 0;
    if (!withFileAndLine)
    {
        PrintConsoleLevelFormat(level, "%s\n", message);
        return;
    }

    ConsoleText text(message, entry.stackTrace);
    char errorPart[32] = "";
    if (entry.errorNum != 0)
        std::snprintf(errorPart, sizeof(errorPart), "Error: %i ", entry.errorNum);
    // An empty but non-null trace counts too: message "x" with trace "" prints x, a line holding
    // one space, the file line and a blank line.
    bool multiLine = entry.stackTrace != nullptr || std::strchr(text.Get(), '\n') != nullptr;
    PrintConsoleLevelFormat(level, "%s %s(%sFilename: %s Line: %i)%s", text.Get(), multiLine ? "\n" : "", errorPart,
        OrEmpty(entry.file), entry.line, multiLine ? "\n\n" : "\n");
}

// Counts this thread's posts in progress for as long as it lives, whatever way the scope ends.
class LogNestingScope
{
public:
    LogNestingScope()
        : m_Depth(LogNestingDepth().Get() + 1)
    {
        LogNestingDepth().Set(m_Depth);
    }
    ~LogNestingScope() { LogNestingDepth().Set(m_Depth - 1); }
    LogNestingScope(const LogNestingScope&) = delete;
    LogNestingScope& operator=(const LogNestingScope&) = delete;

    int GetDepth() const { return m_Depth; }

private:
    int m_Depth;
};

void DispatchLogEntry(const LogEntry& entry)
{
    LogType type = LogTypeFromMode(entry.mode);
    LogNestingScope nesting;
    // The scope object still restores the depth on this early return.
    if (nesting.GetDepth() > kMaxLogNesting)
        return;
    if (entry.forwardToCallbacks)
        GetGlobalCallbacks().logCallbacks.Invoke(entry, type, IsMainThread());
    PrintEntryToConsole(entry, type);
}
}

// The first matching test wins, so kError | kScriptingWarning (0x201) is an Error. No mode yields
// Debug.
LogType LogTypeFromMode(int32_t mode)
{
    if (mode & kScriptingException)
        return LogType_Exception;
    if (mode & (kError | kFatal | kAssetImportError | kScriptingError | kScriptCompileError | kStickyError))
        return LogType_Error;
    if (mode & (kAssert | kScriptingAssertion))
        return LogType_Assert;
    if (mode & (kAssetImportWarning | kScriptingWarning | kScriptCompileWarning))
        return LogType_Warning;
    return LogType_Log;
}

// Checked in a different order from the log type: a log bit wins here, so kError | kLog (0x5) is
// of type Error yet prints at level 3.
int ConsoleLevelFromMode(int32_t mode)
{
    if (mode & (kLog | kScriptingLog))
        return 3;
    if (mode & (kAssetImportWarning | kScriptingWarning))
        return 2;
    if (mode & (kAssert | kScriptingAssertion))
        return 1;
    return 0;
}

const char* GetLogTypeName(LogType type)
{
    if (type < 0 || type >= LogType_NumLevels)
        return nullptr;
    return kLogTypeNames[type];
}

void PostLogEntry(const LogEntry* entry)
{
    if (entry == nullptr)
        return;
    if (entry->mode & kStacktraceIsPostprocessed)
    {
        DispatchLogEntry(*entry);
        return;
    }

    // The copy is shallow: the caller's entry stays unchanged, while its message and file strings
    // must stay valid until the post returns.
    LogEntry copy = *entry;
    copy.message = OrEmpty(copy.message);
    copy.file = OrEmpty(copy.file);
    copy.processedStackTrace = "";
    copy.stackTrace = "";
    if ((copy.mode & kDontExtractStacktrace) == 0)
    {
        switch (GetStackTraceLogType(LogTypeFromMode(copy.mode)))
        {
            case StackTraceLogType_Full:
                copy.stackTrace = kStackTraceNotSupported;
                copy.processedStackTrace = kStackTraceNotSupported;
                break;
            case StackTraceLogType_ScriptOnly:
                if (StackTraceExtractionHook hook = GetStackTraceExtractionHook())
                {
                    core::string message(copy.message);
                    core::string processed;
                    core::string full;
                    core::string file(copy.file);
                    hook(message, processed, full, copy.errorNum, file, copy.line, copy.mode, copy.instanceID);
                    copy.file = file.c_str();
                    copy.processedStackTrace = processed.c_str();
                    copy.stackTrace = full.c_str();
                    // Dispatched inside this block because the entry now points into the local
                    // strings, which die at its end.
                    DispatchLogEntry(copy);
                    return;
                }
                // Without a hook the traces stay empty and the entry is still posted below.
                break;
            default:
                break;
        }
    }
    DispatchLogEntry(copy);
}

void DebugStringToFile(const char* message, const char* file, int line, int mode, int instanceID)
{
    LogEntry entry;
    entry.message = OrEmpty(message);
    entry.file = OrEmpty(file);
    entry.line = line;
    entry.mode = mode;
    entry.instanceID = instanceID;
    PostLogEntry(&entry);
}
