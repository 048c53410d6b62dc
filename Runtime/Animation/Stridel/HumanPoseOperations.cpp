/*
 * Combines whole human poses through two private walkers: one visits the root and goal transforms,
 * the other the muscles, fingers and translation components, and most operations supply only what
 * happens to one item. A weighted average needs a fixed order: HumanPoseClearForSum,
 * HumanPoseWeightedAdd for each input, then HumanPoseNormalizeWeightedSum with the sum of the
 * weights. Layering goes through HumanPoseBlendMasked or HumanPoseAddMasked, which change just the
 * parts whose mask bit is set. Goal weights, hints and the hands' grab data lie outside both
 * walkers and keep the destination's values.
 */
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"

#include <algorithm>
#include <tuple>

#include "Runtime/Animation/Stridel/PoseMath4.h"

namespace stridel
{
namespace
{
constexpr float4 kZero4 = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float4 kOne4 = {1.0f, 1.0f, 1.0f, 1.0f};

// Every xform of a pose (the root, then the four goals) through one function.
template<class F>
void ForEachPoseX(HumanPose& d, F&& f)
{
    // Goal index -1 stands for the root and SourceX maps it back, so a callback can fetch the
    // matching transform of a second pose. Goal 2, for example, arrives with bit 58 and index 2.
    f(d.m_RootX, HumanPoseMask::kRootBit, -1);
    for (int g = 0; g < kHumanGoalCount; ++g)
        f(d.m_GoalArray[g].m_X, HumanPoseMask::kFirstGoalBit + g, g);
}

const xform& SourceX(const HumanPose& s, int goal)
{
    return goal < 0 ? s.m_RootX : s.m_GoalArray[goal].m_X;
}

// op(d, s) for every muscle (the hands' twenty each when their bits say so) and every translation component the
// selection takes.
template<class Select, class Op>
void ForEachValue(HumanPose& d, const HumanPose& s, Select&& selected, Op&& op)
{
    for (int i = 0; i < kHumanMuscleCount; ++i)
        if (selected(HumanPoseMask::kFirstMuscleBit + i))
            op(d.m_DoFArray[i], s.m_DoFArray[i]);
    // One bit governs all twenty values of a hand, so a mask cannot pick out a single finger.
    if (selected(HumanPoseMask::kLeftHandBit))
        for (int i = 0; i < kHandDoFCount; ++i)
            op(d.m_LeftHandPose.m_DoFArray[i], s.m_LeftHandPose.m_DoFArray[i]);
    if (selected(HumanPoseMask::kRightHandBit))
        for (int i = 0; i < kHandDoFCount; ++i)
            op(d.m_RightHandPose.m_DoFArray[i], s.m_RightHandPose.m_DoFArray[i]);
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        if (selected(HumanPoseMask::kFirstTranslationDoFBit + i))
        {
            float4& t = d.m_TDoFArray[i];
            const float4& u = s.m_TDoFArray[i];
            op(t.x, u.x);
            op(t.y, u.y);
            op(t.z, u.z);
            op(t.w, u.w);
        }
}

bool AllBits(int)
{
    return true;
}

// The second parameter only fits the op(d, s) call; its value is ignored, so callers can pass a
// pose as its own source.
void ZeroValues(float& d, float)
{
    d = 0.0f;
}

// The mask's bit, without the range checks of HumanPoseMask::Test: the callers pass bits below 83.
struct MaskBits
{
    explicit MaskBits(const HumanPoseMask& mask) : words{mask.word0, mask.word1, mask.word2} {}
    // The upper part of the number picks the word, the low five bits the place in it: bit 62 is
    // word 1, place 30, and bit 82 is word 2, place 18.
    bool operator()(int bit) const { return (words[bit >> 5] >> (bit & 31)) & 1u; }
    uint32_t words[3];
};

void SwapX(xform& a, xform& b)
{
    const xform t = a;
    a = b;
    b = t;
}

__m128 Lerp4(__m128 a, __m128 b, __m128 w)
{
    return _mm_add_ps(a, _mm_mul_ps(w, _mm_sub_ps(b, a)));
}
}

// q and -q are the same rotation, but summing or interpolating them with opposite signs cancels
// them out. A dot product of exactly 0 leaves b alone, so the first rotation added to an all-zero
// accumulator keeps its sign.
float4 QuatAlignedTo(const float4& a, const float4& b)
{
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return d < 0.0f ? float4{-b.x, -b.y, -b.z, -b.w} : b;
}

// Strictly, k scales the tangent of the half angle, so angles scale evenly only while small. A 90
// degree turn about x, (0.707, 0, 0, 0.707), with k = 0.5 becomes (0.447, 0, 0, 0.894), about 53
// degrees rather than 45.
float4 QuatWeighted(const float4& q, float k)
{
    return QuatNormalize(float4{k * q.x, k * q.y, k * q.z, q.w});
}

void HumanPoseReset(HumanPose& pose)
{
    ForEachPoseX(pose, [](xform& x, int, int) { x = XformIdentity(); });
    pose.m_LookAtPosition = kZero4;
    pose.m_LookAtWeight = kZero4;
    ForEachValue(pose, pose, AllBits, ZeroValues);
}

// Rotations start at zero, not identity, because an identity here would count as an extra input.
// Scale starts at 1 because HumanPoseWeightedAdd never adds to it.
void HumanPoseClearForSum(HumanPose& pose)
{
    ForEachPoseX(pose, [](xform& x, int, int) {
        x.t = kZero4;
        x.q = kZero4;
        x.s = kOne4;
    });
    ForEachValue(pose, pose, AllBits, ZeroValues);
}

void HumanPoseAdd(HumanPose& d, const HumanPose& p, const HumanPose& delta)
{
    // The delta is the right-hand factor, so it acts in the pose's own frame, the order that
    // HumanPoseSub takes it out in.
    ForEachPoseX(d, [&](xform& x, int, int g) { x = XformMul(SourceX(p, g), SourceX(delta, g)); });
    for (int i = 0; i < kHumanMuscleCount; ++i)
        d.m_DoFArray[i] = p.m_DoFArray[i] + delta.m_DoFArray[i];
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        d.m_LeftHandPose.m_DoFArray[i] = p.m_LeftHandPose.m_DoFArray[i] + delta.m_LeftHandPose.m_DoFArray[i];
        d.m_RightHandPose.m_DoFArray[i] = p.m_RightHandPose.m_DoFArray[i] + delta.m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        d.m_TDoFArray[i] = Add(p.m_TDoFArray[i], delta.m_TDoFArray[i]);
}

void HumanPoseSub(HumanPose& d, const HumanPose& p, const HumanPose& reference)
{
    ForEachPoseX(d, [&](xform& x, int, int g) {
        const xform& a = SourceX(p, g);
        const xform& r = SourceX(reference, g);
        // The conjugate stands in for the inverse, which holds only for a unit reference rotation.
        // It is copied before x is written, so the destination may be the same record as either
        // input.
        const float4 conj = QuatConj(r.q);
        x.t = QuatRotate(conj, Sub(a.t, r.t));
        x.q = QuatMul(conj, a.q);
        // Scale is not differenced: the result has scale 1 whatever the inputs hold.
        x.s = kOne4;
    });
    for (int i = 0; i < kHumanMuscleCount; ++i)
        d.m_DoFArray[i] = p.m_DoFArray[i] - reference.m_DoFArray[i];
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        d.m_LeftHandPose.m_DoFArray[i] = p.m_LeftHandPose.m_DoFArray[i] - reference.m_LeftHandPose.m_DoFArray[i];
        d.m_RightHandPose.m_DoFArray[i] = p.m_RightHandPose.m_DoFArray[i] - reference.m_RightHandPose.m_DoFArray[i];
    }
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        d.m_TDoFArray[i] = Sub(p.m_TDoFArray[i], reference.m_TDoFArray[i]);
}

