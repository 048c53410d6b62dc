/*
 * Keeps one 32-bit entry per index: a live entry holds its own id, a free one holds the next free
 * index under its last version. Creating an id takes the head of that chain and raises the
 * version, and destroying one puts the index back at the head. When the head equals the count the
 * chain is used up and the table grows by one entry.
 */
#include "Runtime/Memory/VersionedIdGenerator.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

VersionedIdGenerator::VersionedIdGenerator(MemLabelId label)
    : m_Label(label)
    , m_FreeHead(1)
{
    // Entry 0 is never handed out, so 0 can stand for "no id".
    Append(kIndexMask);
}

VersionedIdGenerator::~VersionedIdGenerator()
{
    ORVAN_FREE(m_Label, m_Entries);
    m_Entries = nullptr;
    m_Count = m_Capacity = 0;
    m_FreeHead = -1;
}

bool VersionedIdGenerator::Append(uint32_t value)
{
    if (m_Count == m_Capacity)
    {
        uint32_t capacity = m_Capacity ? m_Capacity * 2 : 16;
        void* grown = ORVAN_REALLOC(m_Label, m_Entries, static_cast<size_t>(capacity) * sizeof(uint32_t));
        if (grown == nullptr)
            return false;
        m_Entries = static_cast<uint32_t*>(grown);
        m_Capacity = capacity;
    }
    m_Entries[m_Count++] = value;
    return true;
}

uint32_t VersionedIdGenerator::CreateId()
{
    if (m_FreeHead == static_cast<int64_t>(m_Count))
    {
        if (m_Count > kMaxIndex)
        {
            ErrorString("VersionedIdGenerator: all 24-bit indices are in use");
            return 0;
        }
        // The new entry links just past the end with version 0, so the first id, from index 1, is
        // 0x01000001 and the head moves to 2.
        if (!Append(m_Count + 1))
            return 0;
    }
    uint32_t index = static_cast<uint32_t>(m_FreeHead);
    uint32_t entry = m_Entries[index];
    m_FreeHead = entry & kIndexMask;
    uint32_t version = ((entry >> kVersionShift) + 1) & 0xFF;
    m_Entries[index] = (version << kVersionShift) | index;
    return (version << kVersionShift) | index;
}

void VersionedIdGenerator::DestroyId(uint32_t index)
{
    // The mask drops the version, so a full id works as well as a bare index.
    index &= kIndexMask;
    if (index == 0 || index >= m_Count)
        return;
    m_Entries[index] = (m_Entries[index] & ~kIndexMask) | static_cast<uint32_t>(m_FreeHead);
    m_FreeHead = index;
}
