#pragma once
// Counts the allocations and reallocations made by the thread that created it while it is
// installed, so other threads of the engine cannot disturb an "allocates nothing" check.
//
//   ThreadAllocationCounter counter;
//   SetAllocationObserver(&counter);
//   RunWarmWork();
//   SetAllocationObserver(nullptr);
//   if (counter.count.load() != 0) state.SkipWithError("warm work allocated");
#include <atomic>
#include <pthread.h>

#include "Runtime/Memory/AllocationObserver.h"

namespace orvan::bench
{
class ThreadAllocationCounter final : public AllocationObserver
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
