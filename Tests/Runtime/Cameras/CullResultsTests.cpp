#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>

namespace
{
TEST(CullResults, IndexListsAreAlignedJobTemporaryBlocksStartingEmpty)
{
    orvan::test::AllocationCounter counter;
    IndexList list;
    ASSERT_TRUE(CreateIndexList(list, 100));
    EXPECT_EQ(list.size, 0);
    EXPECT_EQ(list.reservedSize, 100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.indices) % 16, 0u);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 1);
    FreeIndexList(list);
    EXPECT_EQ(list.indices, nullptr);
    EXPECT_EQ(list.reservedSize, 0);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);

    ASSERT_TRUE(CreateIndexList(list, 0));
    EXPECT_EQ(list.indices, nullptr);
    FreeIndexList(list);
}

TEST(CullResults, RecordsStartAsTheCullingExpects)
{
    const CulledLight light;
    EXPECT_EQ(light.shadowedLightIndex, -1);
    EXPECT_EQ(light.fade, 1.0f);
    const ShadowedLight shadowed;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(shadowed.casterBounds.m_Min, Vector3f(inf, inf, inf));
    EXPECT_EQ(shadowed.casterBounds.m_Max, Vector3f(-inf, -inf, -inf));
    EXPECT_EQ(shadowed.extraCasterCount, 0);

    const CullResults results;
    EXPECT_TRUE(results.assignProbesToNodes);
    EXPECT_EQ(results.lodBias, -1.0f);
    EXPECT_FALSE(results.culled);
    EXPECT_EQ(results.sceneRenderData, nullptr);
    EXPECT_EQ(results.activeLights.lights.get_memory_label().identifier, kMemTempJobAlloc.identifier);
    for (const dynamic_array<VisibleRendererItem>& list : results.perTypeVisible)
        EXPECT_EQ(list.get_memory_label().identifier, kMemTempJobAlloc.identifier);
    EXPECT_EQ(results.localLightFullShadows.get_memory_label().identifier, kMemDynamicArray.identifier);
}

std::atomic<int> gFinishedCullingJobs{0};
void CountCullingJob(void*) { gFinishedCullingJobs.fetch_add(1); }

TEST(CullResults, DestructionWaitsForItsJobsAndFreesItsLists)
{
    orvan::test::JobSystemScope jobs;
    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    gFinishedCullingJobs = 0;
    {
        CullResults results;
        ASSERT_TRUE(CreateIndexList(results.visibleNodes[0], 64));
        ASSERT_TRUE(CreateIndexList(results.visibleNodes[5], 8));
        results.shadowedLights.resize_initialized(2);
        ASSERT_TRUE(CreateIndexList(results.shadowedLights[1].visibleCasters[2], 16));
        results.shadowCullData = ORVAN_NEW(ShadowCullData, kMemTempJobAlloc);
        ScheduleJob(results.cullingJob, &CountCullingJob, nullptr);
        ScheduleJob(results.localLightCullingJobs, &CountCullingJob, nullptr);
        ScheduleJob(results.shadowedLights[0].cullingJob, &CountCullingJob, nullptr);
    }
    EXPECT_EQ(gFinishedCullingJobs.load(), 3);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
}
}
