// The module's start-up and shutdown, the scene table and the re-creation of empty scenes after a
// level unload.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Dynamics/PhysXRaycast.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformSceneRoots.h"
#include "Tests/Runtime/Dynamics/PhysicsModuleFixture.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakeRuntimeSceneManager.h"

namespace
{
// Static and dynamic actors together, for getNbActors. Counting one kind alone would miss either
// the static ground or the body in the tests below.
constexpr uint32_t kAllActors =
    static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_STATIC) | static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_DYNAMIC);

using PhysicsStartupTest = PhysicsModuleFixture;

TEST_F(PhysicsStartupTest, StartupMakesTheKitObjectsTheDefaultSceneAndItsHooks)
{
    const PhysXSDK& sdk = GetPhysXSDK();
    ASSERT_NE(sdk.foundation, nullptr);
    ASSERT_NE(sdk.physics, nullptr);
    ASSERT_NE(sdk.cooking, nullptr);
    EXPECT_EQ(sdk.pvd, nullptr);
    // Every bit is set except 0x02 and 0x80, so errors of those two levels are masked out.
    EXPECT_EQ(sdk.foundation->getErrorLevel(), 0xFFFFFF7Du);
    EXPECT_EQ(sdk.physics->getTolerancesScale().mass, 1000.0f);
    EXPECT_EQ(sdk.physics->getTolerancesScale().speed, 10.0f);
    const physkit::CookingParams& cooking = sdk.cooking->getParams();
    EXPECT_EQ(cooking.targetPlatform, physkit::CookingPlatform::eARM);
    EXPECT_EQ(cooking.skinWidth, 0.025f);
    EXPECT_EQ(cooking.areaTestEpsilon, 0.06f);
    EXPECT_EQ(cooking.planeTolerance, 0.0007f);
    EXPECT_EQ(cooking.meshSizePerformanceTradeOff, 0.55f);
    EXPECT_EQ(cooking.gaussMapLimit, 32u);
    EXPECT_TRUE(IsPhysicsStarted());
    // The getter returns the interface type, so the cast checks which class start-up registered;
    // it also gives null when nothing is registered.
    EXPECT_NE(dynamic_cast<PhysXRaycast*>(GetRaycastInterface()), nullptr);

    // The default scene, made before any settings load: the values without settings. Handles
    // count on through the process (0 for the first start only), so it is the latest one.
    ASSERT_GE(GetDefaultPhysicsSceneHandle(), 0);
    EXPECT_EQ(GetDefaultPhysicsSceneHandle(), GetPhysicsGlobals().nextHandle - 1);
    PhysicsScene& scene = DefaultScene();
    EXPECT_EQ(scene.scene->getGravity().y, -9.81f);
    // Together 0x10204, the same flags that the first row of ScenesMadeAfterSettingsLoadFollowThem
    // expects from loaded settings.
    EXPECT_EQ(scene.scene->getFlags(), 0x10000u | 0x4u | 0x200u);
    EXPECT_EQ(scene.scene->getBroadPhaseType(), physkit::BroadPhaseType::eSAP);
    EXPECT_EQ(scene.scene->getBounceThresholdVelocity(), 2.0f);
    // Regions belong to the eMBP broad phase; a scene with eSAP has none.
    EXPECT_TRUE(scene.regionIDs.empty());
    // The link goes both ways: the kit reports to the receiver, and the receiver knows which scene
    // record the events are for.
    EXPECT_EQ(scene.scene->getSimulationEventCallback(), scene.callbackReceiver);
    EXPECT_EQ(&scene.callbackReceiver->GetScene(), &scene);
    ASSERT_NE(scene.controllerManager, nullptr);
    EXPECT_EQ(scene.controllerManager->getNbControllers(), 0u);
    ASSERT_NE(scene.material, nullptr);
    EXPECT_EQ(scene.material->getStaticFriction(), 1.0f);
    EXPECT_EQ(scene.material->getDynamicFriction(), 1.0f);
    EXPECT_EQ(scene.material->getRestitution(), 0.01f);
    // Material 0 is the physics object's, not the scene's.
    EXPECT_NE(KitMaterialZero(), scene.material);

    const PhysicsGlobals& globals = GetPhysicsGlobals();
    const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    ASSERT_NE(dispatch, nullptr);
    struct System
    {
        int32_t index;
        const char* name;
        uint32_t kinds;
    };
    // The last number is a mask of change kinds: 1 position, 2 rotation, 4 scale, 64 animation.
    // The collider pose system takes 3, position and rotation in one. All the kinds in use add up
    // to 0x47, so for that system the check of the other kinds asks for 0x44.
    for (const System& system : {System{globals.colliderScaleSystem, "gColliderChangeHandle_S", 4},
             System{globals.colliderPoseSystem, "gColliderChangeHandle_TR", 3}, System{globals.bodyPositionSystem, "gBodyChangeHandleT", 1},
             System{globals.bodyRotationSystem, "gBodyChangeHandleR", 2}, System{globals.bodyAnimationSystem, "gBodyPhysisAnimationHandle", 64}})
    {
        // Must hold before the index is used as a shift count: -1 means that no system is
        // registered.
        ASSERT_GE(system.index, 0) << system.name;
        EXPECT_EQ(std::string(dispatch->GetSystemName(system.index).c_str()), system.name);
        // The dispatch answers with a 64-bit mask, one bit for each system index, so system 5
        // would be bit 0x20.
        EXPECT_NE(dispatch->GetSystemsForKinds(system.kinds) & (1ull << system.index), 0u) << system.name;
        // Exactly those kinds: none of the other change kinds reaches the system.
        EXPECT_EQ(dispatch->GetSystemsForKinds(~system.kinds & 0x47u) & (1ull << system.index), 0u) << system.name;
    }
    const TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch();
    ASSERT_NE(hierarchy, nullptr);
    EXPECT_EQ(std::string(hierarchy->GetSystemName(globals.colliderHierarchySystem).c_str()), "gColliderHierarchyChangeHandle");
    EXPECT_EQ(std::string(hierarchy->GetSystemName(globals.bodyHierarchySystem).c_str()), "gRigidbodyHierarchyChangeHandle");
    const PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    // Start-up fills these player loop slots and the shutdown empties them again, which the next
    // test checks for the fixed update.
    EXPECT_NE(loop.updates[kPlayerLoop_EarlyUpdate_PhysicsResetInterpolatedTransformPosition], nullptr);
    EXPECT_NE(loop.updates[kPlayerLoop_FixedUpdate_PhysicsFixedUpdate], nullptr);
    EXPECT_NE(loop.updates[kPlayerLoop_PreUpdate_PhysicsUpdate], nullptr);
}

