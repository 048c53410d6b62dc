// The size-over-lifetime and size-by-speed modules: current sizes from start sizes per curve kind,
// the speed range remap, their transfers and the single-particle forms.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace size_module_test
{
// n particles with every lane up to the capacity filled: start size (1, 2, 4), age 50 %, at rest.
struct SizedParticles
{
    ParticleBuffer buffer{kMemParticles};

    SizedParticles(size_t n, bool threeD)
    {
        // More room than the tests use, so there are entries past the live count for the loop
        // below to fill.
        buffer.Reserve(32);
        buffer.EnableCurrentSize();
        if (threeD)
            buffer.Enable3DSize();
        buffer.Resize(n);
        // Runs to the capacity and writes through raw pointers, because the entries past n lie
        // outside the range that Resize made live.
        for (size_t i = 0; i < buffer.GetCapacity(); ++i)
        {
            buffer.size.x.data()[i] = 1.0f;
            buffer.lifePercent.data()[i] = 50.0f;
            // Gives each entry a different seed, 13, 7932, 15851 and so on, so per-particle random
            // values can differ.
            buffer.randomSeed.data()[i] = uint32_t(i * 7919u + 13u);
            for (ParticleVectorChannel* c : {&buffer.velocity, &buffer.moduleVelocity})
                c->x.data()[i] = c->y.data()[i] = c->z.data()[i] = 0.0f;
            // Marks the size as not yet written. The modules floor their result at 0, so -1 cannot
            // be mistaken for one.
            buffer.currentSize.x.data()[i] = -1.0f;
            if (threeD)
            {
                buffer.size.y.data()[i] = 2.0f;
                buffer.size.z.data()[i] = 4.0f;
                buffer.currentSize.y.data()[i] = buffer.currentSize.z.data()[i] = -1.0f;
            }
        }
    }
};

void SetKeyedCurve(MinMaxCurve& curve, uint16_t state, std::initializer_list<std::pair<float, float>> keys)
{
    MinMaxCurveReset(curve, state, 1.0f);
    AnimationCurve animation;
    for (const auto& [time, value] : keys)
        animation.AddKey(Keyframe(time, value));
    MinMaxCurveGetOrCreateCurve(curve)->curve = animation;
    // The minimum curve exists as a separate object just in the two-curve state, and gets the same
    // keys so the random choice between them has no effect.
    if (state == kMinMaxStateTwoCurves)
        MinMaxCurveGetOrCreateMinCurve(curve)->curve = animation;
    // Has to follow the key changes. The reset leaves a simple ramp that counts as polynomial, and
    // the evaluation kind is selected from this bit.
    MinMaxCurveRefreshPolynomialBit(curve);
}
}

