#pragma once
// Builds relocatable constant blobs in one byte array: each structure gets an allocation, and
// pointers between them are stored relative to their own location (OffsetPtr), so a finished
// blob is used in place after a plain copy.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"

class BlobWriter
{
public:
    // Where a relative pointer was written: its location, its target and the array's length at
    // that moment; all three 0xFFFFF for a null pointer.
    struct ReduceCopyData
    {
        int64_t location = 0;
        int64_t target = 0;
        int64_t length = 0;
    };
    static constexpr int64_t kNullPointerMark = 0xFFFFF;

    // Targets 19, 24, 25 and -2 store 8-byte relative pointers, others 4-byte ones. No option is
    // read yet.
    BlobWriter(dynamic_array<uint8_t>& target, int32_t options = 0, int32_t targetValue = -2);

    // A new allocation of size zero bytes at the array's end rounded up to alignment (a power of two).
    void BeginAllocation(size_t size, size_t alignment);
    // Drops the newest allocation.
    void EndAllocation();
    // Writes bytes at the current allocation's written end and advances it.
    void Write(const void* source, size_t size);
    // Rounds the current allocation's written size up to alignment.
    void AlignCurrentAllocation(size_t alignment);
    // Writes the relative pointer of the current allocation's next field: target - location for a
    // pointer to the array's end rounded up to alignment, 0 for null.
    void WriteOffsetPtr(bool nonNull, ReduceCopyData& reduce, size_t alignment);
    // With reduce-copies on, points an identical earlier copy of the bytes just written to instead.
    void ReduceCopy(const ReduceCopyData& reduce, size_t alignment);
    // Writes an array field of the current allocation: its relative pointer (at 8), then its count items of size
    // bytes each in an allocation of their own at alignment; a null pointer and nothing else for none.
    void WriteArray(const void* items, uint32_t count, size_t size, size_t alignment);

    bool WideOffsets() const { return m_WideOffsets; }
    bool NeedsBeginAllocation() const { return m_BeginAllocation; }
    void SetReduceCopies(bool reduce) { m_ReduceCopies = reduce; }
    int32_t GetTargetValue() const { return m_TargetValue; }
    size_t AllocationDepth() const { return m_Allocations.size(); }

private:
    struct Allocation
    {
        int64_t offset;
        int64_t written;
    };
    void WriteAt(size_t offset, const void* source, size_t size);

    dynamic_array<uint8_t>& m_Target;
    int32_t m_TargetValue;
    bool m_BeginAllocation = true;
    bool m_ReduceCopies = false;
    bool m_WideOffsets;
    std::deque<Allocation, stl_allocator<Allocation>> m_Allocations;
};
