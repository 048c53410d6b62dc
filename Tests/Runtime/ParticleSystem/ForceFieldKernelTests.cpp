/*
 * Checks the four-lane force field kernels against a scalar reference and against hand-worked
 * numbers, then the two wind kernels. The helpers build curves, place particles and run a field
 * once. The comparison tests copy the particles and run the reference on the copies first, because
 * the kernel overwrites velocities in place, and then compare bit patterns. The smaller tests go
 * through a one-particle helper with identity matrices, so an expected velocity can be read
 * straight from the settings. Buffers are padded after the particles are written and before the
 * kernel runs.
 */
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Runtime/ParticleSystem/Kernels/ForceFieldKernels.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Kernels/WindKernels.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

namespace force_field_kernel_tests
{
using orvan::test::ParticleTestBuffer;

// Used for both the to-field and the to-simulation matrix, so positions and results need no
// conversion between the two spaces.
const Matrix4x4f kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
const float kOnes[4] = {1.0f, 1.0f, 1.0f, 1.0f};

AnimationCurve CurveOfKeys(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), int(keys.size()));
    return curve;
}

// Builds a curve setting in a fixed order: the reset writes state and scalar, then the key curves
// are replaced, and the polynomial bit is refreshed last because it has to describe the new keys.
// Pass min for the two-curve state; without it the minimum curve is not touched.
void SetCurve(MinMaxCurve& curve, uint16_t state, float scalar, const AnimationCurve& max, const AnimationCurve* min = nullptr)
{
    MinMaxCurveReset(curve, state, scalar);
    MinMaxCurveGetOrCreateCurve(curve)->curve = max;
    if (min != nullptr)
        MinMaxCurveGetOrCreateMinCurve(curve)->curve = *min;
    MinMaxCurveRefreshPolynomialBit(curve);
}

void SetConstant(MinMaxCurve& curve, float value)
{
    MinMaxCurveReset(curve, kMinMaxStateConstant, value);
}

// The particle at i of the buffer, as the reference takes it.
ForceFieldParticle ParticleAt(ParticleBuffer& b, size_t i)
{
    // Value initialisation zeroes the struct before the copies. The seed has to come along, since
    // the reference call is given no other source of per-particle randomness. No age is copied:
    // force field curves are read by distance within the range, not by lifetime.
    ForceFieldParticle p{};
    p.position[0] = b.position.x[i];
    p.position[1] = b.position.y[i];
    p.position[2] = b.position.z[i];
    p.velocity[0] = b.velocity.x[i];
    p.velocity[1] = b.velocity.y[i];
    p.velocity[2] = b.velocity.z[i];
    p.animatedVelocity[0] = b.moduleVelocity.x[i];
    p.animatedVelocity[1] = b.moduleVelocity.y[i];
    p.animatedVelocity[2] = b.moduleVelocity.z[i];
    p.size = b.size.x[i];
    p.randomSeed = b.randomSeed[i];
    return p;
}

void Place(ParticleTestBuffer& particles, size_t i, float x, float y, float z)
{
    particles->position.x[i] = x;
    particles->position.y[i] = y;
    particles->position.z[i] = z;
}

// The velocity of the single particle at p after the field acts once with step dt.
Vector3f VelocityAfter(int32_t shape, const ForceFieldParams& params, Vector3f p, Vector3f v = Vector3f(0, 0, 0), Vector3f animated = Vector3f(0, 0, 0),
    float dt = 1.0f)
{
    // Runs a buffer of one, so three of the four lanes are padding. Both matrices are the identity
    // and the multiplier is 1, which leaves dt as the only scale from outside the params. The
    // default dt of 1 makes a direction or drag setting appear at full size in the result.
    ParticleTestBuffer particles(1);
    Place(particles, 0, p.x, p.y, p.z);
    particles->velocity.x[0] = v.x;
    particles->velocity.y[0] = v.y;
    particles->velocity.z[0] = v.z;
    particles->moduleVelocity.x[0] = animated.x;
    particles->moduleVelocity.y[0] = animated.y;
    particles->moduleVelocity.z[0] = animated.z;
    // Comes after the position and velocities are written and before the kernel, which works on
    // groups of four.
    particles.Pad();
    const float dts[4] = {dt, dt, dt, dt};
    ApplyForceFieldShape(shape, *particles, 0, 1, kIdentity, kIdentity, params, dts, kOnes);
    return Vector3f(particles->velocity.x[0], particles->velocity.y[0], particles->velocity.z[0]);
}

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as different, and two NaNs
// match when their patterns do.
uint32_t FieldBits(float x)
{
    return std::bit_cast<uint32_t>(x);
}
}

