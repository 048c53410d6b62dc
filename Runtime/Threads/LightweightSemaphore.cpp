/*
 * Settles uncontended calls on the atomic count alone; a Wait that finds no count left sleeps
 * until a Signal posts the platform semaphore for it.
 */
#include "Runtime/Threads/LightweightSemaphore.h"

#include <algorithm>

namespace
{
// The count never goes below this, however many threads wait.
constexpr int32_t kCountFloor = -2147483647;
}

LightweightSemaphore::LightweightSemaphore(int32_t initialCount, int64_t ceiling)
    : m_Count(initialCount)
    , m_Ceiling(ceiling)
{
}

void LightweightSemaphore::Signal(int32_t n)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    int32_t oldCount = m_Count.load(std::memory_order_relaxed);
    int32_t newCount;
    do
    {
        // Added in 64 bits, so the sum cannot overflow before the ceiling is applied.
        newCount = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(oldCount) + n, m_Ceiling));
        if (newCount == oldCount)
            return;
    } while (!m_Count.compare_exchange_weak(oldCount, newCount, std::memory_order_acq_rel, std::memory_order_relaxed));

    // Only the part of the raise below zero has sleepers: from -3 to -1 wakes 2, from -1 to 2
    // wakes 1.
    int32_t toWake = std::min(newCount, 0) - std::min(oldCount, 0);
    for (int32_t i = 0; i < toWake; ++i)
        m_Semaphore.Signal();
}

void LightweightSemaphore::Wait()
{
    int32_t oldCount = m_Count.load(std::memory_order_relaxed);
    int32_t newCount;
    do
    {
        newCount = oldCount == kCountFloor ? oldCount : oldCount - 1;
    } while (!m_Count.compare_exchange_weak(oldCount, newCount, std::memory_order_acq_rel, std::memory_order_relaxed));

    // The count before the decrement decides: 1 or more means a unit was taken without sleeping.
    if (oldCount <= 0)
        m_Semaphore.WaitForSignal();
    std::atomic_thread_fence(std::memory_order_seq_cst);
}
