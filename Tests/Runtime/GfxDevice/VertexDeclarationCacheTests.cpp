/*
 * Checks that a vertex declaration is created once per distinct layout and that later lookups
 * return the same pointer, on one thread and on several. A counting subclass of the cache records
 * each creation, and Layout turns a number into a distinct key. Both kinds of cache are covered,
 * as picked by the threading mode, and the double cache is also driven directly to show when
 * outgrown tables are released. Tests that race threads join them before reading the results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Owns the declarations it makes and deletes them in its destructor. DestroyVertexDeclaration does
// nothing, so Clear leaves earlier pointers valid and nothing is deleted twice. The counter is
// atomic but the vectors are plain, so creation calls must not overlap.
class CountingDeclarationCache : public VertexDeclarationCache
{
public:
    using VertexDeclarationCache::VertexDeclarationCache;
    ~CountingDeclarationCache() override
    {
        for (VertexDeclaration* declaration : made)
            delete declaration;
    }

    std::atomic<int> creations{0};
    std::vector<VertexDeclaration*> made;
    std::vector<VertexChannelsInfo> createdKeys;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override
    {
        creations.fetch_add(1);
        // Widen the window in which a second thread could miss as well.
        std::this_thread::yield();
        VertexDeclaration* declaration = new VertexDeclaration(layout);
        made.push_back(declaration);
        createdKeys.push_back(layout);
        return declaration;
    }
    void DestroyVertexDeclaration(VertexDeclaration*) override {}
};

// Gives a different key for each seed the tests use. The offset keeps the low eight bits and the
// dimension counts the 256s: seeds 44 and 300 both give stream 0 and offset 44, but dimensions 1
// and 2.
VertexChannelsInfo Layout(int seed)
{
    VertexChannelsInfo layout{};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {static_cast<uint8_t>(seed % 4), static_cast<uint8_t>(seed & 0xFF), 1, static_cast<uint8_t>(1 + seed / 256)};
    return layout;
}

// Stream 1 lies between two used streams and still counts as unused, so the marks come from the
// channels and not from the highest stream number.
TEST(VertexDeclarationTest, MarksOnlyTheStreamsItsChannelsRead)
{
    VertexChannelsInfo layout{};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[3] = {2, 12, 0, 2};
    VertexDeclaration declaration(layout);
    EXPECT_TRUE(declaration.IsStreamUsed(0));
    EXPECT_FALSE(declaration.IsStreamUsed(1));
    EXPECT_TRUE(declaration.IsStreamUsed(2));
    EXPECT_FALSE(declaration.IsStreamUsed(3));
}

TEST(VertexDeclarationCacheTest, ThreadingModeChoosesTheDoubleCache)
{
    const std::pair<DeviceThreadingMode, bool> cases[] = {{ThreadingDirect, false}, {ThreadingClientInline, false}, {ThreadingClientWorker, true},
        {ThreadingClientWorkerJobs, true}, {ThreadingClientWorkerDeviceJobs, true}, {ThreadingDirectJobs, true}};
    for (const auto& [mode, expected] : cases)
        EXPECT_EQ(CountingDeclarationCache(mode).UsesDoubleCache(), expected) << mode;
}

// With 300 seeds the keys pass 256, so some differ in dimension alone. After Clear the same key
// has to be created again, which makes the count 301.
TEST(VertexDeclarationCacheTest, EachLayoutIsCreatedOnceInBothModes)
{
    for (DeviceThreadingMode mode : {ThreadingDirect, ThreadingDirectJobs})
    {
        CountingDeclarationCache cache(mode);
        std::vector<VertexDeclaration*> first;
        for (int i = 0; i < 300; ++i)
            first.push_back(cache.GetVertexDeclaration(Layout(i)));
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(cache.GetVertexDeclaration(Layout(i)), first[i]) << mode << " " << i;
        EXPECT_EQ(cache.creations.load(), 300) << mode;
        cache.Clear();
        EXPECT_NE(cache.GetVertexDeclaration(Layout(0)), nullptr);
        EXPECT_EQ(cache.creations.load(), 301) << mode;
    }
}

// Compared from the first word, 3 against 0 would put low after high. The result is the reverse
// because word 6 decides first, and there high is the larger.
TEST(VertexDeclarationCacheTest, MapOrderComparesTheLastWordFirst)
{
    VertexChannelsInfo low{};
    VertexChannelsInfo high{};
    low.channels[0].stream = 3;   // word 0
    high.channels[13].format = 1; // word 6
    VertexChannelsInfoLess less;
    EXPECT_TRUE(less(low, high));
    EXPECT_FALSE(less(high, low));
    EXPECT_FALSE(less(low, low));
}

// Both threads ask for the same new key. A collision depends on timing, so the attempt is repeated
// with a fresh cache each round.
TEST(VertexDeclarationCacheTest, TwoThreadsMissingTogetherCreateOnce)
{
    for (int round = 0; round < 200; ++round)
    {
        CountingDeclarationCache cache(ThreadingClientWorker);
        std::atomic<bool> go{false};
        VertexDeclaration* seen[2] = {nullptr, nullptr};
        std::thread threads[2];
        for (int t = 0; t < 2; ++t)
        {
            threads[t] = std::thread([&, t] {
                // Holds both threads until they have been started, so that their lookups fall
                // close together.
                while (!go.load())
                {
                }
                seen[t] = cache.GetVertexDeclaration(Layout(round));
            });
        }
        go.store(true);
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_EQ(cache.creations.load(), 1) << round;
        ASSERT_EQ(seen[0], seen[1]);
    }
}

// Sixteen insertions leave 32 buckets and the seventeenth doubles them to 64. A replaced table
// survives the first frame end after its retirement and goes at the second, so a reader still
// using it within that time is not cut off.
TEST(VertexDeclarationCacheTest, GrowthKeepsTheOldTableUntilTheFollowingFrameEnds)
{
    GfxDoubleCache<VertexChannelsInfo, VertexDeclaration, GfxGenericHash> cache;
    std::vector<VertexDeclaration> storage;
    // The cache keeps pointers to these elements, so the vector must not reallocate. The 17
    // declarations made here fit in the reserved 40.
    storage.reserve(40);
    auto make = [&](const VertexChannelsInfo& key) {
        storage.emplace_back(key);
        return &storage.back();
    };
    for (int i = 0; i < 16; ++i)
        cache.Get(Layout(i), make);
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    // Readers never see a table change under them: every insertion publishes a copy.
    EXPECT_EQ(cache.GetRetiredTableCount(), 16u);
    cache.OnFrameEnd();
    cache.Get(Layout(16), make);
    EXPECT_EQ(cache.GetBucketCount(), 64u);
    EXPECT_EQ(cache.GetRetiredTableCount(), 17u);
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(cache.Find(Layout(i)), &storage[i]) << i;
    cache.OnFrameEnd();
    // The sixteen tables from the first frame have now seen two frame ends. The one retired by the
    // seventeenth insertion has seen one and stays.
    EXPECT_EQ(cache.GetRetiredTableCount(), 1u);
    cache.OnFrameEnd();
    EXPECT_EQ(cache.GetRetiredTableCount(), 0u);

    // Keys whose bytes are all 0xFE or all 0xFF are refused: Get returns null without calling
    // make, so storage stays at 17.
    VertexChannelsInfo reserved;
    std::memset(static_cast<void*>(&reserved), 0xFE, sizeof(reserved));
    EXPECT_EQ(cache.Get(reserved, make), nullptr);
    std::memset(static_cast<void*>(&reserved), 0xFF, sizeof(reserved));
    EXPECT_EQ(cache.Get(reserved, make), nullptr);
    EXPECT_EQ(storage.size(), 17u);
}

TEST(VertexDeclarationCacheTest, ManyThreadsReadWhileTheTableGrows)
{
    CountingDeclarationCache cache(ThreadingDirectJobs);
    constexpr int kLayouts = 500;
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    std::vector<VertexDeclaration*> results[4];
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            // Each thread walks the keys with its own step. Thread 0 visits each of the 500 once,
            // while thread 3 steps by 4 and meets 125 keys four times, so hits and misses mix
            // while the table grows.
            for (int i = 0; i < kLayouts; ++i)
                results[t].push_back(cache.GetVertexDeclaration(Layout((i * (t + 1)) % kLayouts)));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(cache.creations.load(), kLayouts);
    for (int i = 0; i < kLayouts; ++i)
    {
        VertexDeclaration* expected = cache.GetVertexDeclaration(Layout(i));
        for (int t = 0; t < 4; ++t)
            if (results[t][i] != cache.GetVertexDeclaration(Layout((i * (t + 1)) % kLayouts)))
                mismatches.fetch_add(1);
        EXPECT_NE(expected, nullptr);
    }
    EXPECT_EQ(mismatches.load(), 0);
    cache.OnFrameEnd();
    cache.OnFrameEnd();
}

TEST(VertexDeclarationCacheTest, HitsAllocateNothing)
{
    CountingDeclarationCache cache(ThreadingClientWorker);
    const VertexChannelsInfo layout = Layout(7);
    // The miss that creates the entry comes before the counter starts, so just the hits are
    // measured.
    VertexDeclaration* declaration = cache.GetVertexDeclaration(layout);
    orvan::test::AllocationCounter counter;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(cache.GetVertexDeclaration(layout), declaration);
    EXPECT_EQ(counter.Allocations(), 0);
}
}