// A second start after a shutdown adds the global callbacks no second time, and the shutdown
// gives back every block it took under "Physics".
TEST_F(PhysicsStartupTest, ShutdownUndoesStartupAndARestartAddsTheCallbacksOnce)
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    // Taken while the module is running, so the counts already include its callbacks, and a second
    // registration would show as one more.
    const uint32_t unloaded = callbacks.scenesUnloaded.GetCount();
    const uint32_t domain = callbacks.domainUnloading.GetCount();
    const int32_t firstDefault = GetDefaultPhysicsSceneHandle();
    PhysicsShutdown();
    EXPECT_FALSE(IsPhysicsStarted());
    EXPECT_EQ(GetPxPhysics(), nullptr);
    EXPECT_EQ(GetRaycastInterface(), nullptr);
    EXPECT_EQ(GetDefaultPhysicsSceneHandle(), -1);
    EXPECT_TRUE(GetPhysicsSceneList().empty());
    EXPECT_EQ(GetPlayerLoopCallbacks().updates[kPlayerLoop_FixedUpdate_PhysicsFixedUpdate], nullptr);
    EXPECT_EQ(GetPhysicsGlobals().bodyPositionSystem, -1);

    // Made between the shutdown and the next start, so the count begins with nothing of the module
    // alive. It follows all threads, as a block may be taken on one thread and given back on
    // another.
    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    PhysicsStartup();
    // Shows that start-up does take blocks under this label; without it the 0 after the shutdown
    // could mean that nothing was ever counted.
    EXPECT_GT(counter.LiveBlocks(kMemPhysics), 0);
    EXPECT_EQ(callbacks.scenesUnloaded.GetCount(), unloaded);
    EXPECT_EQ(callbacks.domainUnloading.GetCount(), domain);
    // Handles go on from where they were: the new default scene has a handle of its own.
    EXPECT_GT(GetDefaultPhysicsSceneHandle(), firstDefault);
    // A scene the test does not destroy, so the shutdown has to release every scene in the table
    // and not just the default one.
    CreatePhysicsScene();
    PhysicsShutdown();
    EXPECT_EQ(counter.LiveBlocks(kMemPhysics), 0);
    // Leaves the module running, as the test found it.
    PhysicsStartup();
}

