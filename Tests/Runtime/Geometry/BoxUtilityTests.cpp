/*
 * Checks box routines by comparing results with values worked out by hand and by making
 * independent routines agree with each other. One transformed box is computed three ways, from
 * centre and extents, through its corners and as a min/max pair, so an error in one path shows as
 * a mismatch. Exact comparison is used where no rounding may occur, and a tolerance where a
 * rotation or a different order of sums can change the last bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Math/QuaternionOperations.h"

namespace
{
void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
}

TEST(BoxUtility, TransformAABBCases)
{
    Matrix4x4f m;
    // The raw quaternion has squared length 0.9, so it must be normalized to be a pure rotation.
    // The -1 in the scale makes this a mirroring matrix.
    m.SetTRS(Vector3f(5, -6, 7), Normalize(Quaternionf(0.3f, 0.1f, -0.4f, 0.8f)), Vector3f(2, -1, 3));
    AABB out;
    TransformAABB(kZeroAABB, m, out);
    EXPECT_EQ(m.GetPosition(), out.m_Center);
    EXPECT_EQ(Vector3f(0, 0, 0), out.m_Extent);

    // Quarter turn about z swaps the x and y extents.
    Matrix4x4f quarter;
    // sqrt(0.5) is both the sine and the cosine of 45 degrees, half of the quarter turn.
    quarter.SetTR(Vector3f(0, 0, 0), Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    TransformAABB(AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)), quarter, out);
    ExpectVectorNear(Vector3f(2, 1, 3), out.m_Extent, 1e-6f);

    // A mirror never yields a negative extent, and the corner form agrees for affine matrices.
    const AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1.5f, 2));
    TransformAABB(box, m, out);
    EXPECT_GE(out.m_Extent.x, 0.0f);
    EXPECT_GE(out.m_Extent.y, 0.0f);
    EXPECT_GE(out.m_Extent.z, 0.0f);
    AABB viaCorners;
    TransformAABBViaCorners(box, m, viaCorners);
    ExpectVectorNear(viaCorners.m_Center, out.m_Center, 1e-5f);
    ExpectVectorNear(viaCorners.m_Extent, out.m_Extent, 1e-5f);

    MinMaxBox minMax;
    TransformAABBCorners(MinMaxBox(box.GetMin(), box.GetMax()), m, minMax);
    ExpectVectorNear(out.GetMin(), minMax.m_Min, 1e-5f);
    ExpectVectorNear(out.GetMax(), minMax.m_Max, 1e-5f);
}

TEST(BoxUtility, CornerOrderFollowsTheBitsOfTheIndex)
{
    Vector3f corners[8];
    // The box runs from (9, 18, 27) to (11, 22, 33). Bit 0 of the index picks the maximum in x,
    // bit 1 in y and bit 2 in z, so index 4 differs from index 0 in z alone.
    GetAABBCorners(AABB(Vector3f(10, 20, 30), Vector3f(1, 2, 3)), corners);
    EXPECT_EQ(Vector3f(9, 18, 27), corners[0]);
    EXPECT_EQ(Vector3f(11, 18, 27), corners[1]);
    EXPECT_EQ(Vector3f(9, 22, 27), corners[2]);
    EXPECT_EQ(Vector3f(11, 22, 33), corners[7]);
    EXPECT_EQ(Vector3f(9, 18, 33), corners[4]);
}

TEST(BoxUtility, EmptyMinMaxBoxTakesTheFirstPointExactly)
{
    MinMaxBox box = MinMaxBox::Empty();
    EXPECT_TRUE(box.IsEmpty());
    box.Encapsulate(Vector3f(1, -2, 3));
    EXPECT_EQ(Vector3f(1, -2, 3), box.m_Min);
    EXPECT_EQ(Vector3f(1, -2, 3), box.m_Max);
    EXPECT_FALSE(box.IsEmpty());
}

TEST(BoxUtility, ContainmentIncludesTheFaces)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(AABBContainsPoint(box, Vector3f(1, 0.5f, -1)));
    EXPECT_FALSE(AABBContainsPoint(box, Vector3f(1.0001f, 0, 0)));
    EXPECT_TRUE(AABBContainsAABB(box, box));
    // The inner box comes first. It spans x from 0 to 1 and shares a face with the outer one;
    // moving its centre to 0.6 takes it to 1.1 and out.
    EXPECT_TRUE(AABBContainsAABB(AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 1)), box));
    EXPECT_FALSE(AABBContainsAABB(AABB(Vector3f(0.6f, 0, 0), Vector3f(0.5f, 1, 1)), box));
    EXPECT_FALSE(AABBContainsAABB(box, AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))));
}

TEST(BoxUtility, ClosestPointAndSquaredDistance)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Vector3f closest;
    float sqrDistance = -1.0f;
    ClosestPointOnAABB(Vector3f(3, 0, 0), unit, closest, sqrDistance);
    EXPECT_EQ(Vector3f(1, 0, 0), closest);
    EXPECT_EQ(4.0f, sqrDistance);

    // Inside: the point itself, bit for bit, even where centre + (p - centre) would round.
    const AABB offset(Vector3f(1e6f, 0.1f, 0), Vector3f(10, 10, 10));
    // Floats near 1e6 are 0.0625 apart, so x is the very next value above the centre.
    const Vector3f inside(1e6f + 0.0625f, 0.3f, 1e-3f);
    ClosestPointOnAABB(inside, offset, closest, sqrDistance);
    EXPECT_EQ(0, std::memcmp(&inside, &closest, sizeof(Vector3f)));
    EXPECT_EQ(0.0f, sqrDistance);

    const Vector3f points[] = {{3, 0, 0}, {-2, 4, 0.5f}, {0.2f, -0.3f, 0.9f}, {-5, -5, -5}, {1, 1, 2}};
    // The box spans (-0.5, -3, 1.5) to (1.5, 1, 2.5). For (3, 0, 0) the closest point is (1.5, 0,
    // 1.5), giving 2.25 + 2.25 = 4.5.
    const AABB box(Vector3f(0.5f, -1, 2), Vector3f(1, 2, 0.5f));
    for (const Vector3f& p : points)
    {
        ClosestPointOnAABB(p, box, closest, sqrDistance);
        EXPECT_FLOAT_EQ(sqrDistance, SqrDistancePointAABB(p, box));
        EXPECT_TRUE(AABBContainsPoint(box, closest));
    }
}
