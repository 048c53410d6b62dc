// Billboard corners, UVs, normals and custom rows, read back from the vertices the jobs wrote.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/ParticleSystem/Geometry/BillboardVertexWriters.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Runtime/ParticleSystem/Geometry/ParticleGeometryTestFixture.h"
#include "Tests/Support/AllocationCounter.h"

namespace orvan::test
{
namespace
{
// Mirrors the default vertex layout byte for byte: position at offset 0, normal at 12, colour at
// 24, UV at 28. The assertion pins the total at 36, so padding or a new field fails the build
// before vertices can be misread.
struct DefaultVertex
{
    float position[3];
    float normal[3];
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(DefaultVertex) == 36);

class BillboardWriterTest : public ParticleGeometryTest
{
protected:
    // One batch with one renderer; the vertices of its slice.
    const uint8_t* Write(ParticleSystem&, TestParticleRenderer& renderer, const ParticleRenderContext& context = ParticleRenderContext())
    {
        // The batch writes into the renderer's own draw record, so the returned pointer is the
        // first vertex of that renderer's slice, not the start of the vertex buffer.
        RunBatch({&renderer}, context);
        return Bytes(renderer.draw.vertexBuffer, renderer.draw.vertexByteOffset);
    }
    static DefaultVertex VertexAt(const uint8_t* vertices, int index)
    {
        // Copying keeps the read valid for vertices at any byte address. The step of 36 holds for
        // the default layout alone; tests with custom streams must compute their own offsets.
        DefaultVertex v;
        std::memcpy(&v, vertices + 36 * index, 36);
        return v;
    }
};

// The default tolerance suits corners that need no rotation. Tests that turn the quad pass a wider
// one, because its sine and cosine come from a polynomial approximation.
void ExpectPosition(const DefaultVertex& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.position[0], x, tolerance);
    EXPECT_NEAR(v.position[1], y, tolerance);
    EXPECT_NEAR(v.position[2], z, tolerance);
}

// Size 2 gives a half size of 1, so the upright corner 0 of a particle at (3, 4, 5) lands at (2,
// 5, 5). Corner 2 lies opposite it through the centre, at (4, 3, 5), which is why its expected
// offset is corner 0's negated.
TEST_F(BillboardWriterTest, ViewAlignedQuadsHaveTheirCornersUVsAndNormals)
{
    struct Case
    {
        const char* name;
        float rotation;
        float corner0[2];
        float corner1[2];
    } cases[] = {
        {"upright", 0.0f, {-1.0f, 1.0f}, {1.0f, 1.0f}},
        // A quarter turn of the rotation moves corner 0 (top-left) to the top-right.
        {"quarter turn", 1.5707963f, {1.0f, 1.0f}, {1.0f, -1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestParticle p;
        p.position = Vector3f(3.0f, 4.0f, 5.0f);
        p.size = 2.0f;
        p.rotation = c.rotation;
        p.color = 0x80402010u;
        ParticleSystem* system = AddSystemWith(c.name, {p});
        TestParticleRenderer r(&system->GetGameObject());
        r.renderData.maxOffset = -1.0f;
        const uint8_t* v = Write(*system, r);
        const DefaultVertex v0 = VertexAt(v, 0);
        const DefaultVertex v1 = VertexAt(v, 1);
        ExpectPosition(v0, 3.0f + c.corner0[0], 4.0f + c.corner0[1], 5.0f, 2e-4f);
        ExpectPosition(v1, 3.0f + c.corner1[0], 4.0f + c.corner1[1], 5.0f, 2e-4f);
        ExpectPosition(VertexAt(v, 2), 3.0f - c.corner0[0], 4.0f - c.corner0[1], 5.0f, 2e-4f);
        EXPECT_EQ(v0.color, 0x80402010u);
        // Corners run clockwise from the top left, with V equal to 1 along the top edge. The
        // rotation moves positions but leaves these pairs alone, so both cases share one table and
        // compare exactly.
        const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(VertexAt(v, k).uv[0], uvs[k][0]);
            EXPECT_EQ(VertexAt(v, k).uv[1], uvs[k][1]);
        }
        // Default normal direction 1: the camera's back axis, no bend.
        EXPECT_NEAR(v0.normal[2], 1.0f, 1e-6f);
        EXPECT_NEAR(v0.normal[0], 0.0f, 1e-6f);
    }
}

TEST_F(BillboardWriterTest, FillerSlotsRepeatTheLastParticleAndDeadParticlesCollapse)
{
    // Five particles fill one group of four and start a second, so the written count rounds up to
    // eight quads and the last three are filler.
    std::vector<TestParticle> particles(5);
    for (int i = 0; i < 5; ++i)
        particles[i].position = Vector3f(float(10 * i), 0.0f, 0.0f);
    // At 100 percent of its lifetime a particle counts as dead. It keeps its slot, so the
    // particles after it do not move up.
    particles[2].lifePercent = 100.0f;
    ParticleSystem* system = AddSystemWith("five", particles);
    TestParticleRenderer r(&system->GetGameObject());
    const uint8_t* v = Write(*system, r);
    // Quads 5-7 repeat particle 4.
    for (int q = 5; q < 8; ++q)
        for (int k = 0; k < 4; ++k)
            ExpectPosition(VertexAt(v, 4 * q + k), VertexAt(v, 16 + k).position[0], VertexAt(v, 16 + k).position[1], 0.0f);
    // Particle 2 owns vertices 8 to 11. With all four at its centre the quad has no area and draws
    // nothing, while the quad count stays the same.
    for (int k = 0; k < 4; ++k)
        ExpectPosition(VertexAt(v, 8 + k), 20.0f, 0.0f, 0.0f);
}

// Each particle gets its own seed, and the mirroring decision has to follow from data that stays
// the same between frames; a fresh random draw per write would make particles flicker.
TEST_F(BillboardWriterTest, FlipMirrorsTheChosenParticlesTheSameWayEveryFrame)
{
    std::vector<TestParticle> particles(64);
    for (uint32_t i = 0; i < 64; ++i)
        particles[i].seed = 1000u + 7919u * i;
    ParticleSystem* system = AddSystemWith("flip", particles);
    // Builds a new renderer for each call over the same system, so matching results cannot come
    // from state kept in a renderer. Corner 0 has U = 0 normally and U = 1 when mirrored, which is
    // enough to tell the two apart.
    auto mirroredCount = [&](float flipX) {
        TestParticleRenderer r(&system->GetGameObject());
        r.settings.m_Flip = Vector3f(flipX, 0.0f, 0.0f);
        // The flip amount goes into the settings and the flag into the render data; the test sets
        // both by hand.
        r.renderData.flags |= kParticleFlagFlip;
        const uint8_t* v = Write(*system, r);
        std::vector<bool> mirrored;
        for (int q = 0; q < 64; ++q)
            mirrored.push_back(VertexAt(v, 4 * q).uv[0] == 1.0f);
        return mirrored;
    };
    const std::vector<bool> all = mirroredCount(1.0f);
    EXPECT_EQ(std::count(all.begin(), all.end(), true), 64);
    const std::vector<bool> half = mirroredCount(0.5f);
    const long halfCount = std::count(half.begin(), half.end(), true);
    // An even split would be 32 of 64. The bounds accept 17 to 47, and since the seeds are fixed
    // the count does not vary between runs.
    EXPECT_GT(halfCount, 16);
    EXPECT_LT(halfCount, 48);
    EXPECT_EQ(mirroredCount(0.5f), half);
}

// Vertices 0 and 3 sit at the head and vertex 1 at the tail. With velocity 4, velocity scale 0.25,
// length scale 2 and size 1, the tail trails by about 4 x 0.25 + 2 x 1 = 3 along negative X.
TEST_F(BillboardWriterTest, StretchedQuadsRunFromTheHeadBackAlongTheVelocity)
{
    TestParticle p;
    p.position = Vector3f(0.0f, 0.0f, -10.0f);
    p.velocity = Vector3f(4.0f, 0.0f, 0.0f);
    p.size = 1.0f;
    ParticleSystem* system = AddSystemWith("stretch", {p});
    TestParticleRenderer r(&system->GetGameObject());
    r.settings.m_RenderMode = kRenderStretched;
    r.settings.m_LengthScale = 2.0f;
    r.settings.m_VelocityScale = 0.25f;
    const uint8_t* v = Write(*system, r);
    // Head at the centre, tail behind it by velocity × 0.25 + lengthScale × size (1 + 2 = 3).
    const DefaultVertex head = VertexAt(v, 0);
    const DefaultVertex tail = VertexAt(v, 1);
    EXPECT_NEAR(head.position[0], 0.0f, 1e-5f);
    // The expected value is about -3.0039 with a tolerance of 0.009, so an exact -3 passes as
    // well. The length is approximate, unlike the head, which must sit on the particle's centre.
    EXPECT_NEAR(tail.position[0], -(1.0f + 2.0f * 1.0019569f), 3.0f * 0.003f);
    // Half width 0.5 across the motion.
    EXPECT_NEAR(std::fabs(head.position[1] - VertexAt(v, 3).position[1]), 1.0f, 1e-5f);
}

TEST_F(BillboardWriterTest, CustomStreamsWriteTheRowAndThePerCornerValues)
{
    TestParticle p;
    p.position = Vector3f(1.0f, 2.0f, 3.0f);
    p.size = 2.0f;
    p.lifePercent = 50.0f;
    ParticleSystem* system = AddSystemWith("custom", {p});
    TestParticleRenderer r(&system->GetGameObject());
    r.settings.m_UseCustomVertexStreams = 1;
    // Colour listed before position; then centre, corner, age, the third UV set.
    const uint8_t list[] = {kStreamColor, kStreamPosition, kStreamCenter, kStreamCorner, kStreamAgeFraction, kStreamTexCoord2, kStreamEnd};
    // The copy includes the end marker, which closes the list.
    std::memcpy(r.settings.m_VertexStreams, list, sizeof(list));
    const uint8_t* v = Write(*system, r);
    // position 12, colour 4, centre 12, corner 4, age 4, uv2 8 = 44.
    ASSERT_EQ(r.settings.vertexStride, 44u);
    for (int k = 0; k < 4; ++k)
    {
        const uint8_t* vertex = v + 44 * k;
        uint32_t color;
        std::memcpy(&color, vertex + 12, 4);
        EXPECT_EQ(color, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(FloatAt(vertex, 16), 1.0f);
        EXPECT_FLOAT_EQ(FloatAt(vertex, 24), 3.0f);
        // The corner stream holds the vertex's index within its quad as a float, 0 to 3, so it
        // differs between vertices where colour, centre and age repeat.
        EXPECT_FLOAT_EQ(FloatAt(vertex, 28), float(k));
        // Age is written as a fraction: 50 percent of the lifetime becomes 0.5.
        EXPECT_FLOAT_EQ(FloatAt(vertex, 32), 0.5f);
        EXPECT_EQ(FloatAt(vertex, 36), 0.0f);
        EXPECT_EQ(FloatAt(vertex, 40), 0.0f);
    }
}

TEST_F(BillboardWriterTest, WithoutRollBillboardsStayUprightUnderARolledCamera)
{
    TestParticle p;
    p.position = Vector3f(0.0f, 0.0f, 0.0f);
    ParticleSystem* system = AddSystemWith("roll", {p});
    const Quaternionf rolled = EulerToQuaternion(Vector3f(0.0f, 0.0f, 30.0f * 3.14159265f / 180.0f), RotationOrder(4));
    ParticleRenderContext context;
    QuaternionToMatrix(rolled, context.cameraToWorld);
    // The context carries the camera's orientation both as a matrix and as a quaternion. They must
    // describe the same rotation, or the writer could see two different cameras.
    context.cameraRotation = rolled;
    for (int allowRoll = 0; allowRoll < 2; ++allowRoll)
    {
        TestParticleRenderer r(&system->GetGameObject());
        r.settings.m_AllowRoll = uint8_t(allowRoll);
        const uint8_t* v = Write(*system, r, context);
        // Top edge (corner 0 to corner 1): level in the world without roll, tilted 30° with it.
        const float dx = VertexAt(v, 1).position[0] - VertexAt(v, 0).position[0];
        const float dy = VertexAt(v, 1).position[1] - VertexAt(v, 0).position[1];
        // The angle of the top edge against the world's X axis shows the roll directly. Its sign
        // is dropped below, so the test fixes the amount of tilt and not its direction.
        const float degrees = std::atan2(dy, dx) * 180.0f / 3.14159265f;
        EXPECT_NEAR(std::fabs(degrees), allowRoll ? 30.0f : 0.0f, 0.05f) << "allowRoll " << allowRoll;
    }
}

TEST(BillboardSinCosTest, PolynomialMatchesTheLibraryWithinItsError)
{
    // The samples pass a full turn (about 6.283) on both sides of zero, so bringing the angle back
    // into the polynomial's range is tested too, including for negative angles.
    for (float theta = -7.0f; theta <= 7.0f; theta += 0.37f)
    {
        float c, s;
        // The cosine is the first output and the sine the second, the reverse of the order in the
        // name.
        BillboardSinCos(theta, c, s);
        EXPECT_NEAR(c, std::cos(theta), 2e-5f) << theta;
        EXPECT_NEAR(s, std::sin(theta), 2e-5f) << theta;
    }
}

// The writer is picked once from settings and flags. A facing billboard falls back to the basis
// family when casting shadows. A pivot of 0.003 counts as none while 0.01 selects the pivot
// variant, so the cut-off lies between them.
TEST(BillboardWriterChoiceTest, PivotColumnAndFamilyFollowTheSettings)
{
    ParticleBuffer buffer(kMemParticles);
    ParticleRenderData data;
    struct Case
    {
        uint16_t mode;
        int32_t alignment;
        float pivotX;
        uint32_t flags;
        BillboardWriterFamily family;
        bool pivot;
    } cases[] = {
        {kRenderBillboard, kAlignView, 0.0f, 0, kBillboardBasis, false},
        {kRenderBillboard, kAlignFacing, 0.0f, 0, kBillboardFacing, false},
        {kRenderBillboard, kAlignFacing, 0.0f, kParticleFlagShadowCaster, kBillboardBasis, false},
        {kRenderBillboard, kAlignVelocity, 0.01f, 0, kBillboardVelocity, true},
        {kRenderBillboard, kAlignWorld, 0.003f, 0, kBillboardBasis, false},
        {kRenderStretched, kAlignView, 0.5f, 0, kBillboardStretched, true},
        {kRenderHorizontal, kAlignView, 0.0f, 0, kBillboardPlaneHorizontal, false},
        {kRenderVertical, kAlignView, 1.0f, 0, kBillboardPlaneVertical, true},
    };
    for (const Case& c : cases)
    {
        ParticleRenderSettings settings;
        settings.m_RenderMode = c.mode;
        settings.m_RenderAlignment = c.alignment;
        settings.m_Pivot = Vector3f(c.pivotX, 0.0f, 0.0f);
        data.flags = c.flags;
        // No modules are passed, so the pivot choice here rests on the settings alone; a sprite
        // sheet can also require the pivot variant.
        const BillboardWriterChoice choice = ChooseBillboardWriter(data, settings, nullptr, buffer);
        EXPECT_EQ(choice.family, c.family) << c.mode << "/" << c.alignment;
        EXPECT_EQ(choice.pivot, c.pivot) << c.mode << "/" << c.alignment;
    }
}
}
}

namespace orvan::test
{
namespace
{
// Corners 0 and 1 of one particle of half size 1 under each family's axes, the camera at the
// origin with the world's axes.
TEST_F(BillboardWriterTest, EachFamilyBuildsItsCornersFromItsOwnAxes)
{
    // The square root of one half. A horizontal quad has its corners at distance 1 from the
    // centre, giving edges of about 1.414, where the other families place corners at plus and
    // minus 1 with edges of 2.
    const float d = 0.70710677f;
    const struct
    {
        const char* name;
        uint16_t mode;
        int32_t alignment;
        Vector3f position;
        Vector3f velocity;
        float rotationX;
        Vector3f corner0, corner1;
    } cases[] = {
        {"world", kRenderBillboard, kAlignWorld, {0, 0, 5}, {0, 0, 0}, 0.0f, {-1, 1, 5}, {1, 1, 5}},
        {"facing ahead", kRenderBillboard, kAlignFacing, {0, 0, 5}, {0, 0, 0}, 0.0f, {-1, 1, 5}, {1, 1, 5}},
        {"facing aside", kRenderBillboard, kAlignFacing, {5, 0, 0}, {0, 0, 0}, 0.0f, {5, 1, 1}, {5, 1, -1}},
        {"velocity up", kRenderBillboard, kAlignVelocity, {0, 0, 0}, {0, 3, 0}, 0.0f, {1, 0, 1}, {-1, 0, 1}},
        {"horizontal", kRenderHorizontal, kAlignView, {0, 0, 0}, {0, 0, 0}, 0.0f, {d, 0, d}, {-d, 0, d}},
        {"basis 3D tipped", kRenderBillboard, kAlignView, {0, 0, 0}, {0, 0, 0}, 1.5707963f, {-1, 0, -1}, {1, 0, -1}},
    };
    // A particle at (5, 0, 0) facing the camera at the origin keeps both corners at x = 5, in the
    // plane across the view line. A velocity along Y likewise puts both corners at y = 0, so the
    // quad lies across its motion.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestParticle p;
        p.position = c.position;
        p.velocity = c.velocity;
        p.size = 2.0f;
        ParticleSystem* system = AddSystemWith(c.name, {p});
        if (c.rotationX != 0.0f)
        {
            // The X and Y rotation columns are written after 3D rotation is enabled. Y is set to
            // zero explicitly so that the result depends on the X turn alone, which takes the top
            // edge from y = 1 to z = -1.
            system->particles->Enable3DRotation();
            system->particles->rotation.x[0] = c.rotationX;
            system->particles->rotation.y[0] = 0.0f;
        }
        TestParticleRenderer r(&system->GetGameObject());
        r.settings.m_RenderMode = c.mode;
        r.settings.m_RenderAlignment = c.alignment;
        const uint8_t* v = Write(*system, r);
        ExpectPosition(VertexAt(v, 0), c.corner0.x, c.corner0.y, c.corner0.z, 2e-4f);
        ExpectPosition(VertexAt(v, 1), c.corner1.x, c.corner1.y, c.corner1.z, 2e-4f);
    }
}

// Particle i of a varied set; count 1 writes it alone.
void FillVariedParticles(ParticleBuffer& buffer, const std::vector<uint32_t>& which)
{
    // The 3D columns are enabled before the buffer is sized, so that X, Y and Z all have room for
    // the particles when the loop writes them.
    buffer.Enable3DRotation();
    buffer.Enable3DSize();
    buffer.Reserve(32);
    buffer.Resize(which.size());
    for (size_t slot = 0; slot < which.size(); ++slot)
    {
        // Values derive from the particle's number, not from its slot. Particle 7 therefore has
        // the same data in slot 7 of a full buffer and in slot 0 of a buffer holding it alone,
        // which the lane test relies on.
        const float i = float(which[slot]);
        buffer.position.x[slot] = 0.7f * i - 3.0f;
        buffer.position.y[slot] = 0.3f * i * i - 1.0f;
        buffer.position.z[slot] = 5.0f + 0.25f * i;
        buffer.velocity.x[slot] = 1.0f - 0.4f * i;
        buffer.velocity.y[slot] = 0.5f + 0.1f * i;
        buffer.velocity.z[slot] = which[slot] == 3 ? 0.0f : 0.2f * i;
        buffer.moduleVelocity.x[slot] = 0.05f * i;
        buffer.moduleVelocity.y[slot] = buffer.moduleVelocity.z[slot] = 0.0f;
        buffer.rotation.x[slot] = 0.3f * i;
        buffer.rotation.y[slot] = -0.2f * i;
        buffer.rotation.z[slot] = 0.9f * i - 2.0f;
        buffer.size.x[slot] = 0.5f + 0.1f * i;
        buffer.size.y[slot] = 1.5f - 0.1f * i;
        buffer.size.z[slot] = 1.0f;
        // The factor differs per particle, and for the numbers used here no byte carries into the
        // next, so a colour taken from the wrong lane shows up in all four bytes.
        buffer.color[slot] = 0x01020304u * (which[slot] + 1);
        // Particle 6 is dead by choice, and particle 10 also reaches 100. The lane test thus has a
        // dead particle within a group of four and another as the last one, which the filler slot
        // repeats in buffer order.
        buffer.lifePercent[slot] = which[slot] == 6 ? 100.0f : 10.0f * i;
        buffer.startLifetimeReciprocal[slot] = 1.0f;
        buffer.randomSeed[slot] = 977u * (which[slot] + 1);
    }
}

// The four-wide writers must give every particle the bytes it gets when written alone, whichever
// lane it lands in, through the sort entries or in buffer order, filler slots included.
TEST(BillboardWriterLaneTest, EachParticleGetsTheBytesItGetsAlone)
{
    struct Case
    {
        const char* name;
        uint16_t mode;
        int32_t alignment;
        bool pivot;
        uint32_t flags;
        bool custom;
    } cases[] = {
        {"basis", kRenderBillboard, kAlignView, false, 0, false},
        {"basis, pivot, flip", kRenderBillboard, kAlignWorld, true, kParticleFlagFlip, false},
        {"facing", kRenderBillboard, kAlignFacing, false, 0, false},
        {"velocity, pivot", kRenderBillboard, kAlignVelocity, true, 0, false},
        {"stretched, pivot", kRenderStretched, kAlignView, true, 0, false},
        {"horizontal, pivot", kRenderHorizontal, kAlignView, true, 0, false},
        {"vertical, sheet", kRenderVertical, kAlignView, false, kParticleFlagSheet | 2u << kParticleFlagTilesXShift | 2u << kParticleFlagTilesYShift | 3u << kParticleFlagUVMaskShift, false},
        {"custom streams", kRenderBillboard, kAlignView, true, 0, true},
        {"custom streams, flip, sheet", kRenderBillboard, kAlignView, false,
            kParticleFlagFlip | kParticleFlagSheet | 2u << kParticleFlagTilesXShift | 2u << kParticleFlagTilesYShift | 3u << kParticleFlagUVMaskShift, true},
    };
    // Eleven is not a multiple of four, so the writer fills twelve slots and the last is filler.
    constexpr uint32_t kCount = 11;
    ParticleRenderData data;
    const Quaternionf cameraRotation = Normalize(Quaternionf(0.2f, -0.3f, 0.1f, 0.9f));
    data.cameraRotation = cameraRotation;
    // Matrix and quaternion are built from the same normalized rotation, and the inverse is
    // derived from the matrix, so the families agree on the camera whichever form they read.
    data.cameraToWorld.SetTRS(Vector3f(1.0f, 2.0f, -4.0f), cameraRotation, Vector3f(1.0f, 1.0f, 1.0f));
    data.cameraToWorld.InvertFull(data.worldToCamera);
    // A tilted system with a different scale per axis makes mistakes in lane order or axis order
    // change the result; an identity matrix would hide them.
    data.systemMatrix.SetTRS(Vector3f(0.5f, 0.0f, 1.0f), Normalize(Quaternionf(0.05f, 0.35f, 0.0f, 0.93f)), Vector3f(1.0f, 2.0f, 0.5f));
    data.baseNormal = Vector3f(0.0f, 0.3f, 0.6f);
    data.sheetFrameCount = 4.0f;
    for (const Case& c : cases)
    {
        ParticleRenderSettings settings;
        settings.m_RenderMode = c.mode;
        settings.m_RenderAlignment = c.alignment;
        settings.m_AllowRoll = 0;
        settings.m_VelocityScale = 0.2f;
        settings.m_Flip = Vector3f(0.5f, 0.5f, 0.0f);
        settings.m_Pivot = c.pivot ? Vector3f(0.2f, -0.1f, 0.3f) : Vector3f(0.0f, 0.0f, 0.0f);
        settings.vertexStride = kDefaultParticleVertexStride;
        if (c.custom)
        {
            // The writer is called directly here, with no batch run to prepare the settings. The
            // test therefore fills the resolved stream list and computes stride and row size
            // itself.
            settings.m_UseCustomVertexStreams = 1;
            const uint8_t list[] = {kStreamPosition, kStreamNormal, kStreamTangent, kStreamColor, kStreamTexCoord0, kStreamCenter, kStreamCorner,
                kStreamVelocity, kStreamSpeed, kStreamSize1, kStreamTexCoord1, uint8_t(kStreamAgeRandom1 + 1), kStreamEnd};
            std::memcpy(settings.streams, list, sizeof(list));
            ComputeParticleStreamLayout(settings.streams, settings.vertexStride, settings.rowSize);
        }
        data.flags = c.flags;
        // Must come after the layout step, because custom streams change the stride.
        const size_t quadBytes = size_t(settings.vertexStride) * 4;
        for (bool sorted : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (sorted ? ", sorted" : ""));
            std::vector<uint32_t> all(kCount);
            for (uint32_t i = 0; i < kCount; ++i)
                all[i] = i;
            ParticleBuffer buffer(kMemParticles);
            FillVariedParticles(buffer, all);
            // Frame values are indexed by particle, not by slot. They rise from 0 to 0.99 in steps
            // of 0.09, so over a sheet of 4 frames each frame is reached.
            std::vector<float> frames(12);
            for (uint32_t i = 0; i < 12; ++i)
                frames[i] = 0.09f * float(i);
            std::vector<ParticleSortEntry> order(12);
            // Reverses the particles: slot 0 gets particle 10 and slot 10 gets particle 0. Slot 11
            // repeats particle 0, since the sort entries must cover the rounded count as well.
            for (uint32_t s = 0; s < 12; ++s)
                order[s] = {kCount - 1 - std::min(s, kCount - 1), 0.0f};
            ParticleRenderScratch scratch;
            scratch.frames = frames.data();
            // A null pointer selects buffer order. Both pointers are borrowed, so the vectors have
            // to outlive the writer call.
            scratch.sortEntries = sorted ? order.data() : nullptr;
            // An odd start: the vertices need no alignment. Past the 12 slots nothing is written
            // (a writer working more particles at once must stop at the rounded count).
            constexpr uint8_t kUntouched = 0xA5;
            // Room for 16 quads while 12 are expected: a writer handling eight particles at a time
            // would run on to 16 and overwrite the marker bytes.
            std::vector<uint8_t> together(quadBytes * 16 + 3, kUntouched);
            BillboardVertexWriter(together.data() + 3, data, settings, nullptr, buffer, scratch);
            EXPECT_TRUE(std::all_of(together.begin() + 3 + 12 * quadBytes, together.end(), [](uint8_t b) { return b == kUntouched; }));
            for (uint32_t slot = 0; slot < 12; ++slot)
            {
                // For the filler slot 11 this gives particle 0 when sorted and particle 10 in
                // buffer order.
                const uint32_t particle = sorted ? order[slot].index : std::min(slot, kCount - 1);
                ParticleBuffer one(kMemParticles);
                FillVariedParticles(one, {particle});
                float frame = frames[particle];
                ParticleRenderScratch alone;
                // The array holds a single float, so the three filler slots of this write must
                // also read index 0; stepping on to the next slot's frame would run past it.
                alone.frames = &frame;
                // One particle still rounds up to four slots, so the output needs four quads
                // although just the first is compared.
                std::vector<uint8_t> single(quadBytes * 4);
                BillboardVertexWriter(single.data(), data, settings, nullptr, one, alone);
                // Comparing bytes instead of using a tolerance means that even a last-bit rounding
                // difference between lanes fails.
                EXPECT_EQ(std::memcmp(together.data() + 3 + slot * quadBytes, single.data(), quadBytes), 0) << "slot " << slot << ", particle " << particle;
            }
        }
    }
}

TEST(BillboardWriterSheetTest, CustomStreamsCarryTheFrameAndTheNextFrameInTheTwoUVSets)
{
    // A 2 x 2 grid of 4 frames: frame value 0.3 is frame 1 (top right), the next is frame 2
    // (bottom left); 0.05 is frame 0 (top left), the next frame 1.
    struct Expected
    {
        float frameValue;
        float first[4][2];
        float second[4][2];
    } particles[] = {
        {0.3f, {{0.5f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}}, {{0.0f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}}},
        {0.05f, {{0.0f, 1.0f}, {0.5f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.5f}}, {{0.5f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}}},
    };
    ParticleRenderData data;
    data.sheetFrameCount = 4.0f;
    // Shifts bind tighter than the bitwise or, so each value moves into its own field before the
    // fields are joined.
    data.flags = kParticleFlagSheet | 2u << kParticleFlagTilesXShift | 2u << kParticleFlagTilesYShift | 3u << kParticleFlagUVMaskShift;
    ParticleRenderSettings settings;
    settings.m_UseCustomVertexStreams = 1;
    const uint8_t list[] = {kStreamPosition, kStreamTexCoord1, kStreamTexCoord0, kStreamEnd};
    std::memcpy(settings.streams, list, sizeof(list));
    ComputeParticleStreamLayout(settings.streams, settings.vertexStride, settings.rowSize);
    // Position takes 12 bytes and each UV set 8, giving 28.
    ASSERT_EQ(settings.vertexStride, 28u);
    ParticleBuffer buffer(kMemParticles);
    FillVariedParticles(buffer, {0, 1});
    // Two particles round up to four slots. A value of 0.3 over 4 frames gives 1.2, hence frame 1,
    // and 0.05 gives 0.2, hence frame 0.
    std::vector<float> frames = {particles[0].frameValue, particles[1].frameValue, 0.0f, 0.0f};
    ParticleRenderScratch scratch;
    scratch.frames = frames.data();
    std::vector<uint8_t> out(28 * 4 * 4);
    BillboardVertexWriter(out.data(), data, settings, nullptr, buffer, scratch);
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE("particle " + std::to_string(p) + ", corner " + std::to_string(k));
            float values[4];
            // Skips the 12 bytes of position and reads both UV sets at once. Tile edges on a 2 x 2
            // grid are multiples of one half, which floats hold exactly, so the checks need no
            // tolerance.
            std::memcpy(values, out.data() + 28 * (4 * p + k) + 12, sizeof(values));
            // The second set is listed first.
            EXPECT_EQ(values[0], particles[p].second[k][0]);
            EXPECT_EQ(values[1], particles[p].second[k][1]);
            EXPECT_EQ(values[2], particles[p].first[k][0]);
            EXPECT_EQ(values[3], particles[p].first[k][1]);
        }
}

