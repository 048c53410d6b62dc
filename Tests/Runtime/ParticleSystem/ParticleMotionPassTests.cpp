// The motion modules inside a particle system's steps: the force pushes, the limit caps what the
// force added in the same step, and the rotation turns, for particles stepped whole and for those
// emitted within a step alike.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"

namespace motion_pass_test
{
// Many particles per step from the origin, at rest, living 5 s, no rotation of their own.
ParticleSystem* StillEmitter(ParticleSystem* s)
{
    s->readOnlyState->autoRandomSeed = false;
    ParticleSystemModules& m = *s->modules;
    m.shape.enabled = false;
    MinMaxCurveReset(m.initial.startSpeed, kMinMaxStateConstant, 0.0f);
    MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 5.0f);
    MinMaxCurveReset(m.initial.startRotation, kMinMaxStateConstant, 0.0f);
    m.initial.randomizeRotationDirection = 0.0f;
    MinMaxCurveReset(m.emission.emissionData.rateOverTime, kMinMaxStateConstant, 90.0f);
    return s;
}
}

TEST_F(ParticleSystemTest, MotionModulesActOnEveryParticleOfTheStep)
{
    struct Case
    {
        const char* label;
        void (*configure)(ParticleSystemModules&);
        void (*check)(const ParticleBuffer&, size_t i, float age);
    } cases[] = {
        {"force gains 4 units/s each second",
         [](ParticleSystemModules& m) {
             m.force.enabled = true;
             MinMaxCurveReset(m.force.x, kMinMaxStateConstant, 4.0f);
         },
         [](const ParticleBuffer& b, size_t i, float age) {
             EXPECT_NEAR(b.velocity.x[i], 4.0f * age, 1e-3f) << i;
             EXPECT_GE(b.position.x[i], 2.0f * age * age - 1e-3f) << i; // at least the integrated distance
         }},
        {"a limit of 1 caps the force",
         [](ParticleSystemModules& m) {
             m.force.enabled = true;
             MinMaxCurveReset(m.force.x, kMinMaxStateConstant, 20.0f);
             m.clampVelocity.enabled = true;
             m.clampVelocity.dampen = 1.0f;
             MinMaxCurveReset(m.clampVelocity.magnitude, kMinMaxStateConstant, 1.0f);
         },
         [](const ParticleBuffer& b, size_t i, float age) {
             EXPECT_LE(b.velocity.x[i], 1.0f + 1e-5f) << i;
             EXPECT_LE(b.position.x[i], age + 1e-4f) << i;
         }},
        {"90 degrees per second",
         [](ParticleSystemModules& m) {
             m.rotation.enabled = true;
             MinMaxCurveReset(m.rotation.z, kMinMaxStateConstant, 1.5707964f);
         },
         [](const ParticleBuffer& b, size_t i, float age) { EXPECT_NEAR(b.rotation.z[i], 1.5707964f * age, 1e-3f) << i; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ParticleSystem* s = motion_pass_test::StillEmitter(AddSystem("S"));
        c.configure(*s->modules);
        Simulate(*s, kSimulateRestart | kSimulateFixedStep, 0.75f, ParticleFrameTimes{});
        const ParticleBuffer& buffer = *s->particles;
        ASSERT_GT(buffer.GetParticleCount(), 20u);
        for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
            c.check(buffer, i, buffer.lifePercent[i] * 0.01f * 5.0f);
    }
}

// A run rebuilt from the particles' ages: the force and the turn arrive in closed form, and the
// settings bounds make room for the push.
TEST_F(ParticleSystemTest, AProceduralRunGivesPushedAndTurnedParticlesTheirClosedForms)
{
    ParticleSystem* s = motion_pass_test::StillEmitter(AddSystem("S"));
    s->readOnlyState->looping = false;
    ParticleSystemModules& m = *s->modules;
    MinMaxCurveReset(m.initial.startLifetime, kMinMaxStateConstant, 2.0f);
    m.force.enabled = true;
    MinMaxCurveReset(m.force.x, kMinMaxStateConstant, 4.0f);
    m.rotation.enabled = true;
    MinMaxCurveReset(m.rotation.z, kMinMaxStateConstant, 1.5707964f);
    Simulate(*s, kSimulateRestart | kSimulateFixedStep, 1.5f, ParticleFrameTimes{});
    ASSERT_TRUE(s->state->isProcedural);
    const ParticleBuffer& buffer = *s->particles;
    ASSERT_GT(buffer.GetParticleCount(), 20u);
    for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
    {
        const float age = buffer.lifePercent[i] * 0.01f * 2.0f;
        EXPECT_NEAR(buffer.velocity.x[i], 4.0f * age, 1e-3f) << i;
        EXPECT_NEAR(buffer.position.x[i], 2.0f * age * age, 1e-3f) << i;
        EXPECT_NEAR(buffer.rotation.z[i], 1.5707964f * age, 1e-3f) << i;
        EXPECT_LE(buffer.position.x[i], s->state->boundsMax.x) << i;
    }
    // The push over the longest life, T² × 4 (the factor is T², not T²/2).
    EXPECT_GE(s->state->boundsMax.x, 16.0f);
    EXPECT_LE(s->state->boundsMin.x, 0.0f);
}
