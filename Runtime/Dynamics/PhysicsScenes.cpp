// Start-up and shutdown of the 3D physics module and the table of physics scenes.
#include <algorithm>

#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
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
constexpr uint32_t kPositionChange = 1;
constexpr uint32_t kRotationChange = 2;
constexpr uint32_t kAnimationChange = 64;
constexpr uint32_t kParentChange = 4;

constexpr uint32_t kTriggerTriggerReports = 0x10000;
constexpr uint32_t kEnableCCD = 0x4;
constexpr uint32_t kEnablePCM = 0x200;
constexpr uint32_t kAdaptiveForce = 0x10;
constexpr uint32_t kKinematicPairs = 0x40;
constexpr uint32_t kKinematicStaticPairs = 0x20;
constexpr uint32_t kEnhancedDeterminism = 0x100000;

// Only in a frame that runs a fixed step.
void PhysicsResetInterpolatedTransformPosition()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr || !IsWorldPlayingThisFrame())
        return;
    if (time->GetFixedTime() + time->GetFixedDeltaTime() > time->GetFrameTime() && !time->GetFirstFrameAfterReset())
        return;
    if (PhysicsScene* scene = GetPhysicsScene(GetDefaultPhysicsSceneHandle()))
        ResetInterpolatedTransforms(*scene);
}

void PhysicsUpdate()
{
    if (!IsWorldPlayingThisFrame())
        return;
    if (PhysicsScene* scene = GetPhysicsScene(GetDefaultPhysicsSceneHandle()))
        InterpolateBodies(*scene);
}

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

uint32_t SceneFlags(const PhysicsManager* settings)
{
    uint32_t flags = kTriggerTriggerReports | kEnableCCD;
    if (settings == nullptr)
        return flags | kEnablePCM;
    if (settings->GetContactsGeneration() == 1)
        flags |= kEnablePCM;
    if (settings->GetEnableAdaptiveForce())
        flags |= kAdaptiveForce;
    if ((settings->GetContactPairsMode() & 1) != 0)
        flags |= kKinematicPairs;
    if ((settings->GetContactPairsMode() & 2) != 0)
        flags |= kKinematicStaticPairs;
    if (settings->GetEnableEnhancedDeterminism())
        flags |= kEnhancedDeterminism;
    return flags;
}

Vector3f DefaultGravity()
{
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    return settings != nullptr ? settings->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
}
}

PhysicsGlobals& GetPhysicsGlobals()
{
    static PhysicsGlobals globals;
    return globals;
}

bool IsPhysicsStarted()
{
    return GetPhysicsGlobals().initialized;
}

void PhysicsStartup()
{
    PhysicsGlobals& globals = GetPhysicsGlobals();
    if (globals.initialized)
        return;
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    RegisterRenamedField("PhysicsManager", "m_SolverIterationCount", "m_DefaultSolverIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterationCount", "m_DefaultSolverVelocityIterations");
    RegisterRenamedField("PhysicsManager", "m_SolverVelocityIterations", "m_DefaultSolverVelocityIterations");

    PhysXSDK& sdk = GetPhysXSDK();
    sdk.foundation = physkit::CreateFoundation(physkit::kFoundationVersion, sdk.allocator, sdk.errorStream);
    if (sdk.foundation == nullptr)
    {
        ErrorString(kCouldNotLoadPhysics);
        return;
    }
    sdk.foundation->setErrorLevel(kReportedErrorCodes);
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
    globals.defaultSceneHandle = CreatePhysicsScene();

    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        globals.bodyPositionSystem = dispatch->RegisterSystem("gBodyChangeHandleT", kPositionChange);
        globals.bodyRotationSystem = dispatch->RegisterSystem("gBodyChangeHandleR", kRotationChange);
        globals.bodyAnimationSystem = dispatch->RegisterSystem("gBodyPhysisAnimationHandle", kAnimationChange);
    }
    if (TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch())
        globals.bodyHierarchySystem = hierarchy->RegisterSystem("gRigidbodyHierarchyChangeHandle", kParentChange, &RigidbodyParentsChanged);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_EarlyUpdate_PhysicsResetInterpolatedTransformPosition] = &PhysicsResetInterpolatedTransformPosition;
    loop.updates[kPlayerLoop_FixedUpdate_PhysicsFixedUpdate] = &PhysicsFixedUpdate;
    loop.updates[kPlayerLoop_PreUpdate_PhysicsUpdate] = &PhysicsUpdate;
    globals.initialized = true;
}

