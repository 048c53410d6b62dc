// The director: commands from any thread run oldest first in bounded rounds, schedules rebuilt only when
// commands change them, job-capable graphs evaluated one job each, phase callbacks once per phase, the time
// sources and the smoothed audio clock.
#include <thread>

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobPools.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/PlayerLoop/PlayerFrameState.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Playables/DirectorSystems.h"
#include "Runtime/Playables/PlayableEvaluation.h"
#include "Tests/Runtime/Playables/PlayablesTestSupport.h"
#include "Tests/Support/Audio/QuietAudioModule.h"

namespace PlayablesTests {
namespace {

using namespace PlayablesTestScripts;
using DirectorTest = PlayablesTest;

// The new graph is stopped and has no output. Its nodes advance by frameTime.deltaTime, so a test
// that sets this one field can predict node times exactly.
PlayableGraph* GameTimeGraph(const char* name)
{
    PlayableGraph* graph = CreateGraph(name);
    SetGraphTimeSource(*graph, kTimeSourceGameTime);
    return graph;
}

TEST_F(DirectorTest, CommandsFromAnyThreadRunOldestFirst)
{
    PlayableGraph* graph = GameTimeGraph("order");
    ::Playable* node = Node(*graph, &RecordingBehaviour::StaticClass());
    AddTestOutput(*graph, node);
    PlayGraph(*graph);
    // Runs the first play now, so that its start-up calls land in the journal before the clear and
    // the comparison below sees just the stop and the restart.
    ProcessGraphCommands();
    gJournal.clear();
    // Stop, then play again before the next step: one stop and one start evaluation, in that order.
    StopGraph(*graph);
    // The join makes the order certain: StopGraph() has queued its command before the thread
    // starts, and the play is queued before this thread goes on. Without it the two commands could
    // not be compared against one fixed journal.
    std::thread([graph] { PushGraphCommand(*graph, kGraphCommandPlay); }).join();
    // PushGraphCommand() is used directly here instead of PlayGraph(), so the test sets the
    // playing flag itself. It does so after the join, so the write cannot race with the pushing
    // thread.
    graph->flags |= kGraphPlaying;
    ProcessGraphCommands();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"OnBehaviourPause", "OnGraphStop", "OnGraphStart", "OnBehaviourPlay"}));
    // A restarted graph has to end up in the playing list and leave the stopped list empty, not
    // stay linked in both.
    EXPECT_EQ(GetDirectorManager().playingGraphs.first()->GetData(), graph);
    EXPECT_TRUE(GetDirectorManager().stoppedGraphs.empty());
}

// Global so that the start hook below can reach the graph from a lambda without captures.
PlayableGraph* gBouncing = nullptr;

TEST_F(DirectorTest, CommandsPushedWhileProcessingRunInTheSameStepUpToTenRounds)
{
    gBouncing = GameTimeGraph("rounds");
    ::Playable* node = Node(*gBouncing, &RecordingBehaviour::StaticClass());
    AddTestOutput(*gBouncing, node);
    // Every start asks for a stop and a start again.
    gOnGraphStart = [] {
        StopGraph(*gBouncing);
        PlayGraph(*gBouncing);
    };
    PlayGraph(*gBouncing);
    // Round 1 runs the play, and its start queues a stop and a play. Round 2 runs both, which
    // starts the graph again and queues two more. The tenth start comes in round 10, and the pair
    // it queues stays in the queue. Without the limit this call would not return.
    ProcessGraphCommands();
    EXPECT_EQ(std::count(gJournal.begin(), gJournal.end(), "OnGraphStart"), 10);
    // The hook has to go before the next step, or the leftover play would set off another chain of
    // restarts instead of the single stop and start expected below.
    gOnGraphStart = nullptr;
    gJournal.clear();
    ProcessGraphCommands();   // the rest waited for the next step
    EXPECT_EQ(gJournal, (std::vector<std::string>{"OnBehaviourPause", "OnGraphStop", "OnGraphStart", "OnBehaviourPlay"}));
    ProcessGraphCommands();
}

