// What the settings' class initialisation sets up for the manager, and the loop functions and
// callbacks it installs.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// One row per transform change system. InitializeChangeTracking registers row i and keeps its
// handle in m_ChangeSystems[i], so the order of the rows is the order of the handles. A list
// shorter than kChangeSystemCount would still compile and leave rows with a null name and no
// kinds.
struct ChangeSystemName
{
    const char* name;
    // Mask of the kinds the system is registered for. The rigid body rows hold one bit each, so
    // position, rotation, scale and animation changes are tracked apart; the collider row holds 1
    // + 2 + 4 = 7, one system for all three.
    uint32_t kinds;
};

// Kinds as bit masks: 1 position, 2 rotation, 4 scale, 64 animation.
constexpr ChangeSystemName kChangeSystems[PhysicsManager2D::kChangeSystemCount] = {
    {"m_RigidbodyTransformChangeSystemHandle_T", 1},
    {"m_RigidbodyTransformChangeSystemHandle_R", 2},
    {"m_RigidbodyTransformChangeSystemHandle_S", 4},
    {"m_RigidbodyTransformChangeSystemHandle_Anim", 64},
    {"m_ColliderTransformChangeSystemHandle_TRS", 7},
};
// A kind of the hierarchy dispatcher, not of the table above: this 4 is not the scale bit.
constexpr uint32_t kParentChanged = 4;

void Physics2DFixedUpdate()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr)
        return;
    // Without a playing world no step runs here, yet the transforms are still synced.
    if (IsWorldPlayingThisFrame())
        manager->FixedStep();
    else
        manager->SyncTransforms();
}

void Physics2DUpdate()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager != nullptr && IsWorldPlayingThisFrame())
        manager->InterpolatePoses();
}

// The callbacks are free functions that look the manager up when they run, so one that fires
// without a manager does nothing. Their addresses also serve as the keys by which
// CleanupChangeTracking unregisters them.
void RecreateEmptyWorldsAfterUnload()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RecreateEmptyWorlds();
}

void ReleaseScriptObjectsBeforeDomainUnload()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->ReleaseCachedScriptObjects();
}

// A re-parented rigid body changes depth list and parent body; a re-parented collider may move
// to another body.
void RigidbodyParentChanged(const TransformAccess* transforms, uint32_t count)
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->OnRigidbodyParentsChanged(transforms, count);
}

void ColliderParentChanged(const TransformAccess* transforms, uint32_t count)
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->OnColliderParentsChanged(transforms, count);
}
}

void PhysicsManager2D::InitializeChangeTracking()
{
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop.updates[kPlayerLoop_FixedUpdate_Physics2DFixedUpdate] = &Physics2DFixedUpdate;
    loop.updates[kPlayerLoop_PreUpdate_Physics2DUpdate] = &Physics2DUpdate;

    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.scenesUnloaded.Register(&RecreateEmptyWorldsAfterUnload);
    callbacks.domainUnloading.Register(&ReleaseScriptObjectsBeforeDomainUnload);

    // Either dispatcher may be absent; its handles then keep the values they had.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (int system = 0; system < kChangeSystemCount; ++system)
            m_ChangeSystems[system] = dispatch->RegisterSystem(kChangeSystems[system].name, kChangeSystems[system].kinds);
    if (TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch())
    {
        m_RigidbodyHierarchySystem =
            hierarchy->RegisterSystem("m_RigidbodyTransformChangeParentHierarchy", kParentChanged, &RigidbodyParentChanged);
        m_ColliderHierarchySystem =
            hierarchy->RegisterSystem("m_ColliderTransformChangeParentHierarchy", kParentChanged, &ColliderParentChanged);
    }

    m_DefaultSceneHandle = CreatePhysicsScene();
}

void PhysicsManager2D::CleanupChangeTracking()
{
    ReleaseCachedScriptObjects();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (int32_t& system : m_ChangeSystems)
            dispatch->UnregisterSystem(system);
    if (TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch())
    {
        hierarchy->UnregisterSystem(m_RigidbodyHierarchySystem);
        hierarchy->UnregisterSystem(m_ColliderHierarchySystem);
    }

    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.scenesUnloaded.Unregister(&RecreateEmptyWorldsAfterUnload);
    callbacks.domainUnloading.Unregister(&ReleaseScriptObjectsBeforeDomainUnload);

    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    // The slot is cleared only while it still holds this function, so a function installed there
    // later by other code stays.
    if (loop.updates[kPlayerLoop_FixedUpdate_Physics2DFixedUpdate] == &Physics2DFixedUpdate)
        loop.updates[kPlayerLoop_FixedUpdate_Physics2DFixedUpdate] = nullptr;
    if (loop.updates[kPlayerLoop_PreUpdate_Physics2DUpdate] == &Physics2DUpdate)
        loop.updates[kPlayerLoop_PreUpdate_Physics2DUpdate] = nullptr;

    if (m_DefaultSceneHandle != -1)
        DestroyPhysicsScene(m_DefaultSceneHandle);
    // -1 marks that there is no default scene, so a second cleanup does not destroy the same
    // handle twice.
    m_DefaultSceneHandle = -1;
}
