// The per-source processing of a camera's visible lists: each source's processor gets its own list
// in a job after the culling jobs, sources without nodes or without a processor get none, and the
// light step has every processor done before the scene-culling callbacks run.
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/VisibleListProcessing.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

namespace
{
// Processors run in jobs, so the lock guards both containers. A second call for a source would
// overwrite its list but still add to userData, whose length therefore counts the calls.
struct Seen
{
    std::mutex lock;
    std::map<int32_t, std::vector<int32_t>> lists;
    std::vector<void*> userData;
};
// SceneCullingStep receives no user data, so it and RecordList reach the running test's record
// through this pointer. It is set only between SetUp and TearDown.
Seen* s_Seen = nullptr;

void RecordList(const CullResults& results, int32_t source, const IndexList& visible, void* userData)
{
    std::vector<int32_t> renderers;
    // Turns list entries into node numbers: index 4 of source 1 is recorded as layer 14. The order
    // of the list is kept.
    for (int32_t i = 0; i < visible.size; ++i)
        renderers.push_back(results.visibleNodeSources[source][visible.indices[i]].layer);
    const std::lock_guard<std::mutex> guard(s_Seen->lock);
    s_Seen->lists[source] = renderers;
    s_Seen->userData.push_back(userData);
}
void OtherProcessor(const CullResults&, int32_t, const IndexList&, void*) {}

// Six nodes per source, each node's layer its own number; the lists name some of them.
struct SourceLists
{
    explicit SourceLists(CullResults& results)
    {
        // The layer encodes source and index, as in 10 * 3 + 5 = 35, so a list handed to the wrong
        // source's processor would show.
        for (int32_t s = 0; s < kRenderNodeSourceCount; ++s)
            for (int32_t i = 0; i < 6; ++i)
                nodes[s][i].layer = uint32_t(10 * s + i);
        for (int32_t s : {1, 2, 3})
        {
            // The results refer to the nodes held in this object, so it has to stay alive until
            // the processing jobs are synced.
            results.visibleNodeSources[s] = nodes[s];
            EXPECT_TRUE(CreateIndexList(results.visibleNodes[s], 6));
        }
        // Source 2 has its list but nothing in it.
        for (int32_t i : {4, 1})
            results.visibleNodes[1].indices[results.visibleNodes[1].size++] = i;
        results.visibleNodes[3].indices[results.visibleNodes[3].size++] = 5;
    }
    SceneNode nodes[kRenderNodeSourceCount][6];
};

struct VisibleListProcessingTest : ::testing::Test
{
    void SetUp() override { s_Seen = &seen; }
    void TearDown() override
    {
        // Covers every source, whichever ones a test registered, so no registration with this
        // fixture's marker outlives it. This comes before s_Seen is cleared, as RecordList
        // dereferences that pointer.
        for (int32_t s = 0; s < kRenderNodeSourceCount; ++s)
            UnregisterVisibleListProcessor(s, &RecordList, &marker);
        s_Seen = nullptr;
    }
    orvan::test::JobSystemScope jobs;
    Seen seen;
    int marker = 0;
};

TEST_F(VisibleListProcessingTest, EachSourcesProcessorGetsItsOwnVisibleList)
{
    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(RegisterVisibleListProcessor(kRenderNodeSourceCount, &RecordList, &marker));
        EXPECT_FALSE(RegisterVisibleListProcessor(-1, &RecordList, &marker));
        // Source 2 will have an empty list and source 5 no nodes at all; registering both shows
        // later that neither gets a call.
        for (int32_t s : {1, 2, 3, 5})
            EXPECT_TRUE(RegisterVisibleListProcessor(s, &RecordList, &marker));
        // Source 1 is already taken, so this is refused. With the two out-of-range sources above,
        // that makes three errors.
        EXPECT_FALSE(RegisterVisibleListProcessor(1, &OtherProcessor, nullptr));
        EXPECT_EQ(log.CountOfType(LogType_Error), 3u) << log.ConsoleText();
    }
    // Another processor's removal leaves the source's own.
    UnregisterVisibleListProcessor(1, &OtherProcessor, nullptr);

    CullResults results;
    SourceLists lists(results);
    JobGroupHandle out;
    ScheduleVisibleListProcessing(results, out);
    ASSERT_FALSE(out.IsNull());
    SyncJobGroup(out);
    // Source 1 lists indices 4 and 1, hence 14 before 11; source 3 lists index 5, hence 35.
    const std::map<int32_t, std::vector<int32_t>> expected = {{1, {14, 11}}, {3, {35}}};
    EXPECT_EQ(seen.lists, expected);
    // Two entries mean one call for each non-empty list. Both hold the same pointer, so the order
    // in which the jobs finish does not matter.
    EXPECT_EQ(seen.userData, (std::vector<void*>{&marker, &marker}));

    // Without processors nothing is scheduled.
    for (int32_t s = 0; s < kRenderNodeSourceCount; ++s)
        UnregisterVisibleListProcessor(s, &RecordList, &marker);
    JobGroupHandle none;
    ScheduleVisibleListProcessing(results, none);
    EXPECT_TRUE(none.IsNull());
}

bool s_ProcessedBeforeSceneCulling = false;
void SceneCullingStep(CullResults&)
{
    const std::lock_guard<std::mutex> guard(s_Seen->lock);
    // Source 1 has an entry only if its processor has already run when this callback is reached.
    s_ProcessedBeforeSceneCulling = s_Seen->lists.count(1) == 1;
}

TEST_F(VisibleListProcessingTest, TheLightStepWaitsForTheProcessorsBeforeTheSceneCullingCallbacks)
{
    LightCullingServices& services = GetLightCullingServices();
    // The services are shared beyond this test, so the previous function is saved here and put
    // back at the end.
    auto* const savedProcessing = services.scheduleListProcessing;
    services.scheduleListProcessing = &ScheduleVisibleListProcessing;
    services.sceneCulling.Register(&SceneCullingStep);
    ASSERT_TRUE(RegisterVisibleListProcessor(1, &RecordList, &marker));
    // The flag is static and could still be true from an earlier run of the test.
    s_ProcessedBeforeSceneCulling = false;
    {
        CullResults results;
        SourceLists lists(results);
        CullCameraLightsAndProbes(results);
        EXPECT_TRUE(s_ProcessedBeforeSceneCulling);
    }
    services.sceneCulling.Unregister(&SceneCullingStep);
    services.scheduleListProcessing = savedProcessing;
}
}
