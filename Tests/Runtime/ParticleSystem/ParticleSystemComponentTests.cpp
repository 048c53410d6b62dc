/*
 * Exercises a particle system component from its setters and playback states through bounds,
 * culling, transform scaling and script access, mostly by writing its settings and state fields
 * directly and then calling the function under test. The fixture supplies fresh systems and the
 * manager, whose active list and seed generator are shared by the systems a test creates. Play
 * puts a system on that list; pausing, stopping, culling or destroying it takes it off, so many
 * tests read activeIndex beside the play state. Functions that act on a hierarchy are tested on
 * small Transform trees, including sub-emitters linked by instance ID.
 */
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemCulling.h"
#include "Runtime/ParticleSystem/ParticleSystemHierarchy.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemTransformInterest.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Sets the live count to the given number; it does not add to what is there, so calling it twice
// with 1 still leaves one particle. The contents of the new particles are not written here, and
// tests that depend on positions or ages must fill them in.
void AddParticles(ParticleSystem& system, size_t count)
{
    system.particles->Reserve(count);
    system.particles->Resize(count);
}
}

// Checks the swap-with-last removal that keeps the list dense. With A, B, C at 0, 1, 2, removing A
// moves C into place 0 and leaves B at 1, so list order is not stable and activeIndex must be
// updated for the moved entry too.
TEST_F(ParticleSystemTest, ActiveListMovesTheLastEntryIntoTheFreedPlace)
{
    ParticleSystem* a = AddSystem("A");
    ParticleSystem* b = AddSystem("B");
    ParticleSystem* c = AddSystem("C");
    // A is added twice, yet the list holds three entries: adding a listed system has to be a
    // no-op, or a later removal would leave a stale duplicate behind.
    for (ParticleSystem* s : {a, b, c, a})
        Manager().AddToActiveList(*s);
    ASSERT_EQ(Manager().activeSystems.size(), 3u);
    Manager().RemoveFromActiveList(*a);
    // The second removal meets activeIndex -1 and must change nothing. Treating -1 as a place
    // would corrupt the list.
    Manager().RemoveFromActiveList(*a);
    ASSERT_EQ(Manager().activeSystems.size(), 2u);
    EXPECT_EQ(Manager().activeSystems[0], c);
    EXPECT_EQ(c->activeIndex, 0);
    EXPECT_EQ(b->activeIndex, 1);
    EXPECT_EQ(a->activeIndex, -1);
    // A destroyed system leaves the list.
    DestroyObjectImmediately(b);
    EXPECT_EQ(Manager().activeSystems.size(), 1u);
}

// Speed is held within 0 to 100 and the particle limit at 0 or more, so 150 becomes 100 and -5
// becomes 0. Time has no such limits: negative values and values far past the duration come back
// unchanged.
TEST_F(ParticleSystemTest, SettersClampAndTimeIsStoredAsGiven)
{
    ParticleSystem* s = AddSystem("S");
    s->SetSimulationSpeed(150.0f);
    EXPECT_EQ(s->GetSimulationSpeed(), 100.0f);
    s->SetSimulationSpeed(-1.0f);
    EXPECT_EQ(s->GetSimulationSpeed(), 0.0f);
    s->SetMaxNumParticles(-5);
    EXPECT_EQ(s->GetMaxNumParticles(), 0);
    s->SetTime(-3.0f);
    EXPECT_EQ(s->GetTime(), -3.0f);
    s->SetTime(1e6f);
    EXPECT_EQ(s->GetTime(), 1e6f);
}

// The estimate is lifetime x rate plus bursts, so the first row gives 2 x 10 + 30 = 50. The
// reservation is made by Play from that estimate and is a separate, smaller or rounded number.
TEST_F(ParticleSystemTest, EstimateAndReservation)
{
    struct Case
    {
        float lifetime, rate, burst;
        int32_t maxParticles;
        int32_t ringBuffer;
        size_t estimate, reserved;
    };
    // Reserved capacities here are multiples of 32: 50 becomes 64, 100 becomes 128, and 50016 is
    // 1563 x 32. The particle limit of 100 lowers the reservation in the third row but not the
    // estimate. With the looping ring buffer the same limit no longer lowers it. A negative
    // lifetime gives no particles and no reservation.
    const Case cases[] = {
        {2.0f, 10.0f, 30.0f, 1000, kRingBufferOff, 50, 64},
        {2.0f, 40000.0f, 0.0f, 1000000, kRingBufferOff, 80000, 50016},
        {2.0f, 40000.0f, 0.0f, 100, kRingBufferOff, 80000, 128},
        {2.0f, 40000.0f, 0.0f, 100, kRingBufferLoop, 80000, 50016},
        {-1.0f, 10.0f, 0.0f, 1000, kRingBufferOff, 0, 0},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* s = AddSystem("S");
        ParticleSystemModules& m = *s->modules;
        m.initial.startLifetime.scalar = c.lifetime;
        m.initial.maxNumParticles = c.maxParticles;
        m.emission.emissionData.rateOverTime.scalar = c.rate;
        // A burst of 0 is expressed by a burst count of 0, so the first burst entry is written
        // below but not counted.
        m.emission.emissionData.burstCount = c.burst > 0.0f ? 1 : 0;
        m.emission.emissionData.bursts[0].countCurve.scalar = c.burst;
        s->readOnlyState->ringBufferMode = c.ringBuffer;
        EXPECT_EQ(EstimateMaxParticles(*s), c.estimate) << c.rate << " " << c.maxParticles;
        // Play is what reserves the buffer, so the capacity can be read only after it. Reserving
        // must not create live particles, hence the count of 0 below.
        s->Play(true);
        EXPECT_EQ(s->particles->GetCapacity(), c.reserved) << c.rate << " " << c.maxParticles;
        EXPECT_EQ(s->GetParticleCount(), 0u);
    }
}

