/*
 * Drives the physics kit in fixed steps and compares velocities, poses, sleep state and error
 * reports with values worked out from the formulas. The fixture adds a scene to the kit's base
 * objects; a test takes bodies from Body, queues pushes on them and calls Steps, which pairs every
 * simulate with a fetchResults. A push shows in the velocities only once a step has run, so the
 * order is push, step, read. Refused calls gather in the recording error callback in call order,
 * where tests read them back. The start test works without the fixture because it creates the
 * foundation itself and only one may exist at a time.
 */
#include "Kits/PhysicsKit/PhysicsKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Kits/PhysicsKit/KitTestHosts.h"

namespace
{
using physkit::ForceMode;
using physkit::Quat;
using physkit::Vec3;

using physkit::test::CountingAllocator;
using physkit::test::RecordingErrors;

// Seconds per step. Expected values are written in terms of it, so a change here carries through
// to them.
constexpr float kStep = 0.02f;

// Tears down from the inside out: bodies, then the scene, then the base class, which releases
// physics and foundation and expects no live block. A body that a test creates without Body is not
// in the list, so the test must release it itself.
class PhysicsKitTest : public physkit::test::KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code below would go on with a null physics.
        if (HasFatalFailure())
            return;
        physkit::SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = Vec3(0.0f, -10.0f, 0.0f);
        // This dispatcher runs each task as it is submitted, on the submitting thread, so these
        // tests need no worker thread.
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        for (physkit::RigidDynamic* body : bodies)
            body->release();
        scene->release();
        KitTest::TearDown();
    }
    // A body in the scene without gravity or damping, so only what a test pushes moves it.
    physkit::RigidDynamic& Body(const Quat& rotation = Quat())
    {
        physkit::RigidDynamic* body = physics->createRigidDynamic(physkit::Transform(Vec3(), rotation));
        body->setActorFlag(physkit::ActorFlag::eDISABLE_GRAVITY, true);
        // Damping takes a share of the turn rate in every step, which would spoil the exact
        // velocities the tests expect.
        body->setAngularDamping(0.0f);
        scene->addActor(*body);
        bodies.push_back(body);
        return *body;
    }
    // An ASSERT here leaves Steps only: a refused step ends the loop, while the calling test
    // carries on to its own checks.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ASSERT_TRUE(scene->simulate(kStep));
            // The kit refuses a second simulate until the results of the first are fetched, so the
            // two calls stay paired.
            ASSERT_TRUE(scene->fetchResults(true));
        }
    }

    physkit::test::InlineDispatcher dispatcher;
    physkit::Scene* scene = nullptr;
    std::vector<physkit::RigidDynamic*> bodies;
};

// One step of a push of 3 about z on inertia 2 (and of 3 along x on mass 2), in each mode; the
// acceleration mode ignores the inertia and the mass and scales by the step.
TEST_F(PhysicsKitTest, EachForceModeChangesTheVelocitiesByItsOwnRule)
{
    struct Case
    {
        ForceMode mode;
        // One number serves both the turn rate and the speed, as mass and inertia are both 2 and
        // both pushes are 3.
        float expected;
    };
    // With a step of 0.02 these come to 0.03, 1.5, 3 and 0.06.
    const Case cases[] = {
        {ForceMode::eFORCE, 3.0f / 2.0f * kStep},
        {ForceMode::eIMPULSE, 3.0f / 2.0f},
        {ForceMode::eVELOCITY_CHANGE, 3.0f},
        {ForceMode::eACCELERATION, 3.0f * kStep},
    };
    for (const Case& c : cases)
    {
        // A new body for each mode, so no velocity carries over from the case before.
        physkit::RigidDynamic& body = Body();
        body.setMass(2.0f);
        body.setMassSpaceInertiaTensor(Vec3(2.0f, 2.0f, 2.0f));
        body.addTorque(Vec3(0.0f, 0.0f, 3.0f), c.mode);
        body.addForce(Vec3(3.0f, 0.0f, 0.0f), c.mode);
        Steps(1);
        EXPECT_FLOAT_EQ(body.getAngularVelocity().z, c.expected) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(body.getLinearVelocity().x, c.expected) << static_cast<int>(c.mode);
        // Pushes last one step only.
        Steps(1);
        EXPECT_FLOAT_EQ(body.getAngularVelocity().z, c.expected) << static_cast<int>(c.mode);
    }
}

