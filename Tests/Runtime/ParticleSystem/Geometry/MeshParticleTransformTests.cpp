// Placement and normal matrices of mesh particles per alignment, mirroring, death, pivot and roll.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include "Runtime/ParticleSystem/Geometry/MeshParticleTransform.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"

namespace
{
// An absolute margin, since sines and cosines of float angles miss 0 and 1 by a few units in the
// last place.
constexpr float kTolerance = 2e-5f;
constexpr float kQuarterTurn = 1.57079632679f;

void ExpectVector(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// One living particle at (1, 2, 3) with size 1 and no turn, so a test states only what differs.
// Its fields may be changed between calls to Transform.
struct OneParticle
{
    OneParticle()
    {
        particles->rotation.z[0] = 0.0f;
        particles->size.x[0] = 1.0f;
        particles->position.x[0] = 1.0f;
        particles->position.y[0] = 2.0f;
        particles->position.z[0] = 3.0f;
    }
    MeshParticleMatrices Transform(MeshParticleAlignmentBody body, const MeshParticlePassValues& pass)
    {
        // Padding on every call lets a test write to the arrays and transform again without a step
        // of its own.
        particles.Pad();
        MeshParticleMatrices m;
        MeshParticleTransformFor(body, 0, pass, *particles, m);
        return m;
    }
    orvan::test::ParticleTestBuffer particles{1};
};

TEST(MeshParticleTransform, EulerAnglesTurnZThenXThenYAndAlignToDirectionNegatesThem)
{
    OneParticle p;
    // 3D rotation is switched on before the x and y angles are written, the same order the batch
    // test keeps.
    p.particles->Enable3DRotation();
    p.particles->rotation.x[0] = p.particles->rotation.y[0] = 0.0f;
    p.particles->rotation.z[0] = kQuarterTurn;
    MeshParticlePassValues pass;
    ExpectVector(p.Transform(kMeshAlignShared, pass).c0, Vector3f(0, 1, 0), "x axis under World");
    pass.negateEuler = true;
    ExpectVector(p.Transform(kMeshAlignShared, pass).c0, Vector3f(0, -1, 0), "negated");
    // Order: z first, then x: (0, 0, 90°) then x 90° takes the x axis (now +y) to +z.
    pass.negateEuler = false;
    p.particles->rotation.x[0] = kQuarterTurn;
    // Turning about x first would leave the x axis where it is, and z would then take it to (0, 1,
    // 0). The result (0, 0, 1) therefore fixes the order.
    ExpectVector(p.Transform(kMeshAlignShared, pass).c0, Vector3f(0, 0, 1), "z then x");
}

TEST(MeshParticleTransform, AxisAngleTurnsAboutTheParticleAxisAndAZeroAxisMeansUp)
{
    OneParticle p;
    p.particles->EnableRotationAxis();
    p.particles->rotationAxis.x[0] = p.particles->rotationAxis.y[0] = p.particles->rotationAxis.z[0] = 0.0f;
    p.particles->rotation.z[0] = kQuarterTurn;
    MeshParticlePassValues pass;
    // About +y by 90°: x goes to -z.
    ExpectVector(p.Transform(kMeshAlignShared, pass).c0, Vector3f(0, 0, -1), "zero axis");
    // The axis has length 4, yet the expected column has length 1: only the axis direction may
    // count, or the copy would be scaled.
    p.particles->rotationAxis.z[0] = 4.0f;
    ExpectVector(p.Transform(kMeshAlignShared, pass).c0, Vector3f(0, 1, 0), "about z");
    // The roll is undone about the mesh's z first: a roll of 90° cancels the particle's angle.
    pass.roll = kQuarterTurn;
    // The axis is still z here, so the turn of 90° and the roll of 90° act about the same line and
    // their difference is no turn at all.
    ExpectVector(p.Transform(kMeshAlignShared, pass).c0, Vector3f(1, 0, 0), "rolled back");
}

TEST(MeshParticleTransform, ADeadParticleCollapsesOntoItsPositionAndThePivotMovesAlongTheCopysAxes)
{
    OneParticle p;
    MeshParticlePassValues pass;
    pass.simulationToWorld.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    pass.pivotOffset = Vector3f(0.0f, 0.0f, -2.0f);
    p.particles->size.x[0] = 0.5f;
    MeshParticleMatrices m = p.Transform(kMeshAlignShared, pass);
    ExpectVector(m.c2, Vector3f(0, 0, 0.5f), "sized");
    // The pivot's -2 runs along c2, which the size has shortened to 0.5, so z drops by 1 from 3 to
    // 2. The x value is the particle's 1 plus the system's 10.
    ExpectVector(m.t, Vector3f(11.0f, 2.0f, 3.0f - 1.0f), "pivot scaled by the size");
    // A life of 100 percent counts as dead. The size stays 0.5, so the zero columns come from the
    // life value alone.
    p.particles->lifePercent[0] = 100.0f;
    m = p.Transform(kMeshAlignShared, pass);
    ExpectVector(m.c0, Vector3f(0, 0, 0), "dead");
    ExpectVector(m.c1, Vector3f(0, 0, 0), "dead");
    // With zero columns the pivot adds nothing, and z is back at the particle's own 3.
    ExpectVector(m.t, Vector3f(11.0f, 2.0f, 3.0f), "dead translation");
    // The normal matrix carries the rotation alone.
    ExpectVector(m.n0, Vector3f(1, 0, 0), "normal matrix");
}

TEST(MeshParticleTransform, VelocityAndFacingBuildTheirBasisPerParticleWithFallbacks)
{
    OneParticle p;
    MeshParticlePassValues pass;
    // No velocity: the identity basis.
    MeshParticleMatrices m = p.Transform(kMeshAlignVelocity, pass);
    ExpectVector(m.c0, Vector3f(1, 0, 0), "still");
    ExpectVector(m.c2, Vector3f(0, 0, 1), "still");
    // Straight up: right falls back to x, up is -z.
    p.particles->velocity.y[0] = 3.0f;
    m = p.Transform(kMeshAlignVelocity, pass);
    ExpectVector(m.c0, Vector3f(1, 0, 0), "up: right");
    ExpectVector(m.c1, Vector3f(0, 0, -1), "up: up");
    // Forward is the velocity (0, 3, 0) brought to length 1, so the speed does not stretch the
    // copy. Right cross up gives forward, which keeps the basis free of mirroring.
    ExpectVector(m.c2, Vector3f(0, 1, 0), "up: forward");
    // Facing from a camera at the particle: forward (0, 0, 1).
    pass.cameraPosition = Vector3f(1.0f, 2.0f, 3.0f);
    // Camera and particle share a position, so their difference is zero and gives no direction;
    // the fixed forward stands in for it.
    m = p.Transform(kMeshAlignFacing, pass);
    ExpectVector(m.c2, Vector3f(0, 0, 1), "at the camera");
    // Straight above the camera along its up axis: right falls back to x.
    pass.cameraPosition = Vector3f(1.0f, -5.0f, 3.0f);
    // From the camera at y -5 to the particle at y 2 the difference is (0, 7, 0), parallel to the
    // up axis. A cross product of the two is zero, hence the fallback.
    m = p.Transform(kMeshAlignFacing, pass);
    ExpectVector(m.c0, Vector3f(1, 0, 0), "above: right");
    ExpectVector(m.c2, Vector3f(0, 1, 0), "above: forward");
}

// A flip value is the chance per axis that a particle is mirrored, and a mirrored axis shows as a
// negative diagonal entry. The choice has to hold from frame to frame, otherwise copies would
// flicker.
TEST(MeshParticleTransform, FlipMirrorsOnlyTheAxesItAsksForInEveryFrame)
{
    orvan::test::ParticleTestBuffer particles(64);
    for (size_t i = 0; i < 64; ++i)
    {
        particles->size.x[i] = 1.0f;
        particles->rotation.z[i] = 0.0f;
    }
    particles.Pad();
    MeshParticlePassValues pass;
    // A chance of 1 has to mirror all 64 particles on x, while y and z at 0 must stay positive for
    // each of them.
    pass.flip = Vector3f(1.0f, 0.0f, 0.0f);
    int mirrored = 0;
    for (uint32_t i = 0; i < 64; ++i)
    {
        MeshParticleMatrices m;
        MeshParticleTransformFor(kMeshAlignShared, i, pass, *particles, m);
        mirrored += m.c0.x < 0.0f ? 1 : 0;
        EXPECT_GT(m.c1.y, 0.0f);
        EXPECT_GT(m.c2.z, 0.0f);
    }
    EXPECT_EQ(mirrored, 64);
    // Half the particles, the same ones every time.
    pass.flip = Vector3f(0.0f, 0.5f, 0.0f);
    // The first round stores each particle's choice and the second compares against it, with the
    // same pass values and buffer.
    std::vector<bool> first;
    for (int frame = 0; frame < 2; ++frame)
        for (uint32_t i = 0; i < 64; ++i)
        {
            MeshParticleMatrices m;
            MeshParticleTransformFor(kMeshAlignShared, i, pass, *particles, m);
            if (frame == 0)
                first.push_back(m.c1.y < 0.0f);
            else
                EXPECT_EQ(m.c1.y < 0.0f, first[i]) << i;
        }
    const auto half = std::count(first.begin(), first.end(), true);
    // The bounds are wide around 32 because each particle decides for itself, so the share need
    // not be exactly half.
    EXPECT_GT(half, 16);
    EXPECT_LT(half, 48);
}

TEST(MeshParticleTransform, PassValuesGiveEachAlignmentItsBasisScaleAndRoll)
{
    ParticleRenderData data;
    ParticleRenderSettings settings;
    data.systemMatrix.SetScale(Vector3f(2.0f, 1.0f, 1.0f));
    // The same factor of 2 is present in the matrix and in the emitter scale. Using both would
    // make the copy four times as wide, so each mode takes just one of them.
    data.emitterScale = Vector3f(2.0f, 1.0f, 1.0f);
    // These bounds are 2 units long on each axis, which is the factor the pivot is multiplied by
    // further down.
    const Vector3f lo(-1.0f, -1.0f, -1.0f), hi(1.0f, 1.0f, 1.0f);
    // Local with hierarchy scaling: the matrix's columns, no emitter scale; otherwise the rotation
    // and the emitter scale. Both make the copy twice as wide.
    data.flags = kParticleFlagScaledLocal;
    MeshParticlePassValues local = MakeMeshParticlePassValues(data, settings, nullptr, kAlignLocal, lo, hi);
    ExpectVector(local.basis.b0, Vector3f(2, 0, 0), "scaled local basis");
    ExpectVector(local.emitterScale, Vector3f(1, 1, 1), "scaled local scale");
    data.flags = 0;
    local = MakeMeshParticlePassValues(data, settings, nullptr, kAlignLocal, lo, hi);
    ExpectVector(local.basis.b0, Vector3f(1, 0, 0), "local basis");
    ExpectVector(local.emitterScale, Vector3f(2, 1, 1), "local scale");
    // View: b2 is the viewing direction, the camera's back axis negated.
    const MeshParticlePassValues view = MakeMeshParticlePassValues(data, settings, nullptr, kAlignView, lo, hi);
    ExpectVector(view.basis.b2, Vector3f(0, 0, -1), "view forward");
    // The pivot in mesh-bounds sizes, z negated.
    settings.m_Pivot = Vector3f(0.5f, 0.0f, 1.0f);
    // x is 0.5 * 2 = 1 and z is 1 * 2 with its sign turned, -2.
    ExpectVector(MakeMeshParticlePassValues(data, settings, nullptr, kAlignWorld, lo, hi).pivotOffset, Vector3f(1.0f, 0.0f, -2.0f), "pivot");
    // A camera rolled 30° about its viewing axis: View and Facing take the roll off unless allowed.
    data.cameraRotation = Quaternionf(0.0f, 0.0f, std::sin(0.26179939f), std::cos(0.26179939f));
    settings.m_AllowRoll = 0;
    // A quaternion holds the sine and cosine of half the angle, here 0.2618, so the full roll is
    // 0.5236 radians. fabs leaves the direction of the roll open.
    for (int32_t alignment : {int32_t(kAlignView), int32_t(kAlignFacing)})
        EXPECT_NEAR(std::fabs(MakeMeshParticlePassValues(data, settings, nullptr, alignment, lo, hi).roll), 0.52359878f, 1e-4f) << alignment;
    for (int32_t alignment : {int32_t(kAlignWorld), int32_t(kAlignLocal), int32_t(kAlignVelocity)})
        EXPECT_EQ(MakeMeshParticlePassValues(data, settings, nullptr, alignment, lo, hi).roll, 0.0f) << alignment;
    settings.m_AllowRoll = 1;
    EXPECT_EQ(MakeMeshParticlePassValues(data, settings, nullptr, kAlignView, lo, hi).roll, 0.0f);
    // Only an enabled shape that aligns to direction negates the Euler angles.
    ParticleSystemModules modules(kMemParticles);
    // Modules are given but the shape is not enabled yet. The next lines switch on both flags,
    // then take the enabled one away again while alignToDirection stays set, which shows that both
    // are needed.
    EXPECT_FALSE(MakeMeshParticlePassValues(data, settings, &modules, kAlignWorld, lo, hi).negateEuler);
    modules.shape.enabled = true;
    modules.shape.alignToDirection = true;
    EXPECT_TRUE(MakeMeshParticlePassValues(data, settings, &modules, kAlignWorld, lo, hi).negateEuler);
    modules.shape.enabled = false;
    EXPECT_FALSE(MakeMeshParticlePassValues(data, settings, &modules, kAlignWorld, lo, hi).negateEuler);
    // Facing in a shadow-map view is drawn as View.
    EXPECT_EQ(MeshParticleBodyFor(kAlignFacing, kParticleFlagShadowCaster), kMeshAlignShared);
    EXPECT_EQ(MeshParticleBodyFor(kAlignFacing, 0), kMeshAlignFacing);
    // An alignment without a body of its own, here the number 7, falls back to the shared one.
    EXPECT_EQ(MeshParticleBodyFor(7, 0), kMeshAlignShared);
}
}

namespace
{
// Per-particle values that reach every branch of the transform: dead particles, zero velocities
// and axes (the fallbacks), negative zeros and sizes.
void FillVariedParticles(orvan::test::ParticleTestBuffer& particles, uint32_t n)
{
    // The periods 3, 4, 5, 6 and 7 overlap differently along the buffer, so special values meet in
    // many mixes and at many batch positions. Particle 0 gets all of them at once.
    ParticleBuffer& b = *particles;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float f = float(i);
        b.position.x[i] = f * 0.37f - 3.0f;
        // Every fifth particle has y at -0.0, which equals 0.0 in a float comparison but not in
        // the bitwise one the batch test makes.
        b.position.y[i] = i % 5 == 0 ? -0.0f : std::sin(f);
        b.position.z[i] = 2.0f - f * 0.11f;
        // All three components are zero for every fourth particle, since the fallback needs a
        // velocity with no length at all.
        b.velocity.x[i] = i % 4 == 0 ? 0.0f : std::cos(f * 1.3f);
        b.velocity.y[i] = i % 4 == 0 ? 0.0f : f * 0.2f;
        b.velocity.z[i] = i % 4 == 0 ? 0.0f : -1.0f;
        b.rotation.z[i] = f * 0.7f - 4.0f;
        // The x and y angles are written only when the buffer uses them, so the caller enables its
        // options before filling.
        if (b.uses3DRotation)
        {
            b.rotation.x[i] = f * -0.3f;
            b.rotation.y[i] = f * 0.9f + 1.0f;
        }
        if (b.usesRotationAxis)
        {
            b.rotationAxis.x[i] = i % 3 == 0 ? 0.0f : 0.5f;
            b.rotationAxis.y[i] = i % 3 == 0 ? 0.0f : -f;
            b.rotationAxis.z[i] = i % 3 == 0 ? 0.0f : 2.0f;
        }
        b.size.x[i] = i % 7 == 0 ? -0.5f : 0.25f + f * 0.1f;
        if (b.uses3DSize)
        {
            b.size.y[i] = 1.5f;
            // z size starts at 0 for particle 0, so a flattened copy is covered too.
            b.size.z[i] = f * 0.05f;
        }
        // Every sixth particle is dead. The others stay alive, because their index never comes
        // near 100 with the 41 particles used at most.
        b.lifePercent[i] = i % 6 == 0 ? 100.0f : f;
        // The product wraps modulo 2^32. The multiplier is odd, so different indices still give
        // different seeds.
        b.randomSeed[i] = i * 2654435761u + 7u;
    }
    particles.Pad();
}
}

