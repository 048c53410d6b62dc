// Spring joints on real bodies: the reset values, the distance set at connection and changed in
// place, the clamps, a joint holding a body to the world, the warnings, re-creation when a body's
// transform is moved, and breaking: "OnJointBreak2D" once, then the component goes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/World/DistanceJoint.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Lives at namespace scope because the handler is a plain function pointer with no test object to
// reach; SetUp zeroes it before each test.
int gJointBreaks = 0;

void CountJointBreak(Object*, int, MessageData&)
{
    ++gJointBreaks;
}

class SpringJoint2DTest : public Physics2DComponentFixture
{
protected:
    static void SetUpTestSuite()
    {
        EnsureGameObjectSystemStarted();
        // Registered for the circle collider class, which Ball puts on its objects: a break
        // message sent to a ball finds this handler, while an object without a circle would count
        // nothing.
        GetMessageHandlers().RegisterMessageHandler(CircleCollider2D::GetClassTypeStatic(), kOnJointBreak2D, &CountJointBreak,
            kOnJointBreak2D.parameterType);
        GetMessageHandlers().Build();
    }
    void SetUp() override
    {
        Physics2DComponentFixture::SetUp();
        // The handler stays registered for the whole suite, so breaks counted by an earlier test
        // would otherwise carry over.
        gJointBreaks = 0;
    }
    // The radius of 0.25 keeps balls a unit apart from touching (0.5 is left between them), so
    // contacts do not disturb the joint.
    Rigidbody2D& Ball(const char* name, const Vector3f& position)
    {
        GameObject& go = Make(name, position);
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        Add<CircleCollider2D>(go).SetRadius(0.25f);
        return body;
    }
    void Simulate(int steps = 1)
    {
        // Steps of 0.02 s, so 50 steps are one second. A failed assertion leaves only this helper;
        // the calling test goes on.
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Manager().Simulate(&DefaultScene(), 0.02f));
    }
    // Measured from the body's position, so it matches the joint's length only while the joint's
    // own anchor lies there.
    static float Distance(const Rigidbody2D& a, const b2Vec2& b) { return b2Distance(a.GetBody()->GetPosition(), b); }
};

TEST_F(SpringJoint2DTest, AddedAtRunTimeItHasTheResetValuesAndHoldsItsBodyToTheWorld)
{
    {
        // Without a body to join nothing is configured, so the reset values show.
        orvan::test::LogCapture log;
        // The joint warns when its object has no body; this capture takes that warning and ends
        // with the block.
        GameObject& loose = Make("Loose");
        const SpringJoint2D& reset = Add<SpringJoint2D>(loose);
        EXPECT_FLOAT_EQ(reset.GetDistance(), 1.0f);
        EXPECT_EQ(reset.GetDampingRatio(), 0.0f);
        EXPECT_EQ(reset.GetFrequency(), 1.0f);
        EXPECT_TRUE(reset.GetAutoConfigureDistance());
        EXPECT_FALSE(reset.GetAutoConfigureConnectedAnchor());
        EXPECT_FALSE(reset.IsBreakable());
        EXPECT_EQ(reset.GetConnectedBody(), nullptr);
    }
    Rigidbody2D& ball = Ball("Ball", Vector3f(0.0f, 0.0f, 0.0f));
    SpringJoint2D& spring = Add<SpringJoint2D>(ball.GetGameObject());
    EXPECT_TRUE(DefaultScene().breakableJoints.empty());

    // A rigid rod of 2 to the world point (0, 2): the ball swings below it but keeps the length.
    spring.SetConnectedAnchor(Vector2f(0.0f, 2.0f));
    // Frequency 0 makes the joint rigid. At the reset value of 1 Hz the ball's weight would
    // stretch it by about 9.8 / (2 pi)^2 = 0.25, far past the tolerance below.
    spring.SetFrequency(0.0f);
    // With this left on, connecting could replace the 2 set next by a measured distance.
    spring.SetAutoConfigureDistance(false);
    spring.SetDistance(2.0f);
    ASSERT_NE(spring.GetJoint(), nullptr);
    // The sideways push makes the ball swing, so the length is checked under motion and not just
    // at rest.
    ball.GetBody()->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    Simulate(50);
    EXPECT_NEAR(Distance(ball, b2Vec2(0.0f, 2.0f)), 2.0f, 0.02f);
}

