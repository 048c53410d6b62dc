/*
 * Packs the whole lock state into one 64-bit word, so each acquire or release is a single atomic
 * step, and the two semaphores only put threads to sleep and wake them. Readers queue as soon as
 * any writer is registered, and a releasing writer lets all queued readers in before the next
 * writer, so neither side is shut out by a steady stream of the other. A thread must not take the
 * read lock again while holding it: with a writer waiting in between, both would wait forever.
 */
#include "Runtime/Threads/ReadWriteLock.h"

namespace
{
constexpr int kActiveShift = 0;
constexpr int kWaitingShift = 21;
constexpr int kWriterShift = 42;
// Bits 0 to 20 count active readers, 21 to 41 waiting readers, and the bits from 42 up count
// writers, both the holder and those queued.
constexpr uint64_t kFieldMask = (uint64_t(1) << 21) - 1;

constexpr uint64_t kOneActive = uint64_t(1) << kActiveShift;
constexpr uint64_t kOneWaiting = uint64_t(1) << kWaitingShift;
constexpr uint64_t kOneWriter = uint64_t(1) << kWriterShift;

uint64_t Active(uint64_t state) { return (state >> kActiveShift) & kFieldMask; }
uint64_t Waiting(uint64_t state) { return (state >> kWaitingShift) & kFieldMask; }
uint64_t Writers(uint64_t state) { return state >> kWriterShift; }
}

void ReadWriteLock::ReadLockAcquire()
{
    uint64_t oldState = m_State.load(std::memory_order_relaxed);
    uint64_t newState;
    do
    {
        newState = Writers(oldState) == 0 ? oldState + kOneActive : oldState + kOneWaiting;
    } while (!m_State.compare_exchange_weak(oldState, newState, std::memory_order_acquire, std::memory_order_relaxed));

    if (Writers(oldState) != 0)
    {
        // No retry is needed after waking: the releasing writer has already counted this reader as
        // active.
        m_ReaderSemaphore.WaitForSignal();
        // Synchronise with every release before the hand-over, not only with the signalling writer's.
        (void)m_State.load(std::memory_order_acquire);
    }
}

void ReadWriteLock::ReadLockRelease()
{
    // Acquire too: the last reader out hands the lock to a writer, which must see every earlier
    // reader's release through it.
    uint64_t oldState = m_State.fetch_sub(kOneActive, std::memory_order_acq_rel);
    // The old value still includes this reader, so 1 means it was the last one out.
    if (Active(oldState) == 1 && Writers(oldState) != 0)
        m_WriterSemaphore.Signal();
}

void ReadWriteLock::WriteLockAcquire()
{
    // Registering first turns new readers away at once, even while this writer still waits for the
    // active ones to leave.
    uint64_t oldState = m_State.fetch_add(kOneWriter, std::memory_order_acquire);
    if (Active(oldState) != 0 || Writers(oldState) != 0)
    {
        m_WriterSemaphore.WaitForSignal();
        // The readers that left before the signal released through the state word, not the semaphore.
        (void)m_State.load(std::memory_order_acquire);
    }
}

void ReadWriteLock::WriteLockRelease()
{
    uint64_t oldState = m_State.load(std::memory_order_relaxed);
    uint64_t newState;
    uint64_t wokenReaders;
    do
    {
        newState = oldState - kOneWriter;
        wokenReaders = Waiting(oldState);
        if (wokenReaders != 0)
        {
            newState &= ~(kFieldMask << kWaitingShift);
            // With 2 writers and 3 waiting readers, the result is 1 writer, 0 waiting and 3
            // active; the last of those readers then wakes the remaining writer.
            newState += wokenReaders * kOneActive;
        }
    } while (!m_State.compare_exchange_weak(oldState, newState, std::memory_order_release, std::memory_order_relaxed));

    if (wokenReaders != 0)
    {
        for (uint64_t i = 0; i < wokenReaders; ++i)
            m_ReaderSemaphore.Signal();
    }
    else if (Writers(newState) != 0)
    {
        // Wakes one writer only, and only when no readers were let in, as those must leave first.
        m_WriterSemaphore.Signal();
    }
}

uint64_t ReadWriteLock::GetActiveReaders() const
{
    return Active(m_State.load(std::memory_order_acquire));
}

uint64_t ReadWriteLock::GetWaitingReaders() const
{
    return Waiting(m_State.load(std::memory_order_acquire));
}

uint64_t ReadWriteLock::GetWriters() const
{
    return Writers(m_State.load(std::memory_order_acquire));
}
