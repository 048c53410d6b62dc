/*
 * Log entries and console prints reach a capture by two routes. Each capture registers its own log
 * callback with itself as user data, whereas the console has a single hook, which serves the
 * capture in g_ConsoleOwner. The reading methods lock the same mutex as the two callbacks and set
 * m_Read, which the destructor checks before it reports unread errors. The guard for uncaptured
 * errors is a separate callback that stays quiet while the count of live captures is above zero.
 * Captures that take the console must end in reverse order of their start.
 */
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Runtime/Core/GlobalCallbacks.h"

namespace orvan::test
{
namespace
{
LogCapture* g_ConsoleOwner = nullptr;
// A count and not a flag, because captures nest: when the inner of two ends, one is still alive.
std::atomic<int> g_AliveCaptures{0};
// Fixed storage: the expectations outlive allocator rebuilds, so they must not allocate.
std::mutex g_ExpectedMutex;
// Borrowed pointers, of which only the first g_ExpectedCount are valid. Resetting the count is
// enough to forget them all.
const char* g_ExpectedUntilTestEnd[8] = {};
size_t g_ExpectedCount = 0;

bool IsExpectedUntilTestEnd(const char* message)
{
    // Compares text, not addresses, and does not use up a match, so an expected message may arrive
    // several times.
    std::lock_guard<std::mutex> lock(g_ExpectedMutex);
    for (size_t i = 0; i < g_ExpectedCount; ++i)
    {
        if (std::strcmp(g_ExpectedUntilTestEnd[i], message) == 0)
            return true;
    }
    return false;
}

// Armed while the test program runs; frees of orphaned blocks at exit are nobody's failure.
std::atomic<bool> g_GuardArmed{false};

// Test code runs between these events. gtest destroys the test object before OnTestEnd, so
// expected messages still hold during that destruction.
class GuardLifetime : public testing::EmptyTestEventListener
{
    void OnTestProgramStart(const testing::UnitTest&) override { g_GuardArmed = true; }
    void OnTestProgramEnd(const testing::UnitTest&) override { g_GuardArmed = false; }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(g_ExpectedMutex);
        g_ExpectedCount = 0;
    }
};

bool IsFailureType(LogType type)
{
    return type == LogType_Error || type == LogType_Assert || type == LogType_Exception;
}

void FailOnUncapturedError(const LogEntry& entry, LogType type, bool)
{
    // The lock in IsExpectedUntilTestEnd is taken last, only for errors no capture covers. A null
    // message becomes "", as strcmp cannot take null.
    if (!g_GuardArmed || !IsFailureType(type) || LogCapture::AnyAlive() || IsExpectedUntilTestEnd(entry.message ? entry.message : ""))
        return;
    ADD_FAILURE() << "Uncaptured " << GetLogTypeName(type) << " log: " << (entry.message ? entry.message : "")
                  << "\n(hold an orvan::test::LogCapture around code that is expected to post it, and assert what it caught)";
}
}

std::string CorruptedFileMessage(const std::string& path)
{
    // The text has two lines, so compare it with Messages; FirstLines would cut off the second.
    return "The file '" + path + "' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]";
}

bool LogCapture::AnyAlive()
{
    return g_AliveCaptures.load(std::memory_order_acquire) > 0;
}

void LogCapture::FailTestOnUncapturedErrors()
{
    GetGlobalCallbacks().logCallbacks.Register(&FailOnUncapturedError);
    // gtest takes ownership of an appended listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new GuardLifetime);
}

void LogCapture::ExpectUntilTestEnd(const char* message)
{
    std::lock_guard<std::mutex> lock(g_ExpectedMutex);
    for (size_t i = 0; i < g_ExpectedCount; ++i)
    {
        // A repeated text takes no new slot. With eight slots, a ninth different text fails the
        // test.
        if (std::strcmp(g_ExpectedUntilTestEnd[i], message) == 0)
            return;
    }
    if (g_ExpectedCount < std::size(g_ExpectedUntilTestEnd))
        g_ExpectedUntilTestEnd[g_ExpectedCount++] = message;
    else
        ADD_FAILURE() << "Too many messages expected until the test ends";
}

