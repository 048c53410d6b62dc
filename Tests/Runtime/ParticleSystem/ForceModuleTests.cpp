// The force module: the space matrix, both random families (and the generator's three draws per
// group in every kind), curves in different states, the closed form and the displacement box.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Kernels/ForceKernels.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Runtime/ParticleSystem/MotionModuleTestBuffer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

using motion_module_test::MotionParticles;

namespace force_module_test
{
// A system turned 90 degrees about z and scaled by (2, 3, 4): local x is world +y.
struct TurnedSystem
{
    ParticleSystemReadOnlyState ro{kMemParticles};
    ParticleSystemState state;

    // The inverse is taken after the matrix is set, and emitterScale repeats the scale used in it,
    // so the three must be changed together. The offset of 5 should never show in a result, since
    // a force is a direction and not a point.
    explicit TurnedSystem(bool world)
    {
        ro.moveWithTransform = world ? 1 : 0;
        state.localToWorld.SetTRS(Vector3f(5.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(2.0f, 3.0f, 4.0f));
        state.localToWorld.InvertFull(state.worldToLocal);
        state.emitterScale = Vector3f(2.0f, 3.0f, 4.0f);
    }
};

const float kQuarterStep[4] = {0.25f, 0.25f, 0.25f, 0.25f};
}

// Runs all four pairings of simulation space and force space. The scales 2, 3 and 4 differ so that
// using the wrong axis's scale gives a visibly wrong number.
TEST(ForceModule, TheForceIsTurnedIntoTheSimulationSpace)
{
    using force_module_test::TurnedSystem;
    struct Case
    {
        const char* label;
        bool worldSimulation;
        bool worldForce;
        // For a local simulation with a world force, the inverse matrix turns (1, 0, 0) into (0,
        // -1/3, 0), the emitter's x scale of 2 makes it -2/3, and the step of 0.25 gives about
        // -0.167.
        Vector3f added; // velocity gained by force (1, 0, 0) over 0.25 s
    } cases[] = {
        {"world simulation, local force: along turned x, scaled", true, false, {0.0f, 0.5f, 0.0f}},
        {"world simulation, world force: scaled per axis", true, true, {0.5f, 0.0f, 0.0f}},
        // World +x is local −y; scaled by the emitter's x scale.
        {"local simulation, world force", false, true, {0.0f, -2.0f / 3.0f * 0.25f, 0.0f}},
        {"local simulation, local force: unchanged", false, false, {0.25f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TurnedSystem system(c.worldSimulation);
        // Five particles make one full group and one lane of a second.
        MotionParticles p(5);
        ForceModule module(kMemParticles);
        module.inWorldSpace = c.worldForce;
        MinMaxCurveReset(module.x, kMinMaxStateConstant, 1.0f);
        ForceModuleUpdate(module, system.ro, system.state, p.buffer, 0, 5, force_module_test::kQuarterStep);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(p.buffer.velocity.x[i], c.added.x, 1e-6f) << i;
            EXPECT_NEAR(p.buffer.velocity.y[i], c.added.y, 1e-6f) << i;
            EXPECT_NEAR(p.buffer.velocity.z[i], c.added.z, 1e-6f) << i;
        }
    }
}

// The generator must advance by the same amount whether or not a curve kind needs the values.
// Otherwise changing an axis from a constant to two constants would shift the random sequence for
// whatever is drawn afterwards.
TEST(ForceModule, PerStepBlendsDrawThreeValuesPerGroupInEveryKind)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState state;
    for (uint16_t kindState : {kMinMaxStateConstant, kMinMaxStateCurve, kMinMaxStateTwoConstants})
    {
        SCOPED_TRACE(kindState);
        ForceModule module(kMemParticles);
        module.randomizePerFrame = true;
        ForceModuleResetSeed(module, 99u);
        for (MinMaxCurve* axis : {&module.x, &module.y, &module.z})
        {
            MinMaxCurveReset(*axis, kindState, 2.0f);
            axis->minScalar = 1.0f;
        }
        // Copied before the update, then advanced by hand. Seven particles fill two groups, and
        // three draws for each make the six values expected here.
        RandomGenerator4 expected = module.random;
        Lane4 draws[6];
        for (Lane4& d : draws)
            d = NextGeneratorBlend4(expected);
        MotionParticles p(7); // two groups
        ForceModuleUpdate(module, ro, state, p.buffer, 0, 7, force_module_test::kQuarterStep);
        // Compares the whole generator state, so one draw too many or too few fails even where the
        // velocities don't depend on it.
        EXPECT_EQ(std::memcmp(&module.random, &expected, sizeof(expected)), 0);
        // Only this kind uses the blend: 1 + draw × (2 - 1), times the step. Particle 5 is in the
        // second group, so x takes draw 3 and y takes draw 4, both in lane 1.
        if (kindState == kMinMaxStateTwoConstants)
            for (size_t i = 0; i < 7; ++i)
            {
                // First draw of the group for x, second for y.
                EXPECT_FLOAT_EQ(p.buffer.velocity.x[i], (1.0f + draws[(i / 4) * 3][i % 4]) * 0.25f) << i;
                EXPECT_FLOAT_EQ(p.buffer.velocity.y[i], (1.0f + draws[(i / 4) * 3 + 1][i % 4]) * 0.25f) << i;
            }
    }
}

// Without per-frame randomness each particle's blend comes from its own seed and must be the same
// at every step.
TEST(ForceModule, FixedBlendsComeFromThreeDrawsOfTheParticlesSeed)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState state;
    ForceModule module(kMemParticles);
    for (MinMaxCurve* axis : {&module.x, &module.y, &module.z})
    {
        MinMaxCurveReset(*axis, kMinMaxStateTwoConstants, 1.0f);
        // With limits 0 and 1 the force equals the random value itself.
        axis->minScalar = 0.0f;
    }
    MotionParticles p(6);
    const RandomGenerator4 before = module.random;
    // Two steps of 0.25 add up to the factor 0.5 checked below. That only works if both steps use
    // the same random value.
    for (int step = 0; step < 2; ++step)
        ForceModuleUpdate(module, ro, state, p.buffer, 0, 6, force_module_test::kQuarterStep);
    // The module's own generator must stay untouched in this mode.
    EXPECT_EQ(std::memcmp(&module.random, &before, sizeof(before)), 0);
    for (size_t i = 0; i < 6; ++i)
    {
        const uint32_t seed = p.buffer.randomSeed[i];
        EXPECT_FLOAT_EQ(p.buffer.velocity.x[i], 0.5f * ParticleRandomReference(seed, kForceRandomOffset, 0)) << i;
        EXPECT_FLOAT_EQ(p.buffer.velocity.y[i], 0.5f * ParticleRandomReference(seed, kForceRandomOffset, 1)) << i;
        EXPECT_FLOAT_EQ(p.buffer.velocity.z[i], 0.5f * ParticleRandomReference(seed, kForceRandomOffset, 2)) << i;
    }
}

