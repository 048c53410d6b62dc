// The time-of-impact pass after the discrete solve: a fast bullet stops at a thin wall that a plain body
// passes through, sub-stepping solves one impact per step and finishes the step in the next ones, and a
// contact that turns out not to touch is left out.
#include <gtest/gtest.h>

#include "Tests/Runtime/Physics2D/WorldScene.h"

namespace
{
using orvan::physics2d::Body;
using orvan::physics2d::kDynamicBody;
using orvan::physics2d::kStaticBody;
using orvan::physics2d::test::ShapeOptions;
using orvan::physics2d::test::WorldScene;

constexpr float kStep = 1.0f / 60.0f;
constexpr float kWallX = 5.0f;

// A 0.2 m ball shot along x at 200 m/s towards a 0.1 m static wall, without gravity.
struct Shot
{
    explicit Shot(bool bullet)
        : scene(b2Vec2(0.0f, 0.0f))
    {
        scene.AddBox(kStaticBody, b2Vec2(kWallX, 0.0f), 0.05f, 2.0f);
        ShapeOptions options;
        options.bullet = bullet;
        ball = scene.AddCircle(kDynamicBody, b2Vec2(0.0f, 0.0f), 0.1f, options);
        ball->SetLinearVelocity(b2Vec2(200.0f, 0.0f));
    }
    WorldScene scene;
    Body* ball = nullptr;
};

TEST(WorldContinuous, ABulletStopsAtAThinWallThatAPlainBodyPassesThrough)
{
    const struct
    {
        bool bullet;
        bool stopsBeforeTheWall;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bullet ? "bullet" : "plain");
        Shot shot(c.bullet);
        int impacts = 0;
        for (int step = 0; step < 30; ++step)
        {
            shot.scene.Step(1, kStep);
            impacts += shot.scene.world.GetContinuousIslandCount();
        }
        const float x = shot.ball->GetPosition().x;
        EXPECT_EQ(x < kWallX, c.stopsBeforeTheWall) << x;
        EXPECT_EQ(impacts > 0, c.bullet);
        if (c.stopsBeforeTheWall)
        {
            EXPECT_GT(x, kWallX - 0.05f - 0.1f - 0.05f) << "the ball rests against the wall's face";
        }
        EXPECT_TRUE(shot.scene.world.GetStepComplete());
    }
}

// With sub-stepping each step solves at most one impact island and leaves the step open; the steps that
// follow go on from there (without a discrete solve) until no impact is left.
TEST(WorldContinuous, SubSteppingSolvesOneImpactPerStepAndThenCompletesTheStep)
{
    Shot shot(true);
    shot.scene.world.SetSubStepping(true);
    bool sawOpenStep = false;
    for (int step = 0; step < 30; ++step)
    {
        shot.scene.Step(1, kStep);
        EXPECT_LE(shot.scene.world.GetContinuousIslandCount(), 1);
        sawOpenStep = sawOpenStep || !shot.scene.world.GetStepComplete();
    }
    EXPECT_TRUE(sawOpenStep);
    EXPECT_TRUE(shot.scene.world.GetStepComplete());
    EXPECT_LT(shot.ball->GetPosition().x, kWallX);
}

// A bullet whose path ends short of the wall has no impact: the step completes at once.
TEST(WorldContinuous, ABulletThatDoesNotReachTheWallHasNoImpact)
{
    Shot shot(true);
    shot.ball->SetLinearVelocity(b2Vec2(1.0f, 0.0f));
    shot.scene.Step(5, kStep);
    EXPECT_EQ(shot.scene.world.GetContinuousIslandCount(), 0);
    EXPECT_TRUE(shot.scene.world.GetStepComplete());
    EXPECT_NEAR(shot.ball->GetPosition().x, 5.0f * kStep, 1e-4f);
}
}
