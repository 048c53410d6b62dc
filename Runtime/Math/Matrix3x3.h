#pragma once

#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

// 3x3 float matrix, column-major: element (row r, column c) at index 3c + r.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;
    constexpr Matrix3x3f(float m00, float m01, float m02,
                         float m10, float m11, float m12,
                         float m20, float m21, float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22} {}
    // The upper 3x3 of a 4x4 matrix.
    explicit Matrix3x3f(const Matrix4x4f& m);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const { return Vector3f(Get(0, column), Get(1, column), Get(2, column)); }
    void SetColumn(int column, const Vector3f& v) { Get(0, column) = v.x; Get(1, column) = v.y; Get(2, column) = v.z; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    float GetDeterminant() const;
    // False and all zeros when the matrix is singular.
    bool Invert();
    bool InvertTranspose();
    Matrix3x3f& Transpose();
    // M = M * other; other must not be this matrix.
    Matrix3x3f& MultiplyInPlace(const Matrix3x3f& other);

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
};

static_assert(sizeof(Matrix3x3f) == 36);
