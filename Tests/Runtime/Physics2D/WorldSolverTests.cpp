/*
 * Steps small worlds and checks what the solver made of them: where bodies come to rest, when they
 * sleep, how they are grouped into islands and which callbacks follow. Each test builds its own
 * WorldScene, steps it and reads bodies, contacts or recorded events back. The tuning values
 * outlive a scene, so the tests that change them hold a TuningScope. RodJoint is a joint of the
 * tests' own, there to see the solver call a constraint with the island indices it handed out.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Runtime/Physics2D/WorldScene.h"

namespace
{
using namespace orvan::physics2d;
using orvan::physics2d::test::ShapeOptions;
using orvan::physics2d::test::WorldScene;

// Rests on the ground box's top at 0.5, the two polygon skins between them.
constexpr float kRestingY = 1.0f + 2.0f * b2_polygonRadius;

// Copies the whole tuning when built and writes it back when destroyed, also when a failed ASSERT
// leaves the test early. It has to be declared before the first write, or the changed values are
// the ones restored.
class TuningScope
{
public:
    TuningScope()
        : m_Saved(GetPhysics2DTuning())
    {
    }
    ~TuningScope() { GetPhysics2DTuningForWrite() = m_Saved; }

private:
    Physics2DTuning m_Saved;
};

TEST(WorldSolver, ADroppedBoxComesToRestOnAStaticBoxAndFallsAsleep)
{
    WorldScene scene;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    Body* box = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 3.0f), 0.5f, 0.5f);
    int stepsToSleep = 0;
    // The cap of 500 steps, 10 s, turns a box that never sleeps into a failed check instead of an
    // endless loop.
    while (box->IsAwake() && stepsToSleep < 500)
    {
        scene.Step();
        ++stepsToSleep;
    }
    EXPECT_FALSE(box->IsAwake());
    EXPECT_NEAR(box->GetPosition().y, kRestingY, 0.01f);
    EXPECT_NEAR(box->GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(box->GetAngle(), 0.0f, 1e-4f);
    // Exactly zero, not just near it: putting a body to sleep clears its velocities.
    EXPECT_EQ(box->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    // A fall of about 0.7 s, then at least the rest time before sleep.
    EXPECT_GT(stepsToSleep * WorldScene::kDt, 0.7f + GetPhysics2DTuning().timeToSleep - 0.1f);

    // The resting contact carried the box's weight in each step: m g dt over both points.
    float carried = 0.0f;
    // Two bodies make a single contact, so the head of the list is the box on the ground. Its
    // points still hold the impulses of the last solved step: 1 * 10 * 0.02 = 0.2 in total.
    const b2Manifold* manifold = scene.world.GetContactList()->GetManifold();
    ASSERT_EQ(manifold->pointCount, 2);
    for (int i = 0; i < manifold->pointCount; ++i)
        carried += manifold->points[i].normalImpulse;
    EXPECT_NEAR(carried, box->GetMass() * 10.0f * WorldScene::kDt, 0.01f);

    // Asleep, the world builds no island and reports no post-solve.
    scene.listener.events.clear();
    scene.Step();
    EXPECT_EQ(scene.world.GetDiscreteIslandBatchCount(), 0);
    EXPECT_EQ(scene.listener.Count("PostSolve"), 0);
}

TEST(WorldSolver, AStackOfTenBoxesStaysPut)
{
    WorldScene scene;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    std::vector<Body*> boxes;
    // Each box starts at its resting height, one box plus two skins above the one below, so
    // nothing has to fall and movement over the 6 s is the solver's own drift.
    for (int i = 0; i < 10; ++i)
        boxes.push_back(scene.AddBox(kDynamicBody, b2Vec2(0.0f, kRestingY + i * (1.0f + 2.0f * b2_polygonRadius)), 0.5f, 0.5f));
    scene.Step(300);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(boxes[i]->GetPosition().x, 0.0f, 0.02f);
        EXPECT_NEAR(boxes[i]->GetPosition().y, kRestingY + i * (1.0f + 2.0f * b2_polygonRadius), 0.05f);
        EXPECT_NEAR(boxes[i]->GetAngle(), 0.0f, 0.01f);
    }
}

struct SleepCase
{
    const char* name;
    float timeToSleep;
    bool bodyMaySleep;
    bool worldMaySleep;
    // Counts the steps that left the body awake; 100 is the loop's cap and means it never slept.
    int stepsAwake;
};

TEST(WorldSolver, ARestingBodySleepsOnceItHasRestedForTheTimeToSleep)
{
    // Steps of 1/8 s add up exactly.
    const SleepCase cases[] = {
        {"default", 0.5f, true, true, 3},
        {"shorter", 0.25f, true, true, 1},
        {"body may not sleep", 0.5f, false, true, 100},
        {"world may not sleep", 0.5f, true, false, 100},
    };
    for (const SleepCase& sleepCase : cases)
    {
        SCOPED_TRACE(sleepCase.name);
        TuningScope tuning;
        GetPhysics2DTuningForWrite().timeToSleep = sleepCase.timeToSleep;
        // Without gravity a lone body can rest in empty space, its small velocity staying under
        // the tolerances.
        WorldScene scene(b2Vec2(0.0f, 0.0f));
        scene.world.SetAllowSleeping(sleepCase.worldMaySleep);
        Body* body = scene.AddCircle(kDynamicBody, b2Vec2(0.0f, 0.0f), 0.5f);
        body->SetSleepingAllowed(sleepCase.bodyMaySleep);
        // Below the sleep tolerances.
        body->SetLinearVelocity(b2Vec2(0.005f, 0.0f));
        int steps = 0;
        while (body->IsAwake() && steps < 100)
        {
            scene.Step(1, 0.125f);
            ++steps;
        }
        // The step that put the body to sleep is not counted. With 0.5 s to sleep, 0.125 s steps
        // reach it in step 4, so 4 - 1 = 3; with 0.25 s it is 2 - 1 = 1. A body still awake at the
        // cap keeps the full 100.
        EXPECT_EQ(steps - (body->IsAwake() ? 0 : 1), sleepCase.stepsAwake);
    }
}

TEST(WorldSolver, ABodyThatMayNotSleepKeepsItsWholeIslandAwake)
{
    WorldScene scene;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 10.0f, 0.5f);
    Body* bottom = scene.AddBox(kDynamicBody, b2Vec2(0.0f, kRestingY), 0.5f, 0.5f);
    Body* top = scene.AddBox(kDynamicBody, b2Vec2(0.0f, kRestingY + 1.0f + 2.0f * b2_polygonRadius), 0.5f, 0.5f);
    top->SetSleepingAllowed(false);
    // Shares the ground with the pile but touches neither box. A static body does not link
    // islands, so this box rests and sleeps by itself.
    Body* apart = scene.AddBox(kDynamicBody, b2Vec2(5.0f, kRestingY), 0.5f, 0.5f);
    scene.Step(200);
    EXPECT_TRUE(bottom->IsAwake());
    EXPECT_TRUE(top->IsAwake());
    EXPECT_FALSE(apart->IsAwake());
}

TEST(WorldSolver, AKinematicBodyMeetsAStaticOneWithoutEverBeingSolved)
{
    WorldScene scene;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
    Body* kinematic = scene.AddBox(kKinematicBody, b2Vec2(0.0f, 2.0f), 0.5f, 0.5f);
    kinematic->SetLinearVelocity(b2Vec2(0.0f, -2.0f));
    bool touched = false;
    for (int i = 0; i < 100; ++i)
    {
        scene.Step();
        // Has to be remembered from step to step: the body starts above the ground, passes through
        // it and ends below at 2 - 4 = -2, where the pair no longer touches and the list may be
        // empty.
        touched = touched || (scene.world.GetContactList() != nullptr && scene.world.GetContactList()->IsTouching());
    }
    EXPECT_TRUE(touched);
    EXPECT_EQ(scene.listener.Count("Begin"), 1);
    EXPECT_EQ(scene.listener.Count("PostSolve"), 0);
    EXPECT_EQ(kinematic->GetLinearVelocity(), b2Vec2(0.0f, -2.0f));
    EXPECT_NEAR(kinematic->GetPosition().y, 2.0f - 2.0f * 100 * WorldScene::kDt, 1e-3f);
}

TEST(WorldSolver, EachPileOnASharedGroundIsItsOwnIslandAndReportsRightAfterIt)
{
    WorldScene scene;
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 10.0f, 0.5f);
    Body* left = scene.AddBox(kDynamicBody, b2Vec2(-5.0f, kRestingY), 0.5f, 0.5f);
    Body* right = scene.AddBox(kDynamicBody, b2Vec2(5.0f, kRestingY), 0.5f, 0.5f);
    scene.Step(2);
    // The first two steps brought the contacts into being; from here the events are those of a
    // single step.
    scene.listener.events.clear();
    scene.Step();
    EXPECT_EQ(scene.world.GetDiscreteIslandBatchCount(), 2);
    EXPECT_EQ(scene.listener.Count("PostSolve"), 2);
    // A body has an island index only while a step solves it, so afterwards the copy captured in
    // the contact is what can still be read.
    EXPECT_EQ(left->GetIslandIndex(), -1);
    EXPECT_EQ(right->GetIslandIndex(), -1);
    // Each contact captured the indices its island gave: the dynamic body was first in its island.
    for (Contact* contact = scene.world.GetContactList(); contact != nullptr; contact = contact->GetNext())
    {
        // Either body can be fixture A's, so the check goes by type: the dynamic body started the
        // island as 0 and its contact pulled in the ground as 1.
        const bool dynamicIsA = contact->GetFixtureA()->GetBody()->GetType() == kDynamicBody;
        EXPECT_EQ(dynamicIsA ? contact->GetIslandIndexA() : contact->GetIslandIndexB(), 0);
        EXPECT_EQ(dynamicIsA ? contact->GetIslandIndexB() : contact->GetIslandIndexA(), 1);
    }
    EXPECT_NEAR(left->GetPosition().y, kRestingY, 0.01f);
    EXPECT_NEAR(right->GetPosition().y, kRestingY, 0.01f);
}

// Holds body B at a fixed distance from body A's centre, by velocity and by position.
class RodJoint : public Joint
{
public:
    RodJoint(Body* bodyA, Body* bodyB, bool collideConnected, float length)
        : Joint(bodyA, bodyB, collideConnected)
        , m_Length(length)
    {
    }
    // Called once in each step that has the joint in an island, so the count shows whether the
    // joint was solved.
    void InitVelocityConstraints(const b2SolverData&) override { ++initCalls; }
    void SolveVelocityConstraints(const b2SolverData& data) override
    {
        const b2Vec2 d = data.positions[GetIslandIndexB()].c - data.positions[GetIslandIndexA()].c;
        b2Vec2 u = d;
        u.Normalize();
        b2Velocity& v = data.velocities[GetIslandIndexB()];
        // Takes away the part of B's velocity that runs along the rod: with u = (1, 0), a velocity
        // of (3, -4) becomes (0, -4). A's velocity is left out, which holds only while A stands
        // still.
        v.v -= b2Dot(v.v, u) * u;
    }
    bool SolvePositionConstraints(const b2SolverData& data) override
    {
        b2Vec2& c = data.positions[GetIslandIndexB()].c;
        const b2Vec2 anchor = data.positions[GetIslandIndexA()].c;
        b2Vec2 u = c - anchor;
        const float length = u.Normalize();
        c = anchor + m_Length * u;
        // Judges the length found before the correction, so a call that had to move B by 0.005 or
        // more answers false even though B now sits at the right distance.
        return std::fabs(length - m_Length) < 0.005f;
    }
    int initCalls = 0;

private:
    float m_Length;
};

TEST(WorldSolver, AJointJoinsItsBodiesIntoOneIslandAndIsSolvedWithItsCapturedIndices)
{
    WorldScene scene;
    Body* pivot = scene.AddCircle(kStaticBody, b2Vec2(0.0f, 5.0f), 0.1f);
    Body* bob = scene.AddCircle(kDynamicBody, b2Vec2(2.0f, 5.0f), 0.25f);
    RodJoint* rod = scene.world.CreateJoint<RodJoint>(pivot, bob, false, 2.0f);
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(scene.world.GetJointList(), rod);
    for (int i = 0; i < 50; ++i)
    {
        scene.Step();
        EXPECT_NEAR(b2Distance(bob->GetPosition(), pivot->GetPosition()), 2.0f, 0.01f);
    }
    EXPECT_EQ(rod->initCalls, 50);
    EXPECT_EQ(scene.world.GetDiscreteIslandBatchCount(), 1);
    // A quarter swing from the horizontal takes about 0.83 s here, so after 1 s the bob is past
    // the bottom and still below the pivot.
    EXPECT_LT(bob->GetPosition().y, 5.0f);

    // A joint whose other body is inactive stays out of the island.
    scene.world.SetActive(pivot, false);
    scene.Step();
    EXPECT_EQ(rod->initCalls, 50);
}

TEST(WorldSolver, ASingleStepKeepsWithinTheTranslationAndRotationLimits)
{
    TuningScope tuning;
    // Each limit is stored beside its square, and the two have to change together: 0.5 with 0.25,
    // 0.1 with 0.01.
    GetPhysics2DTuningForWrite().maxTranslation = 0.5f;
    GetPhysics2DTuningForWrite().maxTranslationSquared = 0.25f;
    GetPhysics2DTuningForWrite().maxRotation = 0.1f;
    GetPhysics2DTuningForWrite().maxRotationSquared = 0.01f;
    WorldScene scene(b2Vec2(0.0f, 0.0f));
    Body* body = scene.AddCircle(kDynamicBody, b2Vec2(0.0f, 0.0f), 0.5f);
    body->SetLinearVelocity(b2Vec2(300.0f, 400.0f));
    body->SetAngularVelocity(-50.0f);
    // Unlimited, the step would move the body 500 * 0.02 = 10 and turn it by -1. The limits scale
    // the velocities themselves, so it moves 0.5 in the same direction, turns by -0.1 and is left
    // with a speed of 0.5 / 0.02 = 25.
    scene.Step();
    EXPECT_NEAR(body->GetPosition().Length(), 0.5f, 1e-5f);
    EXPECT_NEAR(body->GetAngle(), -0.1f, 1e-6f);
    EXPECT_NEAR(body->GetLinearVelocity().Length(), 0.5f / WorldScene::kDt, 1e-2f);
}

TEST(WorldSolver, WarmStartingCarriesTheImpulsesOverScaledByTheStepRatio)
{
    for (bool warm : {true, false})
    {
        SCOPED_TRACE(warm);
        WorldScene scene;
        scene.world.SetWarmStarting(warm);
        scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 5.0f, 0.5f);
        Body* box = scene.AddBox(kDynamicBody, b2Vec2(0.0f, kRestingY), 0.5f, 0.5f);
        // Asleep, the box would drop out of the solver and the checks below would pass without it.
        box->SetSleepingAllowed(false);
        scene.Step(40);
        // Computes the next step without taking it; the ratio is the previous inverse step times
        // the new one, 50 * 0.02 = 1.
        const b2TimeStep step = scene.world.MakeTimeStep(WorldScene::kDt, 8, 3);
        EXPECT_EQ(step.warmStarting, warm);
        EXPECT_FLOAT_EQ(step.dtRatio, 1.0f);
        EXPECT_NEAR(box->GetPosition().y, kRestingY, 0.01f);
        EXPECT_NEAR(box->GetLinearVelocity().y, 0.0f, 0.01f);
    }
}

TEST(WorldSolver, MassFollowsTheFixturesAndFixedRotationDropsTheInertia)
{
    WorldScene scene(b2Vec2(0.0f, 0.0f));
    ShapeOptions heavy;
    heavy.density = 2.0f;
    Body* body = scene.AddBox(kDynamicBody, b2Vec2(1.0f, 1.0f), 0.5f, 1.0f, heavy);
    EXPECT_FLOAT_EQ(body->GetMass(), 4.0f);
    EXPECT_FLOAT_EQ(body->GetInverseMass(), 0.25f);
    // The inertia of a solid box is m (w² + h²) / 12, with the full width 1 and height 2: 4 * 5 /
    // 12 = 1.667.
    EXPECT_NEAR(body->GetInertia(), 4.0f * (1.0f + 4.0f) / 12.0f, 1e-3f);
    EXPECT_EQ(body->GetWorldCenter(), b2Vec2(1.0f, 1.0f));
    body->SetAngularVelocity(2.0f);
    body->SetFixedRotation(true);
    EXPECT_EQ(body->GetInertia(), 0.0f);
    EXPECT_EQ(body->GetInverseInertia(), 0.0f);
    EXPECT_EQ(body->GetAngularVelocity(), 0.0f);

    // Without density a dynamic body still weighs 1; other types weigh nothing.
    ShapeOptions empty;
    empty.density = 0.0f;
    Body* light = scene.AddCircle(kDynamicBody, b2Vec2(0.0f, 0.0f), 0.5f, empty);
    EXPECT_EQ(light->GetMass(), 1.0f);
    scene.world.SetBodyType(light, kKinematicBody);
    EXPECT_EQ(light->GetMass(), 0.0f);
    EXPECT_EQ(light->GetInverseMass(), 0.0f);
}

TEST(WorldSolver, ASteadyStepAllocatesOnlyFromTheWorldsOwnAllocators)
{
    WorldScene scene;
    // Keeps the resting piles in the solver, so the counted steps do the full work.
    scene.world.SetAllowSleeping(false);
    scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 20.0f, 0.5f);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            scene.AddBox(kDynamicBody, b2Vec2(column * 3.0f, kRestingY + row * (1.0f + 2.0f * b2_polygonRadius)), 0.5f, 0.5f);
    for (int i = 0; i < 20; ++i)
    {
        Body* body = scene.AddCircle(kDynamicBody, b2Vec2(i * 2.0f, 50.0f), 0.25f);
        body->SetGravityScale(0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.5f));
    }
    // The recording listener grows a vector of its own with each event, which the counter would
    // pick up.
    scene.world.SetContactListener(nullptr);
    // Lets the world's buffers grow to the size this scene needs before counting starts.
    scene.Step(50);

    orvan::test::AllocationCounter counter;
    scene.Step(20);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(counter.Reallocations(), 0);
    // Five columns of five boxes, each box touching what lies below it. The columns are 3 apart
    // and the circles drift up from y = 50, so neither adds a contact.
    EXPECT_EQ(scene.world.GetContactCount(), 25);
}
}
