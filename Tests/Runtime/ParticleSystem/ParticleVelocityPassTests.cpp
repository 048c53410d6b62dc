// The velocity module inside a particle system's steps: its speed factor reaches the particles
// emitted within a step as well as the ones stepped whole.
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
