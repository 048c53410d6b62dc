#pragma once
// Counts the allocations of the thread that made it while it is installed as the allocation observer: the
// collector's threads may allocate meanwhile.
#include <pthread.h>

#include <atomic>

#include "Runtime/Memory/AllocationObserver.h"

namespace orvan::bench
{
class CallingThreadAllocations final : public AllocationObserver
{
public:
    void OnAllocate(MemLabelId, const void*, size_t) override { Count(); }
    void OnReallocate(MemLabelId, const void*, const void*, size_t) override { Count(); }
    void OnFree(MemLabelId, const void*) override {}
    std::atomic<int> count{0};

private:
    void Count()
    {
        if (pthread_equal(pthread_self(), owner))
            count.fetch_add(1, std::memory_order_relaxed);
    }
    pthread_t owner = pthread_self();
};
}