TEST(SizeModule, CurrentSizeIsStartSizeTimesTheNonNegativeCurveValuePerKind)
{
    using size_module_test::SizedParticles;
    struct Case
    {
        const char* name;
        uint16_t state;
        float scalar;
        float minScalar;
        CurveEvalKind kind;
        // The start size is 1, so this is also the curve value. For the ramps it is 2 times 0.5 at
        // half life, which gives 1.
        float expectedAtHalfLife; // for a particle whose random value does not matter
    } cases[] = {
        {"constant", kMinMaxStateConstant, 3.0f, 3.0f, CurveEvalKind::Constant, 3.0f},
        {"negative constant gives 0", kMinMaxStateConstant, -2.0f, -2.0f, CurveEvalKind::Constant, 0.0f},
        {"equal constants", kMinMaxStateTwoConstants, 1.5f, 1.5f, CurveEvalKind::TwoConstants, 1.5f},
        {"default ramp", kMinMaxStateCurve, 2.0f, 2.0f, CurveEvalKind::CurvePolynomial, 1.0f},
        {"two equal ramps", kMinMaxStateTwoCurves, 2.0f, 2.0f, CurveEvalKind::TwoCurvesPolynomial, 1.0f},
    };
    for (const Case& c : cases)
    {
        SizedParticles p(6, false);
        SizeModule module(kMemParticles);
        MinMaxCurveReset(module.x, c.state, c.scalar);
        // Set after the reset so the row's own lower bound is in place. Equal bounds take the
        // random value out of the result.
        module.x.minScalar = c.minScalar;
        // Guards the table itself: a row must reach the evaluation path it is meant for, or a
        // correct size would prove nothing about it.
        ASSERT_EQ(SelectCurveKind(CurveStateWord(module.x)), c.kind) << c.name;
        SizeModuleUpdate(module, p.buffer, 0, 6);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(p.buffer.currentSize.x[i], c.expectedAtHalfLife) << c.name << " " << i;
    }

    // A generic curve dipping below zero is floored at 0 per particle, and matches the reference.
    SizedParticles p(5, false);
    SizeModule module(kMemParticles);
    // Keys sit exactly at the tested ages, so the values there are known: -1 at 20 % and -3 at 70
    // % must both become 0, while 2 at 50 % passes through.
    size_module_test::SetKeyedCurve(module.x, kMinMaxStateCurve, {{0.0f, 1.0f}, {0.2f, -1.0f}, {0.5f, 2.0f}, {0.7f, -3.0f}, {1.0f, 1.0f}});
    ASSERT_EQ(SelectCurveKind(CurveStateWord(module.x)), CurveEvalKind::CurveGeneric);
    const float ages[5] = {0.0f, 20.0f, 50.0f, 70.0f, 100.0f};
    for (size_t i = 0; i < 5; ++i)
        p.buffer.lifePercent[i] = ages[i];
    SizeModuleUpdate(module, p.buffer, 0, 5);
    // Ages are stored in percent and the reference evaluator takes 0 to 1, hence the factor 0.01.
    // The same floor at 0 is applied to the reference.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(p.buffer.currentSize.x[i], std::max(MinMaxCurveEvaluate(module.x, ages[i] * 0.01f, 0.0f), 0.0f), 1e-5f) << i;
    // Checked against a literal as well, so the floor does not rest on the reference expression
    // alone.
    EXPECT_EQ(p.buffer.currentSize.x[1], 0.0f);
    EXPECT_EQ(p.buffer.currentSize.x[3], 0.0f);
}

TEST(SizeModule, AxesFollowTheSeparateAxesSwitchAndTheBuffersSizeChannels)
{
    using size_module_test::SizedParticles;
    SizeModule module(kMemParticles);
    MinMaxCurveReset(module.x, kMinMaxStateConstant, 0.5f);
    MinMaxCurveReset(module.y, kMinMaxStateConstant, 3.0f);
    MinMaxCurveReset(module.z, kMinMaxStateConstant, 5.0f);

    SizedParticles shared(4, true);
    // The y and z curves of 3 and 5 are set but must be ignored while the axes are joined. The x
    // curve scales (1, 2, 4) by 0.5 to (0.5, 1, 2).
    SizeModuleUpdate(module, shared.buffer, 0, 4);
    // One curve for every axis keeps the start size's proportions.
    EXPECT_EQ(shared.buffer.currentSize.x[2], 0.5f);
    EXPECT_EQ(shared.buffer.currentSize.y[2], 1.0f);
    EXPECT_EQ(shared.buffer.currentSize.z[2], 2.0f);

    module.separateAxes = true;
    SizedParticles separate(4, true);
    SizeModuleUpdate(module, separate.buffer, 0, 4);
    // Each axis now uses its own curve: start size 2 times 3 is 6, and on z 4 times 5 is 20.
    EXPECT_EQ(separate.buffer.currentSize.y[3], 6.0f);
    EXPECT_EQ(separate.buffer.currentSize.z[3], 20.0f);

    // Without 3D sizes only x is written.
    SizedParticles flat(4, false);
    // Separate axes are still switched on here, so it is the buffer's lack of 3D channels that
    // limits the update to x.
    SizeModuleUpdate(module, flat.buffer, 0, 4);
    EXPECT_EQ(flat.buffer.currentSize.x[0], 0.5f);
    EXPECT_EQ(flat.buffer.currentSize.y.size(), 0u);
}

