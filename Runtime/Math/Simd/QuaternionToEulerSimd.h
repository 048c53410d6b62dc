#pragma once

#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/Simd/float4.h"

// Euler angles (x, y, z in radians; the fourth element is meaningless) of the quaternion
// (x, y, z, w), using polynomial approximations instead of library calls. In gimbal lock the
// last-applied axis is zeroed (the scalar conversion zeroes the first-applied one instead).
// An unknown order gives four zeros.
float4 QuaternionToEulerSimd(const float4& q, RotationOrder order);