TEST_F(PhysicsKitTest, AccelerationTorqueEveryStepBuildsUpLinearlyAndDampingShrinksIt)
{
    physkit::RigidDynamic& free = Body();
    physkit::RigidDynamic& damped = Body();
    damped.setAngularDamping(0.5f);
    // The build-up reaches 40 * 0.02 * 25 = 20, far above the default limit of 7, which would cut
    // it off.
    free.setMaxAngularVelocity(100.0f);
    damped.setMaxAngularVelocity(100.0f);
    float expectedDamped = 0.0f;
    for (int i = 0; i < 25; ++i)
    {
        free.addTorque(Vec3(-40.0f, 0.0f, 0.0f), ForceMode::eACCELERATION);
        damped.addTorque(Vec3(-40.0f, 0.0f, 0.0f), ForceMode::eACCELERATION);
        Steps(1);
        // The push is added first and the sum is damped after: the first step gives -0.8 * 0.99 =
        // -0.792.
        expectedDamped = (expectedDamped - 40.0f * kStep) * (1.0f - 0.5f * kStep);
    }
    EXPECT_NEAR(free.getAngularVelocity().x, -40.0f * kStep * 25.0f, 1e-4f);
    EXPECT_NEAR(damped.getAngularVelocity().x, expectedDamped, 1e-4f);
    // The body turned about x by the integral of its turn rate, and only about x.
    const Quat q = free.getGlobalPose().q;
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    // The turn is negative about x, so the sign is flipped. The half angle ends near 2.6 radians,
    // where w is negative; atan2 takes the sign of both parts into account and so keeps an angle
    // beyond half a turn.
    const float turned = 2.0f * std::atan2(-q.x, q.w);
    // Each step turns the body by the rate it has after that step's push, so step i adds 0.8 * i *
    // 0.02; the 25 steps sum to 0.016 * 325 = 5.2 radians.
    float integral = 0.0f;
    for (int i = 1; i <= 25; ++i)
        integral += 40.0f * kStep * i * kStep;
    EXPECT_NEAR(turned, integral, 1e-3f);
}

TEST_F(PhysicsKitTest, TheAngularVelocityLimitClampsTheTurnRateNotItsDirection)
{
    physkit::RigidDynamic& body = Body();
    EXPECT_EQ(body.getMaxAngularVelocity(), 7.0f);
    // This vector has length 50; clamped to 7 it becomes (4.2, 0, 5.6), with the ratio of its
    // parts unchanged.
    body.addTorque(Vec3(30.0f, 0.0f, 40.0f), ForceMode::eVELOCITY_CHANGE);
    Steps(1);
    EXPECT_FLOAT_EQ(body.getAngularVelocity().x, 7.0f * 0.6f);
    EXPECT_FLOAT_EQ(body.getAngularVelocity().z, 7.0f * 0.8f);
    // The clamped rate is the one that was kept, so the next push adds to 4.2 and 5.6. The new
    // length of about 57 stays under the raised limit.
    body.setMaxAngularVelocity(100.0f);
    body.addTorque(Vec3(30.0f, 0.0f, 40.0f), ForceMode::eVELOCITY_CHANGE);
    Steps(1);
    EXPECT_NEAR(body.getAngularVelocity().x, 4.2f + 30.0f, 1e-4f);
    EXPECT_NEAR(body.getAngularVelocity().z, 5.6f + 40.0f, 1e-4f);
}

