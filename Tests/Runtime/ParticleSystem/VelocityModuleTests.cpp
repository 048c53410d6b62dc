// The velocity-over-lifetime module: defaults, stored form, the per-block stages, the orbit
// kernels against their one-particle reference, the closed-form pass and the bounds.
#include <bit>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Kernels/VelocityKernels.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"
#include "Tests/Support/StoredObject.h"

namespace velocity_module_test
{
using orvan::test::ParticleTestBuffer;

AnimationCurve KeyedCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& [time, value] : keys)
        curve.AddKey(Keyframe(time, value));
    return curve;
}
// Five keys with changes of direction. As a min curve this leaves a MinMaxCurve without the
// polynomial form, which is what the CurveGeneric kind requires; the SelectGroupKind asserts
// further down confirm it.
AnimationCurve WavyCurve()
{
    return KeyedCurve({{0.0f, 0.2f}, {0.25f, 1.0f}, {0.5f, -0.4f}, {0.8f, 0.9f}, {1.0f, 0.1f}});
}

// A curve of the given kind around value (distinct per curve so mix-ups show).
void MakeCurveOfKind(MinMaxCurve& curve, CurveEvalKind kind, float value)
{
    // Builds a curve that SelectGroupKind classes as the wanted kind. The two-curve kinds differ
    // only in the min curve: two keys keep the polynomial form, the wavy curve does not.
    switch (kind)
    {
        case CurveEvalKind::Constant: MinMaxCurveReset(curve, kMinMaxStateConstant, value); break;
        case CurveEvalKind::TwoConstants:
            MinMaxCurveReset(curve, kMinMaxStateTwoConstants, value);
            // The lower constant has the opposite sign, so the random blend shows clearly in the
            // result: a value of 0.8 spans -0.4 to 0.8.
            curve.minScalar = -0.5f * value;
            break;
        case CurveEvalKind::CurvePolynomial: MinMaxCurveReset(curve, kMinMaxStateCurve, value); break;
        case CurveEvalKind::TwoCurvesPolynomial:
            MinMaxCurveReset(curve, kMinMaxStateTwoCurves, value);
            // The min curve is created on demand and then edited in place. The curve doesn't
            // notice such an edit, so the polynomial bit must be refreshed afterwards or the kind
            // would be chosen from the earlier keys.
            MinMaxCurveGetOrCreateMinCurve(curve)->curve = KeyedCurve({{0.0f, 0.5f}, {1.0f, -0.25f}});
            MinMaxCurveRefreshPolynomialBit(curve);
            break;
        case CurveEvalKind::CurveGeneric:
            MinMaxCurveReset(curve, kMinMaxStateTwoCurves, value);
            MinMaxCurveGetOrCreateMinCurve(curve)->curve = WavyCurve();
            MinMaxCurveRefreshPolynomialBit(curve);
            break;
    }
}

// The first three arguments are where the x, y and z axes go, the fourth is the translation. Only
// three rows are written; the last keeps its values from the identity, so the matrix stays affine.
Matrix4x4f Columns(const float c0[3], const float c1[3], const float c2[3], const float t[3])
{
    Matrix4x4f m = kParticleIdentityMatrix;
    const float* cols[4] = {c0, c1, c2, t};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            m.Get(r, c) = cols[c][r];
    return m;
}

// An emitter turned 90° about y (x → −z, z → x), scaled (2, 3, 4) and moved to (1, 2, 3).
struct TurnedEmitter
{
    ParticleSystemState state;
    TurnedEmitter()
    {
        // The point (1, 0, 0) goes to (1, 2, 3) + (0, 0, -2) = (1, 2, 1). The inverse is derived
        // from the same matrix, so the two always match, while the scale is stored separately and
        // has to be kept equal to the column lengths by hand.
        const float c0[3] = {0.0f, 0.0f, -2.0f}, c1[3] = {0.0f, 3.0f, 0.0f}, c2[3] = {4.0f, 0.0f, 0.0f}, t[3] = {1.0f, 2.0f, 3.0f};
        state.localToWorld = Columns(c0, c1, c2, t);
        state.localToWorld.InvertAffine(state.worldToLocal);
        state.emitterScale = Vector3f(2.0f, 3.0f, 4.0f);
    }
};

// Comparing bit patterns is stricter than ==: it tells +0 from -0 and lets equal NaN patterns
// match.
uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// One step length for each lane of a four-particle group, not for each particle of the block;
// particle i uses entry i % 4.
const float kUnitDt[4] = {1.0f, 1.0f, 1.0f, 1.0f};