TEST(BillboardWriterCustomTest, AKindListedTwiceFillsBothPlaces)
{
    // Per-vertex kinds (first UV set, corner, speed) and a per-particle one (age fraction), each
    // listed twice: 12 + 2 x (8 + 4 + 4 + 4) bytes.
    ParticleRenderData data;
    ParticleRenderSettings settings;
    settings.m_UseCustomVertexStreams = 1;
    const uint8_t list[] = {kStreamPosition, kStreamTexCoord0, kStreamCorner, kStreamSpeed, kStreamAgeFraction,
        kStreamTexCoord0, kStreamCorner, kStreamSpeed, kStreamAgeFraction, kStreamEnd};
    std::memcpy(settings.streams, list, sizeof(list));
    ComputeParticleStreamLayout(settings.streams, settings.vertexStride, settings.rowSize);
    ASSERT_EQ(settings.vertexStride, 52u);
    ParticleBuffer buffer(kMemParticles);
    FillVariedParticles(buffer, {1, 2});
    ParticleRenderScratch scratch;
    // Prefilled so that a second place left unwritten keeps the 0xCD pattern and differs from its
    // filled first place.
    std::vector<uint8_t> out(52 * 4 * 4, 0xCD);
    BillboardVertexWriter(out.data(), data, settings, nullptr, buffer, scratch);
    const float plainU[4] = {0.0f, 1.0f, 1.0f, 0.0f}, plainV[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    for (int vertex = 0; vertex < 8; ++vertex)
    {
        SCOPED_TRACE("vertex " + std::to_string(vertex));
        float values[13];
        // Floats 0 to 2 are the position, 3 and 4 the UV, 5 the corner, 6 the speed and 7 the age.
        // Floats 8 to 12 repeat 3 to 7 in the same order.
        std::memcpy(values, out.data() + 52 * vertex, sizeof(values));
        EXPECT_EQ(values[3], plainU[vertex % 4]);
        EXPECT_EQ(values[4], plainV[vertex % 4]);
        EXPECT_EQ(values[5], float(vertex % 4)) << "the corner";
        EXPECT_GT(values[6], 0.0f) << "the speed";
        for (int f = 3; f < 8; ++f)
            EXPECT_EQ(std::memcmp(&values[f], &values[f + 5], 4), 0) << "float " << f << " and its repeat";
    }
}

// Plain truncation would turn 4.9999995 into frame 4, the last column of the row above, and U
// would start at 0.8. The writer must land on frame 5, so that U is 0.
TEST(BillboardWriterSheetTest, ASingleRowStartsOnItsRowsFirstFrame)
{
    // The row start the texture-sheet pass computes in single precision falls just short of the
    // row's first frame on these grids (the second row of a 5 x 5 grid at 4.9999995).
    struct Case
    {
        int tilesX, tilesY, row;
    };
    const Case cases[] = {{5, 5, 1}, {5, 5, 4}, {5, 10, 3}, {10, 5, 2}, {4, 4, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.tilesX) + " x " + std::to_string(c.tilesY) + ", row " + std::to_string(c.row));
        UVModule module(kMemParticles);
        module.Reset();
        module.enabled = true;
        module.animationType = kAnimationSingleRow;
        module.tilesX = c.tilesX;
        module.tilesY = c.tilesY;
        module.randomRow = false;
        module.rowIndex = c.row;
        // A constant curve at zero holds the animation on the first frame of the row, so the frame
        // value is the row start alone.
        MinMaxCurveReset(module.frameOverTime, kMinMaxStateConstant, 0.0f);
        ParticleBuffer buffer(kMemParticles);
        FillVariedParticles(buffer, {0});
        std::vector<float> frames(4, -1.0f);
        // The real sheet pass supplies the frame value, because its rounding is what is being
        // tested; a value typed in by hand could miss the shortfall.
        UVModuleUpdate(module, buffer, frames.data());
        ParticleRenderData data;
        data.sheetFrameCount = float(c.tilesX * c.tilesY);
        data.flags = kParticleFlagSheet | uint32_t(c.tilesX) << kParticleFlagTilesXShift | uint32_t(c.tilesY) << kParticleFlagTilesYShift |
            1u << kParticleFlagUVMaskShift;
        ParticleRenderSettings settings;
        ParticleRenderScratch scratch;
        scratch.frames = frames.data();
        std::vector<uint8_t> out(36 * 4 * 4);
        BillboardVertexWriter(out.data(), data, settings, nullptr, buffer, scratch);
        // Corner 0 is the tile's top left: column 0 of the row.
        float uv[2];
        // UV starts at byte 28 of the default layout, after position, normal and colour.
        std::memcpy(uv, out.data() + 28, sizeof(uv));
        EXPECT_NEAR(uv[0], 0.0f, 1e-6f);
        // Rows count down from the top while V grows upward, so row 3 of a 5 x 10 grid starts at V
        // = 1 - 3/10 = 0.7.
        EXPECT_NEAR(uv[1], 1.0f - float(c.row) / float(c.tilesY), 1e-6f);
    }
}

