/*
 * Exercises the 2D physics manager through the module's own entry points: what class set-up
 * registers and clean-up removes, how physics scenes are created, looked up by handle and
 * destroyed, and which conditions let a step run. The fixture supplies a manager whose default
 * scene already exists under handle 0, so scenes made in a test start at 1. Settings are absent
 * until a test calls InstallSettings, and several checks depend on that difference. Steps are
 * observed from outside through the contact step count, the last time step and the world's inverse
 * step, since the scene keeps these between calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/PhysicsContacts2D.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Tests/Runtime/Physics2D/Physics2DModuleFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/MiniPlayer.h"

namespace
{
using orvan::physics2d::Body;
using orvan::physics2d::kDynamicBody;
using orvan::physics2d::kStaticBody;

using PhysicsManager2DTest = Physics2DModuleFixture;

TEST_F(PhysicsManager2DTest, ModuleStartInstallsTheManagerAndClassSetUpItsSystemsCallbacksAndDefaultScene)
{
    ASSERT_NE(GetPhysics2DInterface(), nullptr);
    EXPECT_EQ(GetPhysics2DInterface()->GetPhysicsManager2D(), &Manager());
    const PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    EXPECT_NE(loop.updates[kPlayerLoop_FixedUpdate_Physics2DFixedUpdate], nullptr);
    EXPECT_NE(loop.updates[kPlayerLoop_PreUpdate_Physics2DUpdate], nullptr);
    EXPECT_EQ(GetGlobalCallbacks().scenesUnloaded.GetCount(), 1u);
    // Other classes may listen for domain unloading too, so this count has a lower bound, while
    // scene unloading is expected to have exactly one listener.
    EXPECT_GE(GetGlobalCallbacks().domainUnloading.GetCount(), 1u);

    const TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    // Rows are indexed by the ChangeSystem value, so their order must follow that enumeration, and
    // a new value needs a row here or the loop reads past the array. The number is the mask of
    // change kinds; 7 is 1 | 2 | 4, the kinds of the first three rows together.
    const std::pair<const char*, uint32_t> systems[] = {
        {"m_RigidbodyTransformChangeSystemHandle_T", 1}, {"m_RigidbodyTransformChangeSystemHandle_R", 2},
        {"m_RigidbodyTransformChangeSystemHandle_S", 4}, {"m_RigidbodyTransformChangeSystemHandle_Anim", 64},
        {"m_ColliderTransformChangeSystemHandle_TRS", 7}};
    for (int i = 0; i < PhysicsManager2D::kChangeSystemCount; ++i)
    {
        const int32_t system = Manager().GetChangeSystem(static_cast<PhysicsManager2D::ChangeSystem>(i));
        // This has to stop the test, because the handle is used as a shift count below and
        // shifting by a negative number is undefined.
        ASSERT_GE(system, 0) << systems[i].first;
        EXPECT_EQ(dispatch.GetSystemName(system), systems[i].first);
        // The result has one bit per system handle: handle 3, for example, is looked for at 1 << 3
        // = 8.
        EXPECT_EQ(dispatch.GetSystemsForKinds(systems[i].second) & (1ull << system), 1ull << system) << systems[i].first;
    }
    const TransformHierarchyChangeDispatch& hierarchy = *GetTransformHierarchyChangeDispatch();
    EXPECT_EQ(hierarchy.GetSystemName(Manager().GetRigidbodyHierarchySystem()), "m_RigidbodyTransformChangeParentHierarchy");
    EXPECT_EQ(hierarchy.GetSystemName(Manager().GetColliderHierarchySystem()), "m_ColliderTransformChangeParentHierarchy");

    EXPECT_EQ(Manager().GetDefaultPhysicsSceneHandle(), 0);
    EXPECT_TRUE(Manager().IsDefaultPhysicsScene(0));
    EXPECT_EQ(Manager().GetSceneCount(), 1u);
}

TEST_F(PhysicsManager2DTest, ClassCleanupUndoesTheSetUp)
{
    const uint64_t registered = GetTransformChangeDispatch()->GetRegisteredSystems();
    const uint32_t domainCallbacks = GetGlobalCallbacks().domainUnloading.GetCount();
    // The handle is read before the clean-up because its bit is tested afterwards, when the
    // manager has let go of its systems.
    const int32_t rigidbodySystem = Manager().GetChangeSystem(PhysicsManager2D::kRigidbodyPositionSystem);
    Physics2DSettings::CleanupClass();
    EXPECT_EQ(GetTransformChangeDispatch()->GetRegisteredSystems() & (1ull << rigidbodySystem), 0u);
    EXPECT_NE(registered, GetTransformChangeDispatch()->GetRegisteredSystems());
    EXPECT_EQ(Manager().GetRigidbodyHierarchySystem(), -1);
    EXPECT_EQ(GetPlayerLoopCallbacks().updates[kPlayerLoop_FixedUpdate_Physics2DFixedUpdate], nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updates[kPlayerLoop_PreUpdate_Physics2DUpdate], nullptr);
    EXPECT_EQ(GetGlobalCallbacks().scenesUnloaded.GetCount(), 0u);
    // Compared with the earlier count instead of zero, so listeners registered by other classes do
    // not disturb the check.
    EXPECT_EQ(GetGlobalCallbacks().domainUnloading.GetCount(), domainCallbacks - 1);
    EXPECT_EQ(Manager().GetDefaultPhysicsSceneHandle(), -1);
    EXPECT_EQ(Manager().GetSceneCount(), 0u);
    // The fixture's tear-down runs the clean-up once more: it must find nothing left to undo.
}

TEST_F(PhysicsManager2DTest, SceneHandlesCountUpAndAreNeverReused)
{
    const int32_t first = Manager().CreatePhysicsScene();
    Manager().DestroyPhysicsScene(first);
    const int32_t second = Manager().CreatePhysicsScene();
    // Handle 0 belongs to the default scene, so the first created one is 1. Destroying it does not
    // give the number back, which keeps an old handle from reaching a newer scene.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(Manager().GetPhysicsScene(first), nullptr);
    ASSERT_NE(Manager().GetPhysicsScene(second), nullptr);
    EXPECT_EQ(Manager().GetPhysicsScene(second)->handle, second);
}

TEST_F(PhysicsManager2DTest, ScenesWithLocalPhysicsGetAndReleaseTheirOwnPhysicsScene)
{
    const LocalPhysics2DSceneHooks& hooks = GetLocalPhysics2DSceneHooks();
    ASSERT_NE(hooks.createScene, nullptr);
    ASSERT_NE(hooks.destroyScene, nullptr);
    const int32_t local = hooks.createScene();
    EXPECT_EQ(local, 1);
    EXPECT_NE(Manager().GetPhysicsScene(local), nullptr);
    hooks.destroyScene(local);
    EXPECT_EQ(Manager().GetPhysicsScene(local), nullptr);
    // The default scene is never released by a scene going away.
    hooks.destroyScene(Manager().GetDefaultPhysicsSceneHandle());
    EXPECT_NE(Manager().GetPhysicsScene(0), nullptr);

    // Class clean-up comes before module clean-up, and both are set up again in the opposite order
    // so that the fixture's tear-down meets the state it expects.
    Physics2DSettings::CleanupClass();
    Physics2DModuleCleanup();
    EXPECT_EQ(GetLocalPhysics2DSceneHooks().createScene, nullptr);
    Physics2DModuleInitialize();
    Physics2DSettings::InitializeClass();
}

TEST_F(PhysicsManager2DTest, DestroyingAStaleHandleWarnsAndLeavesTheScenesAlone)
{
    orvan::test::LogCapture log;
    Manager().DestroyPhysicsScene(7);
    // Comparing the whole list checks the text and also that exactly one message was logged.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"2D Physics scene 7 cannot be destroyed: no physics scene has that handle."});
    EXPECT_EQ(Manager().GetSceneCount(), 1u);
}

TEST_F(PhysicsManager2DTest, AWorldHasAStaticGroundBodyAndZeroGravityUntilTheSettingsLoad)
{
    PhysicsScene2D& scene = DefaultScene();
    ASSERT_NE(scene.world, nullptr);
    EXPECT_EQ(scene.world->GetGravity(), b2Vec2(0.0f, 0.0f));
    ASSERT_NE(scene.groundBody, nullptr);
    EXPECT_EQ(scene.groundBody->GetType(), kStaticBody);
    EXPECT_EQ(scene.groundBody->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(scene.groundBody->GetAngle(), 0.0f);
    EXPECT_EQ(scene.groundBody->GetGravityScale(), 1.0f);
    // The ground body does not count as content, otherwise a new scene could not be empty and the
    // shortcut for empty scenes would not apply.
    EXPECT_TRUE(scene.IsEmpty());

    // AwakeAfterLoad is not called here, so the gravity seen below is what a world picks up from
    // installed settings when it is created.
    InstallSettings().SetGravity(Vector2f(1.0f, -3.0f));
    const int32_t later = Manager().CreatePhysicsScene();
    EXPECT_EQ(Manager().GetPhysicsScene(later)->world->GetGravity(), b2Vec2(1.0f, -3.0f));
}

TEST_F(PhysicsManager2DTest, LoadingTheSettingsPushesGravityAndWakesOnlyForNonZeroGravity)
{
    PhysicsScene2D& scene = DefaultScene();
    Body* falling = AddDynamicBody(scene);
    Body* floating = AddDynamicBody(scene);
    // With a gravity scale of 0 a change of gravity cannot move this body, so it must stay asleep
    // in both rounds.
    floating->SetGravityScale(0.0f);
    struct Case
    {
        Vector2f gravity;
        bool wakesFalling;
    };
    for (const Case& c : {Case{Vector2f(0.0f, 0.0f), false}, Case{Vector2f(0.0f, -9.81f), true}})
    {
        // Both bodies are put to sleep in each round, so a wake-up can only come from the load in
        // that round.
        falling->SetAwake(false);
        floating->SetAwake(false);
        Physics2DSettings& settings = InstallSettings();
        settings.SetGravity(c.gravity);
        settings.AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(scene.world->GetGravity(), b2Vec2(c.gravity.x, c.gravity.y));
        EXPECT_EQ(falling->IsAwake(), c.wakesFalling);
        EXPECT_FALSE(floating->IsAwake());
        EXPECT_EQ(falling->GetSleepTime(), 0.0f);
    }
}

TEST_F(PhysicsManager2DTest, SimulateOnAnEmptySceneReturnsTrueAndRecordsNothing)
{
    MiniPlayer player;
    // A fixed time other than zero separates a recorded simulation time (4.0) from the untouched
    // initial 0.0.
    player.Time().fixedTime = 4.0;
    PhysicsScene2D& scene = DefaultScene();
    // An empty scene counts as success, yet the step returns before the time, the time step or the
    // contacts are touched.
    EXPECT_TRUE(Manager().Simulate(&scene, 0.02f));
    EXPECT_EQ(scene.lastSimulationTime, 0.0);
    EXPECT_EQ(scene.lastTimeStep, 0.0f);
    EXPECT_EQ(scene.contacts->GetStepCount(), 0);

    AddDynamicBody(scene);
    EXPECT_TRUE(Manager().Simulate(&scene, 0.02f));
    EXPECT_EQ(scene.lastSimulationTime, 4.0);
    EXPECT_EQ(scene.lastTimeStep, 0.02f);
    EXPECT_EQ(scene.contacts->GetStepCount(), 1);
    EXPECT_FALSE(scene.simulating);
    EXPECT_FALSE(scene.orderChanged);
    // The world keeps 1 / 0.02 = 50 as the inverse of its last step.
    EXPECT_EQ(scene.world->GetInverseDt0(), 50.0f);
}

TEST_F(PhysicsManager2DTest, ANegativeStepAndAStepFromInsideAStepWarnAndDoNothing)
{
    PhysicsScene2D& scene = DefaultScene();
    AddDynamicBody(scene);
    struct Case
    {
        float timeStep;
        bool insideStep;
        const char* message;
    };
    const Case cases[] = {
        {-0.01f, false, "2D Physics Simulate(...) was called with a negative time.  This is not supported therefore the simulation was not run."},
        {0.02f, true, "2D Physics Simulate(...) was called from a physics callback.  This is not supported as it can cause many side effects therefore the simulation was not run."},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        // Setting the flag by hand puts the scene in the state it has during a step, without
        // needing a real callback.
        scene.simulating = c.insideStep;
        EXPECT_FALSE(Manager().Simulate(&scene, c.timeStep));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
        EXPECT_EQ(scene.contacts->GetStepCount(), 0);
        EXPECT_EQ(scene.lastTimeStep, 0.0f);
        // A refused call must leave the flag as it was: clearing it would let a further nested
        // call through while the outer step is still running.
        EXPECT_EQ(scene.simulating, c.insideStep);
        scene.simulating = false;
    }
}

TEST_F(PhysicsManager2DTest, AZeroStepIsAFullStepThatKeepsThePreviousInverseStep)
{
    PhysicsScene2D& scene = DefaultScene();
    Body* body = AddDynamicBody(scene);
    // This step leaves 50 as the inverse step, the value that the zero step must not replace.
    ASSERT_TRUE(Manager().Simulate(&scene, 0.02f));
    body->ApplyForceToCenter(b2Vec2(3.0f, 0.0f));
    EXPECT_TRUE(Manager().Simulate(&scene, 0.0f));
    EXPECT_EQ(scene.contacts->GetStepCount(), 2);
    EXPECT_EQ(scene.lastTimeStep, 0.0f);
    EXPECT_EQ(scene.world->GetInverseDt0(), 50.0f);
    // Forces are cleared after every step, a zero one included.
    EXPECT_EQ(body->GetForce(), b2Vec2(0.0f, 0.0f));
}

TEST_F(PhysicsManager2DTest, TheFixedStepSimulatesOnlyTheDefaultSceneAndOnlyWithAutomaticSimulation)
{
    Physics2DSettings& settings = InstallSettings();
    PhysicsScene2D& defaultScene = DefaultScene();
    AddDynamicBody(defaultScene);
    PhysicsScene2D& local = *Manager().GetPhysicsScene(Manager().CreatePhysicsScene());
    // The local scene gets a body so that its step count of 0 means it was not simulated, and not
    // that it was skipped for being empty.
    AddDynamicBody(local);

    Manager().FixedStep();
    EXPECT_EQ(defaultScene.contacts->GetStepCount(), 1);
    EXPECT_EQ(defaultScene.lastTimeStep, 0.02f);
    EXPECT_EQ(local.contacts->GetStepCount(), 0);

    settings.SetAutoSimulation(false);
    Manager().FixedStep();
    // The count stays at 1 from the first call, so switching automatic simulation off makes the
    // fixed step do nothing.
    EXPECT_EQ(defaultScene.contacts->GetStepCount(), 1);
}

TEST_F(PhysicsManager2DTest, EmptyWorldsAreRecreatedAfterASceneUnloadAndOthersKept)
{
    InstallSettings().SetGravity(Vector2f(0.0f, -2.0f));
    PhysicsScene2D& empty = DefaultScene();
    PhysicsScene2D& used = *Manager().GetPhysicsScene(Manager().CreatePhysicsScene());
    Body* body = AddDynamicBody(used);
    const orvan::physics2d::World* usedWorld = used.world;
    // This gravity marks the old world. The check below relies on it and not on the world's
    // address, because a new world could be allocated at the same address.
    empty.world->SetGravity(b2Vec2(5.0f, 5.0f));

    // Going through the global callback also proves that the manager's listener is connected. The
    // scene objects survive it, so the references stay valid while the world inside is replaced.
    GetGlobalCallbacks().scenesUnloaded.Invoke();
    // A fresh world takes the settings' gravity again.
    EXPECT_EQ(empty.world->GetGravity(), b2Vec2(0.0f, -2.0f));
    ASSERT_NE(empty.groundBody, nullptr);
    EXPECT_EQ(empty.groundBody->GetWorld(), empty.world);
    EXPECT_EQ(used.world, usedWorld);
    EXPECT_EQ(body->GetWorld(), used.world);
}

TEST_F(PhysicsManager2DTest, AutomaticTransformSyncIsTheSettingsSwitch)
{
    // Without installed settings the switch reads as off.
    EXPECT_FALSE(Manager().GetAutoSyncTransforms());
    Physics2DSettings& settings = InstallSettings();
    Manager().SetAutoSyncTransforms(true);
    // The setter writes through to the settings object, so there is no second copy in the manager
    // that could disagree.
    EXPECT_TRUE(settings.GetAutoSyncTransforms());
    EXPECT_TRUE(Manager().GetAutoSyncTransforms());
}
}
