/*
 * Plain four-float value type whose operators, Dot and comparison treat w like the other
 * components.
 */
#pragma once

#include "Runtime/Math/Vector3.h"

// Four-component float vector.
struct Vector4f
{
    float x, y, z, w;

    Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // Extends a Vector3f with an explicit w, leaving the choice of that value to the caller.
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }
    // Depends on the four floats being contiguous; i must lie in 0 to 3.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
};

inline bool operator==(const Vector4f& a, const Vector4f& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline bool operator!=(const Vector4f& a, const Vector4f& b) { return !(a == b); }
inline Vector4f operator+(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4f operator-(const Vector4f& a, const Vector4f& b) { return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4f operator*(const Vector4f& a, float s) { return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s); }
inline float Dot(const Vector4f& a, const Vector4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Holds the layout at four packed floats, which code that copies the vector as raw memory depends
// on.
static_assert(sizeof(Vector4f) == 16);
