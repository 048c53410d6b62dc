#pragma once
// The host's own log channel: one line per message with time, process and thread, on stderr.
// A scope can take the channel over (tests read what the host logged instead of printing it).
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace host::foundation
{
// Logs one message (a newline is added when missing).
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogV(const char* format, va_list args);
void LogText(const std::string& message);
// The plain console line (no time stamp) to stdout.
void Puts(const std::string& text);

// The time/process/thread prefix of a log line, e.g. "2026-01-01 00:16:40.000 orvan[12:12] ".
std::string LogLinePrefix();

// While alive, every host log message goes to this scope instead of stderr. Scopes nest.
class LogCaptureScope
{
public:
    LogCaptureScope();
    ~LogCaptureScope();
    LogCaptureScope(const LogCaptureScope&) = delete;
    LogCaptureScope& operator=(const LogCaptureScope&) = delete;

    // The captured messages without prefix or trailing newline, in order.
    std::vector<std::string> Messages() const;

private:
    friend void LogText(const std::string& message);
    void Add(const std::string& message);

    std::vector<std::string> m_Messages;
    LogCaptureScope* m_Previous = nullptr;
};
}
