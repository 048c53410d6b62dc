#pragma once
// The runtime's transform: translation, rotation quaternion (x, y, z, w) and scale, each four floats, and the
// arithmetic every pose operation shares. Quaternions are used as stored unless a function says otherwise.
#include <xmmintrin.h>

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

// Hamilton product: b applied first, then a.
float4 QuatMul(const float4& a, const float4& b);
inline float4 QuatConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
// q v q* for the x, y, z of v; the result's w is 0.
float4 QuatRotate(const float4& q, const float4& v);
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

// a∘b, b expressed in a's space.
xform XformMul(const xform& a, const xform& b);
// a⁻¹∘b: b expressed in a's space, dividing by a's scale with the safe reciprocal.
xform XformInvMul(const xform& a, const xform& b);
}
