#pragma once
// Counts the blocks that pass through the allocation entry points and the global operator
// new/delete, per memory label, while it is alive. By default only the calling thread's
// allocations count, so other threads cannot disturb an "allocates nothing" check.
//
//   orvan::test::AllocationCounter counter;
//   RunSomething();
//   EXPECT_EQ(counter.Allocations(), 0);                 // allocates nothing
//   EXPECT_EQ(counter.Allocations(kMemString), 2);       // two new blocks under String
//   EXPECT_EQ(counter.LiveBlocks(kMemDynamicArray), 0);  // everything it made is freed again
//
// Counters nest: an inner counter passes every event on to the one it replaced.
//
// Work spread over threads the test knows (a job queue's workers) counts on the calling thread
// and those threads alone, never on whatever else the process runs at the time:
//   orvan::test::AllocationCounter counter(std::vector<pthread_t>{worker.GetThreadID()});
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <pthread.h>
#include <vector>

#include "Runtime/Memory/AllocationObserver.h"

namespace orvan::test
{
enum class CountedThreads
{
    CallingThread,
    AllThreads,
};

class AllocationCounter : public AllocationObserver
{
public:
    explicit AllocationCounter(CountedThreads threads = CountedThreads::CallingThread);
    // The calling thread and these.
    explicit AllocationCounter(std::vector<pthread_t> alsoCounted);
    ~AllocationCounter() override;
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // New blocks (allocations, and reallocations of null), over all labels or under one label.
    int Allocations() const;
    int Allocations(MemLabelId label) const;
    // Reallocations of an existing block.
    int Reallocations() const;
    int Reallocations(MemLabelId label) const;
    int Frees() const;
    int Frees(MemLabelId label) const;
    // Allocations minus frees: negative when blocks made before the counter were freed.
    int LiveBlocks(MemLabelId label) const;
    // Bytes requested by the new blocks and reallocations under the label.
    size_t RequestedBytes(MemLabelId label) const;
    void Reset();

    void OnAllocate(MemLabelId label, const void* ptr, size_t size) override;
    void OnReallocate(MemLabelId label, const void* oldPtr, const void* newPtr, size_t size) override;
    void OnFree(MemLabelId label, const void* ptr) override;

private:
    // One bucket per built-in label and one for all custom labels.
    static constexpr int kBuckets = kMemLabelCount + 1;
    struct Bucket
    {
        std::atomic<int> allocations{0};
        std::atomic<int> reallocations{0};
        std::atomic<int> frees{0};
        std::atomic<size_t> bytes{0};
    };

    static int BucketOf(MemLabelId label);
    bool Counts() const;
    int Sum(std::atomic<int> Bucket::*field) const;

    Bucket m_Buckets[kBuckets];
    CountedThreads m_Threads;
    pthread_t m_Thread;
    // Fixed before the counter starts observing.
    std::vector<pthread_t> m_AlsoCounted;
    AllocationObserver* m_Previous;
};
}
