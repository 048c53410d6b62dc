/*
 * Copies objects in two stages: all new objects are first created and paired with their sources in
 * a CloneRemapList, then contents are streamed across and references redirected. CloneObjectImpl
 * does both and leaves the copies unawakened, which lets the entry points name and place the root
 * before AwakeClonedObjects wakes the whole list. Waking can destroy objects, including the copy
 * or its parent. Anything needed afterwards is therefore remembered as an instance ID and looked
 * up again.
 */
#include "Runtime/Cloning/CloneObject.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Cloning/CloneHierarchy.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/RectTransformFlushHook.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
constexpr uint32_t kCloneWriteOptions = kCopyThroughMemory;
constexpr uint32_t kCloneReadOptions = kCloneReadFlag2 | kCopyThroughMemory | kCloneReadFlag;
constexpr uint32_t kCloneRemapOptions = kCopyThroughMemory | kCloneReadFlag;

// GameObjects and transforms were made complete by the collection; they are never streamed.
bool IsStreamed(const Object& source)
{
    // The types are compared exactly, so a RectTransform still counts as streamed although it is a
    // Transform; its additional fields reach the clone that way.
    const TypeDescriptor* type = source.GetTypeDescriptor();
    return type != GameObject::GetClassTypeStatic() && type != Transform::GetClassTypeStatic();
}

// Writes the source into the blocks, reads them back into the clone and points the clone's
// references at the clones of this operation.
void CopyContents(Object& source, Object& clone, BlockMemoryCacheWriter& blocks, ReferenceRemapTransfer& remap)
{
    StreamWriteTransfer write(kCloneWriteOptions);
    write.GetCachedWriter().Init(blocks);
    source.TransferWrite(write);
    // After a failed write nothing is read back or remapped, and the clone keeps the state it was
    // created with.
    if (!write.GetCachedWriter().CompleteWriting())
        return;

    MemoryCacherReadBlocks cacher(blocks.GetBlocks(), blocks.GetFileLength(), BlockMemoryCacheWriter::kCacheSize);
    StreamReadTransfer read(kCloneReadOptions, clone.GetMemoryLabel());
    read.GetCachedReader().Init(cacher, 0, blocks.GetFileLength());
    clone.TransferRead(read);
    read.GetCachedReader().End();

    // Has to follow the read, which leaves the source's own references in the clone. With pairs 10
    // to -4 and 12 to -6, a reference to 12 inside clone -4 becomes -6, while a reference to an
    // unlisted 99 stays 99.
    clone.TransferRemap(remap);
}

void StreamClones(const CloneRemapList& list)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(list);
    ReferenceRemapTransfer remap(kCloneRemapOptions, &functor, true);
    for (const ClonePair& pair : list)
    {
        // Looked up by ID because binding a new object to its script class may run code that
        // destroys objects; a pair with either side gone is skipped.
        Object* source = InstanceIdToObject(pair.source);
        Object* clone = InstanceIdToObject(pair.clone);
        if (source != nullptr && clone != nullptr && IsStreamed(*source))
            CopyContents(*source, *clone, blocks, remap);
    }
}

// The root transform of a copy: the copy itself, its GameObject's, or its component's GameObject's.
Transform* RootTransformOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Tested before the component case: a transform is a component too, and one without a
    // GameObject would give null there instead of itself.
    if (Transform* transform = dynamic_object_cast<Transform>(object))
        return transform;
    if (GameObject* gameObject = dynamic_object_cast<GameObject>(object))
        return dynamic_object_cast<Transform>(gameObject->GetTransformComponent());
    if (auto* component = dynamic_object_cast<Orvan::Component>(object))
        return component->GetGameObjectPtr() ? dynamic_object_cast<Transform>(component->GetGameObjectPtr()->GetTransformComponent()) : nullptr;
    return nullptr;
}

