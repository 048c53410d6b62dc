// The 3D physics module's start-up and shutdown: the kit's SDK objects, the default scene, the
// transform-change systems, the player-loop functions and the global callbacks.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Dynamics/CameraRays3D.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysXRaycast.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptCollision.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
constexpr const char* kCouldNotLoadPhysics = "Couldn't load physics";
// Every code but the debug and performance warnings.
constexpr uint32_t kReportedErrorCodes = 0xFFFFFF7Du;
// Change masks for RegisterTransformSystems. kScaleChange and kParentChange share the value 4 but
// go to different dispatchers, so they are not interchangeable.
constexpr uint32_t kPositionChange = 1;
constexpr uint32_t kRotationChange = 2;
constexpr uint32_t kScaleChange = 4;
constexpr uint32_t kAnimationChange = 64;
constexpr uint32_t kParentChange = 4;

// Only in a frame that runs a fixed step.
void PhysicsResetInterpolatedTransformPosition()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || !IsWorldPlayingThisFrame())
        return;
    // Goes on only when the frame has reached the next fixed step: at fixed time 1.00 with a delta
    // of 0.02, a frame time of 1.01 returns here and 1.03 does not. The first frame after a time
    // reset passes regardless.
    if (time->GetFixedTime() + time->GetFixedDeltaTime() > time->GetFrameTime() && !time->GetFirstFrameAfterReset())
        return;
    if (PhysicsScene* scene = GetPhysicsScene(GetDefaultPhysicsSceneHandle()))
        ResetInterpolatedTransforms(*scene);
}

// Unlike the reset above, this runs in every playing frame, with or without a fixed step, because
// the drawn pose depends on the frame's time. Both serve the default scene only.
void PhysicsUpdate()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (PhysicsScene* scene = GetPhysicsScene(GetDefaultPhysicsSceneHandle()))
        InterpolateBodies(*scene);
}

// While the world is not playing, transform changes are still pushed into the bodies but no step
// is taken. With automatic simulation off nothing happens here, and stepping is left to other
// callers of Simulate. Missing settings count as automatic simulation being on.
void PhysicsFixedUpdate()
{
    if (!IsWorldPlayingThisFrame())
    {
        SyncTransforms();
        return;
    }
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    if (settings != nullptr && !settings->GetAutoSimulation())
        return;
    Simulate(GetDefaultPhysicsSceneHandle(), ReadLoadedTimeManager(&TimeManager::GetFixedDeltaTime));
}

// A re-parented body looks for its nearest ancestor body again and moves to its new depth's bucket.
void RigidbodyParentsChanged(const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
            if (auto* body = dynamic_object_cast<Rigidbody>(&gameObject->GetComponentAt(c)))
            {
                body->FindParentBody(nullptr);
                body->AddToSceneDepthList();
            }
    }
}

// A re-parented collider moves to the body it now belongs to; a shape made again there needs none of
// the transform's pending collider changes.
void ColliderParentsChanged(const TransformAccess* transforms, uint32_t count)
{
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    for (uint32_t i = 0; i < count; ++i)
    {
        TransformHierarchy& hierarchy = *transforms[i].hierarchy;
        Transform* transform = hierarchy.transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        // The |= below calls UpdateAttachedRigidbody on every collider of the object; a
        // short-circuiting || would skip the rest after the first true.
        bool recreated = false;
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
            if (auto* collider = dynamic_object_cast<Collider>(&gameObject->GetComponentAt(c)))
                recreated |= collider->UpdateAttachedRigidbody();
        if (!recreated)
            continue;
        // Clears one bit per system in the transform's change mask: system 5 clears bit 5 (value
        // 32) and leaves the others, so the body systems still see their changes. A handle of -1
        // is skipped because a negative shift is undefined.
        for (int32_t system : {globals.colliderScaleSystem, globals.colliderPoseSystem})
            if (system >= 0)
                hierarchy.systemChanged[transforms[i].index] &= ~(1ull << system);
    }
}

void RecreateEmptyScenesAfterUnload()
{
    RecreateEmptyPhysicsScenes();
}

// Position and rotation share one system for colliders but have one each for bodies, so a body's
// move and turn can be told apart. If a dispatcher is absent, its handles stay at -1, which the
// other functions here take as not registered.
void RegisterTransformSystems(PhysicsGlobals& globals)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        globals.colliderScaleSystem = dispatch->RegisterSystem("gColliderChangeHandle_S", kScaleChange);
        globals.colliderPoseSystem = dispatch->RegisterSystem("gColliderChangeHandle_TR", kPositionChange | kRotationChange);
        globals.bodyPositionSystem = dispatch->RegisterSystem("gBodyChangeHandleT", kPositionChange);
        globals.bodyRotationSystem = dispatch->RegisterSystem("gBodyChangeHandleR", kRotationChange);
        globals.bodyAnimationSystem = dispatch->RegisterSystem("gBodyPhysisAnimationHandle", kAnimationChange);
    }
    if (TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch())
    {
        globals.colliderHierarchySystem = hierarchy->RegisterSystem("gColliderHierarchyChangeHandle", kParentChange, &ColliderParentsChanged);
        globals.bodyHierarchySystem = hierarchy->RegisterSystem("gRigidbodyHierarchyChangeHandle", kParentChange, &RigidbodyParentsChanged);
    }
}

