// The level stage run by the real player loop at 30 virtual frames a second, with a game-time graph whose node
// carries a managed behaviour: the director's systems sit in their slots, the graph starts in the first director
// step and then hears one "PrepareFrame" per frame whose deltas add up to the game time, and the playable
// handle's calls answer from the director's own graphs.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/PendingEngineTypes.h"
#include "Managed/Engine/CoreModule/Playables.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/PlayableBindings.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Player/Startup/PlayerLifecycleState.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace LevelGraphScripts {

using Managed::OrvanEngine::Playables::FrameData;
using Managed::OrvanEngine::Playables::Playable;
using Managed::OrvanEngine::Playables::PlayableBehaviour;

ZORBEL_IMAGE(LevelGraphImage, "LevelGraphTests.dll", "LevelGraphTests")

std::vector<std::string> gJournal;
// Sum of the deltas handed to PrepareFrame, compared below with both the game time and the node's
// own time.
double gDeltaSum = 0.0;

// Journals just three callbacks. Others that the director may make leave no trace, so the expected
// journal holds these names alone.
class FrameProbe final : public PlayableBehaviour {
    ZORBEL_CLASS(FrameProbe, PlayableBehaviour)
    void OnGraphStart(Playable) { gJournal.push_back("OnGraphStart"); }
    void OnBehaviourPlay(Playable, FrameData) { gJournal.push_back("OnBehaviourPlay"); }
    void PrepareFrame(Playable, FrameData info)
    {
        gJournal.push_back("PrepareFrame");
        gDeltaSum += info.m_DeltaTime;
    }
};

ZORBEL_CLASS_BEGIN(FrameProbe, "LevelGraphTests", "FrameProbe", LevelGraphImage)
    ZORBEL_METHOD(OnGraphStart, zorbel::kPublic)
    ZORBEL_METHOD(OnBehaviourPlay, zorbel::kPublic)
    ZORBEL_METHOD(PrepareFrame, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillLevelGraphImage(zorbel::ImageBuilder& b) { b.Add<FrameProbe>(); }

}  // namespace LevelGraphScripts

namespace
{
using LevelGraphScripts::gDeltaSum;
using LevelGraphScripts::gJournal;

constexpr double kFrameTime = 1.0 / 30.0;
// The time the player sees. It moves only in Frame, so the test does not depend on how fast the
// machine runs.
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

void Frame()
{
    // The clock moves before the loop runs, so this pass already sees the new time; the other way
    // round, each pass would lag one step behind.
    gClock += kFrameTime;
    PlayerLoop();
}

// An output that asks nothing of the phases.
class ProbeOutput final : public PlayableOutput
{
public:
    explicit ProbeOutput(PlayableGraph* graph) : PlayableOutput(0, graph) {}
    // The same kind that CreatePlayable is given below, so the node is accepted as this output's
    // source.
    int32_t GetAcceptedPlayableKind() const override { return 0; }
    void CollectPhaseCallbacks(dynamic_array<PlayableOutputPhaseRequest>&) override {}
    void OnTopologyChanged() override {}
};

// Builds the managed handle by hand from the node's address and version. The result is a plain
// value that does not keep the node alive, so it can still be asked about the node after the graph
// is gone.
Managed::OrvanEngine::Playables::PlayableHandle ManagedHandle(::PlayableHandle handle)
{
    Managed::OrvanEngine::Playables::PlayableHandle managed{};
    managed.m_Handle.value = reinterpret_cast<intptr_t>(handle.node);
    managed.m_Version = static_cast<uint32_t>(handle.version);
    return managed;
}

TEST(LevelGraphPlayer, AGameTimeGraphWithAManagedBehaviourPlaysInThePlayerLoop)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    // The capture starts before any player code, so the check at the end covers startup, play and
    // cleanup.
    orvan::test::LogCapture log;
    // Installed before the runtime is initialized, so that no time is read from the real clock.
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    // The test's own image and the bindings are registered before the engine starts, as the
    // build's images are.
    zorbel::RegisterImage(&LevelGraphScripts::LevelGraphImage, &LevelGraphScripts::FillLevelGraphImage);
    RegisterPlayableBindings();
    orvan::test::OfferCameraCallsAndScreen();
    RegisterSpriteRendererBindings();
    // The level's HUD label is a text mesh its scripts write.
    RegisterTextComponentBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    // A null result means that the scene loaded.
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    orvan::test::PutAwayLevelFlow();
    // One frame passes before the graph exists, so the first frame of the level is kept out of the
    // journal and the delta sum.
    Frame();

