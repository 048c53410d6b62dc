#pragma once
// The kit's small vector arithmetic, shared by the integration and the contact solver.
#include <cmath>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace physkit::math
{
inline bool Finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool FinitePose(const Transform& t)
{
    return Finite(t.p) && std::isfinite(t.q.x) && std::isfinite(t.q.y) && std::isfinite(t.q.z) && std::isfinite(t.q.w);
}
inline Vec3 Add(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vec3 Scale(const Vec3& a, float s)
{
    return Vec3(a.x * s, a.y * s, a.z * s);
}
inline float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float InverseOrZero(float value)
{
    return value > 0.0f ? 1.0f / value : 0.0f;
}
// The inverse world inertia applied to v: into the mass frame, by the inverse principal moments
// (0 about an axis whose moment is 0), and back.
inline Vec3 ApplyInverseInertia(const Quat& massFrame, const Vec3& inertia, const Vec3& v)
{
    const Vec3 local = massFrame.rotateInv(v);
    return massFrame.rotate(Vec3(local.x * InverseOrZero(inertia.x), local.y * InverseOrZero(inertia.y), local.z * InverseOrZero(inertia.z)));
}
inline Quat Normalized(const Quat& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 0.0f ? Quat(q.x / length, q.y / length, q.z / length, q.w / length) : Quat();
}
}