// The suffix is added without looking for an earlier one, so a copy of "Rock(Clone)" is named
// "Rock(Clone)(Clone)".
void AppendCloneSuffix(Object& clone)
{
    core::string name(clone.GetName(), kMemTempAlloc);
    name += "(Clone)";
    clone.SetName(name.c_str());
}

void QueueBlock(Transform& transform)
{
    TransformHierarchy* hierarchy = transform.GetHierarchyUnsynced();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (hierarchy != nullptr && dispatch != nullptr)
        dispatch->QueueHierarchy(*hierarchy);
}

// Exactly a RectTransform: a class derived from it keeps its own placement rules.
UI::RectTransform* ExactRectTransform(Transform& transform)
{
    return transform.GetTypeDescriptor() == UI::RectTransform::GetClassTypeStatic() ? static_cast<UI::RectTransform*>(&transform)
                                                                                      : nullptr;
}

// The clone root takes the source root's world pose; a RectTransform clone also its rectangle's
// size and world position, expressed in anchored values under its new parent.
void PlaceAtWorldPoseOf(Transform& sourceRoot, Transform& cloneRoot)
{
    UI::RectTransform* sourceRect = ExactRectTransform(sourceRoot);
    UI::RectTransformWorldPlacement placement{};
    if (sourceRect != nullptr)
        placement = sourceRect->RememberWorldPlacement();
    Vector3f position;
    Quaternionf rotation;
    sourceRoot.GetPositionAndRotation(position, rotation);
    const Matrix3x3f rotationAndScale = sourceRoot.GetWorldRotationAndScale();

    TransformAccess access = cloneRoot.GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    // The pose is written straight into the hierarchy's storage, and the rectangle's values are
    // restored on top of it. The change is queued after both, so that interested systems learn of
    // the move.
    SetWorldTRSWithScaleMatrix(*access.hierarchy, access.index, position, rotation, rotationAndScale);
    if (sourceRect != nullptr)
        if (auto* cloneRect = dynamic_object_cast<UI::RectTransform>(&cloneRoot))
            cloneRect->RestoreWorldPlacement(placement);
    QueueBlock(cloneRoot);
}
}

Object* CloneObjectImpl(Object& source, Transform* parent, CloneRemapList& list)
{
    Object* root = nullptr;
    {
        // The collection creates objects with the no-lock option, so the mutex must be held here
        // until the last one is registered. It is released before the contents are streamed.
        GlobalObjectMutexLock lock;
        GameObject* gameObject = dynamic_object_cast<GameObject>(&source);
        // A component stands for its whole GameObject. One without a GameObject leaves the pointer
        // null and is copied alone by the last branch.
        if (gameObject == nullptr)
            if (auto* component = dynamic_object_cast<Orvan::Component>(&source))
                gameObject = component->GetGameObjectPtr();
        if (gameObject != nullptr)
        {
            if (Transform* transform = dynamic_object_cast<Transform>(gameObject->GetTransformComponent()))
                root = CloneHierarchy(*transform, parent, list);
            else
                root = CloneGameObjectWithoutHierarchy(*gameObject, list);
        }
        else if (Object* clone = CreateSameTypeObject(source))
        {
            clone->Object::SetHideFlags(source.GetHideFlags());
            list.Add(source.GetInstanceID(), clone->GetInstanceID());
            root = clone;
        }
    }
    // Done before the remapping and FindClone look up pairs, and also when the collection failed,
    // so the caller gets a sorted list either way.
    list.SortBySource();
    if (root == nullptr)
        return nullptr;
    StreamClones(list);
    // For a GameObject with a transform, root is the cloned transform, not the copy of source.
    // Looking up the source's ID gives the matching object: cloning a component returns that
    // component's copy. The result is null if that copy has been destroyed meanwhile.
    return InstanceIdToObject(list.FindClone(source.GetInstanceID()));
}

