// How the kit moves bodies beyond plain forces: a force at a point (push plus turn, refused for other modes and
// values that are not finite), kinematic bodies that push resting ones with the velocity their targets imply,
// continuous detection (a fast CCD ball stops at a small sphere that its plain twin passes through), and islands
// solved each with their own largest solver count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Tests/Kits/PhysicsKit/KitContactFixture.h"

namespace
{
using namespace physkit::test;
using physkit::ForceMode;
using physkit::Quat;
using physkit::RigidBodyFlag;
using physkit::Transform;
using physkit::Vec3;

constexpr float kMotionStep = 0.02f;
// Word 2 of a ball that asks the shader for continuous detection.
constexpr uint32_t kContinuousBall = 2u | 4u;

TEST_F(KitContactTest, AForceAtAPointPushesTheMassCentreAndTurnsTheBodyAboutIt)
{
    scene->setGravity(Vec3());
    physkit::RigidDynamic* body = Ball(0.5f, Vec3(2.0f, 0.0f, 0.0f));
    body->setMassSpaceInertiaTensor(Vec3(1.0f, 1.0f, 1.0f));
    body->setAngularDamping(0.0f);
    // An impulse of 1 along z, one unit along x from the mass centre.
    physkit::RigidBodyExt::addForceAtPos(*body, Vec3(0.0f, 0.0f, 1.0f), Vec3(3.0f, 0.0f, 0.0f), ForceMode::eIMPULSE);
    Step();
    EXPECT_NEAR(body->getLinearVelocity().z, 1.0f, 1e-6f);
    EXPECT_NEAR(body->getAngularVelocity().y, -1.0f, 1e-6f) << "(1, 0, 0) x (0, 0, 1)";
    EXPECT_NEAR(body->getAngularVelocity().x, 0.0f, 1e-6f);

    // Other modes and values that are not finite are refused with a report and change nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Vec3 force;
        Vec3 at;
        ForceMode mode;
    } refused[] = {
        {Vec3(1.0f, 0.0f, 0.0f), Vec3(3.0f, 0.0f, 0.0f), ForceMode::eVELOCITY_CHANGE},
        {Vec3(1.0f, 0.0f, 0.0f), Vec3(3.0f, 0.0f, 0.0f), ForceMode::eACCELERATION},
        {Vec3(nan, 0.0f, 0.0f), Vec3(3.0f, 0.0f, 0.0f), ForceMode::eFORCE},
        {Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, std::numeric_limits<float>::infinity(), 0.0f), ForceMode::eIMPULSE},
    };
    for (const auto& c : refused)
    {
        const size_t reports = errors.codes.size();
        const Vec3 before = body->getLinearVelocity();
        physkit::RigidBodyExt::addForceAtPos(*body, c.force, c.at, c.mode);
        Step();
        EXPECT_EQ(errors.codes.size(), reports + 1);
        EXPECT_EQ(errors.codes.back(), physkit::ErrorCode::eINVALID_PARAMETER);
        EXPECT_EQ(body->getLinearVelocity().x, before.x);
    }
}

TEST_F(KitContactTest, AKinematicBodyMovedByTargetsPushesARestingBallWithItsOwnSpeed)
{
    scene->setGravity(Vec3());
    physkit::RigidDynamic* paddle = Ball(0.5f, Vec3(-2.0f, 0.0f, 0.0f));
    paddle->setRigidBodyFlag(RigidBodyFlag::eKINEMATIC, true);
    physkit::RigidDynamic* ball = Ball(0.5f, Vec3(0.0f, 0.0f, 0.0f));
    Step(30);
    ASSERT_TRUE(ball->isSleeping()) << "at rest before the paddle comes";

    // The paddle goes right at 2 units a second, one target a step.
    const float speed = 2.0f;
    float x = -2.0f;
    for (int i = 0; i < 60; ++i)
    {
        x += speed * kMotionStep;
        paddle->setKinematicTarget(Transform(Vec3(x, 0.0f, 0.0f), Quat()));
        Step();
        EXPECT_EQ(paddle->getGlobalPose().p.x, x) << "each step ends on its target";
    }
    Transform unused;
    EXPECT_FALSE(paddle->getKinematicTarget(unused));
    EXPECT_FALSE(ball->isSleeping());
    // Pushed ahead of the paddle, never into it, and moving on at about the paddle's speed (no restitution).
    EXPECT_GE(ball->getGlobalPose().p.x - paddle->getGlobalPose().p.x, 0.95f);
    EXPECT_NEAR(ball->getLinearVelocity().x, speed, 0.1f);
    EXPECT_NEAR(ball->getGlobalPose().p.y, 0.0f, 1e-4f);
    EXPECT_EQ(paddle->getLinearVelocity().x, 0.0f) << "the paddle took no impulse";

    // Once the paddle stops the ball goes on alone.
    const float left = ball->getGlobalPose().p.x;
    Step(10);
    EXPECT_NEAR(ball->getGlobalPose().p.x - left, speed * 10 * kMotionStep, 0.05f);
}

