#pragma once
// One observer may watch every successful allocation, reallocation and free that passes through
// the allocation entry points and the global operator new/delete (tests count blocks per label).
#include <atomic>
#include <cstddef>

#include "Runtime/Memory/MemLabel.h"

class AllocationObserver
{
public:
    virtual ~AllocationObserver() = default;
    virtual void OnAllocate(MemLabelId label, const void* ptr, size_t size) = 0;
    virtual void OnReallocate(MemLabelId label, const void* oldPtr, const void* newPtr, size_t size) = 0;
    virtual void OnFree(MemLabelId label, const void* ptr) = 0;
};

// Null removes the observer.
void SetAllocationObserver(AllocationObserver* observer);

namespace memory_detail
{
extern std::atomic<AllocationObserver*> g_AllocationObserver;

inline AllocationObserver* CurrentAllocationObserver()
{
    return g_AllocationObserver.load(std::memory_order_acquire);
}
}