void HumanPoseWeight(HumanPose& d, const HumanPose& s, float k)
{
    ForEachPoseX(d, [&](xform& x, int, int g) {
        const xform& a = SourceX(s, g);
        x.t = Scale(a.t, k);
        x.q = QuatWeighted(a.q, k);
        x.s = kOne4;
    });
    ForEachValue(d, s, AllBits, [k](float& v, float u) { v = k * u; });
}

// Reflects the pose across the plane x = 0: centre muscles change sign, side parts trade places,
// and transforms are reflected. Look-at stays unchanged.
void HumanPoseMirror(HumanPose& pose)
{
    static const float kSpineHeadSigns[21] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    float* m = pose.m_DoFArray;
    for (int i = 0; i < 21; ++i)
        m[i] *= kSpineHeadSigns[i];
    // The 55 muscles split into 21 in the centre, two runs of 8 from 21 and 29, and two runs of 9
    // from 37 and 46. Paired muscles are exchanged without a sign change.
    for (int i = 0; i < 9; ++i)
        std::swap(m[37 + i], m[46 + i]);
    for (int i = 0; i < 8; ++i)
        std::swap(m[21 + i], m[29 + i]);
    SwapX(pose.m_GoalArray[kLeftFootGoal].m_X, pose.m_GoalArray[kRightFootGoal].m_X);
    SwapX(pose.m_GoalArray[kLeftHandGoal].m_X, pose.m_GoalArray[kRightHandGoal].m_X);
    const float4 positionMirror = {-1.0f, 1.0f, 1.0f, 0.0f};
    // Negating x in space keeps a quaternion's x and w and reverses its y and z.
    const float4 rotationMirror = {1.0f, -1.0f, -1.0f, 1.0f};
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t = Mul(x.t, positionMirror);
        x.q = Mul(x.q, rotationMirror);
        // A half turn in the goal's own frame follows the reflection, about y for feet and z for
        // hands. It multiplies on the right to stay local; the root gets no such turn.
        const float4 turn = g < kLeftHandGoal ? float4{0.0f, 1.0f, 0.0f, 0.0f} : float4{0.0f, 0.0f, 1.0f, 0.0f};
        x.q = QuatNormalize(QuatMul(x.q, turn));
    }
    pose.m_RootX.t = Mul(pose.m_RootX.t, positionMirror);
    pose.m_RootX.q = Mul(pose.m_RootX.q, rotationMirror);
    for (int i = 0; i < kHandDoFCount; ++i)
        std::swap(pose.m_LeftHandPose.m_DoFArray[i], pose.m_RightHandPose.m_DoFArray[i]);
    float4* t = pose.m_TDoFArray;
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        t[i] = Mul(t[i], positionMirror);
    // Entries 0 to 4 have no partner; 5-8 trade with 9-12 and 13-16 with 17-20. All 21 were
    // reflected first, so the swap only moves finished values.
    for (int i = 0; i < 4; ++i)
    {
        std::swap(t[13 + i], t[17 + i]);
        std::swap(t[5 + i], t[9 + i]);
    }
}