using namespace force_field_kernel_tests;

// Turns on every effect at once, with a different curve kind on different settings, so a lane that
// strays from the reference in any of them shows up as a bit difference. The same params serve all
// four shapes.
TEST(ForceFieldKernels, FourLanesEqualTheReferenceBitForBitInEveryShape)
{
    ForceFieldParams params(kMemParticles);
    params.startRange = 0.25f;
    params.endRange = 3.0f;
    params.length = 2.5f;
    params.gravityFocus = 0.4f;
    params.rotationRandomness[0] = 0.2f;
    params.rotationRandomness[1] = 0.1f;
    // Every curve kind: constant, two constants, a polynomial curve, two polynomial curves, and a
    // four-key curve that has no polynomial form.
    const AnimationCurve ramp = CurveOfKeys({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    const AnimationCurve down = CurveOfKeys({Keyframe(0.0f, 1.0f), Keyframe(1.0f, -1.0f)});
    const AnimationCurve wavy = CurveOfKeys({Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, -0.5f), Keyframe(1.0f, 0.2f)});
    SetConstant(params.directionX, 0.5f);
    // The reset scalar is the maximum, so this axis blends between -2 and 1.
    MinMaxCurveReset(params.directionY, kMinMaxStateTwoConstants, 1.0f);
    params.directionY.minScalar = -2.0f;
    SetCurve(params.directionZ, kMinMaxStateCurve, 2.0f, ramp);
    // Ramp is the maximum curve and down the minimum. The ramp rises from 0 to 1 while the other
    // falls from 1 to -1, so the blend matters at nearly every distance.
    SetCurve(params.gravity, kMinMaxStateTwoCurves, 1.5f, ramp, &down);
    SetCurve(params.rotationSpeed, kMinMaxStateCurve, 3.0f, wavy);
    SetConstant(params.rotationAttraction, 0.3f);
    SetConstant(params.drag, 0.7f);
    params.dragBySize = true;
    params.dragByVelocity = true;
    SetConstant(params.vectorFieldSpeed, 2.0f);
    SetCurve(params.vectorFieldAttraction, kMinMaxStateCurve, 0.25f, wavy);
    // The dimensions must agree with the number of texels pushed below: 2 × 3 × 2 = 12.
    params.cachedWidth = 2;
    params.cachedHeight = 3;
    params.cachedDepth = 2;
    for (int i = 0; i < 12; ++i)
        params.cachedTexels.push_back(Vector4f(float(i) * 0.1f, 1.0f - float(i) * 0.05f, float(i % 3) - 1.0f, 0.0f));
    params.cachedTextureID = 5;
    params.vectorField = 5;
    // Guards the coverage of this test. If the curves were classified differently, the comparison
    // could still pass without ever running the generic or the two-polynomial path, so the test
    // stops here instead.
    ASSERT_EQ(SelectCurveKind(CurveStateWord(params.rotationSpeed)), CurveEvalKind::CurveGeneric);
    ASSERT_EQ(SelectCurveKind(CurveStateWord(params.gravity)), CurveEvalKind::TwoCurvesPolynomial);

    // A turned, scaled, moved field.
    Matrix4x4f toField = kIdentity;
    // The 0.8 and 0.6 entries form a pure rotation about z, as 0.8² + 0.6² = 1. Only z is scaled,
    // by 1.25, and column 3 holds the offset.
    toField.Get(0, 0) = 0.8f;
    toField.Get(1, 0) = 0.6f;
    toField.Get(0, 1) = -0.6f;
    toField.Get(1, 1) = 0.8f;
    toField.Get(2, 2) = 1.25f;
    toField.Get(0, 3) = 0.3f;
    toField.Get(1, 3) = -0.2f;
    Matrix4x4f toSimulation = kIdentity;
    // The return matrix is computed from the finished forward one, so any new entry must be set
    // above this call.
    toField.InvertAffine(toSimulation);

    for (int32_t shape = 0; shape < 4; ++shape)
    {
        SCOPED_TRACE(shape);
        // Thirteen is not a multiple of four: three full groups and one with a single live lane,
        // so the partly filled last group is covered too.
        ParticleTestBuffer particles(13);
        for (size_t i = 0; i < 13; ++i)
        {
            const float f = float(i);
            // Spreads the particles through and past the field. World z runs from -3.6 to 3.6,
            // which the 1.25 scale turns into -4.5 to 4.5, so the first and last particles lie
            // beyond the end range of 3.
            Place(particles, i, std::sin(f * 1.3f) * 2.5f, std::cos(f * 0.7f) * 1.2f, (f - 6.0f) * 0.6f);
            particles->velocity.x[i] = 0.1f * f;
            particles->velocity.y[i] = -0.2f;
            particles->velocity.z[i] = 0.05f * f;
            particles->moduleVelocity.x[i] = 0.3f;
            particles->moduleVelocity.z[i] = -0.1f * f;
            // Sizes and speeds differ from particle to particle because drag depends on both here;
            // equal values would hide a mix-up between lanes.
            particles->size.x[i] = 0.2f + 0.05f * f;
        }
        particles.Pad();
        std::vector<ForceFieldParticle> expected;
        for (size_t i = 0; i < 13; ++i)
        {
            // Works on a copy, so the buffer still holds the starting state when the kernel runs
            // below.
            ForceFieldParticle p = ParticleAt(*particles, i);
            ForceFieldReference(shape, p, toField, toSimulation, params, 0.05f, 0.9f);
            expected.push_back(p);
        }
        const float dt[4] = {0.05f, 0.05f, 0.05f, 0.05f};
        const float multiplier[4] = {0.9f, 0.9f, 0.9f, 0.9f};
        ApplyForceFieldShape(shape, *particles, 0, 13, toField, toSimulation, params, dt, multiplier);
        int changed = 0;
        for (size_t i = 0; i < 13; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(FieldBits(particles->velocity.x[i]), FieldBits(expected[i].velocity[0]));
            EXPECT_EQ(FieldBits(particles->velocity.y[i]), FieldBits(expected[i].velocity[1]));
            EXPECT_EQ(FieldBits(particles->velocity.z[i]), FieldBits(expected[i].velocity[2]));
            // Velocity y starts at -0.2 for every particle, so any other value means the field
            // reached it.
            changed += particles->velocity.y[i] != -0.2f ? 1 : 0;
        }
        // The case reaches both sides of the range.
        EXPECT_GT(changed, 1);
        EXPECT_LT(changed, 13);
        // Lanes past the padded group are not written.
        EXPECT_EQ(ParticleTestBuffer::Lane(particles->velocity.x, 16), orvan::test::kParticleGuard);
    }
}

// Turned fields skip groups that are wholly outside before turning them. Groups placed on either
// side of every shape's range, and of the margin that shortcut leaves, must still give the
// reference's bits, whatever the start range and however far the turn goes.
TEST(ForceFieldKernels, TurnedGroupsNearTheRangeEqualTheReference)
{
    // Unit directions, so each group sits at one distance from the centre.
    const Vector3f directions[4] = {Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.6f, 0.0f, 0.8f), Vector3f(0.48f, 0.6f, 0.64f), Vector3f(0.0f, -1.0f, 0.0f)};
    // With start 1, end 2 and length 2: the sphere's end, the cylinder's rim (√5) and the box's
    // corner (2√3), each just inside and just past the shortcut's margin, and short of the start.
    const float distances[] = {2.002f, 2.1f, 0.999f, 0.9f, 2.25f, 2.3f, 3.46f, 3.5f, 5.0f};
    // Points farther than the end range that the box or the cylinder still holds unturned.
    const Vector3f corners[4] = {Vector3f(1.8f, 1.8f, 0.5f), Vector3f(1.9f, -1.2f, 1.9f), Vector3f(1.9f, 0.9f, 0.0f), Vector3f(0.0f, -0.95f, 1.9f)};
    struct Variant
    {
        const char* label;
        float start;
        float randomness[2];
    } variants[] = {
        {"a turn within a turn", 1.0f, {0.5f, 0.25f}},
        {"a negative start keeps nobody out", -1.0f, {0.5f, 0.25f}},
        {"a turn of many turns takes the exact test", 1.0f, {5.0f, 0.0f}},
        {"a negative randomness on the other axis", 1.0f, {0.3f, -3.0f}},
    };
    constexpr size_t kGroups = std::size(distances) + 2;
    // Nine distances plus the corner group and the mixed group make 11 groups, or 44 particles.
    // All groups are full, so no padding lane affects whether a group is skipped.
    constexpr size_t kCount = kGroups * 4;
    int reached = 0, total = 0;
    for (const Variant& variant : variants)
    {
        SCOPED_TRACE(variant.label);
        ForceFieldParams params(kMemParticles);
        // With start 1 and end 2 the box reaches 2 along each axis, and the cylinder has radius 2
        // and half length 1.
        params.startRange = variant.start;
        params.endRange = 2.0f;
        params.length = 2.0f;
        // Only a positive randomness turns the field, so the variant with 0.3 and -3 turns about
        // one axis only.
        params.rotationRandomness[0] = variant.randomness[0];
        params.rotationRandomness[1] = variant.randomness[1];
        SetConstant(params.gravity, 1.0f);
        SetConstant(params.directionX, 0.5f);
        for (int32_t shape = 0; shape < 4; ++shape)
        {
            SCOPED_TRACE(shape);
            ParticleTestBuffer particles(kCount);
            for (size_t g = 0; g < std::size(distances); ++g)
                for (size_t lane = 0; lane < 4; ++lane)
                {
                    // All four lanes of a group get the same distance in different directions, so
                    // the whole group falls on one side of a spherical limit. At distance 2.1, for
                    // example, lane 1 sits at (1.26, 0, 1.68).
                    const Vector3f at = directions[lane] * distances[g];
                    Place(particles, g * 4 + lane, at.x, at.y, at.z);
                }
            // These points show why the end range alone can't rule a group out. (1.9, 0.9, 0) is
            // about 2.10 from the centre, past the end range of 2, yet its distance from the
            // cylinder's axis is 1.9 and its height is below 1, so the unturned cylinder holds it.
            const size_t cornerGroup = std::size(distances) * 4;
            for (size_t lane = 0; lane < 4; ++lane)
                Place(particles, cornerGroup + lane, corners[lane].x, corners[lane].y, corners[lane].z);
            // One lane inside among three far away.
            const size_t mixedGroup = cornerGroup + 4;
            // Lane 0 is about 1.51 from the centre, between start and end. The other lanes are at
            // distance 4, beyond even the box corner at 3.46, so no turn can bring them in.
            // Skipping the group because most of it is outside would lose lane 0.
            Place(particles, mixedGroup, 1.5f, 0.2f, 0.0f);
            for (size_t lane = 1; lane < 4; ++lane)
                Place(particles, mixedGroup + lane, 0.0f, 0.0f, 4.0f);
            // Only y gets a starting velocity. The count of changed particles below relies on x
            // starting at 0.
            for (size_t i = 0; i < kCount; ++i)
                particles->velocity.y[i] = 0.25f;
            particles.Pad();
            std::vector<ForceFieldParticle> expected;
            for (size_t i = 0; i < kCount; ++i)
            {
                ForceFieldParticle particle = ParticleAt(*particles, i);
                ForceFieldReference(shape, particle, kIdentity, kIdentity, params, 0.1f, 1.0f);
                expected.push_back(particle);
            }
            const float dt[4] = {0.1f, 0.1f, 0.1f, 0.1f};
            ApplyForceFieldShape(shape, *particles, 0, kCount, kIdentity, kIdentity, params, dt, kOnes);
            int changed = 0;
            for (size_t i = 0; i < kCount; ++i)
            {
                SCOPED_TRACE(i);
                EXPECT_EQ(FieldBits(particles->velocity.x[i]), FieldBits(expected[i].velocity[0]));
                EXPECT_EQ(FieldBits(particles->velocity.y[i]), FieldBits(expected[i].velocity[1]));
                EXPECT_EQ(FieldBits(particles->velocity.z[i]), FieldBits(expected[i].velocity[2]));
                changed += particles->velocity.x[i] != 0.0f ? 1 : 0;
            }
            // Summed over all variants and shapes, since a single combination need not have
            // particles on both sides.
            reached += changed;
            total += int(kCount);
        }
    }
    // The cases reach both sides of the ranges.
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, total);
}

