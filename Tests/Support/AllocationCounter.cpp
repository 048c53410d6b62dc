/*
 * Each counter puts itself at the head of a chain of observers: the constructor saves the current
 * observer and installs the counter, and the destructor puts the saved one back. An event is
 * filtered by thread, added to the bucket of its label and then passed down the chain. The queries
 * read the same atomic buckets, so they can run while other threads are counted. Counters have to
 * end in the reverse order of their start, as nested scopes give, or the restored pointer no
 * longer matches the chain.
 */
#include "Tests/Support/AllocationCounter.h"

#include <utility>

namespace orvan::test
{
AllocationCounter::AllocationCounter(CountedThreads threads)
    : m_Threads(threads)
    , m_Thread(pthread_self())
    , m_Previous(memory_detail::CurrentAllocationObserver())
{
    SetAllocationObserver(this);
}

AllocationCounter::AllocationCounter(std::vector<pthread_t> alsoCounted)
    : m_Threads(CountedThreads::CallingThread)
    , m_Thread(pthread_self())
    , m_AlsoCounted(std::move(alsoCounted))
    , m_Previous(memory_detail::CurrentAllocationObserver())
{
    // Installed last, when the thread list is already in place, since an event on another thread
    // may read the list at once.
    SetAllocationObserver(this);
}

AllocationCounter::~AllocationCounter()
{
    // Runs before the members are destroyed, so freeing m_AlsoCounted is not counted here, though
    // an outer counter may still see it.
    SetAllocationObserver(m_Previous);
}

int AllocationCounter::BucketOf(MemLabelId label)
{
    // Negative identifiers and those from kMemLabelCount up share the extra last bucket, so the
    // index always fits the array.
    return label.identifier >= 0 && label.identifier < kMemLabelCount ? label.identifier : kMemLabelCount;
}

bool AllocationCounter::Counts() const
{
    if (m_Threads == CountedThreads::AllThreads)
        return true;
    const pthread_t self = pthread_self();
    if (pthread_equal(self, m_Thread))
        return true;
    for (const pthread_t thread : m_AlsoCounted)
        if (pthread_equal(self, thread))
            return true;
    return false;
}

// The buckets are read one after another, so the total is no single snapshot while counted threads
// still allocate.
int AllocationCounter::Sum(std::atomic<int> Bucket::*field) const
{
    int total = 0;
    for (const Bucket& bucket : m_Buckets)
        total += (bucket.*field).load();
    return total;
}

int AllocationCounter::Allocations() const { return Sum(&Bucket::allocations); }
int AllocationCounter::Allocations(MemLabelId label) const { return m_Buckets[BucketOf(label)].allocations.load(); }
int AllocationCounter::Reallocations() const { return Sum(&Bucket::reallocations); }
int AllocationCounter::Reallocations(MemLabelId label) const { return m_Buckets[BucketOf(label)].reallocations.load(); }
int AllocationCounter::Frees() const { return Sum(&Bucket::frees); }
int AllocationCounter::Frees(MemLabelId label) const { return m_Buckets[BucketOf(label)].frees.load(); }

int AllocationCounter::LiveBlocks(MemLabelId label) const
{
    const Bucket& bucket = m_Buckets[BucketOf(label)];
    // Reallocations stay out of it: three allocations, one reallocation and one free leave 2.
    return bucket.allocations.load() - bucket.frees.load();
}

size_t AllocationCounter::RequestedBytes(MemLabelId label) const
{
    return m_Buckets[BucketOf(label)].bytes.load();
}

void AllocationCounter::Reset()
{
    // Blocks made before a reset can still be freed after it, which takes LiveBlocks below zero.
    for (Bucket& bucket : m_Buckets)
    {
        bucket.allocations = 0;
        bucket.reallocations = 0;
        bucket.frees = 0;
        bucket.bytes = 0;
    }
}

void AllocationCounter::OnAllocate(MemLabelId label, const void* ptr, size_t size)
{
    if (Counts())
    {
        m_Buckets[BucketOf(label)].allocations.fetch_add(1);
        m_Buckets[BucketOf(label)].bytes.fetch_add(size);
    }
    // Passed on even when this counter skips the thread, because the previous observer applies its
    // own filter.
    if (m_Previous)
        m_Previous->OnAllocate(label, ptr, size);
}

void AllocationCounter::OnReallocate(MemLabelId label, const void* oldPtr, const void* newPtr, size_t size)
{
    if (Counts())
    {
        m_Buckets[BucketOf(label)].reallocations.fetch_add(1);
        // Adds the whole new size, not the growth: 16 bytes reallocated to 64 count as 80.
        m_Buckets[BucketOf(label)].bytes.fetch_add(size);
    }
    if (m_Previous)
        m_Previous->OnReallocate(label, oldPtr, newPtr, size);
}

void AllocationCounter::OnFree(MemLabelId label, const void* ptr)
{
    if (Counts())
        m_Buckets[BucketOf(label)].frees.fetch_add(1);
    if (m_Previous)
        m_Previous->OnFree(label, ptr);
}
}
