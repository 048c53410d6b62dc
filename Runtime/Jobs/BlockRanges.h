#pragma once
// How parallel work is cut into ranges: how many jobs a count of items deserves, and the ranges
// those jobs take.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

// At most this many jobs for one parallel split.
constexpr int32_t kMaxBatchJobCount = 16;

struct BlockRange
{
    int64_t startIndex;
    int64_t rangeSize;
    int64_t rangesTotal;
};

// 1 without workers; otherwise min(2 * workers + 2, ceil(count / minimum), 16); 0 when the
// minimum (or the count) is 0.
int32_t ComputeBatchJobCount(int64_t count, int64_t minimumPerJob, int32_t workerCount);
// The same on the main queue's workers.
int32_t ComputeBatchJobCount(int64_t count, int64_t minimumPerJob);
// Further capped at the worker count, and at least 1.
int32_t ComputeCappedBatchJobCount(int64_t count, int64_t minimumPerJob, int32_t workerCount);
int32_t ComputeCappedBatchJobCount(int64_t count, int64_t minimumPerJob);

// Fills up to kMaxBatchJobCount ranges of equal size (the last takes the remainder) and returns
// their number; none when the minimum or the count is 0.
int32_t SplitIntoBlockRanges(BlockRange* ranges, int64_t count, int64_t minimumPerJob, int32_t workerCount);
int32_t SplitIntoBlockRanges(BlockRange* ranges, int64_t count, int64_t minimumPerJob);

// Runs of items appended to blocks of fixed capacity: a run that does not fit the current block
// is split, the rest opening new blocks. Each piece is one range {start within its run, count}
// plus the run's sequence number; each block records the index of its first range.
struct BlockRangePiece
{
    int64_t start;
    int64_t count;
};

struct BlockRangeList
{
    explicit BlockRangeList(int64_t blockCapacity);

    int64_t blockCapacity;
    int64_t usedInLastBlock;
    dynamic_array<BlockRangePiece> ranges;
    dynamic_array<int32_t> runIndices;
    dynamic_array<int32_t> blockFirstRanges;
};

struct AppendedRanges
{
    int32_t firstRange;
    int32_t rangeCount;
};

AppendedRanges AppendRunToBlocks(BlockRangeList& list, int64_t itemCount, int32_t runIndex);

// Records {start, count} that a parallel job consumes from the front while others take items
// from the back.
struct IndexRange
{
    int32_t start;
    int64_t count;
};

// The end (start + count) of the last non-empty record; 0 when all are empty.
int64_t GetLastRangeEnd(const IndexRange* ranges, int32_t rangeCount);
// The last record after the given index with items left gives up its last item, whose index is
// returned; -1 when none has any.
int64_t TakeItemFromBack(IndexRange* ranges, int32_t rangeCount, int32_t afterIndex);
