/*
 * The matrix kernels are run on generated matrices and compared with a plain product worked out in
 * double precision. Each multiply is checked against that reference with separate buffers first,
 * and its result then serves as the exact expectation for calls whose output overlaps an input.
 * The array versions repeat this for several counts on heap buffers of exactly the needed size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Math/Kernels/MatrixKernels.h"
#include "Runtime/Math/QuaternionOperations.h"

namespace
{
// The sine keeps elements within -2..2, which bounds the rounding error, and gives matrices
// without symmetry, so swapped indices or operands show up.
Matrix4x4f MakeMatrix(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = std::sin(seed * 3.1f + float(i) * 0.7f) * 2.0f;
    return m;
}

// Sums in double and rounds to float once per element, so the remaining difference comes almost
// wholly from the kernel's own float arithmetic.
Matrix4x4f Reference(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.Get(i, j) = float(double(a.Get(i, 0)) * b.Get(0, j) + double(a.Get(i, 1)) * b.Get(1, j) +
                                double(a.Get(i, 2)) * b.Get(2, j) + double(a.Get(i, 3)) * b.Get(3, j));
    return r;
}

void ExpectNear(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "element " << i;
}

// Compares bytes, because overlapping buffers must not change even the last bit of a result.
void ExpectSame(const Matrix4x4f& expected, const Matrix4x4f& actual)
{
    EXPECT_EQ(0, std::memcmp(expected.m_Data, actual.m_Data, sizeof(expected.m_Data)));
}
}

TEST(MatrixKernels, MultiplyMatchesTheProductAndMayAliasEitherOperand)
{
    const Matrix4x4f a = MakeMatrix(1), b = MakeMatrix(2);
    Matrix4x4f result;
    MultiplyMatrices4x4_NEON(&a, &b, &result);
    ExpectNear(Reference(a, b), result);

    Matrix4x4f left = a;
    MultiplyMatrices4x4_NEON(&left, &b, &left);
    ExpectSame(result, left);
    Matrix4x4f right = b;
    MultiplyMatrices4x4_NEON(&a, &right, &right);
    ExpectSame(result, right);
    // With both operands and the result in one buffer the product is a * a, so the earlier result
    // does not apply and the reference is used.
    Matrix4x4f both = a;
    MultiplyMatrices4x4_NEON(&both, &both, &both);
    ExpectNear(Reference(a, a), both);
}

TEST(MatrixKernels, CopyAndTransposeWorkInPlace)
{
    const Matrix4x4f a = MakeMatrix(3);
    Matrix4x4f copy;
    CopyMatrix4x4_NEON(&a, &copy);
    ExpectSame(a, copy);
    CopyMatrix4x4_NEON(&copy, &copy);
    ExpectSame(a, copy);

    Matrix4x4f transposed = a;
    TransposeMatrix4x4_NEON(&transposed, &transposed);
    // Transposing only moves elements, so exact equality is required; an element overwritten
    // before it was read would break it.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a.Get(c, r), transposed.Get(r, c));
}

TEST(MatrixKernels, ArrayMultipliesStayInsideExactBuffers)
{
    // Exact-size heap arrays: any read or write past the last matrix is caught by the sanitizer.
    constexpr size_t kCounts[] = {1, 2, 3};
    for (size_t count : kCounts)
    {
        std::unique_ptr<Matrix4x4f[]> left(new Matrix4x4f[count]);
        std::unique_ptr<Matrix4x4f[]> right(new Matrix4x4f[count]);
        std::unique_ptr<Matrix4x4f[]> result(new Matrix4x4f[count]);
        for (size_t i = 0; i < count; ++i)
        {
            // The seeds depend on the index, so using a matrix from the wrong position gives a
            // wrong product.
            left[i] = MakeMatrix(float(i) + 0.5f);
            right[i] = MakeMatrix(float(i) + 7.25f);
        }
        const Matrix4x4f base = MakeMatrix(11);

        MultiplyMatrixArray4x4_NEON(left.get(), right.get(), result.get(), count);
        for (size_t i = 0; i < count; ++i)
            ExpectNear(Reference(left[i], right[i]), result[i]);

        std::unique_ptr<Matrix4x4f[]> aliased(new Matrix4x4f[count]);
        std::memcpy(aliased.get(), left.get(), sizeof(Matrix4x4f) * count);
        MultiplyMatrixArray4x4_NEON(aliased.get(), right.get(), aliased.get(), count);
        for (size_t i = 0; i < count; ++i)
            ExpectSame(result[i], aliased[i]);
        // The previous call overwrote the aliased array with products, so it is refilled before
        // being used as the right operand.
        std::memcpy(aliased.get(), right.get(), sizeof(Matrix4x4f) * count);
        MultiplyMatrixArray4x4_NEON(left.get(), aliased.get(), aliased.get(), count);
        for (size_t i = 0; i < count; ++i)
            ExpectSame(result[i], aliased[i]);

        // The skinning preparation call: the result array is the left array.
        std::memcpy(aliased.get(), left.get(), sizeof(Matrix4x4f) * count);
        MultiplyMatrixArrayWithBase4x4_NEON(&base, aliased.get(), right.get(), aliased.get(), count);
        for (size_t i = 0; i < count; ++i)
        {
            // The order is (base * left) * right, with the base applied from the left to every
            // element of the array.
            Matrix4x4f expected = Reference(Reference(base, left[i]), right[i]);
            // The tolerance is ten times wider than for one product, since the errors of two
            // successive products add up.
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(expected[e], aliased[i][e], 1e-4f);
        }
    }
}
