/*
 * Checks the routine that turns points into a triangle strip in memory and the function that
 * counts its vertices beforehand. The caller sizes a buffer from the count and the builder writes
 * through a moving cursor, so the two must agree exactly. With alignment 1 and identity matrices
 * the expected positions can be worked out by hand: without corners or caps, each point gives a
 * pair of vertices half the width to either side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Lines/LineGeometry.h"
#include "Runtime/Graphics/Lines/LineParameters.h"

namespace
{
// One unlit vertex as the builder lays it out: 12 bytes of position, 4 of colour and 8 of texture
// coordinates. The size check rules out padding, so the raw bytes can be copied straight in.
struct PlainLineVertex
{
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};
static_assert(sizeof(PlainLineVertex) == 24);

// Builds into a buffer with guard bytes after the expected end; returns the written vertices.
class LineGeometryFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        params = LineParameters::Create(kMemRenderer);
        params->alignment = 1; // flat lines in the frame's xy plane offset along +y
        identity.SetIdentity();
    }
    void TearDown() override { LineParameters::Release(params); }

    // Sizes the buffer from the vertex count plus 64 guard bytes, then checks that the cursor
    // moved by exactly the counted bytes and that the guard is untouched. Without a vertex matrix
    // the identity is used, so vertices stay in the frame.
    std::vector<uint8_t> Build(const std::vector<Vector3f>& points, bool loop, const float* widths = nullptr, float depthFactor = 0.0f,
        const Matrix4x4f* vertexMatrix = nullptr)
    {
        const uint64_t count = ComputeLineVertexCount(int64_t(points.size()), params->numCornerVertices, params->numCapVertices, loop);
        const size_t bytes = size_t(count) * LineVertexStride(params->generateLightingData);
        std::vector<uint8_t> buffer(bytes + 64, 0xCD);
        void* cursor = buffer.data();
        BuildLineGeometry(&cursor, *params, identity, vertexMatrix ? *vertexMatrix : identity, points.data(), widths, int(points.size()), loop,
            depthFactor);
        EXPECT_EQ(static_cast<uint8_t*>(cursor) - buffer.data(), ptrdiff_t(bytes));
        for (size_t i = bytes; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], 0xCD) << "written past the counted vertices at byte " << i;
        buffer.resize(bytes);
        return buffer;
    }
    // Fits unlit builds only; 52-byte lit vertices would be cut at the wrong places.
    static std::vector<PlainLineVertex> Plain(const std::vector<uint8_t>& bytes)
    {
        std::vector<PlainLineVertex> out(bytes.size() / sizeof(PlainLineVertex));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(PlainLineVertex));
        return out;
    }

    LineParameters* params = nullptr;
    Matrix4x4f identity;
};

// An open line has 2 vertices per point, 2 x corners more at each inner point, and 4 x (caps + 2)
// if caps are on: 3 points, 2 corners and 1 cap give 6 + 4 + 12 = 22. A loop repeats its first
// point, rounds every point and has no caps: 4 points with 5 corners give 10 + 4 x 10 = 50. A
// negative corner count acts as 0.
TEST(LineVertexCount, FollowsPointsCornersCapsAndLoop)
{
    struct Case
    {
        int64_t points;
        int32_t corners;
        int32_t caps;
        bool loop;
        uint64_t expected;
    };
    const Case cases[] = {
        {0, 5, 5, false, 0},
        {1, 5, 5, true, 0},
        {2, 0, 0, false, 4},
        {2, 0, 0, true, 6},
        {2, 0, 3, false, 24},
        {2, 0, 3, true, 6},
        {4, 5, 0, false, 28},
        {4, 5, 0, true, 50},
        {4, -2, 0, false, 8},
        {3, 2, 1, false, 6 + 4 + 12},
        // Counts past 32 bits stay exact.
        {int64_t(1) << 31, 90, 0, false, 2 * (uint64_t(1) << 31) + 180 * ((uint64_t(1) << 31) - 2)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeLineVertexCount(c.points, c.corners, c.caps, c.loop), c.expected)
            << c.points << " points, corners " << c.corners << ", caps " << c.caps << ", loop " << c.loop;
}

TEST_F(LineGeometryFixture, WritesExactlyTheCountedVerticesInBothLayouts)
{
    struct Case
    {
        int points;
        int32_t corners;
        int32_t caps;
        bool loop;
    };
    const Case cases[] = {{2, 0, 0, false}, {2, 0, 0, true}, {2, 0, 3, false}, {2, 0, 3, true}, {4, 5, 0, false}, {4, 5, 0, true},
        {5, 3, 2, false}, {3, 90, 90, false}};
    for (bool lit : {false, true})
        for (const Case& c : cases)
        {
            params->generateLightingData = lit;
            params->numCornerVertices = c.corners;
            params->numCapVertices = c.caps;
            std::vector<Vector3f> points;
            // The alternating y bends the line at each inner point, so the corner code has real
            // turns to round.
            for (int i = 0; i < c.points; ++i)
                points.emplace_back(float(i), float(i % 2), 0.0f);
            Build(points, c.loop);
        }
}

TEST_F(LineGeometryFixture, TwoPointLineIsTwoPairsAtHalfWidthWithVOneThenZero)
{
    params->widthMultiplier = 2.0f;
    const std::vector<PlainLineVertex> v = Plain(Build({Vector3f(0, 0, 0), Vector3f(3, 0, 0)}, false));
    ASSERT_EQ(v.size(), 4u);
    // Each row is x, y, z, u, v. Width 2 gives offsets of 1 to either side, and v is 1 on the +y
    // side and 0 on the other.
    const float expected[4][5] = {{0, 1, 0, 0, 1}, {0, -1, 0, 0, 0}, {3, 1, 0, 1, 1}, {3, -1, 0, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i][3]) << i;
        EXPECT_EQ(v[i].v, expected[i][4]) << i;
        EXPECT_EQ(v[i].r, 255);
        EXPECT_EQ(v[i].a, 255);
    }
}

TEST_F(LineGeometryFixture, TextureModesGiveFractionsLengthsAndIndices)
{
    struct Case
    {
        int32_t mode;
        std::vector<float> pointXs;
        std::vector<float> expectedU;
    };
    // Mode 0 gives the share of the length, 1 / 5 = 0.2 for the middle point; mode 1 the length
    // itself; mode 2 the share of the point index, 1 / 2 = 0.5; and mode 3 the index, whatever the
    // spacing.
    const Case cases[] = {
        {0, {0, 1, 5}, {0, 0.2f, 1}},
        {1, {0, 1, 5}, {0, 1, 5}},
        {2, {0, 1, 5}, {0, 0.5f, 1}},
        {3, {0, 1, 2, 3, 4, 9}, {0, 1, 2, 3, 4, 5}},
        // No length: every point is at fraction 0, not NaN.
        {0, {2, 2, 2}, {0, 0, 0}},
        {1, {2, 2}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        params->textureMode = c.mode;
        std::vector<Vector3f> points;
        for (float x : c.pointXs)
            points.emplace_back(x, 0.0f, 0.0f);
        const std::vector<PlainLineVertex> v = Plain(Build(points, false));
        ASSERT_EQ(v.size(), 2 * c.expectedU.size());
        for (size_t i = 0; i < c.expectedU.size(); ++i)
        {
            EXPECT_FLOAT_EQ(v[2 * i].u, c.expectedU[i]) << "mode " << c.mode << " point " << i;
            EXPECT_FLOAT_EQ(v[2 * i + 1].u, c.expectedU[i]);
            EXPECT_FALSE(std::isnan(v[2 * i].x));
        }
    }
}

TEST_F(LineGeometryFixture, ColoursAreClampedBeforeConversionAndFollowTheGradient)
{
    const GradientColorKey colors[2] = {{ColorRGBAf(1.5f, 0.5f, -1.0f, 1.0f), 0.0f}, {ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f}};
    params->colorGradient.SetColorKeys(colors, 2);
    const std::vector<PlainLineVertex> v = Plain(Build({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, false));
    EXPECT_EQ(v[0].r, 255);
    EXPECT_EQ(v[0].g, 128); // 0.5 x 255 + 0.5, truncated
    EXPECT_EQ(v[0].b, 0);
    EXPECT_EQ(v[2].r, 0);
    EXPECT_EQ(v[2].b, 255);
}

// At the second point the curve gives 3 and the scale is 1, so y is 3 / 2 = 1.5 and z is 3 x 0.5 =
// 1.5. With no widths passed, the first point keeps its curve width of 1 and lies at y = 0.5.
TEST_F(LineGeometryFixture, WidthScalesCurveAndDepthFactorShapeEachPoint)
{
    params->widthCurve.AddKey(Keyframe(1.0f, 3.0f)); // width 1 at the start, 3 at the end
    const float widths[2] = {0.0f, 1.0f};
    const std::vector<PlainLineVertex> v = Plain(Build({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, false, widths, 0.5f));
    // A zero scale collapses the pair; the depth moves by width x factor.
    EXPECT_FLOAT_EQ(v[0].y, 0.0f);
    EXPECT_FLOAT_EQ(v[1].y, 0.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.0f);
    EXPECT_NEAR(v[2].y, 1.5f, 1e-4f);
    EXPECT_NEAR(v[3].y, -1.5f, 1e-4f);
    EXPECT_NEAR(v[2].z, 1.5f, 1e-4f);

    const std::vector<PlainLineVertex> unscaled = Plain(Build({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, false));
    EXPECT_FLOAT_EQ(unscaled[0].y, 0.5f);
}

TEST_F(LineGeometryFixture, VerticesComeBackThroughTheVertexMatrix)
{
    Matrix4x4f toWorld;
    toWorld.SetTranslate(Vector3f(10.0f, 0.0f, -2.0f));
    // The matrix acts after the width offset, so y keeps its 0.5 while x and z move.
    const std::vector<PlainLineVertex> v = Plain(Build({Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, false, nullptr, 0.0f, &toWorld));
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].y, 0.5f);
    EXPECT_FLOAT_EQ(v[0].z, -2.0f);
}

TEST_F(LineGeometryFixture, LitVerticesCarryTheFrameNormalAndTheLineTangent)
{
    params->generateLightingData = true;
    const std::vector<uint8_t> bytes = Build({Vector3f(0, 0, 0), Vector3f(0, 2, 0)}, false);
    ASSERT_EQ(bytes.size(), 4u * 52u);
    // Position takes floats 0 to 2, the normal 3 to 5 and the tangent 6 to 9; colour starts at
    // byte 40 and the texture coordinates at 44, 52 bytes in all. The eleventh float overlaps the
    // colour and is not read.
    float f[11];
    std::memcpy(f, bytes.data(), sizeof(f));
    EXPECT_FLOAT_EQ(f[3], 0.0f);
    EXPECT_FLOAT_EQ(f[5], 1.0f); // normal: the frame's z axis
    EXPECT_FLOAT_EQ(f[6], 0.0f);
    EXPECT_FLOAT_EQ(f[7], 1.0f); // tangent along the line
    EXPECT_FLOAT_EQ(f[9], 1.0f); // tangent w
    float uv[2];
    std::memcpy(uv, bytes.data() + 44, sizeof(uv));
    EXPECT_EQ(uv[1], 1.0f);
    EXPECT_EQ(bytes[40], 255);
}

// Three points and the repeated first one give 4 pairs, 8 vertices, with the cap setting ignored.
// The last pair must meet the first, or the strip would not close.
TEST_F(LineGeometryFixture, LoopEndsWhereItStartsAndCapsStayOff)
{
    params->numCapVertices = 4;
    const std::vector<PlainLineVertex> v = Plain(Build({Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(1, 2, 0)}, true));
    ASSERT_EQ(v.size(), 8u);
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_NEAR(v[k].x, v[6 + k].x, 1e-5f);
        EXPECT_NEAR(v[k].y, v[6 + k].y, 1e-5f);
    }
}

TEST_F(LineGeometryFixture, CornersAndCapsStayWithinTheirHalfWidth)
{
    params->numCornerVertices = 6;
    params->numCapVertices = 5;
    params->widthMultiplier = 0.5f;
    const std::vector<Vector3f> points = {Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(4, 4, 0), Vector3f(0, 4, 0)};
    const std::vector<PlainLineVertex> v = Plain(Build(points, false));
    for (const PlainLineVertex& vertex : v)
    {
        // Every vertex lies within the miter reach of some point.
        float nearest = 1e9f;
        for (const Vector3f& p : points)
            nearest = std::min(nearest, std::hypot(vertex.x - p.x, vertex.y - p.y));
        // At a right angle the mitred corner reaches half the width times the square root of 2,
        // here about 0.25 x 1.4142 = 0.354; the small extra covers rounding.
        EXPECT_LE(nearest, 0.25f * 1.4143f + 1e-4f);
    }
}
}
