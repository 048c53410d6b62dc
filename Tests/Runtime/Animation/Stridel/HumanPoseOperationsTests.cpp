// Human poses on the test figure: the fixed tables and mask, masked copies, blends with sign correction, the
// weighted sum, add and subtract, mirroring, the body frame, the folding of missing bones' muscles, muscles into
// bone rotations and the goal helpers; none of it allocates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestHumanFigure.h"

namespace
{
using namespace stridel;
using orvan::test::TestHumanFigure;
using orvan::test::TestPoseBuffer;

// The angle is in radians and the axis may have any length but zero, because the sine is divided
// by that length.
float4 AboutAxis(float x, float y, float z, float angle)
{
    const float n = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(0.5f * angle) / n;
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

xform PlacedAt(float x, float y, float z, const float4& q)
{
    xform r;
    r.t = {x, y, z, 0.0f};
    r.q = q;
    return r;
}

// A pose where every part holds a value of its own.
HumanPose FilledHumanPose(float seed)
{
    // The seed changes the root, goal transforms, muscles, hands and translations. The look-at
    // values, goal weights and hints are the same for every seed, and the grab values and scales
    // keep their defaults, so a test that compares two filled poses must pick a part that differs.
    HumanPose p;
    p.m_RootX = PlacedAt(seed, 2.0f * seed, -seed, AboutAxis(0.2f, 1.0f, 0.1f, seed));
    p.m_LookAtPosition = {1.0f, 2.0f, 3.0f, 0.0f};
    p.m_LookAtWeight = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        p.m_GoalArray[g].m_X = PlacedAt(0.1f * g + seed, -0.2f * g, 0.3f, AboutAxis(1.0f, 0.3f * g, 0.5f, 0.4f + seed + 0.1f * g));
        p.m_GoalArray[g].m_WeightT = 0.25f * (g + 1);
        p.m_GoalArray[g].m_WeightR = 0.1f * (g + 1);
        p.m_GoalArray[g].m_HintT = {static_cast<float>(g), 1.0f, 0.0f, 0.0f};
        p.m_GoalArray[g].m_HintWeightT = 0.3f;
    }
    // Muscle 27 is zero for every seed, with negative values below it and positive ones above.
    // With seed 0.5, muscle 3 is 0.5 * 0.01 * (3 - 27) = -0.12.
    for (int i = 0; i < kHumanMuscleCount; ++i)
        p.m_DoFArray[i] = seed * 0.01f * static_cast<float>(i - 27);
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        p.m_LeftHandPose.m_DoFArray[i] = 0.02f * static_cast<float>(i) + seed;
        p.m_RightHandPose.m_DoFArray[i] = -0.03f * static_cast<float>(i) + seed;
    }
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
        p.m_TDoFArray[i] = {0.01f * static_cast<float>(i) + seed, -0.02f * static_cast<float>(i), 0.005f * static_cast<float>(i), 0.0f};
    return p;
}

// Compares x, y and z of the position and the rotation up to sign; the scale and the position's w
// are not looked at.
void ExpectNearX(const xform& a, const xform& b, float tolerance, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((&a.t.x)[i], (&b.t.x)[i], tolerance) << what << " t" << i;
    const float d = std::fabs(a.q.x * b.q.x + a.q.y * b.q.y + a.q.z * b.q.z + a.q.w * b.q.w);
    EXPECT_NEAR(d, 1.0f, tolerance) << what << " q";
}

