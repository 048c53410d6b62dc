/*
 * Collects CPU and GPU times per frame in a small ring and turns earlier slots into timing records
 * on request. PresentFrame alone moves the ring on; the other hooks write into whichever slot is
 * current, so the order of the calls decides which frame a value belongs to.
 */
#include "Runtime/GfxDevice/metal/FrameTimingManagerMetal.h"

#include <chrono>
#include <cstring>

FrameTimingManagerMetal::FrameTimingManagerMetal(bool active, float (*refreshRate)()) : m_Active(active), m_RefreshRate(refreshRate) {}

uint64_t FrameTimingManagerMetal::Now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Ten million ticks make a second, hence the division by 10000 for milliseconds in
    // CollectFrameTimings.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(sinceEpoch).count());
}

void FrameTimingManagerMetal::BeginFrame(uint64_t now)
{
    if (!m_Active)
        return;
    Mutex::AutoLock lock(m_Lock);
    m_Slots[m_Current].start = now;
}

void FrameTimingManagerMetal::PresentFrame(uint64_t now)
{
    if (!m_Active)
        return;
    Mutex::AutoLock lock(m_Lock);
    m_Current = (m_Current + 1) % kSlotCount;
    m_Slots[m_Current].present = now;
}

void FrameTimingManagerMetal::EndFrame(uint64_t now)
{
    if (!m_Active)
        return;
    Mutex::AutoLock lock(m_Lock);
    Slot& slot = m_Slots[m_Current];
    slot.end = now;
    // With nothing accumulated, gpuTime keeps the value from the slot's previous use.
    if (slot.gpuAccumulated != 0.0)
    {
        slot.gpuTime = slot.gpuAccumulated;
        slot.gpuAccumulated = 0.0;
    }
}

void FrameTimingManagerMetal::AddGpuTime(double seconds)
{
    if (!m_Active)
        return;
    Mutex::AutoLock lock(m_Lock);
    m_Slots[m_Current].gpuAccumulated += seconds;
}

void FrameTimingManagerMetal::SetPresentRecord(const void* record)
{
    if (!m_Active)
        return;
    Mutex::AutoLock lock(m_Lock);
    m_Slots[m_Current].presentRecord = record;
}

void FrameTimingManagerMetal::CollectFrameTimings()
{
    Mutex::AutoLock lock(m_Lock);
    m_Count = 0;
    for (int back = 1; back <= 2 && m_Count < kRecordCount; ++back)
    {
        // Adding kSlotCount keeps the index from going negative: with m_Current 0, back 1 reads
        // slot 2 and back 2 reads slot 1.
        const Slot& slot = m_Slots[(m_Current + kSlotCount - back) % kSlotCount];
        if (slot.presentRecord == nullptr)
            break;
        uint32_t values[3];
        // The record is read now, not when it was set, so the memory behind the pointer must still
        // be valid.
        std::memcpy(values, slot.presentRecord, sizeof(values));
        FrameTimingRecord& record = m_Records[m_Count++];
        record.frameStartTicks = slot.present;
        // Signed: a slot whose end predates its start gives a negative time, not a wrapped one.
        record.cpuFrameTimeMs = static_cast<double>(static_cast<int64_t>(slot.end - slot.start)) / 10000.0;
        record.frameEndTicks = slot.end;
        record.gpuFrameTimeMs = slot.gpuTime * 1000.0;
        record.backendValues[0] = values[1];
        record.backendValues[1] = values[0];
        record.backendValues[2] = values[2];
    }
}

float FrameTimingManagerMetal::QueryDisplayTimingValue()
{
    return m_RefreshRate != nullptr ? m_RefreshRate() : 0.0f;
}