void HumanPoseWeightedAdd(HumanPose& a, const HumanPose& p, float k)
{
    ForEachPoseX(a, [&](xform& x, int, int g) {
        const xform& s = SourceX(p, g);
        x.t = Add(x.t, Scale(s.t, k));
        // Alignment is against the running sum, so it must be done anew for each input. With a sum
        // of (0, 0, 0, 0.5), adding (0, 0, 0, -1) at 0.5 flips the scaled term and gives (0, 0, 0,
        // 1) instead of zero.
        x.q = Add(x.q, QuatAlignedTo(x.q, Scale(s.q, k)));
    });
    ForEachValue(a, p, AllBits, [k](float& v, float u) { v += k * u; });
}

void HumanPoseNormalizeWeightedSum(HumanPose& a, float total)
{
    // A total of 0.75 adds 0.25 to each real part, and a total above 1 adds nothing. With no input
    // at all, the zero rotation becomes identity. Translations and muscles are not divided, so a
    // short total leaves them nearer 0.
    const float r = std::clamp(1.0f - total, 0.0f, 1.0f);
    ForEachPoseX(a, [&](xform& x, int, int) { x.q = QuatNormalize(float4{x.q.x, x.q.y, x.q.z, x.q.w + r}); });
}

void HumanPoseBlendMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    // Written as a negated comparison so that a NaN weight also returns here.
    if (!(w > 0.0f))
        return;
    const MaskBits selected(mask);
    // Full weight copies exactly, with no rounding from the interpolation and no renormalising of
    // the source rotation.
    if (w >= 1.0f)
    {
        ForEachPoseX(d, [&](xform& x, int bit, int g) {
            if (selected(bit))
                x = SourceX(s, g);
        });
        ForEachValue(d, s, selected, [](float& v, float u) { v = u; });
        return;
    }
    const __m128 vw = _mm_set1_ps(w);
    ForEachPoseX(d, [&](xform& x, int bit, int g) {
        if (!selected(bit))
            return;
        const xform& src = SourceX(s, g);
        // _mm_store_ps needs a 16-byte aligned address and writes four floats, so the float4
        // layout and alignment must hold for t, q, s and the translation entries below.
        _mm_store_ps(&x.t.x, Lerp4(Load4(x.t), Load4(src.t), vw));
        const __m128 q = Load4(x.q);
        __m128 sq = Load4(src.q);
        // Sign correction without a branch: flip every lane of the source when the dot product is negative.
        const __m128 products = _mm_mul_ps(q, sq);
        // The first shuffle adds neighbours, the second adds the two halves, which leaves the full
        // dot product in all four lanes.
        __m128 dot = _mm_add_ps(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(2, 3, 0, 1)));
        dot = _mm_add_ps(dot, _mm_shuffle_ps(dot, dot, _MM_SHUFFLE(1, 0, 3, 2)));
        // -0.0f has only the sign bit set, so the AND extracts the dot product's sign and the XOR
        // applies it to each source lane.
        sq = _mm_xor_ps(sq, _mm_and_ps(dot, _mm_set1_ps(-0.0f)));
        _mm_store_ps(&x.q.x, QuatNormalize(Lerp4(q, sq, vw)));
        _mm_store_ps(&x.s.x, Lerp4(Load4(x.s), Load4(src.s), vw));
    });
    // Muscles need no sign handling: at w = 0.25, 0.4 blended towards 0.8 gives 0.75 * 0.4 + 0.25
    // * 0.8 = 0.5.
    const float keep = 1.0f - w;
    for (int i = 0; i < kHumanMuscleCount; ++i)
        if (selected(HumanPoseMask::kFirstMuscleBit + i))
            d.m_DoFArray[i] = keep * d.m_DoFArray[i] + w * s.m_DoFArray[i];
    // Pointers in the tuples let the loop write into d itself rather than into a copied hand.
    for (const auto& [hand, source, bit] : {std::tuple{&d.m_LeftHandPose, &s.m_LeftHandPose, HumanPoseMask::kLeftHandBit},
             std::tuple{&d.m_RightHandPose, &s.m_RightHandPose, HumanPoseMask::kRightHandBit}})
        if (selected(bit))
            for (int i = 0; i < kHandDoFCount; ++i)
                hand->m_DoFArray[i] = keep * hand->m_DoFArray[i] + w * source->m_DoFArray[i];
    const __m128 vk = _mm_set1_ps(keep);
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        if (selected(HumanPoseMask::kFirstTranslationDoFBit + i))
            _mm_store_ps(&d.m_TDoFArray[i].x, _mm_add_ps(_mm_mul_ps(vk, Load4(d.m_TDoFArray[i])), _mm_mul_ps(vw, Load4(s.m_TDoFArray[i]))));
}