// Pins down which limits belong to the field. Start and end range and the hemisphere's y = 0 plane
// are inside, while the cylinder's half length is outside: with length 2, y = 0.99 is in and y = 1
// is out.
TEST(ForceFieldKernels, RangeLimitsAndShapeTestsDecideWhoIsInside)
{
    ForceFieldParams params(kMemParticles);
    params.startRange = 1.0f;
    params.endRange = 2.0f;
    params.length = 2.0f;
    SetConstant(params.gravity, 1.0f);
    struct Case
    {
        const char* label;
        int32_t shape;
        Vector3f position;
        bool inside;
    };
    // Each shape measures distance its own way. The box corner (1.8, 1.8, 1.8) is about 3.12 from
    // the centre and still inside, because no coordinate exceeds 2. The cylinder point (0, 0.5,
    // 1.5) counts as 1.5 from the axis.
    const Case cases[] = {
        {"sphere at the end range", kForceFieldShapeSphere, Vector3f(2.0f, 0.0f, 0.0f), true},
        {"sphere at the start range", kForceFieldShapeSphere, Vector3f(0.0f, 1.0f, 0.0f), true},
        {"sphere just beyond the end", kForceFieldShapeSphere, Vector3f(2.0001f, 0.0f, 0.0f), false},
        {"sphere short of the start", kForceFieldShapeSphere, Vector3f(0.0f, 0.0f, 0.999f), false},
        {"hemisphere at y 0", kForceFieldShapeHemisphere, Vector3f(1.5f, 0.0f, 0.0f), true},
        {"hemisphere below y 0", kForceFieldShapeHemisphere, Vector3f(1.5f, -0.01f, 0.0f), false},
        {"cylinder inside its length", kForceFieldShapeCylinder, Vector3f(1.5f, 0.99f, 0.0f), true},
        {"cylinder at half its length", kForceFieldShapeCylinder, Vector3f(1.5f, 1.0f, 0.0f), false},
        {"cylinder measures from its axis", kForceFieldShapeCylinder, Vector3f(0.0f, 0.5f, 1.5f), true},
        {"box corner", kForceFieldShapeBox, Vector3f(1.8f, 1.8f, 1.8f), true},
        {"box beyond a face", kForceFieldShapeBox, Vector3f(2.1f, 0.0f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Vector3f v = VelocityAfter(c.shape, params, c.position);
        // The particle starts at rest, so any nonzero component means the field acted on it. All
        // three are checked because gravity points a different way for each position.
        EXPECT_EQ(v.x != 0.0f || v.y != 0.0f || v.z != 0.0f, c.inside);
    }
}

// At distance 1 in a field that ends at 2, focus 0 pulls toward the centre and focus 1 pushes
// outward, both with the full strength of 3. The sign depends on the position: at (0, -1, 0) a y
// velocity of -3 is outward.
TEST(ForceFieldKernels, GravityFocusChoosesPullOrPush)
{
    ForceFieldParams params(kMemParticles);
    params.endRange = 2.0f;
    SetConstant(params.gravity, 3.0f);
    params.gravityFocus = 0.0f;
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, Vector3f(1.0f, 0.0f, 0.0f)).x, -3.0f);
    params.gravityFocus = 1.0f;
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, Vector3f(0.0f, -1.0f, 0.0f)).y, -3.0f);
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, Vector3f(1.0f, 0.0f, 0.0f)).x, 3.0f);
    // The cylinder pulls toward its axis, not its centre.
    params.gravityFocus = 0.0f;
    // The point is 0.3 above the centre, so a pull toward the centre would give a y component. An
    // exact 0 in y and the full -3 in z show that height plays no part.
    const Vector3f toAxis = VelocityAfter(kForceFieldShapeCylinder, params, Vector3f(0.0f, 0.3f, 1.0f));
    EXPECT_EQ(toAxis.y, 0.0f);
    EXPECT_EQ(toAxis.z, -3.0f);
}

