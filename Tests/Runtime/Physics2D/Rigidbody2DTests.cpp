// Rigid bodies on real GameObjects: the body made on awake, the mass rule, the setters and their
// guards, forces, constraints and the loaded-value checks.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Runtime/Physics2D/Physics2DComponentFixture.h"
#include "Tests/Runtime/Physics2D/Rigidbody2DStoredFieldAccess.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Rigidbody2DTest = Physics2DComponentFixture;

// Covers the path from a new component to its simulated body: stored defaults, pose taken from the
// transform, then a fall under the default gravity.
TEST_F(Rigidbody2DTest, AddedAtRunTimeItIsADynamicUnitMassBodyAtTheTransformsPoseAndFalls)
{
    GameObject& go = Make("Body", Vector3f(1.0f, 2.0f, 0.0f));
    // A quarter turn about the view axis, stored with a negative w: the angle is still +90 degrees.
    const float h = std::sqrt(0.5f);
    go.GetTransformPtr<Transform>()->SetRotation(Quaternionf(0.0f, 0.0f, -h, -h));
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    EXPECT_EQ(body.GetBodyType(), Rigidbody2D::kDynamic);
    EXPECT_EQ(body.GetMass(), 1.0f);
    EXPECT_EQ(body.GetDrag(), 0.0f);
    EXPECT_FLOAT_EQ(body.GetAngularDrag(), 0.05f);
    EXPECT_EQ(body.GetGravityScale(), 1.0f);
    EXPECT_EQ(body.GetSleepingMode(), Rigidbody2D::kStartAwake);
    EXPECT_TRUE(body.GetSimulated());
    EXPECT_EQ(body.GetConstraints(), 0);
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(body.GetBody()->GetType(), orvan::physics2d::kDynamicBody);
    // The simulated body points back to its component.
    EXPECT_EQ(body.GetBody()->GetUserData(), &body);
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 1.0f, 1e-6f);
    EXPECT_NEAR(body.GetBody()->GetPosition().y, 2.0f, 1e-6f);
    // Twice atan2(-h, -h) is -270 degrees. The same rotation has to come out as +90, so the sign
    // shared by z and w must not matter.
    EXPECT_NEAR(body.GetBody()->GetAngle(), 3.14159265f / 2.0f, 1e-5f);
    // The body weighs 1 although it has no collider yet.
    EXPECT_EQ(body.GetBody()->GetMass(), 1.0f);

    Step(10);
    EXPECT_LT(body.GetBody()->GetPosition().y, 2.0f);
    EXPECT_LT(body.GetVelocity().y, 0.0f);
}

TEST_F(Rigidbody2DTest, TheMassIsTheStoredMassAndTheFixturesGiveOnlyTheCentreAndTheInertiaShape)
{
    GameObject& go = Make("Body");
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    // The box is moved off the body's origin so that the centre of mass has somewhere to go: it
    // follows the fixture to x = 1 while the mass stays at the stored 1.
    box.SetOffset(Vector2f(1.0f, 0.0f));
    EXPECT_EQ(body.GetBody()->GetMass(), 1.0f);
    EXPECT_NEAR(body.GetCenterOfMass().x, 1.0f, 1e-5f);
    // Read at mass 1 and compared after the mass is doubled. The shape is unchanged, so the
    // inertia must double with the mass and the centre must stay.
    const float inertia = body.GetBody()->GetInertia();
    body.SetMass(2.0f);
    EXPECT_EQ(body.GetBody()->GetMass(), 2.0f);
    EXPECT_NEAR(body.GetBody()->GetInertia(), 2.0f * inertia, 1e-5f);
    EXPECT_NEAR(body.GetCenterOfMass().x, 1.0f, 1e-5f);

    struct Case
    {
        float given, stored;
    };
    // The mass is held between 1e-4 and 1e6. Zero is raised to the lower bound, 5e6 is cut to the
    // upper one, and 3 passes unchanged.
    for (const Case& c : {Case{0.0f, 1e-4f}, Case{5e6f, 1e6f}, Case{3.0f, 3.0f}})
    {
        body.SetMass(c.given);
        EXPECT_EQ(body.GetMass(), c.stored) << c.given;
    }

    // Auto mass writes the density mass back, a unit box of density 2 weighs 2 (the skin radius
    // adds a little), and SetMass is refused.
    box.SetDensity(2.0f);
    body.SetUseAutoMass(true);
    // The box changes again while auto mass is on, and the mass must still be that of the fixtures
    // afterwards.
    box.SetOffset(Vector2f(0.0f, 0.0f));
    EXPECT_NEAR(body.GetMass(), 2.0f, 0.1f);
    EXPECT_EQ(body.GetBody()->GetMass(), body.GetMass());
    orvan::test::LogCapture log;
    // The computed mass is kept for comparison because the skin makes it differ a little from 2.
    const float autoMass = body.GetMass();
    body.SetMass(7.0f);
    EXPECT_EQ(body.GetMass(), autoMass);
    EXPECT_TRUE(log.HasMessage("Mass cannot be set on the rigid-body when it is using auto-mass."));
}

