/*
 * Checks what particle modules hold when built and after a reset, how many particles a time step
 * emits, and what new particles receive at birth. The tests build modules, curves and buffers
 * directly, without a running system. Later tests lean on defaults the first one pins: a rate of
 * 10 per second, bursts of 30 and a lifetime of 5. Emission state and random generators change
 * with the calls made on them, so the order of calls within a test matters.
 */
#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Both ends of the curve must equal the value, because a reset that left an old minScalar behind
// would otherwise go unnoticed. The label must match too, so a curve built under another memory
// label fails.
bool IsConstant(const MinMaxCurve& curve, float value)
{
    return curve.minMaxState == kMinMaxStateConstant && curve.scalar == value && curve.minScalar == value && curve.label == kMemParticles;
}

bool IsWhite(const MinMaxGradient& gradient)
{
    return gradient.minMaxState == kMinMaxGradientColor && gradient.maxColor.r == 1.0f && gradient.maxColor.a == 1.0f && gradient.minColor.g == 1.0f;
}
}

TEST(ParticleSystemModules, BuiltInMemoryOrderWithConstructionDefaults)
{
    // Built outside the inner block so that it outlives the modules: the count at the end is taken
    // after their destructor has run.
    orvan::test::AllocationCounter counter;
    {
        ParticleSystemModules modules(kMemParticles);
        // The members in the order they must have in memory. Each address is compared with the one
        // before it, so a failure prints the index of the later entry of the pair.
        const void* order[] = {&modules.initial, &modules.shape, &modules.emission, &modules.size, &modules.rotation, &modules.color,
            &modules.uv, &modules.velocity, &modules.inheritVelocity, &modules.force, &modules.externalForces, &modules.clampVelocity,
            &modules.noise, &modules.sizeBySpeed, &modules.rotationBySpeed, &modules.colorBySpeed, &modules.collision, &modules.trail,
            &modules.trigger, &modules.sub, &modules.lights, &modules.customData};
        for (size_t i = 1; i < std::size(order); ++i)
            EXPECT_LT(order[i - 1], order[i]) << i;
        // Every module but the initial, shape and emission modules (whose resets enable them) is off.
        const ParticleSystemModule* off[] = {&modules.size, &modules.rotation, &modules.color, &modules.uv, &modules.velocity,
            &modules.inheritVelocity, &modules.force, &modules.externalForces, &modules.clampVelocity, &modules.noise, &modules.sizeBySpeed,
            &modules.rotationBySpeed, &modules.colorBySpeed, &modules.collision, &modules.trail, &modules.trigger, &modules.sub,
            &modules.lights, &modules.customData};
        for (const ParticleSystemModule* module : off)
            EXPECT_FALSE(module->enabled);
        EXPECT_TRUE(modules.initial.enabled);
        EXPECT_TRUE(modules.shape.enabled);
        EXPECT_TRUE(modules.emission.enabled);
        for (const MinMaxCurve* curve : {&modules.velocity.orbitalOffsetZ, &modules.clampVelocity.drag, &modules.force.y,
                 &modules.inheritVelocity.m_Curve, &modules.noise.sizeAmount, &modules.rotation.x})
            EXPECT_TRUE(IsConstant(*curve, 0.0f));
        for (const MinMaxCurve* curve : {&modules.velocity.speedModifier, &modules.clampVelocity.magnitude, &modules.noise.strength,
                 &modules.trail.widthOverTrail, &modules.lights.intensityCurve, &modules.collision.m_Bounce})
            EXPECT_TRUE(IsConstant(*curve, 1.0f));
        EXPECT_TRUE(IsWhite(modules.trail.colorOverTrail));
        // The colour modules start on a white-to-white gradient, the size curves on the 0-to-1 ramp.
        for (const MinMaxGradient* gradient : {&modules.color.gradient, &modules.colorBySpeed.gradient})
        {
            EXPECT_EQ(gradient->minMaxState, kMinMaxGradientGradient);
            ASSERT_NE(gradient->maxGradient, nullptr);
            EXPECT_TRUE(*gradient->maxGradient == Gradient());
        }
        EXPECT_EQ(modules.colorBySpeed.range.x, 0.0f);
        EXPECT_EQ(modules.colorBySpeed.range.y, 1.0f);
        for (const MinMaxCurve* curve : {&modules.size.x, &modules.size.z, &modules.sizeBySpeed.y})
        {
            EXPECT_EQ(curve->minMaxState, kMinMaxStateCurve);
            EXPECT_EQ(curve->scalar, 1.0f);
            EXPECT_FLOAT_EQ(MinMaxCurveEvaluate(*curve, 0.25f, 0.0f), 0.25f);
        }
        EXPECT_EQ(modules.sizeBySpeed.range.y, 1.0f);
        EXPECT_EQ(modules.force.random.w[3], 1900727103u); // every lane seeded 0
        EXPECT_EQ(modules.lights.randomW, 1900727103u);
        EXPECT_EQ(modules.initial.random.w[2], 1900727103u);

        const ParticleSystemEmissionData& data = modules.emission.emissionData;
        EXPECT_TRUE(IsConstant(data.rateOverTime, 10.0f));
        EXPECT_TRUE(IsConstant(data.rateOverDistance, 0.0f));
        EXPECT_EQ(data.burstCount, 0);
        // Covers every slot although burstCount is 0, so raising the count exposes bursts that
        // already hold usable values. The emission test below sets only the cycle count and
        // interval and still expects 30.
        for (const ParticleSystemEmissionBurst& burst : data.bursts)
        {
            EXPECT_TRUE(IsConstant(burst.countCurve, 30.0f));
            EXPECT_EQ(burst.cycleCount, 1);
            EXPECT_EQ(burst.repeatInterval, 0.01f);
            EXPECT_EQ(burst.probability, 1.0f);
            EXPECT_EQ(burst.time, 0.0f);
        }
        EXPECT_TRUE(IsConstant(modules.initial.startLifetime, 5.0f));
        EXPECT_EQ(modules.initial.maxNumParticles, 1000);

        // Changes a flag, a count and a curve's state first, so that defaults found after the
        // reset were put back rather than never touched.
        modules.velocity.enabled = true;
        modules.emission.emissionData.burstCount = 3;
        MinMaxCurveReset(modules.velocity.x, kMinMaxStateCurve, 2.0f);
        modules.Reset();
        EXPECT_FALSE(modules.velocity.enabled);
        EXPECT_TRUE(IsConstant(modules.velocity.x, 0.0f));
        EXPECT_EQ(modules.emission.emissionData.burstCount, 0);
    }
    EXPECT_EQ(counter.LiveBlocks(kMemParticles), 0);
}

