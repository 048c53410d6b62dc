// Realtime reflection-probe refreshes: requests, time slicing over frames, the immediate kind, and
// the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Cameras/RealtimeProbeRefresh.h"
#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Cameras/Camera.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Replaces rendering with a log. Faces, convolve and finish steps append one line of the form
// "frame probe step" to calls, so a test checks what ran, in which frame and in which order by
// comparing strings. The public fields are the knobs a test turns between calls.
class RecordingSteps final : public RealtimeProbeRefreshSteps
{
public:
    // Enabled means membership in the set, not the state of the component, so a test can make a
    // probe count as disabled by erasing its pointer.
    bool IsEnabled(const ReflectionProbe& probe) const override { return enabled.count(&probe) != 0; }
    int32_t GetFrameCount() const override { return frame; }
    bool RealtimeProbesEnabled() const override { return qualityOn; }
    int32_t GetReflectionBounces() const override { return bounces; }
    bool GIDataReady() const override { return giReady; }
    void RenderFaces(ReflectionProbe& probe, int32_t mask) override
    {
        // Logged before the hook runs, so the step stays in the log whatever the hook does to the
        // refresher.
        Record(probe, "faces " + std::to_string(mask));
        if (duringRender != nullptr)
            duringRender(probe);
    }
    void Convolve(ReflectionProbe& probe, int32_t first, int32_t last) override
    {
        Record(probe, "convolve " + std::to_string(first) + " " + std::to_string(last));
    }
    void Finish(ReflectionProbe& probe) override { Record(probe, "finish"); }
    // Left out of the log on purpose of the counts: the totals the tests check hold faces,
    // convolve and finish lines alone.
    void RebuildProbeData() override {}

    void Record(ReflectionProbe& probe, const std::string& what)
    {
        // The leading number is the fake's own frame: with frame 8 and a probe named A, a finish
        // becomes "8 A finish".
        calls.push_back(std::to_string(frame) + " " + probe.GetGameObject().GetName() + " " + what);
    }

    std::set<const ReflectionProbe*> enabled;
    int32_t frame = 0;
    bool qualityOn = true;
    int32_t bounces = 1;
    bool giReady = true;
    std::vector<std::string> calls;
    // Empty unless a test sets it. It runs inside RenderFaces, which lets a test call back into
    // the refresher while a probe is rendering.
    std::function<void(ReflectionProbe&)> duringRender;
};

class RealtimeProbeRefreshTest : public orvan::test::TransformObjectTest
{
protected:
    // Adds the probe to both the enabled set and the list given to Update. In these tests slicing
    // 1 renders one face a frame, 0 renders the six faces together, and 2 does the whole refresh
    // at once. Refresh mode 1 starts refreshes from Update alone, while the tests with mode 2 ask
    // for them explicitly.
    ReflectionProbe& MakeProbe(const char* name, int32_t refreshMode, int32_t slicing)
    {
        ReflectionProbe* probe = AddComponent<ReflectionProbe>(Root(name)->GetGameObject());
        probe->m_Mode = ReflectionProbe::kModeRealtime;
        probe->m_RefreshMode = refreshMode;
        probe->m_TimeSlicingMode = slicing;
        steps.enabled.insert(probe);
        list.push_back(probe);
        return *probe;
    }
    // Runs the per-frame update for frames first to last.
    void Frames(int32_t first, int32_t last)
    {
        // The loop variable is the very field GetFrameCount returns, so the refresher sees each
        // new frame without being told.
        for (steps.frame = first; steps.frame <= last; ++steps.frame)
            refresher.Update(list);
        // The loop leaves the frame at last + 1. Stepping back keeps the current frame equal to
        // the last one updated, so after Frames(1, 3) a request is made in frame 3.
        --steps.frame;
    }
    std::vector<std::string> CallsOf(const std::string& prefix)
    {
        // Matches the text anywhere in the line, because lines begin with the frame number: "Now
        // faces" finds "3 Now faces 63".
        std::vector<std::string> found;
        for (const std::string& call : steps.calls)
            if (call.find(prefix) != std::string::npos)
                found.push_back(call);
        return found;
    }

