/*
 * These tests check how wind zones turn into a force at a box, first for one zone at a given time
 * and then summed by the manager over its linked list of zones. In a force, x, y and z are the
 * push and w is the turbulence. The manager is also reachable through a global slot, which the
 * last test saves and restores around a manager of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Runtime/Wind/WindManager.h"
#include "Tests/Support/Particles/FakeWindZones.h"

namespace
{
using orvan::test::FakeWindZone;
using orvan::test::FakeWindZones;

// The arguments run row by row, so the offset sits at the end of the first three rows.
Matrix4x4f Translation(float x, float y, float z) { return Matrix4x4f(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1); }

void ExpectNear(const Vector4f& actual, const Vector4f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-5f) << what;
}

TEST(WindManager, AnEmptyManagerAnswersNothing)
{
    FakeWindZones wind;
    IWind* manager = GetWindManager();
    // Creating the fake zones also puts their manager into the global slot.
    ASSERT_EQ(manager, &wind.Manager());
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    ExpectNear(manager->ComputeWindForce(box), Vector4f(0, 0, 0, 0), "empty");
    const Vector3f direction = manager->ComputeZoneDirections(box, 0);
    EXPECT_EQ(direction, Vector3f(0, 0, 0));
    // The list is circular: when empty, its head points to itself.
    EXPECT_EQ(manager->GetZoneList().next, &manager->GetZoneList());
}

TEST(WindManager, ZoneForcesAtBoxes)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        Matrix4x4f matrix;
        float radius, main, turbulence, pulseMagnitude, pulseFrequency;
        AABB box;
        float time;
        Vector4f force;
    };
    const Matrix4x4f identity = Translation(0, 0, 0);
    // Turned 90 degrees about y: the zone's forward axis points along +x.
    const Matrix4x4f turned(0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1);
    const AABB origin(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The tall box, traced: its height is 2 x 2 = 4, so the sample point is (1, 1, 0) and the
    // direction has 0.7071 in x and y. The nearest point of the box is 0.5 away, which gives a
    // reach of 1 - 0.25 / 4 = 0.9375. In the last row the zone is 3 away with a radius of 1, so
    // nothing arrives; a directional zone would have pushed at full strength.
    const Case cases[] = {
        {"directional, no pulse", 0, identity, 1, 2, 0.5f, 0, 0, origin, 0, {0, 0, 2, 0.5f}},
        {"directional, turned", 0, turned, 1, 2, 0, 0, 0, origin, 0, {2, 0, 0, 0}},
        // Phase 0: the three cosines sum to 3, so the pulse is 1 + 0.999.
        {"directional, full pulse", 0, identity, 1, 2, 0.5f, 1, 0, origin, 0, {0, 0, 3.998f, 0.9995f}},
        // Phase pi: cos(pi) + cos(0.375 pi) + cos(0.05 pi).
        {"directional, pulse at phase pi", 0, identity, 1, 1, 0, 1, 1, origin, 1,
            {0, 0, 1.0f + (std::cos(3.1415927f) + std::cos(0.375f * 3.1415927f) + std::cos(0.05f * 3.1415927f)) * 0.333f, 0}},
        // Squared distance 1 to radius 2 squared: reach 0.75.
        {"spherical, inside", 1, identity, 2, 2, 1, 0, 0, AABB(Vector3f(1, 0, 0), Vector3f(0, 0, 0)), 0, {1.5f, 0, 0, 0.75f}},
        // The sample point is raised by a quarter of the box height; the distance is to the box.
        {"spherical, tall box", 1, identity, 2, 1, 0, 0, 0, AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 2, 0.5f)), 0,
            {0.9375f * 0.70710677f, 0.9375f * 0.70710677f, 0, 0}},
        {"spherical, exactly at the radius", 1, identity, 1, 5, 5, 0, 0, AABB(Vector3f(1, 0, 0), Vector3f(0, 0, 0)), 0, {0, 0, 0, 0}},
        {"any other mode is spherical", 7, Translation(0, 0, 3), 1, 5, 5, 0, 0, origin, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        FakeWindZones wind;
        FakeWindZone& zone = wind.Add();
        zone.mode = c.mode;
        zone.matrix = c.matrix;
        zone.radius = c.radius;
        zone.mainStrength = c.main;
        zone.turbulence = c.turbulence;
        zone.pulseMagnitude = c.pulseMagnitude;
        zone.pulseFrequency = c.pulseFrequency;
        // Calls the zone function directly, because the time can be passed in here.
        ExpectNear(WindZoneForce(zone, c.box, c.time), c.force, c.what);
    }
}

TEST(WindManager, ThePulseStaysWithinItsMagnitude)
{
    FakeWindZones wind;
    FakeWindZone& zone = wind.Add();
    zone.pulseMagnitude = 0.5f;
    zone.pulseFrequency = 0.7f;
    for (float time = 0; time < 200; time += 0.37f)
    {
        // Reading z as the pulse relies on the fake zone's defaults: directional, facing +z, with
        // a strength of 1.
        const float pulse = WindZoneForce(zone, AABB(Vector3f(3, 0, -2), Vector3f(1, 1, 1)), time).z;
        // Three cosines times 0.333 stay within 0.999, so a magnitude of 0.5 keeps the pulse
        // between 0.5005 and 1.4995. The small extra allows for rounding.
        EXPECT_GE(pulse, 1.0f - 0.999f * 0.5f - 1e-5f);
        EXPECT_LE(pulse, 1.0f + 0.999f * 0.5f + 1e-5f);
    }
}

TEST(WindManager, SumsZonesAndTheDirectionsOfOneMode)
{
    FakeWindZones wind;
    FakeWindZone& forward = wind.Add();
    forward.mainStrength = 2;
    FakeWindZone& sphere = wind.Add();
    sphere.mode = 1;
    sphere.radius = 2;
    sphere.mainStrength = 3;
    sphere.matrix = Translation(-1, 0, 0);
    FakeWindZone& far = wind.Add();
    far.mode = 1;
    far.matrix = Translation(50, 0, 0);
    const AABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    IWind& manager = wind.Manager();
    // The sphere is 1 away with a radius of 2, so it adds 3 x (1 - 1/4) = 2.25 along x. The
    // directional zone adds 2 along z, and the far sphere is out of range.
    ExpectNear(manager.ComputeWindForce(box), Vector4f(3 * 0.75f, 0, 2, 0), "sum");
    EXPECT_EQ(manager.ComputeZoneDirections(box, 0), Vector3f(0, 0, 2));
    // Directions carry the full strength, 3 and not the 2.25 of the force, yet the far sphere
    // still adds nothing. The mode must match exactly: mode 2 finds no zone.
    EXPECT_EQ(manager.ComputeZoneDirections(box, 1), Vector3f(3, 0, 0));
    EXPECT_EQ(manager.ComputeZoneDirections(box, 2), Vector3f(0, 0, 0));
}

TEST(WindManager, DestructionUnlinksEveryZoneAndClearsTheSlot)
{
    // Declared outside the block so that it outlives the manager and its node can be checked
    // afterwards.
    FakeWindZone zone;
    // A new manager takes over the slot and clears it when destroyed, so the old one has to be put
    // back at the end.
    IWind* before = GetWindManager();
    {
        // The optional lets the test run the destructor at a chosen moment and look at the
        // results.
        std::optional<WindManager> manager;
        manager.emplace(kMemWind);
        EXPECT_EQ(GetWindManager(), &*manager);
        manager->AddZone(zone);
        EXPECT_TRUE(zone.GetNode().IsInList());
        EXPECT_EQ(manager->GetZoneList().next, &zone.GetNode());
        manager.reset();
        EXPECT_FALSE(zone.GetNode().IsInList());
        EXPECT_EQ(GetWindManager(), nullptr);
    }
    SetWindManager(before);
}
}
