/*
 * Gives the math library's common matrix and vector values as static constexpr members, usable
 * without an instance and inside constant expressions.
 */
#pragma once

#include <limits>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// Read-only values of the math library. They are constant-initialised, so they hold their
// values before any code runs.
struct MathConstants
{
    // The arguments run row by row while the constructor stores column by column; the identity is
    // symmetric, so either reading gives the same array.
    static constexpr Matrix4x4f identity = Matrix4x4f(1.0f, 0.0f, 0.0f, 0.0f,
                                                      0.0f, 1.0f, 0.0f, 0.0f,
                                                      0.0f, 0.0f, 1.0f, 0.0f,
                                                      0.0f, 0.0f, 0.0f, 1.0f);
    static constexpr Vector3f zero = Vector3f(0.0f, 0.0f, 0.0f);
    static constexpr Vector3f one = Vector3f(1.0f, 1.0f, 1.0f);
    // Each component compares greater than every finite float.
    static constexpr Vector3f infinity = Vector3f(std::numeric_limits<float>::infinity(),
                                                  std::numeric_limits<float>::infinity(),
                                                  std::numeric_limits<float>::infinity());
    static constexpr Vector3f xAxis = Vector3f(1.0f, 0.0f, 0.0f);
    static constexpr Vector3f yAxis = Vector3f(0.0f, 1.0f, 0.0f);
    static constexpr Vector3f zAxis = Vector3f(0.0f, 0.0f, 1.0f);
};