    // Must stay above the refresher, which is built with a reference to it; members are
    // constructed in the order they are declared and destroyed in reverse.
    RecordingSteps steps;
    RealtimeProbeRefresher refresher{steps};
    dynamic_array<ReflectionProbe*> list{kMemTempAlloc};
};

TEST_F(RealtimeProbeRefreshTest, IndividualFacesTakeEightFramesAndTwoProbesTakeTurns)
{
    ReflectionProbe& a = MakeProbe("A", 1, 1);
    ReflectionProbe& b = MakeProbe("B", 1, 1);
    // Three refreshes of eight frames fit: A in frames 1 to 8, B in 9 to 16, and A again in 17 to
    // 24.
    Frames(1, 24);
    // A refresh logs nine lines, six faces, two convolves and a finish, so three refreshes give
    // 27.
    ASSERT_EQ(steps.calls.size(), 27u);
    // The masks are single bits, from 1 << 0 = 1 to 1 << 5 = 32. The second convolve and the
    // finish share frame 8, which is why nine lines take eight frames.
    const std::vector<std::string> first = {"1 A faces 1", "2 A faces 2", "3 A faces 4", "4 A faces 8", "5 A faces 16", "6 A faces 32",
        "7 A convolve 1 1", "8 A convolve 2 -1", "8 A finish"};
    EXPECT_EQ(std::vector<std::string>(steps.calls.begin(), steps.calls.begin() + 9), first);
    // B's nine lines sit at indices 9 to 17, so A's second refresh starts at index 18.
    EXPECT_EQ(steps.calls[9], "9 B faces 1");
    EXPECT_EQ(steps.calls[17], "16 B finish");
    EXPECT_EQ(steps.calls[18], "17 A faces 1");
    EXPECT_EQ(steps.calls.back(), "24 A finish");
    // The frame kept for a probe is the one its latest refresh finished in, so B still reports 16
    // after A has finished again.
    EXPECT_EQ(refresher.GetLastUpdateFrame(a), 24);
    EXPECT_EQ(refresher.GetLastUpdateFrame(b), 16);
    EXPECT_TRUE(a.m_RealtimeTextureValid);
}

TEST_F(RealtimeProbeRefreshTest, AllFacesAtOnceTakeThreeFramesAndNoSlicingOneWithEveryBounce)
{
    MakeProbe("Whole", 1, 0);
    Frames(1, 3);
    // Mask 63 is 1 + 2 + 4 + 8 + 16 + 32, the six faces in one step. The convolves still get
    // frames of their own.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"1 Whole faces 63", "2 Whole convolve 1 1", "3 Whole convolve 2 -1", "3 Whole finish"}));

    steps.calls.clear();
    steps.bounces = 2;
    // Refresh mode 2 and no further call to Frames: what follows comes from the explicit requests
    // alone.
    ReflectionProbe& now = MakeProbe("Now", 2, 2);
    const int32_t id = refresher.RequestUpdate(now, 2, 0, false);
    // The returned ID is the frame of the request, here 3.
    EXPECT_EQ(id, steps.frame);
    EXPECT_TRUE(refresher.IsPending(now));
    // A second all-at-once request for the same probe is dropped while one waits.
    refresher.ScheduleRefresh(kRefreshAllAtOnce, now, kAllCubeFaces);
    EXPECT_EQ(refresher.GetImmediateCount(), 1u);
    refresher.ProcessRefreshes();
    // With two bounces the immediate kind goes through the whole sequence twice within one
    // ProcessRefreshes call, hence two face renders and two finishes.
    EXPECT_EQ(CallsOf("Now faces").size(), 2u);
    EXPECT_EQ(CallsOf("Now finish").size(), 2u);

    // A bounce count of 0 makes the all-at-once kind do nothing.
    steps.calls.clear();
    steps.bounces = 0;
    refresher.RequestUpdate(now, 2, 0, true);
    refresher.ProcessRefreshes();
    EXPECT_TRUE(CallsOf("Now").empty());
}

