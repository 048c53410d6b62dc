/*
 * The tests run the last step of shape emission on one block of four lanes, then the shape
 * module's bounds, phase and reset functions. Finish tests change the settings of a fresh
 * FinishRig, fill a block with one position and direction, and call Run. Results are read from the
 * rig's particles, which receive positions, velocities, rotations and axes, or from the block,
 * whose directions are rewritten in place. The later tests call the module functions directly and
 * compare the outcome with hand-worked numbers.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Geometry/MinMaxBox.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/Shape/ShapeFinishBlock.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

using orvan::test::ParticleTestBuffer;

namespace
{
// One block: every lane at position p with direction d.
ShapeBlock UniformShapeBlock(const Vector3f& p, const Vector3f& d)
{
    ShapeBlock b;
    for (int j = 0; j < 4; ++j)
    {
        b.px[j] = p.x;
        b.py[j] = p.y;
        b.pz[j] = p.z;
        b.dx[j] = d.x;
        b.dy[j] = d.y;
        b.dz[j] = d.z;
    }
    return b;
}

// The buffer holds four particles, one per lane of a block. The generator gets a fixed seed, so
// random draws repeat from run to run. Settings must be changed before Run, which passes them on
// as they stand.
struct FinishRig
{
    ParticleTestBuffer particles{4};
    RandomGenerator4 random;
    ShapeFinishSettings settings;

    FinishRig() { SeedRandomGenerator4(random, 99u); }

    // The block is taken by non-const reference because the finish step writes the final
    // directions back into it, and some tests read them there.
    void Run(ShapeBlock& b, const ShapeBasis& emitter = ShapeBasis{}) { ShapeFinishBlock(emitter, ShapeMatrix{}, *particles, 0, b, random, settings); }
};
}

TEST(ShapeFinishBlock, DirectionsAreCleanedAndBlended)
{
    FinishRig zero;
    // A direction without length cannot be normalised, so it falls back to +z: the velocity comes
    // out as (0, 0, 1) rather than as NaN.
    ShapeBlock b = UniformShapeBlock(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    zero.Run(b);
    EXPECT_EQ(zero.particles->velocity.z[0], 1.0f);
    EXPECT_EQ(zero.particles->velocity.x[0], 0.0f);

    FinishRig random;
    // At amount 1 the direction comes from the generator, so just its unit length can be checked.
    random.settings.randomDirection = 1.0f;
    b = UniformShapeBlock(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    random.Run(b);
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(b.dx[j] * b.dx[j] + b.dy[j] * b.dy[j] + b.dz[j] * b.dz[j], 1.0f, 1e-5f);

    FinishRig spherical;
    // At full amount nothing of the incoming x direction is left. The lanes sit at the origin,
    // where no outward direction exists, and +z comes out.
    spherical.settings.sphericalDirection = 1.0f;
    b = UniformShapeBlock(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    spherical.Run(b);
    EXPECT_EQ(b.dz[0], 1.0f);
    EXPECT_EQ(b.dx[0], 0.0f);
}

TEST(ShapeFinishBlock, RandomPositionMovesByExactlyItsAmount)
{
    FinishRig rig;
    rig.settings.randomPosition = 2.0f;
    ShapeBlock b = UniformShapeBlock(Vector3f(1, 1, 1), Vector3f(0, 0, 1));
    rig.Run(b);
    for (size_t j = 0; j < 4; ++j)
    {
        // The way the offset points is random, but its length must equal the amount, here 2, in
        // all four lanes.
        const Vector3f d(rig.particles->position.x[j] - 1.0f, rig.particles->position.y[j] - 1.0f, rig.particles->position.z[j] - 1.0f);
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 2.0f, 1e-5f);
    }
}

TEST(ShapeFinishBlock, TheEmitterRotationTurnsOffsetAndVelocity)
{
    FinishRig rig;
    // The columns are the images of the axes: x goes to (0, 1, 0) and y to (-1, 0, 0), so the
    // offset (2, 0, 0) becomes (0, 2, 0).
    ShapeBasis quarterTurn; // 90 degrees about z
    quarterTurn.columns[0] = Vector3f(0, 1, 0);
    quarterTurn.columns[1] = Vector3f(-1, 0, 0);
    ShapeBlock b = UniformShapeBlock(Vector3f(2, 0, 0), Vector3f(1, 0, 0));
    // A start value of 10 shows that the offset is added to the stored position: x stays 10 + 0
    // while y gains 2.
    rig.particles->position.x[0] = 10.0f;
    rig.Run(b, quarterTurn);
    EXPECT_EQ(rig.particles->position.x[0], 10.0f);
    EXPECT_EQ(rig.particles->position.y[0], 2.0f);
    EXPECT_EQ(rig.particles->velocity.y[0], 1.0f);
}

TEST(ShapeFinishBlock, AlignmentAndRotationAxes)
{
    struct Case
    {
        Vector3f position, direction;
        float rotationX, rotationY;
        Vector3f axis;
    };
    // Angles are in radians. The expected axis matches z cross direction, so (0, 1, 0) gives (-1,
    // 0, 0). Along z that product vanishes; the start position takes the direction's place, and at
    // the origin the axis is (0, 1, 0).
    const Case cases[] = {
        {Vector3f(0, 0, 0), Vector3f(0, 0, -1), 0.0f, 0.0f, Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 0, 1), 0.0f, 3.1415927f, Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 1, 0), -1.5707964f, -1.5707964f, Vector3f(-1, 0, 0)},
        // Along z the axis comes from where the particle starts.
        {Vector3f(0, 3, 0), Vector3f(0, 0, 1), 0.0f, 3.1415927f, Vector3f(-1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        FinishRig rig;
        rig.particles->Enable3DRotation();
        rig.particles->EnableRotationAxis();
        // Rotations start at zero so that the alignment angles can be compared directly.
        for (size_t j = 0; j < 4; ++j)
            rig.particles->rotation.x[j] = rig.particles->rotation.y[j] = 0.0f;
        rig.settings.alignToDirection = true;
        rig.settings.axisFlag = true;
        ShapeBlock b = UniformShapeBlock(c.position, c.direction);
        rig.Run(b);
        EXPECT_NEAR(rig.particles->rotation.x[0], c.rotationX, 1e-5f);
        EXPECT_NEAR(rig.particles->rotation.y[0], c.rotationY, 1e-5f);
        EXPECT_NEAR(rig.particles->rotationAxis.x[0], c.axis.x, 1e-6f);
        EXPECT_NEAR(rig.particles->rotationAxis.y[0], c.axis.y, 1e-6f);
        EXPECT_NEAR(rig.particles->rotationAxis.z[0], c.axis.z, 1e-6f);
    }
}

TEST(ShapeModuleBounds, BoxesByTypeGrowWithTheStartSpeeds)
{
    ShapeModule cone(kMemParticles);
    cone.randomDirectionAmount = 0.5f;
    MinMaxBox box;
    ShapeModuleCalculateBounds(cone, box, Vector3f(1, 1, 1), 2.0f, 5.0f);
    // The factor turns degrees into radians. The sine of 25 degrees is about 0.4226, so the lower
    // x bound is about -1 - 5 * 0.4226 = -3.11.
    const float s = std::sin(25.0f * 0.017453292f);
    // The cone keeps its own directions: z from the base (0) to 5 along the axis.
    EXPECT_NEAR(box.m_Min.x, -1.0f - 5.0f * s, 1e-4f);
    EXPECT_NEAR(box.m_Max.z, 5.0f, 1e-5f);
    EXPECT_NEAR(box.m_Min.z, 0.0f, 1e-5f);

    ShapeModule sphere(kMemParticles);
    sphere.type = kShapeSphere;
    sphere.randomDirectionAmount = 0.5f;
    ShapeModuleCalculateBounds(sphere, box, Vector3f(2, 2, 2), -1.0f, -0.5f);
    // Random directions take the speeds' magnitudes (signed ones would leave the box at 2).
    EXPECT_NEAR(box.m_Max.x, 2.5f, 1e-5f);
    EXPECT_NEAR(box.m_Min.x, -2.5f, 1e-5f);

    ShapeModule legacy(kMemParticles);
    legacy.type = kShapeConeShell;
    // A recognisable box is passed in to show that this type leaves the caller's bounds as they
    // were.
    box = MinMaxBox(Vector3f(7, 7, 7), Vector3f(8, 8, 8));
    ShapeModuleCalculateBounds(legacy, box, Vector3f(1, 1, 1), 0.0f, 1.0f);
    EXPECT_EQ(box.m_Min, Vector3f(7, 7, 7));
}

TEST(ShapeModulePhases, AdvanceBySpeedAtTheNormalisedTime)
{
    ShapeModule module(kMemParticles);
    MinMaxCurveReset(module.arc.speed, kMinMaxStateTwoConstants, 2.0f);
    module.arc.speed.minScalar = 0.5f;
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState state;
    // Two steps of 0.25 at speed 2 take the arc phase from 0 to 0.5 to 1.0; previous keeps the
    // value before the latest step. The radius phase reaches 0.5 with its default speed.
    ShapeModuleUpdatePhases(module, ro, state, 0.25f);
    ShapeModuleUpdatePhases(module, ro, state, 0.25f);
    // Two constants take the larger one (random factor 1).
    EXPECT_EQ(module.arcPhase.current, 1.0f);
    EXPECT_EQ(module.arcPhase.previous, 0.5f);
    EXPECT_EQ(module.radiusPhase.current, 0.5f);
    ShapeModuleResetSeed(module, 3u);
    EXPECT_EQ(module.arcPhase.current, 0.0f);
    EXPECT_EQ(module.meshSequenceIndex, 0u);
}
