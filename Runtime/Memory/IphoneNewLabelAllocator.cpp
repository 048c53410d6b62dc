/*
 * Passes requests to malloc or posix_memalign and records each resulting address in a bitmap under
 * the mutex. Release, reallocation and size queries consult that bitmap first, so a foreign
 * pointer is refused rather than handed to the C library.
 */
#include "Runtime/Memory/IphoneNewLabelAllocator.h"

#include <cstdlib>
#include <malloc.h>

#include "Runtime/Memory/CheckedZeroedAllocation.h"

namespace
{
void FreeNode(void* ptr)
{
    std::free(ptr);
}

// The C library's own alignment; larger ones need posix_memalign.
constexpr size_t kMallocAlignment = alignof(std::max_align_t);
}

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name)
    : BaseAllocator(name)
    , m_Blocks(AddressBitmap::kMaxBanks, &AllocateZeroedChecked, &FreeNode)
{
}

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t alignment)
{
    void* ptr = nullptr;
    if (alignment > kMallocAlignment)
    {
        // Needs a power of two that is a multiple of the pointer size; a nonzero result means
        // failure.
        if (posix_memalign(&ptr, alignment, size) != 0)
            return nullptr;
    }
    else
    {
        ptr = std::malloc(size);
        if (ptr == nullptr)
            return nullptr;
    }
    AddressBitmap::SetResult result;
    {
        Mutex::AutoLock lock(m_Mutex);
        result = m_Blocks.Set(ptr, nullptr);
    }
    if (result == AddressBitmap::SetResult::kRecorded)
        return ptr;
    // An unrecorded block could never be released through TryDeallocate, so it is freed at once
    // and the request fails.
    std::free(ptr);
    return nullptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!Contains(ptr))
        return nullptr;
    return MoveToNewBlock(ptr, size, alignment);
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    // The result is dropped: a null or foreign pointer is silently ignored.
    TryDeallocate(ptr);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* ptr)
{
    if (ptr == nullptr)
        return false;
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Blocks.Test(ptr))
            return false;
        // Cleared before std::free, since malloc may give the address to another thread at once,
        // and that thread's new record must survive.
        m_Blocks.Clear(ptr, nullptr);
    }
    std::free(ptr);
    return true;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    return m_Blocks.Test(ptr);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    // The usable size can exceed the requested one, so MoveToNewBlock may copy more than was asked
    // for.
    return Contains(ptr) ? malloc_usable_size(const_cast<void*>(ptr)) : 0;
}