TEST(BillboardWriterAllocationTest, TheDefaultLayoutWriterAllocatesNothing)
{
    ParticleBuffer buffer(kMemParticles);
    buffer.Reserve(64);
    buffer.Resize(37);
    for (size_t i = 0; i < 37; ++i)
    {
        buffer.position.x[i] = buffer.position.y[i] = buffer.position.z[i] = float(i);
        buffer.velocity.x[i] = buffer.velocity.y[i] = buffer.velocity.z[i] = 1.0f;
        buffer.moduleVelocity.x[i] = buffer.moduleVelocity.y[i] = buffer.moduleVelocity.z[i] = 0.0f;
        // 3D rotation and size stay off in this buffer, so only the Z rotation and X size columns
        // are filled.
        buffer.rotation.z[i] = 0.1f;
        buffer.size.x[i] = 1.0f;
        buffer.color[i] = 0xFFFFFFFFu;
        buffer.lifePercent[i] = 1.0f;
        buffer.startLifetimeReciprocal[i] = 1.0f;
        buffer.randomSeed[i] = uint32_t(i);
    }
    // Thirty-seven particles round up to 40 quads of four 36-byte vertices. The output is
    // allocated before any counting starts.
    std::vector<uint8_t> out(36 * 4 * 40);
    ParticleRenderData data;
    ParticleRenderScratch scratch;
    for (uint16_t mode : {kRenderBillboard, kRenderStretched, kRenderHorizontal})
    {
        ParticleRenderSettings settings;
        settings.m_RenderMode = mode;
        // Created just before the writer call, so that the buffers and settings prepared above
        // stay out of the count.
        AllocationCounter counter;
        BillboardVertexWriter(out.data(), data, settings, nullptr, buffer, scratch);
        EXPECT_EQ(counter.Allocations(), 0) << "mode " << mode;
    }
}
}
}

