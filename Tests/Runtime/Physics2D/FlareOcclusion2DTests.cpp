/*
 * Runs flare visibility against a fake 2D physics interface and checks when transforms are synced,
 * how far the rays reach and how a hit dims a flare. FlareManager reaches the fake through the
 * hooks that InstallFlareOcclusion2D sets, so the fake has to be in the interface slot before
 * UpdateVisibility runs. It counts rays and syncs and notes the state it was in when a ray
 * arrived. Another test starts and stops the real module and compares the hook table in both
 * states.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/FlareManager.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/FlareOcclusion2D.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Tests/Runtime/Cameras/FlareTest.h"

namespace
{
using orvan::test::FlareTest;

// The 2D module as the flare rays see it: a hit when blocking, and the synchronisation calls.
class FakePhysics2D final : public IPhysics2D
{
public:
    bool blocking = false;
    bool autoSync = true;
    int syncs = 0;
    int rays = 0;
    // Copied from autoSync when a ray arrives, so a test can still tell what the last ray saw
    // after the flag has been put back.
    bool autoSyncDuringRays = false;
    float lastDistance = 0.0f;

    void FixedStep() override {}
    void InterpolatePoses() override {}
    ScriptingObjectRef CreateScriptCollision(const ContactPair2D&) override { return ScriptingObjectRef(); }
    bool GetRayIntersection(int32_t, const Ray&, int32_t, RaycastHit2D& hit, float distance) override
    {
        ++rays;
        lastDistance = distance;
        autoSyncDuringRays = autoSync;
        // The collider is written on a hit only; on a miss the caller's hit is left as it came in.
        if (blocking)
            hit.collider = 99;
        return blocking;
    }
    void FindParticleCollisions(int32_t, const ParticleTimeValues2D&, const ParticleBlock2D*, size_t, int32_t, const ParticleCollisionSettings2D&,
        dynamic_array<ParticleCollision2D>&, dynamic_array<ParticleForce2D>&) override
    {
    }
    void TestParticlesAgainstColliders(ParticleTriggerBlock2D*, size_t, Collider2D* const*, int32_t) override {}
    GameObject* GetHitGameObject(const RaycastHit2D&) override { return nullptr; }
    void ApplyForcesAtPoints(const dynamic_array<ParticleForce2D>&) override {}
    Vector2f GetBodyVelocity(const Rigidbody2D*) override { return Vector2f(0, 0); }
    bool IsKinematic(const Rigidbody2D*) override { return false; }
    // Counts calls whatever autoSync holds, so a sync made while the flag is off would show up as
    // a count of 1.
    void AutoSyncTransforms() override { ++syncs; }
    void SetAutoSyncTransforms(bool on) override { autoSync = on; }
    bool GetAutoSyncTransforms() const override { return autoSync; }
    int32_t CreatePhysicsScene() override { return 0; }
    void DestroyPhysicsScene(int32_t) override {}
    bool IsDefaultPhysicsScene(int32_t) const override { return true; }
    int32_t GetDefaultPhysicsSceneHandle() const override { return 0; }
    int32_t GetPhysicsSceneHandle(const GameObject&) const override { return 0; }
    PhysicsManager2D* GetPhysicsManager2D() override { return nullptr; }
};

class FlareOcclusion2DTest : public FlareTest
{
};

TEST_F(FlareOcclusion2DTest, TheModuleFillsTheFlareHooksWhileItRuns)
{
    Physics2DModuleInitialize();
    // Taken by value while the module runs, so cleanup can follow at once and the checks below
    // still see the running state.
    const FlareOcclusionServices running = GetFlareOcclusionServices();
    Physics2DModuleCleanup();
    EXPECT_NE(running.raycast2D, nullptr);
    EXPECT_NE(running.beginRays2D, nullptr);
    EXPECT_NE(running.endRays2D, nullptr);
    EXPECT_EQ(running.raycast3D, nullptr);
    const FlareOcclusionServices stopped = GetFlareOcclusionServices();
    EXPECT_EQ(stopped.raycast2D, nullptr);
    EXPECT_EQ(stopped.beginRays2D, nullptr);
    EXPECT_EQ(stopped.endRays2D, nullptr);
}

TEST_F(FlareOcclusion2DTest, The2DModuleOccludesWithItsTransformsSyncedAndItsAutoSyncRestored)
{
    FakePhysics2D physics;
    // Put back even when an assertion ends the test early.
    struct Restore
    {
        // Reads the slot on construction, so restore must be declared before the fake goes in. It
        // is declared after physics and therefore destroyed first, which means the slot stops
        // pointing at the fake while the fake still exists.
        IPhysics2D* previous = GetPhysics2DInterface();
        ~Restore() { SetPhysics2DInterface(previous); }
    } restore;
    SetPhysics2DInterface(&physics);
    InstallFlareOcclusion2D();
    FlareManager manager;
    Camera* camera = MakeOrthoCamera();
    manager.AddCamera(*camera);
    // No entry in use: no rays and no synchronisation.
    manager.UpdateVisibility(*camera, 0.1f);
    EXPECT_EQ(physics.syncs, 0);

    const int32_t handle = AddPointFlare(manager, Vector3f(0, 0, 10));
    for (bool autoSync : {true, false})
    {
        SCOPED_TRACE(autoSync ? "auto sync on" : "auto sync off");
        physics.autoSync = autoSync;
        physics.syncs = 0;
        manager.UpdateVisibility(*camera, 0.1f);
        // One sync covers the whole update, and the flag is off while the rays run. With auto sync
        // off beforehand, no sync happens at all.
        EXPECT_EQ(physics.syncs, autoSync ? 1 : 0);
        EXPECT_FALSE(physics.autoSyncDuringRays);
        EXPECT_EQ(physics.autoSync, autoSync);
        EXPECT_FLOAT_EQ(physics.lastDistance, 10.0f);
    }
    EXPECT_GT(manager.GetCameraBrightness(*camera, handle), 0.5f);
    physics.blocking = true;
    const float before = manager.GetCameraBrightness(*camera, handle);
    manager.UpdateVisibility(*camera, 0.1f);
    // A blocked update with 0.1 takes 0.15 off the brightness. The start value was checked to be
    // above 0.5, so the full step fits above zero.
    EXPECT_FLOAT_EQ(manager.GetCameraBrightness(*camera, handle), before - 0.15f);
}
}
