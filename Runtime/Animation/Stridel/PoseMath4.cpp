/*
 * Evaluates angle wrapping, tangent and arc tangent on four floats at once, without branches or
 * library calls. Wrapping and arc tangent work on the magnitude and put the input's sign bit back
 * at the end, which is valid because both are odd functions.
 */
#include "Runtime/Animation/Stridel/PoseMath4.h"

#include <emmintrin.h>

namespace stridel
{
namespace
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

__m128 WrapAngles4(__m128 a)
{
    const __m128 twoPi = _mm_set1_ps(6.28318548f);
    const __m128 pi = _mm_set1_ps(3.14159274f);
    const __m128 shifted = _mm_add_ps(AbsOf4(a), pi);
    // Truncation is floor here: the shifted value is never negative.
    const __m128 turns = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_div_ps(shifted, twoPi)));
    // For a = 4, shifted is 7.1416, turns is 1 and the result -2.2832, which is 4 - 2 pi. For a =
    // -4 the same value comes out and the sign flip makes it 2.2832.
    const __m128 reduced = _mm_sub_ps(_mm_sub_ps(shifted, _mm_mul_ps(turns, twoPi)), pi);
    return _mm_xor_ps(reduced, SignBitsOf4(a));
}

__m128 Tan4(__m128 h)
{
    const __m128 x2 = _mm_mul_ps(h, h);
    // Taylor series to x^11 and x^12: below 6e-8 absolute error on [-pi/2, pi/2].
    __m128 s = Poly4(_mm_mul_ps(x2, _mm_set1_ps(-2.50521084e-8f)), 2.75573192e-6f);
    s = Poly4(_mm_mul_ps(s, x2), -1.98412698e-4f);
    s = Poly4(_mm_mul_ps(s, x2), 8.33333333e-3f);
    s = Poly4(_mm_mul_ps(s, x2), -1.66666667e-1f);
    s = Poly4(_mm_mul_ps(s, x2), 1.0f);
    s = _mm_mul_ps(s, h);
    __m128 c = Poly4(_mm_mul_ps(x2, _mm_set1_ps(2.08767570e-9f)), -2.75573192e-7f);
    c = Poly4(_mm_mul_ps(c, x2), 2.48015873e-5f);
    c = Poly4(_mm_mul_ps(c, x2), -1.38888889e-3f);
    c = Poly4(_mm_mul_ps(c, x2), 4.16666667e-2f);
    c = Poly4(_mm_mul_ps(c, x2), -0.5f);
    c = Poly4(_mm_mul_ps(c, x2), 1.0f);
    // The cosine nears zero towards pi / 2, so h has to stay short of it for a usable quotient.
    return _mm_div_ps(s, c);
}

__m128 Atan4(__m128 t)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 a = AbsOf4(t);
    const __m128 large = _mm_cmpgt_ps(a, one);
    // The division runs in zero lanes too; the mask clears the infinity it leaves there.
    const __m128 r = _mm_or_ps(_mm_and_ps(large, _mm_div_ps(one, a)), _mm_andnot_ps(large, a));
    const __m128 z = _mm_mul_ps(r, r);
    __m128 p = Poly4(_mm_mul_ps(z, _mm_set1_ps(0.007862508f)), -0.037013143f);
    p = Poly4(_mm_mul_ps(p, z), 0.08387136f);
    p = Poly4(_mm_mul_ps(p, z), -0.13487266f);
    p = Poly4(_mm_mul_ps(p, z), 0.19881524f);
    p = Poly4(_mm_mul_ps(p, z), -0.3332646f);
    p = Poly4(_mm_mul_ps(p, z), 0.99999946f);
    p = _mm_mul_ps(p, r);
    // For a above 1, atan(a) = pi / 2 - atan(1 / a): t = -2 gives r = 0.5, p = 0.4636, then
    // 1.1071, and -1.1071 with the sign.
    const __m128 reflected = _mm_sub_ps(_mm_set1_ps(1.5707964f), p);
    const __m128 magnitude = _mm_or_ps(_mm_and_ps(large, reflected), _mm_andnot_ps(large, p));
    return _mm_xor_ps(magnitude, SignBitsOf4(t));
}
}
