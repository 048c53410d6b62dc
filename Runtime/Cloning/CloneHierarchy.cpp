// Collection of a clone operation: the transform storage of a subtree is copied slot-wise into one
// hierarchy in a single step, then every slot gets a new GameObject with new components.
#include "Runtime/Cloning/CloneHierarchy.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Cloning/CloneRemapTable.h"
#include "Runtime/Cloning/CloneTempArray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/RuntimeSceneManagerInterface.h"
#include "Runtime/Objects/ScriptingInterface.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyBuild.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformSceneRoots.h"

namespace
{
// Temporaries up to these counts stay on the stack.
constexpr size_t kStackSlotPointers = 249;
constexpr size_t kStackSlotIndices = 499;

struct CopyMasks
{
    uint64_t typeFilteredSystems = 0;
    uint64_t changedSystems = 0;
    uint32_t typeFilteredHierarchySystems = 0;
};

// Only the interest that follows from component types survives a clone; every system still
// interested sees the new transforms as changed.
CopyMasks CloneCopyMasks()
{
    CopyMasks masks;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
    {
        masks.typeFilteredSystems = dispatch->GetTypeFilteredSystems();
        masks.changedSystems = dispatch->GetRegisteredSystems();
    }
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        masks.typeFilteredHierarchySystems = dispatch->GetTypeFilteredSystems();
    return masks;
}

GameObject* CreateCloneGameObject(const GameObject& source, CloneRemapList& list)
{
    const TypeDescriptor* type = GameObject::GetClassTypeStatic();
    auto* clone = static_cast<GameObject*>(CreateObjectOfType(type, type, 0, kMemBaseObject, kCreateObjectDefaultNoLock));
    if (clone == nullptr)
        return nullptr;
    clone->Object::SetHideFlags(source.GetHideFlags());
    list.Add(source.GetInstanceID(), clone->GetInstanceID());
    clone->CopyStateForClone(source);
    return clone;
}

// Same type, same order, owner set, no awakening. A component whose copy cannot be made is left
// out. Returns the copy of sourceTransform.
Orvan::Component* CloneComponents(const GameObject& source, GameObject& clone, const Orvan::Component* sourceTransform,
    CloneRemapList& list)
{
    Orvan::Component* transformCopy = nullptr;
    GameObject::Container& components = clone.GetComponentContainerInternal();
    components.reserve(source.GetComponentContainer().size());
    for (const ComponentPair& pair : source.GetComponentContainer())
    {
        if (pair.component == nullptr)
            continue;
        auto* copy = static_cast<Orvan::Component*>(CreateSameTypeObject(*pair.component));
        if (copy == nullptr)
            continue;
        copy->Object::SetHideFlags(pair.component->GetHideFlags());
        components.push_back(ComponentPair{pair.typeIndex, copy});
        ComponentAccess::SetGameObjectInternal(*copy, &clone);
        list.Add(pair.component->GetInstanceID(), copy->GetInstanceID());
        if (pair.component == sourceTransform)
            transformCopy = copy;
    }
    return transformCopy;
}

// The clone of a source transform: the transform of the new GameObject (or, for a transform without
// a GameObject, a lone copy).
Transform* CloneSlotObjects(Transform& source, CloneRemapList& list)
{
    GameObject* sourceGameObject = source.GetGameObjectPtr();
    if (sourceGameObject == nullptr)
    {
        auto* copy = static_cast<Transform*>(CreateSameTypeObject(source));
        if (copy != nullptr)
            list.Add(source.GetInstanceID(), copy->GetInstanceID());
        return copy;
    }
    GameObject* clone = CreateCloneGameObject(*sourceGameObject, list);
    if (clone == nullptr)
        return nullptr;
    return dynamic_object_cast<Transform>(CloneComponents(*sourceGameObject, *clone, &source, list));
}

// The copy's scene: the parent's under a parent; otherwise the source root's, whose root list the
// copy joins. Either way its GameObject is announced as having entered that scene.
void AnnounceCloneScene(Transform& sourceRoot, Transform& cloneRoot, Transform* parent)
{
    RuntimeScene* scene = parent != nullptr ? parent->GetRuntimeScene() : sourceRoot.GetRuntimeScene();
    if (scene == nullptr)
        return;
    if (parent == nullptr)
        AddRootToScene(*scene, cloneRoot);
    if (GameObject* gameObject = cloneRoot.GetGameObjectPtr())
        NotifyGameObjectSceneChanged(*gameObject, scene, nullptr);
}
}

