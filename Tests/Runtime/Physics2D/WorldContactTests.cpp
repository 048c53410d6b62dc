#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Runtime/Physics2D/WorldScene.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace orvan::physics2d;
using orvan::physics2d::test::RecordingListener;
using orvan::physics2d::test::ShapeOptions;
using orvan::physics2d::test::WorldScene;
using Names = std::vector<std::string>;

// A joint that only links its bodies; its constraints do nothing.
class LinkJoint : public Joint
{
public:
    LinkJoint(Body* bodyA, Body* bodyB, bool collideConnected)
        : Joint(bodyA, bodyB, collideConnected)
    {
    }
    void InitVelocityConstraints(const b2SolverData&) override {}
    void SolveVelocityConstraints(const b2SolverData&) override {}
    bool SolvePositionConstraints(const b2SolverData&) override { return true; }
};

// Rejects fixtures whose group index is negative.
class GroupFilter : public ContactFilter
{
public:
    bool ShouldCollide(Fixture* fixtureA, Fixture* fixtureB) override
    {
        ++calls;
        return fixtureA->GetFilterData().groupIndex >= 0 && fixtureB->GetFilterData().groupIndex >= 0;
    }
    int calls = 0;
};

struct PairCase
{
    const char* name;
    BodyType typeA;
    BodyType typeB;
    bool contact;
};

TEST(WorldContacts, OnlyTwoStaticBodiesOrAForbiddingJointKeepOverlappingBodiesApart)
{
    const PairCase cases[] = {
        {"static-static", kStaticBody, kStaticBody, false},
        {"kinematic-static", kKinematicBody, kStaticBody, true},
        {"kinematic-kinematic", kKinematicBody, kKinematicBody, true},
        {"dynamic-static", kDynamicBody, kStaticBody, true},
        {"dynamic-dynamic", kDynamicBody, kDynamicBody, true},
    };
    for (const PairCase& pairCase : cases)
    {
        SCOPED_TRACE(pairCase.name);
        WorldScene scene(b2Vec2(0.0f, 0.0f));
        Body* a = scene.AddBox(pairCase.typeA, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
        Body* b = scene.AddBox(pairCase.typeB, b2Vec2(0.5f, 0.0f), 0.5f, 0.5f);
        scene.Step();
        EXPECT_EQ(scene.world.GetContactCount(), pairCase.contact ? 1 : 0);
        EXPECT_EQ(a->ShouldCollide(b), pairCase.contact);
    }

    WorldScene scene(b2Vec2(0.0f, 0.0f));
    Body* a = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f);
    Body* b = scene.AddBox(kDynamicBody, b2Vec2(0.5f, 0.0f), 0.5f, 0.5f);
    scene.Step();
    ASSERT_EQ(scene.world.GetContactCount(), 1);
    // A joint that keeps its bodies apart has their contact filtered away at the next collide.
    Joint* joint = scene.world.CreateJoint<LinkJoint>(a, b, false);
    ASSERT_NE(joint, nullptr);
    EXPECT_FALSE(b->ShouldCollide(a));
    scene.Step();
    EXPECT_EQ(scene.world.GetContactCount(), 0);
    EXPECT_EQ(scene.listener.Count("End"), 1);
    // Without it the pair is found again.
    scene.world.DestroyJoint(joint);
    EXPECT_EQ(scene.world.GetJointCount(), 0);
    scene.Step();
    EXPECT_EQ(scene.world.GetContactCount(), 1);
    // A joint that lets its bodies collide changes nothing.
    scene.world.CreateJoint<LinkJoint>(a, b, true);
    scene.Step();
    EXPECT_EQ(scene.world.GetContactCount(), 1);
}