TEST_F(DirectorTest, SchedulesAreRebuiltOnlyAfterCommandsThatChangeThem)
{
    DirectorManager& director = GetDirectorManager();
    PlayableGraph* graph = GameTimeGraph("rebuilds");
    ::Playable* root = Node(*graph);
    AddTestOutput(*graph, root);
    struct Step
    {
        const char* name;
        void (*action)(PlayableGraph&);
        // The expected growth of director.scheduleRebuilds over one step. The counter runs on
        // through the test, so differences are compared, not totals.
        uint32_t rebuilds;
    };
    // The steps run in this order on one graph and build on each other: "stop" needs the graph
    // that "play" started. The first recheck finds the job flag as it should be and costs nothing.
    // The second clears the flag first, so the recheck sets it again, and the graph has to move
    // between the job and main schedules.
    const Step steps[] = {
        {"play", [](PlayableGraph& g) { PlayGraph(g); }, 1},
        {"nothing", [](PlayableGraph&) {}, 0},
        {"clean up", [](PlayableGraph& g) { DestroyPlayable(g, GetPlayableHandle(CreatePlayable(g, 0))); }, 0},
        {"recheck that changes nothing", [](PlayableGraph& g) { RequestJobSafetyCheck(g); }, 0},
        {"recheck that changes the flag", [](PlayableGraph& g) { g.flags &= ~kGraphJobCapable; RequestJobSafetyCheck(g); }, 1},
        {"stop", [](PlayableGraph& g) { StopGraph(g); }, 1},
    };
    for (const Step& step : steps)
    {
        const uint32_t before = director.scheduleRebuilds;
        step.action(*graph);
        ProcessGraphCommands();
        EXPECT_EQ(director.scheduleRebuilds - before, step.rebuilds) << step.name;
    }
}

// Records the thread flag of each of its visits.
class InJobRecorder final : public ::Playable
{
public:
    InJobRecorder() : ::Playable(0, nullptr, nullptr) {}
    // Appends without a lock. This holds because a node belongs to one graph and a graph is
    // evaluated by one job, so two threads do not append to the same vector. The length of the
    // vector also tells how often the node was visited.
    void PrepareFrame(TraversalFrame& frame) override { inJob.push_back(frame.info->inJob); }
    std::vector<int32_t> inJob;
};

// Builds the node by hand in director memory with 16-byte alignment and then hands it to the
// graph. The tests do not free it themselves, so the returned pointer is good just as long as the
// graph keeps the node.
InJobRecorder* AddRecorder(PlayableGraph& graph)
{
    void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(InJobRecorder), 16);
    auto* node = new (memory) InJobRecorder();
    AddPlayableToGraph(graph, *node);
    return node;
}

TEST_F(DirectorTest, JobCapableGraphsRunOneJobEachWithAnyWorkerCount)
{
    // With 0 workers no job queue is created, and the results must still be the same: the job
    // schedules are filled and the nodes see inJob as 1.
    for (int32_t workers : {0, 1, 3})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        if (workers > 0)
            CreateJobQueue("Job", "Worker", workers);
        std::vector<InJobRecorder*> jobNodes;
        for (int i = 0; i < 4; ++i)
        {
            PlayableGraph* graph = GameTimeGraph("job");
            jobNodes.push_back(AddRecorder(*graph));
            AddTestOutput(*graph, jobNodes.back());
            PlayGraph(*graph);
        }
        PlayableGraph* managed = GameTimeGraph("main");
        InJobRecorder* mainNode = AddRecorder(*managed);
        AddTestOutput(*managed, mainNode);
        // This node is not connected to the output, yet its mere presence in the graph keeps the
        // whole graph off the jobs. That is why the recorder beside it is expected to see inJob as
        // 0.
        Node(*managed, &RecordingBehaviour::StaticClass());
        PlayGraph(*managed);
        ProcessGraphCommands();
        DirectorManager& director = GetDirectorManager();
        // The index is the update phase, the same 2 that is given to RunPhase() below. Four
        // job-capable graphs make four entries, and the graph with the scripted node makes the one
        // main-thread entry.
        EXPECT_EQ(director.jobSchedules[2].size(), 4u);
        EXPECT_EQ(director.mainSchedules[2].size(), 1u);
        director.frameTime.deltaTime = 0.25f;
        RunPhase(2);
        for (InJobRecorder* node : jobNodes)
        {
            // Comparing the whole vector checks two things at once: the node was visited exactly
            // once, and that visit was inside a job.
            EXPECT_EQ(node->inJob, std::vector<int32_t>{1});
            EXPECT_DOUBLE_EQ(node->GetTime(), 0.25);
        }
        EXPECT_EQ(mainNode->inJob, std::vector<int32_t>{0});
        // Drops the graphs of this pass, so the node pointers gathered above end here. Without it
        // the next pass would count eight job schedules instead of four. The director goes before
        // the job queue that its evaluation uses.
        DestroyDirectorManager();
        if (workers > 0)
        {
            ShutdownJobQueue(JobQueue::kQuitImmediately);
            DestroyJobQueue();
        }
    }
}

