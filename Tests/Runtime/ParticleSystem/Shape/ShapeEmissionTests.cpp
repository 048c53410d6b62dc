/*
 * Checks shape emission by its visible results: where particles start, which way they head, how
 * many random steps they cost and how a texture tints or expires them. The emission tests set up a
 * ShapeEmitRig, change its module, emit into a ParticleTestBuffer and read the channels back.
 * Tests of random use copy the generator before emitting, then compare it with the module's
 * afterwards. The sampler and maths tests call the helpers directly, without a rig.
 */
#include <bit>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmit.h"
#include "Runtime/ParticleSystem/Shape/ShapeTextureSampler.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

using orvan::test::ParticleTestBuffer;

namespace
{
constexpr float kShapeTestPi = 3.14159265f;

// Keeps the module and system state together, so repeated Emit calls in one test carry on with the
// same generator and with whatever settings the test hasn't changed. The fixed seed makes each
// test repeatable.
struct ShapeEmitRig
{
    ShapeModule module{kMemParticles};
    ParticleSystemState state;

    ShapeEmitRig() { ShapeModuleResetSeed(module, 1234u); }

    // Fills from first to the end of the buffer, so passing first equal to the count asks for zero
    // particles.
    void Emit(ParticleTestBuffer& particles, size_t first = 0, EmissionSubstep substep = EmissionSubstep{}, bool axis = false)
    {
        ShapeModuleEmit(module, state, *particles, substep, ShapeBasis{}, first, axis, particles.Count() - first);
    }
};

// Gives the angle in the xy plane from 0 up to 360, so -90 is returned as 270. Angles between
// -0.01 and 0 stay as they are; otherwise rounding just below zero would turn an expected 0 into
// nearly 360.
float AngleDegrees(ParticleTestBuffer& p, size_t i)
{
    float a = std::atan2(p->position.y[i], p->position.x[i]) * 180.0f / kShapeTestPi;
    return a < -0.01f ? a + 360.0f : a;
}

// Compares the whole state in all four lanes exactly, so a single extra or missing step shows.
bool SameGenerators(const RandomGenerator4& a, const RandomGenerator4& b)
{
    for (int j = 0; j < 4; ++j)
        if (a.x[j] != b.x[j] || a.y[j] != b.y[j] || a.z[j] != b.z[j] || a.w[j] != b.w[j])
            return false;
    return true;
}

// Takes the generator by value, so the caller's copy stays where it was. The drawn numbers are
// dropped, as only the state matters.
RandomGenerator4 Advanced(RandomGenerator4 r, int steps)
{
    uint32_t out[4];
    for (int i = 0; i < steps; ++i)
        shape_math::Step4(r, out);
    return r;
}
}

