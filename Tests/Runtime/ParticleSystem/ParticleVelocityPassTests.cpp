// The velocity module inside a particle system's steps: its speed factor reaches the particles
// emitted within a step as well as the ones stepped whole, and each new particle's orbit turns by its
// own share of its birth step.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"

TEST_F(ParticleSystemTest, VelocityModuleMovesEveryParticleByItsScaledVelocity)
{
    struct Case
    {
        const char* label;
        float speedModifier;
        float simulated;
    } cases[] = {
        {"plain", 1.0f, 0.75f},
        {"half speed", 0.5f, 0.75f},
        {"double speed over a longer run", 2.0f, 1.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ParticleSystem* s = AddSystem("S");
        s->readOnlyState->autoRandomSeed = false;
        ParticleSystemModules& m = *s->modules;
        m.shape.enabled = false;
        MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, 0.0f);
        MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 5.0f);
        MinMaxCurveReset(m.emission.emissionData.rateOverTime, kMinMaxStateConstant, 90.0f); // several per step
        m.velocity.enabled = true;
        MinMaxCurveReset(m.velocity.x, kMinMaxStateConstant, 2.0f);
        MinMaxCurveReset(m.velocity.speedModifier, kMinMaxStateConstant, c.speedModifier);
        Simulate(*s, kSimulateRestart | kSimulateFixedStep, c.simulated, ParticleFrameTimes{});
        const ParticleBuffer& buffer = *s->particles;
        ASSERT_GT(buffer.GetParticleCount(), 20u);
        EXPECT_EQ(buffer.usesSpeedModifier, c.speedModifier != 1.0f);
        for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
        {
            const float age = buffer.lifePercent[i] * 0.01f * 5.0f;
            EXPECT_NEAR(buffer.position.x[i], 2.0f * c.speedModifier * age, 1e-4f) << "particle " << i << " age " << age;
            EXPECT_EQ(buffer.position.y[i], 0.0f);
        }
    }
}

// An orbit turns a particle by ω·dt in its velocity lane's dt and the step then moves it by its own
// age, so a particle whose lane held another particle's share of its birth step leaves the circle.
TEST_F(ParticleSystemTest, ParticlesEmittedInAStepOrbitByTheirOwnShareOfIt)
{
    constexpr float kOmega = 3.0f, kCentre = -1.0f;
    ParticleSystem* s = AddSystem("S");
    s->readOnlyState->autoRandomSeed = false;
    ParticleSystemModules& m = *s->modules;
    m.shape.enabled = false;
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 5.0f);
    MinMaxCurveReset(m.emission.emissionData.rateOverTime, kMinMaxStateConstant, 170.0f); // groups of 4 and a few per step
    m.velocity.enabled = true;
    MinMaxCurveReset(m.velocity.orbitalZ, kMinMaxStateConstant, kOmega);
    MinMaxCurveReset(m.velocity.orbitalOffsetX, kMinMaxStateConstant, kCentre);
    ParticleFrameTimes times;
    times.maximumParticleTimestep = 0.03f;
    for (const float simulated : {0.1f, 0.3f})
    {
        SCOPED_TRACE(simulated);
        Simulate(*s, kSimulateRestart | kSimulateFixedStep, simulated, times);
        const ParticleBuffer& buffer = *s->particles;
        ASSERT_GE(buffer.GetParticleCount(), 5u);
        for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
        {
            const float age = buffer.lifePercent[i] * 0.01f * 5.0f;
            const float dx = buffer.position.x[i] - kCentre, dy = buffer.position.y[i];
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), -kCentre, 1e-4f) << "particle " << i << " age " << age;
            EXPECT_NEAR(std::atan2(dy, dx), kOmega * age, 1e-4f) << "particle " << i << " age " << age;
        }
    }
}
