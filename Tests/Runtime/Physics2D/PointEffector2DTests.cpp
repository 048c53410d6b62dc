// Point effectors on real bodies: the reset values and the stored-value checks, the generator's
// shared sequence, pulls and pushes with the three force modes and the distance floor, the mean of
// several records, drag, bodies that are not dynamic, and the collider mask in the filter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Bodies start at rest in a world without gravity, so the motion these tests look for comes from
// the effector alone. Field makes the area, Body puts small circles in it, and Simulate has to run
// before the effector has contacts to work on.
class PointEffector2DTest : public Physics2DComponentFixture
{
protected:
    void SetUp() override
    {
        Physics2DComponentFixture::SetUp();
        World().SetGravity(b2Vec2(0.0f, 0.0f));
    }
    // A static field: a trigger circle used by the effector on the same GameObject.
    PointEffector2D& Field(float radius = 5.0f)
    {
        // The circle is made a trigger used by the effector before the effector is added. With no
        // position given, the field stands at the origin, which the expected directions below are
        // measured from. A radius of 5 covers the farthest collider here, at (2, 1).
        GameObject& go = Make("Field");
        CircleCollider2D& circle = Add<CircleCollider2D>(go);
        circle.SetRadius(radius);
        circle.SetIsTrigger(true);
        circle.SetUsedByEffector(true);
        return Add<PointEffector2D>(go);
    }
    Rigidbody2D& Body(const char* name, const Vector3f& position, Rigidbody2D::BodyType type = Rigidbody2D::kDynamic)
    {
        // The type is set before the collider is added, so the circle is made for a body that
        // already has its final type.
        GameObject& go = Make(name, position);
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        body.SetBodyType(type);
        Add<CircleCollider2D>(go).SetRadius(0.1f);
        return body;
    }
    void Simulate(int steps = 1)
    {
        // An ASSERT leaves only the function it stands in. A failed step ends this helper, and the
        // calling test goes on.
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Manager().Simulate(&DefaultScene(), 0.02f));
    }
};

TEST_F(PointEffector2DTest, ResetValuesLoadedValueChecksAndNonFiniteSetters)
{
    PointEffector2D& effector = Field();
    EXPECT_EQ(effector.GetForceMagnitude(), -10.0f);
    EXPECT_EQ(effector.GetForceVariation(), 0.0f);
    EXPECT_EQ(effector.GetDistanceScale(), 1.0f);
    EXPECT_EQ(effector.GetForceSource(), PointEffector2D::kRigidbodyPoint);
    EXPECT_EQ(effector.GetForceTarget(), PointEffector2D::kRigidbodyPoint);
    EXPECT_EQ(effector.GetForceMode(), PointEffector2D::kConstant);
    EXPECT_EQ(effector.GetDrag(), 0.0f);
    EXPECT_TRUE(effector.GetUseColliderMask());
    EXPECT_EQ(effector.GetColliderMask(), 0xFFFFFFFFu);

    // Values out of range go to a fixed fallback, not to the nearest bound: mode -1 becomes 2 just
    // as 7 does, and points 5 and -3 both become 0. The last row shows that valid values are kept.
    const struct
    {
        int32_t mode, expectedMode, point, expectedPoint;
    } cases[] = {{7, 2, 5, 0}, {-1, 2, -3, 0}, {1, 1, 1, 1}};
    for (const auto& c : cases)
    {
        effector.SetForceMode(c.mode);
        effector.SetForceSource(c.point);
        EXPECT_EQ(effector.GetForceMode(), c.expectedMode) << c.mode;
        EXPECT_EQ(effector.GetForceSource(), c.expectedPoint) << c.point;
    }
    // Zero is raised to a small positive floor.
    effector.SetDistanceScale(0.0f);
    EXPECT_FLOAT_EQ(effector.GetDistanceScale(), 1e-4f);

    // Capture starts after the setters above, so the count of two belongs to the two non-finite
    // values: one warning each, with the old value kept.
    orvan::test::LogCapture log;
    effector.SetForceMagnitude(std::numeric_limits<float>::quiet_NaN());
    effector.SetDrag(std::numeric_limits<float>::infinity());
    EXPECT_EQ(effector.GetForceMagnitude(), -10.0f);
    EXPECT_EQ(effector.GetDrag(), 0.0f);
    EXPECT_EQ(log.CountOfType(LogType_Warning), 2u);
}

TEST_F(PointEffector2DTest, EveryNewEffectorDrawsTheSameSequenceInTheUnitRange)
{
    // The two effectors differ in age and in set-up, since the second has no collider at all.
    // Equal draws therefore show that the sequence depends on neither.
    PointEffector2D& a = Field();
    GameObject& other = Make("Other");
    PointEffector2D& b = Add<PointEffector2D>(other);
    for (int i = 0; i < 1000; ++i)
    {
        // Each effector is drawn once per round. An extra draw from one of them would shift its
        // sequence and break the comparison. Both ends of the range, 0 and 1, are allowed.
        const float r = a.NextRandom();
        EXPECT_EQ(r, b.NextRandom());
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
    }
}

