// The global operator new and delete pass through the allocator registry under NewDelete, so
// library code that uses them is labelled too.
#include <new>

#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Shared by all the new forms. The file argument carries the operator's name and the line is 0, as
// the real call site is not known here. Failure returns null and the observer hears nothing.
void* NewWithLabel(size_t size, size_t alignment, const char* file)
{
    void* ptr = GetAllocatorRegistry().Allocate(size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
    if (ptr != nullptr)
    {
        // The observer is told 1 for an empty request. Only the nothrow forms can get here with
        // size 0, because NewOrThrow has already turned it into 4.
        if (AllocationObserver* observer = memory_detail::CurrentAllocationObserver())
            observer->OnAllocate(kMemNewDelete, ptr, size == 0 ? 1 : size);
    }
    return ptr;
}

// The throwing forms keep the language's contract: a failure (already reported) throws.
void* NewOrThrow(size_t size, size_t alignment, const char* file)
{
    void* ptr = NewWithLabel(size == 0 ? 4 : size, alignment, file);
    if (ptr == nullptr)
        throw std::bad_alloc();
    return ptr;
}

// Shared by all the delete forms; deleting null does nothing and is not reported.
void DeleteWithLabel(void* ptr) noexcept
{
    if (ptr == nullptr)
        return;
    // Reported before the release: afterwards another thread could receive the same address and
    // report it as allocated before this free was seen.
    if (AllocationObserver* observer = memory_detail::CurrentAllocationObserver())
        observer->OnFree(kMemNewDelete, ptr);
    // The label must match the one used in NewWithLabel.
    GetAllocatorRegistry().Free(ptr, kMemNewDelete);
}

// Used by the forms that get no explicit alignment.
constexpr size_t kNewAlignment = 16;
}

void* operator new(size_t size)
{
    return NewOrThrow(size, kNewAlignment, "Overloaded New");
}

void* operator new[](size_t size)
{
    return NewOrThrow(size, kNewAlignment, "Overloaded New[]");
}

// Calls NewWithLabel directly, because a bad_alloc thrown inside a noexcept function would end the
// program. The caller gets null instead.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, kNewAlignment, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, kNewAlignment, "Overloaded New[]");
}

// The language picks the align_val_t forms for types whose alignment exceeds the default for new;
// their value replaces kNewAlignment.
void* operator new(size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, static_cast<size_t>(alignment), "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, static_cast<size_t>(alignment), "Overloaded New[]");
}

// Size and alignment arguments are dropped in the forms below, since the release needs just the
// pointer and the label.
void operator delete(void* ptr) noexcept { DeleteWithLabel(ptr); }
void operator delete[](void* ptr) noexcept { DeleteWithLabel(ptr); }
void operator delete(void* ptr, size_t) noexcept { DeleteWithLabel(ptr); }
void operator delete[](void* ptr, size_t) noexcept { DeleteWithLabel(ptr); }
// The nothrow deletes run when a constructor throws after a nothrow new, so they must release
// through the same path.
void operator delete(void* ptr, const std::nothrow_t&) noexcept { DeleteWithLabel(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { DeleteWithLabel(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { DeleteWithLabel(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { DeleteWithLabel(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { DeleteWithLabel(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { DeleteWithLabel(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { DeleteWithLabel(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { DeleteWithLabel(ptr); }
