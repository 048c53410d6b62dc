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
