/*
 * Checks the state a World keeps for itself, using bodies without fixtures so that no collision
 * plays a part. Creating, destroying and retyping bodies moves them between the static and moving
 * arrays, and each body's array index has to follow. Step clears forces and flags and stores the
 * inverse of its time step, which the next MakeTimeStep reads to form the ratio.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics2D/World/World.h"

namespace
{
using namespace orvan::physics2d;

BodyDef Def(BodyType type)
{
    BodyDef def;
    def.type = type;
    return def;
}

TEST(World2D, BodiesLiveInTheListAndInTheArrayOfTheirKindWithSwapRemove)
{
    World world(b2Vec2(0.0f, -10.0f));
    EXPECT_GE(world.GetMovingBodies().capacity(), World::kMovingBodyReserve);
    EXPECT_GE(world.GetStaticBodies().capacity(), World::kStaticBodyReserve);
    Body* ground = world.CreateBody(Def(kStaticBody));
    Body* a = world.CreateBody(Def(kDynamicBody));
    Body* b = world.CreateBody(Def(kKinematicBody));
    Body* c = world.CreateBody(Def(kDynamicBody));
    EXPECT_EQ(world.GetBodyCount(), 4);
    EXPECT_EQ(world.GetStaticBodies().size(), 1u);
    ASSERT_EQ(world.GetMovingBodies().size(), 3u);
    EXPECT_EQ(ground->GetArrayIndex(), 0);
    EXPECT_EQ(a->GetIslandIndex(), -1);

    // The last moving body takes the removed one's slot and index.
    world.DestroyBody(a);
    EXPECT_EQ(world.GetBodyCount(), 3);
    ASSERT_EQ(world.GetMovingBodies().size(), 2u);
    EXPECT_EQ(world.GetMovingBodies()[0], c);
    EXPECT_EQ(c->GetArrayIndex(), 0);
    EXPECT_EQ(b->GetArrayIndex(), 1);

    // The type change moves c from one array to the other: c leaves slot 0 of the moving bodies, b
    // drops from 1 to 0 to fill it, and c goes in behind the ground.
    world.SetBodyType(c, kStaticBody);
    ASSERT_EQ(world.GetStaticBodies().size(), 2u);
    EXPECT_EQ(world.GetStaticBodies()[1], c);
    EXPECT_EQ(c->GetArrayIndex(), 1);
    EXPECT_EQ(world.GetMovingBodies()[0], b);
    EXPECT_EQ(b->GetArrayIndex(), 0);
    EXPECT_FALSE(c->IsAwake());

    int listed = 0;
    // The linked list holds bodies of every type, so it still counts the ground, b and c after the
    // move between arrays.
    for (Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        ++listed;
    EXPECT_EQ(listed, 3);
}

TEST(World2D, AWorldStartsWithItsSwitchesAndClearsForcesEveryStep)
{
    World world(b2Vec2(0.0f, 0.0f));
    // Compares the whole flag word, so a lock or new-fixture flag left set would fail here too.
    EXPECT_EQ(world.GetFlags(), World::kClearForces);
    EXPECT_TRUE(world.GetStepComplete());
    EXPECT_TRUE(world.GetContinuousPhysics());
    EXPECT_FALSE(world.GetSubStepping());
    EXPECT_TRUE(world.GetWarmStarting());
    EXPECT_EQ(world.GetInverseDt0(), 0.0f);

    Body* body = world.CreateBody(Def(kDynamicBody));
    body->ApplyForceToCenter(b2Vec2(1.0f, 2.0f));
    body->ApplyTorque(3.0f);
    world.MarkNewFixture();
    world.Step(0.02f, 8, 3);
    EXPECT_EQ(body->GetForce(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(body->GetTorque(), 0.0f);
    // The step consumed the new-fixture flag and unlocked the world again.
    EXPECT_EQ(world.GetFlags(), World::kClearForces);

    world.SetAutoClearForces(false);
    body->ApplyForceToCenter(b2Vec2(1.0f, 0.0f));
    world.Step(0.02f, 8, 3);
    // With automatic clearing off the force outlives the step and would act again in the next one,
    // until something clears it.
    EXPECT_EQ(body->GetForce(), b2Vec2(1.0f, 0.0f));
}

TEST(World2D, TheTimeStepKeepsTheRatioToThePreviousStep)
{
    World world(b2Vec2(0.0f, 0.0f));
    b2TimeStep first = world.MakeTimeStep(0.02f, 8, 3);
    EXPECT_EQ(first.inv_dt, 50.0f);
    // No step has been taken yet, so the stored inverse is 0 and so is the ratio.
    EXPECT_EQ(first.dtRatio, 0.0f);
    EXPECT_EQ(first.velocityIterations, 8);
    EXPECT_EQ(first.positionIterations, 3);
    EXPECT_TRUE(first.warmStarting);
    world.Step(0.02f, 8, 3);
    EXPECT_EQ(world.GetInverseDt0(), 50.0f);
    // The stored inverse times the new step: 50 * 0.01 = 0.5. MakeTimeStep itself stores nothing,
    // so the later check still finds 50.
    EXPECT_EQ(world.MakeTimeStep(0.01f, 8, 3).dtRatio, 0.5f);
    // A step of 0 or less has no inverse and leaves the previous one in place.
    EXPECT_EQ(world.MakeTimeStep(0.0f, 8, 3).inv_dt, 0.0f);
    EXPECT_EQ(world.MakeTimeStep(-1.0f, 8, 3).inv_dt, 0.0f);
    world.Step(0.0f, 8, 3);
    EXPECT_EQ(world.GetInverseDt0(), 50.0f);
}

TEST(World2D, WakingAndSleepingFollowTheBodyType)
{
    World world(b2Vec2(0.0f, 0.0f));
    Body* dynamic = world.CreateBody(Def(kDynamicBody));
    Body* ground = world.CreateBody(Def(kStaticBody));
    EXPECT_TRUE(dynamic->IsAwake());
    EXPECT_FALSE(ground->IsAwake());
    dynamic->SetLinearVelocity(b2Vec2(1.0f, 1.0f));
    dynamic->SetSleepTime(0.3f);
    dynamic->SetAwake(false);
    EXPECT_FALSE(dynamic->IsAwake());
    EXPECT_EQ(dynamic->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    // Set again while asleep, so that the 0 read after waking can only come from the waking call.
    dynamic->SetSleepTime(0.3f);
    dynamic->SetAwake(true);
    EXPECT_TRUE(dynamic->IsAwake());
    EXPECT_EQ(dynamic->GetSleepTime(), 0.0f);
    // Waking a static body clears its awake flag and its motion.
    ground->ApplyForceToCenter(b2Vec2(1.0f, 0.0f));
    ground->SetAwake(true);
    EXPECT_FALSE(ground->IsAwake());
    EXPECT_EQ(ground->GetForce(), b2Vec2(0.0f, 0.0f));
}
}
