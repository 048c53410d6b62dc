/*
 * Computes lengths from x, y and z alone, and reciprocals that turn zero components into 0, not
 * infinity.
 */
#include "Runtime/Animation/Stridel/Xform.h"

#include <cmath>

namespace stridel
{
float Length3(const float4& v)
{
    return std::sqrt(Dot3(v, v));
}

float4 SafeReciprocal(const float4& v)
{
    auto reciprocal = [](float x) { return std::fabs(x) < kReciprocalEpsilon ? 0.0f : 1.0f / x; };
    return {reciprocal(v.x), reciprocal(v.y), reciprocal(v.z), reciprocal(v.w)};
}
}