TEST(WorldContacts, AContactMixesTheMaterialsAndGoesToTheContinuousArrayOnlyForSolidBullets)
{
    WorldScene scene(b2Vec2(0.0f, 0.0f));
    ShapeOptions rough;
    rough.friction = 0.8f;
    rough.restitution = 0.1f;
    ShapeOptions bouncy;
    bouncy.friction = 0.2f;
    bouncy.restitution = 0.6f;
    bouncy.bullet = true;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f, rough);
    Body* bullet = scene.AddCircle(kDynamicBody, b2Vec2(0.8f, 0.0f), 0.5f, bouncy);
    ShapeOptions sensor;
    sensor.sensor = true;
    sensor.bullet = true;
    scene.AddCircle(kDynamicBody, b2Vec2(-0.8f, 0.0f), 0.5f, sensor);
    scene.world.Step(0.0f, 8, 3);

    const ContactManager& manager = scene.world.GetContactManager();
    ASSERT_EQ(manager.GetContinuousContacts().size(), 1u);
    ASSERT_EQ(manager.GetDiscreteContacts().size(), 1u);
    Contact* solid = manager.GetContinuousContacts()[0];
    EXPECT_TRUE(solid->IsContinuous());
    EXPECT_EQ(solid->GetArrayIndex(), 0);
    EXPECT_FLOAT_EQ(solid->GetFriction(), std::sqrt(0.8f * 0.2f));
    EXPECT_FLOAT_EQ(solid->GetRestitution(), 0.6f);
    // The polygon comes first whatever order the broad phase paired them in.
    EXPECT_EQ(solid->GetFixtureA()->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(solid->GetFixtureB()->GetBody(), bullet);
    EXPECT_FLOAT_EQ(solid->GetRadiusA(), b2_polygonRadius);
    EXPECT_FLOAT_EQ(solid->GetRadiusB(), 0.5f);
    EXPECT_FALSE(manager.GetDiscreteContacts()[0]->IsContinuous());

    // The time-of-impact pass runs for it without a word.
    orvan::test::LogCapture log;
    scene.Step(2);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(WorldContacts, CollideReportsBeginPreSolveAndEndInOrderAndAZeroStepDoesNotSolve)
{
    WorldScene scene;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    scene.Step();
    const float invDt0 = scene.world.GetInverseDt0();
    EXPECT_EQ(invDt0, 50.0f);

    // The new fixture's pair is found first, then its contact begins in the same collide.
    Body* box = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 0.99f), 0.5f, 0.5f);
    scene.world.Step(0.0f, 8, 3);
    ASSERT_EQ(scene.world.GetContactCount(), 1);
    EXPECT_EQ(scene.listener.Names(), (Names{"Begin", "PreSolve"}));
    EXPECT_EQ(scene.listener.events[1].oldPointCount, 0);
    // Collide ran, nothing was solved: no post-solve, no motion, the previous inverse step kept.
    EXPECT_EQ(box->GetPosition(), b2Vec2(0.0f, 0.99f));
    EXPECT_EQ(box->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(scene.world.GetInverseDt0(), invDt0);
    EXPECT_EQ(scene.world.GetDiscreteIslandBatchCount(), 0);

    scene.listener.events.clear();
    scene.world.Step(0.0f, 8, 3);
    ASSERT_EQ(scene.listener.Names(), (Names{"PreSolve"}));
    EXPECT_EQ(scene.listener.events[0].oldPointCount, 2);

    // Apart, but within the fat boxes: the contact stays and ends touching.
    scene.listener.events.clear();
    scene.world.SetTransform(box, b2Vec2(0.0f, 1.1f), 0.0f);
    scene.world.Step(0.0f, 8, 3);
    EXPECT_EQ(scene.listener.Names(), (Names{"End"}));
    EXPECT_EQ(scene.world.GetContactCount(), 1);
    // Far apart: the contact is destroyed; it no longer touched, so no second end.
    scene.listener.events.clear();
    scene.world.SetTransform(box, b2Vec2(0.0f, 10.0f), 0.0f);
    scene.world.Step(0.0f, 8, 3);
    EXPECT_TRUE(scene.listener.events.empty());
    EXPECT_EQ(scene.world.GetContactCount(), 0);
}

