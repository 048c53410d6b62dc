// The 21 module property-binding classes: names and hashes in class order, their types, and the
// write rules (flags, curve scalars with their clamps, integers, pairs) through the system binding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "Runtime/Objects/TypeDescriptor.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
// Bit by bit, reflected IEEE polynomial: the CRC-32 of zip and PNG, apart from the engine's table.
uint32_t BitwiseCrc32(const char* text)
{
    // Starting from all ones and complementing at the end are both part of the standard CRC-32, so
    // dropping either changes the hashes. An empty text gives ~0xFFFFFFFF = 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (const char* c = text; *c != 0; ++c)
    {
        // The cast keeps a char of 0x80 or above, negative where char is signed, from spreading
        // its sign into the upper 24 bits of the remainder.
        crc ^= uint8_t(*c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

// Takes a row name through both steps a caller needs: name to generic binding, then generic
// binding to one bound to this system. It uses EXPECT because gtest's ASSERT macros need a void
// function; after a failure the caller still gets the binding back, and the row name is in the
// message.
ResolvedBinding BindName(const ParticleSystemPropertyBinding& binding, ParticleSystem& system, const char* name)
{
    GenericBinding generic;
    ResolvedBinding bound;
    EXPECT_TRUE(binding.GenerateBinding(core::string(name), false, generic)) << name;
    EXPECT_NE(binding.BindValue(system, generic, bound), nullptr) << name;
    return bound;
}
}

TEST(ModulePropertyBindings, ClassesRegisterTheirRowsInOrderWithStandardCrc32)
{
    const ClampVelocityModulePropertyBindings clampVelocity;
    const CollisionModulePropertyBindings collision;
    const ColorBySpeedModulePropertyBindings colorBySpeed;
    const ColorModulePropertyBindings color;
    const CustomDataModulePropertyBindings customData;
    const ExternalForcesModulePropertyBindings externalForces;
    const EmissionModulePropertyBindings emission;
    const ForceModulePropertyBindings force;
    const InheritVelocityModulePropertyBindings inheritVelocity;
    const InitialModulePropertyBindings initial;
    const LightsModulePropertyBindings lights;
    const NoiseModulePropertyBindings noise;
    const RotationBySpeedModulePropertyBindings rotationBySpeed;
    const RotationModulePropertyBindings rotation;
    const ShapeModulePropertyBindings shape;
    const SizeBySpeedModulePropertyBindings sizeBySpeed;
    const SizeModulePropertyBindings size;
    const TrailModulePropertyBindings trail;
    const TriggerModulePropertyBindings trigger;
    const UVModulePropertyBindings uv;
    const VelocityModulePropertyBindings velocity;
    // classes and rows are parallel arrays: rows[c] is the row count of classes[c]. A class that
    // is added or moved must change in both, and in the sums further down.
    const IParticleSystemModulePropertyBindings* classes[] = {&clampVelocity, &collision, &colorBySpeed, &color, &customData, &externalForces,
        &emission, &force, &inheritVelocity, &initial, &lights, &noise, &rotationBySpeed, &rotation, &shape, &sizeBySpeed, &size, &trail,
        &trigger, &uv, &velocity};
    const size_t rows[] = {12, 12, 11, 9, 33, 2, 54, 8, 3, 30, 10, 25, 9, 7, 37, 9, 7, 28, 2, 8, 23};
    std::vector<ParticlePropertyBindingEntry> entries;
    for (size_t c = 0; c < 21; ++c)
    {
        // RegisterBindings appends to the shared list, so the growth since this point is the
        // class's own row count. A wrong count stops the test, since it would shift the positions
        // of the classes after it.
        const size_t before = entries.size();
        classes[c]->RegisterBindings(entries);
        ASSERT_EQ(entries.size() - before, rows[c]) << c;
        for (size_t i = before; i < entries.size(); ++i)
        {
            // An entry carries its class object and a row index that restarts at 0 for each class.
            // The first collision entry sits at list position 12, after the 12 clamp velocity
            // rows, but has index 0.
            EXPECT_EQ(entries[i].bindings, classes[c]);
            EXPECT_EQ(entries[i].index, int32_t(i - before));
        }
    }
    ASSERT_EQ(entries.size(), 339u);
    // The set drops duplicates, so 339 hashes from 339 rows means that no two names collide. Find
    // looks a row up by its hash alone, so a collision would make one of the two rows unreachable.
    std::set<uint32_t> hashes;
    for (const ParticlePropertyBindingEntry& e : entries)
        hashes.insert(e.hash);
    EXPECT_EQ(hashes.size(), 339u);
    // Initial's three bare names come first in its table; the hashes are the standard CRC-32.
    EXPECT_EQ(entries[12 + 12 + 11 + 9 + 33 + 2 + 54 + 8 + 3].hash, 0x372B461Du);
    const char* names[] = {"looping", "InitialModule.startLifetime.scalar", "CollisionModule.m_Bounce.scalar", "EmissionModule.m_BurstCount",
        "NoiseModule.damping", "ShapeModule.angle", "ShapeModule.m_MeshSpawn.value", "ForceModule.y.scalar"};
    for (const char* name : names)
        EXPECT_EQ(ParticlePropertyHash(name), BitwiseCrc32(name)) << name;
    // Literal values back up the comparison above: a mistake shared by the engine's hash and
    // BitwiseCrc32 would pass there but fail here.
    EXPECT_EQ(ParticlePropertyHash("CollisionModule.m_Bounce.scalar"), 0xB86A7E1Eu);
    EXPECT_EQ(ParticlePropertyHash("ShapeModule.m_MeshSpawn.value"), 0x00195EE5u);
    EXPECT_EQ(ParticlePropertyHash("ForceModule.y.scalar"), 0xFFE9BD48u);
}

TEST_F(ParticleSystemTest, RowsAreBoolOrFloatDescriptors)
{
    const ParticleSystemPropertyBinding binding;
    int bools = 0;
    for (const ParticlePropertyBindingEntry& e : binding.GetEntries())
    {
        ASSERT_NE(e.type, nullptr);
        // Held as a std::string so that the comparisons below look at the characters and not at
        // the pointers.
        const std::string type = e.type->className;
        ASSERT_TRUE(type == "bool" || type == "float") << type;
        EXPECT_EQ(e.type->persistentTypeID, type == "bool" ? 100001 : 100002);
        bools += type == "bool" ? 1 : 0;
    }
    // 20 "enabled" rows, "looping" and 13 flags.
    EXPECT_EQ(bools, 34);
    // A row's type does not follow from its name: collidesWithDynamic reads like a flag but is a
    // float row, while damping is a bool row.
    EXPECT_EQ(binding.Find(ParticlePropertyHash("CollisionModule.collidesWithDynamic"))->type->persistentTypeID, 100002);
    EXPECT_EQ(binding.Find(ParticlePropertyHash("NoiseModule.damping"))->type->persistentTypeID, 100001);
    // Entries sorted by hash for the bisection.
    for (size_t i = 1; i < binding.GetEntryCount(); ++i)
        EXPECT_LT(binding.GetEntries()[i - 1].hash, binding.GetEntries()[i].hash);
}

TEST_F(ParticleSystemTest, WritesFollowEachRowsRule)
{
    const ParticleSystemPropertyBinding binding;
    ParticleSystem* s = AddSystem("S");
    ParticleSystemModules& m = *s->modules;
    // NaN compares false with everything, so a clamp built from comparisons can let it through.
    // The burst count and the enabled flag must both turn it into 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Integer rows drop the fraction and stay in range: a burst count of 2.9 reads back as 2, 9.7
    // as 8 and -3 as 0. A written 1e20, far beyond a 32-bit integer, must end at the upper limit
    // of 8 and not wrap.
    struct Case
    {
        const char* name;
        float written;
        // Flags read back as 0 or 1, but under two rules. 0.0005 turns damping on and leaves an
        // enabled row off, whereas -0.5 and -0.002 turn an enabled row on, so its sign does not
        // matter and tiny values count as 0.
        float read;
    } cases[] = {
        {"CollisionModule.m_Bounce.scalar", 3.0f, 2.0f},
        {"EmissionModule.m_BurstCount", 9.7f, 8.0f},
        {"EmissionModule.m_BurstCount", 2.9f, 2.0f},
        {"EmissionModule.m_BurstCount", -3.0f, 0.0f},
        {"EmissionModule.m_BurstCount", nan, 0.0f},
        {"EmissionModule.m_BurstCount", 1e20f, 8.0f},
        {"EmissionModule.m_Bursts.Array.data[5].cycleCount", 3e12f, 2147483647.0f},
        {"EmissionModule.m_Bursts.Array.data[5].repeatInterval", 0.0f, 0.0001f},
        {"EmissionModule.m_Bursts.Array.data[6].probability", 1.5f, 1.0f},
        {"EmissionModule.rateOverTime.minScalar", 2e7f, 10000000.0f},
        {"ShapeModule.angle", 120.0f, 90.0f},
        {"ShapeModule.m_MeshMaterialIndex", -2.5f, 0.0f},
        {"NoiseModule.damping", 0.0005f, 1.0f},
        {"NoiseModule.enabled", 0.0005f, 0.0f},
        {"NoiseModule.enabled", -0.5f, 1.0f},
        {"NoiseModule.enabled", nan, 0.0f},
        {"NoiseModule.octaveScale", 0.5f, 1.0f},
        {"UVModule.fps", 0.0f, 0.0001f},
        {"UVModule.frameOverTime.scalar", 1.0f, 0.9999f},
        {"ClampVelocityModule.enabled", -0.002f, 1.0f},
        {"ClampVelocityModule.dampen", 3.0f, 1.0f},
        {"ClampVelocityModule.drag.scalar", 2e5f, 100000.0f},
        {"InitialModule.startLifetime.scalar", 0.0f, 0.0001f},
        {"InitialModule.startRotation.scalar", 2000.0f, 1745.3292f},
        {"InitialModule.randomizeRotationDirection", -1.0f, 0.0f},
        {"simulationSpeed", 250.0f, 100.0f},
        {"TriggerModule.radiusScale", -1.0f, 0.0001f},
        {"TrailModule.lifetime.scalar", 4.0f, 1.0f},
        {"TrailModule.ratio", -1.0f, 0.0f},
        {"CustomDataModule.vector1_2.minScalar", -12.0f, -12.0f},
        {"CustomDataModule.color0.maxColor.g", 4.0f, 4.0f},
        {"LightsModule.ratio", 2.0f, 1.0f},
        {"ExternalForcesModule.multiplier", -3.0f, -3.0f},
    };
    // The cases share one system and run in order, so a written value stays until a later case
    // replaces it. The direct member checks after the loop rely on that.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ResolvedBinding bound = BindName(binding, *s, c.name);
        binding.SetFloatValue(bound, c.written);
        EXPECT_EQ(binding.GetFloatValue(bound), c.read);
    }
    // The digits in a row name select array elements: vector1_2 is vector[1][2] and color0 is
    // color[0]. Custom data has no clamp in these cases, so -12 and 4 arrive unchanged.
    EXPECT_EQ(m.customData.vector[1][2].minScalar, -12.0f);
    EXPECT_EQ(m.customData.color[0].maxColor.g, 4.0f);
    // The float read-back cannot settle this case, because 2147483647.0f rounds to 2^31. Comparing
    // the member with the exact integer shows that 3e12 stopped at the largest 32-bit value.
    EXPECT_EQ(m.emission.emissionData.bursts[5].cycleCount, 2147483647);
}

TEST_F(ParticleSystemTest, PairsAndCurvesAreClampedTogether)
{
    const ParticleSystemPropertyBinding binding;
    ParticleSystem* s = AddSystem("S");
    ParticleSystemModules& m = *s->modules;
    // Assigning the member directly bypasses the binding and plants bad values in x and z. Writing
    // y must then repair all three axes, not just the one addressed.
    m.shape.m_Scale = Vector3f(-1.0f, 1.0f, -3.0f);
    binding.SetFloatValue(BindName(binding, *s, "ShapeModule.m_Scale.y"), -2.0f);
    EXPECT_EQ(m.shape.m_Scale.x, 0.0f);
    EXPECT_EQ(m.shape.m_Scale.y, 0.0f);
    EXPECT_EQ(m.shape.m_Scale.z, 0.0f);
    // The lower end starts at -1 and the write goes to the upper end: x must rise to 0 while y
    // keeps the written 3.
    m.sizeBySpeed.range = Vector2f(-1.0f, 2.0f);
    binding.SetFloatValue(BindName(binding, *s, "SizeBySpeedModule.range.y"), 3.0f);
    EXPECT_EQ(m.sizeBySpeed.range.x, 0.0f);
    EXPECT_EQ(m.sizeBySpeed.range.y, 3.0f);
    // A clamped curve brings its other end into range too.
    m.clampVelocity.x.scalar = -5.0f;
    binding.SetFloatValue(BindName(binding, *s, "ClampVelocityModule.x.minScalar"), -3.0f);
    EXPECT_EQ(m.clampVelocity.x.minScalar, 0.0f);
    EXPECT_EQ(m.clampVelocity.x.scalar, 0.0f);
    // A scalar write is folded into the polynomial form the kernels evaluate.
    MinMaxCurveReset(m.size.x, kMinMaxStateCurve, 1.0f);
    // The evaluation below reads the curve's polynomial, which means something only in this form,
    // so the test stops here if the reset did not produce it.
    ASSERT_TRUE(m.size.x.IsPolynomial());
    binding.SetFloatValue(BindName(binding, *s, "SizeModule.curve.scalar"), 3.0f);
    // The curve was built with scalar 1, so a write that changed the scalar but not the
    // coefficients would leave the old result here instead of 3.
    EXPECT_NEAR(EvaluateTwoSegment(m.size.x.maxCurve->polynomial, 1.0f), 3.0f, 1e-5f);
    // startDelay is the main settings' curve, written without a clamp.
    binding.SetFloatValue(BindName(binding, *s, "startDelay"), -2.0f);
    EXPECT_EQ(s->readOnlyState->startDelay.scalar, -2.0f);
    s->readOnlyState->looping = true;
    EXPECT_EQ(binding.GetFloatValue(BindName(binding, *s, "looping")), 1.0f);
}

TEST_F(ParticleSystemTest, IndicesOutsideATableReadZeroAndWriteNothing)
{
    ParticleSystem* s = AddSystem("S");
    const ClampVelocityModulePropertyBindings clampVelocity;
    const InitialModulePropertyBindings initial;
    // Valid indices run from 0 to the row count less one, so 12 and 30 are the first ones past the
    // end of the 12 clamp velocity rows and the 30 initial rows.
    EXPECT_EQ(clampVelocity.GetFloatValue(*s, 12), 0.0f);
    EXPECT_EQ(initial.GetFloatValue(*s, 30), 0.0f);
    EXPECT_EQ(initial.GetFloatValue(*s, -1), 0.0f);
    const float before = s->modules->clampVelocity.dampen;
    clampVelocity.SetFloatValue(*s, 12, 0.5f);
    EXPECT_EQ(s->modules->clampVelocity.dampen, before);
    // Index 7 of the initial bindings is the start size.
    initial.SetFloatValue(*s, 7, 2.0f);
    EXPECT_EQ(s->modules->initial.startSize.scalar, 2.0f);
}

TEST_F(ParticleSystemTest, ReadsLeaveTheUpdateJobRunningAndWritesCompleteItFirst)
{
    orvan::test::JobSystemScope jobs;
    const ParticleSystemPropertyBinding binding;
    ParticleSystem* s = AddSystem("S");
    s->Play(true);
    ParticleFrameTimes times;
    times.deltaTime = times.unscaledDeltaTime = 1.0f / 30.0f;
    ParticleSystemUpdateAll(Manager(), times);
    // Without a pending job the later checks would prove nothing, so the test stops here if the
    // update scheduled none.
    ASSERT_TRUE(s->hasPendingJob);
    const ResolvedBinding bound = BindName(binding, *s, "InitialModule.startSize.scalar");
    // The read has to come before the write, which completes the job. The name was also resolved
    // while the job was pending, so the next check covers both resolving and reading.
    EXPECT_EQ(binding.GetFloatValue(bound), s->modules->initial.startSize.scalar);
    EXPECT_TRUE(s->hasPendingJob);
    binding.SetFloatValue(bound, 2.0f);
    EXPECT_FALSE(s->hasPendingJob);
    EXPECT_EQ(s->modules->initial.startSize.scalar, 2.0f);
    ParticleSystemStopSweep(Manager(), times);
}