// Runs each effect at two steps. Direction 2 gives 2 × 0.5 = 1 and 2 × 0.25 = 0.5, whereas gravity
// 2 gives -2 at both steps.
TEST(ForceFieldKernels, DirectionAndDragScaleWithTheStepGravityDoesNot)
{
    ForceFieldParams params(kMemParticles);
    params.endRange = 4.0f;
    SetConstant(params.directionY, 2.0f);
    const Vector3f p(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.5f).y, 1.0f);
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.25f).y, 0.5f);
    // The previous effect is set back to zero before the next one is tried, so each result comes
    // from a single setting.
    SetConstant(params.directionY, 0.0f);
    SetConstant(params.gravity, 2.0f);
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.5f).x, -2.0f);
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.25f).x, -2.0f);
    SetConstant(params.gravity, 0.0f);
    SetConstant(params.drag, 1.0f);
    // Drag takes a fixed amount off the speed instead of a fraction of it: 4 - 1 × 0.5 = 3.5, then
    // 4 - 1 × 0.25 = 3.75. A proportional drag would have given 2 and 3.
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(0, 4.0f, 0), Vector3f(0, 0, 0), 0.5f).y, 3.5f);
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(0, 4.0f, 0), Vector3f(0, 0, 0), 0.25f).y, 3.75f);
}