TEST(MeshParticleTransform, BatchesGiveEveryParticleTheSingleFormsBitsInEveryLane)
{
    // Each case turns on another mix of code paths. The last has both the rotation axis and the 3D
    // angles on, so the batches must also agree with the single form on which of the two applies.
    const struct
    {
        const char* name;
        bool axis, rotation3D, size3D, negate;
        float roll;
        Vector3f flip, scale, pivot;
    } cases[] = {
        {"plain", false, false, false, false, 0.0f, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {"axis, roll, one flip", true, false, false, false, 0.3f, {0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.2f, -0.1f, 0.4f}},
        {"euler, negated, scaled", false, true, true, true, -0.7f, {0.0f, 0.5f, 1.0f}, {2.0f, 1.0f, 0.5f}, {0.0f, 0.0f, -0.3f}},
        {"euler, every flip", true, true, false, false, 0.0f, {0.3f, 0.6f, 0.9f}, {1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},
    };
    // 23 reaches every lane width's tail; 41 fills a whole run of wide batches and ends a range
    // exactly on a batch, with guard lanes after it.
    for (const uint32_t kParticles : {23u, 41u})
    for (const auto& c : cases)
    {
        orvan::test::ParticleTestBuffer particles(kParticles);
        if (c.axis)
            particles->EnableRotationAxis();
        if (c.rotation3D)
            particles->Enable3DRotation();
        if (c.size3D)
            particles->Enable3DSize();
        // Runs after the Enable calls, since it fills the optional arrays only when their option
        // is already on.
        FillVariedParticles(particles, kParticles);
        MeshParticlePassValues pass;
        // A turn about z built from 0.6 and 0.8, so the columns keep length 1 without being
        // aligned to the world axes.
        pass.basis = {Vector3f(0.8f, 0.6f, 0.0f), Vector3f(-0.6f, 0.8f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
        // The quaternion is a 45° turn about z, and the scale of 2 on y is uneven, so swapped
        // rotation and scale would show in the result.
        pass.simulationToWorld.SetTRS(Vector3f(1.0f, -2.0f, 0.5f), Quaternionf(0.0f, 0.0f, 0.38268343f, 0.92387953f), Vector3f(1.0f, 2.0f, 1.0f));
        pass.emitterScale = c.scale;
        pass.pivotOffset = c.pivot;
        pass.flip = c.flip;
        pass.roll = c.roll;
        pass.negateEuler = c.negate;
        pass.cameraUp = Vector3f(0.0f, 0.0f, 1.0f);
        pass.cameraPosition = Vector3f(0.0f, -5.0f, 1.0f);
        // A draw order that visits particles out of turn and twice.
        std::vector<uint32_t> order(kParticles);
        // 5 shares no factor with 23 or 41, so this visits each particle once. For 23 it starts 3,
        // 8, 13, 18, 0.
        for (uint32_t j = 0; j < kParticles; ++j)
            order[j] = (j * 5 + 3) % kParticles;
        // Slot 4 now repeats slot 1, which for 23 particles means 3, 8, 13, 18, 8. A batch may
        // then hold one particle twice.
        order[4] = order[1];
        for (const MeshParticleAlignmentBody body : {kMeshAlignShared, kMeshAlignFacing, kMeshAlignVelocity})
        {
            // The extra block leaves lanes behind the results. With 8 lanes, 23 particles get 24
            // lanes for 22 range results, and 41 get 48 lanes for 40.
            const size_t blocks = kParticles / MeshParticleMatrixBlock::kLanes + 1;
            std::vector<MeshParticleMatrices> single(kParticles);
            std::vector<MeshParticleMatrixBlock> range(blocks), slots(blocks);
            // A known byte pattern goes in first and is copied to `guard`, so a lane the range
            // must not touch can be compared with what it held.
            std::memset(range.data(), 0x5A, blocks * sizeof(MeshParticleMatrixBlock));
            const std::vector<MeshParticleMatrixBlock> guard = range;
            for (uint32_t j = 0; j < kParticles; ++j)
                MeshParticleTransformFor(body, j, pass, *particles, single[j]);
            // The batch forms take the body as a template argument, which must be a constant, so a
            // run-time value has to be mapped case by case.
            switch (body)
            {
            case kMeshAlignFacing:
                // The range starts at particle 1 and covers one fewer than the buffer holds. Lane
                // j therefore belongs to particle j + 1, and reading starts off a batch boundary.
                MeshParticleTransformRange<kMeshAlignFacing>(1, kParticles - 1, pass, *particles, range.data());
                MeshParticleTransformSlots<kMeshAlignFacing>(order.data(), kParticles, pass, *particles, slots.data());
                break;
            case kMeshAlignVelocity:
                MeshParticleTransformRange<kMeshAlignVelocity>(1, kParticles - 1, pass, *particles, range.data());
                MeshParticleTransformSlots<kMeshAlignVelocity>(order.data(), kParticles, pass, *particles, slots.data());
                break;
            default:
                MeshParticleTransformRange<kMeshAlignShared>(1, kParticles - 1, pass, *particles, range.data());
                MeshParticleTransformSlots<kMeshAlignShared>(order.data(), kParticles, pass, *particles, slots.data());
                break;
            }
            for (uint32_t j = 0; j < kParticles; ++j)
            {
                // The range has kParticles - 1 results, so the last j is checked for the slots
                // alone.
                if (j + 1 < kParticles)
                {
                    const MeshParticleMatrices m = MeshParticleMatricesAt(range.data(), j).Get();
                    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 differ, and
                    // a NaN equals itself if its bits match.
                    EXPECT_EQ(std::memcmp(&m, &single[j + 1], sizeof(MeshParticleMatrices)), 0) << c.name << ", body " << int(body) << ", range " << j;
                }
                const MeshParticleMatrices m = MeshParticleMatricesAt(slots.data(), j).Get();
                EXPECT_EQ(std::memcmp(&m, &single[order[j]], sizeof(MeshParticleMatrices)), 0) << c.name << ", body " << int(body) << ", slot " << j;
            }
            // Every lane from the range's count on keeps its bytes.
            for (uint32_t j = kParticles - 1; j < blocks * MeshParticleMatrixBlock::kLanes; ++j)
                for (uint32_t k = 0; k < MeshParticleMatrixBlock::kFields; ++k)
                    EXPECT_EQ(std::memcmp(&range[j / 8].field[k][j % 8], &guard[j / 8].field[k][j % 8], 4), 0)
                        << c.name << ", body " << int(body) << ": the range wrote lane " << j << " past its end";
        }
    }
}
