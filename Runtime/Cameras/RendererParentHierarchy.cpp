/*
 * Registers one parent-change callback with the transform hierarchy change dispatch and switches
 * interest in it on or off per transform. Setting interest registers the system on first use and
 * keeps its index in a file static, which the query only reads. When the dispatch reports changes,
 * the callback walks the components of each changed object and has the sorting group manager clear
 * the groups of its renderers. Unregistering resets the index, so a later set registers afresh.
 */
#include "Runtime/Cameras/RendererParentHierarchy.h"

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Cameras/SortingGroupManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

namespace
{
// Index handed out by the dispatch; negative means not registered.
int s_ParentHierarchySystem = -1;

void ParentsChanged(const TransformAccess* transforms, uint32_t count)
{
    SortingGroupManager* groups = GetSortingGroupManager();
    if (groups == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The access is only a hierarchy and an index, so the Transform is looked up in the
        // hierarchy's own array; a null entry is skipped.
        Transform* transform = transforms[i].hierarchy->transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Orvan::Component& component = gameObject->GetComponentAt(c);
            if (component.Is<Renderer>())
                groups->ClearRendererSortingGroups(static_cast<Renderer&>(component));
        }
    }
}

int ParentHierarchySystem()
{
    // Without a dispatch the index stays negative and the next call tries again.
    if (s_ParentHierarchySystem < 0)
        if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            s_ParentHierarchySystem = dispatch->RegisterSystem("Renderer::kSystemParentHierarchy", kTransformHierarchyParentChanged, &ParentsChanged);
    return s_ParentHierarchySystem;
}

// The C++ type decides: a component registered under the transform's type without being a
// Transform has no hierarchy to record interest in.
Transform* RealTransformOf(GameObject& gameObject)
{
    return dynamic_cast<Transform*>(gameObject.GetTransformComponent());
}
}

void SetRendererParentHierarchyInterest(GameObject& gameObject, bool on)
{
    Transform* transform = RealTransformOf(gameObject);
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    if (transform == nullptr || dispatch == nullptr)
        return;
    const int system = ParentHierarchySystem();
    if (system < 0)
        return;
    // A transform not yet in a hierarchy has nothing to record the interest in.
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, system, on);
}

bool HasRendererParentHierarchyInterest(GameObject& gameObject)
{
    Transform* transform = RealTransformOf(gameObject);
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch();
    // Tests the static instead of calling ParentHierarchySystem, so that asking never registers
    // the system.
    if (transform == nullptr || dispatch == nullptr || s_ParentHierarchySystem < 0)
        return false;
    const TransformAccess access = transform->GetTransformAccess();
    return access.hierarchy != nullptr && dispatch->IsSystemInterested(*access.hierarchy, access.index, s_ParentHierarchySystem);
}

void UnregisterRendererParentHierarchySystem()
{
    if (s_ParentHierarchySystem < 0)
        return;
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        dispatch->UnregisterSystem(s_ParentHierarchySystem);
    // Reset even when the dispatch is already gone, since a kept index would stop
    // ParentHierarchySystem from registering with a new one.
    s_ParentHierarchySystem = -1;
}
