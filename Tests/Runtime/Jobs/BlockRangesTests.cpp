/*
 * Pins down the arithmetic that divides work into ranges: how many jobs a batch gets, where each
 * range starts and ends, how runs are cut at block boundaries, and how single items are taken from
 * the end of a range list. The expected values are worked out by hand, with uneven divisions and
 * empty inputs among them.
 */
#include <gtest/gtest.h>

#include "Runtime/Jobs/BlockRanges.h"

namespace
{
TEST(BlockRangesTest, BatchJobCountFollowsWorkersItemsAndTheCap)
{
    struct Case
    {
        int64_t count;
        int64_t minimum;
        int32_t workers;
        int32_t jobs;
        int32_t capped;
    };
    // The job count is items over minimum, rounded up, within limits: 25 over 10 gives 3, while
    // 1000 over 10 would allow 100 but stops at 16. The capped variant also stays within the
    // worker count, yet never drops below 1 here.
    const Case cases[] = {
        {1000, 10, 1, 4, 1},     // a 2-core device
        {1000, 10, 7, 16, 7},
        {1000, 10, 127, 16, 16},
        {5, 10, 7, 1, 1},
        {25, 10, 7, 3, 3},
        {1000, 10, 0, 1, 1},     // no workers
        {1000, 0, 7, 0, 1},      // no minimum
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComputeBatchJobCount(c.count, c.minimum, c.workers), c.jobs) << c.count << "/" << c.minimum << " on " << c.workers;
        EXPECT_EQ(ComputeCappedBatchJobCount(c.count, c.minimum, c.workers), c.capped) << c.count << "/" << c.minimum << " on " << c.workers;
    }
}

TEST(BlockRangesTest, SplitGivesEqualRangesWithTheRemainderLast)
{
    BlockRange ranges[kMaxBatchJobCount];
    ASSERT_EQ(SplitIntoBlockRanges(ranges, 1000, 10, 1), 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, i * 250);
        EXPECT_EQ(ranges[i].rangeSize, 250);
        EXPECT_EQ(ranges[i].rangesTotal, 4);
    }

    ASSERT_EQ(SplitIntoBlockRanges(ranges, 1000, 10, 7), 16);
    // 1000 over 16 is 62.5, rounded up to 63. Fifteen such ranges cover 945 items, which leaves 55
    // for the last.
    EXPECT_EQ(ranges[1].startIndex, 63);
    EXPECT_EQ(ranges[14].rangeSize, 63);
    EXPECT_EQ(ranges[15].startIndex, 945);
    EXPECT_EQ(ranges[15].rangeSize, 55);

    // 10 items over 4 jobs of 3: only 4 ranges are needed, the last of 1.
    ASSERT_EQ(SplitIntoBlockRanges(ranges, 10, 1, 1), 4);
    EXPECT_EQ(ranges[3].startIndex, 9);
    EXPECT_EQ(ranges[3].rangeSize, 1);

    EXPECT_EQ(SplitIntoBlockRanges(ranges, 1000, 0, 7), 0);
    EXPECT_EQ(SplitIntoBlockRanges(ranges, 0, 10, 7), 0);
}

TEST(BlockRangesTest, RunsSplitAtBlockBoundaries)
{
    BlockRangeList list(10);
    AppendedRanges first = AppendRunToBlocks(list, 6, 0);
    AppendedRanges second = AppendRunToBlocks(list, 17, 1);

    EXPECT_EQ(first.firstRange, 0);
    EXPECT_EQ(first.rangeCount, 1);
    EXPECT_EQ(second.firstRange, 1);
    EXPECT_EQ(second.rangeCount, 3);
    ASSERT_EQ(list.ranges.size(), 4u);
    // Starts count from the beginning of the run, not of the block. The first run fills 6 of 10
    // places, so the second is cut into 4, 10 and 3.
    const BlockRangePiece expected[] = {{0, 6}, {0, 4}, {4, 10}, {14, 3}};
    const int32_t expectedRuns[] = {0, 1, 1, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list.ranges[i].start, expected[i].start) << i;
        EXPECT_EQ(list.ranges[i].count, expected[i].count) << i;
        EXPECT_EQ(list.runIndices[i], expectedRuns[i]) << i;
    }
    ASSERT_EQ(list.blockFirstRanges.size(), 3u);
    EXPECT_EQ(list.blockFirstRanges[0], 0);
    EXPECT_EQ(list.blockFirstRanges[1], 2);
    EXPECT_EQ(list.blockFirstRanges[2], 3);
}

TEST(BlockRangesTest, ItemsAreTakenFromTheBackOfLaterRanges)
{
    IndexRange ranges[] = {{0, 3}, {3, 0}, {5, 2}};
    EXPECT_EQ(GetLastRangeEnd(ranges, 3), 7);
    // The last index names the range the caller holds, and only ranges after it give up items.
    // Range 2 yields 6 and 5, then nothing is left behind range 0; with -1, range 0 counts too and
    // yields 2.
    EXPECT_EQ(TakeItemFromBack(ranges, 3, 0), 6);
    EXPECT_EQ(TakeItemFromBack(ranges, 3, 0), 5);
    EXPECT_EQ(GetLastRangeEnd(ranges, 3), 3);
    EXPECT_EQ(TakeItemFromBack(ranges, 3, 0), -1);
    EXPECT_EQ(TakeItemFromBack(ranges, 3, -1), 2);

    IndexRange empty[] = {{0, 0}, {4, 0}};
    // Empty ranges are ignored, so the end is 0 and not the start value 4.
    EXPECT_EQ(GetLastRangeEnd(empty, 2), 0);
    EXPECT_EQ(TakeItemFromBack(empty, 2, -1), -1);
}
}