LogCapture::LogCapture(ConsoleCapture console)
    : m_Console(console)
{
    // Counted before the callback is registered, and uncounted only after it is removed, so the
    // guard does not report an entry posted in between.
    g_AliveCaptures.fetch_add(1, std::memory_order_acq_rel);
    GetGlobalCallbacks().logCallbacks.Register(nullptr, &LogCapture::OnLogEntry, this);
    if (m_Console != ConsoleCapture::Ignore)
    {
        // Saves the outer owner and hook before replacing them, so that the destructor can hand
        // the console back.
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
    g_AliveCaptures.fetch_sub(1, std::memory_order_acq_rel);
    // One call of any reading method is enough to skip this check. Otherwise a plain log, an error
    // and an assert would report 2 entries and quote the error.
    if (!m_Read)
    {
        size_t unchecked = 0;
        const CapturedLogEntry* first = nullptr;
        for (const CapturedLogEntry& entry : m_Entries)
        {
            if (!IsFailureType(entry.type))
                continue;
            first = first ? first : &entry;
            ++unchecked;
        }
        if (first != nullptr)
            ADD_FAILURE() << "A log capture caught " << unchecked << " error, assert or exception entries that the test never checked; first: "
                          << first->message;
    }
}

void LogCapture::OnLogEntry(const void* userData, const LogEntry& entry, LogType type, bool mainThread)
{
    // The callback receives const user data, but the constructor registered a non-const object, so
    // writing to it is allowed.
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
    // Null and empty stack traces both become "" above; this keeps them apart.
    captured.stackTraceIsNull = entry.stackTrace == nullptr;
    captured.postedOnMainThread = mainThread;
    std::lock_guard<std::mutex> lock(self->m_Mutex);
    self->m_Entries.push_back(std::move(captured));
}

bool LogCapture::OnConsolePrint(int level, const char* format, va_list args)
{
    LogCapture* self = g_ConsoleOwner;
    // True lets the print go ahead, which is right when no capture holds the console.
    if (self == nullptr)
        return true;
    va_list measure;
    // Measuring consumes an argument list, and args is still needed for the second pass.
    va_copy(measure, args);
    // For "%d items" with 12 this gives 8. The second pass is told 9, leaving room for the
    // terminator. A failed or empty format is recorded as empty text.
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
    m_Read = true;
    return m_Entries;
}

std::vector<std::string> LogCapture::Messages() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Read = true;
    std::vector<std::string> messages;
    for (const CapturedLogEntry& entry : m_Entries)
        messages.push_back(entry.message);
    return messages;
}

std::vector<std::string> LogCapture::FirstLines() const
{
    // Messages takes the lock and marks the capture as read. Locking here too would deadlock,
    // since std::mutex is not recursive. A line without a break is kept whole.
    std::vector<std::string> lines = Messages();
    for (std::string& line : lines)
        line = line.substr(0, line.find('\n'));
    return lines;
}

size_t LogCapture::Count() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Read = true;
    return m_Entries.size();
}

size_t LogCapture::CountOfType(LogType type) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Marks all entries as read, not just those of the requested type.
    m_Read = true;
    size_t count = 0;
    for (const CapturedLogEntry& entry : m_Entries)
        count += entry.type == type ? 1 : 0;
    return count;
}

bool LogCapture::HasMessage(const std::string& message) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Read = true;
    for (const CapturedLogEntry& entry : m_Entries)
    {
        // Matches the whole message, not a part of it.
        if (entry.message == message)
            return true;
    }
    return false;
}

std::string LogCapture::ConsoleText() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Read = true;
    std::string text;
    // Joins the prints with nothing between them, so line breaks are only those that were printed.
    for (const auto& print : m_ConsolePrints)
        text += print.second;
    return text;
}

std::vector<std::pair<int, std::string>> LogCapture::ConsolePrints() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Read = true;
    return m_ConsolePrints;
}

void LogCapture::Clear()
{
    // Leaves m_Read as it was: clearing is not reading, and errors caught afterwards still need a
    // check.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Entries.clear();
    m_ConsolePrints.clear();
}
}