TEST_F(Rigidbody2DTest, SettersGivenValuesThatAreNotFiniteWarnAndKeepTheirValues)
{
    Rigidbody2D& body = Add<Rigidbody2D>(Make("Body"));
    // A drag other than the default 0 tells a kept value from one that was reset.
    body.SetDrag(2.0f);
    orvan::test::LogCapture log;
    body.SetMass(NAN);
    body.SetDrag(INFINITY);
    body.SetAngularDrag(NAN);
    body.SetGravityScale(-INFINITY);
    EXPECT_EQ(body.GetMass(), 1.0f);
    EXPECT_EQ(body.GetDrag(), 2.0f);
    EXPECT_FLOAT_EQ(body.GetAngularDrag(), 0.05f);
    EXPECT_EQ(body.GetGravityScale(), 1.0f);
    // The simulated body must not have received the infinite damping either.
    EXPECT_EQ(body.GetBody()->GetLinearDamping(), 2.0f);
    // One warning for each of the four setters, and each entry carries this body's instance ID.
    EXPECT_EQ(log.CountOfType(LogType_Warning), 4u);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.instanceID, body.GetInstanceID());
}

TEST_F(Rigidbody2DTest, ForcesReachOnlyDynamicBodiesAndWakeThem)
{
    Rigidbody2D& body = Add<Rigidbody2D>(Make("Body"));
    // Without gravity, the velocities and forces read below come from AddForce alone.
    body.SetGravityScale(0.0f);
    body.SetMass(2.0f);
    // Put to sleep first, so that being awake afterwards can only come from the force.
    body.GetBody()->SetAwake(false);
    body.AddForce(Vector2f(4.0f, 0.0f), Rigidbody2D::kImpulse);
    EXPECT_TRUE(body.GetBody()->IsAwake());
    // An impulse changes the velocity at once, by impulse over mass: 4 / 2 = 2.
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 2.0f);
    body.AddForce(Vector2f(0.0f, 6.0f), Rigidbody2D::kForce);
    // A plain force is only gathered until the next step. No step has run, so the whole 6 is still
    // there.
    EXPECT_EQ(body.GetBody()->GetForce().y, 6.0f);

    body.SetBodyType(Rigidbody2D::kKinematic);
    EXPECT_EQ(body.GetBody()->GetType(), orvan::physics2d::kKinematicBody);
    // Kinematic bodies may have a velocity, so the check is that the impulse does not change it,
    // not that it is zero.
    const Vector2f before = body.GetVelocity();
    body.AddForce(Vector2f(4.0f, 0.0f), Rigidbody2D::kImpulse);
    EXPECT_EQ(body.GetVelocity().x, before.x);
    body.SetBodyType(Rigidbody2D::kStatic);
    // Turning static clears the velocity in both the component's answer and the simulated body.
    EXPECT_EQ(body.GetVelocity().x, 0.0f);
    EXPECT_EQ(body.GetBody()->GetLinearVelocity().x, 0.0f);
}

