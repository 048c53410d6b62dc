// The rotation modules: angular velocity per curve kind and direction sign, the by-speed remap,
// the closed form, and the stored field order and clamps.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Tests/Runtime/ParticleSystem/MotionModuleTestBuffer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

using motion_module_test::MotionParticles;

// The z curve keeps its default, while x and y get 2 and -3, so those two numbers can appear only
// where separate axes and 3D rotation are both on.
TEST(RotationModule, AddsTheSignedCurveValueToTheTurningAxes)
{
    struct Case
    {
        const char* label;
        // Decides the sign: 0 keeps the curve's value, 1 negates it, and a value between flips
        // that share of the particles.
        float direction;
        bool separateAxes;
        bool threeD;
        float expected[3]; // x, y, z
    } cases[] = {
        {"default turns +45 degrees per second", 0.0f, false, false, {0.0f, 0.0f, kDefaultRotationSpeed}},
        {"direction 1 turns the other way", 1.0f, false, false, {0.0f, 0.0f, -kDefaultRotationSpeed}},
        {"shared axes touch only z in 3D", 0.0f, false, true, {0.0f, 0.0f, kDefaultRotationSpeed}},
        {"separate axes in 3D", 0.0f, true, true, {2.0f, -3.0f, kDefaultRotationSpeed}},
        {"separate axes without 3D rotation", 0.0f, true, false, {0.0f, 0.0f, kDefaultRotationSpeed}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Seven particles with the range 4 to 7 make a block that starts on a multiple of four but
        // is only three particles full.
        MotionParticles p(7, c.threeD);
        RotationModule module(kMemParticles);
        module.separateAxes = c.separateAxes;
        MinMaxCurveReset(module.x, kMinMaxStateConstant, 2.0f);
        MinMaxCurveReset(module.y, kMinMaxStateConstant, -3.0f);
        p.buffer.angularVelocity.z[0] = 100.0f; // before the range: untouched
        RotationModuleUpdate(module, p.buffer, Lane4::Broadcast(c.direction), 4, 7);
        EXPECT_EQ(p.buffer.angularVelocity.z[0], 100.0f);
        for (size_t i = 4; i < 7; ++i)
        {
            EXPECT_EQ(p.buffer.angularVelocity.z[i], c.expected[2]) << i;
            if (c.threeD)
            {
                EXPECT_EQ(p.buffer.angularVelocity.x[i], c.expected[0]) << i;
                EXPECT_EQ(p.buffer.angularVelocity.y[i], c.expected[1]) << i;
            }
        }
    }
}

TEST(RotationModule, HalfTheParticlesTurnEachWayAndKeepTheirSignInBothModules)
{
    MotionParticles p(400);
    RotationModule module(kMemParticles);
    RotationBySpeedModule bySpeed(kMemParticles);
    RotationModuleUpdate(module, p.buffer, Lane4::Broadcast(0.5f), 0, 400);
    int positive = 0;
    for (size_t i = 0; i < 400; ++i)
        positive += p.buffer.angularVelocity.z[i] > 0.0f ? 1 : 0;
    // With independent signs about 200 of 400 are positive with a standard deviation of 10, so the
    // limits lie five deviations out.
    EXPECT_GT(positive, 150);
    EXPECT_LT(positive, 250);
    // Both modules add in one step, with the same sign per particle.
    RotationBySpeedModuleUpdate(bySpeed, p.buffer, Lane4::Broadcast(0.5f), 0, 400);
    // Had a particle got opposite signs from the two modules, its sum would be 0 instead of twice
    // the default speed.
    for (size_t i = 0; i < 400; ++i)
        EXPECT_FLOAT_EQ(std::fabs(p.buffer.angularVelocity.z[i]), 2.0f * kDefaultRotationSpeed) << i;
}

// Curve time is (speed - min) / (max - min), held to 0 and 1. Speed 1 in the range 2 to 4 gives
// -0.5 and reads 0, and speed 9 gives 3.5 and reads 1. The reversed range 5 to 1 still works, as
// (1 - 5) / (1 - 5) is 1.
TEST(RotationBySpeedModule, SpeedsMapOntoCurveTimeThroughTheRange)
{
    struct Case
    {
        const char* label;
        Vector2f range;
        float speed;
        float expected; // the default 0-to-1 ramp at the mapped time
    } cases[] = {
        {"default range reads the speed", {0.0f, 1.0f}, 0.25f, 0.25f},
        {"below min reads time 0", {2.0f, 4.0f}, 1.0f, 0.0f},
        {"above max reads time 1", {2.0f, 4.0f}, 9.0f, 1.0f},
        {"reversed range", {5.0f, 1.0f}, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        MotionParticles p(4);
        RotationBySpeedModule module(kMemParticles);
        MinMaxCurveReset(module.z, kMinMaxStateCurve, 1.0f);
        module.range = c.range;
        // The direction (0, 0.6, 0.8) has length 1, so the velocity's length is exactly the case's
        // speed. Splitting it over two axes means that reading a single component would fail.
        for (size_t i = 0; i < 4; ++i)
            p.SetVelocity(i, 0.0f, c.speed * 0.6f, c.speed * 0.8f);
        RotationBySpeedModuleUpdate(module, p.buffer, Lane4::Broadcast(0.0f), 0, 4);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(p.buffer.angularVelocity.z[i], c.expected, 1e-6f) << i;
    }
}

TEST(RotationModule, ClosedFormAddsTheRotationTurnedSinceBirth)
{
    struct Case
    {
        const char* label;
        uint16_t state;
        std::initializer_list<std::pair<float, float>> keys; // for the curve states
        float scalar;
        // Only the constant row uses this value; the curve rows work theirs out below.
        float expected; // at half of a 4 s life
    } cases[] = {
        // 0.5 × 2 × 4 radians.
        {"constant 2 rad/s", kMinMaxStateConstant, {}, 2.0f, 4.0f},
        // The rest: the curve's own integral from a midpoint sum, times the 4 s life.
        {"polynomial ease", kMinMaxStateCurve, {{0.0f, 0.0f}, {1.0f, 1.0f}}, 1.0f, 0.0f},
        // Piecewise: 1 until 0.25, falling to 0 at 0.75.
        {"generic curve", kMinMaxStateCurve, {{0.0f, 1.0f}, {0.25f, 1.0f}, {0.75f, 0.0f}, {0.8f, 3.0f}, {1.0f, 0.0f}}, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        MotionParticles p(6);
        RotationModule module(kMemParticles);
        if (c.state == kMinMaxStateConstant)
            MinMaxCurveReset(module.z, c.state, c.scalar);
        else
            motion_module_test::SetMotionKeyedCurve(module.z, c.state, c.keys);
        float expected = c.expected;
        if (c.state != kMinMaxStateConstant)
        {
            // Makes sure that two keys take the polynomial path and five the generic one. Without
            // this check both rows could run the same evaluator and still pass.
            ASSERT_EQ(SelectCurveKind(CurveStateWord(module.z)), c.keys.size() > 2 ? CurveEvalKind::CurveGeneric : CurveEvalKind::CurvePolynomial);
            // Midpoint sum of the curve itself.
            double sum = 0.0;
            // 2000 steps of width 1/4000 cover curve time 0 to 0.5, the half of life already
            // lived, each sampled at its middle. Curve time is a fraction of life, so the sum is
            // multiplied by the 4 s lifetime to give radians: a curve held at 1 would give 0.5 x 4
            // = 2.
            for (int k = 0; k < 2000; ++k)
                sum += MinMaxCurveEvaluate(module.z, (k + 0.5f) / 4000.0f, 0.0f) / 4000.0;
            expected = static_cast<float>(sum * 4.0);
        }
        RotationModuleIntegrate(module, p.buffer, Lane4::Broadcast(0.0f));
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(p.buffer.rotation.z[i], expected, 2e-3f) << i;
    }
}

TEST(RotationBySpeedModule, StoresTheRangeAfterTheFlagAndClampsNegativeEnds)
{
    RotationBySpeedModule written(kMemParticles);
    written.enabled = true;
    written.separateAxes = true;
    written.range = Vector2f(-1.0f, 3.0f);
    MinMaxCurveReset(written.z, kMinMaxStateConstant, 1.5f);
    orvan::test::MemoryWriteTransfer writer;
    written.Transfer(static_cast<StreamWriteTransfer&>(writer));
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The last eight bytes are the range as it was held, after the flag's padded word.
    float stored[2];
    // Copied out bytewise, because the offset in the stream need not be aligned for a float.
    std::memcpy(stored, bytes.data() + bytes.size() - 8, 8);
    // Writing stores the range first and limits it afterwards. The stream therefore keeps -1,
    // while the written module itself holds 0 once Transfer returns.
    EXPECT_EQ(stored[0], -1.0f);
    // Twelve bytes from the end is the flag: eight bytes of range, then the four-byte word whose
    // first byte holds separateAxes.
    EXPECT_EQ(bytes[bytes.size() - 12], 1u);
    EXPECT_EQ(written.range.x, 0.0f);

    RotationBySpeedModule read(kMemParticles);
    orvan::test::MemoryReadTransfer reader(bytes);
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    EXPECT_TRUE(read.separateAxes);
    // The stream still carried -1, so this 0 shows that reading applies the limit by itself and
    // doesn't rely on the writer.
    EXPECT_EQ(read.range.x, 0.0f);
    EXPECT_EQ(read.range.y, 3.0f);
    EXPECT_EQ(read.z.scalar, 1.5f);
}