TEST_F(KitContactTest, AFastContinuousBallStopsAtASmallSphereThatItsPlainTwinPassesThrough)
{
    scene->setGravity(Vec3());
    // 40 units a second: 0.8 a step, so the plain ball's poses jump the small sphere (it is never within the
    // contact offsets), while the sweep finds it.
    const float speed = 40.0f;
    struct Case
    {
        const char* name;
        uint32_t word2;
        bool flagged;
        RigidBodyFlag flag;
        bool stops;
    } cases[] = {
        {"continuous", kContinuousBall, true, RigidBodyFlag::eENABLE_CCD, true},
        {"speculative", 2u, true, RigidBodyFlag::eENABLE_SPECULATIVE_CCD, true},
        {"plain", kContinuousBall, false, RigidBodyFlag::eENABLE_CCD, false},
        {"continuous flag without the shader's detection", 2u, true, RigidBodyFlag::eENABLE_CCD, false},
    };
    float z = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ground(0.1f, Vec3(0.0f, 0.0f, z));
        physkit::RigidDynamic* ball = Ball(0.1f, Vec3(-4.4f, 0.0f, z), 0, c.word2);
        if (c.flagged)
            ball->setRigidBodyFlag(c.flag, true);
        ball->setLinearVelocity(Vec3(speed, 0.0f, 0.0f));
        Step(12);
        size_t touches = 0;
        for (const RecordedContact& contact : recorder.contacts)
            touches += contact.actors[0] == ball || contact.actors[1] == ball ? 1 : 0;
        const float x = ball->getGlobalPose().p.x;
        if (c.stops)
        {
            EXPECT_NEAR(x, -0.2f, 0.03f) << "at the small sphere's surface";
            EXPECT_LT(ball->getLinearVelocity().x, 0.5f);
            EXPECT_GT(touches, 0u) << "the touch is reported";
        }
        else
        {
            EXPECT_GT(x, 4.0f) << "through";
            EXPECT_NEAR(ball->getLinearVelocity().x, speed, 1e-3f);
            EXPECT_EQ(touches, 0u);
        }
        z += 10.0f;
    }
}

// Three balls stacked on a ground sphere, each island with its own solver counts.
TEST_F(KitContactTest, EachIslandIsSolvedWithTheLargestCountOfItsOwnBodies)
{
    auto stack = [&](float z, uint32_t positions) {
        Ground(5.0f, Vec3(0.0f, -5.0f, z));
        std::vector<physkit::RigidDynamic*> balls;
        for (int i = 0; i < 3; ++i)
        {
            balls.push_back(Ball(0.5f, Vec3(0.0f, 0.45f + 0.95f * static_cast<float>(i), z)));
            balls.back()->setSolverIterationCounts(positions, 1);
        }
        return balls;
    };
    auto heights = [](const std::vector<physkit::RigidDynamic*>& balls) {
        std::vector<float> ys;
        for (physkit::RigidDynamic* ball : balls)
            ys.push_back(ball->getGlobalPose().p.y);
        return ys;
    };
    // The same few-pass stack alone, then beside a far island of many passes: it comes out the same.
    const std::vector<physkit::RigidDynamic*> alone = stack(0.0f, 1);
    Step(40);
    const std::vector<float> aloneHeights = heights(alone);
    for (physkit::Actor* actor : actors)
        actor->release();
    actors.clear();

    const std::vector<physkit::RigidDynamic*> few = stack(0.0f, 1);
    const std::vector<physkit::RigidDynamic*> many = stack(100.0f, 200);
    Step(40);
    EXPECT_EQ(heights(few), aloneHeights);
    // The many-pass island does solve more: its stack stands differently.
    EXPECT_NE(heights(many), aloneHeights);
}
}
