/*
 * Checks how a linear allocator carves memory out of a bounded set of equal blocks, falls back to
 * overflow allocations, and reports allocations that live too long. Each test builds its own
 * allocator from a block size, a maximum block count, a flag that turns the age warnings on, and a
 * name. Some checks read the 8-byte header in front of a pointer directly, and frames pass only
 * through explicit FrameMaintenance calls. Where messages matter, a LogCapture is opened after the
 * setup, so it holds just what the later steps log.
 */
#include "Runtime/Memory/ThreadsafeLinearAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::LogCapture;

// The tests compare these texts whole, so a change of wording in the allocator must be repeated
// here. kHint is expected right after each of the other two.
const char* const kOldAllocations = "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
const char* const kLeftovers = "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance";
const char* const kHint = "Define TLA_DEBUG_STACK_LEAK to print the call stacks of the leaked allocations.";

// Bits 0-7 hold the block index, bit 8 the overflow flag, bits 32-59 the magic and bits 60-63 the
// frame. Copying with memcpy avoids alignment and aliasing trouble. The tests read the header of a
// freed pointer only when it came from a block.
uint64_t HeaderWord(const void* ptr)
{
    uint64_t word;
    std::memcpy(&word, static_cast<const char*>(ptr) - 8, 8);
    return word;
}

TEST(ThreadsafeLinearAllocator, CarvesTheCurrentBlockAndWritesTheHeader)
{
    ThreadsafeLinearAllocator allocator(4096, 4, true, "LINEAR");
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_EQ(allocator.GetReservedSize(), 4096u);
    void* a = allocator.Allocate(100, 16);
    void* b = allocator.Allocate(100, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_TRUE(allocator.Contains(a));
    EXPECT_EQ(allocator.GetPtrSize(b), 100u);
    uint64_t word = HeaderWord(a);
    EXPECT_EQ(word & 0xFF, 0u);                            // block 0
    EXPECT_EQ((word >> 8) & 1, 0u);                        // not overflow
    EXPECT_EQ((word >> 32) & 0xFFFFFFF, 0xD06F00Du);       // live magic
    EXPECT_EQ(word >> 60, 0u);                             // frame 0
    allocator.Deallocate(a);
    // Freeing rewrites the magic in place, which tells a dead header from a live one.
    EXPECT_EQ((HeaderWord(a) >> 32) & 0xFFFFFFF, 0xDCDCDCDu);
    // Only b's 100 bytes are still live, yet the total stays above 200: a's share is not given
    // back while its block holds another allocation. It drops to 0 once b goes too.
    EXPECT_GT(allocator.GetAllocatedMemorySize(), 200u);
    allocator.Deallocate(b);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST(ThreadsafeLinearAllocator, OversizedRequestsOverflow)
{
    ThreadsafeLinearAllocator allocator(4096, 4, true, "LINEAR");
    // size + alignment + 15 >= block size always overflows.
    void* edge = allocator.Allocate(4096 - 16 - 15, 16);
    // 4065 + 16 + 15 = 4096 reaches the block size, so this request overflows. One byte less, 4064
    // + 31 = 4095, still fits a block below.
    EXPECT_EQ((HeaderWord(edge) >> 8) & 1, 1u);
    EXPECT_EQ(allocator.GetOverflowCount(), 1);
    EXPECT_TRUE(allocator.Contains(edge));
    void* fits = allocator.Allocate(4096 - 16 - 16, 16);
    EXPECT_EQ((HeaderWord(fits) >> 8) & 1, 0u);
    allocator.Deallocate(edge);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
    EXPECT_FALSE(allocator.Contains(edge));
    allocator.Deallocate(fits);
}

TEST(ThreadsafeLinearAllocator, FullBlocksAreReusedOnceEmptyAndAtMostMaxBlocksExist)
{
    ThreadsafeLinearAllocator allocator(1024, 2, true, "LINEAR");
    std::vector<void*> live;
    // 40 requests of 100 bytes need at least 4000 bytes, while two blocks hold 2048, so some must
    // overflow.
    for (int i = 0; i < 40; ++i)
        live.push_back(allocator.Allocate(100, 16));
    EXPECT_EQ(allocator.GetBlockCount(), 2);
    EXPECT_GT(allocator.GetOverflowCount(), 0);
    for (void* ptr : live)
        allocator.Deallocate(ptr);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
    // With every block empty again, allocations come from blocks, not overflow.
    void* again = allocator.Allocate(100, 16);
    EXPECT_EQ((HeaderWord(again) >> 8) & 1, 0u);
    allocator.Deallocate(again);
}

TEST(ThreadsafeLinearAllocator, DoubleFreeIsReportedAndIgnored)
{
    ThreadsafeLinearAllocator allocator(4096, 4, true, "LINEAR");
    void* ptr = allocator.Allocate(32, 16);
    allocator.Deallocate(ptr);
    LogCapture log;
    allocator.Deallocate(ptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST(ThreadsafeLinearAllocator, AllocationsFourFramesOldAreReportedOncePerFrame)
{
    ThreadsafeLinearAllocator allocator(4096, 4, true, "LINEAR");
    void* frame0 = allocator.Allocate(16, 16);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(log.Count(), 0u);
    allocator.FrameMaintenance(false); // the frame index comes round to 0 again
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{kOldAllocations, kHint}));
    EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    // These four calls bring the index round to 0 a second time with the allocation still alive,
    // and the warning is not repeated.
    for (int i = 0; i < 4; ++i)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(log.Count(), 2u);
    // Passing true asks for the leftover report, which covers what is still allocated whatever was
    // said about its age before.
    allocator.FrameMaintenance(true);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{kOldAllocations, kHint, kLeftovers, kHint}));
    allocator.Deallocate(frame0);
}

