#pragma once
// What a skinned renderer prepares before its vertices are sampled: its bones bound to the nearest
// animator's skeleton, the pose block (bone influences, skin matrices, active blend-shape weights)
// and the pose request the animation module fills for a renderer without bone transforms. The
// particle system's skinned-mesh shape reads these.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Matrix4x4.h"

class GameObject;
class Mesh;
struct BlendShapeData;
struct SharedMeshData;
struct SkinnedPoseRequest;

// A skinned renderer's own state, as the preparation reads and changes it.
struct SkinnedRendererState
{
    SkinnedRendererState() = default;
    // The bound animator calls back into the state by address: it unbinds on the way out and is not copied.
    SkinnedRendererState(const SkinnedRendererState&) = delete;
    SkinnedRendererState& operator=(const SkinnedRendererState&) = delete;
    ~SkinnedRendererState();

    int32_t mesh = 0;
    // Instance IDs of the bone Transforms, in the mesh's bone order; may be empty.
    dynamic_array<int32_t> bones{kMemGeometry};
    // 0: automatic, else the bones per vertex.
    int32_t quality = 0;
    dynamic_array<float> blendShapeWeights{kMemGeometry};

    // The binding to an animator's skeleton: one transform index per bone name hash. Undone when the animator
    // drops its binding state.
    int32_t animator = 0;
    dynamic_array<int32_t> boneTransformIndices{kMemGeometry};
    int32_t skeletonRootIndex = 0;
    // The entry in the skinned renderer manager; no code makes one, so it stays -1.
    int32_t skeletonEntry = -1;
};

// Undoes any binding first; binds nothing when the mesh's bone name hashes and bind poses differ
// in number ("Bones do not match bindpose."), without an animator above the renderer, without an
// animation module, or when the module cannot resolve the renderer's path or the bones.
void BindSkinnedRendererBones(SkinnedRendererState& state, GameObject& owner);
void UnbindSkinnedRendererBones(SkinnedRendererState& state);

// One 64-byte-aligned block: this header, then the skin matrices (at least one), then the active
// blend-shape weights. Made with one reference; the last release frees it.
struct SkinningPoseBlock
{
    std::atomic<int32_t> references{1};
    SharedMeshData* sharedMesh = nullptr;
    int32_t influenceCount = 0;
    const void* influences = nullptr;
    int32_t boneCount = 0;
    uint32_t vertexCount = 0;
    Matrix4x4f* skinMatrices = nullptr;
    float* blendWeights = nullptr;
    int32_t blendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    float minimumBlendWeight = 0.0f;
    float maximumBlendWeight = 1.0f;
};

// Null without a mesh. base: the matrix the skinned positions are relative to.
SkinningPoseBlock* CreateSkinningPoseBlock(SkinnedRendererState& state, GameObject& owner, const Matrix4x4f& base);
void RetainSkinningPoseBlock(SkinningPoseBlock& block);
void ReleaseSkinningPoseBlock(SkinningPoseBlock* block);

// For a renderer without bone transforms: binds first when nothing is bound yet; null when no bone
// is bound or no animation module has set its pose callback. Released with ReleaseSkinnedPoseRequest.
SkinnedPoseRequest* PrepareSkinnedPoseRequest(SkinnedRendererState& state, GameObject& owner, Matrix4x4f* out, int32_t count, bool holdSharedMesh);
void ReleaseSkinnedPoseRequest(SkinnedPoseRequest* request);

// The bones' world matrices: from the animation module's pose when the renderer has no bone list
// and its mesh has bones, else from the bone Transforms.
bool GetSkinnedRendererBoneMatrices(SkinnedRendererState& state, GameObject& owner, Matrix4x4f* out, int32_t count);
// base × bone × bind pose for every bone; false when the bones give none or the bind poses are too few.
bool CalculateSkinnedRendererBoneMatrices(SkinnedRendererState& state, GameObject& owner, const Matrix4x4f& base, Matrix4x4f* out, int32_t count);
