#include "Runtime/Core/DynamicArray.h"

#include <algorithm>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Changes the storage to capacity c. The pointer and capacity are updated only once the new
// storage exists, so a failed request loses nothing.
bool Reallocate(DynamicArrayData& array, size_t c, size_t elementSize, size_t alignment)
{
    // The capacity word holds c shifted left by one, so c × element size × 2 must fit. Checked by multiplying:
    // a division by the element size stalled every growth.
    size_t bytes = 0;
    size_t doubled = 0;
    if (__builtin_mul_overflow(c, elementSize, &bytes) || __builtin_mul_overflow(bytes, size_t{2}, &doubled))
        return false;

    if (array.OwnsData())
    {
        if (bytes == 0)
        {
            // Reallocating to zero bytes frees; the array keeps no dangling pointer.
            if (array.m_ptr != nullptr)
                FreeWithLabel(array.m_ptr, array.m_label);
            array.m_ptr = nullptr;
            array.m_capacity = 0;
            array.m_size = 0;
            return true;
        }
        void* moved = ReallocateWithLabel(array.m_ptr, bytes, alignment, array.m_label, kAllocateOptionNone, __FILE__, __LINE__);
        if (moved == nullptr)
            return false;
        array.m_ptr = moved;
        array.m_capacity = c << 1;
        array.m_size = std::min(array.m_size, c);
        return true;
    }

    // Borrowed storage: the first change moves to an owned block; the caller's buffer is left alone.
    void* block = nullptr;
    if (bytes != 0)
    {
        block = AllocateWithLabel(bytes, array.m_label, alignment, __FILE__, __LINE__);
        if (block == nullptr)
            return false;
        std::memcpy(block, array.m_ptr, std::min(array.m_size, c) * elementSize);
    }
    array.m_ptr = block;
    array.m_capacity = c << 1;
    array.m_size = std::min(array.m_size, c);
    return true;
}
}

bool DynamicArrayReserve(DynamicArrayData& array, size_t n, bool exact, size_t elementSize, size_t alignment)
{
    const size_t doubled = array.Capacity() * 2;
    return Reallocate(array, exact ? n : std::max(n, doubled), elementSize, alignment);
}

bool DynamicArraySetCapacity(DynamicArrayData& array, size_t n, size_t elementSize, size_t alignment)
{
    return Reallocate(array, n, elementSize, alignment);
}

bool DynamicArrayGrow(DynamicArrayData& array, size_t elementSize, size_t alignment)
{
    const size_t capacity = array.Capacity();
    return Reallocate(array, capacity == 0 ? 1 : capacity * 2, elementSize, alignment);
}

void DynamicArraySwap(DynamicArrayData& a, DynamicArrayData& b)
{
    std::swap(a.m_ptr, b.m_ptr);
    std::swap(a.m_size, b.m_size);
    std::swap(a.m_capacity, b.m_capacity);
    std::swap(a.m_label, b.m_label);
}

void DynamicArrayDestroy(DynamicArrayData& array)
{
    if (array.m_ptr != nullptr && array.OwnsData())
        FreeWithLabel(array.m_ptr, array.m_label);
    array.m_ptr = nullptr;
}
