/*
 * Formats messages and passes them either to the innermost capture scope or, as one prefixed line,
 * to stderr. Log hands over to LogV and LogV to LogText, so the target is chosen in one place. A
 * single non-recursive mutex guards the capture pointer, the captured messages and the console
 * writes, so code that runs under it must not log.
 */
#include "Host/Foundation/Log.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "Host/Darwin/Clock.h"

namespace host::foundation
{
namespace
{
std::mutex& LogMutex()
{
    static std::mutex mutex;
    return mutex;
}

LogCaptureScope* gCapture = nullptr;    // guarded by LogMutex()

std::string ProcessName()
{
    char buffer[256] = {};
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return "orvan";
    // Built from the returned length because readlink adds no terminator.
    std::string path(buffer, size_t(length));
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    return path.substr(path.find_last_of('/') + 1);
}
}

std::string LogLinePrefix()
{
    double wall = darwin::HostClock().WallTime();
    // Floor keeps the milliseconds from going negative: -0.25 gives second -1 and 750 ms, where
    // truncation would give 0 and -250.
    time_t seconds = time_t(std::floor(wall));
    int millis = int((wall - double(seconds)) * 1000.0);
    tm parts{};
    gmtime_r(&seconds, &parts);
    char date[32];
    strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &parts);
    static const std::string process = ProcessName();
    char prefix[128];
    snprintf(prefix, sizeof(prefix), "%s.%03d %s[%d:%ld] ", date, millis, process.c_str(), int(getpid()),
             long(syscall(SYS_gettid)));
    return prefix;
}

void LogText(const std::string& message)
{
    std::string text = message;
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::lock_guard lock(LogMutex());
    if (gCapture)
    {
        gCapture->Add(text);
        return;
    }
    std::string line = LogLinePrefix() + text + "\n";
    fwrite(line.data(), 1, line.size(), stderr);
}

void LogV(const char* format, va_list args)
{
    // The measuring pass uses up its argument list, so it works on a copy and leaves the original
    // for the second pass.
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return;
    // One extra byte for the terminator, cut off again below: "abc" has length 3 and needs 4.
    std::string text(size_t(length) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    LogText(text);
}

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogV(format, args);
    va_end(args);
}

void Puts(const std::string& text)
{
    std::lock_guard lock(LogMutex());
    fputs(text.c_str(), stdout);
    fputc('\n', stdout);
}

LogCaptureScope::LogCaptureScope()
{
    std::lock_guard lock(LogMutex());
    // Scopes form a stack through this pointer and must end in reverse order of creation;
    // otherwise the channel could be handed back to a scope that is gone.
    m_Previous = gCapture;
    gCapture = this;
}

LogCaptureScope::~LogCaptureScope()
{
    std::lock_guard lock(LogMutex());
    gCapture = m_Previous;
}

std::vector<std::string> LogCaptureScope::Messages() const
{
    std::lock_guard lock(LogMutex());
    return m_Messages;
}

void LogCaptureScope::Add(const std::string& message)
{
    // Takes no lock, because LogText already holds the mutex.
    m_Messages.push_back(message);
}
}
