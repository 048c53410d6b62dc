#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Geometry/LightVolumes.h"
#include "Runtime/Geometry/ShadowCasterVolume.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
// Two points per vertex of a slice clipped by the six box planes: comfortably more than needed.
constexpr size_t kMaxCasterCullingPointsForTest = 512;

void ExpectCornerNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// An axis-aligned slice from (lo) to (hi) in frustum corner order.
void BoxCorners(const Vector3f& lo, const Vector3f& hi, Vector3f corners[8])
{
    const Vector3f c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    for (int i = 0; i < 8; ++i)
        corners[i] = c[i];
}
}

TEST(FrustumCorners, ExtractFromInverseProjections)
{
    Matrix4x4f ortho;
    ortho.SetOrtho(-2, 2, -1, 1, 0.5f, 10);
    Matrix4x4f inverse;
    ASSERT_TRUE(ortho.InvertFull(inverse));
    Vector3f corners[8];
    ExtractFrustumCorners(inverse, corners);
    ExpectCornerNear(Vector3f(-2, -1, -0.5f), corners[0], 1e-5f);
    ExpectCornerNear(Vector3f(2, 1, -0.5f), corners[2], 1e-5f);
    ExpectCornerNear(Vector3f(2, 1, -10), corners[6], 1e-5f);
    ExpectCornerNear(Vector3f(-2, 1, -10), corners[7], 1e-5f);

    Matrix4x4f perspective;
    perspective.SetPerspective(90, 1, 1, 100);
    ASSERT_TRUE(perspective.InvertFull(inverse));
    ExtractFrustumCorners(inverse, corners);
    ExpectCornerNear(Vector3f(-1, -1, -1), corners[0], 1e-4f);
    ExpectCornerNear(Vector3f(100, 100, -100), corners[6], 1e-1f);

    // w = z + 1 vanishes on the near face.
    Matrix4x4f degenerate = MathConstants::identity;
    degenerate.Get(3, 2) = 1.0f;
    ExtractFrustumCorners(degenerate, corners);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Vector3f(0, 0, 0), corners[i]);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), corners[6]);
}

TEST(FrustumCorners, SliceKeepsTheEndsAndWorksInPlace)
{
    Vector3f corners[8];
    BoxCorners(Vector3f(-1, -2, 3), Vector3f(4, 5, 9), corners);
    Vector3f out[8];
    SliceFrustumCorners(corners, out, 0.0f, 1.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], out[i]);

    Vector3f inPlace[8];
    std::copy(corners, corners + 8, inPlace);
    SliceFrustumCorners(inPlace, inPlace, 0.5f, 0.75f);
    EXPECT_EQ(Vector3f(-1, -2, 6), inPlace[0]);
    EXPECT_EQ(Vector3f(4, 5, 7.5f), inPlace[6]);
}

TEST(FrustumCorners, SliceSphereCandidatesAndCircumsphere)
{
    // Thin near face, wide far face: the far-diagonal sphere holds everything.
    Vector3f corners[8] = {{-0.1f, -0.1f, 0}, {0.1f, -0.1f, 0}, {0.1f, 0.1f, 0}, {-0.1f, 0.1f, 0},
                           {-10, -10, 1}, {10, -10, 1}, {10, 10, 1}, {-10, 10, 1}};
    Vector3f center;
    float radius;
    CalculateFrustumSliceSphere(corners, center, radius);
    EXPECT_EQ(Vector3f(0, 0, 1), center);
    EXPECT_FLOAT_EQ(std::sqrt(200.0f), radius);

    // Neither diagonal sphere holds the other two corners: the sphere through all four.
    BoxCorners(Vector3f(-1, -1, 0), Vector3f(1, 1, 2), corners);
    CalculateFrustumSliceSphere(corners, center, radius);
    const Vector3f used[4] = {corners[0], corners[3], corners[5], corners[7]};
    for (const Vector3f& p : used)
        EXPECT_NEAR(radius, Magnitude(p - center), 1e-5f);
}

