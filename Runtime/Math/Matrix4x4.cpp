/*
 * Builds, combines, inverts and classifies column-major 4x4 matrices that multiply column vectors.
 * The set-ups start from zero, identity or a rotation and then fill in the elements that differ,
 * while Scale and Translate multiply on the right, so they act on a vector before the existing
 * matrix does. InvertAffine is the short route for matrices whose last row is 0, 0, 0, 1;
 * InvertFull eliminates on the whole matrix and also handles projections. The free functions at
 * the end read scale from the column lengths and offer products that skip the last row.
 */
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Math/Kernels/MatrixKernels.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/QuaternionOperations.h"

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
        Get(3, c) = 0.0f;
    }
    m_Data[12] = 0.0f;
    m_Data[13] = 0.0f;
    m_Data[14] = 0.0f;
    m_Data[15] = 1.0f;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    SetZero();
    m_Data[0] = m_Data[5] = m_Data[10] = m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& e : m_Data)
        e = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& s)
{
    SetIdentity();
    m_Data[0] = s.x;
    m_Data[5] = s.y;
    m_Data[10] = s.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& t)
{
    SetIdentity();
    m_Data[12] = t.x;
    m_Data[13] = t.y;
    m_Data[14] = t.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetIdentity();
    SetColumn(0, Vector4f(a, 0.0f));
    SetColumn(1, Vector4f(b, 0.0f));
    SetColumn(2, Vector4f(c, 0.0f));
    return *this;
}