TEST(HumanPoseTables, BonesMusclesTranslationsAndGoalFrames)
{
    EXPECT_STREQ(HumanBoneName(0), "Hips");
    EXPECT_STREQ(HumanBoneName(24), "Jaw");
    EXPECT_STREQ(HumanMuscleName(6), "UpperChest Front-Back");
    EXPECT_STREQ(HumanMuscleName(54), "Right Hand In-Out");
    const int32_t tdof[] = {7, 8, 9, 10, 11, 1, 3, 5, 20, 2, 4, 6, 21, 12, 14, 16, 18, 13, 15, 17, 19};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(HumanTDoFBone(i), tdof[i]) << i;
    // An index one past either end of the table gives -1 rather than a bone.
    EXPECT_EQ(HumanTDoFBone(21), -1);
    EXPECT_EQ(HumanTDoFBone(-1), -1);
    const HumanPoseMask full = HumanPoseFullMask();
    EXPECT_EQ(full.word0, 0xFFFFFFFFu);
    EXPECT_EQ(full.word1, 0xFFFFFFFFu);
    // The last word uses 19 bits, so the mask has 32 + 32 + 19 = 83: the root at 0, muscles from
    // 1, goals from 56, the hands at 60 and 61, and the 21 translations from 62 to 82.
    EXPECT_EQ(full.word2, 0x7FFFFu);
    HumanPoseMask feet;
    feet.Set(57, true);
    EXPECT_FALSE(HumanPoseMaskHasLeftFootGoal(feet));
    EXPECT_TRUE(HumanPoseMaskHasRightFootGoal(feet));

    // The bits are compared, not the value within a tolerance, so that a neighbouring float cannot
    // pass for the constant. The right hand and foot checks below are exact as well.
    uint32_t bits = 0;
    const float4 left = HumanGoalAxisRotation(kLeftHandGoal);
    std::memcpy(&bits, &left.x, 4);
    EXPECT_EQ(bits, 0x3F3504F7u);
    EXPECT_EQ(HumanGoalAxisRotation(kRightHandGoal).w, left.x);
    EXPECT_EQ(HumanGoalAxisRotation(kLeftFootGoal).y, -0.5f);
}