Object* CreateSameTypeObject(const Object& object)
{
    const TypeDescriptor* type = object.GetTypeDescriptor();
    Object* copy = CreateObjectOfType(type, type, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    if (copy == nullptr || GetTypeScriptingInterface(*copy) == nullptr)
        return copy;
    // Binding may run script code, which may destroy the new object.
    const int32_t copyID = copy->GetInstanceID();
    BindToSameScriptClass(*copy, object);
    return InstanceIdToObject(copyID);
}

GameObject* CloneGameObjectWithoutHierarchy(GameObject& source, CloneRemapList& list)
{
    GameObject* clone = CreateCloneGameObject(source, list);
    if (clone != nullptr)
        CloneComponents(source, *clone, nullptr, list);
    return clone;
}

Transform* CloneHierarchy(Transform& sourceRoot, Transform* parent, CloneRemapList& list)
{
    if (sourceRoot.GetHierarchyUnsynced() == nullptr)
        BuildHierarchyForRoot(sourceRoot);
    if (parent != nullptr && parent->GetHierarchyUnsynced() == nullptr)
        BuildHierarchyForRoot(*parent);
    if (sourceRoot.GetHierarchyUnsynced() == nullptr || (parent != nullptr && parent->GetHierarchyUnsynced() == nullptr))
    {
        ErrorString("Cannot clone a transform hierarchy that has no storage");
        return nullptr;
    }

    // Growing the parent's block may move the source too, when both share it: slots are read after.
    const uint32_t n = sourceRoot.GetTransformAccess().hierarchy->deepChildCount[sourceRoot.GetIndexUnsynced()];
    if (parent != nullptr)
        EnsureHierarchyCapacity(*parent, n);
    TransformHierarchy& source = *sourceRoot.GetTransformAccess().hierarchy;
    const int32_t sourceIndex = static_cast<int32_t>(sourceRoot.GetIndexUnsynced());

    const CopyMasks masks = CloneCopyMasks();
    TransformHierarchy* target = nullptr;
    SlotRange range{0, static_cast<int32_t>(n) - 1};
    if (parent != nullptr)
    {
        target = parent->GetTransformAccess().hierarchy;
        range = CopySubtreeIntoFreeSlots(source, sourceIndex, *target, masks.typeFilteredSystems, masks.changedSystems,
            masks.typeFilteredHierarchySystems, true);
        if (range.first == -1)
            return nullptr;
    }
    else
    {
        target = CreateTransformHierarchy(n, kMemTransform);
        if (target == nullptr || !CopySubtreeToNewHierarchy(source, sourceIndex, *target, masks.typeFilteredSystems,
                masks.changedSystems, masks.typeFilteredHierarchySystems, true))
        {
            DestroyTransformHierarchy(target);
            return nullptr;
        }
    }

    // One source pointer per target slot and one target slot per source slot.
    CloneTempArray<Transform*, kStackSlotPointers> sources(target->transformCapacity);
    CloneTempArray<int32_t, kStackSlotIndices> sourceToCloneSlot(source.transformCapacity);
    if (sources.data() == nullptr || sourceToCloneSlot.data() == nullptr)
    {
        ErrorString("Cannot clone a transform hierarchy: out of temporary memory");
        if (parent != nullptr)
            ReleaseChainToFreeList(*target, range.first, range.last);
        else
            DestroyTransformHierarchy(target);
        return nullptr;
    }

    const int32_t parentSlot = parent != nullptr ? static_cast<int32_t>(parent->GetIndexUnsynced()) : -1;
    int32_t from = sourceIndex;
    int32_t to = range.first;
    for (uint32_t k = 0; k < n; ++k)
    {
        Transform* original = source.transforms[from];
        sources[static_cast<size_t>(to)] = original;
        sourceToCloneSlot[static_cast<size_t>(from)] = to;
        target->parentIndices[to] = k == 0 ? parentSlot : sourceToCloneSlot[static_cast<size_t>(source.parentIndices[from])];
        target->transforms[to] = original != nullptr ? CloneSlotObjects(*original, list) : nullptr;
        from = source.nextIndices[from];
        to = target->nextIndices[to];
    }
    RebuildClonedLinks(*target, sources.data(), sourceToCloneSlot.data(), range.first);

    if (parent != nullptr)
    {
        const int32_t after = GetLastDescendantIndex(*parent);
        TransformInternal::Children(*parent).push_back(target->transforms[range.first]);
        LinkChainAfter(*target, after, range.first, range.last);
        AddToDeepChildCount(*target, parentSlot, static_cast<int32_t>(n));
    }
    if (Transform* cloneRoot = target->transforms[range.first])
        AnnounceCloneScene(sourceRoot, *cloneRoot, parent);

    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(*target);
    return target->transforms[range.first];
}