TEST_F(PointEffector2DTest, TheForceModesFallOffFromAFloorOfOneAndOnlyDynamicBodiesMove)
{
    // The force is 10 divided by the distance to the power 0, 1 or 2, so at distance 2 it is 10, 5
    // or 2.5. At distance 0.5 the floor of one keeps it at 10, where the bare formulas would give
    // 20 and 40.
    const struct
    {
        int32_t mode;
        float atOne, atTwo, atHalf;
    } cases[] = {{PointEffector2D::kConstant, 10.0f, 10.0f, 10.0f},
        {PointEffector2D::kInverseLinear, 10.0f, 5.0f, 10.0f},
        {PointEffector2D::kInverseSquared, 10.0f, 2.5f, 10.0f}};
    PointEffector2D& effector = Field();
    effector.SetForceMagnitude(10.0f);
    Rigidbody2D& one = Body("One", Vector3f(1.0f, 0.0f, 0.0f));
    Rigidbody2D& two = Body("Two", Vector3f(0.0f, -2.0f, 0.0f));
    Rigidbody2D& half = Body("Half", Vector3f(-0.5f, 0.0f, 0.0f));
    Rigidbody2D& kinematic = Body("Kinematic", Vector3f(0.0f, 1.0f, 0.0f), Rigidbody2D::kKinematic);
    // One step finds the overlaps. The kinematic body is among the four contacts, so it is left
    // unmoved by the force rule and not by a lack of contact.
    Simulate();
    ASSERT_EQ(effector.GetContacts().size(), 4u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        effector.SetForceMode(c.mode);
        // No step runs between the cases, so forces add up on the bodies from one case to the
        // next. Each case is judged by the difference from these readings.
        const b2Vec2 before[4] = {one.GetBody()->GetForce(), two.GetBody()->GetForce(), half.GetBody()->GetForce(),
            kinematic.GetBody()->GetForce()};
        effector.ApplyEffect(0.02f);
        // Positive magnitudes push away from the source at the field's origin.
        EXPECT_NEAR(one.GetBody()->GetForce().x - before[0].x, c.atOne, 1e-4f);
        // Two stands below the source and Half to its left, so a push away from the origin is
        // negative on their axes.
        EXPECT_NEAR(two.GetBody()->GetForce().y - before[1].y, -c.atTwo, 1e-4f);
        EXPECT_NEAR(half.GetBody()->GetForce().x - before[2].x, -c.atHalf, 1e-4f);
        EXPECT_EQ(kinematic.GetBody()->GetForce().y - before[3].y, 0.0f);
    }
    // These steps run with the last mode of the table, the inverse square.
    Simulate(10);
    EXPECT_GT(one.GetBody()->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(kinematic.GetBody()->GetPosition().y, 1.0f);
}

TEST_F(PointEffector2DTest, ABodyWithTwoCollidersGetsTheMeanForceAtTheMeanPointAndDragSlowsIt)
{
    PointEffector2D& effector = Field();
    Rigidbody2D& body = Body("Body", Vector3f(2.0f, 0.0f, 0.0f));
    // The part has a collider but no rigid body of its own, so its circle belongs to the parent's
    // body. That gives one body two contact records.
    GameObject& part = Make("Part", Vector3f(2.0f, 1.0f, 0.0f), &body.GetGameObject());
    part.GetTransformPtr<Transform>()->SetPosition(Vector3f(2.0f, 1.0f, 0.0f));
    Add<CircleCollider2D>(part).SetRadius(0.1f);
    Simulate();
    ASSERT_EQ(effector.GetContacts().size(), 2u);
    // With the collider as target, each record pulls from its own circle's position, so the two
    // directions differ.
    effector.SetForceTarget(PointEffector2D::kColliderPoint);
    const b2Vec2 before = body.GetBody()->GetForce();
    effector.ApplyEffect(0.02f);
    // Towards the origin from (2, 0) and from (2, 1): the mean of the two unit pulls of 10.
    const float inv = 1.0f / std::sqrt(5.0f);
    // The pull at (2, 0) is (-10, 0) and the one at (2, 1) is about (-8.94, -4.47). Their mean is
    // about (-9.47, -2.24); a sum would be twice that.
    EXPECT_NEAR(body.GetBody()->GetForce().x - before.x, 0.5f * (-10.0f - 20.0f * inv), 1e-3f);
    EXPECT_NEAR(body.GetBody()->GetForce().y - before.y, 0.5f * (-10.0f * inv), 1e-3f);

    // With no magnitude, drag is the only effect left. The speed is divided by 1 + 1 * 0.02,
    // giving about 0.98039; multiplying by 1 - 0.02 would give 0.98 and miss the tolerance.
    effector.SetForceMagnitude(0.0f);
    effector.SetDrag(1.0f);
    body.GetBody()->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    effector.ApplyEffect(0.02f);
    EXPECT_NEAR(body.GetBody()->GetLinearVelocity().x, 1.0f / 1.02f, 1e-6f);
}

TEST_F(PointEffector2DTest, AMaskWithoutABodysLayerKeepsItOutUntilTheMaskIsSwitchedOff)
{
    PointEffector2D& effector = Field();
    // Every layer but 9 is let through. The body is put on layer 9 before the first step, so no
    // contact exists from an earlier layer.
    effector.SetColliderMask(~(1u << 9));
    Rigidbody2D& body = Body("Body", Vector3f(1.0f, 0.0f, 0.0f));
    body.GetGameObject().SetLayer(9);
    Simulate(3);
    EXPECT_TRUE(effector.GetContacts().empty());
    effector.SetUseColliderMask(false);
    // The fixtures are filtered again so the existing overlap is asked anew.
    effector.RefreshEffectorColliders();
    Simulate(2);
    EXPECT_EQ(effector.GetContacts().size(), 1u);
    // The reset magnitude of -10 pulls, so the body has moved from x = 1 towards the origin.
    EXPECT_LT(body.GetBody()->GetPosition().x, 1.0f);
}
}