void UnregisterTransformSystems(PhysicsGlobals& globals)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (int32_t* system : {&globals.colliderScaleSystem, &globals.colliderPoseSystem, &globals.bodyPositionSystem,
                 &globals.bodyRotationSystem, &globals.bodyAnimationSystem})
            if (*system >= 0)
                dispatch->UnregisterSystem(*system);
    if (TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch())
        for (int32_t* system : {&globals.colliderHierarchySystem, &globals.bodyHierarchySystem})
            if (*system >= 0)
                hierarchy->UnregisterSystem(*system);
    for (int32_t* system : {&globals.colliderScaleSystem, &globals.colliderPoseSystem, &globals.bodyPositionSystem,
             &globals.bodyRotationSystem, &globals.bodyAnimationSystem, &globals.colliderHierarchySystem, &globals.bodyHierarchySystem})
        *system = -1;
}

// One table serves both directions, so what is installed is also what is removed. A slot is
// emptied only if it still holds this module's function; one that something else has taken over is
// left alone.
void InstallLoopFunctions(bool install)
{
    struct Slot
    {
        int index;
        PlayerLoopUpdateFunction function;
    };
    const Slot slots[] = {
        {kPlayerLoop_EarlyUpdate_PhysicsResetInterpolatedTransformPosition, &PhysicsResetInterpolatedTransformPosition},
        {kPlayerLoop_FixedUpdate_PhysicsFixedUpdate, &PhysicsFixedUpdate},
        {kPlayerLoop_PreUpdate_PhysicsUpdate, &PhysicsUpdate},
    };
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    for (const Slot& slot : slots)
        if (install)
            loop.updates[slot.index] = slot.function;
        else if (loop.updates[slot.index] == slot.function)
            loop.updates[slot.index] = nullptr;
}

// Shutdown does not remove these callbacks, so the Contains checks keep a second start-up from
// registering them twice. While the module is down, RecreateEmptyPhysicsScenes returns early
// because there is no scene table.
void RegisterGlobalCallbacks()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (!callbacks.scenesUnloaded.Contains(&RecreateEmptyScenesAfterUnload))
        callbacks.scenesUnloaded.Register(&RecreateEmptyScenesAfterUnload);
    if (!callbacks.domainUnloading.Contains(&ReleaseCachedCollisionObjects))
        callbacks.domainUnloading.Register(&ReleaseCachedCollisionObjects);
}
}

// True only after PhysicsStartup has run to its end. It does not promise a default scene, whose
// creation can fail and leave its handle at -1.
bool IsPhysicsStarted()
{
    return GetPhysicsGlobals().initialized;
}

// Builds from the bottom up: foundation, physics object, cooking, scene table, default scene, then
// the hooks that use them. If the foundation or the physics object fails, it returns early with
// initialized false and no scene table, so CreatePhysicsScene gives -1. A call after a full start
// does nothing.
void PhysicsStartup()
{
    PhysicsGlobals& globals = GetPhysicsGlobals();
    if (globals.initialized)
        return;
    // Data saved under the old names still loads into the present fields, so the old spellings
    // must stay exactly as they are. Two of them lead to the same velocity iteration field.
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterRenamedField("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");

    // Made before the kit, so the raycast interface is published even if the kit fails to start.
    if (globals.raycast == nullptr)
        globals.raycast = ORVAN_NEW(PhysXRaycast, kMemPhysics);
    SetRaycastInterface(globals.raycast);
    InstallCameraRays3D();

    PhysXSDK& sdk = GetPhysXSDK();
    sdk.foundation = physkit::CreateFoundation(physkit::kFoundationVersion, sdk.allocator, sdk.errorStream);
    if (sdk.foundation == nullptr)
    {
        ErrorString(kCouldNotLoadPhysics);
        return;
    }
    sdk.pvd = physkit::CreatePvd(*sdk.foundation);
    if (sdk.pvd != nullptr)
        LogString("PVD is available in this build of Orvan.");
    sdk.foundation->setErrorLevel(kReportedErrorCodes);
    // The physics object and the cooking below get the same scale. The speed also sets the scene
    // descriptor's default bounce threshold, 0.2 x 10 = 2, which applies when there are no physics
    // settings.
    physkit::TolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    sdk.physics = physkit::CreateBasePhysics(physkit::kPhysicsVersion, *sdk.foundation, scale);
    if (sdk.physics == nullptr)
    {
        // Without the physics object nothing else can start; the module stays without scenes.
        ErrorString(kCouldNotLoadPhysics);
        return;
    }
    if (!physkit::InitExtensions(*sdk.physics, sdk.pvd))
        ErrorString("PxInitExtensions failed!");
    physkit::CookingParams cooking(scale);
    cooking.targetPlatform = physkit::CookingPlatform::eARM;
    cooking.skinWidth = 0.025f * scale.length;
    // An area, so it grows with the square of the length: 0.06 at length 1, 0.24 at length 2.
    cooking.areaTestEpsilon = 0.06f * scale.length * scale.length;
    cooking.planeTolerance = 0.0007f;
    cooking.convexMeshCookingType = physkit::ConvexMeshCookingType::eQUICKHULL;
    cooking.meshWeldTolerance = 0.0f;
    cooking.meshSizePerformanceTradeOff = 0.55f;
    cooking.meshCookingHint = physkit::MeshCookingHint::eSIM_PERFORMANCE;
    cooking.gaussMapLimit = 32;
    sdk.cooking = physkit::CreateCooking(physkit::kPhysicsVersion, *sdk.foundation, cooking);

    // The table has to exist before the default scene is made, as CreatePhysicsScene returns -1
    // without it.
    globals.scenes = ORVAN_NEW(dynamic_array<PhysicsScene*>, kMemPhysics, kMemPhysics);
    globals.defaultSceneHandle = CreatePhysicsScene();
    // Connecting the visual debugger needs the default scene's debugger client, which only a
    // debugger instance gives; the kit makes none.
    RegisterTransformSystems(globals);
    InstallLoopFunctions(true);
    RegisterGlobalCallbacks();
    globals.initialized = true;
}

