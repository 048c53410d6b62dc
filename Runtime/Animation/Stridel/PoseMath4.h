#pragma once
// Four-lane helpers of the muscle-space kernels: the tangent of half angles and the arc tangent evaluated on all
// four components at once by polynomials, and the wrap of angles into [-pi, pi].
#include <xmmintrin.h>

#include "Runtime/Animation/Stridel/Float4.h"

namespace stridel
{
inline __m128 Load4(const float4& v)
{
    return _mm_load_ps(&v.x);
}
inline float4 Store4(__m128 v)
{
    float4 r;
    _mm_store_ps(&r.x, v);
    return r;
}

// Angles reduced into [-pi, pi]: |a| + pi modulo 2 pi, minus pi, with the sign of a put back.
__m128 WrapAngles4(__m128 a);
// tan(h) per lane for |h| up to just inside pi / 2 (sine and cosine polynomials, exact to a few ulp there).
__m128 Tan4(__m128 h);
// atan(t) per lane, any t (odd polynomial on [0, 1], reflected above 1).
__m128 Atan4(__m128 t);
}