TEST(ParticleSystemReadOnlyState, Defaults)
{
    ParticleSystemReadOnlyState state(kMemParticles);
    EXPECT_EQ(state.lengthInSec, 5.0f);
    EXPECT_TRUE(state.looping);
    EXPECT_TRUE(state.playOnAwake);
    EXPECT_TRUE(state.autoRandomSeed);
    EXPECT_TRUE(state.useRigidbodyForVelocity);
    EXPECT_FALSE(state.prewarm);
    EXPECT_EQ(state.scalingMode, 1);
    EXPECT_EQ(state.ringBufferLoopRange.y, 1.0f);
    EXPECT_TRUE(IsConstant(state.startDelay, 0.0f));
}

TEST(EmissionModule, RateAndBurstCountsPerStep)
{
    struct Step
    {
        float t0, t1;
        int count;
    };
    struct Case
    {
        const char* name;
        int burstCount;
        int cycleCount;
        float repeatInterval;
        std::vector<Step> steps;
    };
    // At 10 per second a step of 0.25 s is worth 2.5 particles: 2 come out, 0.5 is kept, and the
    // next 2.5 makes 3. The repeating burst fires at 0, 1 and 2; the step from 2.5 to 3.5 holds
    // only what would be a fourth firing, so it gives 0. The last step spans nine repeat times,
    // 0.1 to 0.9, yet yields a single 30, and a cycle count of 0 does not stop it from firing.
    const Case cases[] = {
        {"rate carries the remainder", 0, 1, 0.01f, {{0.0f, 0.25f, 2}, {0.25f, 0.5f, 3}}},
        {"rate across the wrap", 0, 1, 0.01f, {{4.875f, 0.125f, 2}}}, // 0.125 × 10 twice
        // Burst of 30 at 0, three cycles one second apart; no rate in these steps.
        {"repeating burst", 1, 3, 1.0f, {{0.0f, 0.001f, 30}, {0.5f, 1.5f, 30}, {1.5f, 2.5f, 30}, {2.5f, 3.5f, 0}}},
        {"one firing for a long step", 1, 0, 0.1f, {{0.05f, 0.95f, 30}}},
    };
    for (const Case& c : cases)
    {
        ParticleSystemEmissionData data(kMemParticles);
        data.burstCount = c.burstCount;
        data.bursts[0].cycleCount = c.cycleCount;
        data.bursts[0].repeatInterval = c.repeatInterval;
        if (c.burstCount > 0)
            MinMaxCurveReset(data.rateOverTime, kMinMaxStateConstant, 0.0f);
        // One state serves all steps of a case, because the remainder has to pass from each step
        // to the next.
        EmissionState state;
        for (const Step& step : c.steps)
        {
            int rateCount = -1;
            EXPECT_EQ(EmitRateOverTime(state, rateCount, data, step.t0, step.t1, 5.0f), step.count) << c.name << " " << step.t0;
        }
    }
    ParticleSystemEmissionData data(kMemParticles);
    EmissionState state;
    int rateCount = 0;
    EXPECT_EQ(EmitRateOverTime(state, rateCount, data, 0.0f, 0.25f, 5.0f), 2);
    // 2.5 particles were due, so 0.5 stays behind. The 0.4 is 1 / 2.5, a particle's share of the
    // step, not the 0.1 s between particles.
    EXPECT_EQ(state.remainder, 0.5f);
    EXPECT_EQ(state.timePerParticle, 0.4f);
    MinMaxCurveReset(data.rateOverDistance, kMinMaxStateConstant, 1.0f);
    // The vector acts as a velocity: 2 units per second for 0.5 s covers 1 unit, which at one
    // particle per unit gives 1.
    EXPECT_EQ(EmitRateOverDistance(state, data, Vector3f(0.0f, 2.0f, 0.0f), 0.0f, 0.5f, 5.0f), 1);
}

