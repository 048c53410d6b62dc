/*
 * Runs the runtime's start-up and cleanup callbacks once and checks what the terrain and wind code
 * sets up in between: managers, memory pools, property names, layout hashes and a message
 * identifier. After cleanup the getters checked return null again and no terrain or wind block may
 * still be allocated.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/FixedBlockAllocator.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Terrain/TerrainRenderingSupport.h"
#include "Runtime/Terrain/TreeWindManager.h"
#include "Runtime/Wind/WindManager.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
TEST(TerrainStartup, RecordsLiveFromStartUpToShutdownAndGiveTheirMemoryBack)
{
    // Built before start-up and counting all threads, so that the callbacks' own allocations are
    // included in the balance at the end.
    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    RunRuntimeInitCallbacks();
    EXPECT_NE(GetWindManager(), nullptr);
    struct Pool
    {
        const FixedBlockAllocator* pool;
        const char* name;
        int blockSize;
    };
    // These pool pointers hold only until the cleanup callbacks run, after which the getters
    // return null.
    const Pool pools[] = {
        {GetQuadTreeNodeRendererPool(), "QuadTreeNodeRenderer", 296},
        {GetQuadTreeBatchedNodeRendererPool(), "QuadTreeBatchedNodeRenderer", 352},
        {GetSpeedTreeLocalWindPool(), "SpeedTreeLocalWind", 1904},
    };
    for (const Pool& pool : pools)
    {
        // Fatal on purpose: the checks below dereference the pointer.
        ASSERT_NE(pool.pool, nullptr) << pool.name;
        EXPECT_EQ(std::string(pool.pool->GetName()), pool.name);
        EXPECT_EQ(pool.pool->GetBlockSize(), pool.blockSize) << pool.name;
        EXPECT_EQ(pool.pool->GetChunkSize() % 4096, 0) << pool.name;
    }
    EXPECT_NE(GetTreeWindManager(), nullptr);
    EXPECT_NE(GetTreeWindUpdateHook(), nullptr);
    ASSERT_NE(GetSplatMaterialData(), nullptr);
    EXPECT_TRUE(GetSplatMaterialData()->control.IsValid());
    ASSERT_NE(GetTerrainPatchBufferSlots(), nullptr);
    // The slots exist from start-up, but this one has no buffer yet.
    EXPECT_EQ(GetTerrainPatchBufferSlots()[15].buffer, nullptr);
    EXPECT_TRUE(GetTerrainPropertyID("_ST_WindLeaf2Twitch").IsValid());
    EXPECT_TRUE(GetTerrainPropertyID("_TerrainNormalmapTexture").IsValid());
    EXPECT_FALSE(GetTerrainPropertyID("_NotATerrainName").IsValid());
    const TreeWindLayoutHashes& hashes = GetTreeWindLayoutHashes();
    EXPECT_NE(hashes.full, 0u);
    EXPECT_NE(hashes.reduced, 0u);
    // The two vertex layouts must hash differently, or one could be taken for the other.
    EXPECT_NE(hashes.full, hashes.reduced);
    EXPECT_EQ(kOnTerrainChanged.options, 1);
    EXPECT_EQ(std::string(kOnTerrainChanged.parameterClassName), "TerrainChangedFlags");

    // A local wind from the pool, given back at shutdown.
    ASSERT_NE(GetTreeWindManager()->CreateLocalWind(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))), nullptr);
    RunRuntimeCleanupCallbacks();
    EXPECT_EQ(GetWindManager(), nullptr);
    EXPECT_EQ(GetTreeWindManager(), nullptr);
    EXPECT_EQ(GetQuadTreeNodeRendererPool(), nullptr);
    // The test never frees the local wind itself, so zero is reached only if cleanup returned it
    // together with the pools and managers.
    EXPECT_EQ(counter.LiveBlocks(kMemTerrain), 0);
    EXPECT_EQ(counter.LiveBlocks(kMemWind), 0);
}
}
