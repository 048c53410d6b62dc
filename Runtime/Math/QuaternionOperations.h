#pragma once

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/Vector3.h"

// (a * b) * c, Hamilton products.
Quaternionf MultiplyQuaternions3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c);

// Angles in radians, applied in the given order; the result is not normalised.
Quaternionf EulerToQuaternion(const Vector3f& angles, RotationOrder order);
// Angles in radians (x, y, z); (0, 0, 0) for an order outside the six known ones.
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order);

// Spherical interpolation along the shorter arc; t is not clamped.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

// Inline: every transform point and direction query rotates through it.
inline void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    m.Get(0, 0) = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m.Get(1, 0) = 2.0f * x * y + 2.0f * w * z;
    m.Get(2, 0) = 2.0f * x * z - 2.0f * w * y;
    m.Get(0, 1) = 2.0f * x * y - 2.0f * w * z;
    m.Get(1, 1) = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m.Get(2, 1) = 2.0f * y * z + 2.0f * w * x;
    m.Get(0, 2) = 2.0f * x * z + 2.0f * w * y;
    m.Get(1, 2) = 2.0f * y * z - 2.0f * w * x;
    m.Get(2, 2) = 1.0f - 2.0f * x * x - 2.0f * y * y;
}
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
// Unit quaternion of a rotation matrix.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
void Matrix4x4fToQuaternion(const Matrix4x4f& m, Quaternionf& q);

// Basis whose columns are right, up and forward. False on a zero forward or an up parallel to
// it (result = identity), or when the basis fails the unit-length check (result unwritten).
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f* result);
// Writes the rotation only on success.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* result);

// Rotation taking the unit vector from onto the unit vector to.
void FromToRotationMatrix(const Vector3f& from, const Vector3f& to, Matrix3x3f& m);
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);

void OrthoNormalize(Vector3f* normal, Vector3f* tangent);
// A unit vector perpendicular to the unit vector n.
Vector3f OrthoNormalVectorFast(const Vector3f& n);
// Normalises without overflow or underflow; components at most epsilon in magnitude count as 0.
// The zero vector gives (0, 1, 0) and a reciprocal length of 0.
Vector3f NormalizeRobust(const Vector3f& v, float epsilon, float& reciprocalLength);