    const PlayerLoopSystem directorSlots[] = {kPlayerLoop_EarlyUpdate_DirectorSampleTime, kPlayerLoop_FixedUpdate_DirectorFixedSampleTime,
        kPlayerLoop_FixedUpdate_DirectorFixedUpdate, kPlayerLoop_FixedUpdate_DirectorFixedUpdatePostPhysics,
        kPlayerLoop_Update_DirectorUpdate, kPlayerLoop_PreLateUpdate_DirectorUpdateAnimationBegin,
        kPlayerLoop_PreLateUpdate_DirectorUpdateAnimationEnd, kPlayerLoop_PreLateUpdate_DirectorDeferredEvaluate,
        kPlayerLoop_PostLateUpdate_DirectorLateUpdate, kPlayerLoop_PostLateUpdate_DirectorRenderImage};
    // Checks each slot by itself and names the empty one, since a missing director system would
    // otherwise show up only as a wrong journal.
    for (PlayerLoopSystem slot : directorSlots)
        EXPECT_NE(GetPlayerLoopCallbacks().updates[slot], nullptr) << GetPlayerLoopSystemName(slot);

    PlayableGraph* graph = CreateGraph("LevelGraph");
    SetGraphTimeSource(*graph, kTimeSourceGameTime);
    ::Playable* node = CreatePlayable(*graph, 0, &LevelGraphScripts::FrameProbe::StaticClass());
    ASSERT_NE(node, nullptr);
    void* memory = ORVAN_MALLOC_ALIGNED(kMemDirector, sizeof(ProbeOutput), 16);
    auto* output = new (memory) ProbeOutput(graph);
    AddOutputToGraph(*graph, *output);
    ASSERT_TRUE(output->SetSourcePlayable(node));
    // The node is connected to an output by now. The start is carried out by the director inside
    // the next Frame, which is why the journal is compared only after the loop.
    PlayGraph(*graph);

    // Read before the first counted frame. Twelve frames move the clock by 12 / 30 = 0.4 seconds,
    // and the deltas must add up to the same advance in game time.
    const double start = GetTimeManager().GetCurrentTime();
    constexpr int kFrames = 12;
    for (int frame = 0; frame < kFrames; ++frame)
        Frame();
    std::vector<std::string> expected{"OnGraphStart", "OnBehaviourPlay"};
    // Two start entries and twelve PrepareFrame entries make 14. The whole journal is compared, so
    // a repeated start, a skipped frame or a changed order fails.
    expected.insert(expected.end(), kFrames, "PrepareFrame");
    EXPECT_EQ(gJournal, expected);
    EXPECT_NEAR(gDeltaSum, GetTimeManager().GetCurrentTime() - start, 1e-5);
    // The node starts at time zero and takes each delta once, so its time equals the sum.
    EXPECT_NEAR(node->GetTime(), gDeltaSum, 1e-9);

    // The handle's calls are the director's own.
    const ::PlayableHandle handle = GetPlayableHandle(node);
    Managed::OrvanEngine::Playables::PlayableHandle managed = ManagedHandle(handle);
    EXPECT_TRUE(managed.IsValid());
    // Compares object identity: the handle must answer with the very type object of FrameProbe,
    // not one that merely looks equal.
    EXPECT_EQ(managed.GetPlayableType().Get(), zorbel::TypeObjectOf(&LevelGraphScripts::FrameProbe::StaticClass()));

    // The player's pause reaches the director.
    PlayerPause(kPlayerPaused, true);
    EXPECT_TRUE(GetDirectorManager().paused);
    PlayerPause(kPlayerRunning, true);
    EXPECT_FALSE(GetDirectorManager().paused);

    DestroyGraph(GetGraphHandle(graph));
    // Lets the director go through a full frame after the destruction before the old handle is
    // asked. The graph and node pointers must not be used from here on.
    Frame();
    EXPECT_FALSE(managed.IsValid());

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    // The clock is put back only after cleanup, so the player never mixes two time sources and
    // later tests in this process do not read gClock.
    SetTimeManagerRawClock(nullptr);
    // Warnings and plain messages are allowed; an error, assert or exception at any point of the
    // run fails the test.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
}
}  // namespace
