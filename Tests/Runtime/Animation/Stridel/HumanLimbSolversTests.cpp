// The limb solvers on the test figure's legs and arms: the reach stretch, the position solve and its weights, the
// hint turn about the limb axis with its near-straight band, the end rotation and the untwist; degenerate limbs
// stay finite.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/HumanLimbSolvers.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"
#include "Tests/Support/Animation/TestHumanFigure.h"

namespace
{
using namespace stridel;
using orvan::test::TestHumanFigure;
using orvan::test::TestPoseBuffer;
using orvan::test::TestThreeBoneLimb;

float4 LimbTurnAbout(float x, float y, float z, float angle)
{
    const float n = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(0.5f * angle) / n;
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

float LimbRotationDot(const float4& a, const float4& b)
{
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

float LimbDistance(const float4& a, const float4& b)
{
    return Length3(Sub(a, b));
}

float LimbAngleBetween(const float4& u, const float4& v)
{
    return std::acos(std::clamp(Dot3(u, v) / (Length3(u) * Length3(v)), -1.0f, 1.0f));
}

class HumanLimbTest : public testing::Test
{
protected:
    HumanLimbTest() { Rest(); }
    void Rest()
    {
        for (uint32_t i = 0; i < TestHumanFigure::kNodeCount; ++i)
            local[i] = figure.referenceElements[i];
    }
    int32_t Node(int bone) const { return TestHumanFigure::NodeOf(bone); }
    void Globals() { SkeletonPoseLocalToGlobal(&figure.skeleton, &local.pose, &global.pose); }
    float4 Pos(int bone) { return global[static_cast<size_t>(Node(bone))].t; }
    // The figure at rest with the left knee bent by the angle about x, the globals current.
    void BendLeftKnee(float angle)
    {
        Rest();
        local[static_cast<size_t>(Node(3))].q = LimbTurnAbout(1, 0, 0, angle);
        Globals();
    }
    void Reach(const float4& goalPosition, float weight, int top = 1, int mid = 3, int end = 5)
    {
        xform goal;
        goal.t = goalPosition;
        goal.q = LimbTurnAbout(0.3f, 1.0f, -0.2f, 2.0f);
        HumanLimbSolveReach(&figure.skeleton, Node(top), Node(mid), Node(end), goal, local.pose, global.pose, weight);
        Globals();
    }

    TestHumanFigure figure;
    TestPoseBuffer local{TestHumanFigure::kNodeCount};
    TestPoseBuffer global{TestHumanFigure::kNodeCount};
    TestPoseBuffer scratch{TestHumanFigure::kNodeCount};
};

TEST(HumanLimbStretchTest, TheLimbGrowsSmoothlyFromOneLessTheStretchToOnePlusIt)
{
    TestThreeBoneLimb limb(kAxesHalfAngle);
    struct Case
    {
        float distance, factor;
    } cases[] = {{1.5f, 1.0f}, {1.6f, 1.0f}, {1.9f, 1.028125f}, {2.0f, 1.05f}, {2.3f, 1.153125f}, {3.0f, 1.2f}, {5.0f, 1.2f}};
    for (const Case& c : cases)
    {
        TestPoseBuffer local(3), global(3);
        local[1].t = {1.0f, 0.0f, 0.0f, 0.0f};
        local[2].t = {0.0f, 1.0f, 0.0f, 0.0f};
        local[1].q = LimbTurnAbout(0, 0, 1, -1.5707964f);
        SkeletonPoseLocalToGlobal(&limb.skeleton, &local.pose, &global.pose);
        // Length 2 whatever the bend: the target's distance from the top is what counts.
        const float4 target{0.0f, c.distance * 0.6f, c.distance * 0.8f, 0.0f};
        HumanLimbReachStretch(&limb.skeleton, 0, 1, 2, target, 0.2f, local.pose, global.pose);
        EXPECT_NEAR(local[1].t.x, c.factor, 1e-5f) << c.distance;
        EXPECT_NEAR(local[2].t.y, c.factor, 1e-5f) << c.distance;
    }
    // A limb of no length is left as it is.
    TestPoseBuffer local(3), global(3);
    HumanLimbReachStretch(&limb.skeleton, 0, 1, 2, float4{1.0f, 0.0f, 0.0f, 0.0f}, 0.2f, local.pose, global.pose);
    EXPECT_EQ(local[1].t.x, 0.0f);
}

TEST_F(HumanLimbTest, AReachableGoalAtFullWeightPutsTheEndOnItAndNoWeightChangesNothing)
{
    BendLeftKnee(0.6f);
    const float4 start = Pos(5);
    const float4 goal = Add(start, float4{0.08f, 0.15f, 0.05f, 0.0f});
    const float4 top0 = local[static_cast<size_t>(Node(1))].q, mid0 = local[static_cast<size_t>(Node(3))].q;

    Reach(goal, 0.0f);
    EXPECT_GT(LimbRotationDot(local[static_cast<size_t>(Node(1))].q, top0), 1.0f - 1e-6f);
    EXPECT_GT(LimbRotationDot(local[static_cast<size_t>(Node(3))].q, mid0), 1.0f - 1e-6f);
    EXPECT_LT(LimbDistance(Pos(5), start), 1e-5f);

    Reach(goal, 1.0f);
    EXPECT_LT(LimbDistance(Pos(5), goal), 1e-4f);
    const float4 solvedMid = local[static_cast<size_t>(Node(3))].q;

    // At half weight the mid takes half of its solved rotation (blended from where it started).
    BendLeftKnee(0.6f);
    Reach(goal, 0.5f);
    const float4 aligned = Dot3(solvedMid, mid0) + solvedMid.w * mid0.w < 0.0f ? Scale(solvedMid, -1.0f) : solvedMid;
    EXPECT_GT(LimbRotationDot(local[static_cast<size_t>(Node(3))].q, QuatNormalize(Add(mid0, Scale(Sub(aligned, mid0), 0.5f)))), 1.0f - 1e-6f);
    EXPECT_GT(LimbDistance(Pos(5), goal), 1e-3f);

    // The arms too: the left elbow bent, the hand on a reachable goal.
    local[static_cast<size_t>(Node(16))].q = LimbTurnAbout(0, 1, 0, 0.8f);
    Globals();
    const float4 handGoal = Add(Pos(18), float4{0.1f, -0.05f, 0.1f, 0.0f});
    Reach(handGoal, 1.0f, 14, 16, 18);
    EXPECT_LT(LimbDistance(Pos(18), handGoal), 1e-4f);
}

TEST_F(HumanLimbTest, AGoalBeyondReachStraightensTheLimbTowardsIt)
{
    BendLeftKnee(0.9f);
    const float4 far = Add(Pos(1), float4{0.5f, -2.0f, 0.8f, 0.0f});
    Reach(far, 1.0f);
    const float4 a = Pos(1), b = Pos(3), c = Pos(5);
    EXPECT_NEAR(LimbDistance(a, c), 0.45f + 0.42f, 1e-4f);
    EXPECT_LT(LimbAngleBetween(Sub(c, a), Sub(far, a)), 1e-3f);
    EXPECT_LT(LimbAngleBetween(Sub(b, a), Sub(c, b)), 1e-2f);
}

TEST_F(HumanLimbTest, AStraightLimbIsSwungButNotBentAndStaysFinite)
{
    Globals();
    const float4 goal = Add(Pos(1), float4{0.3f, -0.5f, 0.2f, 0.0f});
    Reach(goal, 1.0f);
    const float4 a = Pos(1), c = Pos(5);
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    EXPECT_LT(LimbAngleBetween(Sub(c, a), Sub(goal, a)), 1e-3f);
    // A goal on the top itself: nothing to aim at, nothing breaks.
    Reach(Pos(1), 1.0f);
    EXPECT_TRUE(std::isfinite(local[static_cast<size_t>(Node(1))].q.w));
    EXPECT_TRUE(std::isfinite(Pos(5).y));
}

struct HintTurn
{
    float bend;   // distance of the mid joint from the top-to-end line
    float turned; // angle the bend offset turned about the limb axis
    float wanted; // angle from the bend offset to the hint's offset
};

TEST_F(HumanLimbTest, TheHintTurnsTheLimbAboutItsAxisOutsideTheNearStraightBand)
{
    const float reach = 0.45f + 0.42f;
    auto hintTurn = [&](float knee, const float4& hintOffset, float weight) {
        BendLeftKnee(knee);
        const float4 a = Pos(1), b = Pos(3), c = Pos(5);
        const float4 axis = Scale(Sub(c, a), 1.0f / Length3(Sub(c, a)));
        auto offset = [&](const float4& p) { return Sub(Sub(p, a), Scale(axis, Dot3(Sub(p, a), axis))); };
        const float4 before = offset(b);
        const float4 hint = Add(a, hintOffset);
        HumanLimbAimHint(&figure.skeleton, Node(1), Node(3), Node(5), hint, local.pose, global.pose, weight, 0.05f);
        Globals();
        EXPECT_LT(LimbDistance(Pos(5), c), 1e-5f) << knee;
        return HintTurn{Length3(before), LimbAngleBetween(before, offset(Pos(3))), LimbAngleBetween(before, offset(hint))};
    };
    // Bending the knee about x moves it along z: a hint to the side (+x) turns it about the leg towards +x.
    const float4 side{1.0f, -0.4f, 0.0f, 0.0f};
    const HintTurn full = hintTurn(0.8f, side, 1.0f);
    EXPECT_GT(full.bend, 2.0f * 0.05f * reach);
    EXPECT_GT(full.wanted, 1.0f);
    EXPECT_NEAR(full.turned, full.wanted, 1e-3f);
    const HintTurn half = hintTurn(0.8f, side, 0.5f);
    EXPECT_NEAR(half.turned, 2.0f * std::atan(0.5f * std::tan(0.5f * full.wanted)), 1e-3f);
    // A hint on the side of the current bend leaves the limb where it is.
    BendLeftKnee(0.8f);
    const float4 kneeOffset = Sub(Pos(3), Pos(1));
    EXPECT_LT(hintTurn(0.8f, {0.0f, kneeOffset.y, 4.0f * kneeOffset.z, 0.0f}, 1.0f).turned, 1e-3f);

    // Nearly straight: no turn within 5 % of the limb length, part of the turn between 5 % and 10 %.
    bool sawNone = false, sawPart = false, sawFull = false;
    for (float knee = 0.02f; knee < 0.5f; knee += 0.02f)
    {
        const HintTurn turn = hintTurn(knee, side, 1.0f);
        const float e = 0.05f * reach;
        if (turn.bend <= e)
        {
            EXPECT_LT(turn.turned, 1e-3f) << knee;
            sawNone = true;
        }
        else if (turn.bend < 2.0f * e)
        {
            EXPECT_GT(turn.turned, 1e-3f) << knee;
            EXPECT_LT(turn.turned, turn.wanted - 1e-3f) << knee;
            sawPart = true;
        }
        else
        {
            EXPECT_NEAR(turn.turned, turn.wanted, 1e-3f) << knee;
            sawFull = true;
        }
    }
    EXPECT_TRUE(sawNone && sawPart && sawFull);
}

TEST_F(HumanLimbTest, AHintOppositeTheBendChangesNothingAndStaysFinite)
{
    BendLeftKnee(0.8f);
    const float4 a = Pos(1), c = Pos(5);
    const float4 axis = Scale(Sub(c, a), 1.0f / Length3(Sub(c, a)));
    const float4 ab = Sub(Pos(3), a);
    const float4 g = Sub(ab, Scale(axis, Dot3(ab, axis)));
    const float4 top0 = local[static_cast<size_t>(Node(1))].q;
    HumanLimbAimHint(&figure.skeleton, Node(1), Node(3), Node(5), Sub(a, g), local.pose, global.pose, 1.0f, 0.05f);
    const float4 top = local[static_cast<size_t>(Node(1))].q;
    EXPECT_TRUE(std::isfinite(top.x) && std::isfinite(top.w));
    Globals();
    EXPECT_LT(LimbDistance(Pos(5), c), 1e-4f);
    EXPECT_GT(LimbRotationDot(top, top0), 1.0f - 1e-5f);
}

TEST_F(HumanLimbTest, UntwistMovesTheEndTwistIntoTheMidAndKeepsTheProduct)
{
    for (int bone : {3, 5})
    {
        figure.AxesOfBone(bone).preRotation = {0.0f, 0.0f, 0.0f, 1.0f};
        figure.AxesOfBone(bone).postRotation = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    xform& mid = local[static_cast<size_t>(Node(3))];
    xform& end = local[static_cast<size_t>(Node(5))];
    mid.q = LimbTurnAbout(0.2f, 0.1f, 1.0f, 0.5f);
    end.q = QuatMul(LimbTurnAbout(0.0f, 0.4f, 1.0f, 0.3f), LimbTurnAbout(1, 0, 0, 0.7f));
    const float4 mid0 = mid.q, end0 = end.q;
    const float4 product = QuatMul(mid0, end0);

    HumanLimbUntwistEnd(figure.human, local.pose, scratch.pose, 3, 5, 0, 0.05f);
    EXPECT_EQ(mid.q.x, mid0.x);
    EXPECT_EQ(end.q.w, end0.w);

    HumanLimbUntwistEnd(figure.human, local.pose, scratch.pose, 3, 5, 1, 0.05f);
    EXPECT_NEAR(std::atan2(end.q.x, end.q.w), 0.0f, 1e-5f);
    const float4 x{1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_LT(LimbDistance(QuatRotate(mid.q, x), QuatRotate(mid0, x)), 1e-5f);
    EXPECT_GT(LimbRotationDot(QuatMul(mid.q, end.q), product), 1.0f - 1e-6f);
}

TEST_F(HumanLimbTest, TheEndRotationLandsOnTheTargetWithItsTwistInTheMid)
{
    BendLeftKnee(0.5f);
    const float4 target = LimbTurnAbout(0.3f, 1.0f, 0.4f, 0.9f);
    HumanLimbSetEndRotation(figure.human, target, kLeftFootGoal, local.pose, global.pose, scratch.pose);
    Globals();
    EXPECT_GT(LimbRotationDot(global[static_cast<size_t>(Node(5))].q, target), 1.0f - 1e-5f);
    // The foot's position is the knee's business: it moved only by the twist handed to the lower leg.
    const float4 legAxis = Sub(Pos(5), Pos(3));
    EXPECT_NEAR(Length3(legAxis), 0.42f, 1e-5f);
}
}