TEST(WorldContacts, ASensorBeginsAndEndsButIsNeverSolvedAndNeverWakesABody)
{
    WorldScene scene(b2Vec2(0.0f, 0.0f));
    ShapeOptions sensor;
    sensor.sensor = true;
    Body* probe = scene.AddCircle(kDynamicBody, b2Vec2(-3.0f, 0.0f), 0.5f, sensor);
    probe->SetSleepingAllowed(false);
    probe->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
    ShapeOptions sleeping;
    sleeping.awake = false;
    Body* sleeper = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f, sleeping);

    bool everWoken = false;
    for (int i = 0; i < 80; ++i)
    {
        scene.Step();
        everWoken = everWoken || sleeper->IsAwake();
    }
    EXPECT_GT(probe->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(probe->GetLinearVelocity().x, 5.0f);
    EXPECT_FALSE(everWoken);
    EXPECT_EQ(scene.listener.Names(), (Names{"Begin", "End"}));
}

TEST(WorldContacts, ATriggerBeginsInTheStepThatCarriesABodyIntoIt)
{
    WorldScene scene(b2Vec2(0.0f, 0.0f));
    ShapeOptions sensor;
    sensor.sensor = true;
    Body* zone = scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 1.0f, 1.0f, sensor);
    Body* ball = scene.AddCircle(kDynamicBody, b2Vec2(-3.0f, 0.0f), 0.5f);
    ball->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    int step = 0;
    for (; step < 60; ++step)
    {
        scene.Step();
        const bool overlapping = b2TestOverlap(zone->GetFixtureList()->GetShape(), 0, ball->GetFixtureList()->GetShape(), 0,
                                               zone->GetTransform(), ball->GetTransform());
        // The pair is found after the solve and the trigger update reports it at once.
        EXPECT_EQ(scene.listener.Count("Begin"), overlapping ? 1 : 0) << step;
        if (overlapping)
            break;
    }
    EXPECT_LT(step, 60);
    EXPECT_EQ(scene.listener.Count("PreSolve"), 0);
    // The trigger does not slow the ball.
    EXPECT_FLOAT_EQ(ball->GetLinearVelocity().x, 3.0f);
}

struct WakeCase
{
    const char* name;
    BodyType sensorBodyType;
    bool sensor;
    bool startAsleep;
    bool wakes;
};

TEST(WorldContacts, ANewContactWakesItsBodiesUnlessASensorMovesOrTheBodyStartsAsleep)
{
    const WakeCase cases[] = {
        {"solid on a sleeping body", kDynamicBody, false, false, true},
        {"solid on a body that starts asleep", kDynamicBody, false, true, false},
        {"sensor on a dynamic body", kDynamicBody, true, false, false},
        {"sensor on a static body", kStaticBody, true, false, true},
    };
    for (const WakeCase& wakeCase : cases)
    {
        SCOPED_TRACE(wakeCase.name);
        WorldScene scene(b2Vec2(0.0f, 0.0f));
        ShapeOptions sleeping;
        sleeping.awake = false;
        Body* sleeper = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 0.0f), 0.5f, 0.5f, sleeping);
        sleeper->SetStartAsleep(wakeCase.startAsleep);
        ShapeOptions other;
        other.sensor = wakeCase.sensor;
        other.awake = false;
        scene.AddBox(wakeCase.sensorBodyType, b2Vec2(0.5f, 0.0f), 0.5f, 0.5f, other);
        scene.world.GetContactManager().FindNewContacts();
        ASSERT_EQ(scene.world.GetContactCount(), 1);
        EXPECT_EQ(sleeper->IsAwake(), wakeCase.wakes);
    }
}

TEST(WorldContacts, RefilteringDestroysAContactTheFilterNowRejectsAndFindsItAgainWhenAllowed)
{
    WorldScene scene;
    GroupFilter filter;
    scene.world.SetContactFilter(&filter);
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    Body* box = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 1.0f), 0.5f, 0.5f);
    box->SetSleepingAllowed(false);
    scene.Step(3);
    ASSERT_EQ(scene.world.GetContactCount(), 1);
    ASSERT_TRUE(scene.world.GetContactList()->IsTouching());

    Fixture* fixture = box->GetFixtureList();
    Filter rejected;
    rejected.groupIndex = -1;
    scene.listener.events.clear();
    fixture->SetFilterData(rejected);
    EXPECT_EQ(fixture->GetFilterData().groupIndex, -1);
    EXPECT_NE(scene.world.GetContactList()->GetFlags() & Contact::kFilterFlag, 0u);
    scene.Step();
    EXPECT_EQ(scene.world.GetContactCount(), 0);
    ASSERT_FALSE(scene.listener.events.empty());
    EXPECT_EQ(scene.listener.events[0].name, "End");
    // Nothing holds the box up now.
    scene.Step(10);
    EXPECT_LT(box->GetPosition().y, 0.9f);

    fixture->SetFilterData(Filter{});
    scene.Step();
    EXPECT_EQ(scene.world.GetContactCount(), 1);
}

