#pragma once
// A counting semaphore with a ceiling. The count goes negative by the number of waiting threads;
// the platform semaphore is only used to put a thread to sleep or wake it.
#include <atomic>
#include <cstdint>

#include "Runtime/Threads/PlatformSemaphore.h"

class LightweightSemaphore
{
public:
    explicit LightweightSemaphore(int32_t initialCount = 0, int64_t ceiling = INT32_MAX);
    LightweightSemaphore(const LightweightSemaphore&) = delete;
    LightweightSemaphore& operator=(const LightweightSemaphore&) = delete;

    // Raises the count by n, never above the ceiling, and wakes as many waiters as the raise covers.
    void Signal(int32_t n = 1);
    void Wait();

    int32_t GetCount() const { return m_Count.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> m_Count;
    int64_t m_Ceiling;
    PlatformSemaphore m_Semaphore;
};