TEST_F(Rigidbody2DTest, ConstraintsFreezeRotationAndOnePositionCoordinateThroughWheelJoints)
{
    GameObject& go = Make("Body", Vector3f(3.0f, 5.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    Add<CircleCollider2D>(go);
    // The spin is there to be stopped: freezing rotation must clear a velocity that already
    // exists, not just prevent new ones.
    body.GetBody()->SetAngularVelocity(3.0f);
    body.SetConstraints(Rigidbody2D::kFreezeRotation | Rigidbody2D::kFreezePositionX);
    EXPECT_EQ(body.GetBody()->GetInertia(), 0.0f);
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 0.0f);
    // Frozen rotation works through zero inertia and needs no joint, so the single joint is the
    // one for x.
    EXPECT_EQ(body.GetConstraintJointCount(), 1);
    // A sideways push tests the joint on x. The fall from y = 5 to below 4 shows that the other
    // coordinate stays free.
    body.GetBody()->SetLinearVelocity(b2Vec2(4.0f, 0.0f));
    Step(25);
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 3.0f, 0.01f);
    EXPECT_LT(body.GetBody()->GetPosition().y, 4.0f);
    EXPECT_EQ(body.GetBody()->GetAngle(), 0.0f);

    // Each frozen coordinate has its own joint, so freezing both gives two.
    body.SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY);
    EXPECT_EQ(body.GetConstraintJointCount(), 2);
    const b2Vec2 pinned = body.GetBody()->GetPosition();
    Step(25);
    EXPECT_NEAR(body.GetBody()->GetPosition().x, pinned.x, 0.01f);
    EXPECT_NEAR(body.GetBody()->GetPosition().y, pinned.y, 0.01f);

    orvan::test::LogCapture log;
    // The constraints are cleared first so that the joint count below speaks only for the calls
    // made on the static body.
    body.SetConstraints(0);
    body.SetBodyType(Rigidbody2D::kStatic);
    body.SetConstraints(Rigidbody2D::kFreezePositionY);
    body.SetConstraints(Rigidbody2D::kFreezePositionY);
    EXPECT_EQ(body.GetConstraintJointCount(), 0);
    // The same request made twice warns once, and no joint is made.
    EXPECT_EQ(log.CountOfType(LogType_Warning), 1u);
    EXPECT_TRUE(log.HasMessage("Cannot use 'constraints' on a static body."));
}

TEST_F(Rigidbody2DTest, MoveRotationTurnsOverOneFixedStepAndEndingItRestoresTheSavedMotion)
{
    Rigidbody2D& body = Add<Rigidbody2D>(Make("Body"));
    body.SetGravityScale(0.0f);
    body.GetBody()->SetAngularVelocity(1.0f);
    body.MoveRotation(90.0f);
    // The turn is made by velocity: a quarter turn in one step of 0.02 seconds is about 78.5
    // radians per second. Damping is off meanwhile, since it would make the turn fall short.
    EXPECT_NEAR(body.GetBody()->GetAngularVelocity(), (3.14159265f / 2.0f) / 0.02f, 1e-3f);
    EXPECT_EQ(body.GetBody()->GetAngularDamping(), 0.0f);
    // During the move the component answers with the saved velocity, 1 radian per second given in
    // degrees, and not with the temporary one.
    EXPECT_NEAR(body.GetAngularVelocity(), 57.29578f, 1e-3f);
    // Ending the move puts back both the saved velocity and the saved damping. Left out, the body
    // would keep spinning at the temporary speed.
    body.EndRotationMove();
    EXPECT_EQ(body.GetBody()->GetAngularVelocity(), 1.0f);
    EXPECT_FLOAT_EQ(body.GetBody()->GetAngularDamping(), 0.05f);

    body.SetBodyType(Rigidbody2D::kStatic);
    orvan::test::LogCapture log;
    body.MoveRotation(45.0f);
    EXPECT_TRUE(log.HasMessage("Cannot use 'MoveRotation' on a static body."));
}

TEST_F(Rigidbody2DTest, LoadedValuesOutOfRangeAreCorrected)
{
    struct Case
    {
        const char* name;
        int32_t bodyType, sleeping, interpolation, detection;
        float mass;
        int32_t wantBodyType, wantSleeping, wantInterpolation, wantDetection;
        float wantMass;
    };
    // A bad sleeping mode becomes 1, while the other three settings fall back to 0; sleeping mode
    // 0 is itself valid, as the last row shows. Masses too large or too small go to the nearest
    // bound, but a mass that is not a number becomes 1.
    const Case cases[] = {
        {"in range", 1, 2, 2, 1, 5.0f, 1, 2, 2, 1, 5.0f},
        {"too large", 5, 7, 3, 2, 2e6f, 0, 1, 0, 0, 1e6f},
        // Negative values compare as large; 3 is no body type.
        {"negative", -1, -1, -1, -1, 0.0f, 0, 1, 0, 0, 1e-4f},
        {"body type 3", 3, 0, 0, 0, NAN, 0, 0, 0, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The body is made without a GameObject, so only the stored fields are in play. Reset
        // fills the other fields before the test values are written, and the object has to be
        // deleted by hand at the end of the round.
        Rigidbody2D& loaded = *CreateObject<Rigidbody2D>(kMemResource);
        loaded.Reset();
        Rigidbody2DStoredFieldAccess::Set(loaded, c.bodyType, c.sleeping, c.interpolation, c.detection, c.mass);
        orvan::test::LogCapture log;
        loaded.CheckConsistency();
        EXPECT_EQ(loaded.GetBodyType(), c.wantBodyType);
        EXPECT_EQ(loaded.GetSleepingMode(), c.wantSleeping);
        EXPECT_EQ(loaded.GetInterpolation(), c.wantInterpolation);
        EXPECT_EQ(loaded.GetCollisionDetection(), c.wantDetection);
        EXPECT_EQ(loaded.GetMass(), c.wantMass);
        DeleteObject(&loaded);
    }
}
}

