// Hinge joints on real bodies: the reset values, limits given in either order, a pendulum about a
// world point, the motor, and the reference angle kept on a body move but not on a new
// connected body.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/RevoluteJoint.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Puts balls with hinges into the default scene and compares what the component reports with what
// the world joint holds.
class HingeJoint2DTest : public Physics2DComponentFixture
{
protected:
    Rigidbody2D& Ball(const char* name, const Vector3f& position)
    {
        GameObject& go = Make(name, position);
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        Add<CircleCollider2D>(go).SetRadius(0.25f);
        return body;
    }
    // Goes through the manager, unlike the inherited Step, which drives the world directly. A
    // failed ASSERT_TRUE leaves this helper only; the calling test carries on.
    void Simulate(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Manager().Simulate(&DefaultScene(), 0.02f));
    }
    // The hinge must have a joint, since the pointer is dereferenced unchecked. Fetch the joint
    // again after a change instead of keeping the reference, because the hinge may have re-created
    // it.
    static const orvan::physics2d::RevoluteJoint& Revolute(const HingeJoint2D& hinge)
    {
        return *static_cast<const orvan::physics2d::RevoluteJoint*>(hinge.GetJoint());
    }
};

TEST_F(HingeJoint2DTest, AddedAtRunTimeItHasTheResetValuesAndSwingsAboutItsWorldPivot)
{
    Rigidbody2D& ball = Ball("Ball", Vector3f(1.0f, 2.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(ball.GetGameObject());
    EXPECT_FALSE(hinge.GetUseMotor());
    EXPECT_FALSE(hinge.GetUseLimits());
    EXPECT_EQ(hinge.GetMotor().m_MotorSpeed, 0.0f);
    EXPECT_EQ(hinge.GetMotor().m_MaximumMotorForce, 10000.0f);
    EXPECT_EQ(hinge.GetLimits().m_LowerAngle, 0.0f);
    EXPECT_EQ(hinge.GetLimits().m_UpperAngle, 359.0f);
    // SetAnchor below relies on this: with it on, the connected anchor follows the anchor, here to
    // 1 - 1 = 0 and 2 + 0 = 2.
    EXPECT_TRUE(hinge.GetAutoConfigureConnectedAnchor());
    ASSERT_NE(hinge.GetJoint(), nullptr);

    // The anchor one unit left of the ball becomes the world pivot (0, 2).
    hinge.SetAnchor(Vector2f(-1.0f, 0.0f));
    EXPECT_NEAR(hinge.GetConnectedAnchor().x, 0.0f, 1e-5f);
    EXPECT_NEAR(hinge.GetConnectedAnchor().y, 2.0f, 1e-5f);
    Simulate(40);
    const b2Vec2 p = ball.GetBody()->GetPosition();
    // After 40 steps of 0.02, or 0.8 seconds, the ball must still be one unit from the pivot and
    // have dropped more than half a unit from its start at y = 2.
    EXPECT_NEAR(b2Distance(p, b2Vec2(0.0f, 2.0f)), 1.0f, 0.01f);
    EXPECT_LT(p.y, 1.5f);
}

TEST_F(HingeJoint2DTest, LimitsInEitherOrderAndTheMotorReachTheWorldJointInRadians)
{
    Rigidbody2D& ball = Ball("Ball", Vector3f(0.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = Add<HingeJoint2D>(ball.GetGameObject());
    JointAngleLimits2D limits;
    limits.m_LowerAngle = 90.0f;
    limits.m_UpperAngle = -90.0f;
    hinge.SetLimits(limits);
    EXPECT_TRUE(hinge.GetUseLimits());
    // Lower 90 and upper -90 arrive sorted and in radians, as -pi/2 and pi/2. SetLimits has also
    // switched the limits on, with no call to do so.
    EXPECT_NEAR(Revolute(hinge).GetLowerLimit(), -1.5707963f, 1e-5f);
    EXPECT_NEAR(Revolute(hinge).GetUpperLimit(), 1.5707963f, 1e-5f);

    JointMotor2D motor;
    motor.m_MotorSpeed = 2e6f;
    motor.m_MaximumMotorForce = -5.0f;
    hinge.SetMotor(motor);
    // Speed is capped at 1e6 and a negative force becomes 0. Setting a motor also enables it on
    // the world joint.
    EXPECT_EQ(hinge.GetMotor().m_MotorSpeed, 1e6f);
    EXPECT_EQ(hinge.GetMotor().m_MaximumMotorForce, 0.0f);
    EXPECT_TRUE(Revolute(hinge).IsMotorEnabled());
}

TEST_F(HingeJoint2DTest, AMovedBodyKeepsTheReferenceAngleANewConnectedBodyStartsFromTheCurrentOne)
{
    Rigidbody2D& a = Ball("A", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& b = Ball("B", Vector3f(1.0f, 0.0f, 0.0f));
    a.SetGravityScale(0.0f);
    b.SetGravityScale(0.0f);
    HingeJoint2D& hinge = Add<HingeJoint2D>(a.GetGameObject());
    hinge.SetConnectedBody(&b);
    EXPECT_NEAR(Revolute(hinge).GetReferenceAngle(), 0.0f, 1e-6f);

    // B turns; its transform is then moved from outside: the re-created joint keeps the angle.
    const float h = std::sqrt(0.5f);
    // A quarter turn about z: the sine and cosine of half the angle, 45 degrees, are both the
    // square root of one half.
    b.GetGameObject().GetTransformPtr<Transform>()->SetRotation(Quaternionf(0.0f, 0.0f, h, h));
    // Carries the moved transform over to the body, which is when the joint is re-created.
    Manager().SyncTransforms();
    ASSERT_NE(hinge.GetJoint(), nullptr);
    EXPECT_TRUE(hinge.HasSavedReferenceAngle());
    EXPECT_NEAR(Revolute(hinge).GetReferenceAngle(), 0.0f, 1e-6f);

    // Going through null makes the next call a real change of body. The saved angle is then not
    // used, and the new joint measures B's current turn against A: 90 - 0 degrees, or 1.5708.
    hinge.SetConnectedBody(nullptr);
    hinge.SetConnectedBody(&b);
    EXPECT_NEAR(Revolute(hinge).GetReferenceAngle(), 1.5707963f, 1e-4f);
}
}