TEST_F(PhysicsStartupTest, HandlesAreNeverReused)
{
    // The fixture's start-up took handle 0 (the first scene of this process's globals may differ
    // when another test started first, so they are read relative to it).
    const int32_t first = GetDefaultPhysicsSceneHandle();
    const int32_t second = CreatePhysicsScene();
    // Handles count up by one. If start-up took 0, this scene is 1, the one after the destroy is 2
    // and the one made through the settings is 3.
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(IsDefaultPhysicsScene(first));
    EXPECT_FALSE(IsDefaultPhysicsScene(second));
    ASSERT_NE(GetPhysicsScene(second), nullptr);
    DestroyPhysicsScene(second);
    // A handle kept past its scene finds nothing. As the next scene gets a new number, such a
    // handle can't come to mean another scene by accident.
    EXPECT_EQ(GetPhysicsScene(second), nullptr);
    EXPECT_EQ(CreatePhysicsScene(), second + 1);
    EXPECT_EQ(GetPhysicsScene(-1), nullptr);
    EXPECT_EQ(GetPhysicsScene(1000), nullptr);
    // The settings offer the same table.
    PhysicsManager& settings = InstallSettings();
    EXPECT_TRUE(settings.IsDefaultPhysicsSceneHandle(first));
    EXPECT_EQ(settings.GetDefaultPhysicsSceneHandleValue(), first);
    const int32_t fourth = settings.CreatePhysicsSceneHandle();
    EXPECT_EQ(fourth, second + 2);
    settings.DestroyPhysicsSceneHandle(fourth);
    EXPECT_EQ(GetPhysicsScene(fourth), nullptr);
}

TEST_F(PhysicsStartupTest, ScenesMadeAfterSettingsLoadFollowThem)
{
    PhysicsManager& settings = InstallSettings();
    struct Case
    {
        int32_t pairsMode;
        int32_t contacts;
        bool adaptive;
        bool determinism;
        uint32_t flags;
    };
    // Every row has 0x10004. Contacts generation 1 adds 0x200. The pairs mode adds nothing for 0,
    // 0x40 for 1, 0x20 for 2 and both for 3. The third row turns on adaptive force and determinism
    // together, which adds 0x10 and 0x100000.
    const Case cases[] = {
        {0, 1, false, false, 0x10204},
        {3, 1, false, false, 0x10204 | 0x40 | 0x20},
        {1, 0, true, true, 0x10004 | 0x40 | 0x10 | 0x100000},
        {2, 0, false, false, 0x10004 | 0x20},
    };
    for (const Case& c : cases)
    {
        settings.SetContactPairsMode(c.pairsMode);
        settings.SetContactsGeneration(c.contacts);
        settings.SetEnableAdaptiveForce(c.adaptive);
        settings.SetEnableEnhancedDeterminism(c.determinism);
        // The settings are read when a scene is made, so each row needs a scene of its own.
        const int32_t handle = CreatePhysicsScene();
        ASSERT_NE(GetPhysicsScene(handle), nullptr);
        EXPECT_EQ(GetPhysicsScene(handle)->scene->getFlags(), c.flags) << c.pairsMode;
        DestroyPhysicsScene(handle);
    }
    settings.SetGravity(Vector3f(0.0f, -4.9f, 0.0f));
    settings.SetBounceThreshold(3.0f);
    // Type 1 is eMBP, which also brings the regions, and friction type 2 is eTWO_DIRECTIONAL, as
    // the checks below show.
    settings.SetBroadphaseType(1);
    settings.SetFrictionType(2);
    const int32_t handle = CreatePhysicsScene();
    const PhysicsScene& scene = *GetPhysicsScene(handle);
    EXPECT_EQ(scene.scene->getGravity().y, -4.9f);
    // The settings' threshold, also for a scene made after they loaded.
    EXPECT_EQ(scene.scene->getBounceThresholdVelocity(), 3.0f);
    EXPECT_EQ(scene.scene->getFrictionType(), physkit::FrictionType::eTWO_DIRECTIONAL);
    EXPECT_EQ(scene.scene->getBroadPhaseType(), physkit::BroadPhaseType::eMBP);
    // Centre 0, extent 250, 8 subdivisions.
    ASSERT_EQ(scene.regionIDs.size(), 64u);
    EXPECT_EQ(scene.scene->getNbBroadPhaseRegions(), 64u);
    const physkit::BroadPhaseRegion* last = scene.scene->getBroadPhaseRegion(static_cast<uint32_t>(scene.regionIDs.back()));
    // The last region reaches the world's edge in x, 0 + 250. In y it starts at the very bottom, 0
    // - 250, as the height is not divided.
    EXPECT_EQ(last->bounds.maximum.x, 250.0f);
    EXPECT_EQ(last->bounds.minimum.y, -250.0f);

    // Waking the settings must bring scenes that already exist up to date as well. The list
    // includes the default scene, which start-up made with -9.81 and 2.0 before there were any
    // settings.
    settings.AwakeAfterLoad(kDefaultAwakeFromLoad);
    for (const PhysicsScene* each : GetPhysicsSceneList())
    {
        EXPECT_EQ(each->scene->getGravity().y, -4.9f);
        EXPECT_EQ(each->scene->getBounceThresholdVelocity(), 3.0f);
    }
}

