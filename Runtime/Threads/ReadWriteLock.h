#pragma once
// A reader/writer lock that favours writers: once a writer is counted, new readers queue.
// One 64-bit state word: bits 0-20 active readers, 21-41 waiting readers, 42-63 writers
// (the active one and those waiting).
#include <atomic>
#include <cstdint>

#include "Runtime/Threads/PlatformSemaphore.h"

class ReadWriteLock
{
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    void ReadLockAcquire();
    void ReadLockRelease();
    void WriteLockAcquire();
    void WriteLockRelease();

    // Field values of the state word, for inspection.
    uint64_t GetActiveReaders() const;
    uint64_t GetWaitingReaders() const;
    uint64_t GetWriters() const;

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLockAcquire(); }
        ~AutoReadLock() { m_Lock.ReadLockRelease(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLockAcquire(); }
        ~AutoWriteLock() { m_Lock.WriteLockRelease(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

private:
    std::atomic<uint64_t> m_State{0};
    PlatformSemaphore m_ReaderSemaphore;
    PlatformSemaphore m_WriterSemaphore;
};
