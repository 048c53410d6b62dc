// The limit-velocity module: the excess removed per step, the per-axis and magnitude limits, the
// drag and its multipliers, the space conversion, and the stored order and clamps.
#include <bit>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Runtime/ParticleSystem/MotionModuleTestBuffer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

using motion_module_test::MotionParticles;

namespace clamp_velocity_test
{
struct LimitRun
{
    ParticleSystemReadOnlyState ro{kMemParticles};
    ParticleSystemState state;
    ClampVelocityModule module{kMemParticles};

    // One particle moving at v with animated velocity a, stepped by dt; returns its total velocity.
    Vector3f Step(Vector3f v, Vector3f a, float dt)
    {
        MotionParticles p(1);
        p.SetVelocity(0, v.x, v.y, v.z);
        p.buffer.moduleVelocity.x[0] = a.x;
        p.buffer.moduleVelocity.y[0] = a.y;
        p.buffer.moduleVelocity.z[0] = a.z;
        const float lanes[4] = {dt, dt, dt, dt};
        ClampVelocityModuleUpdate(module, ro, state, p.buffer, 0, 1, lanes);
        EXPECT_EQ(p.buffer.moduleVelocity.x[0], a.x); // the animated velocity stays as it was
        return Vector3f(p.buffer.velocity.x[0] + a.x, p.buffer.velocity.y[0] + a.y, p.buffer.velocity.z[0] + a.z);
    }
};
}