// One entry per callback call: a letter for the function and the number of outputs it was given.
// The sequence shows both the grouping and the order of the calls.
std::vector<std::pair<char, int32_t>> gPhaseCalls;
void CallbackX(PlayableOutput* const*, int32_t count) { gPhaseCalls.emplace_back('x', count); }
void CallbackY(PlayableOutput* const*, int32_t count) { gPhaseCalls.emplace_back('y', count); }

TEST_F(DirectorTest, EachPhaseCallbackRunsOnceWithAllItsOutputs)
{
    gPhaseCalls.clear();
    for (int i = 0; i < 2; ++i)
    {
        PlayableGraph* graph = GameTimeGraph("callbacks");
        TestOutput* output = AddTestOutput(*graph, Node(*graph));
        // A request pairs a callback with the phase it runs in. Both outputs ask for X in phase 3
        // and Y in phase 4, and the second one also asks for X in phase 4.
        output->requests = {{&CallbackX, 3}, {&CallbackY, 4}};
        if (i == 1)
            output->requests.push_back({&CallbackX, 4});
        PlayGraph(*graph);
    }
    ProcessGraphCommands();
    // Phase 2 has no request and adds no entry. Phase 3 gives X both outputs in one call, {'x',
    // 2}. Phase 4 gives {'y', 2} and then {'x', 1}, because just the second output asked for X
    // there. The same function in two phases is therefore two separate calls.
    RunPhaseCallbacks(2);
    RunPhaseCallbacks(3);
    RunPhaseCallbacks(4);
    EXPECT_EQ(gPhaseCalls, (std::vector<std::pair<char, int32_t>>{{'x', 2}, {'y', 2}, {'x', 1}}));
}

TEST_F(DirectorTest, EachTimeSourceGivesItsDeltaAndAManualGraphIsNeverScheduled)
{
    // The three deltas differ, so reading the wrong field shows up. They are also powers of two,
    // which float and double hold exactly, so the plain equality checks below are sound.
    DirectorTimeRecord record;
    record.deltaTime = 0.5f;
    record.realDelta = 0.25f;
    record.audioDelta = 0.125f;
    record.smoothedAudioPosition = 7;
    record.predictedAudioPosition = 9;
    const struct
    {
        int32_t source;
        double delta;
        uint64_t position;
    } cases[] = {{kTimeSourceAudioClock, 0.125, 7}, {kTimeSourceGameTime, 0.5, 9}, {kTimeSourceUnscaled, 0.25, 9}, {kTimeSourceManual, 0.0, 9}};
    // Just the audio-clock source reads the smoothed position 7. The others, the manual one
    // included, get the predicted position 9.
    for (const auto& c : cases)
    {
        EXPECT_EQ(DeltaForTimeSource(record, c.source), c.delta) << c.source;
        EXPECT_EQ(AudioPositionForTimeSource(record, c.source), c.position) << c.source;
    }
    PlayableGraph* manual = CreateGraph("manual");
    SetGraphTimeSource(*manual, kTimeSourceManual);
    ::Playable* node = Node(*manual);
    AddTestOutput(*manual, node);
    PlayGraph(*manual);
    ProcessGraphCommands();
    // The graph counts as playing, so the unchanged time after RunPhase() comes from its time
    // source and not from a play that did not take effect. The explicit EvaluateGraph() call then
    // moves it by its own delta of 0.5.
    EXPECT_TRUE(manual->IsPlaying());
    GetDirectorManager().frameTime.deltaTime = 0.5f;
    RunPhase(2);
    EXPECT_EQ(node->GetTime(), 0.0);
    EvaluateGraph(*manual, 0, 0, 0.5);
    EXPECT_EQ(node->GetTime(), 0.5);
}

