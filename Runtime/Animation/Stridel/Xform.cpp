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

float4 QuatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float4 QuatRotate(const float4& q, const float4& v)
{
    // v + 2w (u × v) + 2 u × (u × v), with u the vector part.
    const float cx = q.y * v.z - q.z * v.y;
    const float cy = q.z * v.x - q.x * v.z;
    const float cz = q.x * v.y - q.y * v.x;
    const float ccx = q.y * cz - q.z * cy;
    const float ccy = q.z * cx - q.x * cz;
    const float ccz = q.x * cy - q.y * cx;
    return {v.x + 2.0f * (q.w * cx + ccx), v.y + 2.0f * (q.w * cy + ccy), v.z + 2.0f * (q.w * cz + ccz), 0.0f};
}

xform XformMul(const xform& a, const xform& b)
{
    xform r;
    const float4 rotated = QuatRotate(a.q, Mul(a.s, b.t));
    r.t = {a.t.x + rotated.x, a.t.y + rotated.y, a.t.z + rotated.z, a.t.w};
    r.q = QuatMul(a.q, b.q);
    r.s = Mul(a.s, b.s);
    return r;
}

xform XformInvMul(const xform& a, const xform& b)
{
    xform r;
    const float4 reciprocal = SafeReciprocal(a.s);
    const float4 local = QuatRotate(QuatConj(a.q), Sub(b.t, a.t));
    r.t = {local.x * reciprocal.x, local.y * reciprocal.y, local.z * reciprocal.z, 0.0f};
    r.q = QuatMul(QuatConj(a.q), b.q);
    r.s = {b.s.x * reciprocal.x, b.s.y * reciprocal.y, b.s.z * reciprocal.z, b.s.w * reciprocal.w};
    return r;
}
}
