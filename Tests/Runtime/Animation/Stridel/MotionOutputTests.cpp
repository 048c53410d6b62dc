// The motion record of an evaluation: copies by group, the weighted sum and its completion, blends, foot values
// by maximum, the velocities, the root transforms of a generic clip and the clip time mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/MotionOutput.h"

namespace
{
using namespace stridel;

// Builds a quaternion, w last, for a turn of angle radians about y. It stores the half angle, so
// an angle of 0 gives the identity (0, 0, 0, 1) and a quarter turn gives y = w = 0.7071.
float4 TurnAboutY(float angle)
{
    return {0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle)};
}

// Fills fields from every copy group with different multiples of k, so a group that was skipped or
// a field that was swapped shows up as a wrong number. With k = 0.7, humanScalar is 1.4 and
// deltaScalar 2.8. The fields not set here keep their defaults, among them the identity foot
// rotations the weighted sum test relies on, and deltaTime is 0.5 whatever k is.
MotionOutput SampleMotion(float k)
{
    MotionOutput m;
    m.deltaTime = 0.5f;
    m.deltaT = {k, 2.0f * k, 0.0f, 0.0f};
    m.deltaQ = TurnAboutY(k);
    m.deltaScalar = 4.0f * k;
    m.leftFootX1.t = {k, 0.0f, 0.0f, 0.0f};
    m.rightFootX2.t = {0.0f, 0.0f, k, 0.0f};
    m.humanScalar = 2.0f * k;
    m.leftFootValue1 = k;
    m.rightFootValue2 = 0.5f * k;
    m.rootX.t = {0.0f, k, 0.0f, 0.0f};
    m.rootX.s = {k, k, k, 1.0f};
    return m;
}

// A generic character ignores the mask: its root is copied even under an empty mask, while feet
// and human scalar stay out even under a full one. For a humanoid the mask picks root and feet,
// but the human scalar comes along in all three humanoid cases, including the one that selects
// nothing but a foot.
TEST(MotionOutput, CopiesTakeTheGroupsTheMaskSelectsAndAGenericCharacterItsRoot)
{
    const MotionOutput source = SampleMotion(0.7f);
    struct Case
    {
        bool humanoid;
        HumanPoseMask mask;
        bool root, leftFoot, rightFoot, human;
    };
    HumanPoseMask rootOnly, rightFoot;
    rootOnly.Set(0, true);
    rightFoot.Set(57, true);
    const Case cases[] = {
        {false, HumanPoseMask{}, true, false, false, false},
        {false, HumanPoseFullMask(), true, false, false, false},
        {true, rootOnly, true, false, false, true},
        {true, rightFoot, false, false, true, true},
        {true, HumanPoseFullMask(), true, true, true, true},
    };
    for (const Case& c : cases)
    {
        MotionOutput d;
        MotionOutputCopy(d, source, c.humanoid, c.mask);
        EXPECT_EQ(d.deltaT.x, c.root ? 0.7f : 0.0f);
        // The default root scale is 1, unlike the other fields here, whose default is 0, so an
        // untouched root reads 1 rather than 0.
        EXPECT_EQ(d.rootX.s.x, c.root ? 0.7f : 1.0f);
        EXPECT_EQ(d.leftFootX1.t.x, c.leftFoot ? 0.7f : 0.0f);
        EXPECT_EQ(d.rightFootX2.t.z, c.rightFoot ? 0.7f : 0.0f);
        EXPECT_EQ(d.humanScalar, c.human ? 1.4f : 0.0f);
    }
}

