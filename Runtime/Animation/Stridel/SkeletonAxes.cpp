/*
 * Converts joint rotations to muscle values and back through a node's axes, and provides
 * rotation-only versions of the chain conversions. A rotation is first taken into the axes frame
 * by the pre and post rotations, then split into three angles according to the axes' kind, and
 * finally scaled by the limits on either side of zero. Nodes without axes fall back on the
 * quaternion's vector part divided by w. The last functions work on the bone axis, the x axis of
 * the post-rotated frame, and turn a rotation so that this axis matches that of a reference.
 */
#include "Runtime/Animation/Stridel/SkeletonAxes.h"

#include <cassert>
#include <cmath>
#include <cstdint>

#include "Runtime/Animation/Stridel/PoseMath4.h"
#include "Runtime/Math/Simd/QuaternionToEulerSimd.h"

namespace stridel
{
namespace
{
constexpr float kTangentFloor = 1e-6f;
// Just short of pi / 2, by about 9e-7, so that the cosine of a clamped half angle stays above
// zero.
constexpr float kHalfAngleClamp = 1.5707954f;

float TangentDivisor(float w)
{
    // Keeps the divisions by w finite for half turns; the replacement is positive for either sign
    // of a tiny w.
    return std::fabs(w) < kTangentFloor ? kTangentFloor : w;
}

// Dividing by w gives the same tangents for q and -q, which stand for the same rotation.
float4 HalfAngleTangents(const float4& a)
{
    const float d = TangentDivisor(a.w);
    return {a.x / d, a.y / d, a.z / d, 0.0f};
}

// Lanes whose sign bit is set in axes.sign get their own sign reversed.
inline __m128 ApplyAxisSigns(__m128 v, const SkeletonAxes& axes)
{
    // Just the sign bits of x, y and z are used; magnitudes don't matter and w is masked out.
    const __m128 signs = _mm_and_ps(Load4(axes.sign), _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, INT32_MIN, INT32_MIN)));
    return _mm_xor_ps(v, signs);
}

// Negative values scale by -limitMin (or pass when the minimum is positive), the others by limitMax; a zero
// limit on the side taken gives 0. For angle from muscle, scale multiplies; for muscle from angle, it divides.
inline __m128 SideScale(__m128 v, const SkeletonAxes& axes, bool divide)
{
    // With limitMin = -0.5 and limitMax = 1, a muscle of -1 takes the limit 0.5 and becomes -0.5
    // radians, and dividing turns -0.5 radians back into -1. A muscle of 1 takes the other side
    // and becomes 1 radian.
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 lo = _mm_sub_ps(zero, Load4(axes.limitMin));
    const __m128 hi = Load4(axes.limitMax);
    const __m128 negative = _mm_cmplt_ps(v, zero);
    const __m128 limit = _mm_or_ps(_mm_and_ps(negative, lo), _mm_andnot_ps(negative, hi));
    const __m128 positiveLimit = _mm_cmpgt_ps(limit, zero);
    const __m128 zeroLimit = _mm_cmpeq_ps(limit, zero);
    // Limits that aren't positive are swapped for 1 before the division, so no lane divides by
    // zero; the zero ones are blanked in the return below.
    const __m128 factor = divide ? _mm_div_ps(one, _mm_or_ps(_mm_and_ps(positiveLimit, limit), _mm_andnot_ps(positiveLimit, one)))
                                 : _mm_or_ps(_mm_and_ps(positiveLimit, limit), _mm_andnot_ps(positiveLimit, one));
    return _mm_andnot_ps(zeroLimit, _mm_mul_ps(v, factor));
}

float4 AxesFrameRotation(const SkeletonAxes& axes, const float4& q)
{
    // Undoes the pre * a * conj(post) product that AxesMusclesToRotation ends with, leaving a.
    return QuatNormalize(QuatMul(QuatMul(QuatConj(axes.preRotation), q), axes.postRotation));
}