TEST_F(ParticleSystemTest, BurstsCountOnlyWithinOneLifetimeOfTheFirst)
{
    ParticleSystem* s = AddSystem("S");
    ParticleSystemEmissionData& e = s->modules->emission.emissionData;
    s->modules->initial.startLifetime.scalar = 1.0f;
    e.rateOverTime.scalar = 0.0f;
    e.burstCount = 3;
    const float times[] = {0.5f, 1.5f, 1.6f};
    for (int i = 0; i < 3; ++i)
    {
        e.bursts[i].time = times[i];
        // Each burst count is cut to a whole number before adding: 10 + 10 = 20. Cutting the sum
        // of 21.4 instead would give 21.
        e.bursts[i].countCurve.scalar = 10.7f;
    }
    // 0.5 and 1.5 lie within 0.5 + 1; the run ends at 1.6.
    EXPECT_EQ(EstimateMaxParticles(*s), 20u);
}

// One system is taken through the states in sequence, and each step starts from what the step
// before left behind, so the order of the blocks matters.
TEST_F(ParticleSystemTest, PlaybackStateMachine)
{
    ParticleSystem* s = AddSystem("S");
    ParticleSystemState& st = *s->state;
    s->Play(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->activeIndex, 0);
    // A second Play restarts from 0; particles stay.
    s->SetTime(1.5f);
    AddParticles(*s, 3);
    // Play on a system that is already playing sets the time back from 1.5 to 0 but leaves the
    // three particles alone. Restarting and clearing are separate operations.
    s->Play(true);
    EXPECT_EQ(s->GetTime(), 0.0f);
    EXPECT_EQ(s->GetParticleCount(), 3u);
    // Pause keeps the time for the next Play, and takes the system out of the updates.
    s->SetTime(0.75f);
    s->Pause();
    EXPECT_EQ(st.playState, kParticleSystemPaused);
    EXPECT_EQ(s->activeIndex, -1);
    EXPECT_TRUE(s->IsAlive());
    // Play after Pause resumes at 0.75, unlike the Play above that restarted a playing system. The
    // paused state is what tells the two apart.
    s->Play(true);
    EXPECT_EQ(s->GetTime(), 0.75f);
    // Clear on an emitting system keeps it playing.
    s->Clear();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetParticleCount(), 0u);
    // Stop keeping particles, without particles: stopped and cleared at once.
    s->Stop(true);
    // With nothing left to age there is no reason to keep updating, so the stop completes at once
    // instead of waiting for a later sweep.
    EXPECT_EQ(st.playState, kParticleSystemStopped);
    EXPECT_FALSE(s->IsAlive());
    // Stop keeping particles with particles: still playing, emission stopped.
    s->Play(true);
    AddParticles(*s, 2);
    s->Stop(true);
    EXPECT_TRUE(s->IsPlaying());
    // IsPlaying stays true while the kept particles live out their time, so emissionStopped is the
    // field that tells a stopping system from an emitting one.
    EXPECT_TRUE(st.emissionStopped);
    EXPECT_EQ(s->GetParticleCount(), 2u);
    // Clear with emission stopped stops.
    s->Clear();
    EXPECT_EQ(st.playState, kParticleSystemStopped);
}

// The GameObject is made inactive before Play, which then must neither change the play state nor
// list the system. A listed but inactive system would take part in updates.
TEST_F(ParticleSystemTest, PlayOnAnInactiveGameObjectDoesNothing)
{
    ParticleSystem* s = AddSystem("S");
    s->GetGameObject().SetActive(false);
    s->Play(true);
    EXPECT_EQ(s->state->playState, kParticleSystemStopped);
    EXPECT_EQ(s->activeIndex, -1);
}

TEST_F(ParticleSystemTest, DeactivateLeavesTheSystemStoppedEmptyAndUnlisted)
{
    ParticleSystem* s = AddSystem("S");
    s->Play(true);
    AddParticles(*s, 4);
    s->SetTime(2.0f);
    s->Deactivate(kNormalDeactivate);
    EXPECT_EQ(s->state->playState, kParticleSystemStopped);
    EXPECT_EQ(s->GetParticleCount(), 0u);
    EXPECT_EQ(s->activeIndex, -1);
    // This flag makes the next Play start from the beginning, so the 2.0 set above must not come
    // back once the GameObject is active again.
    EXPECT_TRUE(s->state->restartOnPlay);
    s->GetGameObject().SetActive(true);
    s->Play(true);
    EXPECT_EQ(s->GetTime(), 0.0f);
}

