#pragma once
// The frame numbers of the Metal device. The device thread starts frames; the command-buffer
// completion handlers, on the GPU's own threads, publish the last frame the GPU has finished.
// Memory stamped with a frame older than that may be written again.
#include <atomic>
#include <cstdint>

class MetalFrameClock
{
public:
    int32_t FrameCounter() const { return m_FrameCounter.load(std::memory_order_acquire); }
    int32_t LastCompletedFrame() const { return m_LastCompletedFrame.load(std::memory_order_acquire); }
    // Starts the next frame; returns its number.
    int32_t BeginFrame() { return m_FrameCounter.fetch_add(1, std::memory_order_acq_rel) + 1; }
    // Called when the work committed in `frame` has completed.
    void PublishCompleted(int32_t frame) { m_LastCompletedFrame.store(frame, std::memory_order_release); }
    // True once the GPU is done with memory last used in `frame`.
    bool IsDone(int32_t frame) const { return frame < LastCompletedFrame(); }

private:
    std::atomic<int32_t> m_FrameCounter{0};
    std::atomic<int32_t> m_LastCompletedFrame{0};
};

// The process's clock (the one Metal device's).
MetalFrameClock& GetMetalFrameClock();
