/*
 * Checks the skybox meshes and projection against properties that can be counted or computed by
 * hand. Sphere triangles are runs of three vertices in a flat list, so the expected size after
 * each horizon pass comes from counting the low triangles before it. The cube is compared with its
 * face layout, and the projection entry by entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/SkyboxGeometry.h"

namespace
{
// Taking the highest corner means a triangle that crosses the threshold is not counted as low; the
// absolute value treats both sides of the horizon alike.
float HighestAbsY(const std::vector<Vector3f>& v, size_t first)
{
    return std::max({std::fabs(v[first].y), std::fabs(v[first + 1].y), std::fabs(v[first + 2].y)});
}

size_t CountAtOrBelow(const std::vector<Vector3f>& v, float threshold)
{
    size_t count = 0;
    for (size_t i = 0; i < v.size(); i += 3)
        count += HighestAbsY(v, i) <= threshold ? 1 : 0;
    return count;
}
}

TEST(SkyboxSphere, SubdivisionThenHorizonPassesSplitOnlyLowTrianglesInThree)
{
    const std::vector<Vector3f> subdivided = BuildSkyboxSphereSubdivided();
    ASSERT_EQ(subdivided.size(), 512u * 3u);
    for (const Vector3f& p : subdivided)
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-5f);

    const size_t low = CountAtOrBelow(subdivided, 0.5f);
    ASSERT_GT(low, 0u);
    const std::vector<Vector3f> first = SplitSkyboxHorizon(subdivided, 0.5f);
    // Splitting one triangle into three adds two.
    EXPECT_EQ(first.size() / 3, 512u + 2u * low);
    // The second pass works on the output of the first, so its low triangles must be counted
    // there.
    const size_t lower = CountAtOrBelow(first, 0.25f);
    const std::vector<Vector3f> sphere = BuildSkyboxSphere();
    EXPECT_EQ(sphere.size() / 3, first.size() / 3 + 2u * lower);
    for (const Vector3f& p : sphere)
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-5f);
    // Triangles above the threshold come through untouched, in order.
    EXPECT_EQ(first[0].y, subdivided[0].y);
}

TEST(SkyboxCube, FacesInTableOrderWithTheirUVs)
{
    const SkyboxCubeVertex* cube = GetSkyboxCubeVertices();
    const Vector3f planeAxis[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int face = 0; face < 6; ++face)
    {
        for (int v = 0; v < 6; ++v)
            EXPECT_FLOAT_EQ(Dot(cube[face * 6 + v].position, planeAxis[face]), 1.0f) << "face " << face;
        // (A, B, C) then (A, C, D): uv (0,1) (1,1) (1,0) (0,1) (1,0) (0,0).
        EXPECT_EQ(cube[face * 6 + 0].uv, Vector2f(0, 1));
        EXPECT_EQ(cube[face * 6 + 2].uv, Vector2f(1, 0));
        EXPECT_EQ(cube[face * 6 + 5].uv, Vector2f(0, 0));
    }
    EXPECT_EQ(cube[1].position, Vector3f(1, 1, 1));
    EXPECT_EQ(kCubemapFaceBases[2][1], Vector3f(0, 0, 1));
    EXPECT_EQ(kCubemapFaceBases[5][0], Vector3f(-1, 0, 0));
}

TEST(SkyboxProjection, FarPlaneAtInfinityForPerspectiveAndOrthographic)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.003f, 1000.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const Matrix4x4f& start : {perspective, identity})
    {
        // As view z goes to minus infinity, clip z / w tends to 1 - 1e-6, just in front of the far
        // plane; at z = -0.003 it is -1. Both starts must give these depth entries, with w = -z
        // even from the identity matrix.
        const Matrix4x4f sky = MakeSkyboxProjection(start, 0.003f, 1e-6f);
        EXPECT_FLOAT_EQ(sky.Get(2, 2), 1e-6f - 1.0f);
        EXPECT_FLOAT_EQ(sky.Get(2, 3), 0.003f * (1e-6f - 2.0f));
        EXPECT_FLOAT_EQ(sky.Get(3, 2), -1.0f);
        EXPECT_FLOAT_EQ(sky.Get(0, 0), start.Get(0, 0));
    }
}