// Drag works on velocity plus animated velocity. The total here is 1 + 0.5 = 1.5 and a drag of 100
// is far more than that, so the reduction has to stop at a total of zero; otherwise the particle
// would shoot backwards.
TEST(ForceFieldKernels, DragStopsTheTotalMotionAndNeverReversesIt)
{
    ForceFieldParams params(kMemParticles);
    params.endRange = 4.0f;
    SetConstant(params.drag, 100.0f);
    const Vector3f p(0.0f, 1.0f, 0.0f);
    // Velocity becomes minus the animated velocity: the particle stands still.
    const Vector3f stopped = VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(stopped.x, -0.5f);
    EXPECT_EQ(stopped.y, 0.0f);
    // Already at rest in total: it stays so (no division by the zero speed).
    const Vector3f resting = VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(resting.x, -0.5f);
    EXPECT_FALSE(std::isnan(resting.y));
}

// With a single texel every position samples the same vector. Speed 1 and attraction 1 replace the
// starting velocity of 5 outright, so the result is the texel's x, y and z, and its fourth
// component of 9 appears nowhere.
TEST(ForceFieldKernels, AOneTexelVectorFieldActsAlikeEverywhereInRange)
{
    ForceFieldParams params(kMemParticles);
    params.endRange = 3.0f;
    SetConstant(params.vectorFieldSpeed, 1.0f);
    SetConstant(params.vectorFieldAttraction, 1.0f);
    params.cachedWidth = params.cachedHeight = params.cachedDepth = 1;
    params.cachedTexels.push_back(Vector4f(0.25f, -1.0f, 2.0f, 9.0f));
    for (const Vector3f& p : {Vector3f(0.1f, 0.0f, 0.0f), Vector3f(-2.0f, 1.0f, 1.5f), Vector3f(0.0f, 2.9f, 0.0f)})
    {
        const Vector3f v = VelocityAfter(kForceFieldShapeSphere, params, p, Vector3f(5.0f, 5.0f, 5.0f));
        EXPECT_EQ(v.x, 0.25f);
        EXPECT_EQ(v.y, -1.0f);
        EXPECT_EQ(v.z, 2.0f);
    }
    // Without texels the effect is off whatever the dimensions say.
    params.cachedTexels.clear();
    // The dimensions still say 1 × 1 × 1 but there is no texel to read, so the starting velocity
    // of 5 must come through unchanged.
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, Vector3f(0.1f, 0, 0), Vector3f(5, 5, 5)).x, 5.0f);
}

