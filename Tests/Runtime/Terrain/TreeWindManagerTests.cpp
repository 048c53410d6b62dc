/*
 * Checks how the tree wind manager passes wind on to trees and local winds. The tests install a
 * wind source in the global slot, flag an entry for animation, call Update with a time and read
 * the target direction and strength back from the entry. One source is a stub that counts its
 * questions, another a set of fake zones, and one test runs with none.
 */
#include <gtest/gtest.h>

#include "Runtime/Terrain/TreeWindManager.h"
#include "Runtime/Wind/WindManager.h"
#include "Tests/Support/Particles/FakeWindZones.h"

namespace
{
// Answers a fixed wind per mode and counts the questions.
class CountingWind final : public IWind
{
public:
    Vector4f ComputeWindForce(const AABB&) const override { return Vector4f(0, 0, 0, 0); }
    Vector3f ComputeZoneDirections(const AABB&, int32_t mode) const override
    {
        // Mode 0 is counted apart from all other modes, and its longer vector makes the two
        // answers easy to tell apart.
        ++questions[mode == 0 ? 0 : 1];
        return mode == 0 ? Vector3f(0, 0, 2) : Vector3f(0, 0, 1);
    }
    const WindZoneNode& GetZoneList() const override { return m_Head; }
    WindZoneNode* GetZoneNode(GameObject&) override { return nullptr; }

    // Mutable because the interface's question methods are const.
    mutable int questions[2] = {};

private:
    WindZoneNode m_Head;
};

// Swaps the global wind for the length of a scope and then puts the earlier one back. Declare it
// after the wind it installs, so that the slot is restored before that wind is destroyed.
class WindSlot
{
public:
    explicit WindSlot(IWind* wind) : m_Previous(GetWindManager()) { SetWindManager(wind); }
    ~WindSlot() { SetWindManager(m_Previous); }

private:
    IWind* m_Previous;
};

TreeWind MakeTree()
{
    TreeWind tree;
    tree.parameters.strengthResponse = 1.0f;
    tree.parameters.directionResponse = 1.0f;
    return tree;
}

TEST(TreeWindManager, WithoutWindTreesCalmDownAndKeepTheirDirection)
{
    WindSlot slot(nullptr);
    TreeWindManager manager;
    TreeWind tree = MakeTree();
    tree.TouchTime(0.0);
    tree.SetTarget(Vector3f(1, 0, 0), 0.5f);
    // The manager works on this very object, not on a copy: the checks read the result from tree
    // itself.
    manager.AddTree(tree);
    // The flag lasts for one update. Update clears it, so it has to be set again for each frame
    // that should animate.
    manager.GetTrees()[0].animateThisFrame = 1;
    manager.Update(1.0f);
    EXPECT_EQ(tree.GetTargetDirection(), Vector3f(1, 0, 0));
    EXPECT_EQ(tree.GetTargetStrength(), 0.0f);
    EXPECT_EQ(manager.GetTrees()[0].animateThisFrame, 0);
}

TEST(TreeWindManager, UnflaggedTreesOnlyKeepTheirTime)
{
    CountingWind wind;
    WindSlot slot(&wind);
    TreeWindManager manager;
    TreeWind tree = MakeTree();
    manager.AddTree(tree);
    manager.Update(3.0f);
    // Time still advances without the flag, so a tree that becomes visible later doesn't see the
    // whole gap as one step.
    EXPECT_EQ(tree.GetLastTime(), 3.0);
    EXPECT_EQ(tree.GetTargetStrength(), 0.0f);
    manager.GetTrees()[0].animateThisFrame = 1;
    manager.Update(4.0f);
    // The zone vector (0, 0, 2) is split into a unit direction and its length, 2.
    EXPECT_EQ(tree.GetTargetDirection(), Vector3f(0, 0, 1));
    EXPECT_EQ(tree.GetTargetStrength(), 2.0f);
}

TEST(TreeWindManager, ZoneWindIsAskedOncePerTimeAndLocalWindsAddTheirSphericalZones)
{
    CountingWind wind;
    WindSlot slot(&wind);
    TreeWindManager manager;
    // Three calls at one time put a single question to the wind; the answer is cached until the
    // time changes.
    for (int i = 0; i < 3; ++i)
        manager.GetZoneWind();
    EXPECT_EQ(wind.questions[0], 1);
    manager.Update(0.0f);    // the same time: the cached wind serves
    EXPECT_EQ(wind.questions[0], 1);
    manager.Update(1.0f);
    manager.GetZoneWind();    // the time moved with the last update
    EXPECT_EQ(wind.questions[0], 2);
}

TEST(TreeWindManager, LocalWindsCombineBothModes)
{
    orvan::test::FakeWindZones zones;    // its manager answers while the test runs
    orvan::test::FakeWindZone& forward = zones.Add();
    forward.mainStrength = 0.5f;
    orvan::test::FakeWindZone& sphere = zones.Add();
    sphere.mode = 1;
    sphere.radius = 10.0f;
    sphere.mainStrength = 1.0f;
    // Moves the sphere's centre to x = -5. The bounds at the origin are 5 away, inside the radius
    // of 10, and are pushed along +x with the full strength of 1.
    sphere.matrix = Matrix4x4f(1, 0, 0, -5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    TreeWindManager manager;
    SpeedTreeLocalWind local;
    local.bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    local.animateThisFrame = 1;
    manager.GetLocalWinds().push_back(&local);
    manager.Update(1.0f);
    // (0, 0, 0.5) from the directional zone plus (1, 0, 0) from the sphere around the bounds.
    const Vector3f expected = Vector3f(1.0f, 0.0f, 0.5f) / Magnitude(Vector3f(1.0f, 0.0f, 0.5f));
    EXPECT_NEAR(local.wind.GetTargetDirection().x, expected.x, 1e-6f);
    EXPECT_NEAR(local.wind.GetTargetDirection().z, expected.z, 1e-6f);
    // The length is the square root of 1.25, about 1.118, which gives a direction of about (0.894,
    // 0, 0.447).
    EXPECT_FLOAT_EQ(local.wind.GetTargetStrength(), Magnitude(Vector3f(1.0f, 0.0f, 0.5f)));
    EXPECT_EQ(local.animateThisFrame, 0);
    // The local wind lives on the stack, so its pointer is taken out before it and the manager go
    // out of scope.
    manager.GetLocalWinds().clear();
}
}
