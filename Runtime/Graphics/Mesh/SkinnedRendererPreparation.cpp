/*
 * Connects a skinned renderer to the bones of an Animator and produces the matrices and pose
 * blocks used for skinning. Binding turns the mesh's bone name hashes into transform indices and
 * keeps them in the renderer state until the animator reports that its bindings were dropped; the
 * next pose request then binds again. Matrices come from the state's own bone list or, if that is
 * empty and the mesh has bind poses, from the pose callback, and are then combined with the bind
 * poses.
 */
#include "Runtime/Graphics/Mesh/SkinnedRendererPreparation.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/Animation/AnimationInterface.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/SkinningPose.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
constexpr size_t kPoseBlockAlignment = 64;
// The blend-shape weight range of the skinned renderer manager: weights clamped to one full frame.
constexpr float kMinimumBlendShapeWeight = 0.0f;
constexpr float kMaximumBlendShapeWeight = 1.0f;

// The state stores an instance ID and not a pointer, so the mesh is looked up anew on each call
// and callers must handle null.
Mesh* RendererSkinnedMesh(const SkinnedRendererState& state)
{
    return state.mesh != 0 ? dynamic_object_cast<Mesh>(InstanceIdToObject(state.mesh)) : nullptr;
}

Animator* BoundAnimator(const SkinnedRendererState& state)
{
    return state.animator != 0 ? dynamic_object_cast<Animator>(InstanceIdToObject(state.animator)) : nullptr;
}

// The names below the ancestor down to the transform, joined by "/"; empty when it is no ancestor.
core::string TransformPathBelow(Transform& transform, const Transform& ancestor)
{
    std::vector<const char*> names;
    // Climbing past the root without meeting the ancestor ends in a null parent, which gives the
    // empty path.
    for (Transform* t = &transform; t != &ancestor; t = t->GetParent())
    {
        if (t == nullptr)
            return core::string(kMemString);
        names.push_back(t->GetGameObjectPtr() != nullptr ? t->GetGameObjectPtr()->GetName() : "");
    }
    core::string path(kMemString);
    // Names were gathered from the leaf upwards, so they are joined backwards: "Spine", "Hips"
    // becomes "Hips/Spine", with no slash after the last name.
    for (size_t i = names.size(); i-- > 0;)
    {
        path.append(names[i]);
        if (i != 0)
            path.push_back('/');
    }
    return path;
}

// CRC-32 with the usual starting value and final inversion. An empty path feeds in no bytes and
// therefore hashes to 0, which binding treats as no path.
uint32_t TransformPathHash(const core::string& path)
{
    uint32_t crc = 0xFFFFFFFFu;
    CRC32Update(crc, reinterpret_cast<const uint8_t*>(path.c_str()), reinterpret_cast<const uint8_t*>(path.c_str()) + path.size());
    return ~crc;
}

// Integer division does the rounding: 100 at alignment 64 becomes 128, and 128 stays 128.
size_t PoseBlockRoundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// The animator's bindings went: the bone indices taken from them are stale, so the renderer binds again.
void OnBoundAnimatorEvent(void* userData, Object*, int kind)
{
    if (kind == Animator::kBindingStateDroppedEvent)
        UnbindSkinnedRendererBones(*static_cast<SkinnedRendererState*>(userData));
}
}

// The animator's callback list holds a pointer to this state, so it has to be taken out before the
// state goes away.
SkinnedRendererState::~SkinnedRendererState()
{
    UnbindSkinnedRendererBones(*this);
}

void UnbindSkinnedRendererBones(SkinnedRendererState& state)
{
    // Comes before the ID is cleared, because the animator is found through that ID.
    if (Animator* animator = BoundAnimator(state))
        RemoveObjectEventCallback(*animator, &OnBoundAnimatorEvent, &state);
    state.animator = 0;
    state.skeletonRootIndex = 0;
    state.boneTransformIndices.clear_dealloc();
    // Leaving the skinned renderer manager: without an entry there is nothing to remove.
    state.skeletonEntry = -1;
}