TEST(WorldContacts, AHeldDisabledContactStaysDisabledThroughCollide)
{
    WorldScene scene;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    Body* box = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 1.0f), 0.5f, 0.5f);
    scene.Step();
    Contact* contact = scene.world.GetContactList();
    ASSERT_NE(contact, nullptr);
    contact->SetEnabled(false);
    contact->SetHeldDisabled(true);
    scene.listener.events.clear();
    scene.Step(20);
    EXPECT_FALSE(contact->IsEnabled());
    EXPECT_EQ(scene.listener.Count("PostSolve"), 0);
    EXPECT_LT(box->GetPosition().y, 0.5f);
}

TEST(WorldContacts, DestroyingABodyOrFixtureEndsItsTouchingContacts)
{
    WorldScene scene;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    Body* a = scene.AddBox(kDynamicBody, b2Vec2(-2.0f, 1.0f), 0.5f, 0.5f);
    Body* b = scene.AddBox(kDynamicBody, b2Vec2(2.0f, 1.0f), 0.5f, 0.5f);
    scene.Step(2);
    ASSERT_EQ(scene.world.GetContactCount(), 2);
    scene.listener.events.clear();
    scene.world.DestroyBody(a);
    EXPECT_EQ(scene.listener.Names(), (Names{"End"}));
    EXPECT_EQ(scene.world.GetContactCount(), 1);
    scene.world.DestroyFixture(b->GetFixtureList());
    EXPECT_EQ(scene.listener.Names(), (Names{"End", "End"}));
    EXPECT_EQ(scene.world.GetContactCount(), 0);
    EXPECT_TRUE(scene.world.GetContactManager().GetDiscreteContacts().empty());
}

// Tries to change the world from inside the step.
class LockedStepListener : public RecordingListener
{
public:
    explicit LockedStepListener(World& world)
        : m_World(world)
    {
    }
    void BeginContact(Contact* contact) override
    {
        RecordingListener::BeginContact(contact);
        BodyDef def;
        createdBody = m_World.CreateBody(def);
        b2CircleShape circle;
        circle.m_radius = 1.0f;
        FixtureDef fixture;
        fixture.shape = &circle;
        Body* body = contact->GetFixtureA()->GetBody();
        if (body->GetType() != kDynamicBody)
            body = contact->GetFixtureB()->GetBody();
        createdFixture = m_World.CreateFixture(body, fixture);
        m_World.SetBodyType(body, kStaticBody);
        m_World.DestroyBody(body);
        locked = m_World.IsLocked();
    }

    Body* createdBody = reinterpret_cast<Body*>(1);
    Fixture* createdFixture = reinterpret_cast<Fixture*>(1);
    bool locked = false;

private:
    World& m_World;
};

TEST(WorldContacts, InsideTheLockedStepBodiesAndFixturesAreNotCreatedAndTypesDoNotChange)
{
    WorldScene scene;
    LockedStepListener listener(scene.world);
    scene.world.SetContactListener(&listener);
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    Body* box = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 1.0f), 0.5f, 0.5f);
    scene.Step(2);
    ASSERT_EQ(listener.Count("Begin"), 1);
    EXPECT_TRUE(listener.locked);
    EXPECT_EQ(listener.createdBody, nullptr);
    EXPECT_EQ(listener.createdFixture, nullptr);
    EXPECT_EQ(box->GetType(), kDynamicBody);
    EXPECT_EQ(box->GetFixtureCount(), 1);
    EXPECT_EQ(scene.world.GetBodyCount(), 2);
    EXPECT_FALSE(scene.world.IsLocked());
}
}