TEST(VelocityModule, DefaultsAndMemoryLabels)
{
    // Passing a label other than kMemParticles separates two groups: the linear curves and the
    // speed modifier take the constructor's label, while the orbital, offset and radial curves
    // checked below keep kMemParticles.
    VelocityModule module(kMemDefault);
    EXPECT_FALSE(module.enabled);
    EXPECT_FALSE(module.inWorldSpace);
    const MinMaxCurve* zero[] = {&module.x, &module.y, &module.z, &module.orbitalX, &module.orbitalY, &module.orbitalZ, &module.orbitalOffsetX,
        &module.orbitalOffsetY, &module.orbitalOffsetZ, &module.radial};
    for (const MinMaxCurve* curve : zero)
    {
        EXPECT_EQ(curve->minMaxState, kMinMaxStateConstant);
        EXPECT_EQ(curve->scalar, 0.0f);
    }
    // 1 is the neutral factor, so a default module needs no speed modifier channel.
    EXPECT_EQ(module.speedModifier.scalar, 1.0f);
    EXPECT_FALSE(module.NeedsSpeedModifierChannel());
    for (const MinMaxCurve* curve : {&module.x, &module.y, &module.z, &module.speedModifier})
        EXPECT_EQ(curve->label.identifier, kMemDefault.identifier);
    for (const MinMaxCurve* curve : {&module.orbitalX, &module.orbitalOffsetZ, &module.radial})
        EXPECT_EQ(curve->label.identifier, kMemParticles.identifier);
}

// Checks the stored layout by name and type, then reads the same bytes back in two ways: directly
// in stream order, and through the converting read, which works from the type tree. Both copies
// must meet the same expectations.
TEST(VelocityModule, StoredFieldsInOrderAndRoundTrips)
{
    VelocityModule source(kMemParticles);
    source.enabled = true;
    source.inWorldSpace = true;
    MinMaxCurveReset(source.y, kMinMaxStateTwoConstants, 3.0f);
    source.y.minScalar = -1.0f;
    MinMaxCurveReset(source.orbitalZ, kMinMaxStateCurve, 2.0f);
    MinMaxCurveReset(source.speedModifier, kMinMaxStateConstant, 0.5f);
    const TypeTree tree = orvan::test::DescribedTypeTree("VelocityModule", [&](TypeTreeBuilderTransfer& t) { source.Transfer(t); });
    std::vector<std::string> names, types;
    // Node 0 is the root. Only level 1 nodes are direct fields; the deeper ones belong to the
    // curves and would mix their names into the list.
    for (size_t i = 1; i < tree.m_Nodes.size(); ++i)
        if (tree.m_Nodes[i].m_Level == 1)
        {
            names.push_back(tree.GetFieldName(tree.m_Nodes[i]));
            types.push_back(tree.GetTypeName(tree.m_Nodes[i]));
        }
    // The order is part of the stored format: a plain stream read takes the values one after
    // another, so swapping two fields would load one curve into the other.
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "x", "y", "z", "orbitalX", "orbitalY", "orbitalZ", "orbitalOffsetX", "orbitalOffsetY",
                         "orbitalOffsetZ", "radial", "speedModifier", "inWorldSpace"}));
    ASSERT_EQ(types.size(), 13u);
    EXPECT_EQ(types.front(), "bool");
    EXPECT_EQ(types.back(), "bool");
    for (size_t i = 1; i < 12; ++i)
        EXPECT_EQ(types[i], "MinMaxCurve") << names[i];

    orvan::test::MemoryWriteTransfer writer;
    source.Transfer(static_cast<StreamWriteTransfer&>(writer));
    const std::vector<uint8_t> bytes = writer.Bytes();
    auto expectCopy = [](VelocityModule& m) {
        EXPECT_TRUE(m.enabled);
        EXPECT_TRUE(m.inWorldSpace);
        EXPECT_EQ(m.y.minMaxState, kMinMaxStateTwoConstants);
        EXPECT_EQ(m.y.minScalar, -1.0f);
        EXPECT_EQ(m.orbitalZ.minMaxState, kMinMaxStateCurve);
        // The polynomial form is ready for the kernels after every load.
        EXPECT_TRUE(m.orbitalZ.IsPolynomial());
        // 0.5 is not the neutral factor, so the channel is needed again after the load.
        EXPECT_EQ(m.speedModifier.scalar, 0.5f);
        EXPECT_TRUE(m.NeedsSpeedModifierChannel());
    };
    VelocityModule binary(kMemParticles);
    orvan::test::MemoryReadTransfer reader(bytes);
    binary.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_FALSE(reader.HadError());
    // Reading has to end exactly at the last byte; a field skipped on one side would leave the
    // position short even if the values checked here looked right.
    EXPECT_EQ(reader.Position(), bytes.size());
    expectCopy(binary);

    orvan::test::StoredObject object(tree, bytes);
    VelocityModule converted(kMemParticles);
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { converted.Transfer(t); }, "VelocityModule");
    expectCopy(converted);
}

