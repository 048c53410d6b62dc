#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"

namespace
{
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
        s->readOnlyState->lengthInSec = 2.0f;
        s->modules->emission.enabled = false;
        s->Play(true);
        const int steps = UpdateSystem(*s, c.owed, 0, Times(c.owed, c.maxStep));
        // Float rounding may leave one more tiny step.
        EXPECT_NEAR(steps, c.steps, 1) << c.owed;
        EXPECT_LT(s->state->accumulatedTime, 0.000001f) << c.owed;
    }
}

TEST_F(ParticleSystemTest, FixedStepCarriesARemainderSmallerThanOneStep)
{
    ParticleSystem* s = AddSystem("S");
    s->Play(true);
    ParticleFrameTimes times = Times(0.05f);
    times.fixedDeltaTime = 0.02f;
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
    EXPECT_EQ(s->GetTime(), 1.0f);
    EXPECT_GT(s->GetParticleCount(), 0u);
    for (int frame = 0; frame < 6; ++frame)
        UpdateSystem(*s, 0.1f, 0, Times(0.1f));
    EXPECT_EQ(s->GetParticleCount(), 0u);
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
    UpdateSystem(*s, 1.9f, 0, Times(1.9f, 2.0f));
    EXPECT_EQ(s->GetParticleCount(), 0u);
    EXPECT_NEAR(s->GetTime(), 0.0f, 1e-6f);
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
    s->state->localToWorld.m_Data[12] = 1.0f;
    UpdateSystem(*s, 0.1f, 0, Times(0.1f));
    EXPECT_FLOAT_EQ(s->state->emitterVelocity.x, 10.0f);
}

TEST_F(ParticleSystemTest, EmissionWithinTheBudgetOrReplacingInARingBuffer)
{
    struct Case
    {
        int32_t ringBuffer;
        size_t written, count;
    };
    const Case cases[] = {{kRingBufferOff, 2, 10}, {kRingBufferHold, 5, 10}, {kRingBufferLoop, 5, 10}};
    for (const Case& c : cases)
    {
        ParticleSystem* s = AddSystem("S");
        s->modules->initial.maxNumParticles = 10;
        s->readOnlyState->ringBufferMode = c.ringBuffer;
        s->Play(true);
        ASSERT_EQ(EmitParticles(*s, 8, 0.0f), 8u);
        for (size_t i = 0; i < 8; ++i)
            s->particles->lifePercent[i] = 0.5f;
        EXPECT_EQ(EmitParticles(*s, 5, 0.0f), c.written) << c.ringBuffer;
        EXPECT_EQ(s->GetParticleCount(), c.count) << c.ringBuffer;
        if (c.ringBuffer == kRingBufferOff)
            continue;
        // The three that did not fit replaced the first three slots.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(s->particles->lifePercent[i], 0.0f) << i;
        EXPECT_EQ(s->particles->lifePercent[3], 0.5f);
        EXPECT_EQ(s->state->ringBufferIndex, 3);
    }
}

TEST_F(ParticleSystemTest, FrameUpdateAdvancesOnlyPlayingListedSystems)
{
    ParticleSystem* playing = AddSystem("Playing");
    ParticleSystem* paused = AddSystem("Paused");
    playing->Play(true);
    paused->Play(true);
    paused->Pause();
    Manager().AddToActiveList(*paused);
    ParticleSystemUpdateAll(Manager(), Times(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(playing->GetTime(), 0.5f);
    EXPECT_EQ(paused->GetTime(), 0.0f);
    EXPECT_NEAR(static_cast<double>(playing->GetParticleCount()), 5.0, 1.0);
}
