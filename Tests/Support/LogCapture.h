#pragma once
// Captures every log entry posted while it is alive (through the log callbacks, on any thread)
// and, by default, the console text instead of printing it. Captures nest: an inner capture
// takes the console until it ends, then hands it back.
//
//   orvan::test::LogCapture log;
//   RunSomething();
//   EXPECT_EQ(log.Messages(), std::vector<std::string>{"Callback registration failed. Increase kMaxCallback."});
//   EXPECT_EQ(log.Entries()[0].type, LogType_Error);
//
// Unexpected errors fail the test. The shared test main installs a guard
// (FailTestOnUncapturedErrors) that adds a test failure for every error, assert or exception
// entry posted while no capture is alive, on any thread. A test that provokes such an entry
// therefore holds a capture around it, and checks what it caught: a capture that ends holding
// error, assert or exception entries that nothing read (no call of Entries, Messages, FirstLines, Count,
// CountOfType, HasMessage, ConsoleText or ConsolePrints) fails the test too. So a capture never
// just silences errors.
//
// An error that can only come after the test body, when gtest destroys the test object (a test
// that rebuilt the allocators orphans the blocks gtest made before), cannot be held by a
// capture: ExpectUntilTestEnd lets entries with exactly that text through until the test ends.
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

// What a stream reader logs when the data it reads from path is damaged or too short.
std::string CorruptedFileMessage(const std::string& path);

class LogCapture
{
public:
    explicit LogCapture(ConsoleCapture console = ConsoleCapture::Capture);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLogEntry> Entries() const;
    std::vector<std::string> Messages() const;
    // The first line of each message (allocation failures append a memory overview).
    std::vector<std::string> FirstLines() const;
    size_t Count() const;
    size_t CountOfType(LogType type) const;
    bool HasMessage(const std::string& message) const;
    // Everything printed to the console while this capture held it, in order.
    std::string ConsoleText() const;
    // Console prints with their levels, one per print call.
    std::vector<std::pair<int, std::string>> ConsolePrints() const;
    void Clear();

    // True while any capture is alive.
    static bool AnyAlive();
    // Registers the guard described above; the test main calls it once.
    static void FailTestOnUncapturedErrors();
    // Lets uncaptured entries with exactly this text pass until the running test ends. The text
    // is kept by pointer (a literal): nothing is allocated, as allocators may be rebuilt meanwhile.
    static void ExpectUntilTestEnd(const char* message);

private:
    static void OnLogEntry(const void* userData, const LogEntry& entry, LogType type, bool mainThread);
    static bool OnConsolePrint(int level, const char* format, va_list args);

    mutable std::mutex m_Mutex;
    std::vector<CapturedLogEntry> m_Entries;
    std::vector<std::pair<int, std::string>> m_ConsolePrints;
    ConsoleCapture m_Console;
    mutable bool m_Read = false;
    LogCapture* m_PreviousConsoleOwner = nullptr;
    ConsolePrintHook m_PreviousHook = nullptr;
};
}