TEST(VelocityModule, ConvertingReadLeavesAbsentFieldsAsTheyAre)
{
    // Stored data of an older layout: only "enabled" and "x".
    VelocityModule stored(kMemParticles);
    stored.enabled = true;
    MinMaxCurveReset(stored.x, kMinMaxStateConstant, 4.0f);
    // One lambda describes the type tree and writes the bytes, so the two always agree on the
    // layout.
    auto describe = [&](auto& t) {
        TransferEnabled(stored.enabled, t);
        TransferModuleCurve(stored.x, "x", t);
    };
    const TypeTree tree = orvan::test::DescribedTypeTree("VelocityModule", [&](TypeTreeBuilderTransfer& t) { describe(t); });
    orvan::test::MemoryWriteTransfer writer;
    describe(static_cast<StreamWriteTransfer&>(writer));
    orvan::test::StoredObject object(tree, writer.Bytes());

    VelocityModule module(kMemParticles);
    // Both values differ from their defaults, false and 0. If the read reset a field that is not
    // stored, the checks at the end would see it.
    module.inWorldSpace = true;
    MinMaxCurveReset(module.radial, kMinMaxStateConstant, 5.0f);
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { module.Transfer(t); }, "VelocityModule");
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(module.x.scalar, 4.0f);
    EXPECT_TRUE(module.inWorldSpace);
    EXPECT_EQ(module.radial.scalar, 5.0f);
}

// The remap transfer carries no stored values here, yet passing through Transfer repairs the
// curve: the two-curve state gets its max and min records, and the polynomial form is rebuilt.
TEST(VelocityModule, ReferenceRemapGivesCurveStatesTheirRecordsAndRebuildsTheForm)
{
    VelocityModule module(kMemParticles);
    module.x.minMaxState = kMinMaxStateTwoCurves; // set directly: no records yet
    // Cleared so that finding the form set after the transfer shows it was rebuilt and not left
    // over.
    module.x.SetPolynomial(false);
    ASSERT_EQ(module.x.maxCurve, nullptr);
    ReferenceRemapTransfer remap(0, nullptr, false);
    module.Transfer(remap);
    EXPECT_NE(module.x.maxCurve, nullptr);
    EXPECT_NE(module.x.minCurve, nullptr);
    EXPECT_TRUE(module.x.IsPolynomial());
}

// The mode check comes before any stage. Each Update call posts its own error, so two blocks give
// two entries, and the speed modifier is held back too although its own curve is valid.
TEST(VelocityModule, CurvesInDifferentStatesPostTheErrorPerBlockAndWriteNothing)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState state;
    VelocityModule module(kMemParticles);
    MinMaxCurveReset(module.x, kMinMaxStateConstant, 1.0f);
    MinMaxCurveReset(module.y, kMinMaxStateCurve, 1.0f);
    // If the stage ran it would write 3 over the channel, so the 0.25 placed in slot 1 reveals
    // whether it did.
    MinMaxCurveReset(module.speedModifier, kMinMaxStateConstant, 3.0f);
    ParticleTestBuffer particles(8, true);
    particles->speedModifier[1] = 0.25f;
    orvan::test::LogCapture log;
    module.Update(ro, state, *particles, 0, 4, kUnitDt);
    // The second block covers the other half of the same particles; the error is not limited to
    // one per frame or per module.
    module.Update(ro, state, *particles, 4, 8, kUnitDt);
    const std::vector<orvan::test::CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    const orvan::test::CapturedLogEntry& entry = entries[0];
    EXPECT_EQ(entry.message, "Particle Velocity curves must all be in the same mode");
    EXPECT_EQ(entry.line, 214);
    EXPECT_EQ(entry.mode, 1);
    EXPECT_EQ(entry.file, "");
    EXPECT_EQ(entry.instanceID, 0);
    EXPECT_EQ(entry.identifier, 0);
    EXPECT_EQ(particles->moduleVelocity.x[0], 0.0f);
    EXPECT_EQ(particles->speedModifier[1], 0.25f);
}