// Negative randomness on both axes must give the same result as none. The second axis stays at
// -0.5 in the last part, so that turn comes from the first axis alone.
TEST(ForceFieldKernels, RotationRandomnessTurnsOnlyWhenPositive)
{
    ForceFieldParams params(kMemParticles);
    params.endRange = 4.0f;
    SetConstant(params.directionX, 1.0f);
    const Vector3f p(0.5f, 0.5f, 0.5f);
    const Vector3f straight = VelocityAfter(kForceFieldShapeSphere, params, p);
    params.rotationRandomness[0] = -3.0f;
    params.rotationRandomness[1] = -0.5f;
    const Vector3f negative = VelocityAfter(kForceFieldShapeSphere, params, p);
    EXPECT_EQ(negative.x, straight.x);
    EXPECT_EQ(negative.y, straight.y);
    // With a turn the push still comes along the field's own x (direction is not turned back).
    params.rotationRandomness[0] = 0.5f;
    const Vector3f turned = VelocityAfter(kForceFieldShapeSphere, params, p);
    EXPECT_EQ(turned.x, 1.0f);
}

// Covers settings that could otherwise divide by zero or act without a meaning. An end range of 0
// has no effect even on a particle at the centre, and a shape number outside 0 to 3 does nothing.
TEST(ForceFieldKernels, DegenerateSettingsLeaveVelocityAlone)
{
    ForceFieldParams params(kMemParticles);
    SetConstant(params.gravity, 1.0f);
    params.endRange = 0.0f;
    EXPECT_EQ(VelocityAfter(kForceFieldShapeSphere, params, Vector3f(0, 0, 0), Vector3f(1, 2, 3)).y, 2.0f);
    // A valid range is restored first, so the unknown shape is the only reason left for the
    // velocity to stay the same.
    params.endRange = 2.0f;
    EXPECT_EQ(VelocityAfter(5, params, Vector3f(1, 0, 0), Vector3f(1, 2, 3)).x, 1.0f);
    // A start range equal to the end range: the one distance inside reads the curves at time 0
    // instead of at a division by zero.
    params.startRange = 2.0f;
    SetCurve(params.gravity, kMinMaxStateCurve, 1.0f, CurveOfKeys({Keyframe(0.0f, 4.0f), Keyframe(1.0f, 8.0f)}));
    // Start, end and distance are all 2, so the position within the range would be 0 / 0. Read at
    // time 0 the curve gives 4, hence a pull of -4; the far end of the curve would give -8.
    const Vector3f atRange = VelocityAfter(kForceFieldShapeSphere, params, Vector3f(2.0f, 0, 0));
    EXPECT_EQ(atRange.x, -4.0f);
    ParticleTestBuffer particles(4);
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    particles->velocity.x[0] = 1.0f;
    ApplyForceFieldSphere(*particles, 0, 4, kIdentity, kIdentity, params, kOnes, none);
    EXPECT_EQ(particles->velocity.x[0], 1.0f);
}

