/*
 * Drives the per-frame update of particle systems and checks how time is cut into steps, how
 * particles are emitted and aged, and when a system stops. Most tests start a system with Play and
 * call UpdateSystem with times built by Times, while others call a single pass such as
 * EmitParticles, IntegrateParticles or PreUpdate to pin down one rule. State is often set by hand
 * between calls, so the order of lines matters: what one call leaves in the system is the input of
 * the next. The last tests cover the colour conversion for rendering, the update of all listed
 * systems and the search for a body to follow.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemExplicitEmission.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/Physics/TestRigidbody.h"

namespace
{
// Sets scaled and unscaled time alike, so time scaling plays no part. A maxStep at or above dt
// gives a single step, which several tests rely on.
ParticleFrameTimes Times(float dt, float maxStep = 0.03f)
{
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = dt;
    times.maximumParticleTimestep = maxStep;
    return times;
}
}

TEST(ParticleStepDeltaTime, SubStepsAndFixedSteps)
{
    EXPECT_FLOAT_EQ(GetStepDeltaTime(false, false, 0.05f, Times(0.05f)), 0.025f);
    EXPECT_FLOAT_EQ(GetStepDeltaTime(false, false, 0.02f, Times(0.02f)), 0.02f);
    ParticleFrameTimes fixed = Times(0.05f);
    fixed.fixedDeltaTime = 0.01f;
    fixed.unscaledFixedDeltaTime = 0.04f;
    EXPECT_EQ(GetStepDeltaTime(true, false, 0.05f, fixed), 0.01f);
    EXPECT_EQ(GetStepDeltaTime(true, true, 0.05f, fixed), 0.04f);
    // Outside play mode the fixed step is 0.02, whatever fixedDeltaTime says.
    fixed.gamePlaying = false;
    EXPECT_EQ(GetStepDeltaTime(true, false, 0.05f, fixed), 0.02f);
}

TEST_F(ParticleSystemTest, BacklogsAreEatenInBoundedSteps)
{
    struct Case
    {
        float owed, maxStep;
        int steps;
    };
    // Over 10 s owed, steps of min(duration, 1) while more than 5 s remain; over 5 s steps of 0.2;
    // then plain steps. Ten float steps of 0.2 leave a little more than 5 s, so a seventh second
    // takes eleven.
    const Case cases[] = {
        {0.05f, 0.03f, 2},
        {60.0f, 0.03f, 55 + 167},
        {12.0f, 0.02f, 7 + 250},
        {7.0f, 0.02f, 11 + 240},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* s = AddSystem("S");
        // With a duration of 2 the largest step is min(2, 1) = 1 s. So 60 s takes 55 steps down to
        // 5 s and then 5 / 0.03, rounded up to 167; 12 s takes 7 and then 5 / 0.02 = 250; 7 s
        // takes 11 steps of 0.2 and then 4.8 / 0.02 = 240.
        s->readOnlyState->lengthInSec = 2.0f;
        s->modules->emission.enabled = false;
        s->Play(true);
        const int steps = UpdateSystem(*s, c.owed, 0, Times(c.owed, c.maxStep));
        // Float rounding may leave one more tiny step.
        EXPECT_NEAR(steps, c.steps, 1) << c.owed;
        // Without the fixed-step flag the whole backlog must be used up, with no remainder carried
        // to the next frame.
        EXPECT_LT(s->state->accumulatedTime, 0.000001f) << c.owed;
    }
}

TEST_F(ParticleSystemTest, FixedStepCarriesARemainderSmallerThanOneStep)
{
    ParticleSystem* s = AddSystem("S");
    s->Play(true);
    ParticleFrameTimes times = Times(0.05f);
    times.fixedDeltaTime = 0.02f;
    // Two steps of 0.02 fit into 0.05; the 0.01 left over waits in accumulatedTime for the next
    // update.
    EXPECT_EQ(UpdateSystem(*s, 0.05f, kParticleUpdateFixedStep, times), 2);
    EXPECT_NEAR(s->state->accumulatedTime, 0.01f, 1e-6f);
}

TEST_F(ParticleSystemTest, RateTenOverLifetimeFiveHoldsFifty)
{
    ParticleSystem* s = AddSystem("S");
    s->Play(true);
    const ParticleFrameTimes times = Times(0.1f);
    size_t counts[7] = {};
    for (int frame = 1; frame <= 70; ++frame)
    {
        UpdateSystem(*s, 0.1f, 0, times);
        // Takes one sample a second, as ten frames of 0.1 make one: frame 10 fills index 0 and
        // frame 70 index 6. From 5 s on deaths balance births, so the count stays at 50.
        if (frame % 10 == 0)
            counts[frame / 10 - 1] = s->GetParticleCount();
    }
    const size_t expected[] = {10, 20, 30, 40, 50, 50, 50};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(static_cast<double>(counts[i]), static_cast<double>(expected[i]), 1.0) << i;
}

TEST_F(ParticleSystemTest, NonLoopingSystemStopsEmittingAtItsEnd)
{
    ParticleSystem* s = AddSystem("S");
    s->readOnlyState->looping = false;
    s->readOnlyState->lengthInSec = 1.0f;
    s->modules->initial.startLifetime.scalar = 0.5f;
    s->Play(true);
    // Ten float steps of 0.1 end just short of 1 s; the eleventh reaches the end and stops there.
    for (int frame = 0; frame < 11; ++frame)
        UpdateSystem(*s, 0.1f, 0, Times(0.1f));
    EXPECT_TRUE(s->state->emissionStopped);
    // The time is held at exactly the length, with no overshoot. Particles born in the last 0.5 s
    // are still alive, so the system is not finished yet.
    EXPECT_EQ(s->GetTime(), 1.0f);
    EXPECT_GT(s->GetParticleCount(), 0u);
    // Six more frames are 0.6 s, longer than the 0.5 s lifetime, so even the youngest particle
    // dies.
    for (int frame = 0; frame < 6; ++frame)
        UpdateSystem(*s, 0.1f, 0, Times(0.1f));
    EXPECT_EQ(s->GetParticleCount(), 0u);
    // The change to the stopped state and the removal from the active list are checked after this
    // sweep, which needs emission ended and no particles left.
    ParticleSystemStopSweep(Manager(), Times(0.1f));
    EXPECT_EQ(s->state->playState, kParticleSystemStopped);
    EXPECT_EQ(s->activeIndex, -1);
}

TEST_F(ParticleSystemTest, StartDelayHoldsEmissionBack)
{
    ParticleSystem* s = AddSystem("S");
    s->modules->emission.emissionData.rateOverTime.scalar = 100.0f;
    MinMaxCurveReset(s->readOnlyState->startDelay, kMinMaxStateConstant, 2.0f);
    s->Play(true);
    // The limit of 2 s lets the 1.9 s pass as one step. The delay uses it up, so the playback time
    // stays at 0.
    UpdateSystem(*s, 1.9f, 0, Times(1.9f, 2.0f));
    EXPECT_EQ(s->GetParticleCount(), 0u);
    EXPECT_NEAR(s->GetTime(), 0.0f, 1e-6f);
    // The first 0.1 s finishes the delay and the other 0.1 s emits: 100 a second gives 10
    // particles.
    UpdateSystem(*s, 0.2f, 0, Times(0.2f, 2.0f));
    EXPECT_NEAR(static_cast<double>(s->GetParticleCount()), 10.0, 1.0);
}

TEST_F(ParticleSystemTest, SimulationSpeedZeroPassesNoTime)
{
    ParticleSystem* s = AddSystem("S");
    s->SetSimulationSpeed(0.0f);
    s->Play(true);
    EXPECT_EQ(UpdateSystem(*s, 0.5f, 0, Times(0.5f)), 0);
    EXPECT_EQ(s->GetTime(), 0.0f);
    EXPECT_EQ(s->GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, EmitterVelocityFollowsTheEmitter)
{
    ParticleSystem* s = AddSystem("S");
    s->Play(true);
    UpdateSystem(*s, 0.1f, 0, Times(0.1f));
    s->state->previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    // Element 12 is the x translation of the matrix. Moving from 0 to 1 in 0.1 s gives a velocity
    // of 10.
    s->state->localToWorld.m_Data[12] = 1.0f;
    UpdateSystem(*s, 0.1f, 0, Times(0.1f));
    EXPECT_FLOAT_EQ(s->state->emitterVelocity.x, 10.0f);
    // Riding a body at 5 that moved 1 while the emitter moved 1.5 from it: 5 + 0.5 / 0.1.
    ParticleSystemState& st = *s->state;
    // The body's values are set by hand and UpdateSystem uses them as they are; PreUpdate is what
    // looks for a real body. Without one, a move of 1.5 in 0.1 s would give 15, so the 10 below
    // shows that the body was taken into account.
    st.hasRigidbody = true;
    st.rigidbodyVelocity = Vector3f(5.0f, 0.0f, 0.0f);
    st.previousRigidbodyPosition = Vector3f(0.0f, 0.0f, 0.0f);
    st.rigidbodyPosition = Vector3f(1.0f, 0.0f, 0.0f);
    st.previousPosition = Vector3f(0.0f, 0.0f, 0.0f);
    st.localToWorld.m_Data[12] = 1.5f;
    UpdateSystem(*s, 0.1f, 0, Times(0.1f));
    EXPECT_FLOAT_EQ(st.emitterVelocity.x, 10.0f);
    // Without a body on the object or above it, the body tracking is off.
    PreUpdate(*s, Times(0.1f));
    EXPECT_FALSE(st.hasRigidbody);
}

TEST_F(ParticleSystemTest, EmissionWithinTheBudgetOrReplacingInARingBuffer)
{
    struct Case
    {
        int32_t ringBuffer;
        size_t written, count;
    };
    // Hold replaces the oldest slots; loop swaps them above the budget, where they live on.
    const Case cases[] = {{kRingBufferOff, 2, 10}, {kRingBufferHold, 5, 10}, {kRingBufferLoop, 5, 13}};
    // With 8 of 10 slots taken, 5 more are requested. Off writes the 2 that fit. Hold writes all
    // 5, 2 in free slots and 3 over old ones, so the count stays at 10. Loop also writes 5 but
    // keeps the 3 displaced particles, which makes 13.
    for (const Case& c : cases)
    {
        ParticleSystem* s = AddSystem("S");
        s->modules->initial.maxNumParticles = 10;
        s->readOnlyState->ringBufferMode = c.ringBuffer;
        s->Play(true);
        ASSERT_EQ(EmitParticles(*s, 0, 8, 0.0f, 0.0f, 0.0f), 8u);
        // Marks the first eight as half-lived, so a slot at 0 percent afterwards must hold a new
        // particle.
        for (size_t i = 0; i < 8; ++i)
            s->particles->lifePercent[i] = 50.0f;
        EXPECT_EQ(EmitParticles(*s, 0, 5, 0.0f, 0.0f, 0.0f), c.written) << c.ringBuffer;
        EXPECT_EQ(s->GetParticleCount(), c.count) << c.ringBuffer;
        if (c.ringBuffer == kRingBufferOff)
            continue;
        // The three that did not fit took the first three slots.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(s->particles->lifePercent[i], 0.0f) << i;
        EXPECT_EQ(s->particles->lifePercent[3], 50.0f);
        // The index has moved past the three replaced slots and names the next one to replace.
        EXPECT_EQ(s->state->ringBufferIndex, 3);
        if (c.ringBuffer == kRingBufferLoop)
        {
            // Slot 12 is the last of the three above the budget of 10, and its 50 percent shows
            // that a displaced particle kept its age.
            EXPECT_EQ(s->particles->lifePercent[12], 50.0f);
        }
    }
}

TEST_F(ParticleSystemTest, RingBufferModesAgeTheirParticlesDifferently)
{
    struct Case
    {
        int32_t ringBuffer;
        float before, after;
        size_t count;
    };
    // Lifetime 5: a step of 0.5 s adds 10 percent.
    const Case cases[] = {
        {kRingBufferOff, 95.0f, 0.0f, 0},
        {kRingBufferHold, 95.0f, std::nextafter(100.0f, 0.0f), 1},
        {kRingBufferLoop, 75.0f, 25.0f, 1},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* s = AddSystem("S");
        s->readOnlyState->ringBufferMode = c.ringBuffer;
        // The loop range is in fractions of the lifetime, here 20 to 80 percent. 75 plus 10 is 85,
        // which is past 80, so the 60 percent width of the range is taken off and 25 remains.
        s->readOnlyState->ringBufferLoopRange = Vector2f(0.2f, 0.8f);
        s->Play(true);
        ASSERT_EQ(EmitParticles(*s, 0, 1, 0.0f, 0.0f, 0.0f), 1u);
        s->particles->lifePercent[0] = c.before;
        // 95 plus 10 passes 100: with the ring buffer off the particle is removed, while hold
        // keeps it at the largest float below 100, still alive.
        IntegrateParticles(*s, 0, 0.5f, nullptr);
        ASSERT_EQ(s->GetParticleCount(), c.count) << c.ringBuffer;
        if (c.count != 0)
        {
            EXPECT_FLOAT_EQ(s->particles->lifePercent[0], c.after) << c.ringBuffer;
        }
    }
}

TEST_F(ParticleSystemTest, NewParticlesHaveLivedTheirPartOfTheStep)
{
    ParticleSystem* s = AddSystem("S");
    s->Play(true);
    // One rate particle that has lived the whole 0.1 s step, then one burst particle.
    s->state->emissionState.timePerParticle = 1.0f;
    s->state->emissionState.remainder = 1.0f;
    // The second argument is the number of rate particles and the third the total, so the first
    // particle here comes from the rate and the other from a burst.
    ASSERT_EQ(EmitParticles(*s, 1, 2, 0.1f, 0.1f, 0.0f), 2u);
    const ParticleBuffer& b = *s->particles;
    // Start speed 5 along z, lifetime 5.
    EXPECT_FLOAT_EQ(b.position.z[0], 0.5f);
    // 0.1 s of a 5 s lifetime is 2 percent.
    EXPECT_FLOAT_EQ(b.lifePercent[0], 2.0f);
    // A burst particle has lived only a millionth of the step, so it has hardly left the emitter.
    EXPECT_FLOAT_EQ(b.position.z[1], 5.0f * 0.1f * 0.000001f);
    // A lifetime shorter than the part of the step already lived: removed at birth.
    s->modules->initial.startLifetime.scalar = 0.05f;
    // Set again because the emission above may have changed it; this particle too must have lived
    // the full 0.1 s, twice its lifetime.
    s->state->emissionState.remainder = 1.0f;
    EXPECT_EQ(EmitParticles(*s, 1, 1, 0.2f, 0.1f, 0.0f), 0u);
    EXPECT_EQ(s->GetParticleCount(), 2u);
}

TEST_F(ParticleSystemTest, ABurstIsSizedInTheUpdateThatEmitsIt)
{
    struct Case
    {
        const char* name;
        bool sizeOverLifetime, sizeBySpeed;
        float expected;
    };
    const Case cases[] = {
        {"over lifetime", true, false, 0.5f},
        {"by speed", false, true, 0.25f},
        {"both", true, true, 0.125f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem* s = AddSystem("S");
        ParticleSystemModules& m = *s->modules;
        // With no rate, the 30 particles counted below can come only from the burst.
        m.emission.emissionData.rateOverTime.scalar = 0.0f;
        m.emission.emissionData.burstCount = 1;
        m.emission.emissionData.bursts[0].Reset();
        m.size.enabled = c.sizeOverLifetime;
        // Both curves are constant factors on the size, so with both modules on they multiply: 0.5
        // * 0.25 = 0.125.
        MinMaxCurveReset(m.size.x, kMinMaxStateConstant, 0.5f);
        m.sizeBySpeed.enabled = c.sizeBySpeed;
        MinMaxCurveReset(m.sizeBySpeed.x, kMinMaxStateConstant, 0.25f);
        s->Play(true);
        EnsureParticleChannels(*s);
        // One step: the burst is born after the step's passes ran.
        ASSERT_EQ(UpdateSystem(*s, 0.02f, 0, Times(0.02f)), 1);
        const ParticleBuffer& b = *s->particles;
        ASSERT_EQ(s->GetParticleCount(), 30u);
        ASSERT_TRUE(b.usesCurrentSize);
        // Checks the first and the last of the 30 particles, so sizing that stopped short would be
        // noticed.
        for (size_t i : {size_t(0), size_t(29)})
            EXPECT_FLOAT_EQ(b.currentSize.x[i], c.expected) << i;
    }
}

TEST_F(ParticleSystemTest, EmitterCorrectionStaysFiniteWithoutStepOrSpeed)
{
    struct Case
    {
        float speed, stepLen;
    };
    // The cases set the speed, the step length or both to zero. Dividing by either would give an
    // infinity or a NaN, which would then stay in the particle's position.
    for (const Case& c : {Case{0.0f, 0.1f}, Case{1.0f, 0.0f}, Case{0.0f, 0.0f}})
    {
        ParticleSystem* s = AddSystem("S");
        s->readOnlyState->moveWithTransform = 1;
        s->SetSimulationSpeed(c.speed);
        s->Play(true);
        s->state->emitterVelocity = Vector3f(3.0f, 0.0f, 0.0f);
        ASSERT_EQ(EmitParticles(*s, 1, 1, 0.1f, c.stepLen, 2.0f), 1u);
        const ParticleBuffer& b = *s->particles;
        EXPECT_TRUE(std::isfinite(b.position.x[0]) && std::isfinite(b.position.y[0]) && std::isfinite(b.position.z[0]))
            << c.speed << " " << c.stepLen;
    }
}

TEST(ParticleRenderPass, LinearColourSpaceConvertsTheColourBytesOnly)
{
    struct Case
    {
        uint8_t in, out;
    };
    // These are sRGB bytes turned linear. 10 / 255 is about 0.039, on the straight part of the
    // curve, so dividing by 12.92 gives 0.003, or 0.77 of 255, rounded to 1. Both ends of the
    // range map to themselves.
    for (const Case& c : {Case{64, 13}, Case{128, 55}, Case{200, 147}, Case{0, 0}, Case{255, 255}, Case{10, 1}})
        EXPECT_EQ(LinearColorByte(c.in), c.out) << int(c.in);
    ParticleSystemModules modules(kMemParticles);
    ParticleBuffer buffer(kMemParticles);
    buffer.Reserve(4);
    buffer.Resize(1);
    const uint8_t rgba[4] = {64, 128, 200, 77};
    // Copied byte by byte, so the channel order in memory does not depend on how the machine
    // orders the bytes of an integer.
    std::memcpy(&buffer.color[0], rgba, 4);
    uint32_t out[1];
    ParticleSystemRenderModulePass(modules, buffer, out, true);
    uint8_t converted[4];
    std::memcpy(converted, out, 4);
    EXPECT_EQ(converted[0], 13);
    EXPECT_EQ(converted[1], 55);
    EXPECT_EQ(converted[2], 147);
    // Alpha is coverage and not a colour, so it must come through unchanged.
    EXPECT_EQ(converted[3], 77);
    ParticleSystemRenderModulePass(modules, buffer, out, false);
    EXPECT_EQ(out[0], buffer.color[0]);
}

TEST_F(ParticleSystemTest, FrameUpdateAdvancesOnlyPlayingListedSystems)
{
    ParticleSystem* playing = AddSystem("Playing");
    ParticleSystem* paused = AddSystem("Paused");
    playing->Play(true);
    paused->Play(true);
    paused->Pause();
    // Put on the list by hand, so it is the paused state that must keep the system from advancing
    // and not its absence from the list.
    Manager().AddToActiveList(*paused);
    // A limit equal to the frame time makes this a single step of 0.5 s, which emits 5 particles.
    ParticleSystemUpdateAll(Manager(), Times(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(playing->GetTime(), 0.5f);
    EXPECT_EQ(paused->GetTime(), 0.0f);
    EXPECT_NEAR(static_cast<double>(playing->GetParticleCount()), 5.0, 1.0);
}

TEST_F(ParticleSystemTest, TheNearest3DBodyAboveTheEmitterGivesItsMotion)
{
    orvan::test::FakePhysics physics;
    Transform* rider = AddRoot("Rider");
    auto* body = CreateObject<Rigidbody>();
    rider->GetGameObject().AppendComponentNoAwake(*body);
    physics.SetVelocity(*body, Vector3f(3.0f, 0.0f, 4.0f));
    rider->SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    ParticleSystem* s = AddSystem("S", rider);
    // The system is a child of the rider and has no body itself, so the search has to go up the
    // hierarchy.
    PreUpdate(*s, Times(0.1f));
    ParticleSystemState& st = *s->state;
    ASSERT_TRUE(st.hasRigidbody);
    EXPECT_EQ(st.rigidbodyVelocity.z, 4.0f) << "the 3D body keeps its z";
    EXPECT_EQ(st.rigidbodyPosition.x, 2.0f);
    // A kinematic body is no body to ride.
    physics.SetKinematic(*body, true);
    PreUpdate(*s, Times(0.1f));
    EXPECT_FALSE(st.hasRigidbody);
}
