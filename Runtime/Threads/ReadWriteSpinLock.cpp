/*
 * Both ways of taking the lock retry a weak exchange on the counter, yielding the CPU after each
 * failure; success has acquire ordering, so the section sees what the last holder wrote.
 */
#include "Runtime/Threads/ReadWriteSpinLock.h"

#include "Runtime/Threads/CpuYield.h"

namespace
{
// Every this many failed tries the loop backs off through the out-of-line yield.
constexpr int kTriesBetweenYields = 100;

void BackOff(int& tries)
{
    // Tries 1 to 99 yield inline; try 100 takes the other branch.
    if (++tries % kTriesBetweenYields == 0)
        CpuYield();
    else
        CpuYieldInline();
}
}

void ReadWriteSpinLock::AcquireWrite()
{
    int tries = 0;
    for (;;)
    {
        // Set again on every try, because a failed exchange overwrites it with the counter's
        // current value.
        int64_t expected = 0;
        if (m_Counter.compare_exchange_weak(expected, kWriteLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        BackOff(tries);
    }
}

void ReadWriteSpinLock::AcquireRead()
{
    int tries = 0;
    for (;;)
    {
        int64_t current = m_Counter.load(std::memory_order_relaxed);
        if (current != kWriteLocked
            && m_Counter.compare_exchange_weak(current, current + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        BackOff(tries);
    }
}
