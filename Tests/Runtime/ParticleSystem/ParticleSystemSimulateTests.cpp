/*
 * Runs particle systems through Simulate and compares particle count, playback time and play state
 * with values worked out by hand. Tests take a system from the fixture and change its settings
 * before simulating, since the settings decide how much of the requested time has to be stepped. A
 * system from AddSystem emits 10 particles a second with a 5 s lifetime unless a test changes
 * that, and the expected counts rest on those figures. Later tests look at the parts behind
 * Simulate: the closed form that replaces stepping, and the window computed from the lifetimes of
 * a system and its sub-emitters.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// With the restart flag the given time counts from the start; without it Simulate carries on from
// the current playback time.
constexpr unsigned kRestart = kSimulateRestart | kSimulateFixedStep;
}

// A particle is alive at the end only if it was born within the last lifetime, so emission before
// that window need not be stepped. In the 10 s run with a 2 s lifetime, 10 a second over the last
// 2 s gives 20 particles, while the playback time must still read 10.
TEST_F(ParticleSystemTest, SimulateStepsOnlyTheWindowThatCanStillHoldLiveParticles)
{
    struct Case
    {
        const char* label;
        std::function<void(ParticleSystemReadOnlyState&, ParticleSystemModules&)> setUp;
        float t;
        float count; // particles at the end, within one
        float time; // playback time at the end
        bool finished; // nothing could be alive: cleared, emission stopped
    };
    const Case cases[] = {
        {"long run of a one-shot system", [](ParticleSystemReadOnlyState& ro, ParticleSystemModules& m) {
             ro.looping = false;
             ro.lengthInSec = 20.0f;
             MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 2.0f);
         }, 10.0f, 20.0f, 10.0f, false},
        {"past the end of a one-shot system", [](ParticleSystemReadOnlyState& ro, ParticleSystemModules& m) {
             // Emission ends at 1 s and the last particle is dead by 2 s, so at 3 s nothing is
             // left and the time reads 0, not 3.
             ro.looping = false;
             ro.lengthInSec = 1.0f;
             MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 1.0f);
         }, 3.0f, 0.0f, 0.0f, true},
        {"prewarm fills a loop at time 0", [](ParticleSystemReadOnlyState& ro, ParticleSystemModules& m) {
             // Asked for 0 s, the system still runs ahead: the time ends at 5, one whole loop, and
             // the last 2 s of emission are alive.
             ro.prewarm = true;
             MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 2.0f);
         }, 0.0f, 20.0f, 5.0f, false},
        {"no prewarm, nothing at time 0", [](ParticleSystemReadOnlyState&, ParticleSystemModules&) {}, 0.0f, 0.0f, 0.0f, false},
        {"the start delay comes first", [](ParticleSystemReadOnlyState& ro, ParticleSystemModules&) {
             ro.looping = false;
             // Of the 1.5 s requested, 1 s goes to the delay; the other 0.5 s is the playback time
             // and yields 5 particles.
             MinMaxCurveReset(ro.startDelay, kMinMaxStateConstant, 1.0f);
         }, 1.5f, 5.0f, 0.5f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ParticleSystem* s = AddSystem("S");
        s->readOnlyState->autoRandomSeed = false;
        c.setUp(*s->readOnlyState, *s->modules);
        Simulate(*s, kRestart, c.t, ParticleFrameTimes{});
        EXPECT_NEAR(static_cast<float>(s->GetParticleCount()), c.count, 1.0f);
        EXPECT_NEAR(s->GetTime(), c.time, 0.05f);
        EXPECT_EQ(s->state->emissionStopped, c.finished);
        if (!c.finished)
        {
            EXPECT_EQ(s->state->playState, kParticleSystemPaused);
            EXPECT_LT(s->activeIndex, 0);
        }
    }
}

TEST_F(ParticleSystemTest, SimulateWithoutRestartGoesOnFromThePlaybackAndPauses)
{
    ParticleSystem* s = AddSystem("S");
    s->Play(false);
    // The second pass starts from the pause the first one left, so the totals grow: 0.5 s and 5
    // particles, then 1 s and 10. The time tolerance is just over 0.02 because fixed steps can
    // leave a remainder shorter than one step.
    for (int run = 1; run <= 2; ++run)
    {
        Simulate(*s, kSimulateFixedStep, 0.5f, ParticleFrameTimes{});
        EXPECT_NEAR(s->GetTime(), 0.5f * run, 0.021f);
        EXPECT_NEAR(static_cast<float>(s->GetParticleCount()), 5.0f * run, 1.0f);
        EXPECT_EQ(s->state->playState, kParticleSystemPaused);
    }
}

TEST_F(ParticleSystemTest, PlayOfAPrewarmedLoopStartsFullAndPlaying)
{
    ParticleSystem* s = AddSystem("S");
    s->readOnlyState->prewarm = true;
    // Only the last second of emission can be alive, hence 10 particles. Unlike Simulate, Play
    // leaves the system running and on the active list.
    MinMaxCurveReset(s->modules->initial.startLifetime, kMinMaxStateConstant, 1.0f);
    s->Play(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_GE(s->activeIndex, 0);
    EXPECT_NEAR(static_cast<float>(s->GetParticleCount()), 10.0f, 1.0f);
}

TEST_F(ParticleSystemTest, SimulateRefusesTimesBeyondFloatPrecision)
{
    ParticleSystem* s = AddSystem("S");
    s->readOnlyState->prewarm = true;
    s->readOnlyState->lengthInSec = 100000.0f;
    // Neighbouring floats near 50,000,000 are 4 apart, so adding a small fraction of a second
    // would not change the time at all.
    MinMaxCurveReset(s->modules->initial.startLifetime, kMinMaxStateConstant, 50000000.0f);
    // Must exist before Simulate runs to catch its message. The ASSERT on the count also guards
    // the access to the first message.
    orvan::test::LogCapture log;
    Simulate(*s, kRestart, 0.0f, ParticleFrameTimes{});
    ASSERT_EQ(log.CountOfType(LogType_Error), 1u);
    EXPECT_NE(log.Messages()[0].find("Precision issue while prewarming particle system"), std::string::npos);
    EXPECT_EQ(s->GetParticleCount(), 0u);
    EXPECT_TRUE(s->state->emissionStopped);
}

TEST_F(ParticleSystemTest, AProceduralRunMakesTheSameParticlesInClosedForm)
{
    auto run = [this](bool procedural) {
        ParticleSystem* s = AddSystem(procedural ? "Procedural" : "Stepped");
        s->readOnlyState->autoRandomSeed = false;
        // A loop would only be filled by a prewarm and then stepped; a one-shot run takes the window.
        s->readOnlyState->looping = false;
        MinMaxCurveReset(s->modules->initial.startLifetime, kMinMaxStateConstant, 2.0f);
        MinMaxCurveReset(s->modules->initial.gravityModifier, kMinMaxStateConstant, 1.0f);
        // A stop notice has no effect before the end but rules the closed form out.
        if (!procedural)
            s->readOnlyState->stopAction = kNotifyOnStop;
        Simulate(*s, kRestart, 3.0f, ParticleFrameTimes{});
        // Shows which path really ran. If both runs took the same one, comparing them would prove
        // nothing.
        EXPECT_EQ(s->state->isProcedural, procedural);
        EXPECT_TRUE(s->state->pendingEmissions.empty());
        return s;
    };
    ParticleSystem* closed = run(true);
    ParticleSystem* stepped = run(false);
    const ParticleBuffer& c = *closed->particles;
    const ParticleBuffer& st = *stepped->particles;
    EXPECT_NEAR(static_cast<float>(c.GetParticleCount()), static_cast<float>(st.GetParticleCount()), 1.0f);
    // About 20 particles remain from the last 2 s of emission; the lower limit keeps the loop
    // below from passing on a nearly empty buffer.
    ASSERT_GT(c.GetParticleCount(), 15u);
    float closedFarthest = 0.0f, steppedFarthest = 0.0f;
    for (size_t p = 0; p < c.GetParticleCount(); ++p)
    {
        // Start speed 5 along z, then the fall under gravity: y follows from z exactly.
        const float age = c.position.z[p] / 5.0f;
        // At z = 5 the age is 1 s, so y must be -4.905 and the y velocity -9.81. Only the
        // closed-form run is held to this, as stepping may add integration error.
        EXPECT_NEAR(c.position.y[p], -0.5f * 9.81f * age * age, 1e-3f) << p;
        EXPECT_NEAR(c.velocity.y[p], -9.81f * age, 1e-3f) << p;
        EXPECT_LE(c.lifePercent[p], 100.0f);
        closedFarthest = std::max(closedFarthest, c.position.z[p]);
    }
    for (size_t p = 0; p < st.GetParticleCount(); ++p)
        steppedFarthest = std::max(steppedFarthest, st.position.z[p]);
    // The two may differ by the one particle born exactly a lifetime ago: 0.1 s of travel at 5.
    EXPECT_NEAR(closedFarthest, steppedFarthest, 0.55f);
}

TEST_F(ParticleSystemTest, AWindowWithoutAFixedStepStillEnds)
{
    ParticleSystem* s = AddSystem("S");
    s->readOnlyState->looping = false;
    // The last argument is a step of 0. Particles live 5 s, so the first 3 of the 8 s can be
    // skipped, and the call itself moves the playback time there.
    const SimulationWindow window = ComputeSimulationWindow(*s, 8.0f, 0.0f);
    EXPECT_TRUE(window.ok);
    EXPECT_NEAR(window.length, 5.0f, 0.03f);
    EXPECT_NEAR(s->GetTime(), 3.0f, 0.03f);
}

TEST_F(ParticleSystemTest, SimulateBringsItsSubEmittersBoundsUpToDate)
{
    for (const unsigned flags : {0u, kRestart})
    {
        SCOPED_TRACE(flags);
        ParticleSystem* parent = AddSystem("Parent");
        ParticleSystem* child = AddSystem("Child");
        parent->modules->sub.enabled = true;
        AddStoredSubEmitter(*parent, SubEmitterData{child->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
        parent->Play(false);
        // A particle the bounds have not seen yet, bounded by the particles rather than the settings.
        child->state->proceduralInvalid = true;
        RefreshTransformSnapshot(*child);
        ASSERT_EQ(EmitParticles(*child, 0, 1, 0.0f, 0.0f, 0.0f), 1u);
        child->particles->position.x[0] = 9.0f;
        // Confirms that the bounds are stale beforehand; otherwise the check after Simulate could
        // pass without any refresh.
        ASSERT_LT(child->state->boundsMax.x, 9.0f);
        // Only the parent is simulated, so the child's bounds can reach x = 9 only if the call
        // takes care of sub-emitters as well.
        Simulate(*parent, flags, 0.1f, ParticleFrameTimes{});
        EXPECT_GE(child->state->boundsMax.x, 9.0f);
    }
}

TEST_F(ParticleSystemTest, TheSimulationWindowCoversTheLongestChainOfSubEmitterLifetimes)
{
    // Parent (2 s) -> A (3 s) -> G (1.5 s) -> A again, and Parent -> B (4 s).
    ParticleSystem* parent = AddSystem("Parent");
    ParticleSystem* a = AddSystem("A");
    ParticleSystem* g = AddSystem("G");
    ParticleSystem* b = AddSystem("B");
    const std::pair<ParticleSystem*, float> lifetimes[] = {{parent, 2.0f}, {a, 3.0f}, {g, 1.5f}, {b, 4.0f}};
    for (const auto& [system, life] : lifetimes)
        MinMaxCurveReset(system->modules->initial.startLifetime, kMinMaxStateConstant, life);
    AddStoredSubEmitter(*parent, SubEmitterData{a->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    AddStoredSubEmitter(*parent, SubEmitterData{b->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    AddStoredSubEmitter(*a, SubEmitterData{g->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    AddStoredSubEmitter(*g, SubEmitterData{a->GetInstanceID(), kSubEmitterDeath, 0, 1.0f});
    // The cycle back to A adds nothing: 2 + 3 + 1.5 beats 2 + 4.
    EXPECT_FLOAT_EQ(SubEmitterChainLifetime(*parent, 2.0f), 6.5f);
    // B has no sub-emitters, so the result is 0 and not the 2 passed in: a lifetime counts only as
    // part of a chain.
    EXPECT_FLOAT_EQ(SubEmitterChainLifetime(*b, 2.0f), 0.0f);
    parent->readOnlyState->looping = true;
    const SimulationWindow window = ComputeSimulationWindow(*parent, 20.0f, 0.02f);
    ASSERT_TRUE(window.ok);
    // Of the 20 s requested only the last 6.5 s need stepping, give or take one step of 0.02.
    EXPECT_NEAR(window.length, 6.5f, 0.02f);
    // Without the sub module the parent's own lifetime bounds it.
    parent->modules->sub.enabled = false;
    EXPECT_NEAR(ComputeSimulationWindow(*parent, 20.0f, 0.02f).length, 2.0f, 0.02f);
}
