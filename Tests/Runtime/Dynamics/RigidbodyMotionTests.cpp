// A body's motion in a started module: forces at a position and explosions (one table of cases per rule, with the
// pushes that are dropped), the point of its bounds nearest a position, rotations applied in place, an Animator's
// root motion, shape lists on the stack up to their limit, and setters that repeat a value doing no kit work.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Animation/RootMotionData.h"
#include "Runtime/Dynamics/ActorShapeList.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr float kBodyMotionStep = 0.02f;
constexpr const char* kBodyRotationNotUnit = "Rotation quaternions must be unit length.";

class RigidbodyMotionTest : public ColliderTest
{
protected:
    // An active body of the mass with a sphere of radius 0.5 at the position, without gravity or drag.
    Rigidbody& MakeBall(const char* name, Vector3f position, float mass = 1.0f)
    {
        Transform& t = MakeObject(name, nullptr, position);
        Rigidbody& body = Add<Rigidbody>(t);
        AddSphere(t, 0.5f);
        t.GetGameObject().Activate();
        body.SetMass(mass);
        body.SetUseGravity(false);
        body.SetAngularDrag(0.0f);
        return body;
    }
    static void Step() { Simulate(GetDefaultPhysicsSceneHandle(), kBodyMotionStep); }
    static Vector3f Velocity(const Rigidbody& body) { return body.GetVelocity(); }
};

void ExpectComponentsNear(const Vector3f& actual, const Vector3f& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Mass 2, a sphere of radius 0.5 (principal inertia 2/5 m r^2 = 0.2): 0.1 along z, one unit along x from the centre.
TEST_F(RigidbodyMotionTest, AForceAtAPositionPushesTheCentreOfMassAndTurnsTheBodyByEachMode)
{
    const struct Case
    {
        int32_t mode;
        const char* name;
        float velocity;
    } cases[] = {
        {0, "force", 0.1f / 2.0f * kBodyMotionStep},
        {1, "impulse", 0.1f / 2.0f},
        {2, "velocity change, sent as an impulse times the mass", 0.1f},
        {5, "acceleration, sent as a force times the mass", 0.1f * kBodyMotionStep},
        {3, "3 acts as a force", 0.1f / 2.0f * kBodyMotionStep},
        {4, "4 acts as a force", 0.1f / 2.0f * kBodyMotionStep},
        {-1, "unknown acts as a force", 0.1f / 2.0f * kBodyMotionStep},
        {6, "unknown acts as a force", 0.1f / 2.0f * kBodyMotionStep},
    };
    float z = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody& body = MakeBall(c.name, Vector3f(0.0f, 0.0f, z), 2.0f);
        z += 10.0f;
        ASSERT_FLOAT_EQ(body.GetInertiaTensor().x, 0.2f);
        const Vector3f centre = body.GetWorldCenterOfMass();
        body.AddForceAtPosition(Vector3f(0.0f, 0.0f, 0.1f), centre + Vector3f(1.0f, 0.0f, 0.0f), c.mode);
        Step();
        EXPECT_NEAR(Velocity(body).z, c.velocity, 1e-6f);
        // (1, 0, 0) x (0, 0, f) = (0, -f, 0), through the inertia: the turn is ten times the push per unit mass.
        EXPECT_NEAR(body.GetAngularVelocity().y, -c.velocity * 2.0f / 0.2f, 1e-5f);
        EXPECT_NEAR(body.GetAngularVelocity().x, 0.0f, 1e-6f);
    }
}

