// The pose kernels against plain scalar references that do the same work one bone at a time: a skeleton pose of
// 100 nodes made global, the test figure's bones set from muscles (the reference on std::tan and std::atan), and
// a masked human pose blend.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Tests/Support/Animation/TestHumanFigure.h"

namespace
{
using namespace stridel;

struct ScalarQuat
{
    float x, y, z, w;
};

// Quaternion product with w as the real part. Order matters: the result applies b first and then
// a.
ScalarQuat ScalarMul(const ScalarQuat& a, const ScalarQuat& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The length must not be zero, as it is a divisor. In the muscle path w is 1 before the call, so
// the length there is at least 1.
ScalarQuat ScalarNormalize(const ScalarQuat& q)
{
    const float k = 1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x * k, q.y * k, q.z * k, q.w * k};
}

ScalarQuat AsScalar(const float4& q)
{
    return {q.x, q.y, q.z, q.w};
}

// Parent global times child local, one float at a time.
void ScalarXformMul(const xform& p, const xform& c, xform& out)
{
    // The parent's scale is applied to the child's translation before the rotation. The next lines
    // rotate the scaled vector v as v + 2(w(q x v) + q x (q x v)), which is only a pure rotation
    // when the parent quaternion has unit length.
    const float sx = p.s.x * c.t.x, sy = p.s.y * c.t.y, sz = p.s.z * c.t.z;
    const float cx = p.q.y * sz - p.q.z * sy, cy = p.q.z * sx - p.q.x * sz, cz = p.q.x * sy - p.q.y * sx;
    const float ccx = p.q.y * cz - p.q.z * cy, ccy = p.q.z * cx - p.q.x * cz, ccz = p.q.x * cy - p.q.y * cx;
    out.t = {p.t.x + sx + 2.0f * (p.q.w * cx + ccx), p.t.y + sy + 2.0f * (p.q.w * cy + ccy), p.t.z + sz + 2.0f * (p.q.w * cz + ccz), p.t.w};
    const ScalarQuat q = ScalarMul(AsScalar(p.q), AsScalar(c.q));
    out.q = {q.x, q.y, q.z, q.w};
    // Scales multiply axis by axis, without regard to the rotation between parent and child.
    out.s = {p.s.x * c.s.x, p.s.y * c.s.y, p.s.z * c.s.z, p.s.w * c.s.w};
}

void BM_SkeletonPoseLocalToGlobalVsScalar(benchmark::State& state)
{
    constexpr uint32_t kNodes = 100;
    std::vector<SkeletonNode> nodes(kNodes);
    std::vector<uint32_t> ids(kNodes);
    std::vector<xform> local(kNodes), global(kNodes), reference(kNodes);
    for (uint32_t i = 0; i < kNodes; ++i)
    {
        // A branching hierarchy: each node under one of the few before it.
        nodes[i].parentIndex = i == 0 ? -1 : static_cast<int32_t>((i - 1) - (i % 3 == 0 ? std::min<uint32_t>(i - 1, 2u) : 0u));
        ids[i] = i;
        const float a = 0.01f * static_cast<float>(i);
        local[i].t = {0.1f, 0.2f * a, 0.05f, 0.0f};
        // Sine and cosine of the same value give a unit quaternion, so the products down the
        // hierarchy need no normalising.
        local[i].q = {std::sin(a), 0.0f, 0.0f, std::cos(a)};
        local[i].s = {1.0f, 1.01f, 0.99f, 1.0f};
    }
    Skeleton skeleton;
    skeleton.nodeCount = kNodes;
    skeleton.nodes = nodes.data();
    skeleton.ids = ids.data();
    SkeletonPose localPose, globalPose;
    localPose.count = globalPose.count = kNodes;
    localPose.elements = local.data();
    globalPose.elements = global.data();
    orvan::bench::RunAgainstBaseline(
        state, 32,
        [&] {
            SkeletonPoseLocalToGlobal(&skeleton, &localPose, &globalPose);
            benchmark::DoNotOptimize(global.data());
        },
        [&] {
            // The root has no parent, so its global transform is its local one. Each other node
            // has a parent with a smaller index (node 5 under 4, node 6 under 3), so one forward
            // pass finds the parent's result ready.
            reference[0] = local[0];
            for (uint32_t i = 1; i < kNodes; ++i)
                ScalarXformMul(reference[static_cast<size_t>(nodes[i].parentIndex)], local[i], reference[i]);
            benchmark::DoNotOptimize(reference.data());
        });
}
BENCHMARK(BM_SkeletonPoseLocalToGlobalVsScalar);

// One bone's rotation from its muscles, with the library's tangent and the limits one axis at a time.
void ScalarMusclesToRotation(const SkeletonAxes& axes, const float m[3], float4& out)
{
    // The limits and signs are read as consecutive floats starting at x, so k = 0, 1, 2 walks x,
    // y, z.
    const float* lo = &axes.limitMin.x;
    const float* hi = &axes.limitMax.x;
    const float* sign = &axes.sign.x;
    float t[3];
    for (int k = 0; k < 3; ++k)
    {
        // Turns a muscle value into an angle. A negative value scales by the lower limit and a
        // positive one by the upper: m = -0.5 with a lower limit of -0.8 gives -0.4. A limit of
        // zero locks that direction, and a limit on the wrong side of zero passes the muscle value
        // through unscaled.
        float a = m[k] < 0.0f ? (lo[k] < 0.0f ? m[k] * -lo[k] : lo[k] > 0.0f ? m[k] : 0.0f) : (hi[k] > 0.0f ? m[k] * hi[k] : hi[k] < 0.0f ? m[k] : 0.0f);
        // Wraps the magnitude into the range from -pi to pi, and the next line puts the sign back.
        // An angle of 4 becomes about -2.283, which is 4 minus a full turn.
        const float wrapped = std::fmod(std::fabs(a) + 3.14159265f, 6.28318531f) - 3.14159265f;
        a = a < 0.0f ? -wrapped : wrapped;
        // The bound lies just under half of pi, where the tangent has its pole, so the tangent
        // stays finite and keeps the sign of the angle.
        const float half = std::clamp(0.5f * a, -1.5707954f, 1.5707954f);
        // The sign bit is tested instead of comparing with zero, so an axis sign of -0.0 also
        // flips the angle.
        t[k] = std::signbit(sign[k]) ? -std::tan(half) : std::tan(half);
    }
    // With twist (t0, 0, 0, 1) and swing (0, t1, t2, 1), this is the product swing times twist,
    // which twists first. The kAxesTwistAfterSwing case is the product in the other order, so its
    // cross terms change sign, and the kAxesHalfAngle case has no cross terms.
    ScalarQuat a{t[0], t[1] + t[0] * t[2], t[2] - t[0] * t[1], 1.0f};
    if (axes.kind == kAxesTwistAfterSwing)
        a = {t[0], t[1] - t[0] * t[2], t[2] + t[0] * t[1], 1.0f};
    else if (axes.kind == kAxesHalfAngle)
        a = {t[0], t[1], t[2], 1.0f};
    a = ScalarNormalize(a);
    const ScalarQuat post = AsScalar(axes.postRotation);
    // The muscle rotation sits between the pre-rotation and the inverse of the post-rotation.
    // Negating x, y and z inverts a quaternion only if it has unit length.
    const ScalarQuat q = ScalarNormalize(ScalarMul(ScalarMul(AsScalar(axes.preRotation), a), ScalarQuat{-post.x, -post.y, -post.z, post.w}));
    out = {q.x, q.y, q.z, q.w};
}

void BM_HumanPoseToSkeletonPoseVsLibraryTangents(benchmark::State& state)
{
    orvan::test::TestHumanFigure figure;
    orvan::test::TestPoseBuffer local(orvan::test::TestHumanFigure::kNodeCount), reference(orvan::test::TestHumanFigure::kNodeCount);
    HumanPose pose;
    // The values repeat from -0.2 to 0.28 in steps of 0.03, so both the lower and the upper limits
    // come into play.
    for (int i = 0; i < kHumanMuscleCount; ++i)
        pose.m_DoFArray[i] = 0.03f * static_cast<float>(i % 17) - 0.2f;
    const Human& human = figure.human;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            HumanPoseToSkeletonPose(human, pose, local.pose);
            benchmark::DoNotOptimize(&local[1]);
        },
        [&] {
            // Starts at bone 1, so bone 0 is not set from muscles here. Each bone visited must
            // have a node and axes in the figure, because both are used without a check.
            for (int b = 1; b < kHumanBodyBoneCount; ++b)
            {
                const int32_t node = human.boneIndex[b];
                const int32_t* muscles = HumanBoneMuscles(b);
                // The muscle indices are stored in reverse axis order: entry 2 drives x and entry
                // 0 drives z. A negative index means the axis has no muscle and stays at 0.
                const float m[3] = {muscles[2] < 0 ? 0.0f : pose.m_DoFArray[muscles[2]], muscles[1] < 0 ? 0.0f : pose.m_DoFArray[muscles[1]],
                    muscles[0] < 0 ? 0.0f : pose.m_DoFArray[muscles[0]]};
                ScalarMusclesToRotation(*SkeletonAxesOf(&figure.skeleton, node), m, reference[static_cast<size_t>(node)].q);
            }
            benchmark::DoNotOptimize(&reference[1]);
        });
}
BENCHMARK(BM_HumanPoseToSkeletonPoseVsLibraryTangents);

