/*
 * Keeps particle systems informed of transform changes through two change dispatches, and spreads
 * playOnAwake down the hierarchy. Registration stores one index per dispatch in the file's
 * globals, and SetParticleTransformInterests uses both to switch a single transform on or off. It
 * does nothing until both are registered, so registration has to come first.
 */
#include "Runtime/ParticleSystem/ParticleSystemTransformInterest.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// Indices of the module's two dispatch systems, -1 while unregistered.
int gTRSInterest = -1;
int gHierarchyInterest = -1;

ParticleSystem* SystemOf(Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}

// Each changed transform passes its own system's value downward. If a parent and its direct child
// are in one batch, either order ends the same: the child passes on the value it was given, or the
// parent later overwrites what the child passed.
void OnHierarchyChanged(const TransformAccess* transforms, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        if (transform == nullptr)
            continue;
        if (ParticleSystem* system = SystemOf(*transform))
            PassPlayOnAwakeDown(*transform, system->readOnlyState->playOnAwake);
    }
}
}

void RegisterParticleTransformInterests()
{
    // The index test makes a repeated call harmless, and a dispatch that is absent leaves -1, so a
    // later call can still register.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch(); dispatch != nullptr && gTRSInterest < 0)
        gTRSInterest = dispatch->RegisterSystem("gParticleSystemTRSInterest", 7);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch(); dispatch != nullptr && gHierarchyInterest < 0)
        gHierarchyInterest = dispatch->RegisterSystem("gParticleSystemHierarchyInterest", 2, &OnHierarchyChanged);
}

void UnregisterParticleTransformInterests()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->UnregisterSystem(gTRSInterest);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        dispatch->UnregisterSystem(gHierarchyInterest);
    // Reset even when a dispatch is gone, so that SetParticleTransformInterests returns early and
    // a new registration is accepted.
    gTRSInterest = -1;
    gHierarchyInterest = -1;
}

void SetParticleTransformInterests(ParticleSystem& system, bool on)
{
    GameObject* gameObject = system.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
    TransformChangeDispatch* changes = GetTransformChangeDispatch();
    TransformHierarchyChangeDispatch* hierarchyChanges = GetTransformHierarchyChangeDispatch();
    if (transform == nullptr || changes == nullptr || hierarchyChanges == nullptr || gTRSInterest < 0 || gHierarchyInterest < 0)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    // The hierarchy interest stands for both, since the two are switched together below; a call
    // that changes nothing stops here.
    if (access.hierarchy == nullptr || hierarchyChanges->IsSystemInterested(*access.hierarchy, access.index, gHierarchyInterest) == on)
        return;
    changes->SetSystemInterested(*access.hierarchy, access.index, gTRSInterest, on);
    hierarchyChanges->SetSystemInterested(*access.hierarchy, access.index, gHierarchyInterest, on);
}

uint64_t GetTRSInterestMask()
{
    // An index of 70 gives bit 6. The test keeps -1 out of the shift, where a negative count would
    // be undefined.
    return gTRSInterest >= 0 ? 1ull << (gTRSInterest % 64) : 0;
}

void PassPlayOnAwakeDown(Transform& transform, bool playOnAwake)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        ParticleSystem* system = child != nullptr ? SystemOf(*child) : nullptr;
        if (system == nullptr)
            continue;
        // The child's former value is overwritten, while the system on the starting transform
        // itself is left as it is.
        system->readOnlyState->playOnAwake = playOnAwake;
        PassPlayOnAwakeDown(*child, playOnAwake);
    }
}
