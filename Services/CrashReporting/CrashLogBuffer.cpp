/*
 * Keeps the latest log records in a ring of fixed size. The position is the next slot to write,
 * and once wrapped is set, the slots from there on hold the oldest records. InOrder therefore
 * reads those first, and Resize rebuilds the ring from that order.
 */
#include "Services/CrashReporting/CrashLogBuffer.h"

#include <algorithm>
#include <cstddef>

namespace OrvanEngine::CrashReporting
{
void CrashLogBuffer::Append(const LogRecord& record)
{
    if (records.empty())
        return;
    records[static_cast<size_t>(position)] = record;
    if (static_cast<size_t>(++position) == records.size())
    {
        position = 0;
        wrapped = true;
    }
}

std::vector<LogRecord> CrashLogBuffer::InOrder() const
{
    std::vector<LogRecord> ordered;
    const size_t start = static_cast<size_t>(position);
    if (wrapped)
        ordered.insert(ordered.end(), records.begin() + static_cast<std::ptrdiff_t>(start), records.end());
    ordered.insert(ordered.end(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(start));
    return ordered;
}

void CrashLogBuffer::Resize(size_t n)
{
    if (n == records.size())
        return;
    std::vector<LogRecord> ordered = InOrder();
    const size_t capacity = std::min(n, kMaxCapacity);
    const size_t kept = std::min(ordered.size(), capacity);
    records.assign(capacity, LogRecord{});
    std::move(ordered.end() - static_cast<std::ptrdiff_t>(kept), ordered.end(), records.begin());
    // Shrinking a full ring of 10 to 5 fills slots 0 to 4, so the next write goes to slot 0, the
    // oldest. Growing it to 20 leaves position 10, not wrapped.
    wrapped = capacity != 0 && kept == capacity;
    position = wrapped ? 0 : static_cast<int32_t>(kept);
}
}
