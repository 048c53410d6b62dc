/*
 * Defines the quaternion value type and its basic arithmetic. No constructor or operator here
 * normalises, so callers that need a unit quaternion must call Normalize themselves.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

// Rotation quaternion; w is the scalar part, identity (0, 0, 0, 1).
struct Quaternionf
{
    // GetPtr and operator[] step from &x, so the four floats must stay adjacent and in this order.
    float x, y, z, w;

    // Leaves the components uninitialised; use identity() for a defined start value.
    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
};

// Exact comparison: q and -q describe the same rotation yet compare unequal.
inline bool operator==(const Quaternionf& a, const Quaternionf& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline bool operator!=(const Quaternionf& a, const Quaternionf& b) { return !(a == b); }

// Hamilton product a * b (applies b first when rotating vectors).
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Equals the inverse only for a unit quaternion.
inline Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
inline float Dot(const Quaternionf& a, const Quaternionf& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }
inline Quaternionf Normalize(const Quaternionf& q)
{
    // The length must not be zero, since each component is divided by it.
    float len = Magnitude(q);
    return Quaternionf(q.x / len, q.y / len, q.z / len, q.w / len);
}

// Rotates v by the unit quaternion q.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);