TEST(SizeModule, ARandomChoiceIsOneValuePerParticleKeptEveryFrame)
{
    using size_module_test::SizedParticles;
    SizeModule module(kMemParticles);
    module.separateAxes = true;
    for (MinMaxCurve* curve : {&module.x, &module.y, &module.z})
    {
        MinMaxCurveReset(*curve, kMinMaxStateTwoConstants, 2.0f);
        curve->minScalar = 1.0f;
    }
    SizedParticles p(8, true);
    SizeModuleUpdate(module, p.buffer, 0, 8);
    for (size_t i = 0; i < 8; ++i)
    {
        // Recomputes the particle's random value from its seed, independently of the module.
        // Between the constants 1 and 2 the result is 1 + r.
        const float r = ParticleRandomReference(p.buffer.randomSeed[i], kSizeRandomOffset, 0);
        EXPECT_FLOAT_EQ(p.buffer.currentSize.x[i], 1.0f + r) << i;
        // The same random value scales every axis.
        EXPECT_FLOAT_EQ(p.buffer.currentSize.z[i], 4.0f * p.buffer.currentSize.x[i]) << i;
    }
    const float first = p.buffer.currentSize.x[5];
    // Ageing the particle must not draw a new number, as the value depends on the unchanged seed.
    // A fresh draw per frame would make sizes flicker.
    p.buffer.lifePercent[5] = 90.0f;
    SizeModuleUpdate(module, p.buffer, 0, 8);
    EXPECT_EQ(p.buffer.currentSize.x[5], first);
}