// The stage assigns the channel and doesn't multiply into it. With constants 1 and 2 each particle
// gets a value between them, drawn from its own seed, whatever stood there before.
TEST(VelocityModule, SpeedModifierStageOverwritesItsChannelPerParticle)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState state;
    VelocityModule module(kMemParticles);
    MinMaxCurveReset(module.speedModifier, kMinMaxStateTwoConstants, 2.0f);
    module.speedModifier.minScalar = 1.0f;
    ParticleTestBuffer particles(4, true);
    for (int i = 0; i < 4; ++i)
        particles->speedModifier[i] = 10.0f;
    module.Update(ro, state, *particles, 0, 4, kUnitDt);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const float r = ParticleRandomReference(particles->randomSeed[i], kSpeedModifierRandomOffset, 0);
        EXPECT_EQ(particles->speedModifier[i], r + 1.0f) << i; // (2 − 1)·r + 1, not multiplied into 10
        EXPECT_EQ(particles->moduleVelocity.x[i], 0.0f); // the other stages do not run
    }
    // The blend would also pass the check above if all seeds gave one value; this shows that the
    // draw differs between particles.
    EXPECT_NE(particles->speedModifier[0], particles->speedModifier[1]);
    // Without the channel the stage is skipped.
    ParticleTestBuffer plain(4);
    module.Update(ro, state, *plain, 0, 4, kUnitDt);
    EXPECT_FALSE(plain->usesSpeedModifier);
}

// The curves give (1, 2, 3). With world simulation and local curves the emitter's columns apply: 1
// * (0, 0, -2) + 2 * (0, 3, 0) + 3 * (4, 0, 0) = (12, 6, -2). With local simulation and world
// curves the inverse turns world z into local x by -0.5, and the z scale of 4 multiplies that
// column, so 3 * -0.5 * 4 = -6.
TEST(VelocityModule, LinearVelocityIsTurnedByTheSimulationAndCurveSpaces)
{
    struct Case
    {
        const char* name;
        int32_t simulationSpace;
        bool inWorldSpace;
        float expected[3];
    } cases[] = {
        {"local, local curves", 0, false, {1.0f, 2.0f, 3.0f}},
        {"custom behaves like local", 2, false, {1.0f, 2.0f, 3.0f}},
        {"world, local curves: turned and scaled", 1, false, {12.0f, 6.0f, -2.0f}},
        {"world, world curves: scaled only", 1, true, {2.0f, 6.0f, 12.0f}},
        {"local, world curves: into local, columns scaled", 0, true, {-6.0f, 2.0f, 0.5f}},
    };
    const TurnedEmitter emitter;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemReadOnlyState ro(kMemParticles);
        ro.moveWithTransform = c.simulationSpace;
        VelocityModule module(kMemParticles);
        module.inWorldSpace = c.inWorldSpace;
        MinMaxCurveReset(module.x, kMinMaxStateConstant, 1.0f);
        MinMaxCurveReset(module.y, kMinMaxStateConstant, 2.0f);
        MinMaxCurveReset(module.z, kMinMaxStateConstant, 3.0f);
        // Five particles fill one group of four and begin a second. Updating only 4 to 5 shows
        // that a block starts at its own group and leaves the first one alone.
        ParticleTestBuffer particles(5);
        module.Update(ro, emitter.state, *particles, 4, 5, kUnitDt);
        const float got[3] = {particles->moduleVelocity.x[4], particles->moduleVelocity.y[4], particles->moduleVelocity.z[4]};
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(got[r], c.expected[r], 1e-5f) << r;
        EXPECT_EQ(particles->moduleVelocity.x[3], 0.0f); // before the block
        // The kernels write whole groups of four, so lanes 5 to 7 behind the last particle are
        // written as well. Lane 8 lies past the group and must keep its guard value.
        EXPECT_EQ(ParticleTestBuffer::Lane(particles->moduleVelocity.x, 7), got[0]); // padding lanes of the last group
        EXPECT_EQ(ParticleTestBuffer::Lane(particles->moduleVelocity.x, 8), orvan::test::kParticleGuard);
    }
}

