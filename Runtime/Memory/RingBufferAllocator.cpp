/*
 * Places records one after another in a single buffer, each behind a header that holds its length
 * and state. Release only marks a record; Allocate and IsEmpty first reclaim marked records from
 * the oldest onwards, stopping at the first one still in use. A record's wrapped flag tells that
 * walk to continue at the buffer start instead of at the record's end.
 */
#include "Runtime/Memory/RingBufferAllocator.h"

#include "Runtime/Memory/MemoryManager.h"

bool RingBufferAllocator::Create(uint32_t capacity, MemLabelId label)
{
    Destroy();
    m_Label = label;
    m_Capacity = (capacity + 3) & ~3u;
    m_Buffer = static_cast<char*>(AllocateWithLabel(m_Capacity, label, 16, "", __LINE__));
    if (m_Buffer == nullptr)
        m_Capacity = 0;
    return m_Buffer != nullptr;
}

void RingBufferAllocator::Destroy()
{
    if (m_Buffer == nullptr)
        return;
    Reclaim(true);
    FreeWithLabel(m_Buffer, m_Label);
    m_Buffer = nullptr;
    m_Capacity = 0;
}

void RingBufferAllocator::Reclaim(bool force)
{
    while (m_Oldest != nullptr)
    {
        if (!m_Oldest->released && !force)
            return;
        // The newest record has no successor, so the walk must end here rather than read a header
        // past it.
        if (m_Oldest == m_Newest)
        {
            m_Oldest = nullptr;
            m_Newest = nullptr;
            return;
        }
        m_Oldest = m_Oldest->wrapped ? reinterpret_cast<Header*>(m_Buffer) : reinterpret_cast<Header*>(EndOf(m_Oldest));
    }
    m_Newest = nullptr;
}

void* RingBufferAllocator::Allocate(uint32_t size)
{
    if (m_Buffer == nullptr)
        return nullptr;
    Reclaim(false);
    // Adds the 8-byte header and rounds up to 4: a size of 5 needs 16 bytes, a size of 0 needs 8.
    // The 64-bit sum cannot wrap for sizes near the 32-bit limit.
    uint64_t need = (static_cast<uint64_t>(size) + 11) & ~3ull;
    char* at = nullptr;
    if (m_Oldest == nullptr)
    {
        if (need <= m_Capacity)
            at = m_Buffer;
    }
    else if (reinterpret_cast<char*>(m_Newest) < reinterpret_cast<char*>(m_Oldest))
    {
        // The live region wraps: the only gap is between the newest and the oldest record.
        if (need <= static_cast<uint64_t>(reinterpret_cast<char*>(m_Oldest) - EndOf(m_Newest)))
            at = EndOf(m_Newest);
    }
    else if (need <= static_cast<uint64_t>(m_Buffer + m_Capacity - EndOf(m_Newest)))
        at = EndOf(m_Newest);
    else if (need <= static_cast<uint64_t>(reinterpret_cast<char*>(m_Oldest) - m_Buffer))
        at = m_Buffer;
    // Example with capacity 64: records fill 0 to 24 and 24 to 48, and the first is reclaimed. A
    // size of 12 needs 20 bytes; the 16 at the end are too few, but the 24 before the oldest
    // record suffice, so it goes to the start.
    if (at == nullptr)
        return nullptr;

    Header* record = reinterpret_cast<Header*>(at);
    *record = Header{kMagic, 0, 0, static_cast<uint32_t>(need)};
    // Set on the previous record, because only now is it known where its successor begins.
    if (m_Newest != nullptr)
        m_Newest->wrapped = at == m_Buffer;
    else
        m_Oldest = record;
    m_Newest = record;
    return at + kHeaderSize;
}

void RingBufferAllocator::Release(void* ptr)
{
    if (ptr != nullptr)
        HeaderOf(ptr)->released = 1;
}

bool RingBufferAllocator::IsEmpty()
{
    Reclaim(false);
    return m_Oldest == nullptr;
}

uint32_t RingBufferAllocator::OffsetOf(const void* ptr) const
{
    return static_cast<uint32_t>(reinterpret_cast<char*>(HeaderOf(ptr)) - m_Buffer);
}

bool RingBufferAllocator::IsWrapped(const void* ptr) const
{
    return HeaderOf(ptr)->wrapped != 0;
}
