// A body's life cycle with colliders present: mass properties from its shapes (triggers left out), activation
// bringing its colliders' shapes onto it, re-created actors keeping their state and shapes, the three reasons to
// deactivate, the awakening modes, and the collision detection modes down to the kit's flags and a fast body that
// does not pass through a small sphere.
#include <gtest/gtest.h>

#include <cmath>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Dynamics/ColliderTestFixture.h"

namespace
{
using physkit::RigidBodyFlag;

// The bodies' actors (a collider left behind makes a static one of its own).
constexpr uint32_t kLifeCycleBodies = static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_DYNAMIC);

class RigidbodyLifeCycleTest : public ColliderTest
{
protected:
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Simulate(GetDefaultPhysicsSceneHandle(), 0.02f);
    }
};

TEST_F(RigidbodyLifeCycleTest, MassComesFromTheSolidShapesAndABodyOfTriggersOnlyGetsUnitInertiaAtItsOrigin)
{
    Transform& t = MakeObject("Solid", nullptr, Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(t);
    AddSphere(t, 0.5f, Vector3f(0.0f, 1.0f, 0.0f));
    SphereCollider& trigger = AddSphere(t, 2.0f, Vector3f(3.0f, 0.0f, 0.0f));
    trigger.SetIsTrigger(true);
    t.GetGameObject().Activate();
    body.SetMass(2.0f);
    // The solid sphere alone: its centre, 2/5 m r^2; the big trigger counts for nothing.
    EXPECT_FLOAT_EQ(body.GetCenterOfMass().y, 1.0f);
    EXPECT_FLOAT_EQ(body.GetCenterOfMass().x, 0.0f);
    EXPECT_FLOAT_EQ(body.GetInertiaTensor().x, 0.4f * 2.0f * 0.25f);
    EXPECT_FLOAT_EQ(body.GetActor()->getMass(), 2.0f);

    Transform& u = MakeObject("Triggers", nullptr, Vector3f(0.0f, 0.0f, 10.0f));
    Rigidbody& ghost = Add<Rigidbody>(u);
    AddSphere(u, 0.5f, Vector3f(0.0f, 1.0f, 0.0f)).SetIsTrigger(true);
    u.GetGameObject().Activate();
    ghost.SetMass(3.0f);
    EXPECT_EQ(ghost.GetActor()->getMass(), 3.0f);
    EXPECT_EQ(ghost.GetInertiaTensor().x, 1.0f);
    EXPECT_EQ(ghost.GetInertiaTensor().y, 1.0f);
    EXPECT_EQ(ghost.GetInertiaTensor().z, 1.0f);
    EXPECT_EQ(ghost.GetCenterOfMass().y, 0.0f);
}

TEST_F(RigidbodyLifeCycleTest, ReactivatingAMovingBodyKeepsItsStateAndBringsItsShapesBack)
{
    Transform& t = MakeObject("Mover", nullptr, Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody& body = Add<Rigidbody>(t);
    SphereCollider& own = AddSphere(t, 0.5f);
    SphereCollider& child = AddSphere(MakeObject("Child", &t, Vector3f(1.0f, 0.0f, 0.0f)), 0.25f);
    t.GetGameObject().Activate();
    body.SetUseGravity(false);
    body.SetInertiaTensor(Vector3f(2.0f, 3.0f, 4.0f));
    body.SetSolverIterations(9);
    body.SetSolverVelocityIterations(3);
    body.GetActor()->setSleepThreshold(0.25f);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetAngularVelocity(Vector3f(0.5f, 0.0f, 0.0f));
    physkit::RigidDynamic* first = body.GetActor();
    ASSERT_EQ(first->getNbShapes(), 2u);

    t.GetGameObject().SetActive(false);
    EXPECT_FALSE(body.IsInScene());
    ASSERT_NE(body.GetActor(), nullptr) << "an actor outside the scene";
    EXPECT_EQ(body.GetActor()->getScene(), nullptr);
    t.GetGameObject().SetActive(true);

    physkit::RigidDynamic* actor = body.GetActor();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(body.IsInScene());
    EXPECT_NE(actor->getScene(), nullptr);
    EXPECT_EQ(body.GetVelocity().y, 2.0f);
    EXPECT_EQ(body.GetAngularVelocity().x, 0.5f);
    EXPECT_EQ(body.GetInertiaTensor().z, 4.0f) << "a tensor the body was given stays";
    EXPECT_EQ(body.GetSolverIterations(), 9);
    EXPECT_EQ(body.GetSolverVelocityIterations(), 3);
    EXPECT_EQ(actor->getSleepThreshold(), 0.25f);
    // Both colliders (the child's through "ForceRecreateCollider") are on the new actor.
    EXPECT_EQ(actor->getNbShapes(), 2u);
    EXPECT_EQ(own.GetShape()->getActor(), actor);
    EXPECT_EQ(child.GetShape()->getActor(), actor);
}

TEST_F(RigidbodyLifeCycleTest, EachReasonToDeactivateLeavesTheActorWhereThePartOfTheLifeCycleNeedsIt)
{
    const PhysicsScene& scene = DefaultScene();
    const struct Case
    {
        DeactivateReason reason;
        bool leavesTheScene;
    } cases[] = {
        {kNormalDeactivate, true},
        {kComponentBeingDestroyedDeactivate, true},
        // The GameObject goes: the actor stays in the scene until the body's cleanup releases it.
        {kGameObjectBeingDestroyedDeactivate, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.reason));
        Transform& t = MakeObject("Leaving");
        Rigidbody& body = Add<Rigidbody>(t);
        AddSphere(t, 0.5f);
        Transform& inner = MakeObject("Inner", &t);
        Rigidbody& innerBody = Add<Rigidbody>(inner);
        t.GetGameObject().Activate();
        innerBody.FindParentBody(nullptr);
        ASSERT_EQ(innerBody.GetParentBody(), &body);
        const uint32_t before = scene.scene->getNbActors(kLifeCycleBodies);
        body.Deactivate(c.reason);
        EXPECT_EQ(body.GetActor()->getScene() == nullptr, c.leavesTheScene);
        EXPECT_EQ(scene.scene->getNbActors(kLifeCycleBodies), c.leavesTheScene ? before - 1 : before);
        // Child bodies look for a parent past this one, unless everything goes.
        EXPECT_EQ(innerBody.GetParentBody() == nullptr, c.reason != kGameObjectBeingDestroyedDeactivate);
        body.CleanupBeforeDestroy();
        EXPECT_EQ(body.GetActor(), nullptr);
        EXPECT_EQ(scene.scene->getNbActors(kLifeCycleBodies), before - 1);
    }
}

TEST_F(RigidbodyLifeCycleTest, TheAwakeningModesReapplySettingsOrLinkParentsAsTheyShould)
{
    Transform& parent = MakeObject("Parent");
    Rigidbody& outer = Add<Rigidbody>(parent);
    Transform& child = MakeObject("Child", &parent);
    Rigidbody& inner = Add<Rigidbody>(child);
    parent.GetGameObject().Activate();
    EXPECT_EQ(inner.GetParentBody(), nullptr) << "activation alone does not look for parents";

    // Loaded from a file (mode 1): the stored settings are not pushed again; the parent is found.
    inner.GetActor()->setLinearDamping(0.75f);
    inner.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(inner.GetActor()->getLinearDamping(), 0.75f);
    EXPECT_EQ(inner.GetParentBody(), &outer);
    // Made at run time (mode 4): they are, and the child bodies find their parents again.
    inner.GetActor()->setLinearDamping(0.75f);
    inner.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(inner.GetActor()->getLinearDamping(), inner.GetDrag());
    EXPECT_EQ(inner.GetActor()->getLinearDamping(), 0.0f);
    inner.FindParentBody(&outer);
    ASSERT_EQ(inner.GetParentBody(), nullptr);
    outer.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(inner.GetParentBody(), &outer);
    // Activation (mode 8) moves the colliders below onto the body's actor.
    SphereCollider& sphere = AddSphere(MakeObject("Loose", &child), 0.5f);
    ASSERT_EQ(sphere.GetAttachedRigidbody(), &inner);
    inner.AwakeAfterLoad(kActivateAwakeFromLoad);
    EXPECT_EQ(sphere.GetShape()->getActor(), inner.GetActor());
}

TEST_F(RigidbodyLifeCycleTest, CollisionDetectionModesReachTheKitAndAFastContinuousBallStopsAtASmallSphere)
{
    const struct Case
    {
        int32_t mode;
        bool ccd;
        bool speculative;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, false, true}, {0, false, false}};
    Transform& t = MakeObject("Modes");
    Rigidbody& body = Add<Rigidbody>(t);
    AddSphere(t, 0.5f);
    t.GetGameObject().Activate();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        body.SetCollisionDetectionMode(c.mode);
        EXPECT_EQ(body.GetActor()->hasRigidBodyFlag(RigidBodyFlag::eENABLE_CCD), c.ccd);
        EXPECT_EQ(body.GetActor()->hasRigidBodyFlag(RigidBodyFlag::eENABLE_SPECULATIVE_CCD), c.speculative);
    }

    // 40 units a second at 50 steps a second: 0.8 a step past a sphere of radius 0.1.
    float z = 10.0f;
    for (int32_t mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        AddSphere(MakeObject("Post", nullptr, Vector3f(0.0f, 0.0f, z)), 0.1f).GetGameObject().Activate();
        Transform& ball = MakeObject("Fast", nullptr, Vector3f(-4.4f, 0.0f, z));
        Rigidbody& fast = Add<Rigidbody>(ball);
        AddSphere(ball, 0.1f);
        ball.GetGameObject().Activate();
        fast.SetUseGravity(false);
        fast.SetCollisionDetectionMode(mode);
        fast.SetVelocity(Vector3f(40.0f, 0.0f, 0.0f));
        Step(12);
        Quaternionf rotation;
        Vector3f position;
        fast.GetPose(rotation, position);
        if (mode == 1)
            EXPECT_NEAR(position.x, -0.2f, 0.05f) << "stopped at the post";
        else
            EXPECT_GT(position.x, 4.0f) << "through the post";
        z += 10.0f;
    }
}
}