TEST(ForceFieldKernels, TheKernelAllocatesNothing)
{
    ForceFieldParams params(kMemParticles);
    params.endRange = 3.0f;
    SetCurve(params.gravity, kMinMaxStateCurve, 1.0f,
        CurveOfKeys({Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, -0.5f), Keyframe(1.0f, 0.2f)}));
    SetConstant(params.drag, 0.5f);
    ParticleTestBuffer particles(32);
    // Starts counting only after the params, the curve keys and the buffer exist, so their own
    // allocations stay out of the result. Anything that allocates must be added above this line.
    orvan::test::AllocationCounter counter;
    ApplyForceFieldBox(*particles, 0, 32, kIdentity, kIdentity, params, kOnes, kOnes);
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST(ForceFieldKernels, TurnSineAndCosineHitTheirExactPoints)
{
    const float pi = 3.1415927f;
    const float angles[4] = {0.0f, pi, -pi * 0.5f, pi * 0.25f};
    float c[4], s[4];
    // Takes four angles at once. Angle 0 must give exactly 1 and 0, while the others are allowed a
    // small error, partly because the float pi is not quite π.
    ForceFieldCosSin4(angles, c, s);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(s[0], 0.0f);
    EXPECT_NEAR(c[1], -1.0f, 1e-6f);
    EXPECT_NEAR(s[2], -1.0f, 1e-6f);
    EXPECT_NEAR(c[3], 0.70710677f, 1e-6f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(c[i], std::cos(angles[i]), 2e-6f);
        EXPECT_NEAR(s[i], std::sin(angles[i]), 2e-6f);
    }
}

