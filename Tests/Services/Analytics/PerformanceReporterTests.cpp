/*
 * Checks the frame-time statistics and the reporter that turns them, along with startup and
 * scene-load times, into analytics events. The first tests feed FrameStatistics directly; the
 * others register a PerformanceReporter whose time, target rate, scene names and core come from
 * s_Engine through FakeSources. They fire the engine's callbacks and search the JSON texts that
 * PerfRecorder keeps. Reports need a started session, so most tests invoke session state 1 first,
 * and the counters carry on from one report to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Services/Analytics/ContinuousEventData.h"
#include "Services/Analytics/FrameStatistics.h"
#include "Services/Analytics/OrvanAnalytics.h"
#include "Services/Analytics/PerformanceReporter.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Services/Analytics/AnalyticsTestSupport.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
using namespace OrvanEngine::Analytics;

// Serializes the event the way PerfRecorder does, so expectations can be written as pieces of the
// final JSON.
std::string ParamsText(BaseAnalyticsEventWithParam& event)
{
    core::string json;
    SerializeEvent(event, json, 3, "perf");
    return json.c_str();
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Frames that fill a quarter of a window, then one that closes it: `frames` in all.
void FillWindow(FrameStatistics& stats, int frames)
{
    // With `frames` at 1 the loop does not run, so the division by zero is not reached. For 60 it
    // adds 59 frames that sum to 0.25 s, and the 1.0 s frame then takes the window past one
    // second.
    for (int i = 0; i < frames - 1; ++i)
        stats.AddFrame(0.25f / static_cast<float>(frames - 1), 0, 0, 0);
    stats.AddFrame(1.0f, 0, 0, 0);
}

TEST(FrameStatisticsTest, WindowsLandInTheBucketOfTheFramesBeforeTheClosingOne)
{
    struct Case
    {
        int frames;
        int label;
    };
    // A label is an upper bound that its bucket excludes. 60 frames leave 59 before the closing
    // one and land in 60; 61 leave exactly 60 and land in 70. One frame leaves 0 and lands in 5,
    // and 199 fall into the open last bucket.
    for (const Case& c : {Case{1, 5}, Case{58, 60}, Case{60, 60}, Case{61, 70}, Case{200, 2147483647}})
    {
        FrameStatistics stats;
        ASSERT_EQ(stats.fpsThresholds.size(), 25u);
        FillWindow(stats, c.frames);
        // Stays -1 if no bucket was hit, which matches none of the expected labels.
        int landed = -1;
        for (size_t i = 0; i < stats.fpsHistogram.size(); ++i)
            if (stats.fpsHistogram[i] != 0)
                landed = stats.fpsThresholds[i];
        EXPECT_EQ(landed, c.label) << c.frames << " frames";
        // Closing a window starts the next one from zero; the closing frame is not carried over.
        EXPECT_EQ(stats.framesInWindow, 0);
    }
}

TEST(FrameStatisticsTest, ParamsFollowTheResetRulesAndNameBucketsInByteOrder)
{
    // No frames: min and max are 0, not the float limits.
    {
        FrameStatistics stats;
        BaseAnalyticsEventWithParam event("renderingInfo", 0);
        // A target of -1 is written as 0.
        stats.WriteParams(event, -1);
        const std::string text = ParamsText(event);
        EXPECT_TRUE(Has(text, "\"target_frame_rate\":0,")) << text;
        EXPECT_TRUE(Has(text, "\"min_dtms\":0,\"max_dtms\":0,")) << text;
        EXPECT_TRUE(Has(text, "\"frame_count_by_second\":{}")) << text;
    }
    // Two frames: the variance is m2 without division; unlimited rate counts no long frame.
    {
        FrameStatistics stats;
        stats.AddFrame(0.125f, 10, 4, -1);
        // The batches average follows the same steps as the draw calls: 0.4, then 0.4 x 0.9 + 0.4
        // = 0.76, which is cut to 0 in the output.
        stats.AddFrame(0.375f, 10, 4, -1);
        EXPECT_EQ(stats.totalLongFrames, 0);
        // The mean is 0.25 and both frames are 0.125 away from it: 2 x 0.015625 = 0.03125. In the
        // output this becomes 31.25, cut to 31.
        EXPECT_FLOAT_EQ(stats.m2, 0.03125f);
        BaseAnalyticsEventWithParam event("renderingInfo", 0);
        stats.WriteParams(event, 60);
        const std::string text = ParamsText(event);
        EXPECT_TRUE(Has(text, "\"target_frame_rate\":60,\"total_frames\":2,\"total_long_frames\":0,\"frames_since_reset\":2,"))
            << text;
        EXPECT_TRUE(Has(text, "\"mean_dtms\":250,\"min_dtms\":125,\"max_dtms\":375,\"variance_dtms\":31,")) << text;
        // 10 x 0.100000024 = 1.00000024, then x 0.9 + 1.00000024 = 1.9.
        EXPECT_TRUE(Has(text, "\"draw_calls\":1,\"batches\":0,")) << text;
    }
    // Three frames: divided by n - 1; long frames against the target rate.
    {
        FrameStatistics stats;
        for (float dt : {0.125f, 0.375f, 0.625f})
            stats.AddFrame(dt, 0, 0, 4);
        // At a target of 4 frames per second a frame may take 0.25 s, so 0.375 and 0.625 are long
        // and 0.125 is not.
        EXPECT_EQ(stats.totalLongFrames, 2);
        BaseAnalyticsEventWithParam event("renderingInfo", 0);
        stats.WriteParams(event, 4);
        // m2 = 0.125: 125 / 2.
        EXPECT_TRUE(Has(ParamsText(event), "\"variance_dtms\":62,")) << ParamsText(event);
        // Reset starts a new reporting span: the counts since the last reset and the extremes
        // start over, while the totals run on.
        stats.Reset();
        EXPECT_EQ(stats.totalFrames, 3);
        EXPECT_EQ(stats.totalLongFrames, 2);
        EXPECT_EQ(stats.framesSinceReset, 0);
        EXPECT_EQ(stats.longFramesSinceReset, 0);
        EXPECT_EQ(stats.min, FLT_MAX);
        // FLT_MIN is the smallest positive normal float, not a negative number, so any ordinary
        // frame time replaces it as the maximum.
        EXPECT_EQ(stats.max, FLT_MIN);
    }
    // Buckets "10" and "5" in byte-wise order.
    {
        FrameStatistics stats;
        FillWindow(stats, 1);
        // The first window has 0 frames before its closing one, bucket 5; this one has 6, bucket
        // 10. As text "10" sorts before "5", because the bytes are compared and not the numbers.
        FillWindow(stats, 7);
        BaseAnalyticsEventWithParam event("renderingInfo", 0);
        stats.WriteParams(event, 0);
        EXPECT_TRUE(Has(ParamsText(event), "\"frame_count_by_second\":{\"10\":1,\"5\":1}")) << ParamsText(event);
    }
}

// The core with every submitted event's JSON kept.
class PerfRecorder final : public OrvanAnalytics
{
public:
    bool SubmitEvent(BaseAnalyticsEvent& event, const core::string& serviceName, int32_t version, bool) override
    {
        // The event belongs to the caller, so it is turned into text during the call and just the
        // text is kept.
        core::string json;
        SerializeEvent(event, json, static_cast<uint32_t>(version), serviceName.c_str());
        submitted.push_back(json.c_str());
        return true;
    }
    std::vector<std::string> submitted;
};

// The sources read these values at the moment they are asked, so a test can move time, change the
// target rate or withdraw permission between two steps.
struct FakeEngine
{
    double seconds = 8.0;
    int32_t targetFrameRate = 60;
    bool allowed = true;
    PerfRecorder* core = nullptr;
};
// The source lambdas capture nothing, so the state they read has to live outside the fixture
// object.
FakeEngine s_Engine;

PerformanceReporterSources FakeSources()
{
    PerformanceReporterSources sources;
    sources.startupSeconds = [] { return s_Engine.seconds; };
    sources.targetFrameRate = [] { return s_Engine.targetFrameRate; };
    // The reported frame times do not come from this value: Frames steps the clock by 0.03125 s
    // and the reports show a mean of 31, not 12.
    sources.frameDeltaTime = [] { return 0.0125f; };
    sources.frameDrawStats = [](int32_t& drawCalls, int32_t& batches) {
        drawCalls = 20;
        batches = 10;
    };
    // Handle 7 is the one scene with a name; any other handle, such as the 3 used below, is
    // reported as "null".
    sources.sceneName = [](int32_t handle) { return handle == 7 ? core::string("level") : core::string("null"); };
    sources.allowed = [] { return s_Engine.allowed; };
    sources.core = []() -> AnalyticsCoreStats* { return s_Engine.core; };
    return sources;
}

class PerformanceReporterTest : public orvan::test::FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        orvan::test::BeginAnalyticsServices(PathOf("documents"), transports);
        // The state is shared by all tests in the process, so each one starts from the defaults: 8
        // seconds, 60 frames per second, allowed.
        s_Engine = FakeEngine{};
        s_Engine.core = new PerfRecorder;
        reporter = new PerformanceReporter(FakeSources());
        PerformanceReporter::SetInstance(reporter);
        // Connects the reporter to the engine callbacks and installs the frame hook that Frames
        // calls. The core is already in place, so the sources can answer from here on.
        reporter->Register();
    }
    void TearDown() override
    {
        // The reporter goes first because its sources hand out the core. The pointer is then
        // cleared, so that they cannot return a deleted one.
        delete reporter;
        delete s_Engine.core;
        s_Engine.core = nullptr;
        orvan::test::EndAnalyticsServices();
        FilesFixture::TearDown();
    }
    // Moves the time before calling the hook, so each call sees a frame of `dt`. The default is
    // 1/32 s, which binary floating point holds exactly. The hook must be installed, since it is
    // called without a check.
    void Frames(int count, double dt = 0.03125)
    {
        for (int i = 0; i < count; ++i)
        {
            s_Engine.seconds += dt;
            GetPlayerLoopCallbacks().hooks.performanceFrame();
        }
    }
    std::vector<std::string>& Sent() { return s_Engine.core->submitted; }

    orvan::test::JobSystemScope jobs;
    orvan::test::ScriptedWebTransportFactory transports;
    PerformanceReporter* reporter = nullptr;
};

TEST_F(PerformanceReporterTest, IdleUntilTheSessionStartsAndNothingWhenNotAllowed)
{
    ASSERT_NE(GetPlayerLoopCallbacks().hooks.performanceFrame, nullptr);
    // Frames and scene loads before the session must leave neither events nor counts behind.
    Frames(3);
    reporter->OnSceneLoadedAfterAwake(7, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(reporter->GetFrameStatistics().totalFrames, 0);

    s_Engine.allowed = false;
    // State 1 starts a session, but without permission the reporter neither starts nor adds its
    // "performance" entry to the core.
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(1, 1, 0);
    EXPECT_FALSE(reporter->IsStarted());
    EXPECT_FALSE(s_Engine.core->HasCoreStat("performance"));

    s_Engine.allowed = true;
    // The earlier refusal is not remembered: the same callback starts the reporter once it is
    // allowed.
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(1, 1, 0);
    EXPECT_TRUE(reporter->IsActive());
    EXPECT_TRUE(s_Engine.core->HasCoreStat("performance"));
    // Pause keeps it running; stop stops it.
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(2, 1, 0);
    EXPECT_TRUE(reporter->IsStarted());
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(0, 1, 0);
    EXPECT_FALSE(reporter->IsStarted());

    reporter->Unregister();
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks.performanceFrame, nullptr);
}

TEST_F(PerformanceReporterTest, SceneChangesCarryTheFramesSinceTheLastReport)
{
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(1, 1, 0);
    // Each frame takes 31.25 ms against the 16.7 ms of 60 frames per second, so all four count as
    // long.
    Frames(4);
    GetGlobalCallbacks().activeSceneChanged.Invoke(7, 3);
    // The first report reset the span, so the second shows 2 frames since the reset next to a
    // total of 6.
    Frames(2);
    reporter->OnScenesMerged(3, 7);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_TRUE(Has(Sent()[0], "{\"type\":\"perf.renderingInfo.v3\",\"msg\":{\"ctx_name\":\"change_active_scene\","
                               "\"ctx_prev_scene\":\"level\",\"ctx_new_scene\":\"null\",\"target_frame_rate\":60,"
                               "\"total_frames\":4,\"total_long_frames\":4,\"frames_since_reset\":4,"))
        << Sent()[0];
    EXPECT_TRUE(Has(Sent()[0], "\"mean_dtms\":31,")) << Sent()[0];
    EXPECT_TRUE(Has(Sent()[1], "\"ctx_name\":\"merge_scenes\",\"ctx_scene1\":\"null\",\"ctx_scene2\":\"level\","
                               "\"target_frame_rate\":60,\"total_frames\":6,\"total_long_frames\":6,\"frames_since_reset\":2,"))
        << Sent()[1];

    // A target-rate change goes out first, with the previous rate.
    s_Engine.targetFrameRate = 30;
    // This one call sends two events: the new rate is noticed while the unload is being reported,
    // and its own event comes first.
    reporter->OnSceneUnloaded(7);
    ASSERT_EQ(Sent().size(), 4u);
    EXPECT_TRUE(Has(Sent()[2], "\"ctx_name\":\"changed_target_frame_rate\",\"ctx_prev_frame_rate\":60,\"target_frame_rate\":30,"))
        << Sent()[2];
    // No frame has run since the merge report, so the span is 0 while the totals stay at 6.
    EXPECT_TRUE(Has(Sent()[3], "\"ctx_name\":\"unload_scene\",\"ctx_scene\":\"level\",\"target_frame_rate\":30,"
                               "\"total_frames\":6,\"total_long_frames\":6,\"frames_since_reset\":0,"))
        << Sent()[3];
}

TEST_F(PerformanceReporterTest, StartupGoesOutOnceWithTheRecordedMarksAndSceneLoadsWithTheirTimes)
{
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(1, 1, 0);
    // Each mark takes the clock's value at its callback and is written in microseconds, so 1.5 s
    // becomes 1500000.
    s_Engine.seconds = 1.5;
    GetGlobalCallbacks().graphicsDeviceCreating.Invoke();
    // The managed runtime's start-up: its assemblies open, then its domain is ready.
    s_Engine.seconds = 1.75;
    GetGlobalCallbacks().scriptAssembliesOpened.Invoke();
    s_Engine.seconds = 2.0;
    GetGlobalCallbacks().scriptingManagerLoaded.Invoke();
    s_Engine.seconds = 2.25;
    GetGlobalCallbacks().firstSceneLoading.Invoke();
    // The two splash states come at different times to tell them apart: splash_done is 3000000,
    // the time of state 3, not the 2250000 of state 4.
    GetGlobalCallbacks().splashScreenStateChanged.Invoke(4);
    s_Engine.seconds = 3.0;
    GetGlobalCallbacks().splashScreenStateChanged.Invoke(3);

    // The load operation reports milliseconds; a scene outside the build list is not reported.
    const core::string name("level");
    // The values come out multiplied by 1000: 1.5 as 1500, 0.25 as 250. The leading 2 is the scene
    // index, and the -1 below marks a scene outside the list.
    const SceneLoadTimings timings{2, 1.5f, 2.0f, 0.25f, 4.0f};
    GetSceneLoadTimingCallbacks().Invoke(&timings, &name);
    const SceneLoadTimings unbuilt{-1, 1.0f, 1.0f, 1.0f, 1.0f};
    GetSceneLoadTimingCallbacks().Invoke(&unbuilt, &name);

    s_Engine.seconds = 4.0;
    // The first scene's load completes the startup times, so this call sends the startup event and
    // then the scene report. The second call adds a scene report alone, which makes four events
    // with the scene-loading one.
    reporter->OnSceneLoadedAfterAwake(7, 2);
    reporter->OnSceneLoadedAfterAwake(7, 1);
    ASSERT_EQ(Sent().size(), 4u);
    EXPECT_TRUE(Has(Sent()[0], "\"type\":\"perf.sceneLoadingTime.v1\"")) << Sent()[0];
    EXPECT_TRUE(Has(Sent()[0], "\"scene_name\":\"level\",\"scene_index\":2,\"background_time\":1500,\"integrate_time\":2000,"
                               "\"ts_integrate_time\":250,\"total_time\":4000}"))
        << Sent()[0];
    EXPECT_TRUE(Has(Sent()[1], "\"type\":\"perf.startupTime.v1\"")) << Sent()[1];
    // The closing brace in the searched text shows that splash_done is the last member.
    EXPECT_TRUE(Has(Sent()[1], "\"gfx_before_init\":1500000,\"assemblies_done\":1750000,\"domain_done\":2000000,\"first_scene\":2250000,\"scene_done\":4000000,\"splash_done\":3000000}"))
        << Sent()[1];
    EXPECT_TRUE(Has(Sent()[2], "\"ctx_name\":\"scene_loaded_after_awake\",\"ctx_scene\":\"level\",\"ctx_mode\":\"scene_load_first_scene\","))
        << Sent()[2];
    EXPECT_TRUE(Has(Sent()[3], "\"ctx_mode\":\"scene_load_additive\",")) << Sent()[3];
}

TEST_F(PerformanceReporterTest, RegistersTheFrameTimeEventAndFollowsThePerformanceSection)
{
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(1, 1, 0);
    // The cast succeeds only if the event was registered with uint64_t values; any other type
    // gives null and ends the test at the assertion below.
    auto* event = dynamic_cast<ContinuousEvent::EventDataT<uint64_t>*>(
        s_Engine.core->GetContinuousEvents().FindEvent(core::string("perf.frame_delta_time_ms.v1")));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->period, 300.0f);
    EXPECT_EQ(event->interval, 0.0f);
    std::vector<uint64_t> thresholds(event->thresholds.begin(), event->thresholds.end());
    EXPECT_EQ(thresholds, (std::vector<uint64_t>{0, 8, 11, 16, 22, 33, 66, 142, 250, 1000}));

    // Switched off by the remote section: no statistics, no events; the flag comes back the same way.
    ConfigRegistry& registry = s_Engine.core->GetConfigRegistry();
    // The configuration arrives while the session is running, and the reporter has to follow
    // without a restart.
    ASSERT_TRUE(registry.ProcessConfigText(core::string("{\"performance\":{\"enabled\":false}}"), true, true, 200));
    EXPECT_FALSE(reporter->IsActive());
    Frames(2);
    reporter->OnSceneUnloaded(7);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(reporter->GetFrameStatistics().totalFrames, 0);
    // A section without "enabled" does not switch the reporter back on; that takes an explicit
    // true.
    ASSERT_TRUE(registry.ProcessConfigText(core::string("{\"performance\":{}}"), true, true, 200));
    EXPECT_FALSE(reporter->IsActive());
    ASSERT_TRUE(registry.ProcessConfigText(core::string("{\"performance\":{\"enabled\":true}}"), true, true, 200));
    EXPECT_TRUE(reporter->IsActive());
}

TEST_F(PerformanceReporterTest, StartupTimesCompleteBeforeTheSessionGoOutWhenItStartsOnce)
{
    s_Engine.seconds = 2.0;
    GetGlobalCallbacks().firstSceneLoading.Invoke();
    s_Engine.seconds = 3.0;
    // The first scene's load: this reporter hears it before the session service starts the session.
    reporter->OnSceneLoadedAfterAwake(7, 2);
    EXPECT_TRUE(Sent().empty());
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(1, 1, 0);
    // Just the startup event is made up for. The scene report of the earlier load is not sent
    // later.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(Has(Sent()[0], "\"type\":\"perf.startupTime.v1\"")) << Sent()[0];
    // The text ends right after scene_done, so a splash mark that was never recorded is left out
    // rather than written as 0.
    EXPECT_TRUE(Has(Sent()[0], "\"first_scene\":2000000,\"scene_done\":3000000}")) << Sent()[0];
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(0, 1, 0);
    // A second session must not repeat the startup event, so the next text to arrive is the report
    // of the scene load below.
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(1, 2, 0);
    reporter->OnSceneLoadedAfterAwake(7, 0);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_TRUE(Has(Sent()[1], "\"ctx_mode\":\"scene_load\",")) << Sent()[1];
}
}
