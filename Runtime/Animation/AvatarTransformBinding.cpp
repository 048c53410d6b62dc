/*
 * Builds and frees the record that ties avatar skeleton nodes to scene transforms. One creator
 * fills an array indexed by skeleton node and reads a default pose from the scene; the other keeps
 * a compact list of exposed transforms. Both register a callback on the transforms they hold, with
 * the record's address as its user data, and that callback nulls entries when a transform is
 * destroyed. The record must therefore be released through AvatarTransformBindingDestroy, with the
 * allocator that created it, so that the callbacks are removed before the memory goes.
 */
#include "Runtime/Animation/AvatarTransformBinding.h"

#include <cstring>

#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Animation/TransformPathTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Transform/Transform.h"

namespace avatar_binding_detail
{
// Clears every table entry whose transform is the destroyed object.
void OnBoundTransformEvent(void* userData, Object* object, int kind)
{
    if (kind != kObjectEventDestroyed)
        return;
    auto* binding = static_cast<AvatarTransformBinding*>(userData);
    // Entries are nulled in place, not removed, so the array stays indexed by skeleton node. The
    // scan goes on after a hit because both tables have to be cleared.
    for (uint64_t i = 0; i < binding->avatarNodeCount; ++i)
        if (binding->avatarNodeTransforms[i] == object)
            binding->avatarNodeTransforms[i] = nullptr;
    for (uint64_t i = 0; i < binding->exposedCount; ++i)
        if (binding->exposed[i].transform == object)
            binding->exposed[i].transform = nullptr;
}

// One callback per distinct object.
void WatchTransform(AvatarTransformBinding& binding, Transform* transform)
{
    // The callback and the binding together identify a registration, so two bindings can watch the
    // same transform independently.
    if (transform != nullptr && !HasObjectEventCallback(*transform, &OnBoundTransformEvent, &binding))
        AddObjectEventCallback(*transform, &OnBoundTransformEvent, &binding);
}

void UnwatchTransform(AvatarTransformBinding& binding, Transform* transform)
{
    // Null entries are nodes that were never bound or whose transform has since been destroyed.
    if (transform != nullptr)
        RemoveObjectEventCallback(*transform, &OnBoundTransformEvent, &binding);
}
}

// Returns null only when an allocation fails. An avatar without a skeleton, or with an empty one,
// still yields a record, with a node count of 0.
AvatarTransformBinding* AvatarTransformBindingCreate(Transform& root, const stridel::AvatarConstant& avatar, RuntimeBaseAllocator& alloc)
{
    using namespace avatar_binding_detail;
    TransformPathTable table(kMemTempAlloc);
    TransformPathTableCollect(root, 0xFFFFFFFFu, table, &avatar, true);

    void* memory = alloc.Allocate(sizeof(AvatarTransformBinding), alignof(AvatarTransformBinding));
    if (memory == nullptr)
        return nullptr;
    // Constructing in place sets the counts to 0 and the pointers to null before anything else is
    // filled in.
    auto* binding = new (memory) AvatarTransformBinding();
    GameObject* gameObject = root.GetGameObjectPtr();
    binding->rootGameObjectID = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    const stridel::Skeleton* skeleton = avatar.m_AvatarSkeleton.IsNull() ? nullptr : avatar.m_AvatarSkeleton.Get();
    binding->avatarNodeCount = skeleton != nullptr ? skeleton->nodeCount : 0;
    if (binding->avatarNodeCount == 0)
        return binding;
    binding->avatarNodeTransforms = static_cast<Transform**>(alloc.Allocate(sizeof(Transform*) * binding->avatarNodeCount, alignof(Transform*)));
    binding->defaultPose = stridel::SkeletonPoseCreate(skeleton, alloc);
    if (binding->avatarNodeTransforms == nullptr || binding->defaultPose == nullptr)
    {
        AvatarTransformBindingDestroy(binding, alloc);
        return nullptr;
    }
    std::memset(binding->avatarNodeTransforms, 0, sizeof(Transform*) * binding->avatarNodeCount);

    // Only the human bones and the chain from the human root up to the avatar root are bound.
    static Transform* const kRequired = reinterpret_cast<Transform*>(~uintptr_t(0));
    // Until the last loop an entry has one of three states: null for a node that is not wanted,
    // kRequired for one that is wanted but not yet found, or the transform found for it.
    const uint64_t count = binding->avatarNodeCount;
    if (avatar.m_HumanToAvatarCount > 0)
    {
        // Follows parents from the first human index until a negative parent ends the walk. With
        // parents -1, 0, 1, 2 and human indices 2 and 3, this loop marks 2, 1 and 0, and the next
        // one adds 3.
        for (int32_t node = avatar.m_HumanToAvatarIndex[0]; node >= 0 && static_cast<uint64_t>(node) < count;
             node = skeleton->nodes[node].parentIndex)
            binding->avatarNodeTransforms[node] = kRequired;
        for (uint32_t i = 0; i < avatar.m_HumanToAvatarCount; ++i)
        {
            const int32_t node = avatar.m_HumanToAvatarIndex[i];
            // Human bones without an avatar node, such as an index of -1, are passed over.
            if (node >= 0 && static_cast<uint64_t>(node) < count)
                binding->avatarNodeTransforms[node] = kRequired;
        }
    }
    // Only entries still marked kRequired are filled, so the first table entry for a node wins and
    // transforms on unwanted nodes are ignored.
    for (const TransformPathEntry& entry : table)
        if (entry.skeletonNode >= 0 && static_cast<uint64_t>(entry.skeletonNode) < count &&
            binding->avatarNodeTransforms[entry.skeletonNode] == kRequired)
            binding->avatarNodeTransforms[entry.skeletonNode] = entry.transform;
    for (uint64_t i = 0; i < count; ++i)
    {
        // A wanted node with no transform in the scene becomes null here; otherwise the marker
        // would be dereferenced below as if it were a transform.
        if (binding->avatarNodeTransforms[i] == kRequired)
            binding->avatarNodeTransforms[i] = nullptr;
        Transform* transform = binding->avatarNodeTransforms[i];
        if (transform == nullptr)
            continue;
        const Vector3f p = transform->GetLocalPosition();
        const Quaternionf q = transform->GetLocalRotation();
        // Position and rotation come from the scene, while scale is set to one whatever the
        // transform's own scale is. Nodes without a transform keep what SkeletonPoseCreate put
        // there.
        stridel::xform& x = binding->defaultPose->elements[i];
        x.t = stridel::float4{p.x, p.y, p.z, 0.0f};
        x.q = stridel::float4{q.x, q.y, q.z, q.w};
        x.s = stridel::float4{1.0f, 1.0f, 1.0f, 1.0f};
        WatchTransform(*binding, transform);
    }
    return binding;
}

