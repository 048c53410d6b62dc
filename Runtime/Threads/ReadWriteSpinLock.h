/*
 * Taking the lock loops out of line, while releasing it is one inline release operation, and the
 * guards pair the two by scope. A thread that asks for the write lock while it holds either kind
 * spins forever, since the counter cannot reach 0.
 */
#pragma once
// A reader/writer lock that never sleeps, for very short sections. The counter is 0 when free,
// kWriteLocked while written and otherwise the number of readers.
#include <atomic>
#include <cstdint>

class ReadWriteSpinLock
{
public:
    // Negative, so no count of readers can equal it.
    static constexpr int64_t kWriteLocked = -15;

    ReadWriteSpinLock() = default;
    ReadWriteSpinLock(const ReadWriteSpinLock&) = delete;
    ReadWriteSpinLock& operator=(const ReadWriteSpinLock&) = delete;

    void AcquireWrite();
    // A plain store is enough: nobody else changes the counter while it is kWriteLocked.
    void ReleaseWrite() { m_Counter.store(0, std::memory_order_release); }
    void AcquireRead();
    // With three readers 3 becomes 2; only the last release brings 0 and lets a writer in.
    void ReleaseRead() { m_Counter.fetch_sub(1, std::memory_order_release); }

    int64_t GetCounter() const { return m_Counter.load(std::memory_order_acquire); }

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.AcquireRead(); }
        ~AutoReadLock() { m_Lock.ReleaseRead(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReadWriteSpinLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.AcquireWrite(); }
        ~AutoWriteLock() { m_Lock.ReleaseWrite(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReadWriteSpinLock& m_Lock;
    };

private:
    std::atomic<int64_t> m_Counter{0};
};