TEST_F(DirectorTest, NotificationsReachEveryLiveReceiverOnceEachAndAreDroppedAfterwards)
{
    PlayableGraph* graph = GameTimeGraph("notifications");
    ::Playable* node = Node(*graph);
    TestOutput* output = AddTestOutput(*graph, node);
    ScriptingClassPtr receiverClass = ClassOf(NotificationReceiver::StaticClass());
    ScriptingMethodPtr method = FindScriptingMethodByName(receiverClass, "OnNotify");
    ASSERT_NE(method, nullptr);
    output->AddReceiver(NewScriptingObject(receiverClass), method);
    output->AddReceiver(nullptr, method);   // a receiver that is gone is dropped
    auto text = [](const char* t) { return reinterpret_cast<ScriptingObjectRef>(Managed::System::String::FromUtf8(t).Get()); };
    output->PushNotification(GetPlayableHandle(node), text("a"), text("b"));
    // An empty handle is a legal origin. The receiver is still called, and the journal shows
    // "none" in place of "origin".
    output->PushNotification(PlayableHandle{}, text("c"), text("d"));
    // Pushing to an output also marks its graph, and the dispatch clears the mark together with
    // the output's list.
    EXPECT_TRUE(graph->HasFlag(kGraphNotificationsPending));
    // Pending notifications wait for the deferred step of the frame at the latest.
    DeferredDispatchNotifications();
    EXPECT_EQ(gJournal, (std::vector<std::string>{"OnNotify origin a b", "OnNotify none c d"}));
    EXPECT_FALSE(output->HasPendingNotifications());
    EXPECT_FALSE(graph->HasFlag(kGraphNotificationsPending));
    gJournal.clear();
    // A second dispatch has to be silent: delivered notifications are gone from the output, so the
    // receiver does not get them twice.
    DispatchGraphNotifications(*graph);
    EXPECT_TRUE(gJournal.empty());
}

int gRenderImageCalls = 0;
void CountRenderImage(PlayableOutput* const*, int32_t) { ++gRenderImageCalls; }

TEST_F(DirectorTest, TheRenderImagePhaseRunsOnlyAfterAFrameTickWithAReadyDevice)
{
    InstallDirectorSystems();
    const PlayerLoopUpdateFunction renderImage = GetPlayerLoopCallbacks().updates[kPlayerLoop_PostLateUpdate_DirectorRenderImage];
    ASSERT_NE(renderImage, nullptr);
    PlayableGraph* graph = GameTimeGraph("render image");
    // The graph's update phase and the phase in its callback request are set separately, here both
    // to 6.
    SetGraphUpdatePhase(*graph, 6);
    AddTestOutput(*graph, Node(*graph))->requests = {{&CountRenderImage, 6}};
    PlayGraph(*graph);
    gRenderImageCalls = 0;
    SetPlayerTickFlag(false);
    renderImage();
    EXPECT_EQ(gRenderImageCalls, 0);
    // The tick flag alone is not enough. The count stays 0 until a device is installed as well,
    // and then one call of the update function adds exactly one.
    SetPlayerTickFlag(true);
    renderImage();   // no device yet
    EXPECT_EQ(gRenderImageCalls, 0);
    NullGfxDevice device;
    SetGfxDeviceInstance(&device);
    renderImage();
    EXPECT_EQ(gRenderImageCalls, 1);
    // The device lives on this test's stack, so the global pointer must be cleared before the
    // function returns. The tick flag and the installed systems are global too and are put back
    // for the tests that follow.
    SetGfxDeviceInstance(nullptr);
    SetPlayerTickFlag(false);
    RemoveDirectorSystems();
}