float4 EulerXYZToQuat(const float4& a)
{
    const float4 qx = {std::sin(0.5f * a.x), 0.0f, 0.0f, std::cos(0.5f * a.x)};
    const float4 qy = {0.0f, std::sin(0.5f * a.y), 0.0f, std::cos(0.5f * a.y)};
    const float4 qz = {0.0f, 0.0f, std::sin(0.5f * a.z), std::cos(0.5f * a.z)};
    // Turns about x first, then y, then z, with angles in radians.
    return QuatMul(qz, QuatMul(qy, qx));
}

int32_t ParentNodeOf(const Skeleton* skeleton, int32_t node)
{
    assert(node >= 0 && static_cast<uint32_t>(node) < skeleton->nodeCount);
    return skeleton->nodes[static_cast<size_t>(node)].parentIndex;
}

float4 AxesCross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
}

const SkeletonAxes* SkeletonAxesOf(const Skeleton* skeleton, int32_t node)
{
    assert(node >= 0 && static_cast<uint32_t>(node) < skeleton->nodeCount);
    const int32_t index = skeleton->nodes[static_cast<size_t>(node)].axesIndex;
    // A negative index marks a node without axes; callers have to handle the null. Otherwise the
    // pointer refers into the skeleton's own data and lives no longer than it.
    if (index < 0)
        return nullptr;
    assert(static_cast<uint32_t>(index) < skeleton->axesCount);
    return &skeleton->axes[static_cast<size_t>(index)];
}

float4 AxesRotationToMuscles(const SkeletonAxes& axes, const float4& rotation)
{
    const float4 a = AxesFrameRotation(axes, rotation);
    if (axes.kind == kAxesEuler)
    {
        const ::float4 e = QuaternionToEulerSimd(::float4(a.x, a.y, a.z, a.w), RotationOrder::XYZ);
        return Store4(SideScale(_mm_set_ps(0.0f, e.z, e.y, e.x), axes, true));
    }
    const float4 v = HalfAngleTangents(a);
    float4 t = v;
    if (axes.kind == kAxesSwingAfterTwist || axes.kind == kAxesTwistAfterSwing)
    {
        const float k = axes.kind == kAxesSwingAfterTwist ? 1.0f : -1.0f;
        const float d = 1.0f + v.x * v.x;
        // Solves the twist and swing product for the separate tangents. For k = 1 the product
        // holds y = ty + tx tz and z = tz - tx ty. With tangents (0.5, 0.2, 0.4) that is y = 0.4
        // and z = 0.3; here d = 1.25, giving (0.4 - 0.15) / 1.25 = 0.2 and (0.3 + 0.2) / 1.25 =
        // 0.4 again.
        t = {v.x, (v.y - k * v.x * v.z) / d, (v.z + k * v.x * v.y) / d, 0.0f};
    }
    const __m128 angles = _mm_mul_ps(_mm_set1_ps(2.0f), Atan4(ApplyAxisSigns(Load4(t), axes)));
    return Store4(SideScale(angles, axes, true));
}