bool ReferenceBit(const HumanPoseMask& mask, int bit)
{
    // Bits 0 to 31 are in word0, 32 to 63 in word1 and the rest in word2. Bit 61, for example, is
    // bit 29 of word1.
    const uint32_t word = bit < 32 ? mask.word0 : bit < 64 ? mask.word1 : mask.word2;
    return (word >> (bit & 31)) & 1u;
}

void ReferenceBlendX(xform& d, const xform& s, float w)
{
    float* dt = &d.t.x;
    const float* st = &s.t.x;
    for (int k = 0; k < 4; ++k)
        dt[k] += w * (st[k] - dt[k]);
    // A quaternion and its negative are the same rotation. Flipping the source when the dot
    // product is negative makes the blend take the shorter way round.
    const float dot = d.q.x * s.q.x + d.q.y * s.q.y + d.q.z * s.q.z + d.q.w * s.q.w;
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    const ScalarQuat q = ScalarNormalize({d.q.x + w * (sign * s.q.x - d.q.x), d.q.y + w * (sign * s.q.y - d.q.y), d.q.z + w * (sign * s.q.z - d.q.z),
        d.q.w + w * (sign * s.q.w - d.q.w)});
    d.q = {q.x, q.y, q.z, q.w};
    float* ds = &d.s.x;
    const float* ss = &s.s.x;
    for (int k = 0; k < 4; ++k)
        ds[k] += w * (ss[k] - ds[k]);
}