// Goes through three awake modes in turn on the same system. The first two must leave it stopped
// although playOnAwake is set; the load from disk starts it. Since the earlier calls change
// nothing, the last result comes from its mode alone.
TEST_F(ParticleSystemTest, AwakePlaysOnAwakeOnlyForRealAwakeModes)
{
    ParticleSystem* s = AddSystem("S");
    s->readOnlyState->playOnAwake = true;
    s->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(s->state->playState, kParticleSystemStopped);
    s->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(16));
    EXPECT_EQ(s->state->playState, kParticleSystemStopped);
    s->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->activeIndex, 0);

    // Without playOnAwake, a system holding particles is still listed.
    ParticleSystem* held = AddSystem("Held");
    AddParticles(*held, 1);
    held->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(held->state->playState, kParticleSystemStopped);
    // The first system of this test still holds place 0, so this one gets 1. Listing a stopped
    // system that has particles lets them go on being updated.
    EXPECT_EQ(held->activeIndex, 1);
}

TEST_F(ParticleSystemTest, AutomaticSeedsComeFromTheManagerAndFixedOnesStay)
{
    ParticleSystem* a = AddSystem("A");
    ParticleSystem* b = AddSystem("B");
    b->readOnlyState->autoRandomSeed = false;
    b->readOnlyState->randomSeed = 1234;
    // Copies the generator before any Play, because an automatic seed advances the manager's own.
    // One step on the copy then predicts the seed that A receives.
    RandomGenerator expected = Manager().seedGenerator;
    a->Play(true);
    b->Play(true);
    expected.Next();
    EXPECT_EQ(static_cast<uint32_t>(a->readOnlyState->randomSeed), expected.w);
    // With autoRandomSeed off, Play must leave the stored seed as it is, so that the same effect
    // can be repeated.
    EXPECT_EQ(b->readOnlyState->randomSeed, 1234);
}

TEST_F(ParticleSystemTest, StartDelayIsEvaluatedWithTheSeedsFirstRandomValue)
{
    ParticleSystem* s = AddSystem("S");
    s->readOnlyState->autoRandomSeed = false;
    s->readOnlyState->randomSeed = 77;
    // The reset sets one value, the upper constant of 3, so the lower constant has to be set
    // separately afterwards.
    MinMaxCurveReset(s->readOnlyState->startDelay, kMinMaxStateTwoConstants, 3.0f);
    s->readOnlyState->startDelay.minScalar = 1.0f;
    RandomGenerator random;
    random.Seed(77);
    // Takes the first value of a generator with the same seed. The delay is blended from it: r =
    // 0.25 would give 1 + 2 x 0.25 = 1.5. If Play drew another value before the delay, this result
    // would shift.
    const float r = random.NextFloat();
    s->Play(true);
    EXPECT_FLOAT_EQ(s->state->startDelayRemaining, 1.0f + (3.0f - 1.0f) * r);
}

// Two rules that depend on each other in order: prewarm needs looping, and a prewarmed system has
// no start delay. In the first pass prewarm is dropped, so the delay of 2 stays; in the second
// prewarm holds and the delay becomes 0.
TEST_F(ParticleSystemTest, ConsistencyDropsPrewarmWithoutLoopingAndTheDelayWithIt)
{
    ParticleSystem* s = AddSystem("S");
    ParticleSystemReadOnlyState& ro = *s->readOnlyState;
    MinMaxCurveReset(ro.startDelay, kMinMaxStateConstant, 2.0f);
    ro.looping = false;
    ro.prewarm = true;
    s->CheckConsistency();
    EXPECT_FALSE(ro.prewarm);
    EXPECT_EQ(ro.startDelay.scalar, 2.0f);
    ro.looping = true;
    // Has to be set again, because the check above cleared it.
    ro.prewarm = true;
    s->CheckConsistency();
    EXPECT_TRUE(ro.prewarm);
    EXPECT_EQ(ro.startDelay.scalar, 0.0f);
}

// A procedural system's box comes from its settings, without looking at particles. That works only
// while the motion can be computed from those settings, so the second half goes through changes
// that rule it out.
TEST_F(ParticleSystemTest, ProceduralBoundsFollowFromTheSettings)
{
    ParticleSystem* s = AddSystem("S");
    s->modules->initial.startLifetime.scalar = 2.0f;
    ASSERT_TRUE(IsProcedural(*s));
    s->Play(true);
    // Travel 5 x 2 along the emission axis, grown by the size margin 0.71.
    EXPECT_FLOAT_EQ(s->state->boundsMin.x, -0.71f);
    EXPECT_FLOAT_EQ(s->state->boundsMin.z, -0.71f);
    EXPECT_FLOAT_EQ(s->state->boundsMax.z, 10.71f);
    // Gravity 9.81 x modifier 1 over 2 s pulls the box down by 19.62.
    s->modules->initial.gravityModifier.scalar = 1.0f;
    // The box is stored in the state, and a direct write to a module field does not refresh it.
    // The pull is half the acceleration times time squared: 0.5 x 9.81 x 2 x 2 = 19.62. The top
    // stays at the margin because particles start at the emitter.
    UpdateBounds(*s);
    EXPECT_FLOAT_EQ(s->state->boundsMin.y, -19.62f - 0.71f);
    EXPECT_FLOAT_EQ(s->state->boundsMax.y, 0.71f);
    // What a procedural system may not use.
    struct Case
    {
        const char* what;
        std::function<void(ParticleSystem&)> change;
    };
    const Case cases[] = {
        {"world space", [](ParticleSystem& p) { p.readOnlyState->moveWithTransform = 1; }},
        {"stop action", [](ParticleSystem& p) { p.readOnlyState->stopAction = kNotifyOnStop; }},
        {"distance rate", [](ParticleSystem& p) { p.modules->emission.emissionData.rateOverDistance.scalar = 1.0f; }},
        {"noise", [](ParticleSystem& p) { p.modules->noise.enabled = true; }},
        {"gravity curve", [](ParticleSystem& p) { MinMaxCurveReset(p.modules->initial.gravityModifier, kMinMaxStateCurve, 1.0f); }},
        {"endless life", [](ParticleSystem& p) { p.modules->initial.startLifetime.scalar = INFINITY; }},
    };
    for (const Case& c : cases)
    {
        // A fresh system for each case, so that one change alone must be enough to end procedural
        // treatment and earlier cases cannot hide a missing check.
        ParticleSystem* other = AddSystem("Other");
        c.change(*other);
        EXPECT_FALSE(IsProcedural(*other)) << c.what;
    }
}

