/*
 * Checks the scalar rotation functions: Euler conversion, interpolation, matrix conversion, look
 * and from-to rotations, and robust normalisation. Results are compared as angles or components
 * where the answer is unique, and through ExpectSameRotation where a quaternion's sign or a locked
 * pair of angles is free. Several tests fill an output with a marker value first, so that a write,
 * or the lack of one, can be seen. Exact comparisons mark results that come from a fixed fallback
 * or a known formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/QuaternionOperations.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Same rotation when q1 = +-q2.
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    // Both inputs must have unit length. The absolute dot product is then the cosine of half the
    // angle between the rotations, so a tolerance of 1e-6 still admits about 0.003 radians.
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, tolerance);
}

const RotationOrder kAllOrders[] = {RotationOrder::XYZ, RotationOrder::XZY, RotationOrder::YZX,
                                    RotationOrder::YXZ, RotationOrder::ZXY, RotationOrder::ZYX};

// The middle (asin) axis of each order.
int MiddleAxis(RotationOrder order)
{
    // The middle letter of the order gives the index: y is 1 and z is 2. The default covers YXZ
    // and ZXY, whose middle axis is x, index 0.
    switch (order)
    {
        case RotationOrder::XYZ: case RotationOrder::ZYX: return 1;
        case RotationOrder::XZY: case RotationOrder::YZX: return 2;
        default: return 0;
    }
}
}

TEST(QuaternionOperations, EulerRoundTripsInEveryOrderAwayFromGimbalLock)
{
    // The outer angles stay within -pi to pi. Beyond that the conversion could return an
    // equivalent angle a full turn away, and the direct comparison would fail.
    const Vector3f angleSets[] = {
        {0.3f, -0.7f, 1.2f}, {-2.5f, 0.4f, 3.0f}, {1.0f, 1.5f, -1.5f}, {0.0f, 0.0f, 0.0f}, {-1.4f, -1.2f, 2.9f}};
    for (RotationOrder order : kAllOrders)
    {
        for (Vector3f angles : angleSets)
        {
            // Keep the middle angle inside +-80 degrees.
            const int middle = MiddleAxis(order);
            // The loop holds a copy of the set, so the clamp for one order does not carry over to
            // the next. For {1.0, 1.5, -1.5}, XYZ turns y into 1.39 while XZY turns z into -1.39.
            angles[middle] = std::fmax(-1.39f, std::fmin(1.39f, angles[middle]));
            const Quaternionf q = EulerToQuaternion(angles, order);
            const Vector3f back = QuaternionToEuler(q, order);
            SCOPED_TRACE(int(order));
            ExpectVectorNear(angles, back, 2e-5f);
        }
    }
}

// Both quaternions are built from the same two quarter-turns, so only the order can account for
// the different results.
TEST(QuaternionOperations, EulerOrderNamesTheAxesInTheOrderTheyApply)
{
    // x by 90 degrees first takes y to z; then y by 90 degrees takes z to x.
    const Quaternionf xyz = EulerToQuaternion(Vector3f(kPi / 2, kPi / 2, 0.0f), RotationOrder::XYZ);
    ExpectVectorNear(Vector3f(1, 0, 0), RotateVectorByQuat(xyz, Vector3f(0, 1, 0)), 1e-6f);
    // y first leaves y alone; then x takes y to z.
    const Quaternionf yxz = EulerToQuaternion(Vector3f(kPi / 2, kPi / 2, 0.0f), RotationOrder::YXZ);
    ExpectVectorNear(Vector3f(0, 0, 1), RotateVectorByQuat(yxz, Vector3f(0, 1, 0)), 1e-6f);
}

TEST(QuaternionOperations, GimbalLockZeroesTheFirstAxisAndKeepsTheRotation)
{
    // With x at 90 degrees, the z turn before it and the y turn after it act about the same line
    // in opposite senses. Only their combination is fixed, so z = 30 degrees can be given back as
    // y = -30 degrees and z = 0.
    const Vector3f angles(kPi / 2, 0.0f, kPi / 6);
    const Quaternionf q = EulerToQuaternion(angles, RotationOrder::ZXY);
    const Vector3f back = QuaternionToEuler(q, RotationOrder::ZXY);
    // asin near 1 loses about half the float digits, so the middle angle is only close.
    EXPECT_NEAR(kPi / 2, back.x, 1e-3f);
    EXPECT_NEAR(-kPi / 6, back.y, 1e-5f);
    EXPECT_EQ(0.0f, back.z);
    ExpectSameRotation(q, EulerToQuaternion(back, RotationOrder::ZXY), 1e-6f);

    for (RotationOrder order : kAllOrders)
    {
        Vector3f locked(0.4f, 0.9f, -0.3f);
        // Overwriting the middle angle with -90 degrees reaches the opposite pole in each order.
        // The separate outer angles cannot be recovered there, so only the rotation is compared.
        locked[MiddleAxis(order)] = -kPi / 2;
        const Quaternionf ql = EulerToQuaternion(locked, order);
        SCOPED_TRACE(int(order));
        ExpectSameRotation(ql, EulerToQuaternion(QuaternionToEuler(ql, order), order), 1e-5f);
    }
}

TEST(QuaternionOperations, UnknownOrderGivesZeroAngles)
{
    // The source angles are nonzero, so the zeros expected below cannot simply be the angles of q.
    const Quaternionf q = EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f), RotationOrder::XYZ);
    EXPECT_EQ(Vector3f(0, 0, 0), QuaternionToEuler(q, static_cast<RotationOrder>(6)));
}

TEST(QuaternionOperations, SlerpBranches)
{
    const Quaternionf identity = Quaternionf::identity();
    // A quaternion holds half the rotation angle, so a quarter-turn about z uses pi / 4.
    const Quaternionf quarterZ(0.0f, 0.0f, std::sin(kPi / 4), std::cos(kPi / 4));

    // Spherical branch: halfway is 45 degrees about z.
    const Quaternionf half = Slerp(identity, quarterZ, 0.5f);
    EXPECT_NEAR(std::sin(kPi / 8), half.z, 1e-6f);
    EXPECT_NEAR(std::cos(kPi / 8), half.w, 1e-6f);

    // t outside [0, 1] extrapolates along the arc.
    const Quaternionf beyond = Slerp(identity, quarterZ, 2.0f);
    // Twice a quarter-turn is a half-turn about z: z = sin(pi / 2) = 1 and w = 0.
    EXPECT_NEAR(1.0f, beyond.z, 1e-6f);
    EXPECT_NEAR(0.0f, beyond.w, 1e-6f);

    // Opposite hemisphere: interpolates towards -b.
    const Quaternionf negated(-quarterZ.x, -quarterZ.y, -quarterZ.z, -quarterZ.w);
    // The dot product with the identity is negative here, so the end point at t = 1 is quarterZ
    // and not the quaternion passed in.
    const Quaternionf towardsNegated = Slerp(identity, negated, 1.0f);
    EXPECT_NEAR(quarterZ.z, towardsNegated.z, 1e-6f);
    EXPECT_NEAR(quarterZ.w, towardsNegated.w, 1e-6f);

    // d = 0.95 exactly takes the normalised linear branch.
    const Quaternionf a(0.0f, 0.0f, 0.0f, 1.0f);
    const Quaternionf b(0.0f, 0.0f, std::sqrt(1.0f - 0.95f * 0.95f), 0.95f);
    // The branch depends on the dot product being exactly 0.95, so the test stops if rounding has
    // moved it.
    ASSERT_EQ(0.95f, Dot(a, b));
    const Quaternionf lerp = Slerp(a, b, 0.5f);
    // cw is 0.975 and cz about 0.156, with a length of about 0.987. The results are compared
    // exactly, so these float operations and their order matter.
    const float cz = b.z * 0.5f, cw = 1.0f + (0.95f - 1.0f) * 0.5f;
    const float len = std::sqrt(cz * cz + cw * cw);
    EXPECT_EQ(cz / len, lerp.z);
    EXPECT_EQ(cw / len, lerp.w);
}

TEST(QuaternionOperations, MatrixConversionsRoundTrip)
{
    // Half-turn about x: trace -1, largest-diagonal branch with i = 0.
    Matrix3x3f halfTurn(1, 0, 0, 0, -1, 0, 0, 0, -1);
    Quaternionf q;
    MatrixToQuaternion(halfTurn, q);
    EXPECT_EQ(Quaternionf(1, 0, 0, 0), q);

    // The trace is 4 * w * w - 1. The first rotation has a large w and a positive trace; the
    // others have a small w, with x, y and z as the largest component in turn, so each diagonal
    // entry gets to be the largest.
    const Quaternionf rotations[] = {Normalize(Quaternionf(0.1f, -0.5f, 0.3f, 0.8f)), Normalize(Quaternionf(0.9f, 0.1f, -0.2f, -0.1f)),
                                     Normalize(Quaternionf(-0.2f, 0.7f, 0.6f, 0.05f)), Normalize(Quaternionf(0.0f, 0.1f, 0.95f, 0.1f))};
    for (const Quaternionf& r : rotations)
    {
        Matrix4x4f m;
        QuaternionToMatrix(r, m);
        EXPECT_EQ(0.0f, m.Get(3, 0));
        EXPECT_EQ(1.0f, m.Get(3, 3));
        EXPECT_EQ(0.0f, m.Get(0, 3));
        // The round trip alone would also pass if both conversions used the transposed matrix.
        // Rotating a vector both ways rules that out.
        ExpectVectorNear(RotateVectorByQuat(r, Vector3f(1, 2, 3)), m.MultiplyVector3(Vector3f(1, 2, 3)), 1e-5f);
        Quaternionf back;
        Matrix4x4fToQuaternion(m, back);
        ExpectSameRotation(r, back, 1e-6f);
    }
}

TEST(QuaternionOperations, LookRotationFailuresAndSuccess)
{
    // The matrix starts full of 2s, so the identity expected after a failure must have been
    // written by the call.
    Matrix3x3f m(2, 2, 2, 2, 2, 2, 2, 2, 2);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(1.0f, m.Get(0, 0));
    EXPECT_EQ(0.0f, m.Get(1, 0));

    m = Matrix3x3f(2, 2, 2, 2, 2, 2, 2, 2, 2);
    // Here the view direction is parallel to up, so their cross product is zero and gives no side
    // axis.
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 3, 0), Vector3f(0, 1, 0), &m));
    EXPECT_EQ(1.0f, m.Get(2, 2));
    EXPECT_EQ(0.0f, m.Get(0, 1));

    Quaternionf q(9, 9, 9, 9);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), Vector3f(0, 1, 0), &q));
    // The matrix function writes the identity on failure, but this one leaves its output as it
    // was.
    EXPECT_EQ(Quaternionf(9, 9, 9, 9), q);

    // The view direction need not have unit length. On success z is turned to the view direction,
    // and y stays up because up is already perpendicular to it.
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(5, 0, 0), Vector3f(0, 1, 0), &q));
    ExpectVectorNear(Vector3f(1, 0, 0), RotateVectorByQuat(q, Vector3f(0, 0, 1)), 1e-6f);
    ExpectVectorNear(Vector3f(0, 1, 0), RotateVectorByQuat(q, Vector3f(0, 1, 0)), 1e-6f);
}

TEST(QuaternionOperations, FromToRotationCases)
{
    Matrix3x3f m;
    // Opposite directions have a zero cross product and so no unique axis. The expected answer is
    // the half-turn about y, with diagonal -1, 1, -1.
    FromToRotationMatrix(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), m);
    EXPECT_EQ(-1.0f, m.Get(0, 0));
    EXPECT_EQ(1.0f, m.Get(1, 1));
    EXPECT_EQ(-1.0f, m.Get(2, 2));
    EXPECT_EQ(0.0f, m.Get(0, 1));

    // Nearly equal directions give the identity exactly.
    const Vector3f nearlyX = Normalize(Vector3f(1.0f, 0.001f, 0.0f));
    // The directions are about 0.001 radians apart, so their cosine is about 1 - 5e-7. That small
    // turn is dropped, not approximated.
    FromToRotationMatrix(Vector3f(1, 0, 0), nearlyX, m);
    // Indices 0, 4 and 8 are the diagonal in row-major and column-major storage alike.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ((i % 4 == 0) ? 1.0f : 0.0f, m[i]);

    const Vector3f from = Normalize(Vector3f(1, 2, 3));
    const Vector3f to = Normalize(Vector3f(-2, 0.5f, 1));
    FromToRotationMatrix(from, to, m);
    ExpectVectorNear(to, m.MultiplyVector3(from), 1e-6f);
    // A reflection could also carry one vector to the other, but its determinant would be -1.
    EXPECT_NEAR(1.0f, m.GetDeterminant(), 1e-5f);
    ExpectVectorNear(to, RotateVectorByQuat(FromToRotation(from, to), from), 1e-6f);
}

TEST(QuaternionOperations, OrthoNormalizeReplacesAParallelTangent)
{
    Vector3f normal(0, 0, 4), tangent(0, 0, 2);
    // Taking the normal's part out of this tangent leaves nothing, so the tangent is replaced by
    // the vector OrthoNormalVectorFast gives for the normalised normal.
    OrthoNormalize(&normal, &tangent);
    EXPECT_EQ(Vector3f(0, 0, 1), normal);
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f(0, 0, 1)), tangent);
    EXPECT_EQ(0.0f, Dot(normal, tangent));
    EXPECT_NEAR(1.0f, Magnitude(tangent), 1e-6f);

    // A zero normal becomes the x axis. The tangent (1, 1, 0) then loses its x part and comes out
    // as the y axis.
    normal = Vector3f(0, 0, 0);
    tangent = Vector3f(1, 1, 0);
    OrthoNormalize(&normal, &tangent);
    EXPECT_EQ(MathConstants::xAxis, normal);
    EXPECT_EQ(MathConstants::yAxis, tangent);
}

TEST(QuaternionOperations, NormalizeRobustTable)
{
    struct Case
    {
        Vector3f input;
        float epsilon;
        Vector3f expected;
        float reciprocal;
    };
    // The reciprocal is one over the input's length: 3, 4, 0 has length 5 and gives 0.2. Squaring
    // 1e30 overflows a float and squaring 1e-30 underflows to zero, so those rows need scaling
    // before the length is taken. A zero input gives the y axis with a reciprocal of 0.
    const Case cases[] = {
        {{0, 0, 0}, 0.0f, {0, 1, 0}, 0.0f},
        {{3, 4, 0}, 0.0f, {0.6f, 0.8f, 0}, 0.2f},
        {{0, -4, 3}, 0.0f, {0, -0.8f, 0.6f}, 0.2f},
        {{1e30f, 0, -1e30f}, 0.0f, {0.70710677f, 0, -0.70710677f}, 7.0710677e-31f},
        {{1e-30f, 1e-30f, 0}, 0.0f, {0.70710677f, 0.70710677f, 0}, 7.0710677e29f},
        {{1e-7f, 2, 1e-7f}, 1e-6f, {0, 1, 0}, 0.5f},
        {{2, 2, 2}, 0.0f, {0.57735026f, 0.57735026f, 0.57735026f}, 0.28867513f},
    };
    for (const Case& c : cases)
    {
        float reciprocal = -1.0f;
        const Vector3f result = NormalizeRobust(c.input, c.epsilon, reciprocal);
        ExpectVectorNear(c.expected, result, 1e-6f);
        // The tolerance is relative because the reciprocals run from about 7e-31 to 7e29. For the
        // zero input it is 0, so the match must be exact.
        EXPECT_NEAR(c.reciprocal, reciprocal, std::fabs(c.reciprocal) * 1e-6f);
    }
}
