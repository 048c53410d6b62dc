#include "Runtime/Memory/MemoryManager.h"

#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"

namespace memory_detail
{
std::atomic<AllocationObserver*> g_AllocationObserver{nullptr};
}

void SetAllocationObserver(AllocationObserver* observer)
{
    memory_detail::g_AllocationObserver.store(observer, std::memory_order_release);
}

using memory_detail::CurrentAllocationObserver;

// The temporary labels are served here, without the registry's routing: TempAlloc that fits the
// calling thread's stack (a thread is bound to a stack only while the allocators are set up),
// and the job labels' linear allocators. Anything else (no stack, no room, a request the
// overflow guard refuses, an observer to tell) takes the registry's full path. The stack's
// part is inline in the entry points; everything else stays out of line, so the common
// TempAlloc call saves no registers it does not use.
namespace
{
inline void* AllocateFromThreadStack(size_t size, size_t alignment, MemLabelId label)
{
    if (label.identifier != kMemTempAllocId || CurrentAllocationObserver() != nullptr)
        return nullptr;
    StackAllocator* stack = CurrentThreadTempStack();
    return stack ? stack->AllocateInBlock(size ? size : 1, AllocatorRegistry::EffectiveAlignment(alignment)) : nullptr;
}

[[gnu::noinline]] void* AllocateOffTheStack(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    const size_t served = size ? size : 1;
    const size_t servedAlignment = AllocatorRegistry::EffectiveAlignment(alignment);
    if (IsTempLabel(label) && CurrentAllocationObserver() == nullptr && ~served >= servedAlignment + AllocatorRegistry::kOverflowGuardBytes)
    {
        if (ThreadsafeLinearAllocator* linear = GetAllocatorRegistry().GetJobTempAllocator(label))
        {
            // What the registry would do: a failure (the overflow allocation failed too) is
            // reported once, not retried.
            void* ptr = linear->Allocate(served, servedAlignment);
            if (ptr == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
                GetAllocatorRegistry().ReportOutOfMemory(served, servedAlignment, label, line, file);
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

[[gnu::noinline]] void FreeOffTheStack(void* ptr, MemLabelId label) noexcept
{
    AllocationObserver* observer = CurrentAllocationObserver();
    if (observer == nullptr)
    {
        // A job label's allocator frees what it owns; anything else takes the registry's lookup.
        if (ThreadsafeLinearAllocator* linear = GetAllocatorRegistry().GetJobTempAllocator(label))
        {
            if (linear->TryDeallocate(ptr))
                return;
        }
    }
    if (observer != nullptr)
        observer->OnFree(label, ptr);
    GetAllocatorRegistry().Free(ptr, label);
}
}

void* AllocateWithLabel(size_t size, MemLabelId label, size_t alignment, const char* file, int line)
{
    if (void* ptr = AllocateFromThreadStack(size, alignment, label))
        return ptr;
    return AllocateOffTheStack(size, alignment, label, kAllocateOptionNone, file, line);
}

void* AllocateWithLabelAndOptions(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
    if (void* ptr = AllocateFromThreadStack(size, alignment, label))
        return ptr;
    return AllocateOffTheStack(size, alignment, label, options, file, line);
}

void FreeWithLabel(void* ptr, MemLabelId label)
{
    FreeWithLabelNoThrow(ptr, label);
}

void FreeWithLabelNoThrow(void* ptr, MemLabelId label) noexcept
{
    if (ptr == nullptr)
        return;
    if (label.identifier == kMemTempAllocId && CurrentAllocationObserver() == nullptr)
    {
        // The registry would hand TempAlloc to this thread's stack, which takes every pointer.
        if (StackAllocator* stack = CurrentThreadTempStack())
        {
            if (!stack->DeallocateTop(ptr))
                stack->TryDeallocate(ptr);
            return;
        }
    }
    FreeOffTheStack(ptr, label);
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