TEST(ShapeEmission, BurstSpreadSpacesTheParticlesOfOneCallEvenly)
{
    struct Case
    {
        float arc;
        size_t count;
        std::vector<float> degrees;
    };
    // A full circle divides by the count, 360 / 4 = 90, because its end would fall on its start.
    // An open arc divides by the count less one, 180 / 3 = 60, and reaches both ends. One
    // particle, where that divisor would be 0, must land at 0.
    const Case cases[] = {{360.0f, 4, {0, 90, 180, 270}}, {180.0f, 4, {0, 60, 120, 180}}, {180.0f, 1, {0}}, {360.0f, 1, {0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arc);
        ShapeEmitRig rig;
        rig.module.type = kShapeCircle;
        // No thickness puts every particle on the rim, which is what allows the check for distance
        // 1 below.
        rig.module.radiusThickness = 0.0f;
        rig.module.arc.value = c.arc;
        rig.module.arc.mode = kMultiModeBurstSpread;
        ParticleTestBuffer particles(c.count);
        rig.Emit(particles);
        for (size_t i = 0; i < c.count; ++i)
        {
            EXPECT_NEAR(AngleDegrees(particles, i), c.degrees[i], 1e-3f) << i;
            EXPECT_NEAR(std::hypot(particles->position.x[i], particles->position.y[i]), 1.0f, 1e-5f);
        }
    }
}

TEST(ShapeEmission, LoopAndPingPongFollowThePhaseAtEachParticlesMoment)
{
    struct Case
    {
        int32_t mode;
        float arc;
        // The current phase comes first, then the previous one.
        ShapePhase phase;
        // With a step of 0.5 and phases 0.5 and 0.25, the particles stand at phases 0.5, 0.375 and
        // 0.25, that is 180, 135 and 90 degrees. The fourth would pass the previous phase and is
        // held there, at 90.
        EmissionSubstep substep;
        std::vector<float> degrees;
    };
    // Loop keeps the fraction of the phase, so 1.5 is half of 360. Ping-pong doubles the phase and
    // runs back after 1: 0.75 becomes 1.5, then 2 - 1.5 = 0.5, close to 90 degrees of the 180
    // degree arc.
    const Case cases[] = {
        {kMultiModeLoop, 360.0f, {1.5f, 1.5f}, {}, {180, 180, 180}},
        {kMultiModePingPong, 180.0f, {0.75f, 0.75f}, {}, {180.0f * (2.0f - 1.5f - 0.000001f)}},
        // The newest particle at the current phase, older ones back towards the previous one.
        {kMultiModeLoop, 360.0f, {0.5f, 0.25f}, {0.5f, 0.0f}, {180, 135, 90, 90}},
        // An empty arc has one position (not NaN).
        {kMultiModeLoop, 0.0f, {0.3f, 0.3f}, {}, {0}},
        {kMultiModePingPong, 0.0f, {0.3f, 0.3f}, {}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees.size());
        ShapeEmitRig rig;
        rig.module.type = kShapeCircle;
        rig.module.radiusThickness = 0.0f;
        rig.module.arc.value = c.arc;
        rig.module.arc.mode = c.mode;
        rig.module.arcPhase = c.phase;
        ParticleTestBuffer particles(c.degrees.size());
        rig.Emit(particles, 0, c.substep);
        for (size_t i = 0; i < c.degrees.size(); ++i)
        {
            ASSERT_FALSE(std::isnan(particles->position.x[i]));
            EXPECT_NEAR(AngleDegrees(particles, i), c.degrees[i], 2e-3f) << i;
        }
    }
}

TEST(ShapeEmission, TheEdgeFollowsItsRadiusParameter)
{
    ShapeEmitRig rig;
    rig.module.type = kShapeSingleSidedEdge;
    rig.module.radius.value = 2.0f;
    // The edge runs from -radius to +radius, and the burst spread reaches both ends, so three
    // particles sit at -2, 0 and 2.
    rig.module.radius.mode = kMultiModeBurstSpread;
    ParticleTestBuffer ends(3);
    rig.Emit(ends);
    EXPECT_EQ(ends->position.x[0], -2.0f);
    EXPECT_EQ(ends->position.x[1], 0.0f);
    EXPECT_EQ(ends->position.x[2], 2.0f);
    EXPECT_EQ(ends->velocity.y[1], 1.0f);

    rig.module.radius.mode = kMultiModeRandom;
    // A spread of 0.5 allows only the fractions 0 and 0.5 of the edge's length of 4, hence -2 and
    // 0. The far end at 2 is not among the results.
    rig.module.radius.spread = 0.5f;
    ParticleTestBuffer snapped(64);
    rig.Emit(snapped);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_TRUE(snapped->position.x[i] == -2.0f || snapped->position.x[i] == 0.0f) << snapped->position.x[i];
}

TEST(ShapeEmission, RandomSpreadSnapsToItsStep)
{
    RandomGenerator4 random;
    SeedRandomGenerator4(random, 5u);
    // 50 rounds of four lanes give 200 values. The step of 0.25 stops at 0.75, as the top of the
    // range itself is not drawn.
    for (int k = 0; k < 50; ++k)
    {
        float p[4];
        ShapeRandomSpreadValue(random, 1.0f, 0.25f, p);
        for (float v : p)
            EXPECT_TRUE(v == 0.0f || v == 0.25f || v == 0.5f || v == 0.75f) << v;
    }
}

TEST(ShapeEmission, EachShapeTakesItsGeneratorSteps)
{
    struct Case
    {
        int32_t type;
        int32_t mode;
        float randomDirection;
        // Generator steps for each block of four particles, not for each particle.
        int steps;
    };
    // A random arc or edge position costs one step that the other modes don't need: the sphere
    // takes 3 against 2 and the single-sided edge 1 against 0. A random direction adds two, taking
    // the cone from 2 to 4.
    const Case cases[] = {
        {kShapeSphere, kMultiModeRandom, 0, 3}, {kShapeSphere, kMultiModeLoop, 0, 2}, {kShapeHemisphere, kMultiModePingPong, 0, 2},
        {kShapeCone, kMultiModeRandom, 0, 2}, {kShapeCone, kMultiModeLoop, 0, 1}, {kShapeCone, kMultiModeRandom, 0.5f, 4},
        {kShapeCone, kMultiModeBurstSpread, 0.5f, 3}, {kShapeConeVolume, kMultiModeRandom, 0, 3}, {kShapeConeVolume, kMultiModeLoop, 0, 2},
        {kShapeCircle, kMultiModeRandom, 0, 2}, {kShapeCircle, kMultiModeBurstSpread, 0, 1}, {kShapeDonut, kMultiModeRandom, 0, 3},
        {kShapeDonut, kMultiModePingPong, 0, 2}, {kShapeSingleSidedEdge, kMultiModeRandom, 0, 1},
        {kShapeSingleSidedEdge, kMultiModeLoop, 0, 0}, {kShapeBox, kMultiModeRandom, 0, 3}, {kShapeBoxShell, kMultiModeRandom, 0, 7},
        {kShapeBoxEdge, kMultiModeLoop, 0, 7}, {kShapeRectangle, kMultiModeRandom, 0, 2},
        // The finishing step's random direction: two more.
        {kShapeSphere, kMultiModeRandom, 1.0f, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " mode " << c.mode << " rd " << c.randomDirection);
        ShapeEmitRig rig;
        rig.module.type = c.type;
        // Both modes are set because the edge reads the radius mode and the round shapes read the
        // arc mode.
        rig.module.arc.mode = rig.module.radius.mode = c.mode;
        rig.module.randomDirectionAmount = c.randomDirection;
        const RandomGenerator4 before = rig.module.random;
        ParticleTestBuffer particles(7);
        rig.Emit(particles);
        // Seven particles make two blocks, and the second costs the full steps though only three
        // lanes are used. The count matters because the generator carries over: one extra draw
        // would move every particle emitted later.
        EXPECT_TRUE(SameGenerators(rig.module.random, Advanced(before, 2 * c.steps)));
    }
}

TEST(ShapeEmission, NothingToPlaceTouchesNothing)
{
    // Neither type places anything here, so the marker position, the mesh sequence index and the
    // generator must all come through unchanged.
    for (int32_t type : {int32_t(kShapeConeShell), int32_t(kShapeMesh)})
    {
        ShapeEmitRig rig;
        rig.module.type = type;
        rig.module.meshSequenceIndex = 5;
        ParticleTestBuffer particles(5);
        particles->position.x[2] = 3.0f;
        const RandomGenerator4 before = rig.module.random;
        rig.Emit(particles);
        EXPECT_EQ(particles->position.x[2], 3.0f);
        EXPECT_EQ(rig.module.meshSequenceIndex, 5u);
        EXPECT_TRUE(SameGenerators(before, rig.module.random));
    }
    ShapeEmitRig rig;
    ParticleTestBuffer particles(5);
    const RandomGenerator4 before = rig.module.random;
    // Starting at the count leaves nothing to emit, which must not cost any random steps either.
    rig.Emit(particles, 5);
    EXPECT_TRUE(SameGenerators(before, rig.module.random));
}

TEST(ShapeEmission, ThicknessDecidesHowFarFromTheCentreParticlesStart)
{
    struct Case
    {
        int32_t type;
        float thickness;
        // Lower and upper bounds, not values that must be reached.
        float nearest, farthest; // distance from the centre in the xy plane (3D for spheres), times the radius
    };
    // For the sphere and circle the lower bound is 1 - thickness. For the cone it is a square
    // root: 0.7071 is the root of 0.5, and 0.0316 the root of 0.001, which keeps the bound above 0
    // even at full thickness.
    const Case cases[] = {{kShapeSphere, 0.0f, 1.0f, 1.0f}, {kShapeSphere, 0.5f, 0.5f, 1.0f}, {kShapeCircle, 0.0f, 1.0f, 1.0f},
        {kShapeCircle, 0.5f, 0.5f, 1.0f}, {kShapeCone, 0.0f, 1.0f, 1.0f}, {kShapeCone, 0.5f, 0.7071f, 1.0f}, {kShapeCone, 1.0f, 0.0316f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " thickness " << c.thickness);
        ShapeEmitRig rig;
        rig.module.type = c.type;
        rig.module.radius.value = 2.0f;
        rig.module.radiusThickness = c.thickness;
        ParticleTestBuffer particles(200);
        rig.Emit(particles);
        for (size_t i = 0; i < 200; ++i)
        {
            // Depth counts only for the sphere; the flat shapes are measured in the xy plane.
            const float z = c.type == kShapeSphere ? particles->position.z[i] : 0.0f;
            const float d = std::sqrt(particles->position.x[i] * particles->position.x[i] + particles->position.y[i] * particles->position.y[i] + z * z) / 2.0f;
            EXPECT_GE(d, c.nearest - 2e-3f);
            EXPECT_LE(d, c.farthest + 2e-3f);
        }
    }
}

TEST(ShapeEmission, ShapeDirectionsBeforeRandomisation)
{
    ShapeEmitRig rig;
    rig.module.type = kShapeCone;
    // The angle tilts directions away from +z: at 0 they all run along it, and at 90 they lie in
    // the xy plane with no z part.
    rig.module.angle = 0.0f;
    ParticleTestBuffer straight(8);
    rig.Emit(straight);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(straight->velocity.z[i], 1.0f, 1e-6f);
    rig.module.angle = 90.0f;
    ParticleTestBuffer across(8);
    rig.Emit(across);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(across->velocity.z[i], 0.0f, 1e-6f);
    rig.module.type = kShapeHemisphere;
    ParticleTestBuffer upper(64);
    rig.Emit(upper);
    for (size_t i = 0; i < 64; ++i)
        EXPECT_GE(upper->velocity.z[i], 0.0f);
}

TEST(ShapeEmission, TheShapeMatrixScalesTurnsAndMovesTheShape)
{
    ShapeEmitRig rig;
    rig.module.type = kShapeBox;
    rig.module.m_Scale = Vector3f(2.0f, 1.0f, 1.0f);
    ParticleTestBuffer box(100);
    rig.Emit(box);
    // Each limit starts at the opposite end of the allowed range, so the first particle replaces
    // both.
    float low = 1.0f, high = -1.0f;
    for (size_t i = 0; i < 100; ++i)
    {
        low = std::min(low, box->position.x[i]);
        high = std::max(high, box->position.x[i]);
        EXPECT_LE(std::fabs(box->position.y[i]), 0.5f);
    }
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    // The unscaled box reaches only 0.5 either way, so samples beyond 0.8 show that the x scale of
    // 2 was applied.
    EXPECT_LT(low, -0.8f);
    EXPECT_GT(high, 0.8f);

    rig.module.type = kShapeSingleSidedEdge;
    // The scale is put back to 1, as the rig keeps the box's settings. The edge's ends (-1, 0, 0)
    // and (1, 0, 0) then turn 90 degrees about z to (0, -1, 0) and (0, 1, 0), and the position
    // moves them to z 5.
    rig.module.m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    rig.module.radius.mode = kMultiModeBurstSpread;
    rig.module.m_Rotation = Vector3f(0.0f, 0.0f, 90.0f);
    rig.module.m_Position = Vector3f(0.0f, 0.0f, 5.0f);
    ParticleTestBuffer edge(2);
    rig.Emit(edge);
    EXPECT_NEAR(edge->position.x[0], 0.0f, 1e-5f);
    EXPECT_NEAR(edge->position.y[0], -1.0f, 1e-5f);
    EXPECT_NEAR(edge->position.y[1], 1.0f, 1e-5f);
    EXPECT_EQ(edge->position.z[1], 5.0f);
    // The edge's direction (0, 1, 0) turned onto -x.
    EXPECT_NEAR(edge->velocity.x[0], -1.0f, 1e-5f);
}

TEST(ShapeEmission, BoxShellPointsLieOnAFace)
{
    ShapeEmitRig rig;
    rig.module.type = kShapeBoxShell;
    ParticleTestBuffer particles(64);
    rig.Emit(particles);
    for (size_t i = 0; i < 64; ++i)
    {
        const float c[3] = {particles->position.x[i], particles->position.y[i], particles->position.z[i]};
        int onFace = 0;
        for (float v : c)
            onFace += std::fabs(std::fabs(v) - 0.5f) < 1e-6f ? 1 : 0;
        // At least one, not exactly one, because a point on an edge or corner lies on two or three
        // faces.
        EXPECT_GE(onFace, 1);
    }
}

TEST(ShapeTextureSampler, FilterAndTintFollowTheSettings)
{
    const uint32_t texel = 10u | 20u << 8 | 30u << 16 | 40u << 24;
    ShapeTextureSampler sampler;
    // Without colour the texel's red, green and blue become white, while its alpha of 40 is kept.
    sampler.colorAffects = false;
    EXPECT_EQ(ShapeTextureFilterTexel(texel, sampler), 255u | 255u << 8 | 255u << 16 | 40u << 24);
    // Alpha 40 is below 41, so the texel is clipped: its alpha becomes 0 and its own colour stays,
    // although colour is still switched off.
    sampler.clipThreshold = 41;
    EXPECT_EQ(ShapeTextureFilterTexel(texel, sampler), texel & 0x00FFFFFFu);
    sampler.clipThreshold = 0;
    sampler.colorAffects = true;
    sampler.alphaAffects = false;
    EXPECT_EQ(ShapeTextureFilterTexel(texel, sampler), texel | 0xFF000000u);
    // 255 acts as one and leaves the other factor unchanged, while 1 times 1, about 1/255, is cut
    // to 0.
    EXPECT_EQ(shape_math::MultiplyColorBytes(255u, 128u), 128u);
    EXPECT_EQ(shape_math::MultiplyColorBytes(1u, 1u), 0u);
}

TEST(ShapeTextureSampler, LookupIndexesWithinTheCopy)
{
    // Two texels in a row: black, then red.
    const uint32_t texels[2] = {0xFF000000u, 0xFF0000FFu};
    ShapeTextureSampler sampler;
    // The sampler only points at the texels, so the array must outlive it.
    sampler.texels = texels;
    sampler.width = 2;
    sampler.height = 1;
    // Covers the upper end, which must not index a column past the last, the start, an unusable
    // coordinate, and the middle, where 0.5 x 2 is exactly column 1.
    const float u[4] = {1.0f, 0.0f, NAN, 0.5f}, v[4] = {1.0f, 0.0f, NAN, 0.0f};
    uint32_t out[4];
    ShapeTextureSample4(sampler, u, v, out);
    EXPECT_EQ(out[0], texels[1]); // 1.0 reads the last column
    EXPECT_EQ(out[1], texels[0]);
    EXPECT_EQ(out[2], texels[0]); // NaN reads as 0
    EXPECT_EQ(out[3], texels[1]);
    // Red blends from 0 to 255 with that weight: 255 x 127 / 256 is 126.5, cut to 126.
    sampler.bilinear = true;
    ShapeTextureSample4(sampler, u, v, out);
    // At u 0.5 the filter stands half way: weight trunc(0.5 x 255) = 127 of 256.
    EXPECT_EQ(out[3] & 0xFFu, 126u);
}

TEST(ShapeTextureSampler, ClippedParticlesExpireOnlyWithAThreshold)
{
    // The texel's alpha is 0, so a threshold of 1 clips it, while a threshold of 0 turns clipping
    // off and leaves the buffer's age of 50 untouched.
    for (float threshold : {0.0f, 1.0f})
    {
        ShapeEmitRig rig;
        rig.module.type = kShapeRectangle;
        rig.module.m_TextureClipThreshold = threshold;
        rig.module.m_Texture = 1;
        rig.module.source.texture = 1;
        // With a single texel every particle reads the same one, wherever it starts.
        rig.module.source.texturePixels.resize_initialized(1, 0x00FFFFFFu);
        rig.module.source.textureWidth = rig.module.source.textureHeight = 1;
        ParticleTestBuffer particles(6);
        // Runs to 8 for 6 particles, so the two spare lanes of the second block hold a known
        // colour too.
        for (size_t i = 0; i < 8; ++i)
            particles->color[i] = 0xFFFFFFFFu;
        rig.Emit(particles);
        for (size_t i = 0; i < 6; ++i)
        {
            const float age = particles->lifePercent[i];
            // 0x42C80001 is the next float above 100, so a clipped particle's age is pushed just
            // past the end of its life.
            if (threshold > 0.0f)
                EXPECT_EQ(std::bit_cast<uint32_t>(age), 0x42C80001u);
            else
                EXPECT_EQ(age, 50.0f);
        }
        // The lanes past the count are tinted but never expired.
        EXPECT_NE(std::bit_cast<uint32_t>(orvan::test::ParticleTestBuffer::Lane(particles->lifePercent, 6)), 0x42C80001u);
    }
}

TEST(ShapeTextureSampler, ACopyOfAnotherSizeIsNotRead)
{
    ShapeModule module(kMemParticles);
    module.source.texture = 3;
    // Three texels can't fill the stated 2 x 2, so the sampler must come out empty rather than
    // index beyond the copy. With four, the same sampler becomes usable when set up again.
    module.source.texturePixels.resize_initialized(3, 0u);
    module.source.textureWidth = module.source.textureHeight = 2;
    ShapeTextureSampler sampler;
    ShapeTextureSamplerInit(sampler, module);
    EXPECT_TRUE(sampler.IsEmpty());
    module.source.texturePixels.resize_initialized(4, 0u);
    ShapeTextureSamplerInit(sampler, module);
    EXPECT_FALSE(sampler.IsEmpty());
}

TEST(ShapeEmissionMath, FourLaneFormsGiveTheScalarBits)
{
    // Includes a negative angle and one of more than six turns, so the reduction to a single turn
    // is tested too.
    const float angles[4] = {0.0f, 1.5707964f, -2.5f, 40.0f};
    float cosines[4], sines[4];
    shape_math::CosSinRadians4(angles, cosines, sines);
    for (int j = 0; j < 4; ++j)
    {
        const float turns = angles[j] * shape_math::kRadiansToTurns;
        // Compared by bits, as the scalar and four-lane forms must be interchangeable; the
        // tolerance against the standard library tests only the accuracy.
        EXPECT_EQ(std::bit_cast<uint32_t>(cosines[j]), std::bit_cast<uint32_t>(shape_math::FastCosTurns(turns)));
        EXPECT_EQ(std::bit_cast<uint32_t>(sines[j]), std::bit_cast<uint32_t>(shape_math::FastSinTurns(turns)));
        EXPECT_NEAR(cosines[j], std::cos(angles[j]), 1e-5f);
    }
    // The last value is far below 1, with a root of 0.01, so the error is measured in proportion
    // to the root.
    const float values[4] = {1.0f, 0.125f, 0.5f, 1e-6f};
    float roots[4];
    shape_math::FastCbrt4(values, roots);
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(std::bit_cast<uint32_t>(roots[j]), std::bit_cast<uint32_t>(shape_math::FastCbrt(values[j])));
        EXPECT_NEAR(roots[j], std::cbrt(values[j]), 0.01f * std::cbrt(values[j])); // the polynomial is good to about 0.5%
    }
    // Ties of the nearest integer go to the even one.
    EXPECT_EQ(shape_math::NearestInteger(2.5f), 2.0f);
    // Rounding halves upwards would give -3 here, and rounding them away from zero would give 3
    // for the 2.5 above.
    EXPECT_EQ(shape_math::NearestInteger(-3.5f), -4.0f);
}