// Guards against choosing the evaluation for all axes from the state of one. If y were read as a
// curve because x is one, the result would be wrong or a missing curve record would be needed.
TEST(ForceModule, AxesInDifferentStatesAreEachEvaluatedAsWhatTheyAre)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState state;
    struct Case
    {
        const char* label;
        uint16_t x, y;
    } cases[] = {
        {"x a curve, y a constant without curves", kMinMaxStateCurve, kMinMaxStateConstant},
        {"x a constant, y a curve", kMinMaxStateConstant, kMinMaxStateCurve},
        {"x two constants, y a curve", kMinMaxStateTwoConstants, kMinMaxStateCurve},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ForceModule module(kMemParticles);
        // Done before the reset, so y starts from nothing. In the cases where y is a curve, the
        // reset then has to provide the default ramp, or the expected 2 would not come out.
        MinMaxCurveDestroy(module.y); // no curve record at all
        for (auto [axis, s] : {std::pair{&module.x, c.x}, std::pair{&module.y, c.y}})
        {
            MinMaxCurveReset(*axis, s, 4.0f);
            // Equal limits make the two-constants state give 4 for any blend, so no random value
            // enters the expected numbers.
            axis->minScalar = 4.0f;
        }
        MotionParticles p(4);
        ForceModuleUpdate(module, ro, state, p.buffer, 0, 4, force_module_test::kQuarterStep);
        // Every state gives 4 here but the default ramp, which gives 4 × 0.5 at half life.
        const float x = c.x == kMinMaxStateCurve ? 2.0f : 4.0f, y = c.y == kMinMaxStateCurve ? 2.0f : 4.0f;
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(p.buffer.velocity.x[i], x * 0.25f) << i;
            EXPECT_FLOAT_EQ(p.buffer.velocity.y[i], y * 0.25f) << i;
        }
    }
}