TEST(ShadowCasterVolume, ClipPolygonByPlane)
{
    const Vector3f square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Vector3f out[8];
    Vector3f caps[8];
    uint8_t outCount = 99, capCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(4, square, Plane(0, 0, 1, 1), outCount, out, 8, capCount, caps, 8));
    ASSERT_EQ(4, outCount);
    EXPECT_EQ(square[1], out[0]);
    EXPECT_EQ(square[0], out[3]);
    EXPECT_EQ(0, capCount);

    // Two vertices: false without looking at the plane.
    const Plane nanPlane(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0);
    EXPECT_FALSE(ClipPolygonByPlane(2, square, nanPlane, outCount, out, 8, capCount, caps, 8));
    EXPECT_EQ(0, outCount);

    // Keep x <= 0.5: crossings on the bottom and top edges, collected as caps too.
    EXPECT_TRUE(ClipPolygonByPlane(4, square, Plane(-1, 0, 0, 0.5f), outCount, out, 8, capCount, caps, 8));
    ASSERT_EQ(4, outCount);
    EXPECT_EQ(Vector3f(0.5f, 0, 0), out[0]);
    EXPECT_EQ(Vector3f(0.5f, 1, 0), out[1]);
    EXPECT_EQ(square[3], out[2]);
    EXPECT_EQ(square[0], out[3]);
    ASSERT_EQ(2, capCount);
    EXPECT_EQ(Vector3f(0.5f, 0, 0), caps[0]);

    // All outside.
    EXPECT_FALSE(ClipPolygonByPlane(4, square, Plane(1, 0, 0, -5), outCount, out, 8, capCount, caps, 8));

    // Undersized output: writes stop at the capacity (exact-size heap buffers catch overruns).
    std::unique_ptr<Vector3f[]> small(new Vector3f[2]);
    std::unique_ptr<Vector3f[]> smallCaps(new Vector3f[1]);
    capCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(4, square, Plane(-1, 0, 0, 0.5f), outCount, small.get(), 2, capCount, smallCaps.get(), 1));
    EXPECT_EQ(2, outCount);
    EXPECT_EQ(1, capCount);
}

TEST(ShadowCasterVolume, CasterCullingPoints)
{
    const MinMaxBox scene(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));

    // A slice wholly outside the scene adds nothing.
    Vector3f corners[8];
    BoxCorners(Vector3f(20, 0, 0), Vector3f(22, 1, 1), corners);
    dynamic_array<Vector3f> points(kMemTempAlloc);
    CalculateCasterCullingPoints(corners, Vector3f(0, -1, 0), scene, points);
    EXPECT_EQ(0u, points.size());

    // A slice inside: its 24 face vertices, each followed by its exit towards the light (up to
    // y = 10), appended after what the array already holds.
    points.push_back(Vector3f(7, 7, 7));
    BoxCorners(Vector3f(-1, -1, -1), Vector3f(1, 1, 1), corners);
    CalculateCasterCullingPoints(corners, Vector3f(0, -1, 0), scene, points);
    ASSERT_EQ(49u, points.size());
    EXPECT_EQ(Vector3f(7, 7, 7), points[0]);
    // Each of the six passes starts a polygon at its second vertex: the first face begins at c2.
    EXPECT_EQ(corners[2], points[1]);
    for (size_t i = 1; i < points.size(); i += 2)
        EXPECT_EQ(Vector3f(points[i].x, 10, points[i].z), points[i + 1]);

    // A slice crossing the top of the scene is cut at y = 10; every point stays in the box.
    dynamic_array<Vector3f> cut(kMemTempAlloc);
    BoxCorners(Vector3f(-1, 8, -1), Vector3f(1, 12, 1), corners);
    CalculateCasterCullingPoints(corners, Normalize(Vector3f(0.3f, -1, 0.2f)), scene, cut);
    EXPECT_GT(cut.size(), 0u);
    for (const Vector3f& p : cut)
    {
        EXPECT_LE(p.y, 10.0f + 1e-4f);
        EXPECT_GE(p.x, -10.0f - 1e-4f);
    }
}

