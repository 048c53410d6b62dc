#pragma once
// Every message of the engine is one LogEntry posted through PostLogEntry. Posting fills in the
// stack traces the entry's log type asks for, hands the entry to the log callbacks of
// GlobalCallbacks and prints one console line. Posting never fails towards the caller.
#include <cstdint>

enum LogType : int32_t
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_Debug = 5,
    LogType_NumLevels = 6,
};

enum StackTraceLogType : int32_t
{
    StackTraceLogType_None = 0,
    StackTraceLogType_ScriptOnly = 1,
    StackTraceLogType_Full = 2,
};

// Mode bits of a log entry.
enum LogMessageFlags : int32_t
{
    kError = 0x1,
    kAssert = 0x2,
    kLog = 0x4,
    kFatal = 0x10,               // internal-failure reports (allocator overflow, out of memory), with kError
    kAssetImportError = 0x40,    // audio error reports
    kAssetImportWarning = 0x80,
    kScriptingError = 0x100,
    kScriptingWarning = 0x200,
    kScriptingLog = 0x400,
    kScriptCompileError = 0x800,
    kScriptCompileWarning = 0x1000,
    kStickyError = 0x2000,
    kMayIgnoreLineNumber = 0x4000,
    kReportBug = 0x8000,
    kScriptingException = 0x20000,
    kDontExtractStacktrace = 0x40000,
    kScriptingAssertion = 0x200000,
    kStacktraceIsPostprocessed = 0x400000,
};

struct LogEntry
{
    const char* message = "";
    const char* exceptionClassName = "";
    const char* processedStackTrace = "";
    // Null only on entries posted with kStacktraceIsPostprocessed that carry no stack trace.
    const char* stackTrace = "";
    int32_t errorNum = 0;
    const char* file = "";
    int32_t line = 0;
    int32_t mode = 0;
    int32_t instanceID = 0;
    int32_t reserved = 0;
    int64_t identifier = 0;
    bool forwardToCallbacks = true;
};

void PostLogEntry(const LogEntry* entry);

// Builds an entry on the stack and posts it.
void DebugStringToFile(const char* message, const char* file, int line, int mode, int instanceID = 0);

// The log type a mode selects: Exception, then Error, Assert, Warning, else Log.
LogType LogTypeFromMode(int32_t mode);
// The console level a mode selects: 3 log lines, 2 warnings, 1 assertions, else 0.
int ConsoleLevelFromMode(int32_t mode);
// "Error", "Assert", "Warning", "Log", "Exception", "Debug"; null outside the range.
const char* GetLogTypeName(LogType type);

#define ErrorString(message) ::DebugStringToFile((message), __FILE__, __LINE__, kError)
#define ErrorStringObject(message, instanceID) ::DebugStringToFile((message), __FILE__, __LINE__, kError, (instanceID))
#define WarningString(message) ::DebugStringToFile((message), __FILE__, __LINE__, kAssetImportWarning)
#define WarningStringObject(message, instanceID) ::DebugStringToFile((message), __FILE__, __LINE__, kAssetImportWarning, (instanceID))
#define LogString(message) ::DebugStringToFile((message), __FILE__, __LINE__, kLog)
#define AssertString(message) ::DebugStringToFile((message), __FILE__, __LINE__, kAssert)

// The console print functions stay reachable through this header, where callers expect them.
#include "Runtime/Logging/ConsolePrint.h"