// Compares the direct jump to a given age with integrals that can be checked separately. The
// system simulates in local space with a local force, so its turn and scale leave the numbers
// alone.
TEST(ForceModule, ClosedFormAddsTheForceIntegratedOverTheAge)
{
    force_module_test::TurnedSystem local(false);
    struct Case
    {
        const char* label;
        bool generic;
    } cases[] = {{"polynomial ramp", false}, {"generic curve", true}};
    // A constant F on a particle of age 2 s (u = 0.5, L = 4 s): F × age and F × age² / 2.
    {
        ForceModule module(kMemParticles);
        module.randomizePerFrame = true; // ignored by the closed form
        // With F = 3 and age 2, velocity is 3 × 2 = 6 and position is 3 × 4 / 2 = 6.
        MinMaxCurveReset(module.x, kMinMaxStateConstant, 3.0f);
        MotionParticles p(5);
        ForceModuleApplyIntegrated(module, local.ro, local.state, p.buffer);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_FLOAT_EQ(p.buffer.velocity.x[i], 6.0f) << i;
            EXPECT_FLOAT_EQ(p.buffer.position.x[i], 6.0f) << i;
            EXPECT_EQ(p.buffer.velocity.y[i], 0.0f);
        }
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ForceModule module(kMemParticles);
        MinMaxCurveReset(module.x, kMinMaxStateCurve, 2.0f); // the 0-to-1 ramp, times 2
        if (c.generic)
            motion_module_test::SetMotionKeyedCurve(module.x, kMinMaxStateCurve, {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, -1.0f}, {0.7f, 2.0f}, {1.0f, 0.0f}});
        // Makes sure the two cases really take different paths, the closed polynomial form and the
        // generic one.
        ASSERT_EQ(module.x.IsPolynomial(), !c.generic);
        // Midpoint sums: ∫₀ᵘ F and ∫₀ᵘ (u − τ) F(τ) dτ.
        double once = 0.0, twice = 0.0;
        const int n = 4000;
        for (int k = 0; k < n; ++k)
        {
            // Samples the middle of each of the 4000 slices of life from 0 to 0.5, the particle's
            // normalised age.
            const float tau = (k + 0.5f) * 0.5f / n;
            const double f = MinMaxCurveEvaluate(module.x, tau, 0.0f) * 0.5 / n;
            once += f;
            twice += (0.5 - tau) * f;
        }
        MotionParticles p(5);
        ForceModuleApplyIntegrated(module, local.ro, local.state, p.buffer);
        for (size_t i = 0; i < 5; ++i)
        {
            // The sums are in units of lifetime, so velocity is multiplied by L = 4 and position
            // by L² = 16. For the ramp 2τ they are 0.25 and about 0.0417, giving a velocity of 1
            // and a position of about 0.667.
            EXPECT_NEAR(p.buffer.velocity.x[i], once * 4.0, 1e-3) << i;
            EXPECT_NEAR(p.buffer.position.x[i], twice * 16.0, 1e-3) << i;
        }
    }
}

