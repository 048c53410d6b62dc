/*
 * Manages row numbers while the user owns the arrays, which are reached through pointers to the
 * user's own variables because growing may move them. AllocateRow takes a queued row or extends
 * the table, growing every registered array together, and then fills the row with its defaults.
 * FreeRow resets the row and queues it for later reuse.
 */
#include "Runtime/Memory/SlotTable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

SlotTable::SlotTable(uint32_t minimumQueueLength)
    : m_MinimumQueueLength(minimumQueueLength)
{
}

// The three pointers are kept and read later, so their targets must outlive the table's use.
// Register bit sets and columns before the first row is allocated, since arrays get their storage
// only when the table grows.
void SlotTable::AddBitSet(uint32_t** words, uint32_t* setCount, const bool* initialValue)
{
    m_BitSets.push_back({words, setCount, initialValue});
}

void SlotTable::AddColumn(size_t elementSize, void** base, const void* defaultElement)
{
    m_Columns.push_back({elementSize, base, defaultElement});
}

bool SlotTable::Grow()
{
    uint32_t capacity = m_Capacity ? m_Capacity * 2 : 1;
    size_t wordCount = (capacity + 31) / 32;
    for (BitSet& set : m_BitSets)
    {
        size_t oldWords = (m_Capacity + 31) / 32;
        void* grown = ORVAN_REALLOC_ALIGNED(kMemDefault, *set.words, wordCount * sizeof(uint32_t), 16);
        if (grown == nullptr)
            return false;
        *set.words = static_cast<uint32_t*>(grown);
        // Only the added words are cleared: going from 32 to 64 rows clears word 1, and going from
        // 1 to 2 rows clears nothing.
        std::memset(*set.words + oldWords, 0, (wordCount - oldWords) * sizeof(uint32_t));
    }
    for (Column& column : m_Columns)
    {
        void* grown = ORVAN_REALLOC_ALIGNED(kMemDefault, *column.base, column.elementSize * capacity, 16);
        if (grown == nullptr)
            return false;
        *column.base = grown;
    }
    // Set only after every array has grown, so a failure part-way keeps the old capacity, which
    // all arrays still cover.
    m_Capacity = capacity;
    return true;
}

void SlotTable::FillRow(uint32_t row)
{
    for (BitSet& set : m_BitSets)
    {
        uint32_t& word = (*set.words)[row / 32];
        uint32_t mask = 1u << (row % 32);
        // The set count changes only when the bit does, which keeps it equal to the number of set
        // bits.
        bool wasSet = (word & mask) != 0;
        if (*set.initialValue)
        {
            word |= mask;
            if (!wasSet)
                ++*set.setCount;
        }
        else
        {
            word &= ~mask;
            if (wasSet)
                --*set.setCount;
        }
    }
    for (Column& column : m_Columns)
        std::memcpy(static_cast<char*>(*column.base) + column.elementSize * row, column.defaultElement, column.elementSize);
}

uint32_t SlotTable::AllocateRow()
{
    uint32_t row;
    if (GetQueuedFreeRowCount() > m_MinimumQueueLength)
    {
        // With a minimum of 2 and rows 5, 6 and 7 queued, row 5 is returned and the next call
        // extends the table. With a minimum of 0 there is no delay to keep, so the last freed row
        // is reused first.
        if (m_MinimumQueueLength > 0)
            row = m_FreeQueue[m_ReadPosition++];
        else
        {
            row = m_FreeQueue.back();
            m_FreeQueue.pop_back();
        }
    }
    else
    {
        if (m_RowCount == m_Capacity && !Grow())
            return UINT32_MAX;
        row = m_RowCount++;
    }
    FillRow(row);
    return row;
}

// Free a row once per allocation, as the queue is not searched for duplicates. Bits are cleared
// whatever their initial value, so free rows never add to a set count.
void SlotTable::FreeRow(uint32_t row)
{
    if (row >= m_RowCount)
        return;
    for (BitSet& set : m_BitSets)
    {
        uint32_t& word = (*set.words)[row / 32];
        uint32_t mask = 1u << (row % 32);
        if (word & mask)
        {
            word &= ~mask;
            --*set.setCount;
        }
    }
    for (Column& column : m_Columns)
        std::memcpy(static_cast<char*>(*column.base) + column.elementSize * row, column.defaultElement, column.elementSize);
    m_FreeQueue.push_back(row);

    size_t remaining = m_FreeQueue.size() - m_ReadPosition;
    // The consumed front of the queue is dropped only once it is at least as long as the rest, so
    // a move never copies more entries than were consumed.
    if (m_ReadPosition > 0 && m_ReadPosition >= std::max<size_t>(m_MinimumQueueLength, remaining))
    {
        std::memmove(m_FreeQueue.data(), m_FreeQueue.data() + m_ReadPosition, remaining * sizeof(uint32_t));
        m_FreeQueue.resize(remaining);
        m_ReadPosition = 0;
    }
}

void SlotTable::Reset()
{
    m_FreeQueue.clear();
    m_ReadPosition = 0;
}
