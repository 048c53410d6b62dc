#pragma once
// The guard of the mount list. Lookups come from every loading thread and mounts are rare, so a
// lookup does not touch the reader/writer lock's shared state word: it counts itself in a reader
// slot of its own thread (one cache line per slot) and checks that no writer is pending. A writer
// announces itself, takes the reader/writer lock for writing and then waits until every slot is
// empty, so once Mount or Unmount returns no lookup is still inside an unmounted handler. While a
// writer is pending, lookups fall back to the lock's read side and queue behind it, which keeps
// the lock's writer priority.
#include <atomic>
#include <cstdint>

class ReadWriteLock;

class MountListLock
{
public:
    static constexpr int kSlotCount = 32;

    explicit MountListLock(ReadWriteLock& lock) : m_Lock(lock) {}
    MountListLock(const MountListLock&) = delete;
    MountListLock& operator=(const MountListLock&) = delete;

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(MountListLock& lock) : m_Lock(lock), m_Slot(lock.ReadLockAcquire()) {}
        ~AutoReadLock() { m_Lock.ReadLockRelease(m_Slot); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        MountListLock& m_Lock;
        int m_Slot;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(MountListLock& lock) : m_Lock(lock) { m_Lock.WriteLockAcquire(); }
        ~AutoWriteLock() { m_Lock.WriteLockRelease(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        MountListLock& m_Lock;
    };

    // The slot the reader counted itself in, or -1 when it holds the lock's read side instead.
    int ReadLockAcquire();
    void ReadLockRelease(int slot);
    void WriteLockAcquire();
    void WriteLockRelease();

private:
    struct alignas(64) Slot
    {
        std::atomic<uint32_t> readers{0};
    };

    ReadWriteLock& m_Lock;
    // Written only by writers; every lookup reads it, so it has a line of its own.
    alignas(64) std::atomic<uint32_t> m_PendingWriters{0};
    Slot m_Slots[kSlotCount];
};
