/*
 * Matrix set-up, inversion, classification and products are checked against closed formulas or
 * against a simple multiplication in double precision. Inverses are mostly judged by multiplying
 * them back to the identity, and failed inversions must return false and leave zeros. Many tests
 * share one matrix with translation, rotation and uneven scale, so that an error in any part
 * shows. Operations that overwrite their own matrix are compared with a copy or product made
 * beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/QuaternionOperations.h"

namespace
{
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(a.Get(i, k)) * double(b.Get(k, j));
            r.Get(i, j) = float(sum);
        }
    return r;
}

void ExpectIdentity(const Matrix4x4f& m, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(MathConstants::identity[i], m[i], tolerance) << "element " << i;
}

// Output matrices start as the identity in the tests that use this, so a result that was never
// written fails here.
void ExpectAllZero(const Matrix4x4f& m)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0.0f, m[i]) << "element " << i;
}

// The three scales differ and multiply to 2 * 0.5 * 3 = 3, which the determinant test relies on.
Matrix4x4f SampleTRS()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), Normalize(Quaternionf(0.2f, 0.4f, -0.1f, 0.9f)), Vector3f(2, 0.5f, 3));
    return m;
}
}

TEST(Matrix4x4, PerspectiveSetUp)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    // The cotangent of half the 60 degree angle is 1.7320508; dividing it by the aspect 16/9 gives
    // 0.9742786 for x.
    EXPECT_FLOAT_EQ(1.7320508f, m.Get(1, 1));
    EXPECT_FLOAT_EQ(0.9742786f, m.Get(0, 0));
    // This -1 makes w equal to -z, which is what causes the perspective divide.
    EXPECT_EQ(-1.0f, m.Get(3, 2));
    EXPECT_EQ(0.0f, m.Get(3, 3));
    EXPECT_FLOAT_EQ((0.3f + 1000.0f) / (0.3f - 1000.0f), m.Get(2, 2));
    EXPECT_FLOAT_EQ(2.0f * 0.3f * 1000.0f / (0.3f - 1000.0f), m.Get(2, 3));
    EXPECT_EQ(0.0f, m.Get(0, 2));
}

TEST(Matrix4x4, BasisAndProjectionSetUps)
{
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
    Matrix4x4f m;
    m.SetBasis(a, b, c);
    // SetBasis stores the vectors as columns, so row 0, column 1 is b.x = 4. The transposed form
    // stores them as rows, and the same place holds a.y = 2.
    EXPECT_EQ(4.0f, m.Get(0, 1));
    EXPECT_EQ(0.0f, m.Get(3, 1));
    EXPECT_EQ(1.0f, m.Get(3, 3));
    m.SetBasisTransposed(a, b, c);
    EXPECT_EQ(2.0f, m.Get(0, 1));
    EXPECT_EQ(4.0f, m.Get(1, 0));
    EXPECT_EQ(0.0f, m.Get(0, 3));
    m.SetPositionAndOrthoNormalBasis(Vector3f(-1, -2, -3), a, b, c);
    EXPECT_EQ(Vector3f(-1, -2, -3), m.GetPosition());
    EXPECT_EQ(c, m.GetAxisZ());

    m.SetOrtho(-4, 6, -2, 3, 0.5f, 100);
    // The scales are 2 / (6 + 4) = 0.2 and 2 / (3 + 2) = 0.4. The offsets are -(6 - 4) / 10 and
    // -(3 - 2) / 5, both -0.2.
    EXPECT_FLOAT_EQ(0.2f, m.Get(0, 0));
    EXPECT_FLOAT_EQ(0.4f, m.Get(1, 1));
    EXPECT_FLOAT_EQ(-0.2f, m.Get(0, 3));
    EXPECT_FLOAT_EQ(-0.2f, m.Get(1, 3));
    EXPECT_FLOAT_EQ(-100.5f / 99.5f, m.Get(2, 3));
    EXPECT_TRUE(m.IsAffine());

    m.SetPerspectiveCotan(2.0f, 1.0f, 10.0f);
    EXPECT_EQ(2.0f, m.Get(0, 0));
    EXPECT_EQ(2.0f, m.Get(1, 1));
    EXPECT_FLOAT_EQ(-11.0f / 9.0f, m.Get(2, 2));
    EXPECT_EQ(-1.0f, m.Get(3, 2));
    // The bottom row is (0, 0, -1, 0) rather than (0, 0, 0, 1), so the matrix is not affine.
    EXPECT_FALSE(m.IsAffine());
}

TEST(Matrix4x4, AdjustDepthRangeOnOrthographicTouchesOnlyDepthTerms)
{
    Matrix4x4f m;
    m.SetOrtho(-4, 6, -2, 3, 0.5f, 100);
    const Matrix4x4f before = m;
    m.AdjustDepthRange(1, 50);
    for (int i = 0; i < 16; ++i)
    {
        // With column-major storage, indices 10 and 14 are row 2 of columns 2 and 3, the two terms
        // that depend on the near and far planes.
        if (i == 10 || i == 14)
            continue;
        EXPECT_EQ(before[i], m[i]) << "element " << i;
    }
    EXPECT_FLOAT_EQ(-2.0f / 49.0f, m.Get(2, 2));
    EXPECT_FLOAT_EQ(-51.0f / 49.0f, m.Get(2, 3));

    Matrix4x4f p;
    p.SetPerspective(60, 1, 0.3f, 1000);
    p.AdjustDepthRange(1, 10);
    // Perspective depth uses other formulas: -(10 + 1) / (10 - 1) and -2 * 10 * 1 / (10 - 1).
    EXPECT_FLOAT_EQ(-11.0f / 9.0f, p.Get(2, 2));
    EXPECT_FLOAT_EQ(-20.0f / 9.0f, p.Get(2, 3));
}

TEST(Matrix4x4, InvertAffineOfRotationTranslation)
{
    const Quaternionf q = Normalize(Quaternionf(0.3f, -0.2f, 0.5f, 0.7f));
    const Vector3f t(4, -5, 6);
    Matrix4x4f m;
    m.SetTR(t, q);
    Matrix4x4f inverse;
    ASSERT_TRUE(m.InvertAffine(inverse));
    // Without scale the inverse of the rotation part is its transpose, so the indices are swapped
    // on one side.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.Get(c, r), inverse.Get(r, c), 1e-6f);
    Matrix4x4f rotationTransposed = m;
    // The translation is cleared before transposing; otherwise it would end up in the bottom row.
    rotationTransposed.SetColumn(3, Vector4f(0, 0, 0, 1));
    rotationTransposed.Transpose();
    // Undoing rotation R and translation t needs the translation -(R transposed * t).
    const Vector3f expectedT = -rotationTransposed.MultiplyVector3(t);
    EXPECT_NEAR(expectedT.x, inverse.Get(0, 3), 1e-5f);
    EXPECT_NEAR(expectedT.y, inverse.Get(1, 3), 1e-5f);
    EXPECT_NEAR(expectedT.z, inverse.Get(2, 3), 1e-5f);
    EXPECT_EQ(1.0f, inverse.Get(3, 3));

    Matrix4x4f inverseTR;
    inverseTR.SetTRInverse(t, q);
    EXPECT_TRUE(CompareApproximately(inverse, inverseTR, 1e-5f));
}

TEST(Matrix4x4, InvertAffineRejectsTinyDeterminant)
{
    Matrix4x4f m;
    // The limit is on the size of the determinant: 1e-13 is refused here while 1e-12 is accepted
    // below, so a change of the threshold between them breaks one of the two checks.
    m.SetScale(Vector3f(1e-5f, 1e-4f, 1e-4f)); // det 1e-13, det^2 1e-26
    m.Get(0, 3) = 7.0f;
    Matrix4x4f out = MathConstants::identity;
    EXPECT_FALSE(m.InvertAffine(out));
    ExpectAllZero(out);

    m.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f)); // det 1e-12 passes
    EXPECT_TRUE(m.InvertAffine(out));
    EXPECT_FLOAT_EQ(1e4f, out.Get(0, 0));
}

TEST(Matrix4x4, InvertFullCases)
{
    Matrix4x4f projection;
    projection.SetPerspective(60, 1.5f, 0.3f, 1000);
    Matrix4x4f inverse;
    ASSERT_TRUE(projection.InvertFull(inverse));
    ExpectIdentity(Multiply(projection, inverse), 1e-4f);

    // First column (0, 0, 0, 5): row 3 must move to the top.
    Matrix4x4f pivoting(0, 1, 2, 3,
                        0, 4, 1, 0,
                        0, 2, 7, 1,
                        5, 0, 1, 2);
    ASSERT_TRUE(pivoting.InvertFull(inverse));
    ExpectIdentity(Multiply(pivoting, inverse), 1e-5f);

    // The result may be the matrix itself.
    Matrix4x4f inPlace = SampleTRS();
    const Matrix4x4f original = inPlace;
    ASSERT_TRUE(inPlace.InvertFull(inPlace));
    ExpectIdentity(Multiply(original, inPlace), 1e-5f);

    // A row of zeros makes the matrix singular, so elimination finds no usable pivot for it.
    Matrix4x4f zeroRow = SampleTRS();
    zeroRow.Get(1, 0) = zeroRow.Get(1, 1) = zeroRow.Get(1, 2) = zeroRow.Get(1, 3) = 0.0f;
    Matrix4x4f out = MathConstants::identity;
    EXPECT_FALSE(zeroRow.InvertFull(out));
    ExpectAllZero(out);
}

TEST(Matrix4x4, DeterminantInDoublePrecision)
{
    // Rotation contributes a factor of 1 and translation nothing, which leaves the product of the
    // scales, 3.
    EXPECT_FLOAT_EQ(3.0f, SampleTRS().GetDeterminant());
    Matrix4x4f pivoting(0, 1, 2, 3,
                        0, 4, 1, 0,
                        0, 2, 7, 1,
                        5, 0, 1, 2);
    // Expansion along column 0: -5 * det([[1,2,3],[4,1,0],[2,7,1]]) = -5 * 71.
    EXPECT_EQ(-355.0f, pivoting.GetDeterminant());
}

TEST(Matrix4x4, ScaleClassification)
{
    struct Case
    {
        Vector3f lengths;
        TransformScaleType expected;
    };
    // The difference of 0.000004 is within the tolerance of 0.00001 and counts as no scale. Three
    // zero lengths are equal but still count as non-uniform.
    const Case cases[] = {
        {{1, 1, 1}, NoScale},
        {{1, 1, 1.000004f}, NoScale},
        {{2, 2, 2}, UniformScale},
        {{1, 2, 1}, NonUniformScale},
        {{1, 0, 1}, NonUniformScale},
        {{0, 0, 0}, NonUniformScale},
    };
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    for (const Case& c : cases)
    {
        // Each case is tried both rotated and axis-aligned, because lengths measured after a
        // rotation carry rounding errors.
        Matrix4x4f m;
        m.SetTRS(Vector3f(3, 4, 5), q, c.lengths);
        Matrix4x4f axisAligned;
        axisAligned.SetScale(c.lengths);
        EXPECT_EQ(c.expected, ComputeTransformScaleType(axisAligned, 0.00001f)) << c.lengths.x << " " << c.lengths.y << " " << c.lengths.z;
        if (c.lengths.z != 1.000004f) // too close to the limit to survive the rotation's rounding
        {
            EXPECT_EQ(c.expected, ComputeTransformScaleType(m, 0.00001f));
        }
    }
}

TEST(Matrix4x4, LossyScaleSignFollowsMirroring)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(2, 3, 4));
    const Vector3f scale = GetLossyScale(m);
    EXPECT_FLOAT_EQ(2.0f, scale.x);
    EXPECT_FLOAT_EQ(3.0f, scale.y);
    EXPECT_FLOAT_EQ(4.0f, scale.z);

    m.SetScale(Vector3f(2, -3, 4));
    const Vector3f mirrored = GetLossyScale(m);
    // The matrix mirrors y, but the negative sign is reported on x: a matrix shows that it
    // mirrors, not which axis was meant, so one axis takes the sign.
    EXPECT_EQ(-2.0f, mirrored.x);
    EXPECT_EQ(3.0f, mirrored.y);
}

TEST(Matrix4x4, MultiplyInPlaceMayUseItself)
{
    Matrix4x4f m = SampleTRS();
    // Worked out before the call, which overwrites the matrix that is also its operand.
    const Matrix4x4f expected = Multiply(m, m);
    m.MultiplyInPlace(m);
    EXPECT_TRUE(CompareApproximately(expected, m, 1e-4f));
}

TEST(Matrix4x4, ScaleAndTranslatePostMultiply)
{
    const Matrix4x4f base = SampleTRS();
    Matrix4x4f scaled = base;
    scaled.Scale(Vector3f(2, 3, 4));
    Matrix4x4f s;
    s.SetScale(Vector3f(2, 3, 4));
    // The new transform is multiplied on the right, so it acts before the base; the reversed order
    // would give another matrix.
    EXPECT_TRUE(CompareApproximately(Multiply(base, s), scaled, 1e-5f));

    Matrix4x4f translated = base;
    translated.Translate(Vector3f(1, 2, 3));
    Matrix4x4f t;
    t.SetTranslate(Vector3f(1, 2, 3));
    EXPECT_TRUE(CompareApproximately(Multiply(base, t), translated, 1e-5f));
}

TEST(Matrix4x4, AffineProductAndBatchTransform)
{
    const Matrix4x4f a = SampleTRS();
    Matrix4x4f b;
    b.SetTRS(Vector3f(-1, 0.5f, 2), Normalize(Quaternionf(-0.3f, 0.1f, 0.2f, 0.9f)), Vector3f(1, 1, 2));
    Matrix4x4f out;
    MultiplyMatrices3x4(a, b, out);
    EXPECT_TRUE(CompareApproximately(Multiply(a, b), out, 1e-5f));
    // The affine product must still fill in the bottom row, or the result could not be used as a
    // full 4x4 matrix.
    EXPECT_EQ(1.0f, out.Get(3, 3));
    EXPECT_EQ(0.0f, out.Get(3, 0));

    // Every second Vector3f of the input, packed output.
    const Vector3f input[4] = {{1, 2, 3}, {99, 99, 99}, {-4, 5, 0.5f}, {99, 99, 99}};
    Vector3f output[2];
    // The input stride of two vectors skips the 99 entries, so output 1 comes from input 2.
    TransformPoints3x3(a, input, 2 * sizeof(Vector3f), output, sizeof(Vector3f), 2);
    EXPECT_EQ(a.MultiplyVector3(input[0]), output[0]);
    EXPECT_EQ(a.MultiplyVector3(input[2]), output[1]);
}

TEST(Matrix3x3, DeterminantInverseAndProduct)
{
    Matrix3x3f m(2, 0, 1,
                 1, 3, 0,
                 0, 1, 4);
    // Expanding along the first row gives 2 * (3 * 4 - 0) + 1 * (1 * 1 - 0) = 25.
    EXPECT_EQ(25.0f, m.GetDeterminant());
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = m;
    product.MultiplyInPlace(inverse);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r == c ? 1.0f : 0.0f, product.Get(r, c), 1e-6f);

    Matrix3x3f inverseTransposed = m;
    ASSERT_TRUE(inverseTransposed.InvertTranspose());
    // The same element is read with row and column swapped, which tells this result apart from the
    // plain inverse.
    EXPECT_FLOAT_EQ(inverse.Get(0, 1), inverseTransposed.Get(1, 0));

    // The second row is twice the first, so the determinant is 0.
    Matrix3x3f singular(1, 2, 3,
                        2, 4, 6,
                        0, 1, 1);
    EXPECT_FALSE(singular.Invert());
    // A failed inversion in place leaves zeros, so the caller loses the original values.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(0.0f, singular[i]);
}
