/*
 * Checks two reader-writer locks through their counters and through data they guard. ReadWriteLock
 * keeps separate counts of active readers, waiting readers and writers, so a test can wait for a
 * thread to be queued before it goes on. ReadWriteSpinLock has one counter, positive for readers
 * and negative for a writer. Atomic flags report how far each helper thread has got, while the
 * guarded counters stay plain so that a failure to exclude can show.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Tests/Support/WaitUntil.h"

using orvan::test::WaitUntil;

TEST(ReadWriteLock, WriterWaitsForReadersAndQueuedReaderWaitsForWriter)
{
    ReadWriteLock lock;
    lock.ReadLockAcquire();
    lock.ReadLockAcquire();
    EXPECT_EQ(lock.GetActiveReaders(), 2u);

    std::atomic<bool> writerIn{false};
    std::atomic<bool> releaseWriter{false};
    std::thread writer([&] {
        lock.WriteLockAcquire();
        writerIn = true;
        WaitUntil([&] { return releaseWriter.load(); });
        lock.WriteLockRelease();
    });
    // The writer is counted while it still waits, which lets the test start the reader knowing
    // that a writer is ahead of it.
    WaitUntil([&] { return lock.GetWriters() == 1; });

    // With a writer counted, a new reader queues instead of joining the active ones.
    std::atomic<bool> readerIn{false};
    std::thread reader([&] {
        lock.ReadLockAcquire();
        readerIn = true;
        lock.ReadLockRelease();
    });
    WaitUntil([&] { return lock.GetWaitingReaders() == 1; });
    EXPECT_EQ(lock.GetActiveReaders(), 2u);
    EXPECT_FALSE(writerIn.load());

    // Two read locks are held, so the first release leaves one active reader and the writer must
    // stay out.
    lock.ReadLockRelease();
    EXPECT_FALSE(writerIn.load());
    lock.ReadLockRelease();
    WaitUntil([&] { return writerIn.load(); });
    // The writer holds the lock until releaseWriter is set, so the reader must still be queued
    // here.
    EXPECT_FALSE(readerIn.load());
    EXPECT_EQ(lock.GetWaitingReaders(), 1u);

    releaseWriter = true;
    writer.join();
    reader.join();
    EXPECT_TRUE(readerIn.load());
    EXPECT_EQ(lock.GetActiveReaders(), 0u);
    EXPECT_EQ(lock.GetWaitingReaders(), 0u);
    EXPECT_EQ(lock.GetWriters(), 0u);
}

TEST(ReadWriteLock, WritersTakeTurns)
{
    ReadWriteLock lock;
    int counter = 0;
    std::atomic<int> readersSawOdd{0};
    std::thread writers[3];
    for (std::thread& writer : writers)
    {
        writer = std::thread([&] {
            for (int i = 0; i < 5000; ++i)
            {
                ReadWriteLock::AutoWriteLock scope(lock);
                ++counter; // odd while a writer is inside
                ++counter;
            }
        });
    }
    std::thread reader([&] {
        for (int i = 0; i < 5000; ++i)
        {
            ReadWriteLock::AutoReadLock scope(lock);
            // A reader let in between a writer's two increments could see an odd value.
            if (counter % 2 != 0)
                readersSawOdd.fetch_add(1);
        }
    });
    for (std::thread& writer : writers)
        writer.join();
    reader.join();
    EXPECT_EQ(counter, 3 * 5000 * 2);
    EXPECT_EQ(readersSawOdd.load(), 0);
}

TEST(ReadWriteSpinLock, CounterHoldsReadersOrTheWriteMark)
{
    ReadWriteSpinLock lock;
    lock.AcquireRead();
    lock.AcquireRead();
    EXPECT_EQ(lock.GetCounter(), 2);
    lock.ReleaseRead();
    lock.ReleaseRead();
    EXPECT_EQ(lock.GetCounter(), 0);
    {
        ReadWriteSpinLock::AutoWriteLock scope(lock);
        // The write mark takes the counter from 0 to -15, and leaving the scope brings it back to
        // 0.
        EXPECT_EQ(lock.GetCounter(), -15);
    }
    EXPECT_EQ(lock.GetCounter(), 0);
}

TEST(ReadWriteSpinLock, WriterWaitsForTheReader)
{
    ReadWriteSpinLock lock;
    lock.AcquireRead();
    std::atomic<bool> started{false};
    std::atomic<bool> writerIn{false};
    std::thread writer([&] {
        started = true;
        lock.AcquireWrite();
        writerIn = true;
        lock.ReleaseWrite();
    });
    WaitUntil([&] { return started.load(); });
    // The flag started is set before AcquireWrite, so it does not show that the lock was taken;
    // writerIn must stay false as long as the read lock is held.
    EXPECT_FALSE(writerIn.load());
    lock.ReleaseRead();
    writer.join();
    EXPECT_TRUE(writerIn.load());
}

TEST(ReadWriteSpinLock, ExcludesWritersFromEachOther)
{
    ReadWriteSpinLock lock;
    int counter = 0;
    std::thread threads[4];
    for (std::thread& thread : threads)
    {
        thread = std::thread([&] {
            for (int i = 0; i < 20000; ++i)
            {
                ReadWriteSpinLock::AutoWriteLock scope(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 20000);
}
