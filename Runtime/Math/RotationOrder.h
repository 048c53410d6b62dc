#pragma once

#include <cstdint>

// Euler rotation order; the letters name the axes in the order their rotations are applied.
// Stored in curves as a 32-bit integer ("m_RotationOrder").
enum class RotationOrder : int32_t
{
    XYZ = 0,
    XZY = 1,
    YZX = 2,
    YXZ = 3,
    ZXY = 4,
    ZYX = 5,
};

constexpr int kRotationOrderCount = 6;