TEST_F(PhysicsStartupTest, SubdivisionsFromDataAreHeldToWhatASceneTakes)
{
    PhysicsManager& settings = InstallSettings();
    // Without this type a scene gets no regions, and the subdivisions would have no effect to
    // check.
    settings.SetBroadphaseType(1);
    struct Case
    {
        int32_t subdivisions;
        size_t regions;
        bool warns;
    };
    // The number is held to 1 to 16 and the regions are its square: 16 gives 256, 0 and -3 are
    // raised to 1, and 1000 is cut to 16, so 256 again. Each correction logs one entry; values in
    // range log none.
    for (const Case& c : {Case{1, 1, false}, Case{16, 256, false}, Case{0, 1, true}, Case{-3, 1, true}, Case{1000, 256, true}})
    {
        settings.SetWorldSubdivisions(c.subdivisions);
        orvan::test::LogCapture log;
        const int32_t handle = CreatePhysicsScene();
        ASSERT_NE(GetPhysicsScene(handle), nullptr) << c.subdivisions;
        EXPECT_EQ(GetPhysicsScene(handle)->regionIDs.size(), c.regions) << c.subdivisions;
        EXPECT_EQ(log.Count(), c.warns ? 1u : 0u) << c.subdivisions;
        DestroyPhysicsScene(handle);
    }
    settings.SetWorldSubdivisions(8);
    // An extent below zero can't be divided into regions. That costs the scene its regions and
    // logs an error, but the scene itself is still made.
    settings.SetWorldBounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(-1.0f, 1.0f, 1.0f));
    orvan::test::LogCapture log;
    const int32_t handle = CreatePhysicsScene();
    ASSERT_NE(GetPhysicsScene(handle), nullptr);
    EXPECT_TRUE(GetPhysicsScene(handle)->regionIDs.empty());
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    // A scene the kit refuses is reported and leaves no record.
    settings.SetGravity(Vector3f(std::nanf(""), 0.0f, 0.0f));
    // Drops the error of the bounds case, so that the message looked for below can only come from
    // the refused scene.
    log.Clear();
    const size_t before = GetPhysicsSceneList().size();
    // NaN gravity makes the kit refuse the scene. The caller gets -1, the handle that names none,
    // and the list keeps its length.
    EXPECT_EQ(CreatePhysicsScene(), -1);
    EXPECT_EQ(GetPhysicsSceneList().size(), before);
    EXPECT_TRUE(log.HasMessage("The physics scene could not be created"));
}

