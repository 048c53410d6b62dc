/*
 * Binds particle settings to animation paths, then writes and reads them through the result as an
 * animation curve would. BindPath turns a path into a generic binding and resolves that against a
 * live system; the tests hand the resolved curve to SetFloatValue and GetFloatValue and compare
 * with the module's own field. Values travel as floats, so the tests pin how flags, counts and
 * limited ranges are stored and what reads back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A path bound to a system as the animation module would: generated, then bound.
struct Bound
{
    bool generated = false;
    const TypeDescriptor* kind = nullptr;
    ResolvedBinding curve;
};

// When no binding is generated, BindValue is not called and kind keeps its null. A null kind
// therefore means that one of the two steps failed, and generated tells which.
Bound BindPath(const ParticleSystemPropertyBinding& binding, ParticleSystem& system, const char* path, bool pptr = false)
{
    Bound b;
    GenericBinding generic;
    generic.isPPtrCurve = pptr;
    b.generated = binding.GenerateBinding(core::string(path), pptr, generic);
    if (b.generated)
        b.kind = binding.BindValue(system, generic, b.curve);
    return b;
}
}

TEST_F(ParticleSystemTest, AnimationPathsReachTheirModuleProperties)
{
    const ParticleSystemPropertyBinding binding;
    // A fixed total, so adding or removing an animatable setting has to be matched here.
    EXPECT_EQ(binding.GetEntryCount(), 339u);
    ParticleSystem* s = AddSystem("S");
    struct Case
    {
        const char* path;
        bool binds;
        int32_t index;
    };
    // The looping setting binds by its bare name and fails with a module prefix. The index pins an
    // entry's number, so renumbering shows up: the probability of burst 7 is 52 and the burst
    // count follows at 53.
    const Case cases[] = {
        {"looping", true, 0},
        {"InitialModule.looping", false, -1},
        {"InitialModule.gravityModifier.minScalar", true, 29},
        {"VelocityModule.orbitalY.scalar", true, 9},
        {"VelocityModule.orbitalOffsetY.scalar", true, 15},
        {"EmissionModule.m_Bursts.Array.data[7].probability", true, 52},
        {"EmissionModule.m_BurstCount", true, 53},
        {"ShapeModule.m_TextureClipThreshold", true, 36},
        {"CustomDataModule.color1.maxColor.a", true, 32},
        {"TrailModule.shadowBias", true, 27},
        {"SubModule.enabled", false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const Bound b = BindPath(binding, *s, c.path);
        EXPECT_EQ(b.generated, c.binds);
        // A path that must not bind has no entry to look up, and the result of Find is
        // dereferenced below.
        if (!c.binds)
            continue;
        EXPECT_NE(b.kind, nullptr);
        EXPECT_EQ(binding.Find(ParticlePropertyHash(c.path))->index, c.index);
    }
    // Object-reference curves never bind to particle settings.
    EXPECT_EQ(BindPath(binding, *s, "looping", true).kind, nullptr);
}

TEST_F(ParticleSystemTest, AnimatedWritesStoreFlagsScalarsAndCounts)
{
    const ParticleSystemPropertyBinding binding;
    ParticleSystem* s = AddSystem("S");
    const Bound enabled = BindPath(binding, *s, "ColorModule.enabled");
    // A flag is set by magnitude, not sign: 0.0005 counts as zero, while -1 turns it on. Reading
    // back gives 1, so the written number itself is not kept.
    binding.SetFloatValue(enabled.curve, 0.0005f);
    EXPECT_FALSE(s->modules->color.enabled);
    binding.SetFloatValue(enabled.curve, -1.0f);
    EXPECT_TRUE(s->modules->color.enabled);
    EXPECT_EQ(binding.GetFloatValue(enabled.curve), 1.0f);

    MinMaxCurve& rate = s->modules->emission.emissionData.rateOverTime;
    const Bound scalar = BindPath(binding, *s, "EmissionModule.rateOverTime.scalar");
    binding.SetFloatValue(scalar.curve, 25.0f);
    EXPECT_EQ(rate.scalar, 25.0f);
    EXPECT_EQ(binding.GetFloatValue(scalar.curve), 25.0f);

    const Bound bursts = BindPath(binding, *s, "EmissionModule.m_BurstCount");
    binding.SetFloatValue(bursts.curve, 3.0f);
    EXPECT_EQ(s->modules->emission.emissionData.burstCount, 3);

    const Bound color = BindPath(binding, *s, "InitialModule.startColor.maxColor.g");
    binding.SetFloatValue(color.curve, 0.25f);
    EXPECT_EQ(s->modules->initial.startColor.maxColor.g, 0.25f);

    // Every module's settings are reached, silently.
    orvan::test::LogCapture log;
    const Bound noise = BindPath(binding, *s, "NoiseModule.frequency");
    EXPECT_EQ(binding.GetFloatValue(noise.curve), s->modules->noise.frequency);
    binding.SetFloatValue(noise.curve, 2.0f);
    EXPECT_EQ(s->modules->noise.frequency, 2.0f);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ParticleSystemTest, AnimatedCollisionAndTriggerSettingsStayInRange)
{
    const ParticleSystemPropertyBinding binding;
    ParticleSystem* s = AddSystem("S");
    const CollisionModule& collision = s->modules->collision;
    struct Case
    {
        const char* path;
        float written;
        float stored;
        const float* field;
    };
    // Values outside a setting's range are stored at the nearest limit: a bounce of 3 becomes 2, a
    // dampen of -1 becomes 0, and a radius scale of 0 becomes 0.0001, so it stays above zero. The
    // energy loss of 0.25 and the speed of 20 pass unchanged.
    const Case cases[] = {
        {"CollisionModule.m_Bounce.scalar", 3.0f, 2.0f, &collision.m_Bounce.scalar},
        {"CollisionModule.m_Dampen.minScalar", -1.0f, 0.0f, &collision.m_Dampen.minScalar},
        {"CollisionModule.m_EnergyLossOnCollision.scalar", 0.25f, 0.25f, &collision.m_EnergyLossOnCollision.scalar},
        {"CollisionModule.minKillSpeed", -5.0f, 0.0f, &collision.minKillSpeed},
        {"CollisionModule.maxKillSpeed", 20.0f, 20.0f, &collision.maxKillSpeed},
        {"CollisionModule.radiusScale", 0.0f, 0.0001f, &collision.radiusScale},
        {"CollisionModule.colliderForce", -2.0f, 0.0f, &collision.colliderForce},
        {"TriggerModule.radiusScale", -1.0f, 0.0001f, &s->modules->trigger.radiusScale},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const Bound b = BindPath(binding, *s, c.path);
        ASSERT_NE(b.kind, nullptr);
        binding.SetFloatValue(b.curve, c.written);
        // Looks at the field as well as the reading, so a clamp applied only on reading would
        // fail.
        EXPECT_EQ(*c.field, c.stored);
        EXPECT_EQ(binding.GetFloatValue(b.curve), c.stored);
    }
    // Clamping one end of a curve keeps the other within range too.
    EXPECT_GE(collision.m_Dampen.scalar, 0.0f);
    EXPECT_LE(collision.m_Dampen.scalar, 1.0f);

    // Stored as a flag: reads exactly 1 or 0, a NaN clears it.
    const Bound dynamic = BindPath(binding, *s, "CollisionModule.collidesWithDynamic");
    EXPECT_EQ(binding.GetFloatValue(dynamic.curve), 1.0f);
    // An ordering comparison with NaN is false, so NaN cannot count as a magnitude large enough to
    // set the flag.
    binding.SetFloatValue(dynamic.curve, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(collision.collidesWithDynamic);
    EXPECT_EQ(binding.GetFloatValue(dynamic.curve), 0.0f);
    binding.SetFloatValue(dynamic.curve, -0.5f);
    EXPECT_TRUE(collision.collidesWithDynamic);
}
