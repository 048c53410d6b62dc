// Sphere sweeps against one sphere: first touch along the move with the contact point and normal, misses
// (behind, beside, too short, another geometry, non-finite input), and a start inside the other sphere with and
// without the separation asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Kits/PhysicsKit/PhysicsKit.h"

namespace
{
using physkit::GeometryQuery::sweep;
using physkit::HitFlag;
using physkit::SphereGeometry;
using physkit::SweepHit;
using physkit::Transform;
using physkit::Vec3;

Transform At(float x, float y, float z)
{
    return Transform(Vec3(x, y, z), physkit::Quat());
}

constexpr uint16_t kMtd = static_cast<uint16_t>(HitFlag::eNORMAL) | static_cast<uint16_t>(HitFlag::eDISTANCE) | static_cast<uint16_t>(HitFlag::eMTD);

TEST(KitSweep, ASphereMovingOntoASphereMeetsItAtTheFirstTouch)
{
    SweepHit hit;
    // Radius 0.5 along +x from the origin against radius 1 at x = 5: touch after 3.5.
    ASSERT_TRUE(sweep(Vec3(1, 0, 0), 10.0f, SphereGeometry(0.5f), At(0, 0, 0), SphereGeometry(1.0f), At(5, 0, 0), hit, kMtd));
    EXPECT_FLOAT_EQ(hit.distance, 3.5f);
    EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
    EXPECT_FLOAT_EQ(hit.position.x, 4.0f);
    EXPECT_EQ(hit.shape, nullptr);
}

TEST(KitSweep, MissesAreNoHit)
{
    struct Case
    {
        const char* name;
        Vec3 direction;
        float distance;
        Transform target;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"behind", Vec3(-1, 0, 0), 10.0f, At(5, 0, 0)},
        {"beside", Vec3(1, 0, 0), 10.0f, At(5, 2, 0)},
        {"too short", Vec3(1, 0, 0), 3.4f, At(5, 0, 0)},
        {"non-finite target", Vec3(1, 0, 0), 10.0f, At(nan, 0, 0)},
        {"non-finite distance", Vec3(1, 0, 0), std::numeric_limits<float>::infinity(), At(5, 0, 0)},
        {"negative distance", Vec3(1, 0, 0), -1.0f, At(5, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SweepHit hit;
        EXPECT_FALSE(sweep(c.direction, c.distance, SphereGeometry(0.5f), At(0, 0, 0), SphereGeometry(1.0f), c.target, hit, kMtd)) << c.name;
    }
    SweepHit hit;
    EXPECT_FALSE(sweep(Vec3(1, 0, 0), 10.0f, SphereGeometry(0.5f), At(0, 0, 0), physkit::BoxGeometry(Vec3(1, 1, 1)), At(5, 0, 0), hit, kMtd));
}

TEST(KitSweep, AStartInsideGivesTheDepthWithSeparationAskedForAndZeroWithout)
{
    SweepHit hit;
    // Centres 1.2 apart, radii 0.5 and 1: 0.3 deep; the normal points from the target to the moving sphere.
    ASSERT_TRUE(sweep(Vec3(1, 0, 0), 10.0f, SphereGeometry(0.5f), At(0, 0, 0), SphereGeometry(1.0f), At(1.2f, 0, 0), hit, kMtd));
    EXPECT_NEAR(hit.distance, -0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
    EXPECT_FLOAT_EQ(hit.position.x, 0.2f);

    ASSERT_TRUE(sweep(Vec3(0, 1, 0), 10.0f, SphereGeometry(0.5f), At(0, 0, 0), SphereGeometry(1.0f), At(1.2f, 0, 0), hit, 0));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_FLOAT_EQ(hit.normal.y, -1.0f);
}
}
