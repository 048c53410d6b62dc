#pragma once
// How the shape module reaches skinned mesh renderers: a slot the skinned-mesh module fills when it
// starts. While it is empty the SkinnedMeshRenderer shape type has no source and says so once.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Kernels/VertexKernels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Mesh;
class ParticleUpdateContext;

// A renderer's pose for one update: its skin matrices with 1, 2 or 4 weighted bones per vertex,
// and its blend shapes (per shape a weight and per-vertex position and normal offsets).
struct ShapeSkinnedPose
{
    explicit ShapeSkinnedPose(MemLabelId label)
        : skinMatrices(label)
        , boneWeights(label)
        , blendShapeWeights(label)
        , blendPositionDeltas(label)
        , blendNormalDeltas(label)
    {
    }

    int bonesPerVertex = 0; // 0 without bones
    dynamic_array<Matrix4x4f> skinMatrices;
    dynamic_array<BoneWeights4> boneWeights; // one per vertex; the first bonesPerVertex are used
    dynamic_array<float> blendShapeWeights;
    // Shape k's offset of vertex v at k * vertexCount + v.
    dynamic_array<Vector3f> blendPositionDeltas;
    dynamic_array<Vector3f> blendNormalDeltas;
    uint32_t vertexCount = 0;
};

// Adds the weighted blend-shape offsets of vertex to position and normal.
void ApplyShapeBlendShapes(const ShapeSkinnedPose& pose, uint32_t vertex, Vector3f& position, Vector3f& normal);
// The vertex's skin matrix (weighted sum of its bones') applied: position with translation,
// normal without.
void ApplyShapeSkinning(const ShapeSkinnedPose& pose, uint32_t vertex, Vector3f& position, Vector3f& normal);

class IShapeSkinnedMeshRenderers
{
public:
    virtual ~IShapeSkinnedMeshRenderers() = default;
    // Whether the instance ID names a live skinned mesh renderer.
    virtual bool Exists(int32_t renderer) = 0;
    virtual Mesh* GetSharedMesh(int32_t renderer) = 0;
    virtual AABB GetLocalBounds(int32_t renderer) = 0;
    virtual const char* GetName(int32_t renderer) = 0;
    virtual bool IsStaticBatchable(int32_t renderer) = 0;
    virtual int32_t GetMaterialCount(int32_t renderer) = 0;
    virtual int32_t GetMaterialID(int32_t renderer, int32_t index) = 0;
    // The pose for this update, or null when the renderer has no mesh; freed by ReleasePose.
    virtual ShapeSkinnedPose* CreatePose(int32_t renderer, const ParticleUpdateContext* context) = 0;
    virtual void ReleasePose(ShapeSkinnedPose* pose) = 0;
};

IShapeSkinnedMeshRenderers* GetShapeSkinnedMeshRenderers();
// Returns the previous slot value.
IShapeSkinnedMeshRenderers* SetShapeSkinnedMeshRenderers(IShapeSkinnedMeshRenderers* value);