// The range of the force is multiplied by t² = 9 without a half: x from -1 to 2 gives -9 to 18,
// and y at 0.5 gives 4.5.
TEST(ForceModule, DisplacementBoxIsTheCurveRangeTimesTSquared)
{
    ForceModule module(kMemParticles);
    MinMaxCurveReset(module.x, kMinMaxStateTwoConstants, 2.0f);
    module.x.minScalar = -1.0f;
    MinMaxCurveReset(module.y, kMinMaxStateConstant, 0.5f);
    MinMaxBox box;
    Matrix4x4f turn;
    turn.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(1.0f, 1.0f, 1.0f));
    ForceModuleGetDisplacementBounds(module, box, turn, 3.0f);
    // Displacement starts at 0, so a one-signed force still reaches back to the emission point.
    EXPECT_EQ(box.m_Min, Vector3f(-9.0f, 0.0f, 0.0f));
    EXPECT_EQ(box.m_Max, Vector3f(18.0f, 4.5f, 0.0f));
    // A world force's box is turned into the local space.
    module.inWorldSpace = true;
    // The matrix is applied as passed and sends (x, y) to (-y, x). The old x range of -9 to 18
    // therefore appears on y, and the old y range of 0 to 4.5 becomes -4.5 to 0 on x.
    ForceModuleGetDisplacementBounds(module, box, turn, 3.0f);
    EXPECT_NEAR(box.m_Min.x, -4.5f, 1e-5f);
    EXPECT_NEAR(box.m_Max.x, 0.0f, 1e-5f);
    EXPECT_NEAR(box.m_Min.y, -9.0f, 1e-5f);
    EXPECT_NEAR(box.m_Max.y, 18.0f, 1e-5f);
    // Wherever the emitter stands.
    const MinMaxBox atOrigin = box;
    // Same turn with an added offset. The box holds displacements and not positions, so the offset
    // must not move it.
    turn.SetTRS(Vector3f(40.0f, -7.0f, 3.0f), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(1.0f, 1.0f, 1.0f));
    ForceModuleGetDisplacementBounds(module, box, turn, 3.0f);
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_NEAR(box.m_Min[a], atOrigin.m_Min[a], 1e-4f) << a;
        EXPECT_NEAR(box.m_Max[a], atOrigin.m_Max[a], 1e-4f) << a;
    }
}

// Reset may clear the settings but not the seeded generator, which is compared byte for byte. The
// second half writes the module to memory and reads it into a fresh one.
TEST(ForceModule, ResetKeepsTheGeneratorAndTransfersRoundTrip)
{
    ForceModule written(kMemParticles);
    ForceModuleResetSeed(written, 7u);
    const RandomGenerator4 seeded = written.random;
    written.Reset();
    EXPECT_EQ(std::memcmp(&written.random, &seeded, sizeof(seeded)), 0);
    written.enabled = true;
    written.randomizePerFrame = true;
    MinMaxCurveReset(written.z, kMinMaxStateCurve, 2.0f);
    orvan::test::MemoryWriteTransfer writer;
    // The cast passes the writer as the plain stream type, and the reader gets the same treatment
    // below.
    written.Transfer(static_cast<StreamWriteTransfer&>(writer));
    ForceModule read(kMemParticles);
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    EXPECT_TRUE(read.enabled);
    EXPECT_TRUE(read.randomizePerFrame);
    // Never set on the written module, so a true here would mean that the flags were mixed up on
    // the way.
    EXPECT_FALSE(read.inWorldSpace);
    EXPECT_EQ(read.z.minMaxState, kMinMaxStateCurve);
    // The loaded curve must report its polynomial form without the caller refreshing it.
    EXPECT_TRUE(read.z.IsPolynomial());
}