// A stage runs only when its curves can produce something. A constant of zero skips it, but with
// two constants the scalar alone is not enough to decide, because the lower constant may differ
// from zero. Offsets only shift the centre of the orbit, so without orbital or radial speed they
// have no effect.
TEST(VelocityModule, StageConditions)
{
    struct Case
    {
        const char* name;
        void (*setup)(VelocityModule&);
        float expectedX; // animated x of particle 0 after one update; NaN: any value other than 0
    } cases[] = {
        {"all zero: nothing", [](VelocityModule&) {}, 0.0f},
        {"two constants with zero scalars still run",
            [](VelocityModule& m) {
                // All three axes need the same state, otherwise the update would post the mode
                // error and stop before the stage.
                for (MinMaxCurve* c : {&m.x, &m.y, &m.z})
                {
                    MinMaxCurveReset(*c, kMinMaxStateTwoConstants, 0.0f);
                    c->minScalar = -2.0f;
                }
            },
            std::nanf("")},
        {"offsets alone never start the orbit",
            [](VelocityModule& m) {
                MinMaxCurveReset(m.orbitalOffsetX, kMinMaxStateConstant, 5.0f);
                MinMaxCurveReset(m.orbitalOffsetY, kMinMaxStateConstant, 5.0f);
            },
            0.0f},
        {"radial alone runs the orbit", [](VelocityModule& m) { MinMaxCurveReset(m.radial, kMinMaxStateConstant, 1.0f); }, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemReadOnlyState ro(kMemParticles);
        ParticleSystemState state;
        VelocityModule module(kMemParticles);
        c.setup(module);
        ParticleTestBuffer particles(4);
        // The particle stands off the centre so that the radial case has a direction: a radial
        // speed of 1 gives +1 along x.
        particles->position.x[0] = 2.0f;
        particles.Pad();
        module.Update(ro, state, *particles, 0, 4, kUnitDt);
        const float got = particles->moduleVelocity.x[0];
        if (std::isnan(c.expectedX))
        {
            const float r = ParticleRandomReference(particles->randomSeed[0], kLinearVelocityRandomOffset, 0);
            // The blend runs from -2 up to 0, so r = 0.25 gives 2 * 0.25 - 2 = -1.5. The
            // expression repeats the kernel's order of operations because the comparison is exact.
            EXPECT_EQ(got, (0.0f - -2.0f) * r + -2.0f);
        }
        else
            EXPECT_NEAR(got, c.expectedX, 1e-6f);
    }
}

// The kernel turns the position about the centre and reports the displacement divided by the step
// as a velocity. A quarter turn takes (1, 0, 0) to (0, 1, 0), so over 1 s the velocity is (-1, 1,
// 0). The radial part needs no division: (3, 4, 0) has length 5, and (0.6, 0.8) times 2 is (1.2,
// 1.6). At the centre, with no step or at zero speed the result is 0, not a division by zero.
TEST(OrbitalVelocityIntegrate4, WorkedExamplesAndGuards)
{
    const float pi = std::numbers::pi_v<float>;
    struct Case
    {
        const char* name;
        float position[3];
        float orbitalZ, radial, dt, speedModifier;
        bool channel;
        float expected[3];
    } cases[] = {
        {"quarter turn about z", {1.0f, 0.0f, 0.0f}, pi / 2.0f, 0.0f, 1.0f, 1.0f, false, {-1.0f, 1.0f, 0.0f}},
        {"radial push", {3.0f, 4.0f, 0.0f}, 0.0f, 2.0f, 0.5f, 1.0f, false, {1.2f, 1.6f, 0.0f}},
        {"at the centre", {0.0f, 0.0f, 0.0f}, 0.0f, 5.0f, 1.0f, 1.0f, false, {0.0f, 0.0f, 0.0f}},
        {"no step", {1.0f, 0.0f, 0.0f}, pi, 1.0f, 0.0f, 1.0f, false, {0.0f, 0.0f, 0.0f}},
        {"a step below the guard", {1.0f, 0.0f, 0.0f}, pi, 1.0f, 1e-7f, 1.0f, false, {0.0f, 0.0f, 0.0f}},
        // Half speed turns π·0.5 per step; the velocity is divided by 0.5 for the integration.
        {"half speed", {1.0f, 0.0f, 0.0f}, pi, 0.0f, 1.0f, 0.5f, true, {-2.0f, 2.0f, 0.0f}},
        {"stopped particle", {1.0f, 0.0f, 0.0f}, pi, 1.0f, 1.0f, 0.0f, true, {0.0f, 0.0f, 0.0f}},
        {"several turns wrap", {1.0f, 0.0f, 0.0f}, pi / 2.0f + 8.0f * pi, 0.0f, 1.0f, 1.0f, false, {-1.0f, 1.0f, 0.0f}},
    };
    // With the identity for both transforms the simulation and orbit spaces coincide, so the
    // expected numbers can be worked out by hand.
    const OrbitalSpaceTransform identity = OrbitalSpaceFromMatrix(kParticleIdentityMatrix);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleTestBuffer particles(4, c.channel);
        particles->position.x[0] = c.position[0];
        particles->position.y[0] = c.position[1];
        particles->position.z[0] = c.position[2];
        if (c.channel)
            particles->speedModifier[0] = c.speedModifier;
        const Lane4 zero = Lane4::Broadcast(0.0f);
        const Lane4 orbital[3] = {zero, zero, Lane4::Broadcast(c.orbitalZ)};
        const Lane4 offset[3] = {zero, zero, zero};
        const Lane4 dt = Lane4::Broadcast(c.dt);
        // The inverse step is passed in separately and carries the guard for tiny steps; a plain 1
        // / dt would give infinity for the case without a step.
        const Lane4 invDt = Lane4::Broadcast(OrbitalInverseDtReference(c.dt));
        OrbitalVelocityIntegrate4(*particles, 0, identity, identity, dt, invDt, orbital, offset, Lane4::Broadcast(c.radial));
        EXPECT_NEAR(particles->moduleVelocity.x[0], c.expected[0], 2e-6f);
        EXPECT_NEAR(particles->moduleVelocity.y[0], c.expected[1], 2e-6f);
        EXPECT_NEAR(particles->moduleVelocity.z[0], c.expected[2], 2e-6f);
    }
}

