#pragma once
// The runtime's transform: translation, rotation quaternion (x, y, z, w) and scale, each four floats, and the
// arithmetic every pose operation shares. Quaternions are used as stored unless a function says otherwise.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

#include "Runtime/Animation/Stridel/Float4.h"

namespace stridel
{
struct alignas(16) xform
{
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
    float4 q{0.0f, 0.0f, 0.0f, 1.0f};
    float4 s{1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(xform) == 48);

// Scale components below this magnitude have no usable reciprocal.
inline constexpr float kReciprocalEpsilon = 1e-9f;
// Quaternions whose squared length is not above this become the identity when normalised.
inline constexpr float kNormalizeEpsilon = 1e-30f;

inline xform XformIdentity()
{
    return xform{};
}

inline float4 Add(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline float4 Sub(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline float4 Mul(const float4& a, const float4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
inline float4 Scale(const float4& a, float k)
{
    return {a.x * k, a.y * k, a.z * k, a.w * k};
}
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Length3(const float4& v);

// 1/x per component, 0 where |x| < 1e-9.
float4 SafeReciprocal(const float4& v);

// Hamilton product: b applied first, then a. Four-wide and inline: every pose pass runs it per node.
inline __m128 QuatMul(__m128 a, __m128 b)
{
    // x = aw bx + ax bw + ay bz - az by, and the same pattern per lane; w = aw bw - ax bx - ay by - az bz.
    const __m128 aw = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0));
    const __m128 b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 3, 3, 3));
    const __m128 a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1));
    const __m128 b2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 0, 2));
    const __m128 a3 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2));
    const __m128 b3 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 2, 1));
    // The w lane takes the products of a1 b1 and a2 b2 negated.
    const __m128 flipW = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, 0, 0));
    __m128 r = _mm_mul_ps(aw, b);
    r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(a1, b1), flipW));
    r = _mm_add_ps(r, _mm_xor_ps(_mm_mul_ps(a2, b2), flipW));
    return _mm_sub_ps(r, _mm_mul_ps(a3, b3));
}
inline float4 QuatMul(const float4& a, const float4& b)
{
    float4 r;
    _mm_store_ps(&r.x, QuatMul(_mm_load_ps(&a.x), _mm_load_ps(&b.x)));
    return r;
}
inline float4 QuatConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
// u × v on x, y, z; the w lane is 0.
inline __m128 Cross3(__m128 a, __m128 b)
{
    const __m128 ayzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 byzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(a, byzx), _mm_mul_ps(ayzx, b));
    return _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1));
}
// q v q* for the x, y, z of v (v + 2w (u × v) + 2 u × (u × v), u the vector part); the result's w is 0.
inline __m128 QuatRotate(__m128 q, __m128 v)
{
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    v = _mm_and_ps(v, xyz);
    const __m128 u = _mm_and_ps(q, xyz);
    const __m128 w = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 c = Cross3(u, v);
    const __m128 cc = Cross3(u, c);
    const __m128 two = _mm_set1_ps(2.0f);
    return _mm_add_ps(v, _mm_mul_ps(two, _mm_add_ps(_mm_mul_ps(w, c), cc)));
}
inline float4 QuatRotate(const float4& q, const float4& v)
{
    float4 r;
    _mm_store_ps(&r.x, QuatRotate(_mm_load_ps(&q.x), _mm_load_ps(&v.x)));
    return r;
}
// q / |q| when |q|^2 > 1e-30, else the identity. Four-wide and inline: it runs once per animated node and frame.
inline __m128 QuatNormalize(__m128 q)
{
    const __m128 squares = _mm_mul_ps(q, q);
    __m128 sum = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 3, 0, 1)));
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(1, 0, 3, 2)));
    // Without a branch: the lanes of a too-short quaternion are replaced by the identity's.
    const __m128 usable = _mm_cmpgt_ps(sum, _mm_set1_ps(kNormalizeEpsilon));
    const __m128 normalized = _mm_div_ps(q, _mm_sqrt_ps(sum));
    return _mm_or_ps(_mm_and_ps(usable, normalized), _mm_andnot_ps(usable, _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f)));
}
inline float4 QuatNormalize(const float4& q)
{
    float4 r;
    _mm_store_ps(&r.x, QuatNormalize(_mm_load_ps(&q.x)));
    return r;
}

// a∘b, b expressed in a's space (t keeps a's fourth component).
inline xform XformMul(const xform& a, const xform& b)
{
    const __m128 as = _mm_load_ps(&a.s.x);
    const __m128 rotated = QuatRotate(_mm_load_ps(&a.q.x), _mm_mul_ps(as, _mm_load_ps(&b.t.x)));
    xform r;
    _mm_store_ps(&r.t.x, _mm_add_ps(_mm_load_ps(&a.t.x), rotated));
    _mm_store_ps(&r.q.x, QuatMul(_mm_load_ps(&a.q.x), _mm_load_ps(&b.q.x)));
    _mm_store_ps(&r.s.x, _mm_mul_ps(as, _mm_load_ps(&b.s.x)));
    return r;
}
// 1/x per lane, 0 where |x| < 1e-9: SafeReciprocal four-wide.
inline __m128 SafeReciprocal4(__m128 v)
{
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
    const __m128 usable = _mm_cmpge_ps(magnitude, _mm_set1_ps(kReciprocalEpsilon));
    return _mm_and_ps(usable, _mm_div_ps(_mm_set1_ps(1.0f), v));
}
// a⁻¹∘b: b expressed in a's space, dividing by a's scale with the safe reciprocal (t's fourth component 0).
// Inline: the root-motion and pose passes run it many times per clip and frame.
inline xform XformInvMul(const xform& a, const xform& b)
{
    const __m128 conj = _mm_xor_ps(_mm_load_ps(&a.q.x), _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, INT32_MIN, INT32_MIN)));
    const __m128 reciprocal = SafeReciprocal4(_mm_load_ps(&a.s.x));
    const __m128 local = QuatRotate(conj, _mm_sub_ps(_mm_load_ps(&b.t.x), _mm_load_ps(&a.t.x)));
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    xform r;
    _mm_store_ps(&r.t.x, _mm_and_ps(_mm_mul_ps(local, reciprocal), xyz));
    _mm_store_ps(&r.q.x, QuatMul(conj, _mm_load_ps(&b.q.x)));
    _mm_store_ps(&r.s.x, _mm_mul_ps(_mm_load_ps(&b.s.x), reciprocal));
    return r;
}
}