// Every part tested bit by bit and blended one float at a time.
void ReferenceBlendMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    if (ReferenceBit(mask, 0))
        ReferenceBlendX(d.m_RootX, s.m_RootX, w);
    // The mask keeps the root at bit 0, muscles from bit 1, goals from bit 56, the left and right
    // hand at 60 and 61, and translations from bit 62. These offsets have to agree with the mask
    // the kernel reads.
    for (int g = 0; g < kHumanGoalCount; ++g)
        if (ReferenceBit(mask, 56 + g))
            ReferenceBlendX(d.m_GoalArray[g].m_X, s.m_GoalArray[g].m_X, w);
    for (int i = 0; i < kHumanMuscleCount; ++i)
        if (ReferenceBit(mask, 1 + i))
            d.m_DoFArray[i] = (1.0f - w) * d.m_DoFArray[i] + w * s.m_DoFArray[i];
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        if (ReferenceBit(mask, 60))
            d.m_LeftHandPose.m_DoFArray[i] = (1.0f - w) * d.m_LeftHandPose.m_DoFArray[i] + w * s.m_LeftHandPose.m_DoFArray[i];
        if (ReferenceBit(mask, 61))
            d.m_RightHandPose.m_DoFArray[i] = (1.0f - w) * d.m_RightHandPose.m_DoFArray[i] + w * s.m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        if (ReferenceBit(mask, 62 + i))
        {
            float* dt = &d.m_TDoFArray[i].x;
            const float* st = &s.m_TDoFArray[i].x;
            for (int k = 0; k < 4; ++k)
                dt[k] = (1.0f - w) * dt[k] + w * st[k];
        }
}

void BM_HumanPoseBlendMaskedVsScalar(benchmark::State& state)
{
    // Each side blends into a pose of its own, a or c, and both only read b. The poses carry over
    // from call to call and so move closer to b.
    HumanPose a, b, c;
    for (int i = 0; i < kHumanMuscleCount; ++i)
        b.m_DoFArray[i] = 0.01f * static_cast<float>(i);
    for (int g = 0; g < kHumanGoalCount; ++g)
        b.m_GoalArray[g].m_X.q = {0.0f, std::sin(0.1f * g), 0.0f, std::cos(0.1f * g)};
    // Most of the body: every bit but a few muscles and the right hand.
    HumanPoseMask mask = HumanPoseFullMask();
    // Muscle bits start at 1, so bits 5 and 30 switch off muscles 4 and 29.
    mask.Set(5, false);
    mask.Set(30, false);
    mask.Set(61, false);
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            HumanPoseBlendMasked(a, b, mask, 0.3f);
            benchmark::DoNotOptimize(&a);
        },
        [&] {
            ReferenceBlendMasked(c, b, mask, 0.3f);
            benchmark::DoNotOptimize(&c);
        });
}
BENCHMARK(BM_HumanPoseBlendMaskedVsScalar);
}