TEST(ClampVelocityModule, LimitsRemoveTheExcessByTheDampenOverThirtiethsOfASecond)
{
    struct Case
    {
        const char* label;
        bool separateAxis;
        float dampen;
        float dt;
        Vector3f velocity;
        Vector3f animated;
        Vector3f expected;
    } cases[] = {
        {"dampen 0 does not limit", false, 0.0f, 0.1f, {10.0f, 0.0f, 0.0f}, {}, {10.0f, 0.0f, 0.0f}},
        {"dampen 1 sets the speed to the limit", false, 1.0f, 0.1f, {6.0f, 8.0f, 0.0f}, {}, {3.0f, 4.0f, 0.0f}},
        {"the total velocity is limited", false, 1.0f, 0.1f, {0.0f, 8.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}},
        {"a step of 0 changes nothing", false, 1.0f, 0.0f, {6.0f, 8.0f, 0.0f}, {}, {6.0f, 8.0f, 0.0f}},
        {"half per thirtieth", false, 0.5f, 1.0f / 30.0f, {15.0f, 0.0f, 0.0f}, {}, {10.0f, 0.0f, 0.0f}},
        {"exactly at the limit stays", false, 1.0f, 0.1f, {5.0f, 0.0f, 0.0f}, {}, {5.0f, 0.0f, 0.0f}},
        {"per axis keeps each sign", true, 1.0f, 0.1f, {-10.0f, 2.0f, 0.0f}, {}, {-5.0f, 2.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        clamp_velocity_test::LimitRun run;
        run.module.separateAxis = c.separateAxis;
        run.module.dampen = c.dampen;
        for (MinMaxCurve* limit : {&run.module.x, &run.module.y, &run.module.z, &run.module.magnitude})
            MinMaxCurveReset(*limit, kMinMaxStateConstant, 5.0f);
        const Vector3f total = run.Step(c.velocity, c.animated, c.dt);
        EXPECT_NEAR(total.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(total.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(total.z, c.expected.z, 1e-5f);
    }
}

// The magnitude limit's exact arithmetic, one particle at a time: the speed as s × (1/√s) and the
// direction as v × (1/√s), so a faster kernel cannot drift from the results it gave before.
TEST(ClampVelocityModule, MagnitudeLimitGivesTheSameBitsAsItsOneParticleArithmetic)
{
    constexpr size_t kCount = 30;
    clamp_velocity_test::LimitRun run;
    run.module.dampen = 0.5f;
    MinMaxCurveReset(run.module.magnitude, kMinMaxStateConstant, 2.0f);
    MotionParticles p(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        // At rest, below the direction floor, under, at and over the limit, with and without an
        // animated part.
        const float scale = i == 0 ? 0.0f : i == 1 ? 1e-16f : float(i) * 0.37f;
        p.SetVelocity(i, scale * 0.6f, -scale * 0.8f, scale * float(i % 3) * 0.1f);
        p.buffer.moduleVelocity.x[i] = (i % 4 == 0) ? 0.0f : float(i % 5) * 0.3f - 0.5f;
        p.buffer.moduleVelocity.y[i] = (i % 4 == 0) ? 0.0f : 0.25f;
        p.buffer.moduleVelocity.z[i] = 0.0f;
    }
    p.SetVelocity(5, 2.0f, 0.0f, 0.0f);
    p.buffer.moduleVelocity.x[5] = p.buffer.moduleVelocity.y[5] = 0.0f;
    auto axisOf = [](ParticleVectorChannel& channel, int c) -> ParticleFloatChannel& { return c == 0 ? channel.x : c == 1 ? channel.y : channel.z; };
    float before[3][kCount], animated[3][kCount];
    for (size_t i = 0; i < kCount; ++i)
        for (int c = 0; c < 3; ++c)
        {
            before[c][i] = axisOf(p.buffer.velocity, c)[i];
            animated[c][i] = axisOf(p.buffer.moduleVelocity, c)[i];
        }
    const float dt = 1.0f / 60.0f;
    const float lanes[4] = {dt, dt, dt, dt};
    ClampVelocityModuleUpdate(run.module, run.ro, run.state, p.buffer, 0, kCount, lanes);
    const float k = 1.0f - std::pow(1.0f - 0.5f, 30.0f * dt);
    for (size_t i = 0; i < kCount; ++i)
    {
        SCOPED_TRACE(i);
        float total[3];
        for (int c = 0; c < 3; ++c)
            total[c] = before[c][i] + animated[c][i];
        const float s = (total[0] * total[0] + total[1] * total[1]) + total[2] * total[2];
        const float g = 1.0f / std::sqrt(s);
        const float length = s > 0.0f ? s * g : 0.0f;
        const float limited = length > 2.0f ? length + k * (2.0f - length) : length;
        for (int c = 0; c < 3; ++c)
        {
            const float expected = (s > 1e-30f ? total[c] * g : 0.0f) * limited - animated[c][i];
            EXPECT_EQ(std::bit_cast<uint32_t>(axisOf(p.buffer.velocity, c)[i]), std::bit_cast<uint32_t>(expected)) << "axis " << c;
        }
    }
}

TEST(ClampVelocityModule, PerAxisLimitsApplyAlongTheModulesAxesWithoutScale)
{
    clamp_velocity_test::LimitRun run;
    run.ro.moveWithTransform = 1;
    // Local x is world +y; the scale does not stretch the limits.
    run.state.localToWorld.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)), Vector3f(1.0f, 1.0f, 1.0f));
    run.state.localToWorld.InvertFull(run.state.worldToLocal);
    run.state.emitterScale = Vector3f(3.0f, 3.0f, 3.0f);
    run.module.separateAxis = true;
    run.module.dampen = 1.0f;
    MinMaxCurveReset(run.module.x, kMinMaxStateConstant, 1.0f);
    MinMaxCurveReset(run.module.y, kMinMaxStateConstant, 100.0f);
    const Vector3f total = run.Step({8.0f, 8.0f, 0.0f}, {}, 0.1f);
    EXPECT_NEAR(total.x, 8.0f, 1e-5f);
    EXPECT_NEAR(total.y, 1.0f, 1e-5f);
    // Part of it animated: the total is limited all the same.
    const Vector3f shared = run.Step({8.0f, 0.0f, 0.0f}, {0.0f, 8.0f, 0.0f}, 0.1f);
    EXPECT_NEAR(shared.x, 8.0f, 1e-5f);
    EXPECT_NEAR(shared.y, 1.0f, 1e-5f);
    // With equal spaces no matrix is involved.
    run.module.inWorldSpace = true;
    const Vector3f world = run.Step({8.0f, 8.0f, 0.0f}, {}, 0.1f);
    EXPECT_NEAR(world.x, 1.0f, 1e-6f);
    EXPECT_NEAR(world.y, 8.0f, 1e-6f);
}

TEST(ClampVelocityModule, DragSlowsByItsCoefficientAndMultipliersAndNeverReverses)
{
    struct Case
    {
        const char* label;
        uint16_t state;
        float scalar;
        float minScalar;
        bool bySize;
        bool byVelocity;
        Vector3f velocity;
        float expectedSpeed;
    } cases[] = {
        {"plain drag", kMinMaxStateConstant, 2.0f, 2.0f, false, false, {0.0f, 5.0f, 0.0f}, 4.0f},
        {"by velocity: D × speed²", kMinMaxStateConstant, 0.1f, 0.1f, false, true, {0.0f, 5.0f, 0.0f}, 5.0f - 0.5f * 0.1f * 25.0f},
        // Size 2: π × 1² per unit of drag.
        {"by size", kMinMaxStateConstant, 1.0f, 1.0f, true, false, {0.0f, 5.0f, 0.0f}, 5.0f - 0.5f * 3.14159265f},
        {"never below 0", kMinMaxStateConstant, 100.0f, 100.0f, false, false, {3.0f, 0.0f, 0.0f}, 0.0f},
        {"only the scalar is tested", kMinMaxStateTwoConstants, 0.0f, 3.0f, false, false, {0.0f, 5.0f, 0.0f}, 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        clamp_velocity_test::LimitRun run;
        run.module.multiplyDragByParticleSize = c.bySize;
        run.module.multiplyDragByParticleVelocity = c.byVelocity;
        MinMaxCurveReset(run.module.drag, c.state, c.scalar);
        run.module.drag.minScalar = c.minScalar;
        MotionParticles p(1);
        p.buffer.currentSize.x[0] = 2.0f;
        p.SetVelocity(0, c.velocity.x, c.velocity.y, c.velocity.z);
        const float lanes[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        ClampVelocityModuleUpdate(run.module, run.ro, run.state, p.buffer, 0, 1, lanes);
        const Vector3f v(p.buffer.velocity.x[0], p.buffer.velocity.y[0], p.buffer.velocity.z[0]);
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), c.expectedSpeed, 1e-4f);
    }
    // A particle standing (nearly) still ends with total velocity 0.
    clamp_velocity_test::LimitRun still;
    MinMaxCurveReset(still.module.drag, kMinMaxStateConstant, 1.0f);
    const Vector3f total = still.Step({1e-16f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.5f);
    EXPECT_EQ(total.x, 0.0f);
}

TEST(ClampVelocityModule, ResetKeepsTheLimitsAndTransfersClampInStoredOrder)
{
    ClampVelocityModule module(kMemParticles);
    MinMaxCurveReset(module.magnitude, kMinMaxStateConstant, 7.0f);
    module.Reset();
    EXPECT_EQ(module.magnitude.scalar, 7.0f);
    EXPECT_EQ(module.drag.scalar, 0.0f);
    EXPECT_TRUE(module.multiplyDragByParticleSize);
    EXPECT_TRUE(module.multiplyDragByParticleVelocity);

    module.separateAxis = true;
    module.inWorldSpace = false;
    module.multiplyDragByParticleSize = false;
    module.dampen = 3.0f;
    MinMaxCurveReset(module.x, kMinMaxStateTwoConstants, -2.0f);
    module.x.minScalar = -1.0f;
    MinMaxCurveReset(module.drag, kMinMaxStateConstant, 500000.0f);
    orvan::test::MemoryWriteTransfer writer;
    module.Transfer(static_cast<StreamWriteTransfer&>(writer));
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The four flags in stream order (separateAxis, inWorldSpace, by size, by velocity), then
    // dampen as it was held.
    const uint8_t flagsThenDampen[8] = {1, 0, 0, 1, 0x00, 0x00, 0x40, 0x40};
    bool found = false;
    for (size_t i = 0; i + 8 <= bytes.size() && !found; i += 4)
        found = std::memcmp(bytes.data() + i, flagsThenDampen, 8) == 0;
    EXPECT_TRUE(found);
    EXPECT_EQ(module.dampen, 1.0f);
    EXPECT_EQ(module.x.scalar, 0.0f);
    EXPECT_EQ(module.x.minScalar, 0.0f);
    EXPECT_EQ(module.drag.scalar, 100000.0f);

    ClampVelocityModule read(kMemParticles);
    orvan::test::MemoryReadTransfer reader(bytes);
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    EXPECT_TRUE(read.separateAxis);
    EXPECT_FALSE(read.inWorldSpace);
    EXPECT_FALSE(read.multiplyDragByParticleSize);
    EXPECT_TRUE(read.multiplyDragByParticleVelocity);
    EXPECT_EQ(read.dampen, 1.0f);
    EXPECT_EQ(read.x.minMaxState, kMinMaxStateTwoConstants);
    EXPECT_EQ(read.drag.scalar, 100000.0f);
}