// Each thread counts its frames in a slot of its own (later threads share one); an allocation
// freed on another thread must still leave its frame's count, and one left alive must still be
// reported once its frame comes round.
TEST(ThreadsafeLinearAllocator, FrameAgeCountsFollowAllocationsAcrossThreads)
{
    ThreadsafeLinearAllocator allocator(65536, 4, true, "LINEAR");
    constexpr int kThreads = 70; // beyond the threads with a slot of their own
    std::vector<void*> made(kThreads);
    // Joining inside the loop runs the threads one after another, so the order in which they first
    // allocate is fixed and the last ones are those that share a slot.
    for (int t = 0; t < kThreads; ++t)
        std::thread([&, t] { made[t] = allocator.Allocate(16, 16); }).join();
    // The survivor comes from a thread in the shared slot, the case where a count is easiest to
    // lose.
    void* kept = made[kThreads - 1];
    void* keptOwned = made[0];
    LogCapture log;
    allocator.FrameMaintenance(false);
    for (int t = 1; t < kThreads - 1; ++t)
        allocator.Deallocate(made[t]); // freed on the main thread, a frame later
    // A thread that made nothing frees an allocation from an owned slot, so the count must go down
    // for the slot that made it, not for the one that frees it.
    std::thread([&] { allocator.Deallocate(keptOwned); }).join();
    allocator.FrameMaintenance(false);
    allocator.FrameMaintenance(false);
    EXPECT_EQ(log.Count(), 0u);
    allocator.FrameMaintenance(false); // frame 0 comes round with one allocation alive
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{kOldAllocations, kHint}));
    allocator.Deallocate(kept);
    // Two full rounds of four frames: a count left behind by any of the frees would bring the
    // warning up again.
    for (int i = 0; i < 8; ++i)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(log.Count(), 2u);
}

TEST(ThreadsafeLinearAllocator, BackgroundAllocatorDoesNotWarnAboutAge)
{
    ThreadsafeLinearAllocator allocator(4096, 4, false, "LINEAR");
    void* ptr = allocator.Allocate(16, 16);
    LogCapture log;
    // Eight calls bring frame 0 round twice, where the age check would have warned after four.
    for (int i = 0; i < 8; ++i)
        allocator.FrameMaintenance(false);
    EXPECT_EQ(log.Count(), 0u);
    allocator.Deallocate(ptr);
}

TEST(ThreadsafeLinearAllocator, ThreadsCarveDisjointAllocations)
{
    ThreadsafeLinearAllocator allocator(16384, 8, true, "LINEAR");
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::vector<unsigned char*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
            {
                auto* ptr = static_cast<unsigned char*>(allocator.Allocate(24, 16));
                // The value names both thread and iteration: thread 3 writes 111 to 117, thread 2
                // writes 74 to 80, so an overlap between threads shows up as a wrong byte.
                std::memset(ptr, t * 37 + i % 7, 24);
                made[t].push_back(ptr);
                // Freeing the oldest at every third step mixes frees with the other threads'
                // allocations. At i = 0 the pointer just made is freed again at once.
                if (i % 3 == 0)
                {
                    allocator.Deallocate(made[t].front());
                    made[t].erase(made[t].begin());
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
    {
        for (size_t i = 0; i < made[t].size(); ++i)
        {
            // Frees take from the front, so the survivors are the last ones made. With 167 frees
            // 333 remain, and survivor 0 was made in iteration 500 - 333 = 167.
            size_t original = kEach - made[t].size() + i;
            unsigned char expected = static_cast<unsigned char>(t * 37 + original % 7);
            for (int b = 0; b < 24; ++b)
                ASSERT_EQ(made[t][i][b], expected);
        }
        for (unsigned char* ptr : made[t])
            allocator.Deallocate(ptr);
    }
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
}
}