TEST_F(SpringJoint2DTest, ConnectingSetsTheDistanceWhichThenChangesInPlaceWithinItsClamps)
{
    Rigidbody2D& a = Ball("A", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& b = Ball("B", Vector3f(3.0f, 4.0f, 0.0f));
    SpringJoint2D& spring = Add<SpringJoint2D>(a.GetGameObject());
    // Auto-configuration is on after a reset, so connecting measures the gap between the bodies:
    // sqrt(3 * 3 + 4 * 4) = 5.
    spring.SetConnectedBody(&b);
    EXPECT_NEAR(spring.GetDistance(), 5.0f, 1e-5f);
    // Kept to show that SetDistance alters the live joint: the same pointer must come back,
    // already carrying the new length.
    const orvan::physics2d::Joint* joint = spring.GetJoint();
    ASSERT_NE(joint, nullptr);
    spring.SetDistance(0.2f);
    EXPECT_EQ(spring.GetJoint(), joint);
    EXPECT_FLOAT_EQ(static_cast<const orvan::physics2d::DistanceJoint*>(joint)->GetLength(), 0.2f);

    // The first row goes below the distance and frequency limits and above the ratio's; the second
    // does the reverse for distance and ratio, and its frequency of 3 passes unchanged.
    const struct
    {
        float distance, ratio, frequency;
        float expectedDistance, expectedRatio, expectedFrequency;
    } cases[] = {{0.0f, 2.0f, -1.0f, 0.005f, 1.0f, 0.0f}, {2e6f, -1.0f, 3.0f, 1e6f, 0.0f, 3.0f}};
    for (const auto& c : cases)
    {
        spring.SetDistance(c.distance);
        spring.SetDampingRatio(c.ratio);
        spring.SetFrequency(c.frequency);
        EXPECT_FLOAT_EQ(spring.GetDistance(), c.expectedDistance);
        EXPECT_FLOAT_EQ(spring.GetDampingRatio(), c.expectedRatio);
        EXPECT_FLOAT_EQ(spring.GetFrequency(), c.expectedFrequency);
    }
    // Opened after the table, so the count below covers only the NaN call.
    orvan::test::LogCapture log;
    // NaN is refused with a warning, not clamped, and the distance keeps its last value. That is
    // the 1e6 of the table's last row, so reordering the rows changes the expectation.
    spring.SetDistance(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(spring.GetDistance(), 1e6f);
    EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);

    // Moving a body's transform re-creates the joint.
    a.GetGameObject().GetTransformPtr<Transform>()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // The joint is rebuilt here, so the pointer saved earlier must not be used any more; the
    // checks ask the component again.
    Manager().SyncTransforms();
    EXPECT_NE(spring.GetJoint(), nullptr);
    EXPECT_EQ(spring.GetJoint()->GetBodyB(), b.GetBody());
}

TEST_F(SpringJoint2DTest, AJointToItsOwnBodyOrWithoutABodyWarnsAndBuildsNothing)
{
    Rigidbody2D& a = Ball("A", Vector3f(0.0f, 0.0f, 0.0f));
    SpringJoint2D& spring = Add<SpringJoint2D>(a.GetGameObject());
    orvan::test::LogCapture log;
    spring.SetConnectedBody(&a);
    EXPECT_EQ(spring.GetJoint(), nullptr);
    EXPECT_TRUE(log.HasMessage("Cannot create the 2D joint on 'A' because it connects to itself.\n"));

    GameObject& loose = Make("Loose");
    SpringJoint2D& orphan = Add<SpringJoint2D>(loose);
    EXPECT_EQ(orphan.GetJoint(), nullptr);
    EXPECT_TRUE(log.HasMessage("Cannot create 2D joint on 'Loose' because somehow the Joint2D is on a GameObject with no Rigidbody2D.\n"));
}

TEST_F(SpringJoint2DTest, AnOverloadedJointHearsOnJointBreak2DOnceAndGoes)
{
    Rigidbody2D& a = Ball("A", Vector3f(0.0f, 0.0f, 0.0f));
    // A static body stays put while B falls. If both fell together, nothing would load the spring.
    a.SetBodyType(Rigidbody2D::kStatic);
    Rigidbody2D& b = Ball("B", Vector3f(0.0f, -1.0f, 0.0f));
    SpringJoint2D& spring = Add<SpringJoint2D>(b.GetGameObject());
    // Taken now because the break destroys the component, after which the reference must not be
    // touched.
    const int32_t id = spring.GetInstanceID();
    spring.SetConnectedBody(&a);
    // At 1 Hz on mass 1 the spring pulls with about 39 per unit of stretch, so 0.5 is passed after
    // roughly 0.013 units, well within the fall of five steps.
    spring.SetBreakForce(0.5f);
    ASSERT_EQ(DefaultScene().breakableJoints.size(), 1u);
    // Gravity on a body of mass 1 loads the spring by about 9.8.
    Simulate(5);
    EXPECT_EQ(gJointBreaks, 1);
    EXPECT_EQ(InstanceIdToObject(id), nullptr);
    EXPECT_TRUE(DefaultScene().breakableJoints.empty());
    EXPECT_EQ(b.GetBody()->GetJointList(), nullptr);
    // Further steps show that the message is not sent again once the joint has gone.
    Simulate(5);
    EXPECT_EQ(gJointBreaks, 1);
}
}