// Layers a weighted delta on top of the pose. Unlike the blend, a weight above 1 is not capped and
// extrapolates.
void HumanPoseAddMasked(HumanPose& d, const HumanPose& s, const HumanPoseMask& mask, float w)
{
    if (!(w > 0.0f))
        return;
    ForEachPoseX(d, [&](xform& x, int bit, int g) {
        if (!mask.Test(bit))
            return;
        const xform& src = SourceX(s, g);
        // The shift must use the rotation from before the delta, so it is computed ahead of the
        // x.q update. The pose's scale stretches the shift but is itself left unchanged.
        const float4 moved = QuatRotate(x.q, Mul(x.s, Scale(src.t, w)));
        x.t = {x.t.x + moved.x, x.t.y + moved.y, x.t.z + moved.z, x.t.w};
        x.q = QuatMul(x.q, QuatWeighted(src.q, w));
    });
    ForEachValue(d, s, MaskBits(mask), [w](float& v, float u) { v += w * u; });
}

// The mask names what is kept: parts whose bit is clear are reset. A mask with only bit 0 keeps
// the root and resets goals, muscles, fingers and translations.
void HumanPoseClearMasked(HumanPose& pose, const HumanPoseMask& mask)
{
    ForEachPoseX(pose, [&](xform& x, int bit, int) {
        if (!mask.Test(bit))
            x = XformIdentity();
    });
    const MaskBits selected(mask);
    ForEachValue(pose, pose, [&selected](int bit) { return !selected(bit); }, ZeroValues);
}
}