#include "Runtime/Animation/RootMotionData.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
TEST_F(Rigidbody2DTest, SleepingModesDecideAutoSleepAndTheStartAsleepMark)
{
    Rigidbody2D& body = Add<Rigidbody2D>(Make("Body"));
    body.SetSleepingMode(Rigidbody2D::kNeverSleep);
    EXPECT_FALSE(body.GetBody()->IsSleepingAllowed());
    EXPECT_TRUE(body.GetBody()->IsAwake());
    // Coming from the never-sleep mode, this has to allow sleep again as well as set the mark.
    body.SetSleepingMode(Rigidbody2D::kStartAsleep);
    EXPECT_TRUE(body.GetBody()->IsSleepingAllowed());
    EXPECT_TRUE(body.GetBody()->IsStartAsleep());
    // At rest it goes to sleep at once.
    EXPECT_TRUE(body.IsSleeping());
    body.GetBody()->SetAwake(true);
    // A moving body given the same mode must stay awake: only one at rest is put to sleep.
    body.GetBody()->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    body.SetSleepingMode(Rigidbody2D::kStartAsleep);
    EXPECT_FALSE(body.IsSleeping());
    body.SetSleepingMode(Rigidbody2D::kStartAwake);
    EXPECT_FALSE(body.GetBody()->IsStartAsleep());
}

TEST_F(Rigidbody2DTest, MessagesWakeTheBodyAndApplyRootMotion)
{
    GameObject& go = Make("Body");
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    body.GetBody()->SetAwake(false);
    MessageData none;
    SendMessageToComponents(go, kOnLayersChanged, none);
    EXPECT_TRUE(body.GetBody()->IsAwake());

    // A kinematic body takes the motion straight into its pose, so the position and angle below
    // are right without a step.
    body.SetBodyType(Rigidbody2D::kKinematic);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(1.0f, 2.0f, 0.0f);
    const float h = std::sqrt(0.5f);
    motion.targetRotation = Quaternionf(0.0f, 0.0f, h, h);
    MessageData data;
    // The message carries the motion's address as an integer. The receiver writes didApply through
    // it, so the motion must live until the send returns.
    data.data = reinterpret_cast<int64_t>(&motion);
    SendMessageToComponents(go, kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body.GetBody()->GetPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(body.GetBody()->GetAngle(), 3.14159265f / 2.0f, 1e-5f);
    // A motion already applied is left alone.
    SendMessageToComponents(go, kOnAnimatorMoveBuiltin, data);
    // Applied a second time, the delta of 1 would have brought x to 2.
    EXPECT_NEAR(body.GetBody()->GetPosition().x, 1.0f, 1e-5f);
}

TEST_F(Rigidbody2DTest, TheParentBodyIsTheNearestRigidBodyAboveAndStaticBodiesHaveNone)
{
    GameObject& top = Make("Top");
    GameObject& middle = Make("Middle", Vector3f(0, 0, 0), &top);
    // Middle has no body of its own, so the search from Bottom has to pass over it to reach Top.
    GameObject& bottom = Make("Bottom", Vector3f(0, 0, 0), &middle);
    Rigidbody2D& lower = Add<Rigidbody2D>(bottom);
    EXPECT_EQ(lower.GetParentRigidbody(), nullptr);
    Rigidbody2D& upper = Add<Rigidbody2D>(top);
    // A new body above makes the nearest bodies below find it.
    EXPECT_EQ(lower.GetParentRigidbody(), &upper);
    lower.SetBodyType(Rigidbody2D::kStatic);
    EXPECT_EQ(lower.GetParentRigidbody(), nullptr);
    // The link is looked up again on each type change, so leaving static finds the same parent as
    // before.
    lower.SetBodyType(Rigidbody2D::kDynamic);
    EXPECT_EQ(lower.GetParentRigidbody(), &upper);
    // The lower body must let go of the destroyed parent, or it would be left with a dangling
    // pointer.
    DestroyObjectImmediately(&upper);
    EXPECT_EQ(lower.GetParentRigidbody(), nullptr);
}

TEST_F(Rigidbody2DTest, ABodyTypeChangeRebuildsTheShapesAndKeepsTheStoredSettings)
{
    GameObject& go = Make("Body");
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    body.SetMass(4.0f);
    body.SetDrag(0.5f);
    // A velocity is set so that its loss on turning static can be seen.
    body.GetBody()->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    body.SetBodyType(Rigidbody2D::kStatic);
    // One fixture, on the same component's body, shows that the rebuild neither lost the shape nor
    // left a second copy behind.
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.GetFixtureBody(), body.GetBody());
    EXPECT_EQ(body.GetBody()->GetFixtureCount(), 1);
    EXPECT_EQ(body.GetBody()->GetType(), orvan::physics2d::kStaticBody);
    EXPECT_EQ(body.GetBody()->GetLinearVelocity().x, 0.0f);
    // The component remembers the mass while static, and the return to dynamic gives the body mass
    // and damping from those stored values.
    EXPECT_EQ(body.GetMass(), 4.0f);
    body.SetBodyType(Rigidbody2D::kDynamic);
    EXPECT_EQ(body.GetBody()->GetMass(), 4.0f);
    EXPECT_EQ(body.GetBody()->GetLinearDamping(), 0.5f);
    // Every fixture uses the built-in material: no material asset resolves.
    EXPECT_FLOAT_EQ(box.GetFixtures()[0]->GetFriction(), 0.4f);
    EXPECT_EQ(box.GetFixtures()[0]->GetRestitution(), 0.0f);
}