TEST_F(RealtimeProbeRefreshTest, RefusalsAreWarnedAndNothingRunsWithRealtimeProbesOff)
{
    ReflectionProbe& probe = MakeProbe("Probe", 2, 1);
    ReflectionProbe& disabled = MakeProbe("Off", 2, 1);
    // The probe stays in the list and its component is untouched; the refresher learns that it is
    // disabled through IsEnabled.
    steps.enabled.erase(&disabled);
    {
        orvan::test::LogCapture log;
        steps.frame = 5;
        // A refused request returns the current frame too, so the return value does not tell a
        // refusal from success. The empty queue does.
        EXPECT_EQ(refresher.RequestUpdate(disabled, 1, 0, false), 5);
        EXPECT_TRUE(log.HasMessage("Attempting to update a disabled Reflection Probe. Action will be ignored."));
        EXPECT_EQ(refresher.GetQueuedCount(), 0u);
    }
    // A refresh asked for while probes render is refused.
    refresher.RequestUpdate(probe, 1, 0, false);
    // Asks for one more face of the same probe from within its own render step.
    steps.duringRender = [this](ReflectionProbe& p) { refresher.ScheduleRefresh(kRefreshRenderFaces, p, 1); };
    {
        orvan::test::LogCapture log;
        refresher.ProcessRefreshes();
        EXPECT_TRUE(log.HasMessage("Reflection Probe 'Probe' cannot schedule a refresh at this point. Recursive rendering has been detected."));
    }
    // Slicing by face queues eight steps. One has run, which leaves seven, and the refused request
    // has added none.
    EXPECT_EQ(refresher.GetQueuedCount(), 7u);
    steps.duringRender = nullptr;

    // A pending probe is not requested again unless forced.
    steps.frame = 9;
    // Returns 5, the frame of the request still waiting, not the current frame 9, and the queue
    // does not grow.
    EXPECT_EQ(refresher.RequestUpdate(probe, 1, 0, false), 5);
    EXPECT_EQ(refresher.GetQueuedCount(), 7u);

    // Quality off: the requests wait.
    steps.qualityOn = false;
    steps.calls.clear();
    // False means no work was done. The queue is kept, so the refresh can go on from where it
    // stopped.
    EXPECT_FALSE(refresher.ProcessRefreshes());
    EXPECT_TRUE(steps.calls.empty());
    EXPECT_EQ(refresher.GetQueuedCount(), 7u);
}

TEST_F(RealtimeProbeRefreshTest, AnOnAwakeProbeWaitsForRealtimeGI)
{
    // Refresh mode 0 is the on-awake kind this wait applies to.
    ReflectionProbe& probe = MakeProbe("Awake", 0, 2);
    steps.giReady = false;
    refresher.ScheduleRefresh(kRefreshAllAtOnce, probe, kAllCubeFaces);
    refresher.ProcessRefreshes();
    EXPECT_TRUE(steps.calls.empty());
    // The refresh is held back, not dropped: it stays in the immediate list and runs on the next
    // call once the data is ready.
    EXPECT_EQ(refresher.GetImmediateCount(), 1u);
    steps.giReady = true;
    refresher.ProcessRefreshes();
    EXPECT_EQ(CallsOf("Awake finish").size(), 1u);
    EXPECT_EQ(refresher.GetImmediateCount(), 0u);
}
}

