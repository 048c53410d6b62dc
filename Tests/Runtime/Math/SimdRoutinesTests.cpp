/*
 * Checks the SIMD quaternion-to-Euler conversion and the 3x3 pseudo-inverse. The conversion is
 * compared with the scalar one where the angles are unique, and by the rotation it stands for at
 * gimbal lock. The pseudo-inverse is checked on matrices whose answer is known beforehand, with
 * Mat as a plain row-and-column form for the arithmetic. ToColumns and FromColumns translate
 * between that form and the column vectors the SIMD code takes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Math/Simd/PseudoInverse3x3Svd.h"
#include "Runtime/Math/Simd/QuaternionToEulerSimd.h"

namespace
{
constexpr float kSimdPi = 3.14159265358979f;

const RotationOrder kEveryRotationOrder[] = {RotationOrder::XYZ, RotationOrder::XZY, RotationOrder::YZX,
                                    RotationOrder::YXZ, RotationOrder::ZXY, RotationOrder::ZYX};

// The difference is brought into -pi to pi, so angles on either side of the wrap count as close:
// 3.1 and -3.1 differ by 6.2, which becomes about -0.08.
float AngleDifference(float a, float b)
{
    return std::remainder(a - b, 2.0f * kSimdPi);
}

float4 ToFloat4(const Quaternionf& q)
{
    return float4(q.x, q.y, q.z, q.w);
}

// Indexed as m[row][column], while float3x3Columns holds one vector per column, so the conversions
// below swap the index order.
struct Mat
{
    float m[3][3];
};

float3x3Columns ToColumns(const Mat& a)
{
    // The unused fourth lane is filled with 7, so a result that depended on it would come out
    // wrong.
    return {float4(a.m[0][0], a.m[1][0], a.m[2][0], 7.0f), float4(a.m[0][1], a.m[1][1], a.m[2][1], 7.0f),
            float4(a.m[0][2], a.m[1][2], a.m[2][2], 7.0f)};
}

Mat FromColumns(const float3x3Columns& c)
{
    Mat r;
    // The columns are separate members, so pointers make them indexable. The fourth lane is
    // dropped here and has to be checked on the SIMD result itself.
    const float4* cols[3] = {&c.c0, &c.c1, &c.c2};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            r.m[i][j] = (*cols[j])[i];
    return r;
}

Mat Multiply(const Mat& a, const Mat& b)
{
    Mat r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

void ExpectMatNear(const Mat& expected, const Mat& actual, float tolerance)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(expected.m[i][j], actual.m[i][j], tolerance) << "row " << i << " column " << j;
}
}

TEST(QuaternionToEulerSimd, AgreesWithTheScalarConversionAwayFromGimbalLock)
{
    int checked = 0;
    for (RotationOrder order : kEveryRotationOrder)
    {
        for (int i = 0; i < 200; ++i)
        {
            // Sines and cosines at unrelated rates spread the samples over many rotations, yet
            // give the same ones on each run.
            const Quaternionf q = Normalize(Quaternionf(std::sin(i * 1.1f + 0.3f), std::cos(i * 2.3f), std::sin(i * 0.7f - 1.0f), std::cos(i * 0.37f)));
            const Vector3f scalar = QuaternionToEuler(q, order);
            const float4 simd = QuaternionToEulerSimd(ToFloat4(q), order);
            float middle = 0.0f;
            // Only the middle angle decides how near gimbal lock a sample is, and which component
            // that is depends on the order.
            switch (order)
            {
                case RotationOrder::XYZ: case RotationOrder::ZYX: middle = scalar.y; break;
                case RotationOrder::XZY: case RotationOrder::YZX: middle = scalar.z; break;
                default: middle = scalar.x; break;
            }
            // Skip the neighbourhood of gimbal lock, where the two conversions legitimately differ.
            if (std::fabs(middle) > 1.5f)
                continue;
            SCOPED_TRACE(testing::Message() << "order " << int(order) << " case " << i);
            EXPECT_NEAR(0.0f, AngleDifference(scalar.x, simd.x), 1e-5f);
            EXPECT_NEAR(0.0f, AngleDifference(scalar.y, simd.y), 1e-5f);
            EXPECT_NEAR(0.0f, AngleDifference(scalar.z, simd.z), 1e-5f);
            ++checked;
        }
    }
    // Six orders of 200 samples make 1200 cases. This bound keeps the skip above from quietly
    // emptying the test.
    EXPECT_GT(checked, 1000);
}

TEST(QuaternionToEulerSimd, GimbalLockZeroesTheLastAppliedAxis)
{
    const Quaternionf q = EulerToQuaternion(Vector3f(kSimdPi / 2, 0.0f, kSimdPi / 6), RotationOrder::ZXY);
    const float4 angles = QuaternionToEulerSimd(ToFloat4(q), RotationOrder::ZXY);
    EXPECT_NEAR(kSimdPi / 2, angles.x, 1e-3f);
    // This conversion settles the lock the other way from the scalar one: y, applied last in ZXY,
    // becomes zero and z keeps its 30 degrees. The scalar version returns y = -30 degrees and z =
    // 0 for the same rotation, so their angles must not be compared here.
    EXPECT_EQ(0.0f, angles.y);
    EXPECT_NEAR(kSimdPi / 6, angles.z, 1e-5f);

    // In every order the locked result converts back to the same rotation.
    for (RotationOrder order : kEveryRotationOrder)
    {
        Vector3f locked(0.4f, 0.9f, -0.3f);
        const int middle = (order == RotationOrder::XYZ || order == RotationOrder::ZYX) ? 1
                           : (order == RotationOrder::XZY || order == RotationOrder::YZX) ? 2 : 0;
        locked[middle] = kSimdPi / 2;
        const Quaternionf ql = EulerToQuaternion(locked, order);
        const float4 back = QuaternionToEulerSimd(ToFloat4(ql), order);
        const Quaternionf again = EulerToQuaternion(Vector3f(back.x, back.y, back.z), order);
        SCOPED_TRACE(int(order));
        // The absolute value accepts q and -q, which are the same rotation.
        EXPECT_NEAR(1.0f, std::fabs(Dot(ql, again)), 1e-5f);
    }
}

TEST(QuaternionToEulerSimd, UnknownOrderGivesZeros)
{
    const float4 result = QuaternionToEulerSimd(float4(0.1f, 0.2f, 0.3f, 0.9f), static_cast<RotationOrder>(6));
    EXPECT_EQ(0.0f, result.x);
    EXPECT_EQ(0.0f, result.y);
    EXPECT_EQ(0.0f, result.z);
    EXPECT_EQ(0.0f, result.w);
}

TEST(PseudoInverse3x3Svd, KnownMatrices)
{
    // A rotation: the transpose.
    Matrix3x3f rotation;
    QuaternionToMatrix(Normalize(Quaternionf(0.3f, -0.5f, 0.2f, 0.7f)), rotation);
    Mat r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = rotation.Get(i, j);
    Mat rt;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rt.m[i][j] = r.m[j][i];
    const float3x3Columns rInverse = PseudoInverse3x3Svd(ToColumns(r));
    ExpectMatNear(rt, FromColumns(rInverse), 1e-5f);
    // The input columns carried 7 in this lane, so a zero shows that it is cleared and not passed
    // through.
    EXPECT_EQ(0.0f, rInverse.c0.w);
    EXPECT_EQ(0.0f, rInverse.c2.w);

    // Only the nonzero singular value is inverted, 2 to 0.5. The zero ones stay zero instead of
    // becoming a division by zero.
    const Mat rankOne = {{{2, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    ExpectMatNear(Mat{{{0.5f, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, FromColumns(PseudoInverse3x3Svd(ToColumns(rankOne))), 1e-6f);

    const Mat zero = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    // With a tolerance of 0 each entry must be exactly zero, and a NaN would fail as well.
    ExpectMatNear(zero, FromColumns(PseudoInverse3x3Svd(ToColumns(zero))), 0.0f);

    // A general invertible matrix: the ordinary inverse.
    const Mat general = {{{2, -1, 0.5f}, {0.3f, 4, 1}, {-1, 0.2f, 3}}};
    // The inverse is not written out; multiplying it by the matrix must give the identity.
    ExpectMatNear(Mat{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, Multiply(general, FromColumns(PseudoInverse3x3Svd(ToColumns(general)))), 1e-4f);
}

TEST(PseudoInverse3x3Svd, DropsTinySingularValues)
{
    // Rotated diag(3, 1, 5e-7): the last singular value must not turn into a 2e6 term.
    Matrix3x3f q;
    QuaternionToMatrix(Normalize(Quaternionf(0.1f, 0.6f, -0.3f, 0.7f)), q);
    // The columns of q serve as the singular vectors, and these are the singular values that go
    // with them.
    const float sigma[3] = {3.0f, 1.0f, 5e-7f};
    Mat a, expected;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Entry (i, j) of q * diag(sigma) * transpose(q), written as one term per singular
            // value.
            a.m[i][j] = q.Get(i, 0) * sigma[0] * q.Get(j, 0) + q.Get(i, 1) * sigma[1] * q.Get(j, 1) + q.Get(i, 2) * sigma[2] * q.Get(j, 2);
            // The pseudo-inverse has the same form with 1 / sigma. The third term is left out,
            // since that singular value is to be treated as zero.
            expected.m[i][j] = q.Get(i, 0) / sigma[0] * q.Get(j, 0) + q.Get(i, 1) / sigma[1] * q.Get(j, 1);
        }
    const Mat result = FromColumns(PseudoInverse3x3Svd(ToColumns(a)));
    ExpectMatNear(expected, result, 1e-4f);
    // A pseudo-inverse satisfies a * result * a = a. Dropping the third value changes the product
    // by at most about 5e-7, well inside the tolerance.
    ExpectMatNear(a, Multiply(Multiply(a, result), a), 1e-4f);
}