// Starts from the unbound state, so each early return leaves the renderer unbound and a later pose
// request tries again.
void BindSkinnedRendererBones(SkinnedRendererState& state, GameObject& owner)
{
    UnbindSkinnedRendererBones(state);
    Mesh* mesh = RendererSkinnedMesh(state);
    if (mesh == nullptr)
        return;
    // Bone i is combined with bind pose i, so the two arrays must have the same length.
    if (mesh->m_BoneNameHashes.size() != mesh->GetSharedMeshData().m_BindPose.size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return;
    }
    auto* animator = static_cast<Animator*>(GetComponentInParents(owner, Animator::GetClassTypeStatic()));
    IAnimation* animation = GetAnimationInterface();
    if (animator == nullptr || animation == nullptr)
        return;
    // Index 0 stands when the animator sits on the renderer's own object; otherwise the root is
    // resolved from a hash.
    int32_t rootIndex = 0;
    GameObject* animatorObject = animator->GetGameObjectPtr();
    if (animatorObject != &owner)
    {
        Transform* rendererTransform = owner.GetTransformPtr<Transform>();
        Transform* animatorTransform = animatorObject != nullptr ? animatorObject->GetTransformPtr<Transform>() : nullptr;
        if (rendererTransform == nullptr || animatorTransform == nullptr)
            return;
        // The mesh's stored root hash takes precedence over the path from animator to renderer. A
        // resulting hash of 0, as from an empty path, ends the binding.
        const uint32_t hash = mesh->m_RootBoneNameHash != 0 ? mesh->m_RootBoneNameHash : TransformPathHash(TransformPathBelow(*rendererTransform, *animatorTransform));
        if (hash == 0 || !animation->ResolveBonePathHashes(*animator, &hash, 1, &rootIndex))
            return;
    }
    const int32_t count = int32_t(mesh->m_BoneNameHashes.size());
    state.boneTransformIndices.resize_initialized(size_t(count), -1);
    // If resolving fails the index list is emptied but the animator is still recorded below. Pose
    // requests then return null without resolving again until the binding is dropped.
    if (count != 0 && !animation->ResolveBonePathHashes(*animator, mesh->m_BoneNameHashes.data(), count, state.boneTransformIndices.data()))
        state.boneTransformIndices.clear_dealloc();
    state.animator = animator->GetInstanceID();
    state.skeletonRootIndex = rootIndex;
    AddObjectEventCallback(*animator, &OnBoundAnimatorEvent, &state);
}

// Puts header, matrices and blend weights into one aligned allocation, so a single free releases
// them all. With 20 bones the weights start 1280 bytes after the matrices. Space for one matrix is
// reserved even without bones.
SkinningPoseBlock* CreateSkinningPoseBlock(SkinnedRendererState& state, GameObject& owner, const Matrix4x4f& base)
{
    Mesh* mesh = RendererSkinnedMesh(state);
    if (mesh == nullptr)
        return nullptr;
    const SharedMeshData& shared = mesh->GetSharedMeshData();
    const int32_t bones = int32_t(shared.m_BindPose.size());
    const int32_t shapes = GetActiveBlendShapeCount(state.blendShapeWeights.data(), int32_t(state.blendShapeWeights.size()), mesh->GetBlendShapes());
    const size_t header = PoseBlockRoundUp(sizeof(SkinningPoseBlock), kPoseBlockAlignment);
    const size_t matrices = sizeof(Matrix4x4f) * size_t(std::max(bones, 1));
    void* memory = ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, header + matrices + sizeof(float) * size_t(shapes), kPoseBlockAlignment);
    if (memory == nullptr)
        return nullptr;
    if ((reinterpret_cast<uintptr_t>(memory) & (kPoseBlockAlignment - 1)) != 0)
        ErrorString("cachedPose should be cache line aligned");
    auto* block = new (memory) SkinningPoseBlock();
    // Held until the last release of the block, which keeps the bone weights fetched below alive
    // as well.
    block->sharedMesh = mesh->AcquireSharedMeshData();
    block->boneCount = bones;
    block->vertexCount = shared.vertexData.GetVertexCount();
    block->skinMatrices = reinterpret_cast<Matrix4x4f*>(static_cast<uint8_t*>(memory) + header);
    block->blendWeights = reinterpret_cast<float*>(static_cast<uint8_t*>(memory) + header + matrices);
    if (bones > 0 && block->sharedMesh->HasBoneIndices())
    {
        block->influenceCount = GetSkinInfluenceCount(state.quality, true, *mesh);
        block->influences = block->sharedMesh->GetBoneWeights(block->influenceCount);
        CalculateSkinnedRendererBoneMatrices(state, owner, base, block->skinMatrices, bones);
    }
    if (shapes > 0)
        std::memcpy(block->blendWeights, state.blendShapeWeights.data(), sizeof(float) * size_t(shapes));
    block->blendShapeCount = shapes;
    // Points into the mesh itself, on which the block holds no reference, so the mesh must outlast
    // the block's use of its shapes.
    block->blendShapes = &mesh->GetBlendShapes();
    block->minimumBlendWeight = kMinimumBlendShapeWeight;
    block->maximumBlendWeight = kMaximumBlendShapeWeight;
    return block;
}

