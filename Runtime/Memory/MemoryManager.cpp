#include "Runtime/Memory/MemoryManager.h"

#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"

namespace memory_detail
{
std::atomic<AllocationObserver*> g_AllocationObserver{nullptr};
}

void SetAllocationObserver(AllocationObserver* observer)
{
    memory_detail::g_AllocationObserver.store(observer, std::memory_order_release);
}

using memory_detail::CurrentAllocationObserver;

void* AllocateWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line)
{
    return AllocateWithLabelAndOptions(size, alignment, label, kAllocateOptionNone, file, line);
}

// TempAlloc that fits the calling thread's stack is served here, without the registry's routing;
// a thread is bound to a stack only while the allocators are set up. Anything else (no stack,
// no room, an observer to tell) takes the registry's full path, which tries the stack again.
void* AllocateWithLabelAndOptions(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (label.identifier == kMemTempAllocId && CurrentAllocationObserver() == nullptr)
    {
        if (StackAllocator* stack = CurrentThreadTempStack())
        {
            if (void* ptr = stack->AllocateInBlock(size ? size : 1, AllocatorRegistry::EffectiveAlignment(alignment)))
                return ptr;
        }
    }
    void* ptr = GetAllocatorRegistry().Allocate(size, alignment, label, options, file, line);
    if (ptr != nullptr)
    {
        if (AllocationObserver* observer = CurrentAllocationObserver())
            observer->OnAllocate(label, ptr, size);
    }
    return ptr;
}

void FreeWithLabel(void* ptr, MemLabelId label)
{
    FreeWithLabelNoThrow(ptr, label);
}

void FreeWithLabelNoThrow(void* ptr, MemLabelId label) noexcept
{
    if (ptr == nullptr)
        return;
    AllocationObserver* observer = CurrentAllocationObserver();
    if (observer == nullptr && label.identifier == kMemTempAllocId)
    {
        // The registry would hand TempAlloc to this thread's stack, which takes every pointer.
        if (StackAllocator* stack = CurrentThreadTempStack())
        {
            if (!stack->DeallocateTop(ptr))
                stack->TryDeallocate(ptr);
            return;
        }
    }
    if (observer != nullptr)
        observer->OnFree(label, ptr);
    GetAllocatorRegistry().Free(ptr, label);
}

void* ReallocateWithLabel(void* ptr, size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    void* moved = GetAllocatorRegistry().Reallocate(ptr, size, alignment, label, options, file, line);
    if (AllocationObserver* observer = CurrentAllocationObserver())
    {
        if (ptr == nullptr && moved != nullptr)
            observer->OnAllocate(label, moved, size);
        else if (ptr != nullptr && size == 0)
            observer->OnFree(label, ptr);
        else if (moved != nullptr)
            observer->OnReallocate(label, ptr, moved, size);
    }
    return moved;
}