// The vectors become rows instead of columns. For an orthonormal basis this is the inverse of the
// SetBasis matrix.
Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    SetIdentity();
    const Vector3f* rows[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            Get(r, col) = (*rows[r])[col];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    SetBasis(xAxis, yAxis, zAxis);
    SetColumn(3, Vector4f(position, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& q)
{
    QuaternionToMatrix(q, *this);
    // The position is written after the rotation, because QuaternionToMatrix is handed this whole
    // matrix.
    SetColumn(3, Vector4f(position, 1.0f));
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& q, const Vector3f& scale)
{
    SetTR(position, q);
    // Scaling whole columns gives translation * rotation * scale, so a point is scaled along its
    // own axes first. Column 3 is left out, which keeps the position unscaled.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) *= scale[c];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& q)
{
    // The inverse of "rotate, then move by position" is "move by -position, then rotate back".
    // Translate multiplies on the right, so the move does come first. The conjugate is the inverse
    // rotation only for a unit quaternion.
    QuaternionToMatrix(Conjugate(q), *this);
    Translate(-position);
    return *this;
}

// Maps the box to -1..1 on each axis, looking down negative z. With zNear 1 and zFar 3, element 10
// is -1 and element 14 is -2, so z = -1 gives -1 and z = -3 gives 1. Opposite planes must differ,
// or the divisions are by zero.
Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = 2.0f / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[12] = -(left + right) / (right - left);
    m_Data[13] = -(bottom + top) / (top - bottom);
    m_Data[14] = -(zNear + zFar) / (zFar - zNear);
    m_Data[15] = 1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovY, float aspect, float zNear, float zFar)
{
    const float kPi = 3.1415927f;
    // Half the field of view, in radians: 90 degrees gives pi / 4 and a cotangent of 1.
    const float angle = ((fovY * 0.5f) / 360.0f) * 2.0f * kPi;
    const float cotangent = std::cos(angle) / std::sin(angle);
    SetPerspectiveCotan(cotangent, zNear, zFar);
    // Must follow SetPerspectiveCotan, which writes the same cotangent for x and y; only x is
    // divided by the aspect ratio.
    m_Data[0] = cotangent / aspect;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    SetZero();
    m_Data[0] = cotangent;
    m_Data[5] = cotangent;
    m_Data[10] = (zNear + zFar) / (zNear - zFar);
    m_Data[14] = 2.0f * zNear * zFar / (zNear - zFar);
    // Makes the resulting w equal to -z, so the later divide by w shrinks distant points and takes
    // the near plane to -1 and the far plane to 1.
    m_Data[11] = -1.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::AdjustDepthRange(float zNear, float zFar)
{
    // The last row tells the two projections apart: SetPerspective leaves -1 in element 11,
    // SetOrtho leaves 0, 0, 0, 1. Only the two depth elements are then replaced, with the formulas
    // of those set-ups, so field of view and x/y extents stay as they are.
    if (!IsAffine())
    {
        Get(2, 2) = -(zNear + zFar) / (zFar - zNear);
        Get(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    }
    else
    {
        Get(2, 2) = -2.0f / (zFar - zNear);
        Get(2, 3) = -(zNear + zFar) / (zFar - zNear);
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& s)
{
    // Equals M * scale matrix. Row 3 is included so that the product also holds for projections.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r)
            Get(r, c) *= s[c];
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    // Equals M * translation matrix. Only column 3 changes and it depends on columns 0 to 2, so no
    // temporary is needed.
    for (int r = 0; r < 4; ++r)
        Get(r, 3) = Get(r, 3) + Get(r, 0) * v.x + Get(r, 1) * v.y + Get(r, 2) * v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyInPlace(const Matrix4x4f& other)
{
    // The product goes to a temporary, so neither operand is overwritten while it is still being
    // read.
    Matrix4x4f temp;
    MultiplyMatrices4x4_NEON(this, &other, &temp);
    CopyMatrix4x4_NEON(&temp, this);
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    return *this;
}

void Matrix4x4f::Copy(const Matrix4x4f& source, Matrix4x4f& destination)
{
    CopyMatrix4x4_NEON(&source, &destination);
}

float Matrix4x4f::GetDeterminant() const
{
    // Leibniz expansion: every permutation of the columns, with its sign, in double precision.
    static const int kPermutations[24][4] = {
        {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 1, 2}, {0, 3, 2, 1},
        {1, 0, 2, 3}, {1, 0, 3, 2}, {1, 2, 0, 3}, {1, 2, 3, 0}, {1, 3, 0, 2}, {1, 3, 2, 0},
        {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 1, 0, 3}, {2, 1, 3, 0}, {2, 3, 0, 1}, {2, 3, 1, 0},
        {3, 0, 1, 2}, {3, 0, 2, 1}, {3, 1, 0, 2}, {3, 1, 2, 0}, {3, 2, 0, 1}, {3, 2, 1, 0},
    };
    double sum = 0.0;
    for (const auto& p : kPermutations)
    {
        // The parity of out-of-order pairs gives the sign: {1, 0, 2, 3} has one such pair and is
        // subtracted, {1, 2, 0, 3} has two and is added.
        int inversions = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                inversions += p[i] > p[j] ? 1 : 0;
        double product = double(Get(0, p[0])) * double(Get(1, p[1])) * double(Get(2, p[2])) * double(Get(3, p[3]));
        sum += (inversions & 1) ? -product : product;
    }
    return float(sum);
}

bool Matrix4x4f::InvertAffine(Matrix4x4f& out) const
{
    // All inputs are read into locals before out is written, so out may be this matrix. Row 3 is
    // never read.
    const float m00 = Get(0, 0), m01 = Get(0, 1), m02 = Get(0, 2);
    const float m10 = Get(1, 0), m11 = Get(1, 1), m12 = Get(1, 2);
    const float m20 = Get(2, 0), m21 = Get(2, 1), m22 = Get(2, 2);
    const float m03 = Get(0, 3), m13 = Get(1, 3), m23 = Get(2, 3);

    // Positive and negative terms are summed apart and joined once at the end, which limits the
    // rounding error that repeated cancellation would add.
    float pos = 0.0f, neg = 0.0f, t;
    t = m00 * m11 * m22; if (t >= 0.0f) pos += t; else neg += t;
    t = m10 * m21 * m02; if (t >= 0.0f) pos += t; else neg += t;
    t = m20 * m01 * m12; if (t >= 0.0f) pos += t; else neg += t;
    t = -m02 * m11 * m20; if (t >= 0.0f) pos += t; else neg += t;
    t = -m22 * m10 * m01; if (t >= 0.0f) pos += t; else neg += t;
    t = -m00 * m21 * m12; if (t >= 0.0f) pos += t; else neg += t;
    const float det = pos + neg;

    // Rejects determinants below about 3.2e-13 in size. A uniform scale of 0.0001 still passes
    // (1e-12), while 0.00005 does not (1.25e-13).
    if (double(det) * double(det) < 1e-25)
    {
        out.SetZero();
        return false;
    }

    const float idet = 1.0f / det;
    float r[3][3];
    r[0][0] = (m11 * m22 - m21 * m12) * idet;
    r[0][1] = -(m01 * m22 - m21 * m02) * idet;
    r[0][2] = (m01 * m12 - m11 * m02) * idet;
    r[1][0] = -(m10 * m22 - m20 * m12) * idet;
    r[1][1] = (m00 * m22 - m20 * m02) * idet;
    r[1][2] = -(m00 * m12 - m10 * m02) * idet;
    r[2][0] = (m10 * m21 - m20 * m11) * idet;
    r[2][1] = -(m00 * m21 - m20 * m01) * idet;
    r[2][2] = (m00 * m11 - m10 * m01) * idet;

    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            out.Get(i, j) = r[i][j];
        // The inverse translation is the old one run through the inverse 3x3 part and negated: for
        // scale 2 and translation 6 it is -3, since p = x / 2 - 3.
        out.Get(i, 3) = -(m03 * r[i][0] + m13 * r[i][1] + m23 * r[i][2]);
        out.Get(3, i) = 0.0f;
    }
    out.Get(3, 3) = 1.0f;
    return true;
}

bool Matrix4x4f::InvertFull(Matrix4x4f& out) const
{
    // Each row holds the matrix on the left and the identity on the right. The steps that turn the
    // left half into the identity turn the right half into the inverse.
    float work[4][8];
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            work[i][j] = Get(i, j);
            work[i][4 + j] = i == j ? 1.0f : 0.0f;
        }
    }
    // Rows are exchanged by swapping these pointers, so no floats move.
    float* r0 = work[0];
    float* r1 = work[1];
    float* r2 = work[2];
    float* r3 = work[3];

    auto fail = [&out]() {
        out.SetZero();
        return false;
    };

    // Column 0.
    if (std::fabs(r3[0]) > std::fabs(r2[0])) std::swap(r3, r2);
    // Together with the comparison before it and the one after, this carries the entry of largest
    // magnitude up to r0. Dividing by the largest pivot keeps the factors at 1 or below and so
    // limits rounding error.
    if (std::fabs(r2[0]) > std::fabs(r1[0])) std::swap(r2, r1);
    if (std::fabs(r1[0]) > std::fabs(r0[0])) std::swap(r1, r0);
    // The pivot is the largest entry, so zero here means the whole column is zero. The test is
    // exact: a nearly singular matrix is still inverted.
    if (r0[0] == 0.0f)
        return fail();
    {
        const float f1 = r1[0] / r0[0], f2 = r2[0] / r0[0], f3 = r3[0] / r0[0];
        // Column 0 below the pivot is not cleared, because nothing reads those entries again.
        for (int p = 1; p < 8; ++p)
        {
            r1[p] -= f1 * r0[p];
            r2[p] -= f2 * r0[p];
            r3[p] -= f3 * r0[p];
        }
    }

    // Column 1.
    if (std::fabs(r3[1]) > std::fabs(r2[1])) std::swap(r3, r2);
    if (std::fabs(r2[1]) > std::fabs(r1[1])) std::swap(r2, r1);
    if (r1[1] == 0.0f)
        return fail();
    {
        const float f2 = r2[1] / r1[1], f3 = r3[1] / r1[1];
        for (int p = 2; p < 8; ++p)
        {
            r2[p] -= f2 * r1[p];
            r3[p] -= f3 * r1[p];
        }
    }

    // Column 2.
    if (std::fabs(r3[2]) > std::fabs(r2[2])) std::swap(r3, r2);
    if (r2[2] == 0.0f)
        return fail();
    {
        const float f3 = r3[2] / r2[2];
        for (int p = 3; p < 8; ++p)
            r3[p] -= f3 * r2[p];
    }

    if (r3[3] == 0.0f)
        return fail();

    // Back substitution over the right halves.
    float s = 1.0f / r3[3];
    for (int p = 4; p < 8; ++p)
        r3[p] *= s;

    float m = r2[3];
    s = 1.0f / r2[2];
    // Rows are finished from the bottom up, since each one subtracts multiples of the finished
    // rows beneath it.
    for (int p = 4; p < 8; ++p)
        r2[p] = s * (r2[p] - r3[p] * m);
    m = r1[3];
    for (int p = 4; p < 8; ++p)
        r1[p] -= r3[p] * m;
    m = r0[3];
    for (int p = 4; p < 8; ++p)
        r0[p] -= r3[p] * m;

    m = r1[2];
    s = 1.0f / r1[1];
    for (int p = 4; p < 8; ++p)
        r1[p] = s * (r1[p] - r2[p] * m);
    m = r0[2];
    for (int p = 4; p < 8; ++p)
        r0[p] -= r2[p] * m;

    m = r0[1];
    s = 1.0f / r0[0];
    for (int p = 4; p < 8; ++p)
        r0[p] = s * (r0[p] - r1[p] * m);

    // After the swaps, ri is the row whose pivot lies in column i, so its right half is row i of
    // the inverse and no reordering is needed.
    const float* rows[4] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.Get(i, j) = rows[i][4 + j];
    return true;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated <= so that a NaN difference counts as unequal.
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= epsilon))
            return false;
    }
    return true;
}