void RetainSkinningPoseBlock(SkinningPoseBlock& block)
{
    block.references.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseSkinningPoseBlock(SkinningPoseBlock* block)
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
    // acquire-release order makes the other holders' writes visible before the block is destroyed.
    if (block == nullptr || block->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (block->sharedMesh != nullptr)
        block->sharedMesh->Release();
    // The block was built by placement new, so its destructor is called by hand before the memory
    // is freed.
    block->~SkinningPoseBlock();
    ORVAN_FREE(kMemTempJobAlloc, block);
}

// Binds on demand and returns null when there is no animator, bone index or pose callback. The
// request borrows the state's index array and the caller's output, so the state must not be
// unbound while the request is in use.
SkinnedPoseRequest* PrepareSkinnedPoseRequest(SkinnedRendererState& state, GameObject& owner, Matrix4x4f* out, int32_t count, bool holdSharedMesh)
{
    if (BoundAnimator(state) == nullptr)
        BindSkinnedRendererBones(state, owner);
    Animator* animator = BoundAnimator(state);
    const SkinningPoseCallback pose = GetSkinningPoseCallback();
    if (animator == nullptr || state.boneTransformIndices.empty() || pose == nullptr)
        return nullptr;
    if ((reinterpret_cast<uintptr_t>(out) & 15u) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");
    auto* request = new (ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SkinnedPoseRequest), alignof(SkinnedPoseRequest))) SkinnedPoseRequest();
    request->animator = animator;
    request->boneTransformIndices = state.boneTransformIndices.data();
    request->boneTransformCount = int32_t(state.boneTransformIndices.size());
    request->skeletonRootIndex = state.skeletonRootIndex;
    request->count = count;
    request->skinMatrices = out;
    Mesh* mesh = RendererSkinnedMesh(state);
    // A reference is taken only on demand; a caller that finishes with the request at once can do
    // without.
    request->sharedMesh = holdSharedMesh && mesh != nullptr ? mesh->AcquireSharedMeshData() : nullptr;
    request->animatorTransform = animator->GetGameObjectPtr() != nullptr ? animator->GetGameObjectPtr()->GetTransformPtr<Transform>() : nullptr;
    return request;
}

void ReleaseSkinnedPoseRequest(SkinnedPoseRequest* request)
{
    if (request == nullptr)
        return;
    if (request->sharedMesh != nullptr)
        request->sharedMesh->Release();
    request->~SkinnedPoseRequest();
    ORVAN_FREE(kMemTempJobAlloc, request);
}

// The state's own bones come first. The animator is asked only when that list is empty and the
// mesh has bind poses.
bool GetSkinnedRendererBoneMatrices(SkinnedRendererState& state, GameObject& owner, Matrix4x4f* out, int32_t count)
{
    const Mesh* mesh = RendererSkinnedMesh(state);
    if (state.bones.empty() && mesh != nullptr && !mesh->GetSharedMeshData().m_BindPose.empty())
    {
        SkinnedPoseRequest* request = PrepareSkinnedPoseRequest(state, owner, out, count, false);
        if (request == nullptr)
            return false;
        const bool written = GetSkinningPoseCallback()(*request);
        ReleaseSkinnedPoseRequest(request);
        return written;
    }
    return GetSkinnedBoneMatrices(state.bones.data(), int32_t(state.bones.size()), out, count);
}

bool CalculateSkinnedRendererBoneMatrices(SkinnedRendererState& state, GameObject& owner, const Matrix4x4f& base, Matrix4x4f* out, int32_t count)
{
    const Mesh* mesh = RendererSkinnedMesh(state);
    const int32_t bindPoses = mesh != nullptr ? int32_t(mesh->GetSharedMeshData().m_BindPose.size()) : 0;
    // A missing mesh counts as 0 bind poses, so any positive count ends here. Extra bind poses are
    // accepted: with 60 of them and a count of 50, the first 50 are used.
    if (bindPoses < count)
    {
        ErrorString("Bones do not match bindpose.");
        return false;
    }
    if (!GetSkinnedRendererBoneMatrices(state, owner, out, count))
        return false;
    // Works in place: the output holds the bone matrices until now and the skin matrices
    // afterwards.
    CombineWithBindPoses(base, mesh->GetSharedMeshData().m_BindPose.data(), out, count);
    return true;
}
