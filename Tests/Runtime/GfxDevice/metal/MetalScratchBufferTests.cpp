#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

namespace
{
constexpr uint32_t kMiB = 1024 * 1024;

double gNow = 0.0;
double Now()
{
    return gNow;
}

class MetalScratchBufferTest : public testing::Test
{
protected:
    MetalScratchBufferTest()
    {
        gNow = 0.0;
        environment.device = device;
        environment.clock = &clock;
        environment.timeSinceStartup = Now;
        environment.retired = &retired;
    }

    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (const std::string& line : device->CommandLog())
            if (line.rfind("label ", 0) == 0)
                labels.push_back(line.substr(line.find('"')));
        return labels;
    }

    // Starts a frame and updates the scratch buffer for it, as the device does.
    void NextFrame(MetalScratchBuffer& scratch)
    {
        clock.BeginFrame();
        scratch.UpdateFrame();
    }

    std::shared_ptr<host::metal::Device> device = host::metal::Device::Create();
    MetalFrameClock clock;
    RetiredScratchChunks retired;
    MetalScratchEnvironment environment;
};

TEST_F(MetalScratchBufferTest, AllocationsAreAlignedBumpsInTheFramesChunk)
{
    MetalScratchBuffer scratch(0, MetalScratchBuffer::kDefaultChunkSize, 16, 4, environment);
    clock.BeginFrame();
    auto* first = static_cast<uint8_t*>(scratch.Allocate(10, nullptr, 1));
    ASSERT_NE(first, nullptr);
    ScratchAllocation allocation;
    auto* second = static_cast<uint8_t*>(scratch.Allocate(100, &allocation, 64));
    EXPECT_EQ(second, first + 64);
    EXPECT_EQ(scratch.CurrentChunk()->writeOffset, 164u);
    EXPECT_EQ(allocation.offset, 64u);
    EXPECT_EQ(allocation.size, 100u);
    EXPECT_EQ(allocation.frame, 1);
    ASSERT_TRUE(allocation.buffer);
    EXPECT_EQ(allocation.buffer->Length(), MetalScratchBuffer::kDefaultChunkSize);
    EXPECT_EQ(allocation.contents, first);
    // The memory is the buffer's own.
    second[99] = 0x5A;
    EXPECT_EQ(static_cast<uint8_t*>(allocation.buffer->Contents())[163], 0x5A);
    // A request that does not fit the rest of the chunk takes another one.
    EXPECT_NE(scratch.Allocate(MetalScratchBuffer::kDefaultChunkSize - 100, &allocation, 16), nullptr);
    EXPECT_EQ(allocation.offset, 0u);
    EXPECT_EQ(scratch.PoolSize(), 1u);
}

// The render thread and graphics jobs allocate from one instance at once: every piece is its own, whole
// and aligned, and together they fill the chunk without a gap; a switch to a new chunk mid-way (the
// small chunk fills up) hands each thread memory of the new chunk only.
TEST_F(MetalScratchBufferTest, ThreadsAllocatingAtOnceGetSeparatePieces)
{
    constexpr int kThreads = 4;
    constexpr int kPieces = 2000;
    constexpr uint32_t kPiece = 64;
    for (const uint32_t chunkSize : {MetalScratchBuffer::kDefaultChunkSize, 64u * 1024u})
    {
        MetalScratchBuffer scratch(0, chunkSize, 64, 4, environment);
        clock.BeginFrame();
        std::vector<std::vector<ScratchAllocation>> pieces(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPieces; ++i)
                {
                    ScratchAllocation piece;
                    auto* bytes = static_cast<uint8_t*>(scratch.Allocate(kPiece, &piece, 16));
                    ASSERT_NE(bytes, nullptr);
                    std::memset(bytes, t + 1, kPiece);
                    pieces[t].push_back(std::move(piece));
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        std::set<std::pair<const host::metal::Buffer*, uint32_t>> seen;
        for (int t = 0; t < kThreads; ++t)
            for (const ScratchAllocation& piece : pieces[t])
            {
                EXPECT_EQ(piece.offset % 16, 0u);
                EXPECT_TRUE(seen.insert({piece.buffer.get(), piece.offset}).second) << "a piece handed out twice";
                const uint8_t* bytes = piece.contents + piece.offset;
                EXPECT_EQ(std::count(bytes, bytes + kPiece, static_cast<uint8_t>(t + 1)), kPiece) << "another thread wrote here";
            }
        EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kPieces));
        if (chunkSize == MetalScratchBuffer::kDefaultChunkSize)
            EXPECT_EQ(scratch.CurrentChunk()->writeOffset, kThreads * kPieces * kPiece);
        else
        {
            const size_t perChunk = chunkSize / kPiece;
            EXPECT_EQ(scratch.PoolSize(), (kThreads * kPieces + perChunk - 1) / perChunk - 1) << "chunks filled one after another";
        }
    }
}