TEST(EmissionModule, BurstCountsByCurveState)
{
    ParticleSystemEmissionBurst burst(kMemParticles);
    EmissionState state;
    MinMaxCurveReset(burst.countCurve, kMinMaxStateTwoConstants, 5.0f);
    burst.countCurve.minScalar = 2.0f;
    bool seen[6] = {};
    for (int i = 0; i < 200; ++i)
    {
        const int n = EvaluateBurstCount(state, burst, 0.0f);
        // Has to end the test rather than just report, because n indexes the six flags right
        // after.
        ASSERT_TRUE(n >= 2 && n <= 5) << n;
        seen[n] = true;
    }
    EXPECT_TRUE(seen[2] && seen[5]);
    burst.probability = 0.0f;
    const RandomGenerator before = state.random;
    EXPECT_EQ(EvaluateBurstCount(state, burst, 0.0f), 0);
    EXPECT_EQ(state.random.w, before.w); // no draw
    EmissionModule module(kMemParticles);
    module.emissionData.bursts[7].time = 7.0f;
    module.emissionData.bursts[7].repeatInterval = 0.001f;
    // With a length of 5, a burst time of 7 is pulled back to 5 and an interval of 0.001 is raised
    // to 0.01. The module's burstCount is still 0, so slots beyond the count are corrected as
    // well.
    CheckEmissionBursts(module, 5.0f);
    EXPECT_EQ(module.emissionData.bursts[7].time, 5.0f);
    EXPECT_EQ(module.emissionData.bursts[7].repeatInterval, 0.01f);
}

TEST(InitialModule, StartValuesFillNewParticles)
{
    InitialModule module(kMemParticles);
    ParticleBuffer buffer(kMemParticles);
    buffer.Reserve(32);
    // The speed and 3D size arrays are optional and must be on, as the checks below index
    // speedModifier and size.y.
    buffer.EnableSpeedModifier();
    buffer.Enable3DSize();
    buffer.Resize(6);
    InitialSeedRandom(module, 0);
    MinMaxCurveReset(module.startSize, kMinMaxStateConstant, 2.0f);
    module.overrides.sizeMultipliers = Vector3f(2.0f, 3.0f, 1.0f);
    // Green 128 is 0x80, so the packed colour expected below is 0xFF0080FF, with alpha in the top
    // byte and red in the lowest.
    module.overrides.colorMultiplier = ColorRGBA32(255, 128, 0, 255);
    ParticleEmitterFrame frame;
    frame.position = Vector3f(1.0f, 2.0f, 3.0f);
    frame.axes[2] = Vector3f(0.0f, 0.0f, 4.0f);
    InitialStartValues(module, buffer, frame, 0, 0.0f);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(buffer.position.z[i], 3.0f);
        EXPECT_EQ(buffer.velocity.z[i], 1.0f); // the emission direction, normalised
        EXPECT_EQ(buffer.startLifetimeReciprocal[i], 1.0f / 5.0f);
        EXPECT_EQ(buffer.lifePercent[i], 0.0f);
        // Start size 2 times the x multiplier 2 gives 4; y is then 4 × 3 = 12, not 2 × 3 = 6.
        EXPECT_EQ(buffer.size.x[i], 4.0f);
        EXPECT_EQ(buffer.size.y[i], 12.0f); // y scales the already scaled x
        EXPECT_EQ(buffer.speedModifier[i], 1.0f);
        EXPECT_EQ(buffer.color[i], 0xFF0080FFu);
    }
    EXPECT_NE(buffer.randomSeed[0], buffer.randomSeed[1]);
    InitialModule same(kMemParticles);
    InitialSeedRandom(same, 0);
    // Left without the optional arrays, and its module without the size and colour overrides, so
    // equal seeds also show that those settings do not affect them.
    ParticleBuffer other(kMemParticles);
    other.Reserve(32);
    other.Resize(6);
    InitialStartValues(same, other, frame, 0, 0.0f);
    EXPECT_EQ(other.randomSeed[5], buffer.randomSeed[5]); // lanes seeded alike give the same particles
}
