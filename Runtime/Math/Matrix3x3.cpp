/*
 * Implements the larger 3x3 operations. Inversion borrows the 4x4 elimination, and InvertTranspose
 * chains Invert and Transpose.
 */
#include "Runtime/Math/Matrix3x3.h"

#include <utility>

#include "Runtime/Math/Matrix4x4.h"

Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[4] = m_Data[8] = 1.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

float Matrix3x3f::GetDeterminant() const
{
    const float m00 = Get(0, 0), m01 = Get(0, 1), m02 = Get(0, 2);
    const float m10 = Get(1, 0), m11 = Get(1, 1), m12 = Get(1, 2);
    const float m20 = Get(2, 0), m21 = Get(2, 1), m22 = Get(2, 2);
    return m00 * m11 * m22 + m01 * m12 * m20 + m02 * m10 * m21 - m20 * m11 * m02 - m22 * m01 * m10 - m00 * m12 * m21;
}

bool Matrix3x3f::Invert()
{
    // Widening adds the identity's last row and column, so the upper part of the 4x4 inverse is
    // the 3x3 inverse. A singular matrix comes back as zeros.
    Matrix4x4f m(*this);
    const bool ok = m.InvertFull(m);
    *this = Matrix3x3f(m);
    return ok;
}

bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    Transpose();
    return ok;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    // Starting at r + 1 swaps each off-diagonal pair once; a full loop would swap it back.
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& other)
{
    for (int r = 0; r < 3; ++r)
    {
        // The row is copied first because the inner loop overwrites it while still needing its old
        // values.
        const float a0 = Get(r, 0), a1 = Get(r, 1), a2 = Get(r, 2);
        for (int c = 0; c < 3; ++c)
            Get(r, c) = a0 * other.Get(0, c) + a1 * other.Get(1, c) + a2 * other.Get(2, c);
    }
    return *this;
}