TEST_F(MetalScratchBufferTest, ARequestAboveTheChunkSizeTakesTheNextPowerOfTwo)
{
    MetalScratchBuffer scratch(0, MetalScratchBuffer::kDefaultChunkSize, 16, 4, environment);
    clock.BeginFrame();
    ScratchAllocation allocation;
    ASSERT_NE(scratch.Allocate(5 * kMiB, &allocation, 16), nullptr);
    EXPECT_EQ(allocation.buffer->Length(), 8 * kMiB);
    ASSERT_NE(scratch.Allocate(16, &allocation, 16), nullptr);
    EXPECT_EQ(allocation.buffer->Length(), 8 * kMiB) << "the big chunk still has room";
    EXPECT_EQ(Labels(), (std::vector<std::string>{"\"ScratchBuffer0_0\""}));
}

TEST_F(MetalScratchBufferTest, EachFrameMovesToAChunkReusedOnlyOnceTheGpuIsDone)
{
    MetalScratchBuffer scratch(0, MetalScratchBuffer::kDefaultChunkSize, 16, 4, environment);
    // Without frame updates the pool has no target size, so every switch looks for a done chunk.
    ScratchAllocation a, b, c;
    clock.BeginFrame();
    scratch.Allocate(16, &a, 16);
    clock.BeginFrame();
    scratch.Allocate(16, &b, 16);
    EXPECT_NE(b.buffer, a.buffer) << "frame 1 may still be read";
    clock.PublishCompleted(2);
    clock.BeginFrame();
    scratch.Allocate(16, &c, 16);
    EXPECT_EQ(c.buffer, a.buffer) << "frame 1 completed: its chunk comes back";
    EXPECT_EQ(c.offset, 0u);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"\"ScratchBuffer0_0\"", "\"ScratchBuffer0_1\""}));
}

TEST_F(MetalScratchBufferTest, AFullPoolGivesItsOldestChunkANewBuffer)
{
    MetalScratchBuffer scratch(0, 1024, 2, 1, environment);
    std::vector<std::shared_ptr<host::metal::Buffer>> buffers;
    for (int frame = 0; frame < 4; ++frame)
    {
        NextFrame(scratch);
        ScratchAllocation allocation;
        ASSERT_NE(scratch.Allocate(16, &allocation, 16), nullptr);
        buffers.push_back(allocation.buffer);
    }
    // Nothing completed: frames 1 and 2 made chunks, then the pool was full and its oldest chunk
    // got a fresh buffer each time; the old buffers stay alive with whoever holds them.
    for (size_t i = 0; i < buffers.size(); ++i)
        for (size_t j = i + 1; j < buffers.size(); ++j)
            EXPECT_NE(buffers[i], buffers[j]) << i << " " << j;
    // Two chunks in all: the current one and one in the pool.
    EXPECT_EQ(scratch.PoolSize(), 1u);
}

