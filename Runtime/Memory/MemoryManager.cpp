#include "Runtime/Memory/MemoryManager.h"

#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Memory/AllocatorRegistry.h"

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

void* AllocateWithLabelAndOptions(size_t size, size_t alignment, MemLabelId label, int options, const char* file, int line)
{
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
    if (AllocationObserver* observer = CurrentAllocationObserver())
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