TEST_F(RigidbodyMotionTest, PushesAreDroppedForAZeroVectorAKinematicBodyOrABodyOutsideAScene)
{
    Rigidbody& sleeper = MakeBall("Sleeper", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& kinematic = MakeBall("Kinematic", Vector3f(0.0f, 0.0f, 10.0f));
    kinematic.SetIsKinematic(true);
    Rigidbody& outside = MakeBall("Outside", Vector3f(0.0f, 0.0f, 20.0f));
    outside.GetGameObject().SetActive(false);
    ASSERT_FALSE(outside.IsInScene());
    sleeper.GetActor()->putToSleep();
    const struct Case
    {
        Rigidbody* body;
        Vector3f force;
        const char* name;
    } cases[] = {
        {&sleeper, Vector3f(0.0f, -0.0f, 0.0f), "a zero vector (-0 counts as 0)"},
        {&kinematic, Vector3f(0.0f, 1.0f, 0.0f), "a kinematic body"},
        {&outside, Vector3f(0.0f, 1.0f, 0.0f), "outside a scene"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Vector3f at = c.body->GetWorldCenterOfMass() + Vector3f(1.0f, 0.0f, 0.0f);
        c.body->AddForceAtPosition(c.force, at, 1);
        // An explosion of a zero force, or on a body that takes no push.
        c.body->AddExplosionForce(c.body == &sleeper ? 0.0f : 5.0f, at, 0.0f, 0.0f, 1);
        Step();
        EXPECT_EQ(Velocity(*c.body).y, 0.0f);
        EXPECT_EQ(c.body->GetAngularVelocity().z, 0.0f);
    }
    EXPECT_TRUE(sleeper.IsSleeping()) << "a dropped push does not wake the body";
}

// A ball of radius 0.5 at the origin (its bounds from -0.5 to 0.5), hit by explosions of force 4 as velocity changes.
TEST_F(RigidbodyMotionTest, AnExplosionPushesAwayFromItsCentreFallingOffToNothingAtItsRadius)
{
    const struct Case
    {
        const char* name;
        Vector3f centre;
        float radius;
        float upwards;
        Vector3f velocity;
    } cases[] = {
        {"a radius of 0: full force at any distance", Vector3f(10.0f, 0.0f, 0.0f), 0.0f, 0.0f, Vector3f(-4.0f, 0.0f, 0.0f)},
        {"a radius of 1e-5 counts as none", Vector3f(10.0f, 0.0f, 0.0f), 1e-5f, 0.0f, Vector3f(-4.0f, 0.0f, 0.0f)},
        {"a quarter of the radius away: three quarters", Vector3f(3.0f, 0.0f, 0.0f), 10.0f, 0.0f, Vector3f(-3.0f, 0.0f, 0.0f)},
        {"the bounds 5 away from a radius of 5: nothing", Vector3f(5.5f, 0.0f, 0.0f), 5.0f, 0.0f, Vector3f(0.0f, 0.0f, 0.0f)},
        {"beyond the radius: nothing", Vector3f(0.0f, 8.0f, 0.0f), 5.0f, 0.0f, Vector3f(0.0f, 0.0f, 0.0f)},
        {"from below its centre by the upwards modifier", Vector3f(0.0f, -3.0f, 0.0f), 0.0f, 1.0f, Vector3f(0.0f, 4.0f, 0.0f)},
        {"inside the bounds: away from the centre of mass", Vector3f(0.1f, 0.0f, 0.0f), 0.0f, 0.0f, Vector3f(-4.0f, 0.0f, 0.0f)},
        {"on the centre of mass: straight up", Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.0f, Vector3f(0.0f, 4.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody& body = MakeBall(c.name, Vector3f(0.0f, 0.0f, 0.0f));
        body.AddExplosionForce(4.0f, c.centre, c.radius, c.upwards, 2);
        Step();
        ExpectComponentsNear(Velocity(body), c.velocity, 1e-4f, "velocity");
        // Every push here points through the centre of mass: no turn.
        ExpectComponentsNear(body.GetAngularVelocity(), Vector3f(0.0f, 0.0f, 0.0f), 1e-5f, "turn");
        body.GetGameObject().SetActive(false);
    }
}

TEST_F(RigidbodyMotionTest, TheClosestPointOnTheBoundsComesFromTheNearestShapeTheFirstOnATie)
{
    Transform& t = MakeObject("Pair", nullptr, Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(t);
    AddSphere(MakeObject("Left", &t, Vector3f(-2.0f, 0.0f, 0.0f)), 0.5f);
    AddSphere(MakeObject("Right", &t, Vector3f(2.0f, 0.0f, 0.0f)), 0.5f);
    t.GetGameObject().Activate();
    ASSERT_EQ(body.GetActor()->getNbShapes(), 2u);
    const struct Case
    {
        Vector3f point;
        Vector3f closest;
        float squared;
    } cases[] = {
        {Vector3f(5.0f, 0.0f, 0.0f), Vector3f(2.5f, 0.0f, 0.0f), 6.25f},
        {Vector3f(-2.2f, 0.1f, 0.0f), Vector3f(-2.2f, 0.1f, 0.0f), 0.0f},
        {Vector3f(0.0f, 3.0f, 0.0f), Vector3f(-1.5f, 0.5f, 0.0f), 1.5f * 1.5f + 2.5f * 2.5f},
    };
    for (const auto& c : cases)
    {
        float squared = -1.0f;
        ExpectComponentsNear(body.ClosestPointOnBounds(c.point, squared), c.closest, 1e-5f, "point");
        EXPECT_NEAR(squared, c.squared, 1e-4f);
    }

    // Without shapes: the world centre of mass.
    Rigidbody& bare = Add<Rigidbody>(MakeObject("Bare", nullptr, Vector3f(1.0f, 2.0f, 3.0f)));
    bare.GetGameObject().Activate();
    float squared = -1.0f;
    ExpectComponentsNear(bare.ClosestPointOnBounds(Vector3f(1.0f, 2.0f, 0.0f), squared), Vector3f(1.0f, 2.0f, 3.0f), 1e-6f, "centre of mass");
    EXPECT_FLOAT_EQ(squared, 9.0f);
}

TEST_F(RigidbodyMotionTest, ApplyRotationTurnsInPlaceOrSetsAKinematicTargetAndRefusesRotationsThatAreNotUnit)
{
    Rigidbody& body = MakeBall("Turning", Vector3f(1.0f, 2.0f, 3.0f));
    const float s = std::sqrt(0.5f);
    orvan::test::LogCapture log;
    const struct Case
    {
        Quaternionf rotation;
        bool accepted;
    } cases[] = {
        {Quaternionf(0.0f, 0.0f, s, s), true},
        // Within 0.01 of unit length: passed on as given, not normalised.
        {Quaternionf(0.0f, 0.0f, 0.0f, 1.005f), true},
        {Quaternionf(0.0f, 0.0f, 0.0f, 1.02f), false},
        {Quaternionf(0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f), false},
    };
    for (const Case& c : cases)
    {
        const physkit::Transform before = body.GetActor()->getGlobalPose();
        body.ApplyRotation(c.rotation);
        const physkit::Transform after = body.GetActor()->getGlobalPose();
        EXPECT_EQ(after.p.x, 1.0f);
        EXPECT_EQ(after.p.y, 2.0f);
        EXPECT_EQ(after.q.w, c.accepted ? c.rotation.w : before.q.w);
        EXPECT_EQ(after.q.z, c.accepted ? c.rotation.z : before.q.z);
    }
    const std::vector<std::string> messages = log.Messages();
    EXPECT_EQ(messages, std::vector<std::string>(2, kBodyRotationNotUnit));

    // A kinematic body gets a target with the rotation, from where it stands, and no longer follows its transform.
    body.SetIsKinematic(true);
    ASSERT_TRUE(body.IsKinematicTargetFromTransform());
    body.ApplyRotation(Quaternionf(0.0f, s, 0.0f, s));
    physkit::Transform target;
    ASSERT_TRUE(body.GetActor()->getKinematicTarget(target));
    EXPECT_EQ(target.q.y, s);
    EXPECT_EQ(target.p.x, 1.0f);
    EXPECT_FALSE(body.IsKinematicTargetFromTransform());
}

// Without a frame time (no time manager here) the animated velocity is zero; what the weight keeps of the simulated
// fall, and the share of gravity pushed back (a force, not scaled by the mass), show in one step.
TEST_F(RigidbodyMotionTest, RootMotionBlendsTheVerticalVelocityByTheGravityWeightAndPushesBackTheRest)
{
    const Vector3f gravity = GetPhysicsManagerPtr()->GetGravity();
    const struct Case
    {
        float weight;
        float mass;
        float fallAfterStep;
    } cases[] = {
        // All of the simulated fall kept, no force: gravity's step on top.
        {1.0f, 2.0f, -2.0f + gravity.y * kBodyMotionStep},
        // None kept, all of gravity pushed back as a force on mass 1: still.
        {0.0f, 1.0f, 0.0f},
        // The force is not scaled by the mass: on mass 2 it takes back half of gravity's step.
        {0.0f, 2.0f, 0.5f * gravity.y * kBodyMotionStep},
        {0.25f, 1.0f, -0.5f + 0.25f * gravity.y * kBodyMotionStep},
    };
    float z = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        Rigidbody& body = MakeBall("Walker", Vector3f(0.0f, 0.0f, z), c.mass);
        z += 10.0f;
        body.SetUseGravity(true);
        body.SetVelocity(Vector3f(1.0f, -2.0f, 0.0f));
        RootMotionData motion;
        motion.deltaPosition = Vector3f(0.5f, 0.0f, 0.0f);
        motion.gravityWeight = c.weight;
        MessageData data;
        data.type = kOnAnimatorMoveBuiltin.parameterType;
        data.data = reinterpret_cast<intptr_t>(&motion);
        SendMessageToComponents(body.GetGameObject(), kOnAnimatorMoveBuiltin, data);
        EXPECT_TRUE(motion.didApply);
        EXPECT_NEAR(Velocity(body).x, 0.0f, 1e-6f) << "the animation sets the horizontal motion";
        EXPECT_NEAR(Velocity(body).y, c.weight * -2.0f, 1e-6f);
        Step();
        EXPECT_NEAR(Velocity(body).y, c.fallAfterStep, 1e-5f);
    }

    // A kinematic body is moved by the delta and turned to the rotation; a record already handled is left alone.
    Rigidbody& kinematic = MakeBall("Carried", Vector3f(1.0f, 0.0f, 0.0f));
    kinematic.SetIsKinematic(true);
    RootMotionData motion;
    motion.deltaPosition = Vector3f(0.5f, 0.25f, 0.0f);
    kinematic.ApplyRootMotion(motion);
    EXPECT_TRUE(motion.didApply);
    EXPECT_FLOAT_EQ(kinematic.GetActor()->getGlobalPose().p.x, 1.5f);
    EXPECT_FLOAT_EQ(kinematic.GetActor()->getGlobalPose().p.y, 0.25f);
    kinematic.ApplyRootMotion(motion);
    EXPECT_FLOAT_EQ(kinematic.GetActor()->getGlobalPose().p.x, 1.5f);
}

// Shapes put on the body's actor directly: 249 fit the list on the stack, 250 take one temporary block.
TEST_F(RigidbodyMotionTest, ShapeListsStayOnTheStackUpTo249ShapesAnd250TakeOneTemporaryBlock)
{
    for (uint32_t count : {ActorShapeList::kOnStack, ActorShapeList::kOnStack + 1})
    {
        SCOPED_TRACE(count);
        Rigidbody& body = Add<Rigidbody>(MakeObject("Many", nullptr, Vector3f(0.0f, 0.0f, 100.0f * static_cast<float>(count))));
        body.GetGameObject().Activate();
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_NE(body.GetActor()->createShape(physkit::SphereGeometry(0.5f), *KitMaterialZero()), nullptr);
        const int blocks = count > ActorShapeList::kOnStack ? 1 : 0;
        {
            orvan::test::AllocationCounter counter;
            float squared = 0.0f;
            body.ClosestPointOnBounds(Vector3f(0.0f, 0.0f, 0.0f), squared);
            EXPECT_EQ(counter.Allocations(kMemTempAlloc), blocks);
            EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
        }
        {
            orvan::test::AllocationCounter counter;
            body.UpdateMassDistribution();
            body.SetDetectCollisions(false);
            EXPECT_EQ(counter.Allocations(kMemTempAlloc), 2 * blocks);
            EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
        }
        {
            // The report bits go onto every shape, eight at a time, with no list at all.
            orvan::test::AllocationCounter counter;
            body.HandledMessageMaskChanged(ColliderFilter::MessageBit(kOnCollisionEnter));
            EXPECT_EQ(counter.Allocations(kMemTempAlloc), 0);
            physkit::Shape* last = nullptr;
            ASSERT_EQ(body.GetActor()->getShapes(&last, 1, count - 1), 1u);
            EXPECT_EQ(last->getSimulationFilterData().word0, 0x21400u);
        }
        {
            // The release's path, which keeps the list past the shapes.
            orvan::test::AllocationCounter counter;
            body.ReleaseActor(false);
            EXPECT_EQ(counter.Allocations(kMemTempAlloc), blocks);
            EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
        }
    }
}

// What a kit call would change is marked first: a repeated value must leave every mark.
TEST_F(RigidbodyMotionTest, SettersThatRepeatTheirValueAndARepeatedCreateActorDoNoKitWork)
{
    Transform& t = MakeObject("Repeated", nullptr, Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(t);
    SphereCollider& sphere = AddSphere(t, 0.5f);
    t.GetGameObject().Activate();
    body.SetConstraints(Rigidbody::kFreezePositionX);
    body.SetCollisionDetectionMode(1);
    body.SetDetectCollisions(false);
    body.SetIsKinematic(false);
    body.SetUseGravity(false);

    physkit::RigidDynamic* actor = body.GetActor();
    const physkit::Vec3 marker(7.0f, 7.0f, 7.0f);
    actor->setMassSpaceInertiaTensor(marker);
    // Flags the repeat would write again, turned the other way.
    actor->setRigidBodyFlag(physkit::RigidBodyFlag::eENABLE_CCD, false);
    actor->putToSleep();
    const uint32_t generation = sphere.GetShape()->getFilterGeneration();

    body.SetConstraints(Rigidbody::kFreezePositionX);
    body.SetCollisionDetectionMode(1);
    body.SetDetectCollisions(false);
    body.SetIsKinematic(false);
    body.CreateActor(true);

    EXPECT_EQ(body.GetActor(), actor);
    EXPECT_EQ(actor->getMassSpaceInertiaTensor().x, 7.0f) << "no mass update";
    EXPECT_FALSE(actor->hasRigidBodyFlag(physkit::RigidBodyFlag::eENABLE_CCD)) << "no flag written";
    EXPECT_EQ(sphere.GetShape()->getFilterGeneration(), generation) << "no filter data written";
    EXPECT_TRUE(actor->isSleeping()) << "no wake-up";

    // A change does reach the kit.
    body.SetConstraints(0);
    EXPECT_FALSE(actor->isSleeping()) << "clearing a bit wakes the body";
    EXPECT_NE(actor->getMassSpaceInertiaTensor().x, 7.0f);
}

// Before its awakening a body has no actor: getters give zero or identity, setters store only, pushes do nothing.
TEST_F(RigidbodyMotionTest, WithoutAnActorEveryCallIsSafeAndSettersOnlyStore)
{
    // On no GameObject, so nothing wakes it.
    Rigidbody& body = *CreateObject<Rigidbody>();
    body.Reset();
    ASSERT_EQ(body.GetActor(), nullptr);
    body.SetMass(3.0f);
    body.SetDrag(0.5f);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetAngularVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetSolverIterations(7);
    body.SetInertiaTensor(Vector3f(2.0f, 2.0f, 2.0f));
    body.SetCenterOfMass(Vector3f(1.0f, 0.0f, 0.0f));
    body.AddForce(Vector3f(1.0f, 0.0f, 0.0f), 0);
    body.AddForceAtPosition(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 1);
    body.AddRelativeTorque(Vector3f(1.0f, 0.0f, 0.0f), 1);
    body.AddExplosionForce(5.0f, Vector3f(1.0f, 0.0f, 0.0f), 0.0f, 0.0f, 1);
    body.ApplyRotation(Quaternionf::identity());
    body.SetPosition(Vector3f(1.0f, 0.0f, 0.0f), true, false);
    body.WakeUp();
    RootMotionData motion;
    body.ApplyRootMotion(motion);
    EXPECT_FALSE(motion.didApply);
    EXPECT_EQ(body.GetMass(), 3.0f);
    EXPECT_EQ(body.GetDrag(), 0.5f);
    ExpectComponentsNear(body.GetVelocity(), Vector3f(0.0f, 0.0f, 0.0f), 0.0f, "velocity");
    ExpectComponentsNear(body.GetAngularVelocity(), Vector3f(0.0f, 0.0f, 0.0f), 0.0f, "turn");
    ExpectComponentsNear(body.GetWorldCenterOfMass(), Vector3f(0.0f, 0.0f, 0.0f), 0.0f, "centre");
    EXPECT_EQ(body.GetSolverIterations(), 0);
    EXPECT_EQ(body.GetRotation().w, 1.0f);
    EXPECT_FALSE(body.IsSleeping());
    float squared = -1.0f;
    body.ClosestPointOnBounds(Vector3f(1.0f, 0.0f, 0.0f), squared);
    EXPECT_EQ(squared, 0.0f);
    DeleteObject(&body);
}
}
