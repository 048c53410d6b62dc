// The stored forms of the joints and the point effector: field order, meta flags, the layout
// version, round trips through both reads, and the loaded-value checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// Needs the object system only. Joints and effectors are created as bare objects with no physics
// scene, because just their stored form and value checks are exercised.
class JointEffectorTransferTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

// Looks at level 1 only, so a member nested inside a field cannot match by name. A missing field
// records a failure as well as returning 0, since 0 alone could pass for a field with no flags
// set.
uint32_t MetaOf(const TypeTree& tree, const char* name)
{
    for (size_t i = 1; i < tree.NodeCount(); ++i)
        if (tree.m_Nodes[i].m_Level == 1 && std::string(tree.GetFieldName(tree.m_Nodes[i])) == name)
            return tree.m_Nodes[i].m_MetaFlag;
    ADD_FAILURE() << name;
    return 0;
}

TEST_F(JointEffectorTransferTest, TheSpringAndTheHingeStoreTheirFieldsInOrderAtVersionFour)
{
    orvan::test::CreatedObjects<SpringJoint2D> springs;
    SpringJoint2D& spring = *springs.Create();
    spring.Reset();
    spring.SetBreakForce(12.0f);
    orvan::test::ExpectRoundTrips(spring, springs, "SpringJoint2D");
    const TypeTree springTree = orvan::test::OwnTypeTree(spring, "SpringJoint2D");
    EXPECT_EQ(springTree.m_Nodes[0].m_Version, 4);
    EXPECT_EQ(orvan::test::TopLevelFieldNames(springTree),
        (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_EnableCollision", "m_ConnectedRigidBody", "m_BreakForce",
            "m_BreakTorque", "m_AutoConfigureConnectedAnchor", "m_Anchor", "m_ConnectedAnchor", "m_AutoConfigureDistance",
            "m_Distance", "m_DampingRatio", "m_Frequency"}));
    EXPECT_EQ(MetaOf(springTree, "m_BreakForce") & 1u, 1u);
    // The mask keeps two bits, 0x800000 and 0x200000. The anchor has just the lower one, the
    // connected anchor has both; other flags are not compared.
    EXPECT_EQ(MetaOf(springTree, "m_Anchor") & 0xA00000u, 0x200000u);
    EXPECT_EQ(MetaOf(springTree, "m_ConnectedAnchor") & 0xA00000u, 0xA00000u);

    orvan::test::CreatedObjects<HingeJoint2D> hinges;
    HingeJoint2D& hinge = *hinges.Create();
    hinge.Reset();
    orvan::test::ExpectRoundTrips(hinge, hinges, "HingeJoint2D");
    // The first nine names are the ones the spring also starts with, in the same order; the
    // hinge's own fields follow them.
    EXPECT_EQ(orvan::test::TopLevelFieldNames(orvan::test::OwnTypeTree(hinge, "HingeJoint2D")),
        (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_EnableCollision", "m_ConnectedRigidBody", "m_BreakForce",
            "m_BreakTorque", "m_AutoConfigureConnectedAnchor", "m_Anchor", "m_ConnectedAnchor", "m_UseMotor", "m_Motor",
            "m_UseLimits", "m_AngleLimits"}));
}

TEST_F(JointEffectorTransferTest, LoadedJointAndEffectorValuesAreCheckedAndNonFiniteOnesRefused)
{
    orvan::test::CreatedObjects<SpringJoint2D> springs;
    SpringJoint2D& spring = *springs.Create();
    spring.Reset();
    spring.SetBreakForce(-3.0f);
    spring.SetBreakTorque(0.0f);
    // Whether the setter or this check does the clamping is left open: a force of -3 must end up
    // as 0, and a torque of 0 must stay 0.
    spring.CheckConsistency();
    EXPECT_EQ(spring.GetBreakForce(), 0.0f);
    EXPECT_EQ(spring.GetBreakTorque(), 0.0f);

    orvan::test::CreatedObjects<PointEffector2D> effectors;
    PointEffector2D& effector = *effectors.Create();
    effector.Reset();
    orvan::test::ExpectRoundTrips(effector, effectors, "PointEffector2D");
    const TypeTree tree = orvan::test::OwnTypeTree(effector, "PointEffector2D");
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree),
        (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_UseColliderMask", "m_ColliderMask", "m_ForceMagnitude",
            "m_ForceVariation", "m_DistanceScale", "m_ForceSource", "m_ForceTarget", "m_ForceMode", "m_Drag", "m_AngularDrag"}));

    // Capture starts here so that the two refused values below are the only source of warnings in
    // the count.
    orvan::test::LogCapture log;
    effector.SetForceMagnitude(std::numeric_limits<float>::infinity());
    spring.SetDampingRatio(std::numeric_limits<float>::quiet_NaN());
    // A refused value leaves the old one in place, so the magnitude is still -10 and the damping
    // ratio still 0. Infinity and NaN are both turned away, with one warning for each call.
    EXPECT_EQ(effector.GetForceMagnitude(), -10.0f);
    EXPECT_EQ(spring.GetDampingRatio(), 0.0f);
    EXPECT_EQ(log.CountOfType(LogType_Warning), 2u);
}
}
