#pragma once
// Vectors and rotations between the engine and the physics kit: the same components in the same order.
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline physkit::Vec3 ToKit(const Vector3f& v)
{
    return physkit::Vec3(v.x, v.y, v.z);
}

inline physkit::Quat ToKit(const Quaternionf& q)
{
    return physkit::Quat(q.x, q.y, q.z, q.w);
}

inline Vector3f ToVector(const physkit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf ToQuaternion(const physkit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