TEST_F(MetalScratchBufferTest, BelowItsTargetSizeThePoolGrowsInsteadOfReusing)
{
    MetalScratchBuffer scratch(0, 1024, 16, 4, environment);
    // Two chunk switches a frame: the target pool size becomes 3 x 2 = 6.
    NextFrame(scratch);
    scratch.Allocate(600, nullptr, 16);
    scratch.Allocate(600, nullptr, 16);
    NextFrame(scratch);
    ASSERT_EQ(scratch.TargetPoolSize(), 6);
    clock.PublishCompleted(1000);
    std::vector<std::shared_ptr<host::metal::Buffer>> seen;
    ScratchAllocation allocation;
    for (int i = 0; i < 3; ++i)
    {
        scratch.Allocate(600, &allocation, 16);
        seen.push_back(allocation.buffer);
    }
    // Every chunk is done, but with at most 4 pooled the pool grows: three new buffers.
    EXPECT_EQ(Labels().size(), 5u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
}

TEST_F(MetalScratchBufferTest, HeapScratchTakesChunksFromAVolatileHeapAndMakesThemAliasable)
{
    struct Case
    {
        bool heaps;
        uint32_t options;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {false, 0, {"\"ScratchBuffer5_0\"", "\"ScratchBuffer5_1\"", "\"ScratchBuffer5_2\""}},
        {true, 32, {"\"HeapScratchBuffer5\"", "\"ScratchBuffer5_0\"", "\"ScratchBuffer5_1\"", "\"ScratchBuffer5_2\""}},
    };
    for (const Case& test : cases)
    {
        device->ClearCommandLog();
        environment.heapsAvailable = test.heaps;
        MetalScratchBuffer scratch(MetalScratchBuffer::kHeapKind, MetalScratchBuffer::kDefaultChunkSize, 1, 4,
                                   environment);
        scratch.SetHeapSize(64 * kMiB);
        std::vector<ScratchAllocation> allocations(3);
        for (ScratchAllocation& allocation : allocations)
        {
            NextFrame(scratch);
            ASSERT_NE(scratch.Allocate(256, &allocation, 16), nullptr);
            EXPECT_EQ(allocation.buffer->Options(), test.options);
            EXPECT_EQ(scratch.QueueAliasable(allocation), test.heaps);
        }
        EXPECT_EQ(Labels(), test.labels) << test.heaps;
        if (!test.heaps)
            continue;
        ASSERT_TRUE(scratch.GetHeap());
        EXPECT_EQ(scratch.GetHeap()->Size(), 64 * kMiB);
        EXPECT_EQ(scratch.GetHeap()->GetPurgeableState(), host::metal::kPurgeableStateVolatile);
        EXPECT_TRUE(scratch.GetHeapFence());
        EXPECT_FALSE(allocations[2].buffer->IsAliasable());
        NextFrame(scratch);
        EXPECT_TRUE(allocations[2].buffer->IsAliasable());
    }
}

TEST_F(MetalScratchBufferTest, TrimmingFreesIdleChunksButKeepsTheMinimumAndBusyOnes)
{
    MetalScratchBuffer scratch(0, 1024, 16, 2, environment);
    // Eight frames' chunks in the pool, then a long quiet stretch.
    for (int frame = 0; frame < 8; ++frame)
    {
        NextFrame(scratch);
        scratch.Allocate(16, nullptr, 16);
    }
    NextFrame(scratch);
    scratch.Allocate(16, nullptr, 16);
    EXPECT_EQ(scratch.PoolSize(), 8u);
    // Frames up to 4 are done; 5 to 9 may still be read.
    clock.PublishCompleted(5);
    size_t previous = scratch.PoolSize();
    for (int update = 0; update < 600; ++update)
    {
        NextFrame(scratch);
        ASSERT_LE(scratch.PoolSize(), previous);
        previous = scratch.PoolSize();
    }
    // Only completed chunks go, and only while at least two of them stay idle: three of the four.
    EXPECT_EQ(scratch.PoolSize(), 5u);
    clock.PublishCompleted(1000);
    for (int update = 0; update < 600; ++update)
        NextFrame(scratch);
    // With every chunk idle the pool shrinks to the target size (3 x one switch per frame).
    EXPECT_EQ(scratch.PoolSize(), 3u);
}

TEST_F(MetalScratchBufferTest, TheRetiredListIsSweptOnEveryTenthFrame)
{
    struct Case
    {
        int32_t frame;
        bool force;
        size_t left;
    };
    const Case cases[] = {{20, false, 1}, {21, false, 2}, {21, true, 0}};
    for (const Case& test : cases)
    {
        MetalFrameClock caseClock;
        RetiredScratchChunks list;
        MetalScratchEnvironment caseEnvironment = environment;
        caseEnvironment.clock = &caseClock;
        caseEnvironment.retired = &list;
        for (int32_t frame : {5, 15})
        {
            while (caseClock.FrameCounter() < frame)
                caseClock.BeginFrame();
            MetalScratchBuffer scratch(0, 1024, 16, 4, caseEnvironment);
            scratch.Allocate(16, nullptr, 16);
        }
        ASSERT_EQ(list.Count(), 2u) << "both current chunks were still busy at reset";
        caseClock.PublishCompleted(10);
        while (caseClock.FrameCounter() < test.frame)
            caseClock.BeginFrame();
        SweepRetiredScratchChunks(list, test.force, caseClock);
        EXPECT_EQ(list.Count(), test.left) << test.frame << " " << test.force;
    }
}
}
