// The hand helpers: the rest pose, the copy of the degrees of freedom alone, and the finger bone rotations that
// take the spread on the proximal phalange only and skip missing bones.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Stridel/HandPose.h"
#include <cmath>

#include "Tests/Support/Animation/TestSkeleton.h"

namespace
{
using namespace stridel;

TEST(HandPose, TheRestPoseIsTheIdentityGrabAndZeroDegrees)
{
    HandPose pose;
    pose.m_GrabX.t.x = 3.0f;
    pose.m_DoFArray[19] = 1.0f;
    pose.m_Grab = 0.5f;
    InitHandPose(pose);
    EXPECT_EQ(pose.m_GrabX.t.x, 0.0f);
    EXPECT_EQ(pose.m_GrabX.q.w, 1.0f);
    EXPECT_EQ(pose.m_GrabX.s.y, 1.0f);
    EXPECT_EQ(pose.m_DoFArray[19], 0.0f);
    EXPECT_EQ(pose.m_Grab, 0.0f);
}

TEST(HandPose, CopyingDegreesLeavesTheGrabAlone)
{
    HandPose source, destination;
    for (int i = 0; i < kHandDoFCount; ++i)
        source.m_DoFArray[i] = static_cast<float>(i);
    source.m_Grab = 1.0f;
    destination.m_Grab = 0.25f;
    destination.m_GrabX.t.y = 2.0f;
    CopyHandPoseDoF(source, destination);
    EXPECT_EQ(destination.m_DoFArray[7], 7.0f);
    EXPECT_EQ(destination.m_Grab, 0.25f);
    EXPECT_EQ(destination.m_GrabX.t.y, 2.0f);
}

TEST(HandPose, FingerBonesTakeStretchAndOnlyTheProximalTakesTheSpread)
{
    orvan::test::TestSkeleton skeleton({-1, 0, 1, 2, 0}, {1, 2, 3, 4, 5});
    orvan::test::TestPose pose(5);
    // Only the index finger's three bones and the thumb's proximal are present.
    std::vector<int32_t> map(15, -1);
    map[0] = 4;
    map[3] = 1;
    map[4] = 2;
    map[5] = 3;
    HandPose hand;
    for (int i = 0; i < kHandDoFCount; ++i)
        hand.m_DoFArray[i] = 0.1f * static_cast<float>(i + 1);
    HandPoseToSkeletonPose(map.data(), skeleton.skeleton, hand, pose.pose);
    struct Expected
    {
        int node;
        float spread, stretch;
    };
    // Thumb proximal: spread 0.2, "1 Stretched" 0.1; index: spread 0.6 then stretches 0.5, 0.7, 0.8. The nodes
    // have no axes, so each rotation is the normalised (0, spread, stretch, 1).
    const Expected expected[] = {{4, 0.2f, 0.1f}, {1, 0.6f, 0.5f}, {2, 0.0f, 0.7f}, {3, 0.0f, 0.8f}};
    for (const Expected& e : expected)
    {
        const float n = std::sqrt(e.spread * e.spread + e.stretch * e.stretch + 1.0f);
        EXPECT_EQ(pose[e.node].q.x, 0.0f) << e.node;
        EXPECT_FLOAT_EQ(pose[e.node].q.y, e.spread / n) << e.node;
        EXPECT_FLOAT_EQ(pose[e.node].q.z, e.stretch / n) << e.node;
        EXPECT_FLOAT_EQ(pose[e.node].q.w, 1.0f / n) << e.node;
    }
    EXPECT_EQ(pose[0].q.w, 1.0f) << "a node no finger bone names is left alone";

    const std::vector<int32_t> none(15, -1);
    orvan::test::TestPose untouched(5);
    HandPoseToSkeletonPose(none.data(), skeleton.skeleton, hand, untouched.pose);
    EXPECT_EQ(untouched[1].q.x, 0.0f);
}

TEST(HandPose, TheWordsOfTheHand)
{
    EXPECT_STREQ(GetFingerName(0), "Thumb");
    EXPECT_STREQ(GetFingerName(4), "Little");
    EXPECT_STREQ(GetPhalangeName(1), "Intermediate");
    EXPECT_STREQ(GetFingerDoFName(1), "Spread");
    EXPECT_STREQ(GetFingerDoFName(3), "3 Stretched");
}
}
