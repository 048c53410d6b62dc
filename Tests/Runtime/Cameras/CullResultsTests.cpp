/*
 * Checks the state in which culling records start, who frees what they own, and how results are
 * passed on. Index lists are created and freed under an allocation counter, a CullResults is
 * destroyed with jobs still scheduled, visible lists are sent to registered callbacks, and a view
 * record is refilled from a reflection probe setup.
 */
#include "Runtime/Cameras/CameraRenderInfo.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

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

    // A capacity of 0 succeeds with a null pointer, so callers must judge failure by the return
    // value and not by the pointer. Freeing such a list is allowed.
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
    // The caster box starts inside out, so the first point merged in replaces both ends: min(inf,
    // 3) = 3 and max(-inf, 3) = 3.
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

// Atomic because the jobs that raise it may run on several worker threads at once.
std::atomic<int> gFinishedCullingJobs{0};
void CountCullingJob(void*) { gFinishedCullingJobs.fetch_add(1); }

TEST(CullResults, DestructionWaitsForItsJobsAndFreesItsLists)
{
    orvan::test::JobSystemScope jobs;
    // Counts blocks on all threads, so a block released on a worker is not missed.
    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    gFinishedCullingJobs = 0;
    {
        // The destructor at the end of this inner scope is what the test is about. `jobs` and
        // `counter` are declared outside it, so both outlive the results and the counts can be
        // read afterwards.
        CullResults results;
        ASSERT_TRUE(CreateIndexList(results.visibleNodes[0], 64));
        // Lists are put in later slots too, here and in the second shadowed light, so a destructor
        // that freed just the first entries would leave live blocks behind.
        ASSERT_TRUE(CreateIndexList(results.visibleNodes[5], 8));
        results.shadowedLights.resize_initialized(2);
        ASSERT_TRUE(CreateIndexList(results.shadowedLights[1].visibleCasters[2], 16));
        results.shadowCullData = ORVAN_NEW(ShadowCullData, kMemTempJobAlloc);
        ScheduleJob(results.cullingJob, &CountCullingJob, nullptr);
        ScheduleJob(results.localLightCullingJobs, &CountCullingJob, nullptr);
        ScheduleJob(results.shadowedLights[0].cullingJob, &CountCullingJob, nullptr);
    }
    // Three jobs were scheduled on three different fences and nothing here waits for them, so a
    // count of 3 shows that the destructor did.
    EXPECT_EQ(gFinishedCullingJobs.load(), 3);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
}
}

namespace
{
std::vector<std::string> gVisibilityCalls;
void NoteMeshesVisible(const VisibleRendererItem* items, int count, const CameraRenderInfo& info)
{
    // Reading items[0] relies on being called with at least one item, which holds because types
    // with an empty list are skipped.
    gVisibilityCalls.push_back("mesh " + std::to_string(count) + " source " + std::to_string(info.source) +
                               (items[0].lodMask == 3 ? " lod 3" : ""));
}
void NoteSpritesVisible(const VisibleRendererItem*, int count, const CameraRenderInfo&)
{
    gVisibilityCalls.push_back("sprite " + std::to_string(count));
}
}

TEST(CullResultsVisibility, OnlyRendererTypesWithVisibleRenderersAreCalledWithTheirList)
{
    gVisibilityCalls.clear();
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.rendererTypeCallbacks[kRendererMesh].Register(&NoteMeshesVisible);
    // The sprite list stays empty, so this callback must leave no entry in gVisibilityCalls.
    callbacks.rendererTypeCallbacks[kRendererSprite].Register(&NoteSpritesVisible);
    CullResults results;
    VisibleRendererItem item;
    item.lodMask = 3;
    results.perTypeVisible[kRendererMesh].push_back(item);
    results.perTypeVisible[kRendererMesh].push_back(item);
    CameraRenderInfo info;
    info.source = 4;
    InvokeVisibleRendererCallbacks(results, info);
    // The callback table is global and outlives the test, so both functions are taken out again
    // before the check.
    callbacks.rendererTypeCallbacks[kRendererMesh].Unregister(&NoteMeshesVisible);
    callbacks.rendererTypeCallbacks[kRendererSprite].Unregister(&NoteSpritesVisible);
    EXPECT_EQ(gVisibilityCalls, std::vector<std::string>{"mesh 2 source 4 lod 3"});
}

TEST(CameraRenderInfoFromProbe, AProbesViewKeepsNothingOfTheViewTheRecordServedBefore)
{
    CameraRenderInfo info;
    // Values left over from an earlier view. FromProbe has to overwrite or reset them, since the
    // record is reused and not built anew.
    info.source = 4;
    info.velocity = Vector3f(1, 2, 3);
    info.rotation = Quaternionf(0, 1, 0, 0);
    info.farPlaneWidth = 50.0f;
    ReflectionProbeRenderSetup setup;
    setup.worldToCamera.SetIdentity();
    setup.worldToCamera.Get(0, 3) = -4.0f;
    setup.projection.SetIdentity();
    setup.projection.Get(2, 2) = -1.5f;
    setup.position = Vector3f(4, 0, 0);
    setup.nearClip = 0.3f;
    setup.farClip = 1000.0f;
    Matrix4x4f view;
    view.SetIdentity();
    // The view matrix is passed apart from the setup. The 7 here and the -4 in worldToCamera
    // differ, so a mix-up of the two matrices would show in the checks.
    view.Get(1, 3) = 7.0f;

    CameraRenderInfo::FromProbe(info, setup, view);
    EXPECT_EQ(info.source, kCameraRenderInfoFromProbe);
    EXPECT_TRUE(info.fromProbe);
    EXPECT_EQ(info.viewMatrix.Get(1, 3), 7.0f);
    EXPECT_EQ(info.worldToCamera.Get(0, 3), -4.0f);
    EXPECT_EQ(info.projection.Get(2, 2), -1.5f);
    EXPECT_EQ(info.nearClip, 0.3f);
    EXPECT_EQ(info.farClip, 1000.0f);
    EXPECT_FALSE(info.orthographic);
    EXPECT_EQ(info.velocity, Vector3f(0, 0, 0));
    EXPECT_EQ(info.rotation, Quaternionf::identity());
    EXPECT_EQ(info.farPlaneWidth, 0.0f);
}
