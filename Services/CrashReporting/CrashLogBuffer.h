#pragma once
// The ring of the most recent log messages that goes into exception reports. The platform's crash
// hook reads this layout at crash time: wrapped, position, then the records (their count is the
// capacity).
#include <cstdint>
#include <vector>

#include "Services/CrashReporting/CrashReport.h"

namespace OrvanEngine::CrashReporting
{
struct CrashLogBuffer
{
    static constexpr size_t kDefaultCapacity = 10;
    static constexpr size_t kMaxCapacity = 50;

    CrashLogBuffer() : records(kDefaultCapacity) {}

    void Append(const LogRecord& record);
    // Oldest first.
    std::vector<LogRecord> InOrder() const;
    // Keeps the newest records that fit min(n, 50), from slot 0.
    void Resize(size_t n);
    size_t Capacity() const { return records.size(); }

    bool wrapped = false;
    int32_t position = 0;
    std::vector<LogRecord> records;
};
}
