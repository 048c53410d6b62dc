// Visibility culling as the frame runs it: the end of each system's update culls a system whose
// registered renderer was not seen, the renderer's became-visible and became-invisible
// notifications bring it back (caught up by its mode) or take it out, and the renderer's content
// follows the system's playback.
#include <gtest/gtest.h>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Objects/FakeTimeManager.h"

namespace
{
class ParticleVisibilityCullingTest : public ParticleSystemTest
{
protected:
    // The engine's start-up installs its own clock; this test's clock goes over it.
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_PreviousClock = GetGameClock();
        SetGameClock(&clock);
    }
    void TearDown() override
    {
        ParticleSystemTest::TearDown();
        SetGameClock(m_PreviousClock);
    }
    // A looping system at rate 10 with a registered renderer.
    ParticleSystem& SeenSystem(const char* name, int32_t cullingMode)
    {
        ParticleSystem* system = AddSystem(name);
        system->readOnlyState->cullingMode = cullingMode;
        auto* renderer = CreateObject<ParticleSystemRenderer>();
        renderer->Reset();
        system->GetGameObject().AppendComponentNoAwake(*renderer);
        renderer->UpdateAfterChange();
        EXPECT_TRUE(renderer->IsRegistered());
        return *system;
    }
    static ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        return *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
    }
    // One frame of 0.1 s ending at `now`: the update, its completion and the stop sweep.
    void Frame(double now)
    {
        clock.frameTime = now;
        ParticleFrameTimes times;
        times.now = now;
        times.deltaTime = times.unscaledDeltaTime = 0.1f;
        times.maximumParticleTimestep = 0.1f;
        ParticleSystemUpdateAll(Manager(), times);
        ParticleSystemStopSweep(Manager(), times);
    }
    static bool Listed(const ParticleSystem& system) { return system.activeIndex >= 0; }

    CullingSceneTestScope scene;
    FakeTimeManager clock;

private:
    GameClock* m_PreviousClock = nullptr;
};
}

TEST_F(ParticleVisibilityCullingTest, AnUnseenRendererTakesItsSystemOutUntilItIsSeen)
{
    struct Case
    {
        int32_t mode;
        bool culled;
        // Particles after being seen again at 3 s: 10 a second, caught up or frozen at 1 s.
        size_t countWhenSeen;
    };
    const Case cases[] = {
        {kCullAndCatchUp, true, 30},
        {kCullAndFreeze, true, 10},
        {kNeverCull, false, 0},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = SeenSystem("Seen", c.mode);
        system.Play(true);
        for (int frame = 0; frame < 10; ++frame)
        {
            Frame(0.1 * (frame + 1));
            // Seen by the camera after each frame's update, so it stays in the update.
            if (frame == 0)
                RendererOf(system).BecameVisible();
        }
        ASSERT_TRUE(Listed(system)) << c.mode;
        EXPECT_NEAR(static_cast<double>(system.GetParticleCount()), 10.0, 1.0) << c.mode;

        // No camera sees it any more.
        RendererOf(system).BecameInvisible();
        EXPECT_EQ(system.state->isCulled, c.culled) << c.mode;
        EXPECT_EQ(Listed(system), !c.culled) << c.mode;
        if (!c.culled)
            continue;
        EXPECT_DOUBLE_EQ(system.state->cullStartTime, 1.0);
        Frame(2.0);
        EXPECT_NEAR(static_cast<double>(system.GetParticleCount()), 10.0, 1.0) << "a culled system is not updated";
        EXPECT_TRUE(system.IsPlaying());
        EXPECT_TRUE(RendererOf(system).IsRegistered()) << "it keeps its place in the culling scene";

        clock.frameTime = 3.0;
        RendererOf(system).BecameVisible();
        EXPECT_FALSE(system.state->isCulled) << c.mode;
        EXPECT_TRUE(Listed(system)) << c.mode;
        EXPECT_NEAR(static_cast<double>(system.GetParticleCount()), static_cast<double>(c.countWhenSeen), 1.0) << c.mode;
        EXPECT_TRUE(system.state->restartOnPlay) << "seen again, it continues and does not restart";
    }
}

TEST_F(ParticleVisibilityCullingTest, TheEndOfAnUpdateCullsASystemNobodySaw)
{
    ParticleSystem& unseen = SeenSystem("Unseen", kCullLoopingOnly);
    ParticleSystem& oneShot = SeenSystem("OneShot", kCullLoopingOnly);
    oneShot.readOnlyState->looping = false;
    unseen.Play(true);
    oneShot.Play(true);
    Frame(0.1);
    EXPECT_TRUE(unseen.state->isCulled);
    EXPECT_FALSE(Listed(unseen));
    EXPECT_EQ(unseen.GetParticleCount(), 1u) << "its update ran before it was culled";
    // Looping only: the non-looping system keeps simulating though nobody sees it.
    EXPECT_FALSE(oneShot.state->isCulled);
    EXPECT_TRUE(Listed(oneShot));
    // A renderer outside the culling scene does not cull its system.
    ParticleSystem& hidden = SeenSystem("Hidden", kCullAndCatchUp);
    RendererOf(hidden).SetVisibleInScene(0);
    hidden.Play(true);
    Frame(0.2);
    EXPECT_FALSE(hidden.state->isCulled);
    EXPECT_TRUE(Listed(hidden));
}