TEST_F(ParticleSystemTest, BoundsWithoutParticlesAreATinyBoxAtTheEmitterOrOrigin)
{
    ParticleSystem* s = AddSystem("S");
    // Makes UpdateBounds build the box from the particles instead of from the settings. Without
    // it, the default settings would give a travel box even with no particles.
    s->state->proceduralInvalid = true;
    // Element 12 is the x translation of the matrix, so the emitter stands at x = 4 while y and z
    // stay 0.
    s->state->localToWorld.m_Data[12] = 4.0f;
    for (int32_t space : {0, 1})
    {
        s->readOnlyState->moveWithTransform = space;
        UpdateBounds(*s);
        // Particles simulated in world space have their box around the emitter's position. In
        // local space the box is relative to the emitter, so its centre is the origin.
        const float center = space == 1 ? 4.0f : 0.0f;
        EXPECT_FLOAT_EQ(s->state->boundsMin.x, center - 0.00001f) << space;
        EXPECT_FLOAT_EQ(s->state->boundsMax.x, center + 0.00001f) << space;
        EXPECT_EQ(s->state->boundsMax.y, 0.00001f);
    }
    // With particles: their positions grown by the size margin (start size 1 x 0.71).
    AddParticles(*s, 3);
    // The lowest x comes first and the highest second, so the box must consider all entries: -2 -
    // 0.71 = -2.71 and 5 + 0.71 = 5.71. The z values are the indices, which gives 2 + 0.71 at the
    // top.
    const float xs[] = {-2.0f, 5.0f, 1.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        s->particles->position.x[i] = xs[i];
        s->particles->position.y[i] = 0.0f;
        s->particles->position.z[i] = static_cast<float>(i);
    }
    s->readOnlyState->moveWithTransform = 0;
    UpdateBounds(*s);
    EXPECT_FLOAT_EQ(s->state->boundsMin.x, -2.71f);
    EXPECT_FLOAT_EQ(s->state->boundsMax.x, 5.71f);
    EXPECT_FLOAT_EQ(s->state->boundsMax.z, 2.71f);
    // In world space: moved by the emitter's matrix (x + 4) unless the particles live there.
    AABB world = GetWorldBounds(*s);
    EXPECT_FLOAT_EQ(world.GetMin().x, 4.0f - 2.71f);
    EXPECT_FLOAT_EQ(world.GetMax().x, 4.0f + 5.71f);
    // The stored box is deliberately not recomputed. Read as world space it must come back without
    // the offset: 5.71, not 9.71.
    s->readOnlyState->moveWithTransform = 1;
    world = GetWorldBounds(*s);
    EXPECT_FLOAT_EQ(world.GetMax().x, 5.71f);
}

// A single constant is widened to include 0: 3 gives 0 to 3, and -1 gives -1 to 0. Two constants
// of 2 and 4 keep their lower end at 2.
TEST_F(ParticleSystemTest, CurveRangesIncludeZeroForConstantsOnly)
{
    MinMaxCurve curve(kMemParticles);
    MinMaxCurveReset(curve, kMinMaxStateConstant, 3.0f);
    EXPECT_EQ(MinMaxCurveRange(curve).min, 0.0f);
    EXPECT_EQ(MinMaxCurveRange(curve).max, 3.0f);
    curve.scalar = -1.0f;
    EXPECT_EQ(MinMaxCurveRange(curve).min, -1.0f);
    EXPECT_EQ(MinMaxCurveRange(curve).max, 0.0f);
    MinMaxCurveReset(curve, kMinMaxStateTwoConstants, 4.0f);
    curve.minScalar = 2.0f;
    EXPECT_EQ(MinMaxCurveRange(curve).min, 2.0f);
    // A 0 -> 1 ramp times -2.
    MinMaxCurveReset(curve, kMinMaxStateCurve, -2.0f);
    // The negative multiplier swaps the ends: the ramp's 0 and 1 become 0 and -2, so the minimum
    // comes from the ramp's end. The 0 belongs to the ramp itself and is not added as for a
    // constant.
    EXPECT_EQ(MinMaxCurveRange(curve).min, -2.0f);
    EXPECT_EQ(MinMaxCurveRange(curve).max, 0.0f);
}

