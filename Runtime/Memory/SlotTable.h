#pragma once
// Hands out row numbers of parallel columns and bit sets that belong to the table's user, and
// reuses freed rows only after a delay: a freed row waits until more than the minimum number of
// rows are queued. The table grows the user's arrays (doubling) and fills new and freed rows with
// each column's default and each bit set's initial value. Not locked: one owner.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class SlotTable
{
public:
    explicit SlotTable(uint32_t minimumQueueLength = 0);

    // The user's word array (resized by the table), its count of set bits and its initial value.
    void AddBitSet(uint32_t** words, uint32_t* setCount, const bool* initialValue);
    // The user's element array (resized by the table: label Default, 16-byte aligned) and the
    // element every new or freed row receives.
    void AddColumn(size_t elementSize, void** base, const void* defaultElement);

    uint32_t AllocateRow();
    void FreeRow(uint32_t row);
    // Forgets the queued free rows.
    void Reset();

    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetRowCount() const { return m_RowCount; }
    size_t GetQueuedFreeRowCount() const { return m_FreeQueue.size() - m_ReadPosition; }

private:
    struct BitSet
    {
        uint32_t** words;
        uint32_t* setCount;
        const bool* initialValue;
    };
    struct Column
    {
        size_t elementSize;
        void** base;
        const void* defaultElement;
    };

    bool Grow();
    void FillRow(uint32_t row);

    uint32_t m_Capacity = 0;
    uint32_t m_RowCount = 0;
    dynamic_array<uint32_t> m_FreeQueue{kMemDynamicArray};
    size_t m_ReadPosition = 0;
    uint32_t m_MinimumQueueLength;
    dynamic_array<BitSet> m_BitSets{kMemDynamicArray};
    dynamic_array<Column> m_Columns{kMemDynamicArray};
};