TEST(HumanPoseMasked, TheFullMaskCopiesEverythingAndOtherMasksOnlyWhatTheySelect)
{
    const HumanPose source = FilledHumanPose(0.5f);
    HumanPose full;
    HumanPoseCopyMasked(full, source, HumanPoseFullMask());
    // The full mask also brings over the look-at weights, goal weights and hints, which a partial
    // mask leaves alone. Goal 2 was filled with 0.25 * (2 + 1) = 0.75.
    EXPECT_EQ(full.m_LookAtWeight.y, 0.5f);
    EXPECT_EQ(full.m_GoalArray[2].m_WeightT, 0.75f);
    EXPECT_EQ(full.m_GoalArray[1].m_HintT.x, 1.0f);
    EXPECT_EQ(full.m_DoFArray[54], source.m_DoFArray[54]);

    // The destination starts filled, so that a part reset by the copy can be told from one that
    // was left as it was.
    HumanPose partial = FilledHumanPose(0.2f);
    HumanPoseMask mask;
    // The three bits stand for goal 1 (56 + 1), muscle 10 (1 + 10) and translation 3 (62 + 3). The
    // root bit stays clear, so the root is expected to go back to zero.
    mask.Set(57, true);
    mask.Set(1 + 10, true);
    mask.Set(62 + 3, true);
    HumanPoseCopyMasked(partial, source, mask);
    EXPECT_EQ(partial.m_GoalArray[1].m_X.t.x, source.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(partial.m_GoalArray[0].m_X.t.x, 0.0f) << "an unselected goal is reset";
    EXPECT_EQ(partial.m_GoalArray[0].m_X.q.w, 1.0f);
    EXPECT_EQ(partial.m_GoalArray[0].m_WeightT, 0.25f) << "weights are not touched";
    // The look-at position has no bit in this mask and yet is not reset, unlike the root, goals,
    // muscles, hands and translations.
    EXPECT_EQ(partial.m_LookAtPosition.x, 1.0f);
    EXPECT_EQ(partial.m_RootX.t.x, 0.0f);
    EXPECT_EQ(partial.m_DoFArray[10], source.m_DoFArray[10]);
    EXPECT_EQ(partial.m_DoFArray[11], 0.0f);
    EXPECT_EQ(partial.m_LeftHandPose.m_DoFArray[3], 0.0f);
    EXPECT_EQ(partial.m_TDoFArray[3].x, source.m_TDoFArray[3].x);
    EXPECT_EQ(partial.m_TDoFArray[4].x, 0.0f);

    // Clearing uses the same mask the other way round from what its name may suggest: the selected
    // parts keep their own values and the unselected ones are reset.
    HumanPose cleared = FilledHumanPose(0.2f);
    HumanPoseClearMasked(cleared, mask);
    EXPECT_EQ(cleared.m_GoalArray[1].m_X.t.x, FilledHumanPose(0.2f).m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(cleared.m_GoalArray[0].m_X.t.x, 0.0f);
    EXPECT_EQ(cleared.m_DoFArray[11], 0.0f);
    // Muscle 10 was filled with 0.2 * 0.01 * (10 - 27) = -0.034, so a value other than zero proves
    // that it was kept.
    EXPECT_NE(cleared.m_DoFArray[10], 0.0f);
}

TEST(HumanPoseBlend, MaskedBlendLerpsCopiesAtOneAndKeepsSignsTogether)
{
    const HumanPose source = FilledHumanPose(0.8f);
    const HumanPose start = FilledHumanPose(0.1f);
    struct Case
    {
        float weight;
        float muscleShare;  // how much of the way to the source a masked muscle goes
    };
    // Weights outside 0 to 1 act like the nearer end: -1 changes nothing and 1.5 goes all the way
    // to the source.
    const Case cases[] = {{0.0f, 0.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}};
    HumanPoseMask mask;
    mask.Set(0, true);
    mask.Set(1 + 20, true);
    // One bit covers all the degrees of the left hand, which is why the right hand must stay as it
    // was.
    mask.Set(60, true);
    for (const Case& c : cases)
    {
        HumanPose d = start;
        HumanPoseBlendMasked(d, source, mask, c.weight);
        // At weight 0.25, muscle 20 goes from 0.1 * 0.01 * -7 = -0.007 a quarter of the way to 0.8
        // * 0.01 * -7 = -0.056, which gives -0.01925.
        EXPECT_NEAR(d.m_DoFArray[20], start.m_DoFArray[20] + c.muscleShare * (source.m_DoFArray[20] - start.m_DoFArray[20]), 1e-6f) << c.weight;
        EXPECT_EQ(d.m_DoFArray[21], start.m_DoFArray[21]) << "unmasked";
        EXPECT_NEAR(d.m_LeftHandPose.m_DoFArray[5], start.m_LeftHandPose.m_DoFArray[5] +
            c.muscleShare * (source.m_LeftHandPose.m_DoFArray[5] - start.m_LeftHandPose.m_DoFArray[5]), 1e-6f);
        EXPECT_EQ(d.m_RightHandPose.m_DoFArray[5], start.m_RightHandPose.m_DoFArray[5]);
        if (c.weight >= 1.0f)
        {
            // At full weight the root must be a plain copy. Interpolating and normalising could
            // change the last bits, which a byte comparison would catch.
            EXPECT_EQ(std::memcmp(&d.m_RootX, &source.m_RootX, sizeof(xform)), 0);
        }
        if (c.weight <= 0.0f)
        {
            // Without weight the whole pose has to stay identical to the byte, masked parts
            // included.
            EXPECT_EQ(std::memcmp(&d, &start, sizeof(HumanPose)), 0);
        }
    }

    // q and -q are one rotation: the blend stays on it.
    HumanPose a, b;
    a.m_GoalArray[2].m_X.q = AboutAxis(0.0f, 1.0f, 0.0f, 0.6f);
    // Averaging q and -q without first aligning their signs would give a zero quaternion with no
    // direction to normalise.
    b.m_GoalArray[2].m_X.q = Scale(a.m_GoalArray[2].m_X.q, -1.0f);
    HumanPoseMask goals;
    goals.Set(58, true);
    HumanPoseBlendMasked(a, b, goals, 0.5f);
    const float4 q = a.m_GoalArray[2].m_X.q;
    // The turn of 0.6 radians is unchanged, so the components are the sine and cosine of half of
    // it, 0.3.
    EXPECT_NEAR(q.y, std::sin(0.3f), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(0.3f), 1e-6f);
}

TEST(HumanPoseBlend, AWeightedSumFillsTheMissingWeightWithTheIdentity)
{
    HumanPose p1, p2;
    p1.m_RootX.q = AboutAxis(0, 1, 0, 1.0f);
    // The same rotation as in p1 with the opposite sign: if the sum did not align signs, the two
    // would cancel at equal weights.
    p2.m_RootX.q = Scale(AboutAxis(0, 1, 0, 1.0f), -1.0f);
    p1.m_DoFArray[3] = 1.0f;
    p2.m_DoFArray[3] = 0.5f;
    HumanPose sum;
    // The order matters: clear, add each pose with its weight, then normalise with the total of
    // those weights. Clearing sets the quaternions to zero rather than to the identity, because an
    // identity there would count as an extra pose in the sum.
    HumanPoseClearForSum(sum);
    EXPECT_EQ(sum.m_RootX.q.w, 0.0f);
    HumanPoseWeightedAdd(sum, p1, 0.25f);
    HumanPoseWeightedAdd(sum, p2, 0.25f);
    HumanPoseNormalizeWeightedSum(sum, 0.5f);
    // Muscles are left as the plain weighted sum, 0.25 * 1 + 0.25 * 0.5 = 0.375, and are not
    // divided by the total weight. The missing half thus acts as a pose at zero.
    EXPECT_FLOAT_EQ(sum.m_DoFArray[3], 0.375f);
    // 0.5 of a one-radian turn and 0.5 of none.
    const float4 r = AboutAxis(0, 1, 0, 1.0f);
    // The missing weight of 0.5 goes to the identity, so it is added to w alone before
    // normalising. Here y is about 0.240 / 0.969 = 0.247, the sine of 0.25, which is a turn of
    // half a radian.
    const float n = std::sqrt(0.25f * r.y * r.y + (0.5f * r.w + 0.5f) * (0.5f * r.w + 0.5f));
    EXPECT_NEAR(sum.m_RootX.q.y, 0.5f * r.y / n, 1e-6f);
    EXPECT_NEAR(sum.m_RootX.q.w, (0.5f * r.w + 0.5f) / n, 1e-6f);
}

TEST(HumanPoseArithmetic, SubtractingUndoesAddingAndWeightScalesTheAngle)
{
    const HumanPose base = FilledHumanPose(0.3f);
    const HumanPose delta = FilledHumanPose(0.6f);
    HumanPose sum, back;
    HumanPoseAdd(sum, base, delta);
    // The second argument is the pose taken from and the third the one taken away, so removing the
    // base from the sum must give back the delta, rotations included.
    HumanPoseSub(back, sum, base);
    ExpectNearX(back.m_RootX, delta.m_RootX, 1e-5f, "root");
    for (int g = 0; g < kHumanGoalCount; ++g)
        ExpectNearX(back.m_GoalArray[g].m_X, delta.m_GoalArray[g].m_X, 1e-5f, "goal " + std::to_string(g));
    EXPECT_NEAR(back.m_DoFArray[40], delta.m_DoFArray[40], 1e-6f);
    EXPECT_NEAR(back.m_RightHandPose.m_DoFArray[7], delta.m_RightHandPose.m_DoFArray[7], 1e-6f);
    EXPECT_NEAR(back.m_TDoFArray[9].y, delta.m_TDoFArray[9].y, 1e-6f);

    HumanPose weighted;
    HumanPose turned;
    // Weighting scales the tangent of the half angle and not the angle itself. At weight 0.5, a
    // turn of 0.8 becomes 2 * atan(0.5 * tan(0.4)), about 0.417 rather than 0.4.
    turned.m_RootX.q = AboutAxis(1, 0, 0, 0.8f);
    turned.m_DoFArray[0] = 0.6f;
    HumanPoseWeight(weighted, turned, 0.5f);
    EXPECT_FLOAT_EQ(weighted.m_DoFArray[0], 0.3f);
    // normalize(k x, w): tan(half angle) scaled by k.
    EXPECT_NEAR(weighted.m_RootX.q.x / weighted.m_RootX.q.w, 0.5f * std::tan(0.4f), 1e-6f);
}

TEST(HumanPoseArithmetic, AnAdditiveLayerMovesInTheDestinationsFrameAndTurnsByTheWeightedRotation)
{
    HumanPose d;
    d.m_RootX = PlacedAt(1.0f, 0.0f, 0.0f, AboutAxis(0, 1, 0, 1.5707964f));
    // A scale other than 1 shows whether the added movement is scaled by the destination; the
    // scale itself must still be 2 afterwards.
    d.m_RootX.s = {2.0f, 2.0f, 2.0f, 1.0f};
    d.m_DoFArray[4] = 0.5f;
    HumanPose s;
    s.m_RootX = PlacedAt(0.0f, 0.0f, 1.0f, AboutAxis(1, 0, 0, 0.6f));
    s.m_DoFArray[4] = 0.4f;
    s.m_DoFArray[5] = 0.4f;
    HumanPoseMask mask;
    mask.Set(0, true);
    mask.Set(1 + 4, true);
    HumanPose unchanged = d;
    HumanPoseAddMasked(unchanged, s, mask, 0.0f);
    // A weight of zero must leave every byte alone, so no rotation may be renormalised on the way.
    EXPECT_EQ(std::memcmp(&unchanged, &d, sizeof(HumanPose)), 0);
    HumanPoseAddMasked(d, s, mask, 0.5f);
    // (0, 0, 0.5) scaled by 2 and turned a quarter about y is (1, 0, 0), added to (1, 0, 0).
    EXPECT_NEAR(d.m_RootX.t.x, 2.0f, 1e-5f);
    EXPECT_NEAR(d.m_RootX.t.z, 0.0f, 1e-5f);
    EXPECT_EQ(d.m_RootX.s.x, 2.0f);
    // The weighted source turn stands on the right, so it acts in the destination's own frame;
    // with the factors swapped it would turn about the world's x axis.
    const float4 expected = QuatMul(AboutAxis(0, 1, 0, 1.5707964f), QuatWeighted(AboutAxis(1, 0, 0, 0.6f), 0.5f));
    EXPECT_NEAR(d.m_RootX.q.x, expected.x, 1e-6f);
    EXPECT_NEAR(d.m_RootX.q.w, expected.w, 1e-6f);
    // The muscle gains half of the source value: 0.5 + 0.5 * 0.4 = 0.7.
    EXPECT_FLOAT_EQ(d.m_DoFArray[4], 0.7f);
    EXPECT_EQ(d.m_DoFArray[5], 0.0f) << "unmasked";
}

TEST(HumanPoseArithmetic, ResetKeepsGoalWeightsHintsAndHandScalars)
{
    HumanPose p = FilledHumanPose(0.5f);
    // FilledHumanPose does not touch the grab value, so it is set here to make sure that the reset
    // has something to preserve.
    p.m_LeftHandPose.m_Grab = 0.25f;
    HumanPoseReset(p);
    EXPECT_EQ(p.m_RootX.t.x, 0.0f);
    EXPECT_EQ(p.m_GoalArray[1].m_X.q.w, 1.0f);
    EXPECT_EQ(p.m_LookAtWeight.x, 0.0f);
    EXPECT_EQ(p.m_DoFArray[3], 0.0f);
    EXPECT_EQ(p.m_RightHandPose.m_DoFArray[3], 0.0f);
    EXPECT_EQ(p.m_TDoFArray[2].x, 0.0f);
    // Goal 1 was filled with 0.25 * (1 + 1) = 0.5. Only its transform goes back to the identity,
    // so a caller that wants the goal switched off has to clear the weights separately.
    EXPECT_EQ(p.m_GoalArray[1].m_WeightT, 0.5f);
    EXPECT_EQ(p.m_GoalArray[1].m_HintT.x, 1.0f);
    EXPECT_EQ(p.m_LeftHandPose.m_Grab, 0.25f);
}

TEST(HumanPoseMirror, MirroringTwiceRestoresThePose)
{
    const HumanPose original = FilledHumanPose(0.4f);
    HumanPose p = original;
    HumanPoseMirror(p);
    // Muscle 37 was 0.4 * 0.01 * 10 = 0.04 and takes the 0.076 of muscle 46, the same muscle on
    // the other side, with no change of sign.
    EXPECT_EQ(p.m_DoFArray[37], original.m_DoFArray[46]) << "left and right arms swap";
    EXPECT_EQ(p.m_DoFArray[15], original.m_DoFArray[15]) << "eyes only change sign";
    EXPECT_EQ(p.m_DoFArray[16], -original.m_DoFArray[16]);
    // Translation slots 13 and 17 belong to the left and right shoulder. They swap, and x changes
    // sign because it runs across the body.
    EXPECT_EQ(p.m_TDoFArray[13].x, -original.m_TDoFArray[17].x);
    EXPECT_EQ(p.m_LeftHandPose.m_DoFArray[2], original.m_RightHandPose.m_DoFArray[2]);
    // Goals 0 and 1 were filled with weights 0.25 and 0.5, so weights that travelled with the
    // swapped transforms would show up here.
    EXPECT_EQ(p.m_GoalArray[0].m_WeightT, original.m_GoalArray[0].m_WeightT) << "weights stay with their slot";
    HumanPoseMirror(p);
    ExpectNearX(p.m_RootX, original.m_RootX, 1e-6f, "root");
    for (int g = 0; g < kHumanGoalCount; ++g)
        ExpectNearX(p.m_GoalArray[g].m_X, original.m_GoalArray[g].m_X, 1e-6f, "goal " + std::to_string(g));
    // Swapping and negating do not round, so the muscles must come back exactly, while the root
    // and goal transforms are allowed a small tolerance.
    for (int i = 0; i < kHumanMuscleCount; ++i)
        EXPECT_EQ(p.m_DoFArray[i], original.m_DoFArray[i]) << i;
    for (int i = 0; i < kHumanTranslationDoFCount; ++i)
    {
        EXPECT_EQ(p.m_TDoFArray[i].x, original.m_TDoFArray[i].x) << i;
        EXPECT_EQ(p.m_TDoFArray[i].w, 0.0f);
    }
    EXPECT_EQ(p.m_GoalArray[3].m_X.t.w, 0.0f);
}

TEST(HumanPoseMissingBones, MusclesOfAbsentBonesMoveToTheirNeighbours)
{
    struct Case
    {
        const char* what;
        std::vector<int> absent;
        int from;
        int to;
        // The part of the absent bone's muscle that is added to the neighbour. The source muscle
        // always ends at zero, so with a share below 1 its value is not carried over in full.
        float share;
    };
    const Case cases[] = {
        {"no neck", {10}, 9, 12, 1.0f},
        {"no upper chest", {9}, 6, 3, 0.5f},
        {"no chest", {8}, 3, 0, 1.0f},
        {"no chest nor upper chest", {8, 9}, 6, 0, 0.5f},
        {"no left shoulder", {12}, 37, 39, 0.15f},
        {"no right shoulder", {13}, 47, 49, 0.28125f},
    };
    // Each case builds a figure of its own, because a removed bone would otherwise be missing in
    // the cases after it.
    for (const Case& c : cases)
    {
        TestHumanFigure figure;
        for (int bone : c.absent)
            figure.RemoveBone(bone);
        HumanPose pose;
        pose.m_DoFArray[c.from] = 1.0f;
        pose.m_DoFArray[c.to] = 0.25f;
        HumanPoseAdjustForMissingBones(figure.human, pose);
        // The share is added to what the neighbour already holds. Without chest and upper chest,
        // muscle 0 ends at 0.25 + 0.5 = 0.75, the same share as folding muscle 6 into 3 by 0.5 and
        // then 3 into 0 in full.
        EXPECT_FLOAT_EQ(pose.m_DoFArray[c.to], 0.25f + c.share) << c.what;
        EXPECT_EQ(pose.m_DoFArray[c.from], 0.0f) << c.what;
    }
    TestHumanFigure whole;
    HumanPose untouched;
    untouched.m_DoFArray[6] = 1.0f;
    HumanPoseAdjustForMissingBones(whole.human, untouched);
    // With all bones present nothing is folded, so the muscle keeps its value.
    EXPECT_EQ(untouched.m_DoFArray[6], 1.0f);
}

// Starts each test with the global positions of the reference stance. A test that changes the pose
// has to compute the globals again before it calls At or a body function.
class HumanBodyTest : public testing::Test
{
protected:
    void SetUp() override { SkeletonPoseLocalToGlobal(&figure.skeleton, &figure.reference, &global.pose); }
    float4 At(int bone) { return global[static_cast<size_t>(TestHumanFigure::NodeOf(bone))].t; }

    TestHumanFigure figure;
    TestPoseBuffer global{TestHumanFigure::kNodeCount};
};

TEST_F(HumanBodyTest, TheBodyFrameIsTheMassCentreOfThePresentBonesFacingFront)
{
    const xform body = HumanComputeBodyX(figure.human, global.pose);
    // The figure stands facing +z with its left at -x: the body frame is unrotated.
    EXPECT_NEAR(body.q.w, 1.0f, 1e-6f);
    EXPECT_NEAR(body.t.x, 0.0f, 1e-6f);
    EXPECT_GT(body.t.y, At(0).y);
    EXPECT_EQ(body.s.x, 1.0f);

    // Without the left toes (mass 0.2) the centre is the rest's.
    float4 sum = Scale(body.t, 82.5f);
    sum = Sub(sum, Scale(At(20), 0.2f));
    figure.RemoveBone(20);
    const xform without = HumanComputeBodyX(figure.human, global.pose);
    EXPECT_NEAR(without.t.x, sum.x / 82.3f, 1e-5f);
    EXPECT_NEAR(without.t.y, sum.y / 82.3f, 1e-5f);
    EXPECT_NEAR(without.t.z, sum.z / 82.3f, 1e-5f);

    // Mass centres that change with missing bones.
    EXPECT_NEAR(HumanBoneMassCenter(figure.human, global.pose, 0).y, (At(1).y + At(2).y + At(7).y) * 0.33333334f, 1e-6f);
    figure.RemoveBone(8);
    // With the chest gone, the spine's centre leans on the upper arms: 0.1 of its own position and
    // 0.45 of each arm's, weights that add up to 1.
    EXPECT_NEAR(HumanBoneMassCenter(figure.human, global.pose, 7).y, 0.1f * At(7).y + 0.45f * (At(14).y + At(15).y), 1e-6f);
}

TEST_F(HumanBodyTest, TheBodyOrientationTurnsWithTheFigureAndAgainstTheHumanRoot)
{
    // Turning the whole figure a quarter about y turns the body frame with it.
    TestPoseBuffer turned(TestHumanFigure::kNodeCount);
    SkeletonPoseCopy(&figure.reference, &turned.pose);
    // Turning the topmost node carries all the others along once the globals are computed.
    turned[0].q = AboutAxis(0, 1, 0, 1.5707964f);
    SkeletonPoseLocalToGlobal(&figure.skeleton, &turned.pose, &global.pose);
    const float4 q = HumanComputeBodyOrientation(figure.human, global.pose);
    // A quarter turn has y and w equal to the sine and cosine of 45 degrees, both the root of one
    // half. The absolute values accept either sign of the quaternion.
    EXPECT_NEAR(std::fabs(q.y), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), std::sqrt(0.5f), 1e-5f);
    // The human's root rotation is taken off.
    figure.human.rootX.q = AboutAxis(0, 1, 0, 1.5707964f);
    EXPECT_NEAR(std::fabs(HumanComputeBodyOrientation(figure.human, global.pose).w), 1.0f, 1e-5f);
}

TEST_F(HumanBodyTest, MusclesBecomeBoneRotationsAndZeroMusclesTheAxesRest)
{
    TestPoseBuffer local(TestHumanFigure::kNodeCount);
    SkeletonPoseCopy(&figure.reference, &local.pose);
    HumanPose pose;
    pose.m_DoFArray[21] = 0.5f;  // Left Upper Leg Front-Back drives z
    pose.m_DoFArray[23] = -0.3f; // its twist drives x
    HumanPoseToSkeletonPose(figure.human, pose, local.pose);
    // Starts at 2 because the hips are not written and bone 1 is the one whose muscles were set.
    // Each other bone has only zero muscles and must land on its pre-rotation times the inverse of
    // its post-rotation.
    for (int bone = 2; bone < kHumanBodyBoneCount; ++bone)
    {
        const SkeletonAxes& a = figure.axes[static_cast<size_t>(bone)];
        const float4 rest = QuatNormalize(QuatMul(a.preRotation, QuatConj(a.postRotation)));
        const float4& q = local[static_cast<size_t>(TestHumanFigure::NodeOf(bone))].q;
        EXPECT_NEAR(std::fabs(q.x * rest.x + q.y * rest.y + q.z * rest.z + q.w * rest.w), 1.0f, 1e-6f) << HumanBoneName(bone);
    }
    // Reads the rotation back as muscle values, a check independent of the quaternion that was
    // written. The y value must stay at zero because muscle 22 was not set.
    const float4 m = SkeletonRotationToMuscles(&figure.skeleton, &local.pose, TestHumanFigure::NodeOf(1));
    EXPECT_NEAR(m.z, 0.5f, 1e-4f);
    EXPECT_NEAR(m.x, -0.3f, 1e-4f);
    EXPECT_NEAR(m.y, 0.0f, 1e-4f);
    EXPECT_EQ(local[1].q.w, 1.0f) << "the hips are not set here";

    // An absent bone's node keeps what it had.
    figure.RemoveBone(11);
    // A half turn about z serves as a marker that a written rotation would replace.
    local[12].q = {0.0f, 0.0f, 1.0f, 0.0f};
    HumanPoseToSkeletonPose(figure.human, pose, local.pose);
    EXPECT_EQ(local[12].q.z, 1.0f);
}

TEST_F(HumanBodyTest, HintsSitAtTheElbowAndAQuarterScaleBehindTheKnee)
{
    // A scale other than 1 shows that the knee's offset follows it: a quarter of 2 is the 0.5 used
    // below.
    figure.human.scale = 2.0f;
    const float4 hand = HumanGoalHintPosition(figure.human, global.pose, kRightHandGoal);
    EXPECT_EQ(hand.x, At(17).x);
    const float4 foot = HumanGoalHintPosition(figure.human, global.pose, kLeftFootGoal);
    const int32_t footNode = TestHumanFigure::NodeOf(5);
    // The offset runs along y of the foot's axes frame, not of its plain global rotation, so the
    // post-rotation has to be applied first.
    const float4 r = QuatMul(global[static_cast<size_t>(footNode)].q, figure.axes[5].postRotation);
    const float4 y = QuatRotate(r, float4{0.0f, 1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(foot.x, At(3).x - 0.5f * y.x, 1e-5f);
    EXPECT_NEAR(foot.y, At(3).y - 0.5f * y.y, 1e-5f);
    EXPECT_NEAR(foot.z, At(3).z - 0.5f * y.z, 1e-5f);
}

TEST_F(HumanBodyTest, NoHumanPoseOperationAllocates)
{
    HumanPose a = FilledHumanPose(0.2f), b = FilledHumanPose(0.7f), c;
    TestPoseBuffer local(TestHumanFigure::kNodeCount);
    // The counter starts after the poses and buffers are built, so their own allocations do not
    // count.
    orvan::test::AllocationCounter counter;
    HumanPoseInit(c);
    HumanPoseReset(c);
    HumanPoseCopy(c, a, false);
    // The mask has bits in all three words: the root, muscles 1, 31 and 32, and translation 2.
    // Both selected and unselected parts are therefore handled.
    HumanPoseCopyMasked(c, b, HumanPoseMask{0x5u, 0x3u, 0x1u});
    HumanPoseClearMasked(c, HumanPoseMask{0x5u, 0x3u, 0x1u});
    HumanPoseAdd(c, a, b);
    HumanPoseSub(c, a, b);
    HumanPoseWeight(c, a, 0.3f);
    HumanPoseMirror(c);
    // These three calls keep the order a sum needs, with the same 0.5 as the weight added and as
    // the total.
    HumanPoseClearForSum(c);
    HumanPoseWeightedAdd(c, a, 0.5f);
    HumanPoseNormalizeWeightedSum(c, 0.5f);
    HumanPoseBlendMasked(c, b, HumanPoseFullMask(), 0.5f);
    HumanPoseAddMasked(c, b, HumanPoseFullMask(), 0.5f);
    HumanPoseAdjustForMissingBones(figure.human, c);
    HumanPoseToSkeletonPose(figure.human, c, local.pose);
    const xform body = HumanComputeBodyX(figure.human, global.pose);
    const float4 hint = HumanGoalHintPosition(figure.human, global.pose, kLeftFootGoal);
    EXPECT_EQ(counter.Allocations(), 0);
    // Uses both results, and would also reveal a position that is not a number.
    EXPECT_FALSE(std::isnan(body.t.x + hint.x));
}
}
