#pragma once
// One entry of an archive reader's cache of decompressed blocks. A whole (non-streamed) block is
// held entirely and shared by every reader once filled; a streamed block is held as a window of
// at most 64 KiB that only moves forward and belongs to one reader at a time.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

struct DecompressorStreamState;

// Fill results of the cache's decoding steps.
enum ArchiveFillResult : int
{
    kArchiveFillOk = 0,
    // A short read, or no progress.
    kArchiveFillShort = 1,
    kArchiveFillDecodeFailed = -1,
    kArchiveFillReadFailed = -2,
};

constexpr uint32_t kArchiveNoBlock = 0xffffffffu;
// Decompressed bytes of one streamed window, and the most compressed bytes fetched at once.
constexpr uint32_t kArchiveStreamWindowSize = 65536;

struct ArchiveBlockCacheEntry
{
    explicit ArchiveBlockCacheEntry(MemLabelId label)
        : window(label)
        , input(label)
    {
    }

    uint32_t blockIndex = kArchiveNoBlock;
    // Offset inside the block's uncompressed bytes of the first byte held.
    uint32_t windowStart = 0;
    dynamic_array<uint8_t> window;
    // Threads copying from the entry; an entry with readers is never re-attached.
    std::atomic<int> readers{0};
    // Set while the entry is being filled, or held by one reader of a streamed block.
    std::atomic<int> busy{0};
    int stamp = 0;
    DecompressorStreamState* streamState = nullptr;
    // Compressed bytes fetched and not yet decoded.
    dynamic_array<uint8_t> input;
    uint32_t inputPosition = 0;
    // Compressed bytes of the block fetched so far.
    uint32_t fetched = 0;
};