TEST(LightVolumes, ClipSpaceBounds)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 100);
    MinMaxBox bounds;

    // Behind the camera (all w < 0): empty.
    const Vector3f behind[3] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    const uint8_t three[1] = {3};
    CalculateClipSpaceBounds(behind, three, 1, projection, bounds);
    EXPECT_TRUE(bounds.IsEmpty());

    // A small triangle in front stays where it projects.
    const Vector3f front[3] = {{0, 0, -10}, {1, 0, -10}, {0, 1, -10}};
    CalculateClipSpaceBounds(front, three, 1, projection, bounds);
    EXPECT_NEAR(0.0f, bounds.m_Min.x, 1e-6f);
    EXPECT_NEAR(0.1f, bounds.m_Max.x, 1e-6f);
    EXPECT_NEAR(0.1f, bounds.m_Max.y, 1e-6f);

    // A quad crossing the near plane is cut at z = -w: its bounds reach the near face (z = -1).
    const Vector3f crossing[4] = {{-0.1f, -0.1f, 2}, {0.1f, -0.1f, 2}, {0.1f, -0.1f, -20}, {-0.1f, -0.1f, -20}};
    const uint8_t four[1] = {4};
    CalculateClipSpaceBounds(crossing, four, 1, projection, bounds);
    EXPECT_FALSE(bounds.IsEmpty());
    EXPECT_NEAR(-1.0f, bounds.m_Min.z, 1e-5f);
    EXPECT_GE(bounds.m_Min.x, -1.0f);
    EXPECT_LE(bounds.m_Max.x, 1.0f);

    // Many polygons with many vertices: no fixed limit is overrun.
    std::vector<Vector3f> many;
    std::vector<uint8_t> counts;
    for (int p = 0; p < 20; ++p)
    {
        counts.push_back(200);
        for (int i = 0; i < 200; ++i)
        {
            const float angle = float(i) / 200.0f * 6.2831853f;
            many.push_back(Vector3f(std::cos(angle) * 30.0f, std::sin(angle) * 30.0f, (p % 2) ? 10.0f - p : -5.0f - p));
        }
    }
    CalculateClipSpaceBounds(many.data(), counts.data(), int(counts.size()), projection, bounds);
    ExpectCornerNear(Vector3f(-1, -1, -1), bounds.m_Min, 1e-6f);
    EXPECT_EQ(1.0f, bounds.m_Max.x);
}

TEST(LightVolumes, SpotPyramidAndCapsuleInSphere)
{
    Matrix4x4f light;
    light.SetTranslate(Vector3f(1, 2, 3));
    Vector3f pyramid[5];
    CalculateSpotPyramid(light, 2.0f, 4.0f, pyramid);
    EXPECT_EQ(Vector3f(1, 2, 3), pyramid[0]);
    EXPECT_EQ(Vector3f(0.5f, 1.5f, 5), pyramid[1]);
    EXPECT_EQ(Vector3f(1.5f, 1.5f, 5), pyramid[2]);
    EXPECT_EQ(Vector3f(1.5f, 2.5f, 5), pyramid[3]);
    EXPECT_EQ(Vector3f(0.5f, 2.5f, 5), pyramid[4]);

    const Sphere sphere(Vector3f(0, 0, 0), 5.0f);
    EXPECT_TRUE(SphereContainsCapsuleEnds(Capsule(Vector3f(0, 0, 0), Vector3f(3, 0, 0), 3.9f), sphere));
    // 9 + 16 = 25 exactly: touching is not contained.
    EXPECT_FALSE(SphereContainsCapsuleEnds(Capsule(Vector3f(0, 0, 0), Vector3f(3, 0, 0), 4.0f), sphere));
    EXPECT_FALSE(SphereContainsCapsuleEnds(Capsule(Vector3f(0, 4, 0), Vector3f(0, 0, 0), 3.0f), sphere));
}

TEST(FrustumVolumes, VolumeRoutinesAllocateNothing)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1.5f, 0.3f, 100);
    Matrix4x4f inverse;
    ASSERT_TRUE(projection.InvertFull(inverse));
    const MinMaxBox scene(Vector3f(-10, -10, -10), Vector3f(10, 10, 10));
    dynamic_array<Vector3f> points(kMemTempAlloc);
    ASSERT_TRUE(points.reserve(kMaxCasterCullingPointsForTest));

    orvan::test::AllocationCounter counter;
    Vector3f corners[8];
    ExtractFrustumCorners(inverse, corners);
    SliceFrustumCorners(corners, corners, 0.0f, 0.05f);
    Vector3f center;
    float radius;
    CalculateFrustumSliceSphere(corners, center, radius);
    CalculateCasterCullingPoints(corners, Normalize(Vector3f(0.2f, -1, 0.1f)), scene, points);
    const uint8_t counts[2] = {4, 3};
    const Vector3f polygons[7] = {{-1, -1, -5}, {1, -1, -5}, {1, 1, 5}, {-1, 1, 5}, {0, 0, -2}, {1, 0, -2}, {0, 1, 3}};
    MinMaxBox bounds;
    CalculateClipSpaceBounds(polygons, counts, 2, projection, bounds);
    EXPECT_EQ(0, counter.Allocations());
    EXPECT_GT(points.size(), 0u);
    EXPECT_FALSE(bounds.IsEmpty());
}
