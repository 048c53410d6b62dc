// The look-at and goal pass on the test figure: which bones each weight turns, the spine's share with and without
// a chest, the cone, the goals reached in order (positions and hints before rotations).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Runtime/Animation/Stridel/HumanLimbSolvers.h"
#include "Runtime/Animation/Stridel/HumanLookAtAndGoals.h"
#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestHumanFigure.h"

namespace
{
using namespace stridel;
using orvan::test::TestHumanFigure;
using orvan::test::TestPoseBuffer;

// Builds a unit quaternion for a turn by the angle in radians. Dividing the sine by the axis
// length lets callers pass an axis of any length but zero.
float4 LookTurnAbout(float x, float y, float z, float angle)
{
    const float n = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(0.5f * angle) / n;
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

// The absolute value makes q and -q count as the same rotation, so equal unit quaternions give 1
// and the tests ask for 1 minus a small tolerance.
float LookRotationDot(const float4& a, const float4& b)
{
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

// Compares exactly and on purpose: a bone the pass must not touch has to keep its very bits, so
// even a renormalised or sign-flipped quaternion counts as changed.
bool LookSameRotation(const float4& a, const float4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Holds one figure, its local and global poses and the human pose given to the pass. Rest has to
// run before Solve, since the buffers hold no usable stance until then and Solve works on whatever
// the last call left in them.
class HumanLookAtTest : public testing::Test
{
protected:
    HumanLookAtTest()
    {
        HumanPoseInit(pose);
        // The target lies up, forward and to one side, so a bone that gets any weight has to turn
        // visibly. The weights stay as HumanPoseInit leaves them, and each test raises just those
        // it studies.
        pose.m_LookAtPosition = {0.6f, 2.2f, 2.0f, 0.0f};
    }
    int32_t Node(int bone) const { return TestHumanFigure::NodeOf(bone); }
    void Rest()
    {
        for (uint32_t i = 0; i < TestHumanFigure::kNodeCount; ++i)
            local[i] = figure.referenceElements[i];
        // The elbows and knees a little bent, so that every limb has a bend plane.
        local[static_cast<size_t>(Node(3))].q = LookTurnAbout(1, 0, 0, 0.4f);
        local[static_cast<size_t>(Node(4))].q = LookTurnAbout(1, 0, 0, 0.4f);
        local[static_cast<size_t>(Node(16))].q = LookTurnAbout(0, 1, 0, 0.6f);
        // The right elbow bends by the opposite angle, which mirrors the left one across the body.
        local[static_cast<size_t>(Node(17))].q = LookTurnAbout(0, 1, 0, -0.6f);
        // The pass takes the global pose as an input beside the local one, so it must match the
        // bends just written.
        Globals();
    }
    void Globals() { SkeletonPoseLocalToGlobal(&figure.skeleton, &local.pose, &global.pose); }
    void Solve()
    {
        HumanSolveLookAtAndGoals(figure.human, pose, local.pose, global.pose, scratch.pose);
        // The globals are rebuilt from the solved local pose, so Pos and Frame report what the
        // local rotations really produce.
        Globals();
    }
    // The nodes whose local rotation the pass changed.
    std::set<int32_t> Solved()
    {
        // Starting from rest on every call keeps one case from building on the result of the case
        // before.
        Rest();
        TestPoseBuffer before(TestHumanFigure::kNodeCount);
        for (uint32_t i = 0; i < TestHumanFigure::kNodeCount; ++i)
            before[i] = local[i];
        Solve();
        std::set<int32_t> changed;
        for (uint32_t i = 0; i < TestHumanFigure::kNodeCount; ++i)
            if (!LookSameRotation(before[i].q, local[i].q) || before[i].t.x != local[i].t.x)
                changed.insert(static_cast<int32_t>(i));
        return changed;
    }
    // The bone's global rotation followed by its post-rotation gives its axes frame, in which the
    // gaze directions and rotation goals of these tests are expressed.
    float4 Frame(int bone)
    {
        const float4 post = figure.AxesOfBone(bone).postRotation;
        return QuatNormalize(QuatMul(global[static_cast<size_t>(Node(bone))].q, post));
    }
    float4 Pos(int bone) { return global[static_cast<size_t>(Node(bone))].t; }

    TestHumanFigure figure;
    TestPoseBuffer local{TestHumanFigure::kNodeCount};
    TestPoseBuffer global{TestHumanFigure::kNodeCount};
    TestPoseBuffer scratch{TestHumanFigure::kNodeCount};
    HumanPose pose;
};

TEST_F(HumanLookAtTest, EachWeightTurnsItsOwnBones)
{
    // With no weight raised, the pass must leave every node exactly as it was.
    EXPECT_TRUE(Solved().empty());
    struct Case
    {
        float4 weight;
        std::set<int32_t> bones;
    } cases[] = {
        {{0.0f, 0.8f, 0.0f, 0.0f}, {7, 8, 9}},
        {{0.0f, 0.0f, 0.8f, 0.0f}, {10, 11}},
        {{0.0f, 0.0f, 0.0f, 0.8f}, {22, 23}},
        {{0.5f, 0.0f, 0.0f, 0.8f}, {22, 23}},
    };
    for (const Case& c : cases)
    {
        pose.m_LookAtWeight = c.weight;
        std::set<int32_t> nodes;
        for (int bone : c.bones)
            nodes.insert(Node(bone));
        // Comparing whole sets checks both directions: each listed bone did turn and no other node
        // did. The last case adds a cone value in x, which by itself brings no further bone into
        // play.
        EXPECT_EQ(Solved(), nodes) << c.weight.y << " " << c.weight.z << " " << c.weight.w;
    }
}

// With a chest the spine turns with half the body weight; without chest and upper chest it takes all of it.
TEST_F(HumanLookAtTest, TheSpineSharesTheBodyWeightWithTheChest)
{
    pose.m_LookAtWeight = {0.0f, 0.8f, 0.0f, 0.0f};
    // The case with the chest must come first, because the bones removed for the second case stay
    // removed in the shared figure.
    for (bool chest : {true, false})
    {
        if (!chest)
        {
            figure.RemoveBone(8);
            figure.RemoveBone(9);
        }
        Rest();
        const int32_t spine = Node(7);
        const float4 before = global[static_cast<size_t>(spine)].q;
        // The reference positions of the eyes are relative to the head, so their midpoint is
        // turned by the head's global rotation and added to its position to get the point the
        // figure looks from.
        const float4 eyes = Scale(Add(figure.referenceElements[static_cast<size_t>(Node(22))].t,
                                       figure.referenceElements[static_cast<size_t>(Node(23))].t), 0.5f);
        const float4 lookFrom = Add(Pos(11), QuatRotate(global[static_cast<size_t>(Node(11))].q, eyes));
        // With a body weight of 0.8 the spine is expected to turn with 0.5 * 0.8 = 0.4 while the
        // chest is there, and with the full 0.8 once both chest bones are gone.
        const float4 expected = HumanAimBone(Pos(7), lookFrom, Frame(11), {0.0f, 1.0f, 0.0f, 0.0f}, pose.m_LookAtPosition, chest ? 0.4f : 0.8f);
        HumanSolveLookAtAndGoals(figure.human, pose, local.pose, global.pose, scratch.pose);
        Globals();
        // The aim is a turn in global space, so it multiplies the old rotation from the left. This
        // holds because nothing above the spine moves.
        EXPECT_GT(LookRotationDot(global[static_cast<size_t>(spine)].q, QuatNormalize(QuatMul(expected, before))), 1.0f - 1e-6f) << chest;
    }
}

TEST_F(HumanLookAtTest, TheHeadAndEyesTurnTowardsTheTarget)
{
    Rest();
    // The head looks along -y of its frame, unlike the eyes, which look along +x of theirs.
    const float4 headGaze0 = QuatRotate(Frame(11), {0.0f, -1.0f, 0.0f, 0.0f});
    auto angleTo = [&](const float4& gaze, const float4& from) {
        const float4 d = Sub(pose.m_LookAtPosition, from);
        return std::acos(std::clamp(Dot3(gaze, d) / (Length3(gaze) * Length3(d)), -1.0f, 1.0f));
    };
    const float before = angleTo(headGaze0, Pos(11));
    pose.m_LookAtWeight = {0.0f, 0.0f, 1.0f, 1.0f};
    Solve();
    // The head only has to more than halve its angle to the target, measured from its own joint;
    // the eyes are held to a thousandth of a radian.
    EXPECT_LT(angleTo(QuatRotate(Frame(11), {0.0f, -1.0f, 0.0f, 0.0f}), Pos(11)), 0.5f * before);
    // Each eye's gaze (+x of its frame) runs at the target.
    for (int eye : {22, 23})
        EXPECT_LT(angleTo(QuatRotate(Frame(eye), {1.0f, 0.0f, 0.0f, 0.0f}), Pos(eye)), 1e-3f) << eye;
}

TEST_F(HumanLookAtTest, TheConeMovesOnlyTargetsOutsideIt)
{
    auto eyeRotations = [&](float cone, const float4& target) {
        pose.m_LookAtWeight = {cone, 0.0f, 0.0f, 1.0f};
        pose.m_LookAtPosition = target;
        Rest();
        Solve();
        // The left eye's local rotation stands for the whole result, since only the eye weight is
        // raised and the head stays at rest.
        return local[static_cast<size_t>(Node(22))].q;
    };
    Rest();
    const float4 gaze = QuatRotate(Frame(11), {0.0f, -1.0f, 0.0f, 0.0f});
    const float4 ahead = Add(Pos(11), Scale(gaze, 2.0f));
    // The sideways 0.3 keeps the target from lying exactly opposite the gaze, where no side would
    // be the nearer one to pull it towards.
    const float4 behind = Sub(Pos(11), Add(Scale(gaze, 2.0f), float4{0.3f, 0.0f, 0.0f, 0.0f}));
    // x = 0.5: a target within 90 degrees of the gaze stays, one behind is pulled towards it.
    EXPECT_GT(LookRotationDot(eyeRotations(0.5f, ahead), eyeRotations(0.0f, ahead)), 1.0f - 1e-6f);
    // A cone of 0 serves as the reference that takes the target as given, so a difference here
    // shows that the cone moved the target.
    EXPECT_LT(LookRotationDot(eyeRotations(0.5f, behind), eyeRotations(0.0f, behind)), 1.0f - 1e-3f);
}

TEST_F(HumanLookAtTest, GoalsAreReachedWithRotationsAfterPositions)
{
    Rest();
    // Both goals are small offsets from the rest stance, whose bent knees and elbows leave the
    // limbs room to reach them.
    const float4 footGoal = Add(Pos(5), float4{0.05f, 0.12f, 0.06f, 0.0f});
    const float4 handGoal = Add(Pos(19), float4{-0.05f, 0.08f, 0.1f, 0.0f});
    HumanGoal& foot = pose.m_GoalArray[kLeftFootGoal];
    foot.m_X.t = footGoal;
    foot.m_X.q = LookTurnAbout(0.2f, 1.0f, 0.1f, 0.7f);
    foot.m_WeightT = 1.0f;
    foot.m_WeightR = 1.0f;
    HumanGoal& hand = pose.m_GoalArray[kRightHandGoal];
    hand.m_X.t = handGoal;
    hand.m_WeightT = 2.0f; // clamped to 1
    Solve();
    EXPECT_LT(Length3(Sub(Pos(5), footGoal)), 1e-4f);
    EXPECT_LT(Length3(Sub(Pos(19), handGoal)), 1e-4f);
    // The rotation goal is the foot frame's, set after every position goal, so it holds at the end.
    EXPECT_GT(LookRotationDot(Frame(5), foot.m_X.q), 1.0f - 1e-5f);
    // The other limbs were not asked to move.
    Globals();
    // Saved before Rest overwrites the globals, to be compared with the same hand in the unsolved
    // stance.
    const float4 leftHand = Pos(18);
    Rest();
    EXPECT_LT(Length3(Sub(leftHand, Pos(18))), 1e-6f);
}

TEST_F(HumanLookAtTest, ThePassAllocatesNothing)
{
    Rest();
    // All look-at weights and every goal's position, rotation and hint weights are above zero, so
    // that no part of the pass is skipped for lack of weight.
    pose.m_LookAtWeight = {0.5f, 0.6f, 0.7f, 0.8f};
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X.t = {0.2f, 0.5f, 0.3f, 0.0f};
        goal.m_WeightT = goal.m_WeightR = goal.m_HintWeightT = 0.5f;
        goal.m_HintT = {0.0f, 0.5f, 1.0f, 0.0f};
    }
    // Created after the buffers and the pose are ready, so that only the pass itself is counted.
    orvan::test::AllocationCounter counter;
    HumanSolveLookAtAndGoals(figure.human, pose, local.pose, global.pose, scratch.pose);
    EXPECT_EQ(counter.Allocations(), 0);
}
}