TEST_F(Rigidbody2DTest, DeactivatingTheGameObjectReleasesTheBodyAndActivatingMakesItAgain)
{
    GameObject& go = Make("Body", Vector3f(0.0f, 4.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    CircleCollider2D& circle = Add<CircleCollider2D>(go);
    // Counted with the body in place, so releasing it must lower the number by exactly one.
    const int bodies = World().GetBodyCount();
    go.SetActive(false);
    EXPECT_EQ(body.GetBody(), nullptr);
    EXPECT_TRUE(circle.GetFixtures().empty());
    EXPECT_EQ(World().GetBodyCount(), bodies - 1);
    // The circle must not move over to the ground body when its own body goes.
    EXPECT_EQ(Ground().GetFixtureCount(), 0);
    go.SetActive(true);
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(circle.GetFixtureBody(), body.GetBody());
    // The new body takes its pose from the transform, which is still at y = 4.
    EXPECT_NEAR(body.GetBody()->GetPosition().y, 4.0f, 1e-5f);
}
}

namespace
{
TEST_F(Rigidbody2DTest, RootMotionOnADynamicBodyKeepsTheWeightedGravityAndVelocity)
{
    GameObject& go = Make("Body");
    Rigidbody2D& body = Add<Rigidbody2D>(go);
    // The fall of -2 is the velocity to be weighted: a gravity weight of 0.25 keeps -0.5 of it.
    body.GetBody()->SetLinearVelocity(b2Vec2(0.0f, -2.0f));
    RootMotionData motion;
    motion.gravityWeight = 0.25f;
    MessageData data;
    data.data = reinterpret_cast<int64_t>(&motion);
    SendMessageToComponents(go, kOnAnimatorMoveBuiltin, data);
    EXPECT_TRUE(motion.didApply);
    // Without a frame time the animated velocity is zero, not a division by zero; the body keeps
    // a quarter of its fall, and three quarters of gravity are pushed back.
    EXPECT_NEAR(body.GetBody()->GetLinearVelocity().y, -0.5f, 1e-5f);
    // The body has mass 1 and gravity scale 1, so three quarters of its weight is about 7.36,
    // pushed upwards.
    EXPECT_NEAR(body.GetBody()->GetForce().y, 0.75f * 9.81f, 1e-4f);
    // On a dynamic body the rotation is left as a pending move, the kind EndRotationMove finishes,
    // where the kinematic body above had its angle set at once.
    EXPECT_TRUE(body.IsRotationMovePending());
}
}