AvatarTransformBinding* AvatarTransformBindingCreateExposed(Transform& root, const stridel::AvatarConstant& avatar, RuntimeBaseAllocator& alloc)
{
    using namespace avatar_binding_detail;
    TransformPathTable table(kMemTempAlloc);
    TransformPathTableCollect(root, 0xFFFFFFFFu, table, &avatar, false);
    // Only direct children of the root that map to a skeleton node are kept. They are gathered in
    // a temporary list first so that the final array can be allocated at its exact size.
    dynamic_array<ExposedTransform> kept(kMemTempAlloc);
    // This engine has no skinned mesh renderer component, so a transform's skin root is its own node.
    for (const TransformPathEntry& entry : table)
        if (entry.transform->GetParent() == &root && entry.skeletonNode != -1)
            kept.push_back({entry.transform, entry.skeletonNode, entry.skeletonNode});

    void* memory = alloc.Allocate(sizeof(AvatarTransformBinding), alignof(AvatarTransformBinding));
    if (memory == nullptr)
        return nullptr;
    auto* binding = new (memory) AvatarTransformBinding();
    // With nothing to expose no array is allocated, and the record is returned with a null list
    // and a count of 0.
    if (!kept.empty())
    {
        binding->exposed = static_cast<ExposedTransform*>(alloc.Allocate(sizeof(ExposedTransform) * kept.size(), alignof(ExposedTransform)));
        if (binding->exposed == nullptr)
        {
            // Nothing is being watched yet and the record owns no other memory, so freeing the
            // record alone is enough.
            alloc.Deallocate(binding);
            return nullptr;
        }
        std::memcpy(binding->exposed, kept.data(), sizeof(ExposedTransform) * kept.size());
        binding->exposedCount = kept.size();
    }
    // Watching starts only after the list is in the record, because the callback searches that
    // list.
    for (uint64_t i = 0; i < binding->exposedCount; ++i)
        WatchTransform(*binding, binding->exposed[i].transform);
    return binding;
}

void AvatarTransformBindingDestroy(AvatarTransformBinding* binding, RuntimeBaseAllocator& alloc)
{
    using namespace avatar_binding_detail;
    if (binding == nullptr)
        return;
    // Callbacks are removed while the arrays still exist, since the arrays are the only list of
    // what was watched.
    for (uint64_t i = 0; i < binding->avatarNodeCount && binding->avatarNodeTransforms != nullptr; ++i)
        UnwatchTransform(*binding, binding->avatarNodeTransforms[i]);
    for (uint64_t i = 0; i < binding->exposedCount; ++i)
        UnwatchTransform(*binding, binding->exposed[i].transform);
    if (binding->defaultPose != nullptr)
        stridel::SkeletonPoseDestroy(binding->defaultPose, alloc);
    // Frees the record together with both of its arrays, so the default pose, which is reached
    // through the record, has to be destroyed before this.
    stridel::FreeRecordWithTwoArrays(binding, binding->avatarNodeTransforms, binding->exposed, alloc);
}