// Rotations and scalars are completed differently. Rotations get max(0, 1 - total) added to w and
// are then normalised; scalars are divided by the total. For k = 0.6 and total 0.25, w sums to
// 0.2388 and becomes 0.9888 before normalising, while the scalar 0.25 * 2.4 = 0.6 returns to 2.4.
TEST(MotionOutput, AWeightedSumIsCompletedByTheIdentityAndTheTotalWeight)
{
    struct Case
    {
        float total;
        float wAdded;  // what is added to each rotation's w before normalising
        // A total of 0 leaves the scalar as it is, since dividing would give 0 / 0.
        float scalarDivisor;
    };
    const Case cases[] = {{0.25f, 0.75f, 0.25f}, {2.0f, 0.0f, 2.0f}, {0.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        MotionOutput a;
        MotionOutputClearForSum(a, true);
        // The sum has to start from an all-zero rotation. Starting from the identity would count
        // an extra sample of weight 1.
        EXPECT_EQ(a.deltaQ.w, 0.0f);
        EXPECT_EQ(a.rootX.s.y, 1.0f);
        const MotionOutput s = SampleMotion(0.6f);
        MotionOutputWeightedAdd(a, s, true, HumanPoseFullMask(), c.total);
        // Both sums are read before normalising, which rewrites the record in place.
        const float4 sum = a.deltaQ;
        const float scalar = a.deltaScalar;
        MotionOutputNormalizeWeightedSum(a, true, HumanPoseFullMask(), c.total);
        const float n = std::sqrt(sum.y * sum.y + (sum.w + c.wAdded) * (sum.w + c.wAdded));
        EXPECT_NEAR(a.deltaQ.w, (sum.w + c.wAdded) / n, 1e-6f) << c.total;
        EXPECT_NEAR(a.leftFootX1.q.w, 1.0f, 1e-6f) << "an identity foot rotation stays the identity";
        EXPECT_NEAR(a.deltaScalar, c.total > 0.0f ? scalar / c.scalarDivisor : scalar, 1e-6f);
        // This holds for the total of 0 as well: foot values are merged by maximum, so a sample of
        // weight 0 still contributes its full 0.6.
        EXPECT_EQ(a.leftFootValue1, 0.6f) << "foot values are not weighted";
    }
}

TEST(MotionOutput, BlendsLerpWithSignCorrectionAndFootValuesTakeTheMaximum)
{
    MotionOutput d = SampleMotion(0.7f);
    MotionOutput s = SampleMotion(0.2f);
    // The negated quaternion is the same rotation. A plain lerp at 0.5 would cancel the two to
    // zero length, so the blend must flip the sign of one side first.
    s.deltaQ = Scale(d.deltaQ, -1.0f);
    s.leftFootValue1 = 0.2f;
    MotionOutputBlend(d, s, true, HumanPoseFullMask(), 0.5f);
    EXPECT_NEAR(d.deltaQ.y, std::sin(0.35f), 1e-6f) << "q and -q blend to q";
    // 0.7 + 0.5 * (0.2 - 0.7) = 0.45; the human scalar goes from 1.4 towards 0.4 in the same way
    // and lands on 0.9.
    EXPECT_FLOAT_EQ(d.deltaT.x, 0.45f);
    EXPECT_FLOAT_EQ(d.rootX.s.x, 0.45f);
    EXPECT_FLOAT_EQ(d.humanScalar, 0.9f);
    // The maximum of 0.7 and 0.2; a lerp would have given 0.45.
    EXPECT_EQ(d.leftFootValue1, 0.7f);

    MotionOutput copy = SampleMotion(0.7f);
    // At weight 1 the generic root takes the source's value exactly, even with an empty mask.
    MotionOutputBlend(copy, SampleMotion(0.1f), false, HumanPoseMask{}, 1.0f);
    EXPECT_EQ(copy.deltaT.x, 0.1f);
    EXPECT_EQ(copy.humanScalar, 1.4f) << "a generic character's blend leaves the human group";
}

TEST(MotionOutput, VelocitiesAreThePerSecondDeltas)
{
    MotionOutput m;
    m.deltaTime = 0.5f;
    m.deltaT = {1.0f, 0.0f, -2.0f, 0.0f};
    m.deltaQ = TurnAboutY(1.5707964f);
    EXPECT_FLOAT_EQ(MotionOutputVelocity(m).z, -4.0f);
    const float4 w = MotionOutputAngularVelocity(m);
    EXPECT_NEAR(w.x, 0.0f, 1e-6f);
    // A quarter turn in half a second: 1.5708 / 0.5 = 3.1416 radians per second about y.
    EXPECT_NEAR(w.y, 3.14159f, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-6f);
    // An identity rotation has no axis to normalise, so the result must be zero, not NaN.
    m.deltaQ = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(MotionOutputAngularVelocity(m).y, 0.0f);
    // With no elapsed time both velocities are defined as zero, although deltaT.x is 1 and the
    // rotation is not the identity; a plain division would give infinity.
    m.deltaTime = 0.0f;
    m.deltaQ = TurnAboutY(1.0f);
    EXPECT_EQ(MotionOutputVelocity(m).x, 0.0f);
    EXPECT_EQ(MotionOutputAngularVelocity(m).y, 0.0f);

    xform x;
    x.t = {3.0f, 0.0f, 0.0f, 0.0f};
    x.q = TurnAboutY(0.2f);
    // The odd scale shows that the delta keeps just translation and rotation: it reads back with
    // scale 1.
    x.s = {5.0f, 5.0f, 5.0f, 5.0f};
    MotionOutputSetDeltaX(m, x);
    EXPECT_EQ(MotionOutputGetDeltaX(m).t.x, 3.0f);
    EXPECT_EQ(MotionOutputGetDeltaX(m).s.x, 1.0f);
    EXPECT_EQ(MotionOutputGetDeltaQ(m).y, x.q.y);
}

// MotionOutputInitTransforms resets the transforms and deltaTime but keeps the scalars (4 * 0.5 =
// 2 and 2 * 0.5 = 1), whereas MotionOutputInit clears deltaScalar too. A caller that needs the old
// scalars must use the first.
TEST(MotionOutput, InitialisingKeepsOrClearsTheScalarsAndQuadsStartAtRest)
{
    MotionOutput m = SampleMotion(0.5f);
    MotionOutputInitTransforms(m);
    EXPECT_EQ(m.deltaScalar, 2.0f);
    EXPECT_EQ(m.humanScalar, 1.0f);
    EXPECT_EQ(m.rootX.s.x, 1.0f);
    EXPECT_EQ(m.deltaTime, 0.0f);
    MotionOutputInit(m);
    EXPECT_EQ(m.deltaScalar, 0.0f);

    XformQuad quad;
    quad.currentX.t.x = 4.0f;
    quad.hasRotation = 1;
    XformQuadInit(quad);
    EXPECT_EQ(quad.currentX.t.x, 0.0f);
    EXPECT_EQ(quad.startX.q.w, 1.0f);
    EXPECT_EQ(quad.hasRotation, 0);
}

// The same motion as a root-motion record: gravity weight for the root scalar, pivot factor for the human scalar,
// the body for the root transform.
RootMotionOutput AsRootMotion(const MotionOutput& m)
{
    RootMotionOutput r;
    r.m_DeltaTime = m.deltaTime;
    r.m_DeltaT = m.deltaT;
    r.m_DeltaQ = m.deltaQ;
    r.m_GravityWeight = m.deltaScalar;
    r.m_LeftFootX = m.leftFootX1;
    r.m_RightFootX = m.rightFootX1;
    r.m_LeftFootDeltaX = m.leftFootX2;
    r.m_RightFootDeltaX = m.rightFootX2;
    r.m_PivotFactor = m.humanScalar;
    // For either foot, value 1 maps to the translation speed and value 2 to the rotation speed.
    // SampleMotion sets the left foot's first and the right foot's second, so mixing up feet or
    // kinds is visible.
    r.m_LeftFootSpeedT = m.leftFootValue1;
    r.m_LeftFootSpeedQ = m.leftFootValue2;
    r.m_RightFootSpeedT = m.rightFootValue1;
    r.m_RightFootSpeedQ = m.rightFootValue2;
    r.m_BodyX = m.rootX;
    return r;
}

// Field by field and bit for bit (the record has padding between its fields).
bool SameRootMotion(const RootMotionOutput& a, const RootMotionOutput& b)
{
    // Comparing bytes is stricter than ==: -0 and +0 differ, and a NaN matches itself when the
    // bits agree. Both sides must therefore round identically.
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
    return same(a.m_DeltaTime, b.m_DeltaTime) && same(a.m_DeltaT, b.m_DeltaT) && same(a.m_DeltaQ, b.m_DeltaQ) &&
           same(a.m_GravityWeight, b.m_GravityWeight) && same(a.m_LeftFootX, b.m_LeftFootX) && same(a.m_RightFootX, b.m_RightFootX) &&
           same(a.m_LeftFootDeltaX, b.m_LeftFootDeltaX) && same(a.m_RightFootDeltaX, b.m_RightFootDeltaX) &&
           same(a.m_PivotFactor, b.m_PivotFactor) && same(a.m_LeftFootSpeedT, b.m_LeftFootSpeedT) &&
           same(a.m_LeftFootSpeedQ, b.m_LeftFootSpeedQ) && same(a.m_RightFootSpeedT, b.m_RightFootSpeedT) &&
           same(a.m_RightFootSpeedQ, b.m_RightFootSpeedQ) && same(a.m_BodyX, b.m_BodyX);
}

// The mixers' sums and layer blends of root-motion records follow the motion-record rules field for field, and
// carry the duration of the delta as a weighted mean.
TEST(RootMotionOutputMixing, SumsAndBlendsFollowTheMotionRecordRulesAndKeepTheDuration)
{
    // Root and left foot are selected and the right foot is not, so a swap of the feet would show.
    HumanPoseMask leftOnly;
    leftOnly.Set(HumanPoseMask::kRootBit, true);
    leftOnly.Set(HumanPoseMask::kFirstGoalBit + kLeftFootGoal, true);
    const HumanPoseMask masks[] = {HumanPoseFullMask(), leftOnly, HumanPoseMask()};
    // The second sample is negative and has its own duration, so foot maxima, sign handling and
    // the mean duration all have something to tell apart.
    MotionOutput a = SampleMotion(0.4f), b = SampleMotion(-1.3f);
    b.deltaTime = 0.25f;
    b.leftFootX2.q = TurnAboutY(2.0f);
    // The second weights make totals of 1, 0.35 and 1.75, that is exact, short and over. Less 0.5
    // they serve as layer weights of 0.25, -0.4 and 1, the last of which takes the copy path.
    for (const bool human : {false, true})
        for (const HumanPoseMask& mask : masks)
            for (const float second : {0.75f, 0.1f, 1.5f})
            {
                // Both sums start from the same stale values, so a field that one clear resets and
                // the other leaves breaks the comparison.
                MotionOutput sum = SampleMotion(9.0f);
                RootMotionOutput rootSum = AsRootMotion(sum);
                MotionOutputClearForSum(sum, human);
                ClearRootMotionOutputForSum(rootSum, human);
                MotionOutputWeightedAdd(sum, a, human, mask, 0.25f);
                AddRootMotionOutputWeighted(rootSum, AsRootMotion(a), human, mask, 0.25f);
                MotionOutputWeightedAdd(sum, b, human, mask, second);
                AddRootMotionOutputWeighted(rootSum, AsRootMotion(b), human, mask, second);
                MotionOutputNormalizeWeightedSum(sum, human, mask, 0.25f + second);
                NormalizeRootMotionOutputWeightedSum(rootSum, human, mask, 0.25f + second);
                RootMotionOutput expected = AsRootMotion(sum);
                // The plain motion record has no such mean, so the duration is set by hand. For a
                // second weight of 0.75 it is (0.125 + 0.1875) / 1 = 0.3125. The result is
                // compared bit for bit, so rearranging this expression can fail the test through
                // rounding alone.
                expected.m_DeltaTime = (0.25f * 0.5f + second * 0.25f) / (0.25f + second);
                EXPECT_TRUE(SameRootMotion(rootSum, expected)) << human << " " << second;

                MotionOutput blended = a;
                RootMotionOutput rootBlended = AsRootMotion(a);
                const float w = second - 0.5f;
                MotionOutputBlend(blended, b, human, mask, w);
                BlendRootMotionOutput(rootBlended, AsRootMotion(b), human, mask, w);
                if (w >= 1.0f)
                {
                    // The layer's copy is the root-motion record's own masked copy.
                    RootMotionOutput copied = AsRootMotion(a);
                    CopyRootMotionOutputMasked(copied, AsRootMotion(b), human, mask);
                    EXPECT_TRUE(SameRootMotion(rootBlended, copied));
                    continue;
                }
                expected = AsRootMotion(blended);
                // The duration is lerped without clamping the weight: 0.25 gives 0.4375 and -0.4
                // gives 0.6, outside the range of the two inputs.
                expected.m_DeltaTime = 0.5f + w * (0.25f - 0.5f);
                EXPECT_TRUE(SameRootMotion(rootBlended, expected)) << human << " " << w;
            }
}

// Weights short of 1 leave the rest to the identity rotation; the gravity weight is the weighted mean.
TEST(RootMotionOutputMixing, AShortWeightSumIsCompletedByTheIdentity)
{
    RootMotionOutput turn;
    turn.m_DeltaQ = TurnAboutY(1.5707964f);
    turn.m_DeltaT = {2.0f, 0.0f, 0.0f, 0.0f};
    turn.m_GravityWeight = 0.8f;
    turn.m_DeltaTime = 0.1f;
    RootMotionOutput sum;
    ClearRootMotionOutputForSum(sum, false);
    AddRootMotionOutputWeighted(sum, turn, false, HumanPoseMask(), 0.25f);
    NormalizeRootMotionOutputWeightedSum(sum, false, HumanPoseMask(), 0.25f);
    EXPECT_FLOAT_EQ(sum.m_DeltaT.x, 0.5f) << "translations are not scaled up by the short sum";
    EXPECT_FLOAT_EQ(sum.m_GravityWeight, 0.8f);
    EXPECT_FLOAT_EQ(sum.m_DeltaTime, 0.1f);
    // The half angle is 0.7854, so y = 0.1768 and w = 0.1768 + 0.75 = 0.9268. Normalised, that is
    // a turn of about 21.6 degrees, close to but not exactly a quarter of 90, because quaternions
    // are summed rather than angles.
    const float y = 0.25f * std::sin(0.7853982f), w = 0.25f * std::cos(0.7853982f) + 0.75f;
    const float length = std::sqrt(y * y + w * w);
    EXPECT_NEAR(sum.m_DeltaQ.y, y / length, 1e-6f);
    EXPECT_NEAR(sum.m_DeltaQ.w, w / length, 1e-6f);
}

TEST(ClipTime, LoopsWrapClampsHoldAndNegativeDirectionsReadBackwards)
{
    struct Case
    {
        bool loop;
        float time, offset, direction;
        bool negative;
        float normalized, cycles, clipTime;
    };
    // Start 1 s, stop 3 s.
    const Case cases[] = {
        {true, 2.25f, 0.0f, 1.0f, false, 0.25f, 2.0f, 1.5f},
        {true, -0.25f, 0.0f, 1.0f, true, 0.75f, -0.0f, 2.5f},
        {true, 0.5f, 0.25f, 1.0f, false, 0.75f, 0.0f, 2.5f},
        {true, 0.25f, 0.0f, -1.0f, false, 0.75f, 0.0f, 2.5f},
        {true, 0.25f, 0.0f, -0.0f, false, 0.75f, 0.0f, 2.5f},
        {false, 1.5f, 0.0f, 1.0f, false, 1.0f, 0.0f, 3.0f},
        {false, -0.5f, 0.0f, 1.0f, true, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so an output that was never written fails.
        float normalized = -1.0f, cycles = -1.0f;
        const float t = ComputeClipTime(c.loop, c.time, 1.0f, 3.0f, c.offset, c.direction, c.negative, normalized, cycles);
        EXPECT_FLOAT_EQ(normalized, c.normalized) << c.time;
        // EXPECT_FLOAT_EQ takes -0 and +0 as equal, so the sign of a zero cycle count is not
        // checked here but in the bitwise test below.
        EXPECT_FLOAT_EQ(cycles, c.cycles) << c.time;
        EXPECT_FLOAT_EQ(t, c.clipTime) << c.time;
    }
}
}

namespace
{
// Gives the float's bit pattern, because == cannot tell -0 from +0 and never matches a NaN.
// Copying the bytes avoids reading a float through an integer pointer.
uint32_t ClipTimeTestBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
}

// A looping clip over [0, 1] read forward gives the time's fraction and whole cycles, bit for bit as
// std::modf splits them: signed zeros, whole values, the edge of the exactly representable range, infinities and NaN.
TEST(ClipTime, ALoopSplitsTheTimeExactlyAsModfDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 8388607.5 is the largest float that still has a fraction; from 8388608 (2^23) on all finite
    // floats are whole. 1e-40 is subnormal, and 0.99999994 is the largest float below 1.
    const float times[] = {0.0f, -0.0f, 0.25f, -0.25f, 2.0f, -2.0f, 2.75f, -2.75f, 1e-40f, -1e-40f, 8388607.5f, -8388607.5f,
        8388608.0f, -8388608.0f, 16777215.0f, 1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 0.99999994f,
        -0.99999994f, 123456.789f};
    for (const float time : times)
    {
        float whole = 0.0f;
        // The clip adds its cycle offset (0 here) first, which turns -0 into +0.
        const float fraction = std::modf(time + 0.0f, &whole);
        float normalized = -1.0f, cycles = -1.0f;
        const float clipTime = ComputeClipTime(true, time, 0.0f, 1.0f, 0.0f, 1.0f, false, normalized, cycles);
        EXPECT_EQ(ClipTimeTestBits(normalized), ClipTimeTestBits(fraction)) << time;
        EXPECT_EQ(ClipTimeTestBits(cycles), ClipTimeTestBits(whole)) << time;
        // The addition matters for the sign of zero: -2 splits into a fraction of -0 and a whole
        // of -2, but 0 + 1 * -0 is +0, so clipTime and normalized differ in their bits there.
        EXPECT_EQ(ClipTimeTestBits(clipTime), ClipTimeTestBits(0.0f + 1.0f * fraction)) << time;
    }
}

// A reset leaves the record holding exactly the reset bytes whichever one byte differed before it: the reset skips
// the stretches that already hold them, so a stretch whose check missed a byte would keep it.
TEST(RootMotionRecord, AResetRestoresEveryByteWhereverTheRecordDiffered)
{
    // The reference is made by the reset itself, starting from a fill unlike the reset values. The
    // check on w shows that it really was written, so the loop does not compare against leftover
    // fill.
    RootMotionOutput reset;
    std::memset(static_cast<void*>(&reset), 0xAB, sizeof reset);
    ResetRootMotionOutput(reset);
    EXPECT_EQ(reset.m_DeltaQ.w, 1.0f);
    auto* resetBytes = reinterpret_cast<const unsigned char*>(&reset);
    // k runs over padding as well as fields, so the reset must restore padding bytes too; writing
    // the fields one by one would not be enough.
    for (size_t k = 0; k < sizeof(RootMotionOutput); ++k)
    {
        RootMotionOutput record;
        std::memcpy(static_cast<void*>(&record), &reset, sizeof record);
        // An XOR with a non-zero value always changes the byte, whatever the reset value is, so no
        // pass of the loop is trivially equal.
        reinterpret_cast<unsigned char*>(&record)[k] ^= 0x5A;
        ResetRootMotionOutput(record);
        EXPECT_EQ(std::memcmp(&record, resetBytes, sizeof record), 0) << "byte " << k;
    }
}