// A torque is world-space; the inertia belongs to the body, so a turned body answers with the
// moment of the axis the torque now lies along.
TEST_F(PhysicsKitTest, TorqueMeetsTheInertiaOfTheTurnedBody)
{
    // Sine and cosine of 45 degrees, the half angle of a quarter turn.
    const float half = std::sqrt(0.5f);
    physkit::RigidDynamic& turned = Body(Quat(0.0f, 0.0f, half, half));
    turned.setMassSpaceInertiaTensor(Vec3(1.0f, 4.0f, 1.0f));
    // Divided by the moment 4 of the body's y this gives 0.5; the moment 1 of its x would give 2.
    turned.addTorque(Vec3(2.0f, 0.0f, 0.0f), ForceMode::eIMPULSE);
    Steps(1);
    // World x is the body's y after a quarter turn about z.
    EXPECT_NEAR(turned.getAngularVelocity().x, 0.5f, 1e-6f);
    EXPECT_NEAR(turned.getAngularVelocity().y, 0.0f, 1e-6f);
}

TEST_F(PhysicsKitTest, GravityFallsUnlessDisabledAndKinematicBodiesOnlyFollowTargets)
{
    physkit::RigidDynamic& falling = Body();
    falling.setActorFlag(physkit::ActorFlag::eDISABLE_GRAVITY, false);
    physkit::RigidDynamic& floating = Body();
    physkit::RigidDynamic& kinematic = Body();
    kinematic.setActorFlag(physkit::ActorFlag::eDISABLE_GRAVITY, false);
    kinematic.setRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC, true);
    kinematic.setKinematicTarget(physkit::Transform(Vec3(1.0f, 2.0f, 3.0f), Quat()));
    Steps(10);
    EXPECT_NEAR(falling.getLinearVelocity().y, -10.0f * kStep * 10.0f, 1e-5f);
    // Velocity is updated before position, so step n falls by n * 10 * 0.02 * 0.02; 1 to 10 sum to
    // 55, a fall of 0.22.
    EXPECT_NEAR(falling.getGlobalPose().p.y, -10.0f * kStep * kStep * 55.0f, 1e-5f);
    EXPECT_EQ(floating.getLinearVelocity().y, 0.0f);
    // Exactly the target's height after ten steps, although gravity is enabled on this body.
    EXPECT_EQ(kinematic.getGlobalPose().p.y, 2.0f);
    physkit::Transform unused;
    // The target is used up once the body has moved to it, so none is left to read.
    EXPECT_FALSE(kinematic.getKinematicTarget(unused));
    // Pushing a kinematic body is an invalid operation and changes nothing.
    kinematic.addForce(Vec3(1.0f, 0.0f, 0.0f));
    ASSERT_EQ(errors.codes.size(), 1u);
    EXPECT_EQ(errors.codes[0], physkit::ErrorCode::eINVALID_OPERATION);
}

TEST_F(PhysicsKitTest, ABodyAtRestSleepsAfterItsWakeCounterAndAPushWakesIt)
{
    physkit::RigidDynamic& body = Body();
    // The quotient of two floats can land just below a whole number, where a plain cast would lose
    // a step.
    const int stepsToSleep = static_cast<int>(std::lround(physkit::RigidDynamic::kWakeCounterReset / kStep));
    Steps(stepsToSleep - 1);
    EXPECT_FALSE(body.isSleeping());
    Steps(1);
    EXPECT_TRUE(body.isSleeping());
    physkit::SimulationStatistics stats;
    scene->getSimulationStatistics(stats);
    EXPECT_EQ(stats.nbDynamicBodies, 1u);
    EXPECT_EQ(stats.nbActiveDynamicBodies, 0u);
    // Without autowake a sleeping body ignores the push.
    body.addTorque(Vec3(1.0f, 0.0f, 0.0f), ForceMode::eVELOCITY_CHANGE, false);
    Steps(1);
    EXPECT_EQ(body.getAngularVelocity().x, 0.0f);
    body.addTorque(Vec3(1.0f, 0.0f, 0.0f), ForceMode::eVELOCITY_CHANGE);
    EXPECT_FALSE(body.isSleeping());
    Steps(1);
    // The value is 1 and not 2: the push ignored during sleep was not stored for later.
    EXPECT_EQ(body.getAngularVelocity().x, 1.0f);
    // A turning body stays awake.
    Steps(stepsToSleep * 2);
    EXPECT_FALSE(body.isSleeping());
}

