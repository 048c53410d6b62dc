#include "Tests/Support/LogCapture.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/GlobalCallbacks.h"

namespace orvan::test
{
namespace
{
LogCapture* g_ConsoleOwner = nullptr;
}

LogCapture::LogCapture(ConsoleCapture console)
    : m_Console(console)
{
    GetGlobalCallbacks().logCallbacks.Register(nullptr, &LogCapture::OnLogEntry, this);
    if (m_Console != ConsoleCapture::Ignore)
    {
        m_PreviousConsoleOwner = g_ConsoleOwner;
        m_PreviousHook = GetConsolePrintHook();
        g_ConsoleOwner = this;
        SetConsolePrintHook(&LogCapture::OnConsolePrint);
    }
}

LogCapture::~LogCapture()
{
    GetGlobalCallbacks().logCallbacks.Unregister(&LogCapture::OnLogEntry, this);
    if (m_Console != ConsoleCapture::Ignore)
    {
        SetConsolePrintHook(m_PreviousHook);
        g_ConsoleOwner = m_PreviousConsoleOwner;
    }
}

void LogCapture::OnLogEntry(const void* userData, const LogEntry& entry, LogType type, bool mainThread)
{
    LogCapture* self = const_cast<LogCapture*>(static_cast<const LogCapture*>(userData));
    CapturedLogEntry captured;
    captured.message = entry.message ? entry.message : "";
    captured.file = entry.file ? entry.file : "";
    captured.line = entry.line;
    captured.mode = entry.mode;
    captured.type = type;
    captured.instanceID = entry.instanceID;
    captured.errorNum = entry.errorNum;
    captured.identifier = entry.identifier;
    captured.exceptionClassName = entry.exceptionClassName ? entry.exceptionClassName : "";
    captured.processedStackTrace = entry.processedStackTrace ? entry.processedStackTrace : "";
    captured.stackTrace = entry.stackTrace ? entry.stackTrace : "";
    captured.stackTraceIsNull = entry.stackTrace == nullptr;
    captured.postedOnMainThread = mainThread;
    std::lock_guard<std::mutex> lock(self->m_Mutex);
    self->m_Entries.push_back(std::move(captured));
}

bool LogCapture::OnConsolePrint(int level, const char* format, va_list args)
{
    LogCapture* self = g_ConsoleOwner;
    if (self == nullptr)
        return true;
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    {
        std::lock_guard<std::mutex> lock(self->m_Mutex);
        self->m_ConsolePrints.emplace_back(level, std::move(text));
    }
    return self->m_Console == ConsoleCapture::CaptureAndPrint;
}

std::vector<CapturedLogEntry> LogCapture::Entries() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries;
}

std::vector<std::string> LogCapture::Messages() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::vector<std::string> messages;
    for (const CapturedLogEntry& entry : m_Entries)
        messages.push_back(entry.message);
    return messages;
}

size_t LogCapture::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Entries.size();
}

size_t LogCapture::CountOfType(LogType type) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t count = 0;
    for (const CapturedLogEntry& entry : m_Entries)
        count += entry.type == type ? 1 : 0;
    return count;
}

bool LogCapture::HasMessage(const std::string& message) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const CapturedLogEntry& entry : m_Entries)
    {
        if (entry.message == message)
            return true;
    }
    return false;
}

std::string LogCapture::ConsoleText() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::string text;
    for (const auto& print : m_ConsolePrints)
        text += print.second;
    return text;
}

std::vector<std::pair<int, std::string>> LogCapture::ConsolePrints() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ConsolePrints;
}

void LogCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.clear();
    m_ConsolePrints.clear();
}
}
