#pragma once
// Captures every log entry posted while it is alive (through the log callbacks, on any thread)
// and, by default, the console text instead of printing it. Captures nest: an inner capture
// takes the console until it ends, then hands it back.
//
//   orvan::test::LogCapture log;
//   RunSomething();
//   EXPECT_EQ(log.Messages(), std::vector<std::string>{"Callback registration failed. Increase kMaxCallback."});
//   EXPECT_EQ(log.Entries()[0].type, LogType_Error);
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Logging/LogAssert.h"

namespace orvan::test
{
struct CapturedLogEntry
{
    std::string message;
    std::string file;
    int32_t line = 0;
    int32_t mode = 0;
    LogType type = LogType_Log;
    int32_t instanceID = 0;
    int32_t errorNum = 0;
    int64_t identifier = 0;
    std::string exceptionClassName;
    std::string processedStackTrace;
    std::string stackTrace;
    bool stackTraceIsNull = false;
    bool postedOnMainThread = false;
};

enum class ConsoleCapture
{
    Capture,            // console lines are recorded and not printed
    CaptureAndPrint,    // recorded and printed as well
    Ignore,             // the console is left alone
};

class LogCapture
{
public:
    explicit LogCapture(ConsoleCapture console = ConsoleCapture::Capture);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLogEntry> Entries() const;
    std::vector<std::string> Messages() const;
    size_t Count() const;
    size_t CountOfType(LogType type) const;
    bool HasMessage(const std::string& message) const;
    // Everything printed to the console while this capture held it, in order.
    std::string ConsoleText() const;
    // Console prints with their levels, one per print call.
    std::vector<std::pair<int, std::string>> ConsolePrints() const;
    void Clear();

private:
    static void OnLogEntry(const void* userData, const LogEntry& entry, LogType type, bool mainThread);
    static bool OnConsolePrint(int level, const char* format, va_list args);

    mutable std::mutex m_Mutex;
    std::vector<CapturedLogEntry> m_Entries;
    std::vector<std::pair<int, std::string>> m_ConsolePrints;
    ConsoleCapture m_Console;
    LogCapture* m_PreviousConsoleOwner = nullptr;
    ConsolePrintHook m_PreviousHook = nullptr;
};
}