TEST_F(PhysicsStartupTest, AfterALevelUnloadOnlyEmptyScenesAreMadeAgain)
{
    PhysicsManager& settings = InstallSettings();
    // The default scene was made before this and has no regions. Only making it again can give it
    // 64, which is how the test tells a new scene from the old one.
    settings.SetBroadphaseType(1);
    const int32_t busyHandle = CreatePhysicsScene();
    // The kit's own pointer is kept to compare later: the handle stays the same even when the
    // scene behind it is replaced, so it could not show whether that happened.
    physkit::Scene* busyKit = GetPhysicsScene(busyHandle)->scene;
    // One static actor is enough to make a scene count as in use; no moving body is needed.
    physkit::RigidStatic* ground = GetPxPhysics()->createRigidStatic(physkit::Transform(physkit::Identity));
    busyKit->addActor(*ground);
    const int32_t defaultHandle = GetDefaultPhysicsSceneHandle();
    EXPECT_TRUE(DefaultScene().regionIDs.empty());

    // Invokes the callback list directly, which reaches the handler that start-up registered
    // without a level having to be unloaded.
    GetGlobalCallbacks().scenesUnloaded.Invoke();
    // The empty default scene is new, under the same handle, and took up the settings.
    EXPECT_EQ(GetDefaultPhysicsSceneHandle(), defaultHandle);
    EXPECT_EQ(DefaultScene().regionIDs.size(), 64u);
    EXPECT_EQ(DefaultScene().scene->getBroadPhaseType(), physkit::BroadPhaseType::eMBP);
    ASSERT_NE(DefaultScene().material, nullptr);
    EXPECT_EQ(DefaultScene().material->getStaticFriction(), 1.0f);
    // The scene holding a static actor is kept as it was.
    EXPECT_EQ(GetPhysicsScene(busyHandle)->scene, busyKit);
    EXPECT_EQ(busyKit->getNbActors(kAllActors), 1u);
    // Material 0 stays the physics object's, whatever scenes come and go.
    ASSERT_NE(KitMaterialZero(), nullptr);
    EXPECT_EQ(KitMaterialZero()->getStaticFriction(), 0.6f);
    // Releasing a scene detaches its actor, which its owner still frees.
    DestroyPhysicsScene(busyHandle);
    EXPECT_EQ(ground->getScene(), nullptr);
    // The actor is freed after its scene, so the test's pointer has to outlive the scene it was
    // added to.
    ground->release();
}

// Real scene records, whose physics handle the lookup reads, under the test manager's roots.
class RealSceneRecords final : public FakeRuntimeSceneManager
{
public:
    // Both overrides answer from the record itself, so the lookup goes the whole way from an
    // object's root to its scene and on to the physics handle stored there.
    int GetSceneHandle(const RuntimeScene& scene) override { return scene.GetHandle(); }
    List<Transform>* GetSceneRoots(RuntimeScene& scene) override { return &scene.GetRoots(); }
};

TEST_F(PhysicsStartupTest, AnObjectIsInItsLoadedScenesPhysicsSceneElseTheDefaultOne)
{
    orvan::test::EnsureTransformSystemStarted();
    RealSceneRecords scenes;
    RuntimeScene* record = RuntimeScene::Create(kMemTempAlloc, "Assets/Scenes/Test.scene", "", 0);
    RuntimeScene& loaded = *record;
    Transform* transform = orvan::test::MakeTransformObject("Body");
    GameObject* object = &transform->GetGameObject();
    // The transform is not yet the root of a loaded scene, so there is no record to ask and the
    // default scene is the answer.
    EXPECT_EQ(GetPhysicsSceneForGameObject(*object), &DefaultScene());
    AddRootToScene(loaded, *transform);
    const int32_t own = CreatePhysicsScene();
    struct Case
    {
        int32_t handle;
        int32_t expected;
    };
    // -1 (none) and a handle that names no scene give the default scene.
    for (const Case& c : {Case{own, own}, Case{-1, GetDefaultPhysicsSceneHandle()}, Case{own + 50, GetDefaultPhysicsSceneHandle()}})
    {
        loaded.SetPhysicsSceneHandle(c.handle);
        // Checked on its own first, because the next line reads the handle through the pointer.
        ASSERT_NE(GetPhysicsSceneForGameObject(*object), nullptr);
        EXPECT_EQ(GetPhysicsSceneForGameObject(*object)->handle, c.expected) << c.handle;
    }
    // The loop ended on the unknown handle, so the record is pointed at the real scene once more.
    // It still holds that handle after the destroy, and the lookup then falls back to the default
    // scene.
    loaded.SetPhysicsSceneHandle(own);
    DestroyPhysicsScene(own);
    EXPECT_EQ(GetPhysicsSceneForGameObject(*object), &DefaultScene());
    // The root is taken out while the transform still exists; destroyed first, it would leave the
    // record listing a root that is gone. The record is released last.
    RemoveRootFromScene(*transform);
    orvan::test::DestroyTransformTree(transform);
    record->Release();
}

