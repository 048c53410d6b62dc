/*
 * Cuts a count of items into job-sized ranges and does the bookkeeping on ranges already cut. The
 * job count comes first, from the item count, the minimum per job and the worker count, and
 * SplitIntoBlockRanges turns it into equal ranges. Overloads without a worker count ask the main
 * queue for it. AppendRunToBlocks instead packs successive runs into fixed-size blocks, carrying
 * its position in the list between calls. The last two functions read or shrink records from the
 * back.
 */
#include "Runtime/Jobs/BlockRanges.h"

#include <algorithm>

#include "Runtime/Jobs/JobScheduling.h"

namespace
{
// Expects a positive divisor and a value of at least 0: 7 over 3 becomes 9 / 3 = 3.
int64_t DivideRoundingUp(int64_t value, int64_t divisor)
{
    return (value + divisor - 1) / divisor;
}
}

int32_t ComputeBatchJobCount(int64_t count, int64_t minimumPerJob, int32_t workerCount)
{
    // Tested before the count, so without workers even an empty count yields 1 job.
    if (workerCount <= 0)
        return 1;
    if (minimumPerJob <= 0 || count <= 0)
        return 0;
    // With 4 workers, 1000 items and a minimum of 300, this is min(10, 4) = 4 jobs of 250, so a
    // job can get fewer items than the minimum.
    int64_t jobs = std::min<int64_t>(2 * int64_t{workerCount} + 2, DivideRoundingUp(count, minimumPerJob));
    return static_cast<int32_t>(std::min<int64_t>(jobs, kMaxBatchJobCount));
}

int32_t ComputeBatchJobCount(int64_t count, int64_t minimumPerJob)
{
    return ComputeBatchJobCount(count, minimumPerJob, GetJobQueueWorkerThreadCount());
}

int32_t ComputeCappedBatchJobCount(int64_t count, int64_t minimumPerJob, int32_t workerCount)
{
    int32_t jobs = std::min(ComputeBatchJobCount(count, minimumPerJob, workerCount), workerCount);
    // Lifts the 0 that an empty count, a zero minimum or a zero worker cap produces.
    return std::max(jobs, 1);
}

int32_t ComputeCappedBatchJobCount(int64_t count, int64_t minimumPerJob)
{
    return ComputeCappedBatchJobCount(count, minimumPerJob, GetJobQueueWorkerThreadCount());
}

int32_t SplitIntoBlockRanges(BlockRange* ranges, int64_t count, int64_t minimumPerJob, int32_t workerCount)
{
    // A count of 0 would give 0 jobs and a division by zero below.
    if (minimumPerJob <= 0 || count <= 0)
        return 0;
    int64_t jobs = ComputeBatchJobCount(count, minimumPerJob, workerCount);
    int64_t perRange = DivideRoundingUp(count, jobs);
    // Rounding up the range size can leave fewer ranges than jobs: 10 items over 8 jobs gives size
    // 2 and 5 ranges. Looping over the 8 jobs would produce empty and negative sizes.
    int64_t rangeCount = DivideRoundingUp(count, perRange);
    for (int64_t i = 0; i < rangeCount; ++i)
    {
        int64_t start = i * perRange;
        ranges[i] = BlockRange{start, std::min(perRange, count - start), rangeCount};
    }
    return static_cast<int32_t>(rangeCount);
}

int32_t SplitIntoBlockRanges(BlockRange* ranges, int64_t count, int64_t minimumPerJob)
{
    return SplitIntoBlockRanges(ranges, count, minimumPerJob, GetJobQueueWorkerThreadCount());
}

// Starting with the last block marked full makes the first append open block 0.
BlockRangeList::BlockRangeList(int64_t capacity)
    : blockCapacity(capacity)
    , usedInLastBlock(capacity)
    , ranges(kMemJobScheduler)
    , runIndices(kMemJobScheduler)
    , blockFirstRanges(kMemJobScheduler)
{
}

// With capacity 10, runs of 6 and then 9 items give the pieces {0, 6}, {0, 4} and {4, 5}; the
// blocks start at ranges 0 and 2, and the second call returns {1, 2}.
AppendedRanges AppendRunToBlocks(BlockRangeList& list, int64_t itemCount, int32_t runIndex)
{
    AppendedRanges appended{static_cast<int32_t>(list.ranges.size()), 0};
    if (list.blockCapacity <= 0)
        return appended;
    int64_t start = 0;
    while (start < itemCount)
    {
        // Checked only when items remain, so an exactly filled block opens no empty successor.
        if (list.usedInLastBlock >= list.blockCapacity)
        {
            list.blockFirstRanges.push_back(static_cast<int32_t>(list.ranges.size()));
            list.usedInLastBlock = 0;
        }
        int64_t piece = std::min(itemCount - start, list.blockCapacity - list.usedInLastBlock);
        list.ranges.push_back(BlockRangePiece{start, piece});
        list.runIndices.push_back(runIndex);
        list.usedInLastBlock += piece;
        start += piece;
        ++appended.rangeCount;
    }
    return appended;
}

int64_t GetLastRangeEnd(const IndexRange* ranges, int32_t rangeCount)
{
    for (int32_t i = rangeCount - 1; i >= 0; --i)
    {
        if (ranges[i].count != 0)
            return ranges[i].start + ranges[i].count;
    }
    return 0;
}

int64_t TakeItemFromBack(IndexRange* ranges, int32_t rangeCount, int32_t afterIndex)
{
    for (int32_t i = rangeCount - 1; i > afterIndex; --i)
    {
        if (ranges[i].count != 0)
        {
            // Decrementing first makes start + count the index of the removed item: {20, 5}
            // becomes {20, 4} and returns 24.
            --ranges[i].count;
            return ranges[i].start + ranges[i].count;
        }
    }
    return -1;
}