float4 AxesMusclesToRotation(const SkeletonAxes& axes, const float4& muscles)
{
    __m128 a;
    if (axes.kind == kAxesEuler)
        a = Load4(EulerXYZToQuat(muscles));
    else
    {
        const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        const __m128 clamp = _mm_set1_ps(kHalfAngleClamp);
        // Wrapping comes before halving, so the half angles land in [-pi / 2, pi / 2], the range
        // SinCos4 is accurate on. The w lane of the muscles is cleared and plays no part.
        __m128 half = _mm_mul_ps(_mm_set1_ps(0.5f), WrapAngles4(SideScale(_mm_and_ps(Load4(muscles), xyz), axes, false)));
        half = _mm_max_ps(_mm_sub_ps(_mm_setzero_ps(), clamp), _mm_min_ps(clamp, half));
        // A is built from the half-angle tangents s / c multiplied through by cx cy cz, which the final
        // normalisation takes out again: no division. The cosines stay positive inside the clamp.
        __m128 sine, cosine;
        SinCos4(half, sine, cosine);
        // Reversing the sine is enough to reverse the angle, since the cosine is the same for both
        // signs.
        sine = _mm_and_ps(ApplyAxisSigns(sine, axes), xyz);
        // A cosine of 1 in w keeps that lane neutral in the products below.
        cosine = _mm_or_ps(_mm_and_ps(cosine, xyz), _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
        // (cy cz, cz cx, cx cy, cx cy cz)
        const __m128 cyzx = _mm_shuffle_ps(cosine, cosine, _MM_SHUFFLE(3, 0, 2, 1));
        const __m128 czxy = _mm_shuffle_ps(cosine, cosine, _MM_SHUFFLE(3, 1, 0, 2));
        __m128 others = _mm_mul_ps(cyzx, czxy);
        const __m128 cxyz = _mm_mul_ps(_mm_shuffle_ps(cosine, cosine, _MM_SHUFFLE(0, 0, 0, 0)), others);
        others = _mm_or_ps(_mm_and_ps(others, xyz), _mm_andnot_ps(xyz, _mm_shuffle_ps(cxyz, cxyz, _MM_SHUFFLE(0, 0, 0, 0))));
        // Gives (sx cy cz, sy cz cx, sz cx cy, cx cy cz), which is (tx, ty, tz, 1) times the
        // common factor cx cy cz.
        a = _mm_add_ps(_mm_mul_ps(sine, others), _mm_andnot_ps(xyz, others));
        if (axes.kind == kAxesSwingAfterTwist || axes.kind == kAxesTwistAfterSwing)
        {
            // ty ± tx tz and tz ∓ tx ty, times cx cy cz: sx (0, sz cy, sy cz, 0) with the kind's signs.
            const __m128 sx = _mm_shuffle_ps(sine, sine, _MM_SHUFFLE(0, 0, 0, 0));
            const __m128 szy = _mm_shuffle_ps(sine, sine, _MM_SHUFFLE(3, 1, 2, 3));
            // The y lane is sx sz cy, equal to tx tz times cx cy cz, and the z lane is sx sy cz,
            // equal to tx ty times the same factor, so both can be added to a directly.
            const __m128 cross = _mm_mul_ps(_mm_mul_ps(sx, szy), _mm_and_ps(cosine, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, 0))));
            const __m128 signs = axes.kind == kAxesSwingAfterTwist ? _mm_set_ps(0.0f, -1.0f, 1.0f, 0.0f) : _mm_set_ps(0.0f, 1.0f, -1.0f, 0.0f);
            a = _mm_add_ps(a, _mm_mul_ps(cross, signs));
        }
    }
    // A needs no normalising of its own: the product is normalised once.
    const __m128 post = Load4(axes.postRotation);
    // The inverse of a unit quaternion is its conjugate, made here by flipping the signs of x, y
    // and z.
    const __m128 conjPost = _mm_xor_ps(post, _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, INT32_MIN, INT32_MIN)));
    return Store4(QuatNormalizeEstimate4(QuatMul(QuatMul(Load4(axes.preRotation), a), conjPost)));
}

float4 SkeletonRotationToMuscles(const Skeleton* skeleton, const SkeletonPose* pose, int32_t node)
{
    const float4& q = pose->elements[static_cast<size_t>(node)].q;
    const SkeletonAxes* axes = SkeletonAxesOf(skeleton, node);
    if (axes == nullptr)
    {
        // For q = (0, 0.6, 0, 0.8) the result is (0, 0.75, 0, 1). SkeletonMusclesToRotation sets w
        // to 1 and normalises, which brings back (0, 0.6, 0, 0.8).
        const float d = TangentDivisor(q.w);
        return {q.x / d, q.y / d, q.z / d, q.w / d};
    }
    return AxesRotationToMuscles(*axes, q);
}

void SkeletonMusclesToRotation(const Skeleton* skeleton, SkeletonPose* pose, const float4& muscles, int32_t node)
{
    float4& q = pose->elements[static_cast<size_t>(node)].q;
    const SkeletonAxes* axes = SkeletonAxesOf(skeleton, node);
    q = axes == nullptr ? QuatNormalize(float4{muscles.x, muscles.y, muscles.z, 1.0f}) : AxesMusclesToRotation(*axes, muscles);
}