// A body keeps its scene's handle: once that scene is released the body has no scene and its
// calls find nothing to act on, rather than a freed record.
TEST_F(PhysicsStartupTest, ABodyLetsGoOfItsLoadedScenesPhysicsSceneWhenThatSceneIsReleased)
{
    orvan::test::EnsureTransformSystemStarted();
    RealSceneRecords scenes;
    RuntimeScene* record = RuntimeScene::Create(kMemTempAlloc, "Assets/Scenes/Test.scene", "", 0);
    const int32_t own = CreatePhysicsScene();
    // Set before the ball is activated, since that is when the body looks up which physics scene
    // it goes into.
    record->SetPhysicsSceneHandle(own);
    Transform* transform = orvan::test::MakeTransformObject("Ball", nullptr, false);
    AddRootToScene(*record, *transform);
    GameObject& ball = transform->GetGameObject();
    Rigidbody* body = CreateObject<Rigidbody>();
    body->Reset();
    ball.AppendComponent(*body);
    // By now the record has its handle, the transform is one of its roots and the body is
    // attached. Activated earlier, the ball would not find this scene and its body would end up in
    // the default one, which the two actor counts below tell apart.
    ball.Activate();
    ASSERT_NE(body->GetScene(), nullptr);
    EXPECT_EQ(body->GetScene()->handle, own);
    EXPECT_EQ(GetPhysicsScene(own)->scene->getNbActors(kAllActors), 1u);
    EXPECT_EQ(DefaultScene().scene->getNbActors(kAllActors), 0u);

    // The scene goes while the ball is still active, so the body gets no chance to leave it in the
    // usual way first.
    DestroyPhysicsScene(own);
    EXPECT_EQ(body->GetScene(), nullptr);
    // The force has no scene to act in, but the mass set next is still kept on the body, so it
    // reads back as 2.
    body->AddForce(Vector3f(0.0f, 10.0f, 0.0f), 0);
    body->SetMass(2.0f);
    body->WakeUp();
    EXPECT_EQ(body->GetMass(), 2.0f);
    // Deactivating must cope with the missing scene too, as it would normally take the body out of
    // it.
    ball.Deactivate(kNormalDeactivate);
    RemoveRootFromScene(*transform);
    orvan::test::DestroyTransformTree(transform);
    record->Release();
}
}

// A foundation that already exists makes the kit refuse a second: start-up stops there.
TEST(PhysicsStartupFailureTest, WithoutAFoundationTheModuleStaysWithoutScenes)
{
    // This is a plain TEST because the fixture would have started the module already. What the
    // fixture otherwise prepares has to be started by hand.
    EnsureGameObjectSystemStarted();
    // The foundation keeps using the allocator and the error stream until it is released, so both
    // are declared before it and outlive it.
    NovodexAllocator allocator;
    ErrorStream errors;
    physkit::Foundation* taken = physkit::CreateFoundation(physkit::kFoundationVersion, allocator, errors);
    ASSERT_NE(taken, nullptr);
    {
        orvan::test::LogCapture log;
        PhysicsStartup();
        // The failed start logs this one message, and nothing from later steps that would have
        // needed the kit.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Couldn't load physics"});
    }
    EXPECT_EQ(GetPxPhysics(), nullptr);
    EXPECT_EQ(GetDefaultPhysicsSceneHandle(), -1);
    // With no kit, making a scene fails with -1 and a lookup gives null; neither needs the caller
    // to check first whether the module is up.
    EXPECT_EQ(CreatePhysicsScene(), -1);
    EXPECT_EQ(GetPhysicsScene(0), nullptr);
    // The shutdown has to work after a start that stopped halfway, when there are no scenes or kit
    // objects to release.
    PhysicsShutdown();
    // The kit allows one foundation at a time, so this one must go before a later test can start
    // the module.
    taken->release();
    EXPECT_EQ(GetRaycastInterface(), nullptr);
}
