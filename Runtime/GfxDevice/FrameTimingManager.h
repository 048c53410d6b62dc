#pragma once
// Frame timing store a back end may attach to its device. This base keeps the records and their
// lock; a back end that measures timings fills them in a subclass.
#include <cstdint>

#include "Runtime/Threads/Mutex.h"

// Ticks are 100-nanosecond units.
struct FrameTimingRecord
{
    uint64_t frameStartTicks = 0;
    double cpuFrameTimeMs = 0.0;
    uint64_t frameEndTicks = 0;
    double gpuFrameTimeMs = 0.0;
    uint32_t backendValues[3] = {0, 0, 0};
};

class FrameTimingManager
{
public:
    static constexpr int kRecordCount = 3;

    FrameTimingManager() = default;
    virtual ~FrameTimingManager() = default;
    FrameTimingManager(const FrameTimingManager&) = delete;
    FrameTimingManager& operator=(const FrameTimingManager&) = delete;

    virtual void CollectFrameTimings() {}
    virtual void RefreshFrameTimings() {}
    virtual float QueryDisplayTimingValue() { return 0.0f; }
    virtual int64_t QueryTimingCounterA() { return 0; }
    virtual int64_t QueryTimingCounterB() { return 0; }

protected:
    FrameTimingRecord m_Records[kRecordCount];
    int32_t m_Count = 0;
    Mutex m_Lock;
};