void PhysicsShutdown()
{
    PhysicsGlobals& globals = GetPhysicsGlobals();
    globals.initialized = false;
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    if (loop.updates[kPlayerLoop_EarlyUpdate_PhysicsResetInterpolatedTransformPosition] == &PhysicsResetInterpolatedTransformPosition)
        loop.updates[kPlayerLoop_EarlyUpdate_PhysicsResetInterpolatedTransformPosition] = nullptr;
    if (loop.updates[kPlayerLoop_FixedUpdate_PhysicsFixedUpdate] == &PhysicsFixedUpdate)
        loop.updates[kPlayerLoop_FixedUpdate_PhysicsFixedUpdate] = nullptr;
    if (loop.updates[kPlayerLoop_PreUpdate_PhysicsUpdate] == &PhysicsUpdate)
        loop.updates[kPlayerLoop_PreUpdate_PhysicsUpdate] = nullptr;
    PhysXSDK& sdk = GetPhysXSDK();
    if (sdk.physics != nullptr)
    {
        if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        {
            dispatch->UnregisterSystem(globals.bodyPositionSystem);
            dispatch->UnregisterSystem(globals.bodyRotationSystem);
            dispatch->UnregisterSystem(globals.bodyAnimationSystem);
        }
        if (TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch())
            hierarchy->UnregisterSystem(globals.bodyHierarchySystem);
        // Bodies that outlive the module give their actors back while the kit still runs.
        dynamic_array<Object*> bodies(kMemTempAlloc);
        CollectLiveObjectsOfType(Rigidbody::GetClassTypeStatic(), bodies, false);
        for (Object* body : bodies)
            static_cast<Rigidbody*>(body)->ReleaseActor();
        while (!globals.scenes.empty())
            DestroyPhysicsScene(globals.scenes.back()->handle);
        globals.defaultSceneHandle = -1;
        sdk.physics->release();
        sdk.physics = nullptr;
    }
    if (sdk.foundation != nullptr)
    {
        sdk.foundation->release();
        sdk.foundation = nullptr;
    }
}

int32_t CreatePhysicsScene()
{
    physkit::Physics* physics = GetPxPhysics();
    if (physics == nullptr)
        return -1;
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    physkit::SceneDesc desc(physics->getTolerancesScale());
    const Vector3f gravity = DefaultGravity();
    desc.gravity = physkit::Vec3(gravity.x, gravity.y, gravity.z);
    desc.flags = SceneFlags(settings);
    physkit::Scene* kitScene = physics->createScene(desc);
    if (kitScene == nullptr)
        return -1;
    PhysicsGlobals& globals = GetPhysicsGlobals();
    PhysicsScene* scene = ORVAN_NEW(PhysicsScene, kMemPhysics);
    scene->handle = globals.nextHandle++;
    scene->scene = kitScene;
    globals.scenes.push_back(scene);
    return scene->handle;
}

void DestroyPhysicsScene(int32_t handle)
{
    PhysicsGlobals& globals = GetPhysicsGlobals();
    auto found = std::find_if(globals.scenes.begin(), globals.scenes.end(), [handle](PhysicsScene* s) { return s->handle == handle; });
    if (found == globals.scenes.end())
        return;
    PhysicsScene* scene = *found;
    std::copy(found + 1, globals.scenes.end(), found);
    globals.scenes.resize(globals.scenes.size() - 1);
    // Bodies still in the scene give their actors back first.
    for (Rigidbody*& head : scene->depthBuckets)
        while (head != nullptr)
            head->ReleaseActor();
    while (scene->interpolationHead != nullptr)
        scene->interpolationHead->body->ReleaseActor();
    scene->scene->release();
    ORVAN_DELETE(scene, kMemPhysics);
}

bool IsDefaultPhysicsScene(int32_t handle)
{
    return handle == GetPhysicsGlobals().defaultSceneHandle;
}

int32_t GetDefaultPhysicsSceneHandle()
{
    return GetPhysicsGlobals().defaultSceneHandle;
}

PhysicsScene* GetPhysicsScene(int32_t handle)
{
    for (PhysicsScene* scene : GetPhysicsGlobals().scenes)
        if (scene->handle == handle)
            return scene;
    return nullptr;
}

PhysicsScene* GetPhysicsSceneForGameObject(const GameObject&)
{
    return GetPhysicsScene(GetDefaultPhysicsSceneHandle());
}
