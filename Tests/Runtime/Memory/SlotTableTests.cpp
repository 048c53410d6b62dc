/*
 * Checks how SlotTable hands out row numbers, grows its columns and reuses freed rows. The fixture
 * registers two bit sets and an int column by address, and the tests then read the arrays and
 * counters through its own members. A minimum given to the constructor sets how many freed rows
 * stay queued before one is reused; the derived fixture uses two.
 */
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/SlotTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A table with one bit set that starts set, one that starts clear and one int column.
struct SlotTableFixture : testing::Test
{
    void SetUp() override
    {
        table.AddBitSet(&enabled, &enabledCount, &trueValue);
        table.AddBitSet(&dirty, &dirtyCount, &falseValue);
        table.AddColumn(sizeof(int), reinterpret_cast<void**>(&values), &defaultValue);
    }
    // The column arrays are released here through the fixture's pointers, under kMemDefault.
    void TearDown() override
    {
        ORVAN_FREE(kMemDefault, enabled);
        ORVAN_FREE(kMemDefault, dirty);
        ORVAN_FREE(kMemDefault, values);
    }
    // Bits are packed 32 to a word, lowest first: row 33 is bit 1 of word 1.
    bool Bit(const uint32_t* words, uint32_t row) const { return (words[row / 32] >> (row % 32)) & 1u; }

    explicit SlotTableFixture(uint32_t minimum = 0) : table(minimum) {}

    SlotTable table;
    uint32_t* enabled = nullptr;
    uint32_t* dirty = nullptr;
    int* values = nullptr;
    uint32_t enabledCount = 0, dirtyCount = 0;
    bool trueValue = true, falseValue = false;
    int defaultValue = -7;
};

TEST_F(SlotTableFixture, NewRowsDoubleTheCapacityAndTakeTheDefaults)
{
    std::vector<uint32_t> capacities;
    for (uint32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(table.AllocateRow(), i);
        capacities.push_back(table.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8}));
    EXPECT_EQ(enabledCount, 5u);
    // The counters hold the number of set bits, not of rows, so five rows that start clear leave
    // this one at 0.
    EXPECT_EQ(dirtyCount, 0u);
    for (uint32_t row = 0; row < 5; ++row)
    {
        EXPECT_TRUE(Bit(enabled, row));
        EXPECT_EQ(values[row], -7);
    }
}

TEST_F(SlotTableFixture, FreedRowIsClearedAndReusedNewestFirstWithoutMinimum)
{
    for (int i = 0; i < 3; ++i)
        table.AllocateRow();
    values[1] = 42;
    dirty[0] |= 1u << 1;
    // The bit was set by hand, so its counter has to be raised by hand too; FreeRow lowers it
    // again when it clears the bit.
    ++dirtyCount;
    table.FreeRow(1);
    EXPECT_FALSE(Bit(enabled, 1));
    EXPECT_FALSE(Bit(dirty, 1));
    EXPECT_EQ(enabledCount, 2u);
    EXPECT_EQ(dirtyCount, 0u);
    // Freeing clears the bits even in the set whose default is set, while the int column goes back
    // to its default of -7.
    EXPECT_EQ(values[1], -7);
    table.FreeRow(2);
    // Rows 1 and 2 were freed in that order and come back as 2, then 1. With none left, the next
    // row is the new number 3.
    EXPECT_EQ(table.AllocateRow(), 2u);
    EXPECT_EQ(table.AllocateRow(), 1u);
    EXPECT_EQ(table.AllocateRow(), 3u);
    EXPECT_EQ(enabledCount, 4u);
}

struct DelayedSlotTable : SlotTableFixture
{
    DelayedSlotTable() : SlotTableFixture(2) {}
};

TEST_F(DelayedSlotTable, FreedRowWaitsUntilTwoMoreAreFreed)
{
    for (int i = 0; i < 6; ++i)
        table.AllocateRow();
    table.FreeRow(4);
    EXPECT_EQ(table.AllocateRow(), 6u);
    table.FreeRow(0);
    EXPECT_EQ(table.AllocateRow(), 7u);
    table.FreeRow(2);
    // Three queued, more than the minimum of two: the oldest comes back first.
    EXPECT_EQ(table.AllocateRow(), 4u);
    // Rows 0 and 2 remain queued, which is not more than two, so a new row is made. Freeing 5
    // brings the queue to three and releases row 0.
    EXPECT_EQ(table.AllocateRow(), 8u);
    table.FreeRow(5);
    EXPECT_EQ(table.AllocateRow(), 0u);
    EXPECT_EQ(table.GetQueuedFreeRowCount(), 2u);
    table.Reset();
    EXPECT_EQ(table.GetQueuedFreeRowCount(), 0u);
    // Reset drops the queued rows 2 and 5 but does not restart the numbering, so the next row is
    // 9.
    EXPECT_EQ(table.AllocateRow(), 9u);
}
}