// Each of the three curve groups can be of five kinds, and each combination is compared bit for
// bit with the one-particle reference. The reference gets the same inputs lane by lane: position,
// speed, step, curve time and the random values drawn from the seed.
TEST(OrbitalVelocityKernels, EveryKindCombinationEqualsTheReference)
{
    const CurveEvalKind kinds[] = {CurveEvalKind::Constant, CurveEvalKind::TwoConstants, CurveEvalKind::TwoCurvesPolynomial,
        CurveEvalKind::CurvePolynomial, CurveEvalKind::CurveGeneric};
    const TurnedEmitter emitter;
    const OrbitalSpaceTransform L = OrbitalSpaceFromMatrix(emitter.state.localToWorld);
    const OrbitalSpaceTransform W = OrbitalSpaceFromMatrix(emitter.state.worldToLocal);
    // The last lane's step is the tiny one from the worked examples, so particle 3 and the padding
    // lane 7 go through the guard in every combination.
    const float dt[4] = {0.02f, 0.033f, 0.5f, 1e-7f};
    int checked = 0;
    for (CurveEvalKind orbitalKind : kinds)
        for (CurveEvalKind offsetKind : kinds)
            for (CurveEvalKind radialKind : kinds)
            {
                SCOPED_TRACE(testing::Message() << int(orbitalKind) << int(offsetKind) << int(radialKind));
                MinMaxCurve orbital[3] = {MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles)};
                MinMaxCurve offset[3] = {MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles)};
                MinMaxCurve radial(kMemParticles);
                // Six distinct values, so a kernel that swapped two axes or took an offset for an
                // orbital speed would give another result.
                const float orbitalValues[3] = {1.3f, -0.7f, 2.1f}, offsetValues[3] = {0.5f, -0.25f, 0.1f};
                for (int k = 0; k < 3; ++k)
                {
                    MakeCurveOfKind(orbital[k], orbitalKind, orbitalValues[k]);
                    MakeCurveOfKind(offset[k], offsetKind, offsetValues[k]);
                }
                MakeCurveOfKind(radial, radialKind, 0.8f);
                const OrbitalVelocityCurves curves = {{&orbital[0], &orbital[1], &orbital[2]}, {&offset[0], &offset[1], &offset[2]}, &radial};
                // Confirms that the built curves select the intended kernel; otherwise a
                // combination could pass while testing another one.
                ASSERT_EQ(SelectGroupKind({curves.orbital[0], curves.orbital[1], curves.orbital[2]}), orbitalKind);
                ASSERT_EQ(SelectGroupKind({curves.offset[0], curves.offset[1], curves.offset[2]}), offsetKind);
                ASSERT_EQ(SelectGroupKind({&radial}), radialKind);

                // Seven particles make one full group and one with a single padding lane.
                ParticleTestBuffer particles(7, true);
                for (size_t i = 0; i < 7; ++i)
                {
                    particles->position.x[i] = 0.3f * float(i) - 1.0f;
                    particles->position.y[i] = 0.7f - 0.2f * float(i);
                    particles->position.z[i] = float(i % 3);
                    particles->lifePercent[i] = 13.0f * float(i);
                    // Particle 2 stands still, which brings the guard against dividing by a zero
                    // speed into a group whose other lanes are moving.
                    particles->speedModifier[i] = i == 2 ? 0.0f : 0.5f + 0.25f * float(i);
                    // The kernel adds to the channel. Starting x from values other than 0 shows
                    // this, since overwriting would lose them.
                    particles->moduleVelocity.x[i] = 0.125f * float(i);
                }
                particles.Pad();
                // Taken before the dispatch because the kernel changes the channel in place. Eight
                // values are copied, so the padding lane has its own starting value too.
                std::vector<float> before(particles->moduleVelocity.x.data(), particles->moduleVelocity.x.data() + 8);
                OrbitalVelocityDispatch(curves, *particles, 0, 7, L, W, dt);
                for (size_t i = 0; i < 8; ++i)
                {
                    const size_t p = std::min<size_t>(i, 6); // the padding lane holds a copy of particle 6
                    OrbitalParticleInput in;
                    in.position[0] = particles->position.x[p];
                    in.position[1] = particles->position.y[p];
                    in.position[2] = particles->position.z[p];
                    in.speedModifier = particles->speedModifier[p];
                    in.hasSpeedModifier = true;
                    // The step goes by lane i, not by the clamped particle p: lane 7 uses the
                    // fourth entry although its data is that of particle 6.
                    in.dt = dt[i % 4];
                    const float t = particles->lifePercent[p] * kAgePercentToTime;
                    // Read through data() at lane i, so the padding lane is compared using the
                    // seed actually stored there.
                    const uint32_t seed = particles->randomSeed.data()[i];
                    for (int k = 0; k < 3; ++k)
                    {
                        // The axis number enters the draw, and each group has its own offset, so
                        // the axes and the orbital, offset and radial curves don't share one
                        // random value.
                        in.orbital[k] = EvaluateCurveReference(orbitalKind, orbital[k], t, ParticleRandomReference(seed, kOrbitalRandomOffset, k));
                        in.offset[k] = EvaluateCurveReference(offsetKind, offset[k], t, ParticleRandomReference(seed, kOrbitalOffsetRandomOffset, k));
                    }
                    in.radial = EvaluateCurveReference(radialKind, radial, t, ParticleRandomReference(seed, kRadialRandomOffset, 0));
                    float added[3];
                    OrbitalVelocityReference(in, L, W, added);
                    // Exact equality needs the sum as the kernel forms it, the added velocity plus
                    // the value stored before. Rounding once more or in another order could change
                    // the last bit.
                    EXPECT_EQ(Bits(ParticleTestBuffer::Lane(particles->moduleVelocity.x, i)), Bits(added[0] + before[i])) << i;
                    // Adding 0.0f is not idle here: an added velocity of -0 becomes +0 in the
                    // channel, and the bit comparison would otherwise report a difference.
                    EXPECT_EQ(Bits(ParticleTestBuffer::Lane(particles->moduleVelocity.y, i)), Bits(added[1] + 0.0f)) << i; // the channel starts at 0
                    EXPECT_EQ(Bits(ParticleTestBuffer::Lane(particles->moduleVelocity.z, i)), Bits(added[2] + 0.0f)) << i;
                }
                // Checked for each combination, so a kernel that writes a further group is caught
                // no matter which kinds selected it.
                EXPECT_EQ(ParticleTestBuffer::Lane(particles->moduleVelocity.x, 8), orvan::test::kParticleGuard);
                ++checked;
            }
    // 5 * 5 * 5 combinations; a shortened kind list would show up here.
    EXPECT_EQ(checked, 125);
}