namespace
{
TEST_F(RealtimeProbeRefreshTest, PairsAreReusedByKeyAndAPairDroppedMidRefreshIsFreeAgain)
{
    ReflectionProbe& first = MakeProbe("First", 2, 1);
    ReflectionProbe& second = MakeProbe("Second", 2, 1);
    // Counts textures, not pairs. The first pair gets IDs 1 and 2 and the second 3 and 4, so the
    // IDs show later which pair was destroyed.
    int32_t made = 0;
    auto make = [&made](int32_t& target, int32_t& convolution) {
        target = ++made;
        convolution = ++made;
    };
    const Hash128 key = MakeReflectionProbeTargetKey(1, 0, 128, true, 0, false);
    // Just the third argument differs, 128 against 256, and that is enough for a different key.
    EXPECT_FALSE(key == MakeReflectionProbeTargetKey(1, 0, 256, true, 0, false));
    refresher.RequestUpdate(first, 1, 0, false);
    ReflectionProbeRenderTargets* pair = refresher.GetRenderTargets(first, key, make);
    ASSERT_NE(pair, nullptr);
    EXPECT_TRUE(pair->ownsTextures);
    // Asking again during the same refresh returns the pair the probe already holds, without
    // calling make.
    EXPECT_EQ(refresher.GetRenderTargets(first, key, make), pair);
    // In use: the second probe gets a pair of its own.
    refresher.RequestUpdate(second, 1, 0, false);
    ReflectionProbeRenderTargets* other = refresher.GetRenderTargets(second, key, make);
    EXPECT_NE(other, pair);
    // Two pairs of two textures. A fifth texture would mean that a pair was not reused.
    EXPECT_EQ(made, 4);
    // A forced request while the first refresh is in flight gives its pair back.
    refresher.RequestUpdate(first, 1, 0, true);
    EXPECT_TRUE(pair->free);
    // The same key finds the freed pair again, so no texture is made and the count stays at 4.
    EXPECT_EQ(refresher.GetRenderTargets(first, key, make), pair);
    EXPECT_EQ(made, 4);
    // Free pairs go at release, with their textures; pairs in use stay.
    refresher.ForgetProbe(second);
    std::vector<int32_t> destroyed;
    refresher.GetTargetCache().ReleaseFreePairs(true, [&destroyed](int32_t texture) { destroyed.push_back(texture); });
    // IDs 3 and 4 belong to the second probe's pair. The first probe holds its pair again and
    // keeps textures 1 and 2.
    EXPECT_EQ(destroyed, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(refresher.GetTargetCache().GetPairCount(), 1u);
}

TEST_F(RealtimeProbeRefreshTest, FaceSizesAreClampedWithAWarning)
{
    ReflectionProbe& probe = MakeProbe("Sized", 2, 1);
    probe.m_Resolution = 8;
    {
        orvan::test::LogCapture log;
        // The second argument is a script target's width; 0 means there is none, so the resolution
        // of 8 is used and raised to 16.
        EXPECT_EQ(GetReflectionProbeFaceSize(probe, 0), 16);
        EXPECT_TRUE(log.HasMessage(
            "The minimum cubemap resolution is 16. The reflection probe 'Sized' will use this resolution instead when baking the cubemap."));
    }
    probe.m_Resolution = 4096;
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(GetReflectionProbeFaceSize(probe, 0), 2048);
        EXPECT_TRUE(log.HasMessage(
            "The maximum cubemap resolution is 2048. The reflection probe 'Sized' will use this resolution instead when baking the cubemap."));
    }
    // A script target's width wins over the resolution.
    EXPECT_EQ(GetReflectionProbeFaceSize(probe, 256), 256);
}
}

namespace
{
TEST_F(RealtimeProbeRefreshTest, TheProbeCameraIsHiddenDisabledAndMadeAgainWhenGone)
{
    Camera* camera = refresher.GetProbeCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->GetGameObject().GetName(), "Reflection Probes Camera");
    EXPECT_EQ(camera->GetGameObject().GetHideFlags(), 61u);
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(camera->GetCameraType(), 16);
    // It is placed at each probe it renders.
    EXPECT_NE(camera->GetGameObject().GetTransformPtr(), nullptr);
    // Asking again returns the camera already made, so callers share one.
    EXPECT_EQ(refresher.GetProbeCamera(), camera);
    // Destroyed behind the refresher's back. The next call must notice that and not return the
    // dead camera. The new pointer is not compared with the old one, since a new object may get
    // the same address.
    DestroyObjectImmediately(&camera->GetGameObject());
    Camera* again = refresher.GetProbeCamera();
    ASSERT_NE(again, nullptr);
    DestroyObjectImmediately(&again->GetGameObject());
}
}
