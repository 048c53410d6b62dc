#include "Runtime/Serialize/BlobWriter.h"

#include <cstring>

namespace
{
size_t RoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}
}

BlobWriter::BlobWriter(dynamic_array<uint8_t>& target, int32_t /*options*/, int32_t targetValue)
    : m_Target(target)
    , m_TargetValue(targetValue)
    , m_WideOffsets(targetValue == 19 || targetValue == 24 || targetValue == 25 || targetValue == -2)
    , m_Allocations(stl_allocator<Allocation>(target.get_memory_label()))
{
}

void BlobWriter::BeginAllocation(size_t size, size_t alignment)
{
    const size_t offset = RoundUp(m_Target.size(), alignment);
    m_Allocations.push_back(Allocation{static_cast<int64_t>(offset), 0});
    const size_t old = m_Target.size();
    if (m_Target.resize_uninitialized(offset + size))
        std::memset(m_Target.data() + old, 0, offset + size - old);
    m_BeginAllocation = false;
}

void BlobWriter::EndAllocation()
{
    if (!m_Allocations.empty())
        m_Allocations.pop_back();
}

void BlobWriter::WriteAt(size_t offset, const void* source, size_t size)
{
    // A field written past its allocation grows the array rather than writing outside it.
    if (offset + size > m_Target.size())
    {
        const size_t old = m_Target.size();
        if (!m_Target.resize_uninitialized(offset + size))
            return;
        std::memset(m_Target.data() + old, 0, offset + size - old);
    }
    std::memcpy(m_Target.data() + offset, source, size);
}

void BlobWriter::Write(const void* source, size_t size)
{
    if (m_Allocations.empty())
        return;
    Allocation& current = m_Allocations.back();
    WriteAt(static_cast<size_t>(current.offset + current.written), source, size);
    current.written += static_cast<int64_t>(size);
}

void BlobWriter::AlignCurrentAllocation(size_t alignment)
{
    if (!m_Allocations.empty())
        m_Allocations.back().written = static_cast<int64_t>(RoundUp(static_cast<size_t>(m_Allocations.back().written), alignment));
}

void BlobWriter::WriteOffsetPtr(bool nonNull, ReduceCopyData& reduce, size_t alignment)
{
    m_BeginAllocation = nonNull;
    if (m_Allocations.empty())
        return;
    Allocation& current = m_Allocations.back();
    const int64_t location = current.offset + current.written;
    const int64_t target = static_cast<int64_t>(RoundUp(m_Target.size(), alignment));
    const int64_t relative = nonNull ? target - location : 0;
    if (m_WideOffsets)
    {
        WriteAt(static_cast<size_t>(location), &relative, 8);
        current.written += 8;
    }
    else
    {
        const int32_t narrow = static_cast<int32_t>(relative);
        WriteAt(static_cast<size_t>(location), &narrow, 4);
        current.written += 4;
    }
    if (nonNull)
        reduce = ReduceCopyData{location, target, static_cast<int64_t>(m_Target.size())};
    else
        reduce = ReduceCopyData{kNullPointerMark, kNullPointerMark, kNullPointerMark};
}

void BlobWriter::ReduceCopy(const ReduceCopyData& reduce, size_t alignment)
{
    if (!m_ReduceCopies || reduce.target == kNullPointerMark || reduce.target == 0)
        return;
    const size_t target = static_cast<size_t>(reduce.target);
    if (target > m_Target.size())
        return;
    const size_t length = m_Target.size() - target;
    for (size_t candidate = 0; candidate < target; candidate += alignment)
    {
        if (std::memcmp(m_Target.data() + candidate, m_Target.data() + target, length) == 0)
        {
            const int64_t relative = static_cast<int64_t>(candidate) - reduce.location;
            if (m_WideOffsets)
            {
                WriteAt(static_cast<size_t>(reduce.location), &relative, 8);
            }
            else
            {
                const int32_t narrow = static_cast<int32_t>(relative);
                WriteAt(static_cast<size_t>(reduce.location), &narrow, 4);
            }
            m_Target.resize_uninitialized(static_cast<size_t>(reduce.length));
            return;
        }
    }
}

void BlobWriter::WriteArray(const void* items, uint32_t count, size_t size, size_t alignment)
{
    AlignCurrentAllocation(8);
    ReduceCopyData reduce;
    WriteOffsetPtr(count != 0, reduce, alignment);
    if (count == 0)
        return;
    BeginAllocation(size * count, alignment);
    Write(items, size * count);
    EndAllocation();
    ReduceCopy(reduce, alignment);
}