TransformScaleType ComputeTransformScaleType(const Matrix4x4f& m, float epsilon)
{
    const float l0 = SqrMagnitude(m.GetAxisX());
    const float l1 = SqrMagnitude(m.GetAxisY());
    const float l2 = SqrMagnitude(m.GetAxisZ());
    const float lo = std::min(l0, std::min(l1, l2));
    const float hi = std::max(l0, std::max(l1, l2));
    // Here epsilon applies to squared lengths, which is about half as much on the length itself.
    if (lo >= 1.0f - epsilon && hi <= 1.0f + epsilon)
        return NoScale;
    // Compares the longest with the shortest column as a ratio, so the tolerance is relative to
    // size: lengths 2, 2, 2 give 1 and are uniform, lengths 1, 1, 2 give 2 and are not. A zero
    // column skips the division and falls through to non-uniform.
    if (lo != 0.0f && std::sqrt(hi) / std::sqrt(lo) < 1.0f + epsilon)
        return UniformScale;
    return NonUniformScale;
}

Vector3f GetLossyScale(const Matrix4x4f& m)
{
    Vector3f scale(Magnitude(m.GetAxisX()), Magnitude(m.GetAxisY()), Magnitude(m.GetAxisZ()));
    // Lengths lose the sign, and the determinant tells only that an odd number of axes is flipped,
    // not which. Scale (1, -2, 3) is therefore reported as (-1, 2, 3).
    if (Matrix3x3f(m).GetDeterminant() < 0.0f)
        scale.x = -scale.x;
    return scale;
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    const unsigned char* src = reinterpret_cast<const unsigned char*>(in);
    unsigned char* dst = reinterpret_cast<unsigned char*>(out);
    for (int i = 0; i < count; ++i, src += inStride, dst += outStride)
    {
        // The copies allow strides that leave vectors unaligned, and taking the input before the
        // store lets in and out be the same array with equal strides.
        Vector3f v;
        std::memcpy(&v, src, sizeof(v));
        const Vector3f result = m.MultiplyVector3(v);
        std::memcpy(dst, &result, sizeof(result));
    }
}

// Row 3 of both inputs is taken to be 0, 0, 0, 1 without being read, so projections need
// MultiplyInPlace instead.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
            out.Get(i, j) = a.Get(i, 0) * b.Get(0, j) + a.Get(i, 1) * b.Get(1, j) + a.Get(i, 2) * b.Get(2, j);
        out.Get(i, 3) = a.Get(i, 3) + a.Get(i, 0) * b.Get(0, 3) + a.Get(i, 1) * b.Get(1, 3) + a.Get(i, 2) * b.Get(2, 3);
    }
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(3, 3) = 1.0f;
}
