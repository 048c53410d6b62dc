/*
 * Pins down hits, misses and boundary behaviour of ray, segment, box, sphere and plane queries.
 * Most inputs are small enough to solve by hand, and pairs of values just either side of a limit
 * show whether touching counts, which differs between routines. Outputs are preloaded with marker
 * values where a test must show whether a miss writes them. The last test instead runs packed
 * plane blocks against the plain plane loop over many generated boxes and spheres.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Geometry/CullingPlaneBlocks.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/QuaternionOperations.h"

TEST(Intersection, RayTriangle)
{
    // A right triangle with unit legs in the plane z = 0, so t is simply the height of the ray
    // origin when the direction is a unit vector along z.
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    float t = -1.0f;
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.2f, 0.2f, 5), Vector3f(0, 0, -1)), a, b, c, &t));
    EXPECT_FLOAT_EQ(5.0f, t);
    // Back face.
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.2f, 0.2f, -2), Vector3f(0, 0, 1)), a, b, c, &t));
    EXPECT_FLOAT_EQ(2.0f, t);
    // In the triangle's plane.
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(-1, 0.2f, 0), Vector3f(1, 0, 0)), a, b, c));
    // On the edges u = 0 and u + v = 1.
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0, 0.5f, 1), Vector3f(0, 0, -1)), a, b, c));
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, -1)), a, b, c));
    // Behind the origin misses; origin on the triangle (t = 0) hits.
    EXPECT_FALSE(IntersectRayTriangle(Ray(Vector3f(0.2f, 0.2f, 1), Vector3f(0, 0, 1)), a, b, c));
    EXPECT_TRUE(IntersectRayTriangle(Ray(Vector3f(0.2f, 0.2f, 0), Vector3f(0, 0, 1)), a, b, c, &t));
    EXPECT_EQ(0.0f, t);
    // Half of the unit square.
    EXPECT_FLOAT_EQ(0.5f, TriangleArea(a, b, c));
}

TEST(Intersection, RayPlanes)
{
    const Plane floor(0, 1, 0, 0);
    float t = -7.0f;
    // An origin on the plane gives t = 0 and counts as a miss here, whereas IntersectRayTriangle
    // accepts t = 0.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 0, 0), Vector3f(0, -1, 0)), floor, &t));
    EXPECT_EQ(0.0f, t); // written even though it is not a hit
    // t is measured in lengths of the direction vector, not in world units: a height of 2 divided
    // by a speed of 2 gives 1.
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 2, 0), Vector3f(0, -2, 0)), floor, &t));
    EXPECT_FLOAT_EQ(1.0f, t);
    // The marker shows that a parallel ray leaves t untouched, unlike the miss at t = 0 above.
    t = -7.0f;
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 2, 0), Vector3f(1, 0, 0)), floor, &t));
    EXPECT_EQ(-7.0f, t);
    // From below the plane faces away.
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, -2, 0), Vector3f(0, 1, 0)), floor, &t));
    EXPECT_FALSE(IntersectRayPlaneFront(Ray(Vector3f(0, -2, 0), Vector3f(0, 1, 0)), floor, &t));

    // For the ray along +z these lie at t = 5, parallel, 3 and 3. Planes 2 and 3 are identical so
    // that the tie shows the lower index being kept.
    const Plane planes[] = {Plane(0, 0, -1, 5), Plane(0, 1, 0, 0), Plane(0, 0, -1, 3), Plane(0, 0, -1, 3)};
    int index = 99;
    EXPECT_FLOAT_EQ(3.0f, NearestRayPlaneHit(Ray(Vector3f(0, -1, 0), Vector3f(0, 0, 1)), planes, 4, &index));
    EXPECT_EQ(2, index);
    // With no hit, or with a count of zero, both the distance and the index come back as -1, so a
    // stale index from the previous call can't survive.
    EXPECT_EQ(-1.0f, NearestRayPlaneHit(Ray(Vector3f(0, -1, 0), Vector3f(0, 0, -1)), planes, 4, &index));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-1.0f, NearestRayPlaneHit(Ray(Vector3f(0, -1, 0), Vector3f(0, 0, 1)), planes, 0, &index));
    EXPECT_EQ(-1, index);
}

TEST(Intersection, SegmentsAgainstPlanesAndLines)
{
    // The plane x = 1. The first two segments touch it with their start and their end, and both
    // count as hits; the last two stay on one side, at distances 1 to 2 and at a constant -1.
    const Plane plane(1, 0, 0, -1);
    Vector3f hit;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 5, 0), Vector3f(3, 5, 0), plane, &hit));
    EXPECT_EQ(Vector3f(1, 5, 0), hit);
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(-1, 0, 0), Vector3f(1, 2, 0), plane, &hit));
    EXPECT_EQ(Vector3f(1, 2, 0), hit);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(2, 0, 0), Vector3f(3, 0, 0), plane, &hit));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 3, 0), plane, &hit));

    struct Case
    {
        // An end just short of the line is still accepted: 0.99999 gives t of about 1.00001 and
        // passes, while 0.9999 gives about 1.0001 and fails. The tolerance on t therefore lies
        // between those two excesses.
        float endX;
        bool expected;
    };
    // The line x = 1; the segment from (0, 0) to (endX, 0) reaches it at t = 1 / endX.
    const Case cases[] = {{1.0f, true}, {0.99999f, true}, {0.9999f, false}, {2.0f, true}, {-1.0f, false}};
    for (const Case& c : cases)
    {
        Vector2f result;
        EXPECT_EQ(c.expected, IntersectSegmentLine2D(Vector2f(0, 0), Vector2f(c.endX, 0), Vector2f(1, -1), Vector2f(1, 1), &result)) << c.endX;
    }
    Vector2f result;
    // The same slack applies at the start of the segment, where t is about -1e-5. The next line is
    // parallel to the segment and is refused.
    EXPECT_TRUE(IntersectSegmentLine2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(-1e-5f, -1), Vector2f(-1e-5f, 1), &result));
    EXPECT_FALSE(IntersectSegmentLine2D(Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1), &result));
}

TEST(Intersection, DistanceOutsidePlanes)
{
    const Plane planes[] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(0, 0, 1, 10)};
    // The signed distances are -3, -1 and 10. The point is outside two planes, and the expected
    // result is the smaller of the two violations, as a positive number.
    EXPECT_EQ(1.0f, DistanceOutsidePlanes(Vector3f(-3, -1, 0), planes, 3));
    // Lying exactly on the first plane isn't outside, so the result is 0, the same as for an empty
    // plane list.
    EXPECT_EQ(0.0f, DistanceOutsidePlanes(Vector3f(0, 5, 0), planes, 3));
    EXPECT_EQ(0.0f, DistanceOutsidePlanes(Vector3f(-3, -1, 0), planes, 0));
}

TEST(Intersection, BoxOverlaps)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    // Both boxes meet at x = 1. The overlap test is strict and refuses this; the touch test
    // accepts it.
    EXPECT_FALSE(AABBOverlapsAABB(a, touching));
    EXPECT_TRUE(AABBTouchesAABB(a, touching));
    EXPECT_TRUE(AABBOverlapsAABB(a, AABB(Vector3f(1.5f, 0.5f, 0), Vector3f(1, 1, 1))));

    const MinMaxBox m1(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    const MinMaxBox m2(Vector3f(1, 2, -1), Vector3f(3, 4, 1));
    MinMaxBox result(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    // These boxes share just the plane y = 2, yet this routine reports an intersection and returns
    // a box of zero height, so its comparison is inclusive.
    EXPECT_TRUE(IntersectMinMaxBoxes(m1, m2, &result));
    EXPECT_EQ(Vector3f(1, 2, 0), result.m_Min);
    EXPECT_EQ(Vector3f(2, 2, 1), result.m_Max);
    const MinMaxBox apart(Vector3f(2.5f, 0, 0), Vector3f(3, 1, 1));
    EXPECT_FALSE(MinMaxBoxesOverlap(m1, apart));
    EXPECT_FALSE(IntersectMinMaxBoxes(m1, apart, &result));
    // A failed intersection must leave the earlier result in place.
    EXPECT_EQ(Vector3f(1, 2, 0), result.m_Min);
}

TEST(Intersection, SpheresAgainstBoxes)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The sphere is packed as centre in x, y, z and radius in w. Its centre is 1.5 from the face x
    // = 1.
    EXPECT_TRUE(IntersectSphereAABB(float4(2.5f, 0, 0, 1.6f), box));
    EXPECT_FALSE(IntersectSphereAABB(float4(2.5f, 0, 0, 1.5f), box)); // touching is not intersecting

    // Pure translation with flags 0 equals the plain test on the translated sphere.
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(10, 0, 0));
    const float4 spheres[] = {float4(12.5f, 0, 0, 1.6f), float4(12.5f, 0, 0, 1.4f), float4(10, 3, 0, 2.5f), float4(9, 0.5f, 0.2f, 0.1f)};
    for (const float4& s : spheres)
        EXPECT_EQ(IntersectSphereAABB(float4(s.x - 10, s.y, s.z, s.w), box), IntersectSphereTransformedAABB(box, translate, 0, s));

    // Uniform scale 2: the box spans [-2, 2] in world space.
    Matrix4x4f uniform;
    // Turning about y leaves the y span at [-2, 2], so the gaps below are 1.9 and 2.1 against a
    // radius of 2. The third argument is 0 for an unscaled matrix, 1 for uniform scale and 2 for
    // other scale or shear.
    uniform.SetTRS(Vector3f(0, 0, 0), Normalize(Quaternionf(0, 0.3f, 0, 0.9f)), Vector3f(2, 2, 2));
    EXPECT_TRUE(IntersectSphereTransformedAABB(box, uniform, 1, float4(0, 3.9f, 0, 2.0f)));
    EXPECT_FALSE(IntersectSphereTransformedAABB(box, uniform, 1, float4(0, 4.1f, 0, 2.0f)));

    // Non-uniform scale (3, 1, 1): the box spans x in [-3, 3].
    Matrix4x4f stretched;
    stretched.SetScale(Vector3f(3, 1, 1));
    EXPECT_TRUE(IntersectSphereTransformedAABB(box, stretched, 2, float4(3.5f, 0, 0, 0.6f)));
    EXPECT_FALSE(IntersectSphereTransformedAABB(box, stretched, 2, float4(3.5f, 0, 0, 0.4f)));
    EXPECT_TRUE(IntersectSphereTransformedAABB(box, stretched, 2, float4(0.1f, 0, 0, 0.5f))); // centre inside
    // Corner region uses the Euclidean gap: (0.5, 0.5) away from the corner (3, 1).
    EXPECT_FALSE(IntersectSphereTransformedAABB(box, stretched, 2, float4(3.5f, 1.5f, 0, 0.7f)));
    // The gap is sqrt(0.5), about 0.7071. Testing each axis alone would wrongly accept radius 0.7,
    // since each single gap is 0.5.
    EXPECT_TRUE(IntersectSphereTransformedAABB(box, stretched, 2, float4(3.5f, 1.5f, 0, 0.71f)));

    // Sheared: columns (1, 0, 0) and (1, 1, 0); the face y = 1 stays at distance 1 from the centre.
    Matrix4x4f shear;
    shear.SetBasis(Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1));
    EXPECT_TRUE(IntersectSphereTransformedAABB(box, shear, 2, float4(0, 1.5f, 0, 0.6f)));
    // Treating the columns as perpendicular axes would fail here: the centre projects to about
    // 1.06 on the second column, whose length is about 1.41, and would seem to be inside.
    EXPECT_FALSE(IntersectSphereTransformedAABB(box, shear, 2, float4(0, 1.5f, 0, 0.4f)));
}

TEST(Intersection, BoxAgainstPlaneSets)
{
    const Plane planes[] = {Plane(1, 0, 0, 0), Plane(0, 1, 0, 0), Plane(-1, 0, 0, 10)};
    // Spans -3 to -1 in both x and y, wholly on the negative side of the first two planes.
    const AABB box(Vector3f(-2, -2, 0), Vector3f(1, 1, 1)); // outside planes 0 and 1
    EXPECT_FALSE(IntersectAABBPlanes(box, planes, 3));
    EXPECT_TRUE(IntersectAABBPlanes(box, planes, 0));
    EXPECT_TRUE(IntersectAABBPlanes(AABB(Vector3f(-1, -1, 0), Vector3f(1, 1, 1)), planes, 3)); // touches

    const AABB onlyOutsideFirst(Vector3f(-2, 5, 0), Vector3f(1, 1, 1));
    // Bit i of the mask enables plane i. 0b110 skips plane 0, the one plane that rejects this box,
    // while 0b101 includes it. A zero mask tests nothing and so accepts.
    EXPECT_TRUE(IntersectAABBPlanesMasked(onlyOutsideFirst, planes, 0b110));
    EXPECT_FALSE(IntersectAABBPlanesMasked(onlyOutsideFirst, planes, 0b101));
    EXPECT_TRUE(IntersectAABBPlanesMasked(onlyOutsideFirst, planes, 0));
}

TEST(Intersection, PlaneBlocksRepeatTheLastPlaneAndAgreeWithPlainPlanes)
{
    // Five planes don't fill two blocks of four, which forces padding. The returned count includes
    // it: 5 becomes 8, while 0 and 4 stay as they are.
    Plane planes[5];
    for (int i = 0; i < 5; ++i)
        planes[i] = Plane(Normalize(Vector3f(std::sin(i * 1.3f), std::cos(i * 0.7f), 0.5f - i * 0.2f)), float(i) - 1.0f);
    PlaneBlock blocks[2];
    EXPECT_EQ(8, BuildPlaneBlocks(planes, 5, blocks));
    // Each block stores one component of four planes together, so lane y of the first block is
    // plane 1 and lane w is plane 3.
    EXPECT_EQ(planes[1].normal.y, blocks[0].ny.y);
    EXPECT_EQ(planes[3].distance, blocks[0].d.w);
    // Plane 4 fills all lanes of the second block. Repeating a real plane can't change the
    // outcome, because a box must pass each plane anyway.
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(planes[4].normal.x, blocks[1].nx[lane]);
        EXPECT_EQ(planes[4].normal.z, blocks[1].nz[lane]);
        EXPECT_EQ(planes[4].distance, blocks[1].d[lane]);
    }
    EXPECT_EQ(0, BuildPlaneBlocks(planes, 0, blocks));
    EXPECT_EQ(4, BuildPlaneBlocks(planes, 4, blocks));

    // Pack all five planes again, since the calls above reused the array with smaller counts.
    BuildPlaneBlocks(planes, 5, blocks);
    int culled = 0;
    for (int i = 0; i < 200; ++i)
    {
        const AABB box(Vector3f(std::sin(i * 0.9f) * 4, std::cos(i * 1.7f) * 4, std::sin(i * 0.3f) * 4), Vector3f(0.5f, 0.2f, 1));
        const bool plain = IntersectAABBPlanes(box, planes, 5);
        EXPECT_EQ(plain, IntersectAABBPlaneBlocks(box, blocks, 8));
        culled += plain ? 0 : 1;

        const float4 sphere(box.m_Center.x, box.m_Center.y, box.m_Center.z, 0.7f);
        // Reference result for the sphere: it is rejected once its centre lies more than the
        // radius behind some plane, so exact touching still counts as inside.
        bool sphereInside = true;
        for (const Plane& p : planes)
            sphereInside = sphereInside && !(p.GetDistanceToPoint(box.m_Center) < -0.7f);
        EXPECT_EQ(sphereInside, IntersectSpherePlaneBlocks(sphere, blocks, 8));
    }
    // Agreement would mean little if nearly all boxes gave the same answer, so both outcomes must
    // occur more than ten times in the 200 samples.
    EXPECT_GT(culled, 10);
    EXPECT_LT(culled, 190);
}
