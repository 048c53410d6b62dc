#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class Matrix3x3f;

enum TransformScaleType : int32_t
{
    NoScale = 0,
    UniformScale = 1,
    NonUniformScale = 2,
};

// 4x4 float matrix, column-major, multiplying column vectors: element (row r, column c) at
// index 4c + r; column 3 holds the translation.
class Matrix4x4f
{
public:
    float m_Data[16];

    Matrix4x4f() = default;
    constexpr Matrix4x4f(float m00, float m01, float m02, float m03,
                         float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23,
                         float m30, float m31, float m32, float m33)
        : m_Data{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33} {}
    // The 3x3 as upper part, column 3 and row 3 of the identity.
    explicit Matrix4x4f(const Matrix3x3f& m);

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetColumn(int column) const
    {
        return Vector4f(m_Data[column * 4], m_Data[column * 4 + 1], m_Data[column * 4 + 2], m_Data[column * 4 + 3]);
    }
    void SetColumn(int column, const Vector4f& v)
    {
        m_Data[column * 4] = v.x; m_Data[column * 4 + 1] = v.y; m_Data[column * 4 + 2] = v.z; m_Data[column * 4 + 3] = v.w;
    }
    Vector4f GetRow(int row) const { return Vector4f(Get(row, 0), Get(row, 1), Get(row, 2), Get(row, 3)); }

    bool IsAffine() const { return m_Data[3] == 0.0f && m_Data[7] == 0.0f && m_Data[11] == 0.0f && m_Data[15] == 1.0f; }

    // Set-ups: each overwrites all sixteen elements.
    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& SetScale(const Vector3f& s);
    Matrix4x4f& SetTranslate(const Vector3f& t);
    Matrix4x4f& SetBasis(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetBasisTransposed(const Vector3f& a, const Vector3f& b, const Vector3f& c);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& q);
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& q, const Vector3f& scale);
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& q);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fovY, float aspect, float zNear, float zFar);
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);

    // In-place operations.
    Matrix4x4f& AdjustDepthRange(float zNear, float zFar);
    Matrix4x4f& Scale(const Vector3f& s);
    Matrix4x4f& Translate(const Vector3f& v);
    // M = M * other; other may be this matrix.
    Matrix4x4f& MultiplyInPlace(const Matrix4x4f& other);
    Matrix4x4f& Transpose();
    static void Copy(const Matrix4x4f& source, Matrix4x4f& destination);

    float GetDeterminant() const;
    // Inverse treating the matrix as affine; false and zeros when the 3x3 part is singular.
    bool InvertAffine(Matrix4x4f& result) const;
    // General inverse by Gauss-Jordan elimination; result may be this matrix.
    bool InvertFull(Matrix4x4f& result) const;

    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }
};

static_assert(sizeof(Matrix4x4f) == 64);

// True when every element differs by at most epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon);
// Callers pass epsilon = 0.00001.
TransformScaleType ComputeTransformScaleType(const Matrix4x4f& m, float epsilon);
// Column lengths of the 3x3 part; x negated when that part mirrors.
Vector3f GetLossyScale(const Matrix4x4f& m);
// out = 3x3 part of m times in, for count vectors; strides in bytes.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);
// Affine product; out must be neither a nor b.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
