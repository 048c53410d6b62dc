#pragma once
// The draw items the camera passes build and sort: one render object per material of a visible
// node, the forward loop's pass entries, the depth, replacement and motion-vector items, and the
// view of the render-node fields their orders compare.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Math/Matrix4x4.h"

class Object;
struct SharedMaterialData;
class Pass;

struct RenderObject
{
    // The replacement shader when there is one, else the material's shader; the orders read its
    // instance ID.
    const Object* shader = nullptr;
    // Bits 20-31 the material's sort index, bits 0-19 the node sheet's hash (0 with instancing).
    uint32_t materialSortKey = 0;
    int32_t nodeIndex = 0;
    int16_t queue = 0;
    uint16_t subMeshIndex = 0;
    int16_t subShaderIndex = -1;
    int32_t rendererPriority = 0;
    // Bit 0 the list owner's flag, bits 1-15 the material index in the node.
    uint16_t materialIndexAndFlag = 0;
    // The negated distance to the camera: larger is nearer.
    float sortDistance = 0.0f;
    float viewDepth = 0.0f;
    // Mesh identifier in bits 16-31 and sub-mesh in bits 0-15 for instanced materials, else 0.
    uint32_t instancingKey = 0;
    uint32_t sortingKey = 0;
    // Group index in bits 12-31 (0xFFFFF: none), position in the group in bits 0-11.
    uint32_t sortingGroupWord = 0xFFFFF000u;

    int MaterialIndex() const { return materialIndexAndFlag >> 1; }
};

constexpr uint32_t kSortingGroupNone = 0xFFFFF000u;

constexpr uint32_t kPassIndexMask = 0xFFu;
constexpr int kPassLightModeShift = 8;
constexpr uint32_t kPassFirstOfObject = 1u << 24;
constexpr uint32_t kPassObjectHasSeveral = 1u << 25;
constexpr uint32_t kPassGrabRuns = 1u << 26;

struct ForwardPassEntry
{
    Pass* pass = nullptr;
    int32_t objectIndex = 0;
    // Bits 0-7 pass index, 8-15 light mode, 24 first accepted pass, 25 several, 26 grab pass runs.
    uint32_t passFlags = 0;
};

struct DepthPassItem
{
    uint64_t sortKey = 0;
    int32_t nodeIndex = 0;
    int32_t subShaderIndex = 0;
    const Object* shader = nullptr;
    int32_t materialIndex = 0;
};

struct ReplacementPassItem
{
    uint64_t sortKey = 0;
    int32_t nodeIndex = 0;
    int32_t subShaderIndex = 0;
    const Object* shader = nullptr;
    int32_t materialIndex = 0;
    float lodFade = 0.0f;
    uint32_t sortingKey = 0;
    uint32_t sortingGroupKey = 0;
    uint16_t batchOrder = 0;
};

// A material pass of a motion-vector item or of the camera's motion matrices.
struct MaterialPassReference
{
    const SharedMaterialData* material = nullptr;
    const Object* shader = nullptr;
    const Pass* pass = nullptr;
    int32_t passIndex = 0;
    // Index into the loop's render objects; items only.
    int32_t objectIndex = 0;
};

// The camera's motion matrices and the motion-vector items share this layout.
struct MotionVectorItem
{
    MaterialPassReference materialPass;
    Matrix4x4f previousViewProjection;
    // In items, the node's world matrix of the previous frame.
    Matrix4x4f previousModel;
    Matrix4x4f nonJitteredViewProjection;
    Matrix4x4f stereoPreviousViewProjection[2];
    Matrix4x4f stereoNonJitteredViewProjection[2];
};
using CameraMotionMatrices = MotionVectorItem;

// The sort keys of every node of a node array, whatever the node record around them.
struct RenderNodeSortView
{
    const unsigned char* first = nullptr;
    size_t stride = sizeof(RenderNodeSortKeys);

    RenderNodeSortView() = default;
    explicit RenderNodeSortView(const RenderNodeSortKeys* keys, size_t byteStride = sizeof(RenderNodeSortKeys))
        : first(reinterpret_cast<const unsigned char*>(keys)), stride(byteStride)
    {
    }
    const RenderNodeSortKeys& operator[](int32_t index) const
    {
        return *reinterpret_cast<const RenderNodeSortKeys*>(first + static_cast<size_t>(index) * stride);
    }
};
