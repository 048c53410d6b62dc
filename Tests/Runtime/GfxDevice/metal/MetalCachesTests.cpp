#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/metal/DelayedDeletor.h"
#include "Runtime/GfxDevice/metal/GfxBytesHash.h"
#include "Runtime/GfxDevice/metal/MetalStateObjectCaches.h"
#include "Runtime/GfxDevice/metal/TextureEntryPool.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Runtime/Core/EndOfFrameCallbacks.h"

namespace
{
// Shaped like a pipeline key: pointers and small numbers, zero-filled.
struct Key
{
    uint64_t words[6];
};
static_assert(sizeof(Key) == 48);

Key MakeKey(int i)
{
    Key key;
    std::memset(&key, 0, sizeof(key));
    key.words[0] = static_cast<uint64_t>(i);
    key.words[5] = 0x1234;
    return key;
}

using Cache = GfxDoubleCache<Key, int, GfxBytesHash<Key>>;

TEST(GfxDoubleCacheTest, AFailedCreationIsCachedAsNull)
{
    Cache cache(RetireTableAfterNextFrame);
    int creations = 0;
    auto fail = [&](const Key&) -> int* {
        ++creations;
        return nullptr;
    };
    EXPECT_EQ(cache.Get(MakeKey(1), fail), nullptr);
    EXPECT_EQ(cache.Get(MakeKey(1), fail), nullptr);
    EXPECT_EQ(cache.Find(MakeKey(1)), nullptr);
    EXPECT_EQ(creations, 1);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    // Insert keeps what is there, even a null.
    int value = 7;
    EXPECT_EQ(cache.Insert(MakeKey(1), &value), nullptr);
    EXPECT_EQ(cache.Insert(MakeKey(2), &value), &value);
    cache.Erase(MakeKey(1));
    EXPECT_EQ(cache.Get(MakeKey(1), [&](const Key&) { return &value; }), &value);
    EXPECT_EQ(cache.GetEntryCount(), 2u);
    TriggerEndOfFrameCallbacks();
    TriggerEndOfFrameCallbacks();
}

// The Metal device's vertex declarations are a double cache too: the tables their new layouts replace go to
// the end-of-frame callbacks like every other Metal cache's, instead of waiting in the cache for frame ends
// nobody reports. (LeakSanitizer sees any table the callbacks did not free.)
TEST(GfxDoubleCacheTest, MetalVertexDeclarationTablesRetireThroughTheEndOfFrameCallbacks)
{
    TriggerEndOfFrameCallbacks();
    TriggerEndOfFrameCallbacks();
    VertexDeclarationCacheMetal cache(ThreadingClientWorker);
    ASSERT_TRUE(cache.UsesDoubleCache());
    VertexChannelsInfo a{};
    a.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    VertexChannelsInfo b = a;
    b.channels[kShaderChannelTexCoord0] = {1, 0, 0, 2};
    VertexDeclaration* first = cache.GetVertexDeclaration(a);
    VertexDeclaration* second = cache.GetVertexDeclaration(b);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(cache.GetVertexDeclaration(a), first);
    EXPECT_EQ(cache.GetRetiredTableCount(), 0u);
    TriggerEndOfFrameCallbacks();
    EXPECT_EQ(cache.GetVertexDeclaration(b), second);
    TriggerEndOfFrameCallbacks();
}

TEST(GfxDoubleCacheTest, ARetiredTableIsFreedAtTheSecondEndOfFrame)
{
    static int freed = 0;
    freed = 0;
    // Whatever was queued before runs first.
    TriggerEndOfFrameCallbacks();
    TriggerEndOfFrameCallbacks();
    RetireTableAfterNextFrame({&freed, [](void*) { ++freed; }});
    TriggerEndOfFrameCallbacks();
    EXPECT_EQ(freed, 0);
    TriggerEndOfFrameCallbacks();
    EXPECT_EQ(freed, 1);
    TriggerEndOfFrameCallbacks();
    EXPECT_EQ(freed, 1);
}

TEST(GfxDoubleCacheTest, ReadersFindEveryEarlierKeyWhileAWriterAddsAndErases)
{
    Cache cache(RetireTableAfterNextFrame);
    std::vector<int> values(2000);
    for (int i = 0; i < 100; ++i)
        cache.Get(MakeKey(i), [&](const Key&) { return &values[i]; });
    std::atomic<int> misses{0};
    // Each round is one frame: readers probe while the writer adds and erases, and the frame ends
    // once no reader is inside a table any more, as the engine's frame end comes after its jobs.
    for (int round = 0; round < 5; ++round)
    {
        std::atomic<bool> done{false};
        std::vector<std::thread> readers;
        for (int t = 0; t < 2; ++t)
            readers.emplace_back([&] {
                while (!done.load(std::memory_order_acquire))
                    for (int i = 0; i < 100; ++i)
                        if (cache.Find(MakeKey(i)) != &values[i])
                            misses.fetch_add(1);
            });
        for (int i = 100 + round * 380; i < 100 + (round + 1) * 380; ++i)
        {
            cache.Get(MakeKey(i), [&](const Key&) { return &values[i]; });
            if (i % 3 == 0 && i >= 150)
                cache.Erase(MakeKey(i - 50));
        }
        done.store(true, std::memory_order_release);
        for (std::thread& reader : readers)
            reader.join();
        TriggerEndOfFrameCallbacks();
    }
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(cache.Find(MakeKey(1999)), &values[1999]);
    EXPECT_EQ(cache.Find(MakeKey(1998 - 50)), nullptr);
    TriggerEndOfFrameCallbacks();
    TriggerEndOfFrameCallbacks();
}

TEST(StateObjectCacheTest, EqualDescriptionsShareOneObjectAndAnyByteMakesAnother)
{
    MetalStateObjectCaches caches;
    GfxBlendState blend{};
    const DeviceBlendState* first = caches.blend.Get(blend);
    EXPECT_EQ(caches.blend.Get(GfxBlendState{}), first);
    std::vector<const DeviceBlendState*> seen{first};
    for (size_t byte = 0; byte < sizeof(GfxBlendState); ++byte)
    {
        GfxBlendState changed{};
        reinterpret_cast<uint8_t*>(&changed)[byte] ^= 1;
        const DeviceBlendState* object = caches.blend.Get(changed);
        EXPECT_EQ(std::memcmp(&object->sourceState, &changed, sizeof(changed)), 0);
        for (const DeviceBlendState* other : seen)
            EXPECT_NE(object, other) << byte;
        seen.push_back(object);
    }
    // Interned objects keep their addresses while the table grows.
    EXPECT_EQ(caches.blend.Get(GfxBlendState{}), first);
    EXPECT_EQ(caches.blend.Count(), sizeof(GfxBlendState) + 1);

    GfxStencilState stencil{};
    stencil.stencilEnable = 1;
    EXPECT_EQ(caches.stencil.Get(stencil), caches.stencil.Get(stencil));
    EXPECT_NE(caches.stencil.Get(stencil), caches.stencil.Get(GfxStencilState{}));
    EXPECT_EQ(caches.depth.Get(GfxDepthState{}), caches.depth.Get(GfxDepthState{}));
    EXPECT_EQ(caches.raster.Get(GfxRasterState{}), caches.raster.Get(GfxRasterState{}));
}

TEST(StateObjectCacheTest, ThreadsInterningTheSameDescriptionsGetTheSameObjects)
{
    StateObjectCache<GfxRasterState, DeviceRasterState> cache;
    std::vector<const DeviceRasterState*> results[3];
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i)
            {
                GfxRasterState state{};
                state.depthBias = i;
                results[t].push_back(cache.Get(state));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(cache.Count(), 300u);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}
}

namespace
{
// Records come from blocks of 255: a record freed in the block being used is the next one handed
// out, a full pool takes a new block, and blocks stay until the pool goes.
TEST(TextureEntryPoolTest, FreedRecordsAreReusedAndBlocksOnlyGrow)
{
    TextureEntryPool pool;
    std::vector<TextureEntryMetal*> entries;
    for (int i = 0; i < TextureEntryPool::kBlockEntries; ++i)
        entries.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 1u);
    std::vector<TextureEntryMetal*> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    TextureEntryMetal* reused = entries[10];
    reused->flags = 7;
    pool.Free(reused);
    TextureEntryMetal outside;
    pool.Free(&outside);
    TextureEntryMetal* again = pool.Allocate();
    EXPECT_EQ(again, reused);
    EXPECT_EQ(again->flags, 0);
    EXPECT_EQ(pool.BlockCount(), 1u);
    entries.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 2u);
    for (TextureEntryMetal* entry : entries)
        pool.Free(entry);
    EXPECT_EQ(pool.BlockCount(), 2u);
}
}