Object* AwakeClonedObjects(Object* clone, const CloneRemapList& list)
{
    if (clone == nullptr)
        return nullptr;
    const int32_t cloneID = clone->GetInstanceID();
    int32_t rememberedGameObjectID = 0;
    if (auto* transform = dynamic_object_cast<Transform>(clone))
        rememberedGameObjectID = transform->GetGameObjectInstanceID();

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(list.size());
    for (const ClonePair& pair : list)
    {
        if (Object* object = InstanceIdToObject(pair.clone))
        {
            // The collection gave each copy its source's hide flags; they are dropped here, before
            // waking.
            object->SetHideFlags(0);
            queue.Add(*object);
        }
    }
    // Starts only after the whole list is queued, when contents and references of the copies are
    // already in place.
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);

    Object* result = InstanceIdToObject(cloneID);
    // A remembered ID of zero means the copy is no transform or has no GameObject, so there is no
    // current transform to ask for.
    if (result == nullptr || rememberedGameObjectID == 0)
        return result;
    auto* gameObject = dynamic_object_cast<GameObject>(InstanceIdToObject(rememberedGameObjectID));
    return gameObject != nullptr ? gameObject->GetTransformComponent() : nullptr;
}

Object* CloneObject(Object& source)
{
    CloneRemapList list;
    Object* clone = CloneObjectImpl(source, nullptr, list);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    return AwakeClonedObjects(clone, list);
}

Object* InstantiateWithParent(Object& source, Transform& parent, bool keepWorldPose)
{
    if (parent.IsPersistent())
    {
        ErrorString("Cannot instantiate objects with a parent which is persistent. New object will be created without a parent.");
        // This path makes an ordinary root copy, and keepWorldPose has no effect on it.
        return CloneObject(source);
    }
    const int32_t parentID = parent.GetInstanceID();
    CloneRemapList list;
    Object* clone = CloneObjectImpl(source, &parent, list);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);

    Transform* cloneRoot = RootTransformOf(clone);
    Transform* sourceRoot = RootTransformOf(&source);
    // Placed before waking, so awakening components already see the final pose. For a source root
    // at (1,0,0) and an unrotated, unscaled parent at (5,0,0), the copy stays at world (1,0,0)
    // with keepWorldPose and lands at (6,0,0) without it.
    if (keepWorldPose && cloneRoot != nullptr && sourceRoot != nullptr)
        PlaceAtWorldPoseOf(*sourceRoot, *cloneRoot);

    // Recorded now because cloneRoot may dangle once the copies have been awakened. Copies without
    // a transform never joined the parent, so it is not notified for them.
    const bool placedUnderParent = cloneRoot != nullptr;
    Object* result = AwakeClonedObjects(clone, list);

    // The parent may have been destroyed by a woken component.
    if (placedUnderParent)
    {
        if (auto* liveParent = dynamic_object_cast<Transform>(InstanceIdToObject(parentID)))
        {
            // The ancestors' systems are told only if the dispatch and the parent's hierarchy
            // exist, whereas the message below goes out regardless, even when the copy destroyed
            // itself while waking.
            if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
            {
                TransformAccess access = liveParent->GetTransformAccess();
                if (access.hierarchy != nullptr)
                    dispatch->NotifyAncestors(*access.hierarchy, access.index, kTransformHierarchyChildrenChanged);
            }
            MessageData none;
            liveParent->SendMessage(kOnTransformChildrenChanged, none);
        }
    }
    return result;
}

Object* InstantiateAtPose(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemapList list;
    Object* clone = CloneObjectImpl(source, nullptr, list);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    // An object without a root transform skips the placement and is simply awakened; position and
    // rotation are then ignored.
    if (Transform* root = RootTransformOf(clone))
    {
        // A RectTransform first takes its stored anchors over its local position; afterwards the
        // new position is turned into anchored values.
        auto* rect = dynamic_object_cast<UI::RectTransform>(root);
        if (rect != nullptr)
            rect->AwakeAfterLoad(kDefaultAwakeFromLoad);
        root->SetPosition(position);
        root->SetRotation(rotation);
        if (rect != nullptr)
            FlushPendingRectTransformUpdates();
    }
    return AwakeClonedObjects(clone, list);
}