namespace
{
// A thin wall across a fast small ball's path, static or a resting body: continuous detection sweeps only
// against the kinds its mode names (mode 1 statics, mode 2 statics and bodies), speculative detection meets
// both, plain detection neither.
TEST_F(RigidbodyLifeCycleTest, AFastBallSweepsOnlyAgainstTheActorKindsItsModeNames)
{
    const struct Case
    {
        int32_t mode;
        bool wallIsBody;
        bool stops;
    } cases[] = {
        {1, false, true}, {1, true, false}, {2, false, true}, {2, true, true}, {3, false, true}, {3, true, true}, {0, false, false}, {0, true, false},
    };
    float z = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.wallIsBody ? " against a body" : " against a static wall"));
        // 50 units a second: a step carries the ball 1.0, twenty times the wall's thickness.
        Transform& wall = MakeObject("Wall", nullptr, Vector3f(0.0f, 0.0f, z));
        if (c.wallIsBody)
            Add<Rigidbody>(wall).SetUseGravity(false);
        AddSphere(wall, 0.025f);
        wall.GetGameObject().Activate();
        Transform& ball = MakeObject("Fast", nullptr, Vector3f(-4.5f, 0.0f, z));
        Rigidbody& fast = Add<Rigidbody>(ball);
        AddSphere(ball, 0.05f);
        ball.GetGameObject().Activate();
        fast.SetUseGravity(false);
        fast.SetCollisionDetectionMode(c.mode);
        fast.SetVelocity(Vector3f(50.0f, 0.0f, 0.0f));
        Step(12);
        Quaternionf rotation;
        Vector3f position;
        fast.GetPose(rotation, position);
        if (c.stops)
            EXPECT_LT(position.x, wall.GetPosition().x) << "held on the near side of the wall";
        else
            EXPECT_GT(position.x, 4.0f) << "through the wall";
        z += 10.0f;
    }
}
}