// The push is force × (1 - d² / r²), directed away from the centre. At distance 1 with radius 2
// that is 4 × (1 - 1/4) = 3, and it reaches 0 at the radius. The particle at the centre has no
// direction to be pushed in and stays at rest.
TEST(WindKernels, SphericalWindFadesWithTheSquareOfTheDistance)
{
    ParticleTestBuffer particles(4);
    Place(particles, 0, 1.0f, 0.0f, 0.0f); // half the radius
    Place(particles, 1, 0.0f, 2.0f, 0.0f); // at the radius
    Place(particles, 2, 0.0f, 0.0f, -3.0f); // beyond it
    Place(particles, 3, 0.0f, 0.0f, 0.0f); // at the centre
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    const float force[4] = {4.0f, 4.0f, 4.0f, 4.0f};
    ApplySphericalWind(*particles, 0, 4, centre, force, 2.0f);
    EXPECT_EQ(particles->velocity.x[0], 3.0f);
    EXPECT_EQ(particles->velocity.y[1], 0.0f);
    EXPECT_EQ(particles->velocity.z[2], 0.0f);
    EXPECT_EQ(particles->velocity.x[3], 0.0f);
    EXPECT_EQ(particles->velocity.y[3], 0.0f);
    for (size_t i = 0; i < 4; ++i)
    {
        const float p[3] = {particles->position.x[i], particles->position.y[i], particles->position.z[i]};
        float added[3];
        SphericalWindReference(p, centre, 4.0f, 2.0f, added);
        // Adding the reference to 0.0 repeats what the kernel does to a velocity that starts at
        // zero. It also turns a -0.0 into 0.0, which would otherwise fail the bit comparison.
        EXPECT_EQ(FieldBits(0.0f + added[0]), FieldBits(particles->velocity.x[i]));
        EXPECT_EQ(FieldBits(0.0f + added[2]), FieldBits(particles->velocity.z[i]));
    }
}

TEST(WindKernels, DirectionalWindPushesByTheUnnormalisedDirection)
{
    ParticleTestBuffer particles(2);
    const float direction[3] = {0.0f, 0.0f, 2.0f};
    const float force[4] = {0.5f, 0.25f, 0.5f, 0.5f};
    ApplyDirectionalWind(*particles, 0, 2, direction, force);
    EXPECT_EQ(particles->velocity.z[0], 1.0f);
    EXPECT_EQ(particles->velocity.z[1], 0.5f);
    EXPECT_EQ(particles->velocity.x[0], 0.0f);
}