TEST_F(ParticleVisibilityCullingTest, TheRendererHasContentWhileItsSystemPlays)
{
    ParticleSystem& system = SeenSystem("Stopping", kNeverCull);
    system.readOnlyState->looping = false;
    system.readOnlyState->lengthInSec = 0.2f;
    MinMaxCurveReset(system.modules->initial.startLifetime, kMinMaxStateConstant, 0.2f);
    system.Play(true);
    double now = 0.0;
    while (system.IsAlive() && now < 2.0)
        Frame(now += 0.1);
    ASSERT_EQ(system.state->playState, kParticleSystemStopped);
    EXPECT_FALSE(RendererOf(system).HasContent());
    EXPECT_FALSE(RendererOf(system).IsRegistered()) << "nothing to draw: out of the culling scene";
    system.Play(true);
    Frame(now += 0.1);
    EXPECT_TRUE(RendererOf(system).IsRegistered()) << "the first update after Play gives it content again";
}

TEST_F(ParticleVisibilityCullingTest, ParticlesWrittenByScriptGiveAStoppedSystemsRendererContent)
{
    ParticleSystem& system = SeenSystem("Written", kNeverCull);
    RendererOf(system).SetHasContent(false);
    ASSERT_FALSE(RendererOf(system).IsRegistered());
    ScriptParticle record = {};
    record.startLifetime = 2.0f;
    record.remainingLifetime = 1.0f;
    record.size = Vector3f(1.0f, 1.0f, 1.0f);
    WriteScriptParticles(system, &record, 1, 0);
    EXPECT_TRUE(RendererOf(system).HasContent());
    EXPECT_TRUE(RendererOf(system).IsRegistered());
}

TEST_F(ParticleVisibilityCullingTest, PlayOnACulledSystemLeavesItCulledFromNow)
{
    ParticleSystem& system = SeenSystem("Restarted", kCullAndCatchUp);
    system.Play(true);
    Frame(0.1);
    ASSERT_TRUE(system.state->isCulled);
    RendererOf(system).SetHasContent(false);
    clock.frameTime = 4.0;
    system.Play(true);
    EXPECT_TRUE(system.state->isCulled);
    EXPECT_FALSE(Listed(system));
    EXPECT_DOUBLE_EQ(system.state->cullStartTime, 4.0);
    EXPECT_TRUE(RendererOf(system).IsRegistered()) << "culled, it waits in the culling scene to be seen";
    // Seen at once: nothing to catch up since the restart.
    RendererOf(system).BecameVisible();
    EXPECT_TRUE(Listed(system));
    EXPECT_NEAR(system.GetTime(), 0.0f, 1e-6f);
}

TEST_F(ParticleVisibilityCullingTest, TheStopSweepStillReachesTheSystemThatTakesACulledOnesPlace)
{
    ParticleSystem& culled = SeenSystem("Culled", kNeverCull);
    ParticleSystem& middle = SeenSystem("Middle", kNeverCull);
    ParticleSystem& done = SeenSystem("Done", kNeverCull);
    for (ParticleSystem* s : {&culled, &middle, &done})
        s->Play(true);
    Frame(0.1);
    ASSERT_EQ(Manager().activeSystems[0], &culled);
    ASSERT_EQ(Manager().activeSystems[2], &done);
    // The sweep completes `culled` first, its end of update culls it and `done` moves into its
    // place; `done` has stopped and must still be stopped in this sweep.
    culled.readOnlyState->cullingMode = kCullLoopingOnly;
    done.Stop(false);
    Frame(0.2);
    EXPECT_TRUE(culled.state->isCulled);
    EXPECT_FALSE(middle.hasPendingJob);
    EXPECT_FALSE(done.hasPendingJob);
    EXPECT_FALSE(Listed(done));
    EXPECT_FALSE(RendererOf(done).HasContent());
}

TEST_F(ParticleVisibilityCullingTest, ACulledLocalSystemsBoxFollowsItsTransform)
{
    ParticleSystem& system = SeenSystem("Moving", kCullAndFreeze);
    system.Play(true);
    Frame(0.1);
    ASSERT_TRUE(system.state->isCulled);
    ASSERT_EQ(system.GetParticleCount(), 1u);
    TransformOf(system).SetPosition(Vector3f(50.0f, 0.0f, 0.0f));
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(50.0f, 0.0f, 0.0f));
    RendererOf(system).UpdateRendererBounds(moved, 0, 1);
    // The particles move with their emitter, so the box of a culled system goes with it; else it
    // could never be seen again.
    EXPECT_NEAR(scene.Scene().GetNodeBounds(RendererOf(system).GetCullingSceneHandle()).m_Center.x, 50.0f, 1.0f);
}
