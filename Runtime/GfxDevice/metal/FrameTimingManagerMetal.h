#pragma once
// Frame timings on Metal: CPU times of the last frames (start, present, end) and the GPU time of
// their command buffers, in a ring of three slots, captured for the engine's frame-timing query.
// Completion handlers add GPU time from the GPU's thread, so every access holds the lock.
#include <cstdint>

#include "Runtime/GfxDevice/FrameTimingManager.h"

class FrameTimingManagerMetal final : public FrameTimingManager
{
public:
    static constexpr int kSlotCount = 3;

    // Inactive, every hook does nothing. `refreshRate` gives the main display's refresh rate (may be null).
    FrameTimingManagerMetal(bool active, float (*refreshRate)());

    bool IsActive() const { return m_Active; }
    // Times in 100-nanosecond units since 1970-01-01.
    void BeginFrame(uint64_t now);
    void PresentFrame(uint64_t now);
    void EndFrame(uint64_t now);
    void AddGpuTime(double seconds);
    // The platform's record of the frame being presented: three 32-bit values, kept by pointer.
    void SetPresentRecord(const void* record);

    // The frames before the current one (at most two, back to the first without a present record).
    void CollectFrameTimings() override;
    void RefreshFrameTimings() override { CollectFrameTimings(); }
    float QueryDisplayTimingValue() override;

    int32_t CapturedCount() const { return m_Count; }
    // frameStartTicks holds the frame's present time.
    const FrameTimingRecord& Captured(int index) const { return m_Records[index]; }

    // Now in 100-nanosecond units since 1970-01-01 (ticks since year 1 less 621355968000000000).
    static uint64_t Now();

private:
    struct Slot
    {
        uint64_t start = 0;
        uint64_t present = 0;
        uint64_t end = 0;
        double gpuTime = 0.0;
        double gpuAccumulated = 0.0;
        const void* presentRecord = nullptr;
    };
    const bool m_Active;
    float (*m_RefreshRate)();
    Slot m_Slots[kSlotCount];
    int32_t m_Current = 0;
};