// This pass derives the travel from the age alone, without earlier steps: half of a 4 s life is 2
// s, and 2 units per second give x = 4. Each axis is integrated by its own curve state, so the
// mixed states that stop Update are accepted here. The velocity at the current age is written
// alongside.
TEST(VelocityModule, ClosedFormMovesByTheDistanceSinceBirth)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState state;
    VelocityModule module(kMemParticles);
    MinMaxCurveReset(module.x, kMinMaxStateConstant, 2.0f);
    // y in another state than x: integrated by its own state, a 0→3 ramp (∫₀^½ 3t dt = 0.375).
    MinMaxCurveReset(module.y, kMinMaxStateCurve, 3.0f);
    ParticleTestBuffer particles(1);
    particles->lifePercent[0] = 50.0f;
    particles->startLifetimeReciprocal[0] = 0.25f;
    particles.Pad();
    orvan::test::AllocationCounter counter;
    module.UpdateProcedural(ro, state, *particles);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_FLOAT_EQ(particles->position.x[0], 4.0f); // 2 × 0.5 / 0.25
    EXPECT_FLOAT_EQ(particles->moduleVelocity.x[0], 2.0f);
    EXPECT_NEAR(particles->position.y[0], 1.5f, 1e-5f); // 0.375 × 4
    EXPECT_NEAR(particles->moduleVelocity.y[0], 1.5f, 1e-5f);
    EXPECT_EQ(particles->position.z[0], 0.0f);
}