// A clock the test sets, at 48 kHz with buffers of 1024 samples.
class ClockAudio final : public orvan::test::QuietAudioModule
{
public:
    uint64_t GetDSPClock() override { return clock; }
    int GetOutputSampleRate() override { return 48000; }
    int GetDSPBufferSize() override { return 1024; }

    uint64_t clock = 0;
};

TEST(DirectorAudioClock, TheSmoothedClockFollowsRealTimeAndCorrectsItsDrift)
{
    // A plain TEST without the director fixture: UpdateAudioClock() is given both the record and
    // the audio module, so the smoothing can be driven step by step with chosen clock values.
    ClockAudio audio;
    DirectorTimeRecord record;
    record.realDelta = 0.02f;   // 960 samples at 48 kHz
    audio.clock = 100000;
    UpdateAudioClock(record, &audio);
    EXPECT_EQ(record.smoothedAudioPosition, 100000u);   // the first reading sets the position
    EXPECT_EQ(record.audioDelta, 0.0f);
    // A clock that keeps pace: the position advances by real time, nothing to correct.
    audio.clock += 960;
    UpdateAudioClock(record, &audio);
    EXPECT_NEAR(record.audioDelta, 0.02f, 1e-6f);
    EXPECT_NEAR(record.audioDrift, 480.0, 1e-3);   // half of the 960 samples it was behind
    // A clock that falls back: the drift is negative (a signed difference) and the advance never negative.
    audio.clock -= 5000;
    // The clock now reads 95961, below the 100960 of the update before, and gains 1 sample per
    // update while real time asks for 960. The values are unsigned, so an unsigned difference of
    // -4999 would wrap to a huge positive number and push the position forward.
    for (int i = 0; i < 4; ++i)
    {
        audio.clock += 1;
        UpdateAudioClock(record, &audio);
        EXPECT_GE(record.audioDelta, 0.0f);
    }
    EXPECT_LT(record.audioDrift, -512.0);
    EXPECT_LT(record.audioDelta, 0.02f);
    // No audio module: every audio field is zero and an audio-clock graph gets delta 0.
    UpdateAudioClock(record, nullptr);
    EXPECT_EQ(record.smoothedAudioPosition, 0u);
    EXPECT_EQ(DeltaForTimeSource(record, kTimeSourceAudioClock), 0.0);
}

// Counts the pause notices every node of a playing graph receives.
class PauseRecorder final : public ::Playable
{
public:
    PauseRecorder() : ::Playable(0, nullptr, nullptr) {}
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    std::vector<bool> pauses;
};

TEST_F(DirectorTest, PausingTellsEveryNodeOfThePlayingGraphs)
{
    // The graph gets no output on purpose: the pause notice has to reach nodes through the graph's
    // own node list, not through a traversal that starts at an output.
    PlayableGraph* graph = GameTimeGraph("pause");
    void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(PauseRecorder), 16);
    auto* node = new (memory) PauseRecorder();
    AddPlayableToGraph(*graph, *node);
    PlayGraph(*graph);
    ProcessGraphCommands();
    DirectorManager& director = GetDirectorManager();
    director.frameTime.smoothedAudioPosition = 5;
    SetDirectorPaused(true);
    EXPECT_TRUE(director.paused);
    EXPECT_EQ(director.frameTime.smoothedAudioPosition, 5u);
    SetDirectorPaused(false);
    // One notice per change of state, in order. Pausing leaves the audio position at 5, and it is
    // the resume that sets it to zero.
    EXPECT_EQ(node->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(director.frameTime.smoothedAudioPosition, 0u);   // resuming resets the audio clock
}

}  // namespace
}  // namespace PlayablesTests