// Recurses up to the stop node or the root, then multiplies downwards. The parent of the stop node
// must already hold its global rotation; translations and scales in global are left alone.
void SkeletonPoseLocalToGlobalRotationChain(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stop)
{
    const int32_t parent = ParentNodeOf(skeleton, node);
    xform* g = global->elements.Get();
    if (parent == -1)
    {
        g[node].q = local->elements[static_cast<size_t>(node)].q;
        return;
    }
    if (node != stop)
        SkeletonPoseLocalToGlobalRotationChain(skeleton, local, global, parent, stop);
    g[node].q = QuatNormalize(QuatMul(g[parent].q, local->elements[static_cast<size_t>(node)].q));
}

void SkeletonPoseGlobalToLocalRotationChain(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stop)
{
    const xform* g = global->elements.Get();
    xform* l = local->elements.Get();
    for (;;)
    {
        const int32_t parent = ParentNodeOf(skeleton, node);
        if (parent == -1)
        {
            l[node].q = g[node].q;
            return;
        }
        // Works child first, so the parent's rotation is still global when it is read, even with
        // one pose as both arguments.
        l[node].q = QuatNormalize(QuatMul(QuatConj(g[parent].q), g[node].q));
        if (node == stop)
            return;
        node = parent;
    }
}

float4 SkeletonPoseGlobalRotation(const Skeleton* skeleton, const SkeletonPose* local, int32_t node)
{
    const xform* l = local->elements.Get();
    float4 r = l[node].q;
    for (int32_t b = ParentNodeOf(skeleton, node); b != -1; b = ParentNodeOf(skeleton, b))
    {
        const float4& s = l[b].s;
        // A mirrored ancestor reverses turns about the other two axes: with a negative x scale
        // alone, r.x keeps its sign while r.y and r.z flip. Just the signs count, not the amount
        // of scale, and the node's own scale isn't used.
        const float sx = std::signbit(s.x) ? -1.0f : 1.0f;
        const float sy = std::signbit(s.y) ? -1.0f : 1.0f;
        const float sz = std::signbit(s.z) ? -1.0f : 1.0f;
        r = QuatMul(l[b].q, float4{r.x * sy * sz, r.y * sx * sz, r.z * sx * sy, r.w});
    }
    return r;
}

float4 AxesBoneAxis(const SkeletonAxes& axes, const float4& q)
{
    return QuatRotate(QuatNormalize(QuatMul(q, axes.postRotation)), float4{1.0f, 0.0f, 0.0f, 0.0f});
}

float4 QuatFromTo(const float4& u, const float4& v)
{
    // The cross product and |u||v| + u.v form the quaternion of the shortest turn up to its
    // length, so u and v needn't be unit vectors. From x to y this gives (0, 0, 1, 1), normalised
    // to a quarter turn about z.
    const float w = Dot3(u, v) + std::sqrt(Dot3(u, u) * Dot3(v, v));
    const float4 c = AxesCross(u, v);
    // Opposite (or degenerate) directions leave no shortest rotation: turn half way about a perpendicular axis.
    if (w <= 1e-6f * std::sqrt(Dot3(u, u) * Dot3(v, v)))
    {
        float4 axis = AxesCross(u, float4{1.0f, 0.0f, 0.0f, 0.0f});
        // When u lies almost along x, the cross product with x vanishes, so y is used. From (1, 0,
        // 0) to (-1, 0, 0) the axis becomes z. A zero u leaves no axis in either case and gives
        // the identity.
        if (Dot3(axis, axis) < 1e-6f * Dot3(u, u))
            axis = AxesCross(u, float4{0.0f, 1.0f, 0.0f, 0.0f});
        if (Dot3(axis, axis) == 0.0f)
            return {0.0f, 0.0f, 0.0f, 1.0f};
        return QuatNormalize(float4{axis.x, axis.y, axis.z, 0.0f});
    }
    return QuatNormalize(float4{c.x, c.y, c.z, w});
}

void SkeletonRealignBoneAxis(const Skeleton* skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const SkeletonAxes* axes = SkeletonAxesOf(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 f = AxesBoneAxis(*axes, rotation);
    const float4 g = AxesBoneAxis(*axes, reference);
    // The correction multiplies from the left, so it acts after rotation and carries f onto g.
    // Being the shortest turn it adds no twist of its own about the bone; both rotations have to
    // be in the same space.
    rotation = QuatMul(QuatFromTo(f, g), rotation);
}
}
