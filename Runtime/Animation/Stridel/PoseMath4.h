#pragma once
// Four-lane helpers of the muscle-space kernels: sine and cosine of half angles and the arc tangent evaluated on
// all four components at once by polynomials, the wrap of angles into [-pi, pi], and a quick normalisation.
#include <emmintrin.h>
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

namespace pose_math4_detail
{
inline __m128 AbsOf4(__m128 v)
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
}
inline __m128 SignBitsOf4(__m128 v)
{
    return _mm_and_ps(_mm_set1_ps(-0.0f), v);
}
inline __m128 Poly4(__m128 x, float c)
{
    return _mm_add_ps(x, _mm_set1_ps(c));
}
}

// Angles reduced into [-pi, pi]: |a| + pi modulo 2 pi, minus pi, with the sign of a put back.
inline __m128 WrapAngles4(__m128 a)
{
    const __m128 pi = _mm_set1_ps(3.14159274f);
    // Angles already inside [-pi, pi] (nearly all of them) come back as they are.
    if (_mm_movemask_ps(_mm_cmpgt_ps(pose_math4_detail::AbsOf4(a), pi)) == 0)
        return a;
    const __m128 twoPi = _mm_set1_ps(6.28318548f);
    const __m128 shifted = _mm_add_ps(pose_math4_detail::AbsOf4(a), pi);
    // Truncation is floor here: the shifted value is never negative.
    const __m128 turns = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_div_ps(shifted, twoPi)));
    const __m128 reduced = _mm_sub_ps(_mm_sub_ps(shifted, _mm_mul_ps(turns, twoPi)), pi);
    return _mm_xor_ps(reduced, pose_math4_detail::SignBitsOf4(a));
}

// sin(h) and cos(h) per lane for |h| up to pi / 2 (Taylor series to the 11th and 12th power: below 6e-8
// absolute error there).
inline void SinCos4(__m128 h, __m128& sine, __m128& cosine)
{
    using pose_math4_detail::Poly4;
    const __m128 x2 = _mm_mul_ps(h, h);
    __m128 s = Poly4(_mm_mul_ps(x2, _mm_set1_ps(-2.50521084e-8f)), 2.75573192e-6f);
    s = Poly4(_mm_mul_ps(s, x2), -1.98412698e-4f);
    s = Poly4(_mm_mul_ps(s, x2), 8.33333333e-3f);
    s = Poly4(_mm_mul_ps(s, x2), -1.66666667e-1f);
    s = Poly4(_mm_mul_ps(s, x2), 1.0f);
    sine = _mm_mul_ps(s, h);
    __m128 c = Poly4(_mm_mul_ps(x2, _mm_set1_ps(2.08767570e-9f)), -2.75573192e-7f);
    c = Poly4(_mm_mul_ps(c, x2), 2.48015873e-5f);
    c = Poly4(_mm_mul_ps(c, x2), -1.38888889e-3f);
    c = Poly4(_mm_mul_ps(c, x2), 4.16666667e-2f);
    c = Poly4(_mm_mul_ps(c, x2), -0.5f);
    cosine = Poly4(_mm_mul_ps(c, x2), 1.0f);
}

// atan(t) per lane, any t (odd polynomial on [0, 1], reflected above 1).
inline __m128 Atan4(__m128 t)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 a = pose_math4_detail::AbsOf4(t);
    const __m128 large = _mm_cmpgt_ps(a, one);
    const __m128 r = _mm_or_ps(_mm_and_ps(large, _mm_div_ps(one, a)), _mm_andnot_ps(large, a));
    const __m128 z = _mm_mul_ps(r, r);
    __m128 p = pose_math4_detail::Poly4(_mm_mul_ps(z, _mm_set1_ps(0.007862508f)), -0.037013143f);
    p = pose_math4_detail::Poly4(_mm_mul_ps(p, z), 0.08387136f);
    p = pose_math4_detail::Poly4(_mm_mul_ps(p, z), -0.13487266f);
    p = pose_math4_detail::Poly4(_mm_mul_ps(p, z), 0.19881524f);
    p = pose_math4_detail::Poly4(_mm_mul_ps(p, z), -0.3332646f);
    p = pose_math4_detail::Poly4(_mm_mul_ps(p, z), 0.99999946f);
    p = _mm_mul_ps(p, r);
    const __m128 reflected = _mm_sub_ps(_mm_set1_ps(1.5707964f), p);
    const __m128 magnitude = _mm_or_ps(_mm_and_ps(large, reflected), _mm_andnot_ps(large, p));
    return _mm_xor_ps(magnitude, pose_math4_detail::SignBitsOf4(t));
}

// q / |q| from the reciprocal square root estimate refined by one Newton-Raphson step (about 1e-7 relative):
// for quaternions known not to be near zero.
inline __m128 QuatNormalizeEstimate4(__m128 q)
{
    const __m128 squares = _mm_mul_ps(q, q);
    __m128 sum = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 3, 0, 1)));
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128 r = _mm_rsqrt_ps(sum);
    const __m128 refined = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), r), _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(sum, r), r)));
    return _mm_mul_ps(q, refined);
}
}
