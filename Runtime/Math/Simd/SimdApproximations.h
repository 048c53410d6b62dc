#pragma once

#include <cmath>

// Approximations shared by the vectorised routines. The hardware estimates refined by
// Newton-Raphson steps are represented by exact division and square root.
namespace simd_approx
{
// 1/a; infinity for a = 0.
inline float Reciprocal(float a)
{
    return 1.0f / a;
}

// 1/sqrt(a); infinity for a = 0.
inline float ReciprocalSqrt(float a)
{
    return 1.0f / std::sqrt(a);
}

// atan(a) for a >= 0 by an odd polynomial on [0, 1], reflected above 1.
inline float AtanPositive(float a)
{
    const float r = a <= 1.0f ? a : Reciprocal(a);
    const float s = r * r;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float s4 = s3 * s;
    const float s5 = s4 * s;
    const float s6 = s5 * s;
    float sum = 0.99999946f + -0.3332646f * s;
    sum = sum + 0.19881524f * s2;
    sum = sum + -0.13487266f * s3;
    sum = sum + 0.08387136f * s4;
    sum = sum + -0.037013143f * s5;
    sum = sum + 0.007862508f * s6;
    const float p = r * sum;
    return a <= 1.0f ? p : 1.5707964f - p;
}

inline float Atan2(float n, float d)
{
    float theta = AtanPositive(std::fabs(n / d));
    if (std::signbit(d))
        theta = 3.1415927f - theta;
    return std::copysign(theta, n);
}

inline float Asin(float s)
{
    const float t = s * ReciprocalSqrt(1.0f - s * s);
    return std::copysign(AtanPositive(std::fabs(t)), s);
}
}