// Takes the module down with users of the kit first and the kit itself last. It also works after a
// start-up that stopped halfway: each kit object is checked before its release and set to null
// afterwards.
void PhysicsShutdown()
{
    PhysicsGlobals& globals = GetPhysicsGlobals();
    globals.initialized = false;
    ReleaseCachedCollisionObjects();
    // Cleared only while it is still the one published (a test may have put its own in its place).
    if (globals.raycast != nullptr && GetRaycastInterface() == globals.raycast)
        SetRaycastInterface(nullptr);
    RemoveCameraRays3D();
    ORVAN_DELETE(static_cast<PhysXRaycast*>(globals.raycast), kMemPhysics);
    globals.raycast = nullptr;
    InstallLoopFunctions(false);
    PhysXSDK& sdk = GetPhysXSDK();
    if (sdk.physics != nullptr)
    {
        // Jobs still running could touch the joints, bodies and scenes released below, so they are
        // waited for first.
        WaitForPendingPhysicsJobs();
        UnregisterTransformSystems(globals);
        // Joints that outlive the module give their kit joints back first, then bodies their actors, while the kit
        // still runs.
        const std::vector<Orvan::Joint*> joints = globals.joints;
        // Walks a copy of the list, so a change that DestroyJoint makes to globals.joints cannot
        // disturb the loop.
        for (Orvan::Joint* joint : joints)
            joint->DestroyJoint();
        globals.joints.clear();
        // Bodies that outlive the module give their actors back.
        dynamic_array<Object*> bodies(kMemTempAlloc);
        CollectLiveObjectsOfType(Rigidbody::GetClassTypeStatic(), bodies, false);
        for (Object* body : bodies)
            static_cast<Rigidbody*>(body)->ReleaseActor();
        // So do colliders on actors of their own.
        dynamic_array<Object*> colliders(kMemTempAlloc);
        CollectLiveObjectsOfType(Collider::GetClassTypeStatic(), colliders, false);
        for (Object* collider : colliders)
            static_cast<Collider*>(collider)->Cleanup();
        globals.colliderRegistrations.clear();
        // Scenes of loaded scenes are released when those unload; any left go with the default one.
        while (globals.scenes != nullptr && !globals.scenes->empty())
            DestroyPhysicsScene(globals.scenes->back()->handle);
        // The loop above ends because DestroyPhysicsScene takes each record out of the table;
        // working from the back, it reaches the default scene, the first one made, last.
        // nextHandle is not reset, so a handle kept from before names no scene after a restart.
        globals.defaultSceneHandle = -1;
        ORVAN_DELETE(globals.scenes, kMemPhysics);
        globals.scenes = nullptr;
    }
    if (PhysicsManager* settings = GetPhysicsManagerPtr())
        settings->ReleaseFastCooker();
    if (sdk.cooking != nullptr)
        sdk.cooking->release();
    sdk.cooking = nullptr;
    if (sdk.physics != nullptr)
    {
        physkit::CloseExtensions();
        sdk.physics->release();
    }
    sdk.physics = nullptr;
    // Never made by the kit, so nothing to release.
    sdk.pvd = nullptr;
    // The foundation goes last, because the physics and cooking objects were made from it.
    if (sdk.foundation != nullptr)
        sdk.foundation->release();
    sdk.foundation = nullptr;
}