namespace orvan::test
{
namespace
{
// A two-sprite sheet: each particle takes its frame's sprite rectangle for UVs, its size factors
// and its pivot; grid mode on the same particles keeps the plain quad.
TEST_F(BillboardWriterTest, SpriteSheetsGiveEachFrameItsRectangleSizeAndPivot)
{
    // Sprite 1 traced: its width factor 0.5 turns half width 1 into 0.5, and its pivot shifts the
    // quad by half of the resulting width 1. X then runs from 0 to 1, and the height factor 2
    // makes Y run from 2 to -2.
    struct Case
    {
        const char* name;
        int32_t mode;
        float frame;
        float corner0[2];
        float corner2[2];
        float uv0[2];
        float uv2[2];
    } cases[] = {
        {"sprite 0", kAnimationSprites, 0.2f, {-1.0f, 1.0f}, {1.0f, -1.0f}, {0.0f, 1.0f}, {0.5f, 0.0f}},
        // Half as wide, twice as tall, pivot offset half its width to the right.
        {"sprite 1", kAnimationSprites, 0.6f, {0.0f, 2.0f}, {1.0f, -2.0f}, {0.5f, 0.75f}, {1.0f, 0.25f}},
        {"grid", kAnimationGrid, 0.2f, {-1.0f, 1.0f}, {1.0f, -1.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestParticle p;
        p.position = Vector3f(3.0f, 4.0f, 5.0f);
        p.size = 2.0f;
        ParticleSystem* system = AddSystemWith(c.name, {p});
        UVModule& uv = system->modules->uv;
        uv.enabled = true;
        uv.mode = c.mode;
        // With two frames, 0.2 gives 0.4 and picks sprite 0, while 0.6 gives 1.2 and picks sprite
        // 1.
        MinMaxCurveReset(uv.frameOverTime, kMinMaxStateConstant, c.frame);
        // Frames index this list, so it is emptied first to make the two sprites entries 0 and 1.
        uv.spriteRects.clear();
        uv.spriteRects.push_back(UVSpriteRect{0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f});
        // The fields in order are the UV minimum, the UV maximum, the pivot and the size factors.
        // Corner 0 is the top left, so it takes the minimum U with the maximum V: (0.5, 0.75).
        uv.spriteRects.push_back(UVSpriteRect{0.5f, 0.25f, 1.0f, 0.75f, 0.5f, 0.0f, 0.5f, 2.0f});
        TestParticleRenderer r(&system->GetGameObject());
        r.renderData.maxOffset = -1.0f;
        // A 1 x 1 grid makes the grid case show the whole texture, although sprites are in the
        // list.
        r.renderData.flags |= kParticleFlagSheet | 1u << kParticleFlagTilesXShift | 1u << kParticleFlagTilesYShift | 1u << kParticleFlagUVMaskShift;
        r.renderData.sheetFrameCount = 2.0f;
        // Sprite mode needs the pivot variant even for sprite 0, whose own pivot is zero: one
        // writer is chosen for the whole buffer, and other particles may be on a sprite with an
        // offset.
        EXPECT_EQ(ChooseBillboardWriter(r.renderData, r.settings, system->modules, *system->particles).pivot, c.mode == kAnimationSprites);
        const uint8_t* v = Write(*system, r);
        const DefaultVertex v0 = VertexAt(v, 0), v2 = VertexAt(v, 2);
        ExpectPosition(v0, 3.0f + c.corner0[0], 4.0f + c.corner0[1], 5.0f, 2e-4f);
        ExpectPosition(v2, 3.0f + c.corner2[0], 4.0f + c.corner2[1], 5.0f, 2e-4f);
        EXPECT_FLOAT_EQ(v0.uv[0], c.uv0[0]);
        EXPECT_FLOAT_EQ(v0.uv[1], c.uv0[1]);
        EXPECT_FLOAT_EQ(v2.uv[0], c.uv2[0]);
        EXPECT_FLOAT_EQ(v2.uv[1], c.uv2[1]);
    }
}
}
}
