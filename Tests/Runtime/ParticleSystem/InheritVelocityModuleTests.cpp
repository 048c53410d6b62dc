// The inherit-velocity module: world simulation only, the birth contract of Initial mode, the
// per-step emitter velocity of Current mode, and the mode clamp.
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Runtime/ParticleSystem/MotionModuleTestBuffer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

using motion_module_test::MotionParticles;

// The emitter moves at 3 at birth and at 1 during the step, and the multiplier is 2, so each
// expected number shows which velocity was read: 3 x 2 = 6 is written once into velocity, 0.5 x 2
// x 3 = 3 follows the stored birth velocity, and 1 x 2 = 2 follows the current one.
TEST(InheritVelocityModule, EachModeTakesTheEmitterVelocityAtItsTime)
{
    struct Case
    {
        const char* label;
        bool world;
        int32_t mode;
        uint16_t state;
        float birthVelocityX;    // velocity after birth
        float animatedVelocityX; // after one step, the emitter then moving at (1, 0, 0)
    } cases[] = {
        {"local simulation: nothing", false, kInheritVelocityCurrent, kMinMaxStateConstant, 0.0f, 0.0f},
        {"initial constant: once at birth", true, kInheritVelocityInitial, kMinMaxStateConstant, 6.0f, 0.0f},
        // The default ramp at half life times the birth velocity.
        {"initial curve: birth velocity each step", true, kInheritVelocityInitial, kMinMaxStateCurve, 0.0f, 3.0f},
        {"current constant: this step's velocity", true, kInheritVelocityCurrent, kMinMaxStateConstant, 0.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ParticleSystemReadOnlyState ro(kMemParticles);
        ro.moveWithTransform = c.world ? 1 : 0;
        ParticleSystemState state;
        InheritVelocityModule module(kMemParticles);
        module.enabled = true;
        module.mode = c.mode;
        MinMaxCurveReset(module.m_Curve, c.state, 2.0f);
        MotionParticles p(5);
        // The channel has to exist before the birth calls, since the curve case reads the stored
        // birth velocity back during the update.
        if (module.NeedsBirthVelocityChannel())
            p.buffer.EnableInheritedEmitterVelocity();
        // Born while the emitter moved at (3, 0, 0) (the system calls this in world space only).
        for (size_t i = 0; i < 5 && c.world; ++i)
            InheritVelocityModuleInitializeParticle(module, p.buffer, i, Vector3f(3.0f, 0.0f, 0.0f));
        // Set only after the births, so a module that read the wrong moment would give a multiple
        // of 1 where 3 is expected, or the reverse.
        state.emitterVelocity = Vector3f(1.0f, 0.0f, 0.0f);
        InheritVelocityModuleUpdate(module, ro, state, p.buffer, 0, 5);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_FLOAT_EQ(p.buffer.velocity.x[i], c.birthVelocityX) << i;
            EXPECT_FLOAT_EQ(p.buffer.moduleVelocity.x[i], c.animatedVelocityX) << i;
        }
    }
}

// With the constants 0 and 1 the blend equals the particle's random value itself, so a value of
// 0.25 turns the emitter's 4 into 1.
TEST(InheritVelocityModule, TwoConstantsBlendByTheParticlesOwnValueAtBirth)
{
    InheritVelocityModule module(kMemParticles);
    MinMaxCurveReset(module.m_Curve, kMinMaxStateTwoConstants, 1.0f);
    module.m_Curve.minScalar = 0.0f;
    MotionParticles p(4);
    for (size_t i = 0; i < 4; ++i)
    {
        InheritVelocityModuleInitializeParticle(module, p.buffer, i, Vector3f(0.0f, 4.0f, 0.0f));
        // The reference value comes from the particle's own seed and the module's offset, so the
        // result does not depend on the order in which particles are born.
        EXPECT_FLOAT_EQ(p.buffer.velocity.y[i], 4.0f * ParticleRandomReference(p.buffer.randomSeed[i], kInheritVelocityRandomOffset, 0)) << i;
    }
}

// The writing module holds values out of range and the module read back must hold them in range:
// mode 5 becomes 1, mode -3 becomes 0 and the multiplier -300000 becomes -100000.
TEST(InheritVelocityModule, StoredModeAndMultiplierAreClamped)
{
    struct Case
    {
        int32_t stored;
        int32_t read;
    } cases[] = {{5, 1}, {-3, 0}, {1, 1}};
    for (const Case& c : cases)
    {
        InheritVelocityModule written(kMemParticles);
        written.mode = c.stored;
        MinMaxCurveReset(written.m_Curve, kMinMaxStateConstant, -3e5f);
        orvan::test::MemoryWriteTransfer writer;
        // The cast hands Transfer the base stream type instead of the test's derived class; the
        // read below does the same.
        written.Transfer(static_cast<StreamWriteTransfer&>(writer));
        InheritVelocityModule read(kMemParticles);
        orvan::test::MemoryReadTransfer reader(writer.Bytes());
        read.Transfer(static_cast<StreamReadTransfer&>(reader));
        EXPECT_EQ(read.mode, c.read) << c.stored;
        EXPECT_EQ(read.m_Curve.scalar, -100000.0f);
    }
}

// Particles born before the birth channels existed (the curve was switched to a curve while they
// lived) have no birth velocity to follow: nothing is read, nothing is added.
TEST(InheritVelocityModule, InitialCurveWithoutBirthChannelsAddsNothing)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ro.moveWithTransform = 1;
    ParticleSystemState state;
    // Nonzero on every axis, so a fallback to the current emitter velocity would show in the y
    // channel as well as in x.
    state.emitterVelocity = Vector3f(5.0f, 5.0f, 5.0f);
    InheritVelocityModule module(kMemParticles);
    module.enabled = true;
    MinMaxCurveReset(module.m_Curve, kMinMaxStateCurve, 1.0f);
    // The mode is left at its default, so this check proves that the test really is in the case
    // that wants the birth channel.
    ASSERT_TRUE(module.NeedsBirthVelocityChannel());
    MotionParticles p(6);
    ASSERT_FALSE(p.buffer.usesInheritedEmitterVelocity);
    // Only particle 0 gets the birth call, yet all six must stay at zero, with or without it.
    InheritVelocityModuleInitializeParticle(module, p.buffer, 0, Vector3f(3.0f, 0.0f, 0.0f));
    InheritVelocityModuleUpdate(module, ro, state, p.buffer, 0, 6);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(p.buffer.velocity.x[i], 0.0f) << i;
        EXPECT_EQ(p.buffer.moduleVelocity.x[i], 0.0f) << i;
        EXPECT_EQ(p.buffer.moduleVelocity.y[i], 0.0f) << i;
    }
}