// The sweep stops a listed system once its emission has stopped and its last particle is gone,
// then runs its stop action. Of the four, one still emits and one still has a particle, so two
// must stay listed.
TEST_F(ParticleSystemTest, StopSweepStopsSystemsWhoseLastParticleDiedAndRunsTheirAction)
{
    ParticleSystem* stays = AddSystem("Stays");
    ParticleSystem* deactivates = AddSystem("Deactivates");
    ParticleSystem* unexpected = AddSystem("Unexpected");
    ParticleSystem* holding = AddSystem("Holding");
    deactivates->readOnlyState->stopAction = kDeactivateOnStop;
    unexpected->readOnlyState->stopAction = 7;
    for (ParticleSystem* s : {stays, deactivates, unexpected, holding})
    {
        s->Play(true);
        s->Stop(true);
        // Stop without particles has stopped it already; the sweep sees stopped emitters.
        s->state->playState = kParticleSystemPlaying;
        Manager().AddToActiveList(*s);
    }
    AddParticles(*holding, 1);
    // Emission is switched back on for this one, so having no particles is not a reason to stop
    // it: it may emit again.
    stays->state->emissionStopped = false;
    orvan::test::LogCapture log;
    ParticleSystemStopSweep(Manager(), ParticleFrameTimes());
    // A stop action with an unknown value is reported once. The system carrying it is still
    // stopped and unlisted, as the remaining count of two shows.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unexpected ParticleSystemStopAction"});
    EXPECT_FALSE(deactivates->GetGameObject().IsActive());
    EXPECT_EQ(deactivates->state->playState, kParticleSystemStopped);
    EXPECT_TRUE(stays->IsPlaying());
    EXPECT_TRUE(holding->IsPlaying());
    ASSERT_EQ(Manager().activeSystems.size(), 2u);
    // Removals move the last entry into the freed place, so the exact index depends on the order
    // in which the sweep removes. Being listed is what matters here.
    EXPECT_GE(stays->activeIndex, 0);
    EXPECT_GE(holding->activeIndex, 0);

    // A sub-emitter of an active system is left to it.
    unexpected->state->isSubEmitterOfActive = true;
    unexpected->state->playState = kParticleSystemPlaying;
    Manager().AddToActiveList(*unexpected);
    ParticleSystemStopSweep(Manager(), ParticleFrameTimes());
    // Had the sweep stopped it, its unknown action would have been reported a second time.
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(ParticleSystemTest, CullingModesDecideWhichSystemsLeaveTheUpdate)
{
    struct Case
    {
        int32_t mode;
        bool looping, registered, playing, culled;
    };
    // The first four rows vary the mode: the looping-only mode spares a non-looping system, while
    // the freezing mode culls it. The last two rows take away one outer condition each, being
    // registered or the game playing, and either one prevents culling.
    const Case cases[] = {
        {kCullLoopingOnly, true, true, true, true},
        {kCullLoopingOnly, false, true, true, false},
        {kCullAndFreeze, false, true, true, true},
        {kNeverCull, true, true, true, false},
        {kCullAndCatchUp, true, false, true, false},
        {kCullAndCatchUp, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* s = AddSystem("S");
        s->readOnlyState->cullingMode = c.mode;
        s->readOnlyState->looping = c.looping;
        s->Play(true);
        ParticleFrameTimes times;
        times.gamePlaying = c.playing;
        times.now = 3.0;
        MaybeCullParticleSystem(*s, c.registered, times);
        EXPECT_EQ(s->state->isCulled, c.culled) << c.mode << c.looping << c.registered << c.playing;
        // Play has listed the system before, so a negative index shows that culling took it out of
        // the updates.
        EXPECT_EQ(s->activeIndex < 0, c.culled);
        if (c.culled)
        {
            // The time of the cull is kept because the return needs it to work out how long the
            // system was out of sight.
            EXPECT_EQ(s->state->cullStartTime, 3.0);
        }
    }
}

TEST_F(ParticleSystemTest, UncullResumesCatchesUpOrClearsTheDead)
{
    ParticleFrameTimes times;
    times.now = 10.0;
    // Frozen: resumes where it was.
    ParticleSystem* frozen = AddSystem("Frozen");
    frozen->readOnlyState->cullingMode = kCullAndFreeze;
    frozen->Play(true);
    CullParticleSystem(*frozen, times);
    times.now = 12.0;
    UncullParticleSystem(*frozen, times);
    EXPECT_FALSE(frozen->state->isCulled);
    EXPECT_GE(frozen->activeIndex, 0);
    // Two seconds have passed, yet the time is still 0 and nothing was emitted: the freezing mode
    // ignores the time spent culled.
    EXPECT_EQ(frozen->GetTime(), 0.0f);
    EXPECT_EQ(frozen->GetParticleCount(), 0u);

    // Caught up: two seconds in fixed steps emit about twenty particles, without a restart.
    ParticleSystem* caught = AddSystem("Caught");
    caught->readOnlyState->cullingMode = kCullAndCatchUp;
    caught->Play(true);
    times.now = 10.0;
    CullParticleSystem(*caught, times);
    times.now = 12.0;
    UncullParticleSystem(*caught, times);
    // The gap is 12 - 10 = 2 s, and at ten particles per second that makes twenty. The tolerances
    // leave room because fixed steps need not end exactly on the gap.
    EXPECT_NEAR(caught->GetTime(), 2.0f, 0.021f);
    EXPECT_NEAR(static_cast<double>(caught->GetParticleCount()), 20.0, 1.0);
    EXPECT_TRUE(caught->state->restartOnPlay);

    // Stopped while culled: emits up to the stop (1 s), then only ages (2 s), and stays stopped.
    ParticleSystem* stopped = AddSystem("Stopped");
    stopped->readOnlyState->cullingMode = kCullAndCatchUp;
    stopped->Play(true);
    times.now = 10.0;
    CullParticleSystem(*stopped, times);
    // Written directly to imitate a stop at 11, one second after the cull, while the system gets
    // no updates.
    stopped->state->emissionStopped = true;
    stopped->state->emissionStopTime = 11.0;
    times.now = 13.0;
    UncullParticleSystem(*stopped, times);
    EXPECT_NEAR(stopped->GetTime(), 3.0f, 0.041f);
    // Only the second from 10 to 11 emits, so ten particles appear. The remaining two seconds age
    // them, and as the default lifetime is 5 s, none has died at 13.
    EXPECT_NEAR(static_cast<double>(stopped->GetParticleCount()), 10.0, 1.0);
    EXPECT_TRUE(stopped->state->emissionStopped);
    // The catch-up simulates a stretch with emission on, so it must leave both the flag and the
    // original stop time as they were before.
    EXPECT_EQ(stopped->state->emissionStopTime, 11.0);

    // Dead: a non-looping 5 s system with lifetime 5, seen again 11 s later.
    ParticleSystem* dead = AddSystem("Dead");
    dead->readOnlyState->looping = false;
    dead->readOnlyState->cullingMode = kCullAndCatchUp;
    dead->Play(true);
    times.now = 10.0;
    CullParticleSystem(*dead, times);
    // Dead once more than duration + lifetime has passed since the cull.
    EXPECT_FALSE(dead->IsCulledAndDead(19.0));
    // Culled at 10 with 5 s of duration and 5 s of lifetime, the last particle is gone by 20. That
    // puts 19.0 before the limit and 20.5 after it.
    EXPECT_TRUE(dead->IsCulledAndDead(20.5));
    times.now = 21.0;
    UncullParticleSystem(*dead, times);
    EXPECT_EQ(dead->state->playState, kParticleSystemStopped);
    EXPECT_TRUE(dead->state->emissionStopped);
}

TEST_F(ParticleSystemTest, ChildrenWalksReachTheSystemsBelow)
{
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* child = AddSystem("Child", &TransformOf(*parent));
    Transform* plain = orvan::test::MakeTransformObject("Plain", &TransformOf(*parent));
    // Hangs below a Transform that has no particle system, so a walk that ended at such a
    // Transform would miss it.
    ParticleSystem* grandchild = AddSystem("Grandchild", plain);
    PlayHierarchy(*parent, false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    PlayHierarchy(*parent, true);
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(grandchild->IsPlaying());
    child->particles->Reserve(4);
    child->particles->Resize(1);
    // The last argument picks what happens to live particles: 1 keeps them and 0 clears them. The
    // parent has none and stops at once, while the child keeps its particle and merely ends
    // emission.
    StopHierarchy(*parent, true, 1);
    EXPECT_EQ(parent->state->playState, kParticleSystemStopped);
    EXPECT_TRUE(child->state->emissionStopped);
    EXPECT_EQ(child->GetParticleCount(), 1u);
    EXPECT_FALSE(IsAliveHierarchy(*parent, false));
    // The parent is stopped, so this answer comes from the child's remaining particle.
    EXPECT_TRUE(IsAliveHierarchy(*parent, true));
    StopHierarchy(*parent, true, 0);
    EXPECT_EQ(child->GetParticleCount(), 0u);
    EXPECT_FALSE(IsAliveHierarchy(*parent, true));
}

// A parent emitting into two sub-emitters, one below it and one on a root of its own, beside a
// plain child system: [0] parent, [1] child, [2] sub-emitter below, [3] sub-emitter outside.
class ParticleSystemFamilyTest : public ParticleSystemTest
{
protected:
    // Sub-emitters are linked by instance ID, so both must exist before they are stored in the
    // parent. The order of creation also sets which letter of Describe() belongs to which system.
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        systems[0] = AddSystem("Parent");
        systems[1] = AddSystem("Child", &TransformOf(*systems[0]));
        systems[2] = AddSystem("SubBelow", &TransformOf(*systems[0]));
        systems[3] = AddSystem("SubOutside");
        for (int i : {2, 3})
            AddStoredSubEmitter(*systems[0], SubEmitterData{systems[i]->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    }
    // Each system playing and holding one particle.
    void PlayAllWithAParticle()
    {
        for (ParticleSystem* s : systems)
        {
            s->Play(true);
            AddParticles(*s, 1);
        }
    }
    // One letter per system: P playing with its particle, K playing with emission stopped and its
    // particle kept, C playing without particles, S stopped and cleared, Z paused with its particle.
    std::string Describe() const
    {
        // Builds one letter per system in array order, so that a whole outcome compares as one
        // string. A '?' marks a combination the tests do not expect: stopped with particles, or
        // paused without.
        std::string out;
        for (const ParticleSystem* s : systems)
        {
            const bool any = s->GetParticleCount() != 0;
            switch (s->state->playState)
            {
            case kParticleSystemStopped: out += any ? '?' : 'S'; break;
            case kParticleSystemPaused: out += any ? 'Z' : '?'; break;
            // The particle count is tested first, so a playing system without particles shows as C
            // even when its emission has stopped.
            default: out += !any ? 'C' : s->state->emissionStopped ? 'K' : 'P'; break;
            }
        }
        return out;
    }

    ParticleSystem* systems[4] = {};
};

// Each operation runs with and without the children flag. The results of a pair differ in the
// second letter alone, the plain child: sub-emitters follow their emitter either way, including
// the one outside its hierarchy.
TEST_F(ParticleSystemFamilyTest, ChildrenWalksDriveSubEmittersOnceThroughTheirEmitter)
{
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystem&, bool)> operation;
        bool withChildren;
        const char* expected;
    };
    const auto stopKeeping = [](ParticleSystem& s, bool children) { StopHierarchy(s, children, 1); };
    const auto stopAndClear = [](ParticleSystem& s, bool children) { StopHierarchy(s, children, 0); };
    const Case cases[] = {
        // Kept particles still feed the sub-emitters, so they are spared, also where the walk
        // meets the one below.
        {"stop keeping, with children", stopKeeping, true, "KKPP"},
        {"stop keeping, alone", stopKeeping, false, "KPPP"},
        {"stop and clear, with children", stopAndClear, true, "SSSS"},
        {"stop and clear, alone", stopAndClear, false, "SPSS"},
        {"pause, with children", PauseHierarchy, true, "ZZZZ"},
        {"pause, alone", PauseHierarchy, false, "ZPZZ"},
        {"clear, with children", ClearHierarchy, true, "CCCC"},
        {"clear, alone", ClearHierarchy, false, "CPCC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayAllWithAParticle();
        c.operation(*systems[0], c.withChildren);
        EXPECT_EQ(Describe(), c.expected);
        // Clears and stops all four, so the next case starts from the same state whatever this one
        // left behind.
        for (ParticleSystem* s : systems)
            s->Stop(false);
    }

    // Play leaves the sub-emitters to their emitter: the one below only follows its Transform.
    PlayHierarchy(*systems[0], true);
    // After the loop everything is stopped, so C for the parent and child shows they were started,
    // and S shows that both sub-emitters were left alone.
    EXPECT_EQ(Describe(), "CCSS");
}

// One system at a time holds a particle while all are stopped, and the question is always put to
// the parent. The plain child is the one holder whose answer depends on the flag.
TEST_F(ParticleSystemFamilyTest, IsAliveSeesSubEmittersWithoutTheChildrenFlag)
{
    struct Case
    {
        const char* name;
        int holder;
        bool aliveAlone;
        bool aliveWithChildren;
    };
    const Case cases[] = {
        {"nobody", -1, false, false},
        {"the parent", 0, true, true},
        {"the plain child", 1, false, true},
        {"the sub-emitter below", 2, true, true},
        {"the sub-emitter outside", 3, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (ParticleSystem* s : systems)
            s->Stop(false);
        // A holder of -1 leaves all four empty, the baseline in which nothing may count as alive.
        if (c.holder >= 0)
            AddParticles(*systems[c.holder], 1);
        EXPECT_EQ(IsAliveHierarchy(*systems[0], false), c.aliveAlone);
        EXPECT_EQ(IsAliveHierarchy(*systems[0], true), c.aliveWithChildren);
    }
}

// The setting passes from system to system and ends at the first Transform without one, so
// BelowPlain keeps its value. PlayHierarchy differs here: it does reach systems below a plain
// Transform.
TEST_F(ParticleSystemTest, PlayOnAwakePassesDownUntilABranchHasNoSystem)
{
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* child = AddSystem("Child", &TransformOf(*parent));
    ParticleSystem* grandchild = AddSystem("Grandchild", &TransformOf(*child));
    Transform* plain = orvan::test::MakeTransformObject("Plain", &TransformOf(*parent));
    ParticleSystem* belowPlain = AddSystem("BelowPlain", plain);
    parent->readOnlyState->playOnAwake = true;
    PassPlayOnAwakeDown(TransformOf(*parent), true);
    EXPECT_TRUE(child->readOnlyState->playOnAwake);
    EXPECT_TRUE(grandchild->readOnlyState->playOnAwake);
    EXPECT_FALSE(belowPlain->readOnlyState->playOnAwake);
}

// The parent scales by 2 and the system by 3. Mode 0 combines them to 6, mode 1 takes the system's
// own 3, and mode 2 leaves the matrix unscaled and gives the 6 to the emitter shape instead.
TEST_F(ParticleSystemTest, ScalingModesDecideWhatTheEmitterMatrixScales)
{
    Transform* parentTransform = AddRoot("Scaled");
    parentTransform->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    ParticleSystem* s = AddSystem("S", parentTransform);
    TransformOf(*s).SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    TransformOf(*s).SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    struct Case
    {
        int32_t mode;
        float matrixScale, emitterScale, particleScale;
    };
    // Hierarchy: everything scales; local: only the own scale; shape only: the emitter shape.
    for (const Case& c : {Case{0, 6.0f, 1.0f, 6.0f}, Case{1, 3.0f, 1.0f, 3.0f}, Case{2, 1.0f, 6.0f, 1.0f}})
    {
        s->readOnlyState->scalingMode = c.mode;
        RefreshTransformSnapshot(*s);
        const ParticleSystemState& st = *s->state;
        EXPECT_FLOAT_EQ(st.localToWorld.GetAxisX().x, c.matrixScale) << c.mode;
        // The position follows the whole hierarchy in each mode: local x of 1 under a parent scale
        // of 2 gives 2.
        EXPECT_FLOAT_EQ(st.localToWorld.GetPosition().x, 2.0f) << c.mode;
        EXPECT_FLOAT_EQ(st.emitterScale.x, c.emitterScale) << c.mode;
        EXPECT_FLOAT_EQ(st.particleScale.x, c.particleScale) << c.mode;
        // The emitter's own world position must map back to the local origin, which shows that the
        // inverse matrix was refreshed along with the forward one.
        EXPECT_FLOAT_EQ(st.worldToLocal.MultiplyPoint3(Vector3f(2.0f, 0.0f, 0.0f)).x, 0.0f) << c.mode;
    }
}

// A negative size means the whole array. Reading is limited by what lives past the offset: size 20
// at offset 6 gives 10 - 6 = 4. Writing is limited by the array, so the same request gives 8. An
// offset of 10 may append, but 15 would leave a gap and is an error for writing, while reading
// there just yields 0.
TEST(ScriptParticleAccess, OffsetsAndSizesAreCheckedBeforeAnyCopy)
{
    struct Case
    {
        int64_t size, offset, read, write;
    };
    // 10 live particles, an array of 8; -1 stands for the argument error.
    const Case cases[] = {
        {-1, 0, 8, 8},
        {5, 10, 0, 5},
        {5, 15, 0, -1},
        {5, -1, -1, -1},
        {20, 6, 4, 8},
        {-7, 0, 8, 8},
        {0, 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The first two arguments are the live count and the array length, followed by the
        // requested size and offset.
        EXPECT_EQ(ScriptParticleReadCount(10, 8, c.size, c.offset), c.read) << c.size << " " << c.offset;
        EXPECT_EQ(ScriptParticleWriteCount(10, 8, c.size, c.offset), c.write) << c.size << " " << c.offset;
    }
}

TEST_F(ParticleSystemTest, WrittenParticlesReplaceThoseFromTheOffset)
{
    ParticleSystem* s = AddSystem("S");
    s->Play(true);
    // An assertion, because the checks below index into the buffer and mean nothing with a
    // different starting count.
    ASSERT_EQ(EmitParticles(*s, 0, 6, 0.0f, 0.0f, 0.0f), 6u);
    ScriptParticle records[2] = {};
    records[0].position = Vector3f(7.0f, 0.0f, 0.0f);
    records[1].position = Vector3f(8.0f, 0.0f, 0.0f);
    records[0].startLifetime = records[1].startLifetime = 1.0f;
    // Writes two records from index 3 on, and the live count becomes 3 + 2 = 5. The particle
    // formerly at index 5 is dropped and the first three stay.
    SetScriptParticles(*s, records, 2, 3);
    EXPECT_EQ(s->GetParticleCount(), 5u);
    EXPECT_EQ(s->particles->position.x[3], 7.0f);
    EXPECT_EQ(s->particles->position.x[4], 8.0f);
    // Particles placed by a script no longer follow from the settings, so a box computed from
    // those settings could miss them.
    EXPECT_TRUE(s->state->proceduralInvalid);
}

// The reset restores the defaults changed above, emission on and a length of 5, and also makes
// sure that the GameObject has a renderer.
TEST_F(ParticleSystemTest, ContextResetAddsARenderer)
{
    ParticleSystem* s = AddSystem("S");
    s->modules->emission.enabled = false;
    s->readOnlyState->lengthInSec = 9.0f;
    orvan::test::LogCapture log;
    s->ResetWithContext();
    EXPECT_TRUE(s->modules->emission.enabled);
    EXPECT_EQ(s->readOnlyState->lengthInSec, 5.0f);
    EXPECT_EQ(log.Count(), 0u);
    // The renderer type is looked up by name in the type registry, so it must be registered there;
    // the assertion guards the query that follows.
    const TypeDescriptor* renderer = FindTypeByName("ParticleSystemRenderer");
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(s->GetGameObject().QueryComponentByType(renderer), nullptr);
    // A second reset finds the renderer and adds none.
    s->ResetWithContext();
    EXPECT_EQ(log.Count(), 0u);

    // Without a GameObject there is nothing to add to.
    ParticleSystem* loose = CreateObject<ParticleSystem>();
    loose->ResetWithContext();
    EXPECT_EQ(log.Count(), 0u);
    // Belongs to no GameObject that would take it along when destroyed, so the test destroys it
    // itself.
    DestroyObjectImmediately(loose);
}
