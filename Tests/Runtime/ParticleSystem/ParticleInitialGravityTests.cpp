/*
 * Runs InitialGravityPass over small particle buffers and checks how far one step changes each
 * velocity. A fixture fills a buffer with known non-zero velocities and distinct seeds; a test
 * then sets the gravity modifier, the simulation space or a fake physics module and calls Run. The
 * expected change is gravity times modifier times the step, taken in the space the particles live
 * in. A log capture opened before the runs shows whether the pass posted its notice about the
 * default gravity.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Physics/TestRigidbody.h"

namespace
{
// Half a second keeps the sums easy to check: gravity 9.81 with modifier 1 changes a velocity by
// 4.905 per run.
constexpr float kDt = 0.5f;

struct GravityFixture
{
    InitialModule module{kMemParticles};
    ParticleSystemReadOnlyState ro{kMemParticles};
    ParticleSystemState state;
    ParticleBuffer buffer{kMemParticles};

    explicit GravityFixture(size_t count)
    {
        // Angular velocity has to be enabled here because the loop below writes angularVelocity.z
        // for each particle.
        buffer.EnableAngularVelocity();
        buffer.Reserve(32);
        buffer.Resize(count);
        for (size_t p = 0; p < count; ++p)
        {
            // The three start values differ (1, 3 and 2), so a test can tell an untouched array
            // from a cleared or changed one.
            buffer.velocity.x[p] = buffer.velocity.y[p] = buffer.velocity.z[p] = 1.0f;
            buffer.moduleVelocity.x[p] = buffer.moduleVelocity.y[p] = buffer.moduleVelocity.z[p] = 3.0f;
            buffer.angularVelocity.z[p] = 2.0f;
            // The seeds 1000, 1077, 1154 and 1231 differ, which gives each particle its own random
            // number in the two-constants mode.
            buffer.randomSeed[p] = static_cast<uint32_t>(1000 + 77 * p);
        }
    }
    // Covers the whole buffer from index 0. Nothing is reset between calls, so repeated runs add
    // up on the same velocities.
    void Run(bool clearAngular) { InitialGravityPass(module, ro, state, buffer, 0, buffer.GetParticleCount(), kDt, clearAngular); }
};
}

// The notice is process-wide: another test of this program may have posted it already.
TEST(ParticleInitialGravity, DefaultGravityPullsDownAndSaysSoAtMostOnce)
{
    orvan::test::LogCapture log;
    GravityFixture f(4);
    f.Run(false);
    // The modifier has not been set yet, so this run must neither touch the velocity nor post the
    // notice.
    EXPECT_EQ(log.Count(), 0u) << "a zero modifier needs no gravity";
    EXPECT_EQ(f.buffer.velocity.y[0], 1.0f);

    MinMaxCurveReset(f.module.gravityModifier, kMinMaxStateConstant, 1.0f);
    f.ro.moveWithTransform = 1; // world space
    f.Run(false);
    f.Run(false);
    // Zero messages is also a pass here, since the notice may have been used up by an earlier
    // test. Its text is checked only if it was captured.
    ASSERT_LE(log.Count(), 1u);
    if (log.Count() == 1)
    {
        EXPECT_EQ(log.Messages()[0].find("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value  of "
                                         "9.81m/sec/sec for gravity."),
            0u);
    }
    for (size_t p = 0; p < 4; ++p)
    {
        // Two runs have pulled by now: 1 - 2 x 9.81 x 0.5 = -8.81.
        EXPECT_FLOAT_EQ(f.buffer.velocity.y[p], 1.0f - 2.0f * 9.81f * kDt);
        EXPECT_EQ(f.buffer.velocity.x[p], 1.0f);
    }
    // Later uses stay silent in any case.
    f.Run(false);
    EXPECT_LE(log.Count(), 1u);
}

TEST(ParticleInitialGravity, APhysicsModuleGivesItsOwnGravitySilently)
{
    orvan::test::LogCapture log;
    orvan::test::FakePhysics physics;
    physics.SetGravity(Vector3f(1.0f, -2.0f, 0.0f));
    GravityFixture f(4);
    MinMaxCurveReset(f.module.gravityModifier, kMinMaxStateConstant, 3.0f);
    f.ro.moveWithTransform = 1;
    // InitialGravity gives the bare vector of the physics module; the modifier 3 comes in only
    // during the pass.
    EXPECT_EQ(InitialGravity(f.module), Vector3f(1.0f, -2.0f, 0.0f));
    f.Run(false);
    // x gains 1 x 3 x 0.5 and ends at 2.5; y loses 2 x 3 x 0.5 and ends at -2.
    EXPECT_FLOAT_EQ(f.buffer.velocity.x[2], 1.0f + 3.0f * kDt);
    EXPECT_FLOAT_EQ(f.buffer.velocity.y[2], 1.0f - 6.0f * kDt);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(ParticleInitialGravity, GravityFollowsTheSpaceAndTheRandomMode)
{
    struct Case
    {
        const char* label;
        uint16_t mode;
        int space;
        bool turned;
    };
    const Case cases[] = {
        {"local space, turned emitter", kMinMaxStateConstant, 0, true},
        {"world space ignores the turn", kMinMaxStateConstant, 1, true},
        {"two constants per particle", kMinMaxStateTwoConstants, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        GravityFixture f(4);
        MinMaxCurveReset(f.module.gravityModifier, c.mode, 2.0f);
        // Has an effect only in the two-constants mode, where the modifier then lies between 1 and
        // 2.
        f.module.gravityModifier.minScalar = 1.0f;
        f.ro.moveWithTransform = c.space;
        // The emitter is turned a quarter around z: world down is local +x or -x.
        if (c.turned)
            f.state.worldToLocal.SetTR(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f));
        f.Run(false);
        for (size_t p = 0; p < 4; ++p)
        {
            // Repeats the per-particle draw from the same seed and constant as the pass. A draw of
            // 0.25 gives k = 1 + 0.25 = 1.25 and a pull of 1.25 x 0.5 x 9.81, about 6.13.
            const float k = c.mode == kMinMaxStateTwoConstants ? 1.0f + ParticleSeedRandom(f.buffer.randomSeed[p], 0xE2B7C3C3u) : 2.0f;
            const float pull = k * kDt * 9.81f;
            if (c.space == 0)
            {
                // In local space the turned emitter moves the whole pull from y to x. The absolute
                // value accepts either direction of the turn.
                EXPECT_NEAR(std::abs(f.buffer.velocity.x[p] - 1.0f), pull, 1e-4f);
                EXPECT_NEAR(f.buffer.velocity.y[p], 1.0f, 1e-4f);
            }
            else
                EXPECT_NEAR(f.buffer.velocity.y[p], 1.0f - pull, 1e-4f);
        }
        if (c.mode == kMinMaxStateTwoConstants)
        {
            EXPECT_NE(f.buffer.velocity.y[0], f.buffer.velocity.y[1]);
        }
    }
}

TEST(ParticleInitialGravity, TheStepClearsModuleVelocityAndAngularVelocityOnlyWhenAsked)
{
    for (bool clearAngular : {false, true})
    {
        GravityFixture f(3);
        f.Run(clearAngular);
        for (size_t p = 0; p < 3; ++p)
        {
            // The module velocity is cleared whatever the flag says, even though the modifier is
            // left at its default here.
            EXPECT_EQ(f.buffer.moduleVelocity.x[p], 0.0f);
            EXPECT_EQ(f.buffer.moduleVelocity.z[p], 0.0f);
            EXPECT_EQ(f.buffer.angularVelocity.z[p], clearAngular ? 0.0f : 2.0f);
        }
    }
}