// The box spans the travel from birth to the given time and always includes the starting point, so
// an axis with one constant reaches from 0 to speed times 3 s: 6 for x and -3 for y. For local
// curves the matrix passed in has no effect.
TEST(VelocityModule, BoundsOfTheLinearTravel)
{
    VelocityModule module(kMemParticles);
    MinMaxCurveReset(module.x, kMinMaxStateConstant, 2.0f);
    MinMaxCurveReset(module.y, kMinMaxStateConstant, -1.0f);
    const TurnedEmitter emitter;
    const MinMaxBox box = module.GetVelocityBounds(emitter.state.worldToLocal, 3.0f);
    EXPECT_EQ(box.m_Min, Vector3f(0.0f, -3.0f, 0.0f));
    EXPECT_EQ(box.m_Max, Vector3f(6.0f, 0.0f, 0.0f));
    // World-space curves: the box's corners through the world-to-local turn (no translation).
    module.inWorldSpace = true;
    // The world box reaches 6 along x and -3 along y. Through the inverse these become 6 / 4 = 1.5
    // along local z and -3 / 3 = -1 along local y. Adding the translation would shift the box away
    // from the origin.
    const MinMaxBox turned = module.GetVelocityBounds(emitter.state.worldToLocal, 3.0f);
    // World x maps to local z / 4 (·−1 sign from the turn), world y to local y / 3.
    EXPECT_NEAR(turned.m_Min.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.m_Max.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.m_Min.y, -1.0f, 1e-6f);
    EXPECT_NEAR(turned.m_Max.y, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.m_Min.z, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.m_Max.z, 1.5f, 1e-6f);
}

TEST(VelocityModule, NoEntryPointAllocates)
{
    ParticleSystemReadOnlyState ro(kMemParticles);
    ro.moveWithTransform = 1;
    const TurnedEmitter emitter;
    VelocityModule module(kMemParticles);
    // The linear curves share one kind because a mixed set would end the update with an error
    // before the kernels run. Creating the min curves needs memory, so all curves are built before
    // the counter starts.
    MakeCurveOfKind(module.x, CurveEvalKind::CurveGeneric, 1.0f);
    MakeCurveOfKind(module.y, CurveEvalKind::CurveGeneric, 2.0f);
    MakeCurveOfKind(module.z, CurveEvalKind::CurveGeneric, 3.0f);
    MakeCurveOfKind(module.orbitalX, CurveEvalKind::CurveGeneric, 1.0f);
    MakeCurveOfKind(module.orbitalY, CurveEvalKind::CurveGeneric, 1.0f);
    MakeCurveOfKind(module.orbitalZ, CurveEvalKind::CurveGeneric, 1.0f);
    MakeCurveOfKind(module.radial, CurveEvalKind::TwoCurvesPolynomial, 1.0f);
    MakeCurveOfKind(module.speedModifier, CurveEvalKind::CurveGeneric, 1.0f);
    // The channel is enabled so that the speed modifier stage runs too, and ten particles end in a
    // partly filled group.
    ParticleTestBuffer particles(10, true);
    orvan::test::AllocationCounter counter;
    module.Update(ro, emitter.state, *particles, 0, 10, kUnitDt);
    module.UpdateProcedural(ro, emitter.state, *particles);
    const MinMaxBox box = module.GetVelocityBounds(emitter.state.worldToLocal, 2.0f);
    EXPECT_EQ(counter.Allocations(), 0);
    // Reads results from the bounds and from the last particle, so the calls under the counter
    // must also have produced usable numbers.
    EXPECT_TRUE(std::isfinite(box.m_Max.x));
    EXPECT_TRUE(std::isfinite(particles->moduleVelocity.x[9]));
}
}