TEST_F(PhysicsKitTest, BadArgumentsAreReportedAndChangeNothing)
{
    physkit::RigidDynamic& body = Body();
    // Never added to the scene, so both the torque and the wake-up below are refused as invalid
    // operations.
    physkit::RigidDynamic* outside = physics->createRigidDynamic(physkit::Transform(physkit::Identity));
    body.setMass(0.0f);
    body.setMass(std::nanf(""));
    body.setMassSpaceInertiaTensor(Vec3(1.0f, -1.0f, 1.0f));
    body.setSolverIterationCounts(0, 1);
    body.setAngularVelocity(Vec3(INFINITY, 0.0f, 0.0f));
    outside->addTorque(Vec3(1.0f, 0.0f, 0.0f));
    outside->wakeUp();
    EXPECT_FALSE(scene->simulate(0.0f));
    ASSERT_TRUE(scene->simulate(kStep));
    // Refused because the step just started has not been fetched yet.
    EXPECT_FALSE(scene->simulate(kStep));
    scene->fetchResults(true);
    // The body is already in the scene, so adding it again is the last refusal in the list.
    scene->addActor(body);
    // One code per refused call, in call order: five bad setter values, two calls on the body
    // outside the scene, the zero step, the unfetched step and the repeated add.
    const std::vector<physkit::ErrorCode> expected = {physkit::ErrorCode::eINVALID_PARAMETER, physkit::ErrorCode::eINVALID_PARAMETER,
        physkit::ErrorCode::eINVALID_PARAMETER, physkit::ErrorCode::eINVALID_PARAMETER, physkit::ErrorCode::eINVALID_PARAMETER,
        physkit::ErrorCode::eINVALID_OPERATION, physkit::ErrorCode::eINVALID_OPERATION, physkit::ErrorCode::eINVALID_PARAMETER,
        physkit::ErrorCode::eINVALID_OPERATION, physkit::ErrorCode::eINVALID_OPERATION};
    EXPECT_EQ(errors.codes, expected);
    // These are the defaults, which shows that no refused value was written.
    EXPECT_EQ(body.getMass(), 1.0f);
    EXPECT_EQ(body.getMassSpaceInertiaTensor().y, 1.0f);
    uint32_t position = 0, velocity = 0;
    body.getSolverIterationCounts(position, velocity);
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(body.getAngularVelocity().x, 0.0f);
    // The error level drops what it leaves out.
    foundation->setErrorLevel(~static_cast<uint32_t>(physkit::ErrorCode::eINVALID_PARAMETER));
    body.setMass(-1.0f);
    EXPECT_EQ(errors.codes.size(), expected.size());
    outside->release();
    // A removed actor leaves the scene's counts.
    EXPECT_EQ(scene->getNbActors(static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_DYNAMIC)), 1u);
}

TEST(PhysicsKitStartTest, WrongVersionsGiveNoObjects)
{
    CountingAllocator allocator;
    RecordingErrors errors;
    EXPECT_EQ(physkit::CreateFoundation(physkit::kFoundationVersion + 1, allocator, errors), nullptr);
    physkit::Foundation* foundation = physkit::CreateFoundation(physkit::kFoundationVersion, allocator, errors);
    ASSERT_NE(foundation, nullptr);
    // One foundation at a time.
    EXPECT_EQ(physkit::CreateFoundation(physkit::kFoundationVersion, allocator, errors), nullptr);
    EXPECT_EQ(physkit::CreateBasePhysics(0x03030000, *foundation, physkit::TolerancesScale()), nullptr);
    // Of the three refusals above, exactly one reaches the callback.
    EXPECT_EQ(errors.codes.size(), 1u);
    foundation->release();
    // Also covers the refused creations: none of them may leave a block behind.
    EXPECT_EQ(allocator.live, 0);
}
}