TEST(SizeBySpeedModule, SpeedRangesMapOntoCurveTimeAndClamp)
{
    // Curve time is (speed - min) / (max - min), clamped to 0 to 1. Speed 3 in the range 2 to 4
    // gives 0.5, and the reversed range 5 to 1 gives (1 - 5) / (1 - 5) = 1 at speed 1.
    struct Case
    {
        const char* name;
        Vector2f range;
        float speed;
        float curveTime;
    } cases[] = {
        {"default range", {0.0f, 1.0f}, 0.25f, 0.25f},
        {"below min", {2.0f, 4.0f}, 1.0f, 0.0f},
        {"above max", {2.0f, 4.0f}, 9.0f, 1.0f},
        {"inside", {2.0f, 4.0f}, 3.0f, 0.5f},
        {"reversed at its max end", {5.0f, 1.0f}, 1.0f, 1.0f},
        {"reversed at its min end", {5.0f, 1.0f}, 5.0f, 0.0f},
        {"degenerate m: clamp(m (speed - m))", {0.5f, 0.5f}, 1.5f, 0.5f},
        {"zero range", {0.0f, 0.0f}, 7.0f, 0.0f},
        {"standing still", {0.0f, 10.0f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        size_module_test::SizedParticles p(4, false);
        SizeBySpeedModule module(kMemParticles); // the 0-to-1 ramp reads back the curve time
        module.range = c.range;
        for (size_t i = 0; i < 4; ++i)
        {
            // The speed splits between velocity and animated velocity.
            p.buffer.velocity.x[i] = 0.6f * c.speed;
            // The parts lie on different axes, and 0.36 + 0.64 = 1, so the length of the summed
            // vector is exactly the case's speed. Adding the two lengths would give 1.4 times as
            // much.
            p.buffer.moduleVelocity.y[i] = 0.8f * c.speed;
        }
        // The last argument says that no lifetime size was written, so the start size of 1 is the
        // base and the result equals the curve time.
        SizeBySpeedModuleUpdate(module, p.buffer, 0, 4, false);
        EXPECT_NEAR(p.buffer.currentSize.x[1], c.curveTime, 1e-6f) << c.name;

        ScriptParticle record{};
        record.velocity = Vector3f(0.6f * c.speed, 0.0f, 0.0f);
        record.moduleVelocity = Vector3f(0.0f, 0.8f * c.speed, 0.0f);
        // The 7s are markers that must survive on the axes left alone. The 2 shows that the
        // function multiplies the size passed in.
        float size[3] = {2.0f, 7.0f, 7.0f};
        SizeBySpeedModuleEvaluateParticle(module, record, false, size);
        EXPECT_NEAR(size[0], 2.0f * c.curveTime, 2e-6f) << c.name;
        EXPECT_EQ(size[1], 7.0f) << c.name; // only x without the three-axes flag
    }
    // The map is applied as speed * scale + offset. With both ends at 3 there is no width to
    // divide by, and 3 * (speed - 3) gives scale 3 and offset -9.
    const SpeedRangeMap degenerate = RangeToScaleOffset(Vector2f(3.0f, 3.0f));
    EXPECT_EQ(degenerate.scale, 3.0f);
    EXPECT_EQ(degenerate.offset, -9.0f);
}

TEST(SizeBySpeedModule, ScalesTheLifetimeSizeWhenItWasWrittenElseTheStartSize)
{
    SizeModule lifetime(kMemParticles);
    MinMaxCurveReset(lifetime.x, kMinMaxStateConstant, 3.0f);
    SizeBySpeedModule bySpeed(kMemParticles);
    MinMaxCurveReset(bySpeed.x, kMinMaxStateConstant, 0.5f);

    size_module_test::SizedParticles both(4, false);
    SizeModuleUpdate(lifetime, both.buffer, 0, 4);
    // The lifetime update has to run first, since this call takes its output as the base: 1 * 3 *
    // 0.5 = 1.5.
    SizeBySpeedModuleUpdate(bySpeed, both.buffer, 0, 4, true);
    EXPECT_EQ(both.buffer.currentSize.x[0], 1.5f);

    size_module_test::SizedParticles alone(4, false);
    // The current size still holds the -1 marker. Starting from it would give -0.5, so 0.5 proves
    // that the start size was used.
    SizeBySpeedModuleUpdate(bySpeed, alone.buffer, 0, 4, false);
    EXPECT_EQ(alone.buffer.currentSize.x[0], 0.5f);
    // Run again it still starts from the start size: the effect never accumulates.
    SizeBySpeedModuleUpdate(bySpeed, alone.buffer, 0, 4, false);
    EXPECT_EQ(alone.buffer.currentSize.x[0], 0.5f);
}

TEST(SizeModule, SingleParticleFormsUseTheRecordsAgeAndSeed)
{
    SizeModule module(kMemParticles);
    module.separateAxes = true;
    // Just y gets a constant; x and z keep the default ramp, so their result reads back the age.
    MinMaxCurveReset(module.y, kMinMaxStateConstant, -4.0f);
    ScriptParticle record{};
    record.startLifetime = 4.0f;
    // One of four seconds remains, so the age is 1 - 1/4 = 0.75 and a size of 2 becomes 1.5.
    record.remainingLifetime = 1.0f;
    float size[3] = {2.0f, 2.0f, 2.0f};
    SizeModuleEvaluateParticle(module, record, true, size);
    EXPECT_FLOAT_EQ(size[0], 1.5f); // the ramp at 3/4 of the life
    EXPECT_EQ(size[1], 0.0f);       // a negative value floors at 0
    EXPECT_FLOAT_EQ(size[2], 1.5f);

    // A zero lifetime cannot be divided by. Age 0 puts the ramp at its start, which turns the size
    // of 2 into 0.
    record.startLifetime = 0.0f; // read at age 0
    float zero[3] = {2.0f, 2.0f, 2.0f};
    SizeModuleEvaluateParticle(module, record, false, zero);
    EXPECT_EQ(zero[0], 0.0f);
    // With the three-axes argument off, y keeps its input although the module has separate axes
    // and a negative y curve.
    EXPECT_EQ(zero[1], 2.0f);
}

TEST(SizeBySpeedModule, ANegativeRangeEndIsClampedToZeroAfterEveryTransfer)
{
    SizeBySpeedModule written(kMemParticles);
    written.enabled = true;
    written.separateAxes = true;
    written.range = Vector2f(-2.0f, 5.0f);
    orvan::test::MemoryWriteTransfer writer;
    written.Transfer(static_cast<StreamWriteTransfer&>(writer));
    // Writing clamps the module's own range in place, so a save changes the object being saved and
    // the stream already holds 0.
    EXPECT_EQ(written.range.x, 0.0f);

    SizeBySpeedModule read(kMemParticles);
    // Set to the opposite of the written value, so the true checked below must come from the
    // stream.
    read.separateAxes = false;
    orvan::test::MemoryReadTransfer reader(writer.Bytes());
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    EXPECT_TRUE(read.enabled);
    EXPECT_TRUE(read.separateAxes);
    EXPECT_EQ(read.range.x, 0.0f);
    // The valid end passes unchanged, which shows that the clamp acts on the negative end without
    // shifting the range.
    EXPECT_EQ(read.range.y, 5.0f);
    // The curve kind must be usable straight after loading, because the choice of evaluation path
    // depends on it.
    EXPECT_TRUE(read.x.IsPolynomial());
}
