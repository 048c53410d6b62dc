/*
 * Copies, sums and blends motion records group by group, reaching each field through a member
 * pointer so that one body of code serves both layouts. For a weighted average, call ClearForSum,
 * then WeightedAdd per input, then NormalizeWeightedSum with the same mask and the sum of the
 * weights. Blend instead mixes one record straight into another and needs no clearing or
 * normalising. Masked-out groups are left untouched by all of these except ClearForSum, which
 * takes no mask.
 */
#pragma once
// The blend arithmetic of motion records, written once for both of them: the motion output of a clip evaluation
// and the root-motion record the mixers and the Animator pass around have the same groups (the root: delta,
// scalar and root transform; each foot: two transforms and two speeds; the human scalar), only under other names.
// Each record names its fields through a MotionFieldsOf specialisation.
#include <algorithm>

#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/MotionOutput.h"

namespace stridel
{
// Declared without a body, so using the arithmetic on a record that has no specialisation fails at
// compile time.
template<class TRecord>
struct MotionFieldsOf;

// This record numbers its foot fields: transform 1 is the foot, transform 2 its delta, value 1 the
// translation speed and value 2 the rotation speed. Exchanging two of the same type would still
// compile and silently mix them.
template<>
struct MotionFieldsOf<MotionOutput>
{
    static constexpr auto deltaT = &MotionOutput::deltaT;
    static constexpr auto deltaQ = &MotionOutput::deltaQ;
    static constexpr auto rootScalar = &MotionOutput::deltaScalar;
    static constexpr auto rootX = &MotionOutput::rootX;
    static constexpr auto leftFootX = &MotionOutput::leftFootX1;
    static constexpr auto leftFootDeltaX = &MotionOutput::leftFootX2;
    static constexpr auto leftFootSpeedT = &MotionOutput::leftFootValue1;
    static constexpr auto leftFootSpeedQ = &MotionOutput::leftFootValue2;
    static constexpr auto rightFootX = &MotionOutput::rightFootX1;
    static constexpr auto rightFootDeltaX = &MotionOutput::rightFootX2;
    static constexpr auto rightFootSpeedT = &MotionOutput::rightFootValue1;
    static constexpr auto rightFootSpeedQ = &MotionOutput::rightFootValue2;
    static constexpr auto humanScalar = &MotionOutput::humanScalar;
};

// The gravity weight rides in the root group's scalar, the pivot factor in the human scalar, the body in the root
// transform.
template<>
struct MotionFieldsOf<RootMotionOutput>
{
    // Each name here must have the same meaning as in the other specialisation, because the
    // functions below treat the two alike, for example taking maxima of speeds but weighted sums
    // of scalars.
    static constexpr auto deltaT = &RootMotionOutput::m_DeltaT;
    static constexpr auto deltaQ = &RootMotionOutput::m_DeltaQ;
    static constexpr auto rootScalar = &RootMotionOutput::m_GravityWeight;
    static constexpr auto rootX = &RootMotionOutput::m_BodyX;
    static constexpr auto leftFootX = &RootMotionOutput::m_LeftFootX;
    static constexpr auto leftFootDeltaX = &RootMotionOutput::m_LeftFootDeltaX;
    static constexpr auto leftFootSpeedT = &RootMotionOutput::m_LeftFootSpeedT;
    static constexpr auto leftFootSpeedQ = &RootMotionOutput::m_LeftFootSpeedQ;
    static constexpr auto rightFootX = &RootMotionOutput::m_RightFootX;
    static constexpr auto rightFootDeltaX = &RootMotionOutput::m_RightFootDeltaX;
    static constexpr auto rightFootSpeedT = &RootMotionOutput::m_RightFootSpeedT;
    static constexpr auto rightFootSpeedQ = &RootMotionOutput::m_RightFootSpeedQ;
    static constexpr auto humanScalar = &RootMotionOutput::m_PivotFactor;
};

namespace motion_arithmetic
{
struct Groups
{
    bool root, leftFoot, rightFoot, human;
};

// A generic character blends only its root group, whatever the mask; a human one the groups its mask selects
// (root bit 0, feet goal bits 56 and 57), and always its human scalar.
inline Groups GroupsOf(bool humanoid, const HumanPoseMask& mask)
{
    if (!humanoid)
        return {true, false, false, false};
    return {mask.Test(HumanPoseMask::kRootBit), HumanPoseMaskHasLeftFootGoal(mask), HumanPoseMaskHasRightFootGoal(mask), true};
}

// Scale is left out of the sum, so it stays at the 1 that ClearX gave it. The rotation is aligned
// with the sum so far, since opposite signs of the same rotation would cancel.
inline void AccumulateTQ(xform& a, const xform& s, float w)
{
    a.t = Add(a.t, Scale(s.t, w));
    a.q = Add(a.q, QuatAlignedTo(a.q, Scale(s.q, w)));
}

inline float4 Lerp4(const float4& a, const float4& b, float w)
{
    return Add(a, Scale(Sub(b, a), w));
}

// Alignment has to come before the interpolation. For a = (0, 0, 0, 1) and b = (0, 0, 0, -1), the
// same rotation, w = 0.5 would otherwise give a zero quaternion with no direction to normalise.
inline float4 BlendQ(const float4& a, const float4& b, float w)
{
    return QuatNormalize(Lerp4(a, QuatAlignedTo(a, b), w));
}

// Unlike the accumulation, a blend of two complete transforms interpolates scale as well.
inline void BlendX(xform& d, const xform& s, float w)
{
    d.t = Lerp4(d.t, s.t, w);
    d.q = BlendQ(d.q, s.q, w);
    d.s = Lerp4(d.s, s.s, w);
}

// What the weights left short of 1 adds of the identity rotation, then the unit length.
inline float4 FillRotation(const float4& q, float r)
{
    return QuatNormalize(float4{q.x, q.y, q.z, q.w + r});
}

// An all-zero rotation adds nothing to the sum, and its dot product with any input is 0, so the
// first input is taken with its own sign.
inline void ClearX(xform& x)
{
    x.t = float4{0.0f, 0.0f, 0.0f, 0.0f};
    x.q = float4{0.0f, 0.0f, 0.0f, 0.0f};
    x.s = float4{1.0f, 1.0f, 1.0f, 1.0f};
}

// Replaces whole groups and leaves the others as they were in d, so d must already hold valid
// values wherever the mask selects nothing.
template<class R, class F = MotionFieldsOf<R>>
void Copy(R& d, const R& s, bool humanoid, const HumanPoseMask& mask)
{
    const Groups groups = GroupsOf(humanoid, mask);
    if (groups.root)
    {
        d.*F::deltaT = s.*F::deltaT;
        d.*F::deltaQ = s.*F::deltaQ;
        d.*F::rootScalar = s.*F::rootScalar;
        d.*F::rootX = s.*F::rootX;
    }
    if (groups.leftFoot)
    {
        d.*F::leftFootX = s.*F::leftFootX;
        d.*F::leftFootDeltaX = s.*F::leftFootDeltaX;
        d.*F::leftFootSpeedT = s.*F::leftFootSpeedT;
        d.*F::leftFootSpeedQ = s.*F::leftFootSpeedQ;
    }
    if (groups.rightFoot)
    {
        d.*F::rightFootX = s.*F::rightFootX;
        d.*F::rightFootDeltaX = s.*F::rightFootDeltaX;
        d.*F::rightFootSpeedT = s.*F::rightFootSpeedT;
        d.*F::rightFootSpeedQ = s.*F::rightFootSpeedQ;
    }
    if (groups.human)
        d.*F::humanScalar = s.*F::humanScalar;
}

template<class R, class F = MotionFieldsOf<R>>
void ClearForSum(R& m, bool humanoid)
{
    m.*F::deltaT = float4{0.0f, 0.0f, 0.0f, 0.0f};
    m.*F::deltaQ = float4{0.0f, 0.0f, 0.0f, 0.0f};
    m.*F::rootScalar = 0.0f;
    ClearX(m.*F::rootX);
    // A generic record keeps whatever its feet and human scalar held, as GroupsOf never selects
    // them for such a character.
    if (!humanoid)
        return;
    ClearX(m.*F::leftFootX);
    ClearX(m.*F::leftFootDeltaX);
    ClearX(m.*F::rightFootX);
    ClearX(m.*F::rightFootDeltaX);
    m.*F::humanScalar = 0.0f;
    // Zero is the starting point for the maxima in WeightedAdd, so a summed speed never falls
    // below 0.
    m.*F::leftFootSpeedT = m.*F::leftFootSpeedQ = m.*F::rightFootSpeedT = m.*F::rightFootSpeedQ = 0.0f;
}

// Adds one input at weight w; the result is unfinished until NormalizeWeightedSum has run, since
// rotations are not unit length and scalars are not yet averages.
template<class R, class F = MotionFieldsOf<R>>
void WeightedAdd(R& a, const R& s, bool humanoid, const HumanPoseMask& mask, float w)
{
    const Groups groups = GroupsOf(humanoid, mask);
    if (groups.root)
    {
        a.*F::deltaT = Add(a.*F::deltaT, Scale(s.*F::deltaT, w));
        a.*F::deltaQ = Add(a.*F::deltaQ, QuatAlignedTo(a.*F::deltaQ, Scale(s.*F::deltaQ, w)));
        a.*F::rootScalar += w * s.*F::rootScalar;
        AccumulateTQ(a.*F::rootX, s.*F::rootX, w);
    }
    if (groups.leftFoot)
    {
        AccumulateTQ(a.*F::leftFootX, s.*F::leftFootX, w);
        AccumulateTQ(a.*F::leftFootDeltaX, s.*F::leftFootDeltaX, w);
        // Speeds take the maximum and ignore the weight: an input with speed 2 at weight 0.1 still
        // gives at least 2.
        a.*F::leftFootSpeedT = std::max(a.*F::leftFootSpeedT, s.*F::leftFootSpeedT);
        a.*F::leftFootSpeedQ = std::max(a.*F::leftFootSpeedQ, s.*F::leftFootSpeedQ);
    }
    if (groups.rightFoot)
    {
        AccumulateTQ(a.*F::rightFootX, s.*F::rightFootX, w);
        AccumulateTQ(a.*F::rightFootDeltaX, s.*F::rightFootDeltaX, w);
        a.*F::rightFootSpeedT = std::max(a.*F::rightFootSpeedT, s.*F::rightFootSpeedT);
        a.*F::rightFootSpeedQ = std::max(a.*F::rightFootSpeedQ, s.*F::rightFootSpeedQ);
    }
    if (groups.human)
        a.*F::humanScalar += w * s.*F::humanScalar;
}

// Rotations are filled up with identity, while the root and human scalars are divided by the
// total. Translations get neither, so they remain plain weighted sums.
template<class R, class F = MotionFieldsOf<R>>
void NormalizeWeightedSum(R& a, bool humanoid, const HumanPoseMask& mask, float total)
{
    const Groups groups = GroupsOf(humanoid, mask);
    // Weights of 0.5 and 0.25 leave r = 0.25 for the identity. The clamp keeps a total above 1
    // from subtracting from the real part.
    const float r = std::clamp(1.0f - total, 0.0f, 1.0f);
    if (groups.root)
    {
        a.*F::deltaQ = FillRotation(a.*F::deltaQ, r);
        (a.*F::rootX).q = FillRotation((a.*F::rootX).q, r);
        // Dividing makes the scalar a true average: 1 at weight 0.5 and 0 at 0.25 sum to 0.5, and
        // 0.5 / 0.75 is about 0.67. The test avoids dividing by zero when nothing was added, and
        // the scalar then stays as cleared.
        if (total > 0.0f)
            a.*F::rootScalar /= total;
    }
    if (groups.leftFoot)
    {
        (a.*F::leftFootX).q = FillRotation((a.*F::leftFootX).q, r);
        (a.*F::leftFootDeltaX).q = FillRotation((a.*F::leftFootDeltaX).q, r);
    }
    if (groups.rightFoot)
    {
        (a.*F::rightFootX).q = FillRotation((a.*F::rightFootX).q, r);
        (a.*F::rightFootDeltaX).q = FillRotation((a.*F::rightFootDeltaX).q, r);
    }
    if (groups.human && total > 0.0f)
        a.*F::humanScalar /= total;
}

// Moves d towards s by w within the selected groups. The rotation in d is the one s is aligned to,
// so the blend takes the shorter way round.
template<class R, class F = MotionFieldsOf<R>>
void Blend(R& d, const R& s, bool humanoid, const HumanPoseMask& mask, float w)
{
    // At full weight the foot speeds are replaced, while below it the larger one wins: speeds 3 in
    // d and 1 in s give 1 at w = 1 but 3 at w = 0.99.
    if (w >= 1.0f)
    {
        Copy(d, s, humanoid, mask);
        return;
    }
    const Groups groups = GroupsOf(humanoid, mask);
    if (groups.root)
    {
        d.*F::deltaT = Lerp4(d.*F::deltaT, s.*F::deltaT, w);
        d.*F::deltaQ = BlendQ(d.*F::deltaQ, s.*F::deltaQ, w);
        // Moves by a fraction of the difference: 0.2 towards 1 at w = 0.25 gives 0.2 + 0.25 * 0.8
        // = 0.4. No division by a total is needed, because the two weights already add up to 1.
        d.*F::rootScalar += w * (s.*F::rootScalar - d.*F::rootScalar);
        BlendX(d.*F::rootX, s.*F::rootX, w);
    }
    if (groups.leftFoot)
    {
        BlendX(d.*F::leftFootX, s.*F::leftFootX, w);
        BlendX(d.*F::leftFootDeltaX, s.*F::leftFootDeltaX, w);
        d.*F::leftFootSpeedT = std::max(d.*F::leftFootSpeedT, s.*F::leftFootSpeedT);
        d.*F::leftFootSpeedQ = std::max(d.*F::leftFootSpeedQ, s.*F::leftFootSpeedQ);
    }
    if (groups.rightFoot)
    {
        BlendX(d.*F::rightFootX, s.*F::rightFootX, w);
        BlendX(d.*F::rightFootDeltaX, s.*F::rightFootDeltaX, w);
        d.*F::rightFootSpeedT = std::max(d.*F::rightFootSpeedT, s.*F::rightFootSpeedT);
        d.*F::rightFootSpeedQ = std::max(d.*F::rightFootSpeedQ, s.*F::rightFootSpeedQ);
    }
    // Selected for every human character, so the human scalar is blended even with an empty mask.
    if (groups.human)
        d.*F::humanScalar += w * (s.*F::humanScalar - d.*F::humanScalar);
}
}
}
