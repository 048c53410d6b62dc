#pragma once
// The drawing data of a renderer that culling and the render paths read without touching the
// renderer object: its transform and bounds, static batching, sorting, lightmaps and flags.
#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct TransformInfo
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldAABB;
    AABB localAABB;
    uint32_t transformType = 0;
    uint32_t lastMatrixUpdateFrame = 0;
};

struct StaticBatchInfo
{
    uint16_t firstSubMesh = 0;
    // 0: the renderer is not statically batched.
    uint16_t subMeshCount = 0;
};

struct RendererData
{
    TransformInfo transformInfo;
    StaticBatchInfo staticBatchInfo;
    uint32_t sortingKey = 0x80008000u;
    // Bits 12-31 the sorting group (0xFFFFF: none), bits 0-11 the order within it.
    uint32_t sortingGroupWord = 0xFFFFF000u;
    Vector4f lightmapScaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f realtimeLightmapScaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // 0xFFFF: none; 0xFFFE and above count as no lightmap.
    uint16_t lightmapIndex = 0xFFFF;
    uint16_t realtimeLightmapIndex = 0xFFFF;
    uint32_t flags = 0;
    uint32_t renderingLayerMask = 1;
    int32_t rendererPriority = 0;
};

// The drawing half every renderer derives from; the node-building interface joins it with the
// renderer components.
class BaseRenderer
{
public:
    virtual ~BaseRenderer() = default;

    const RendererData& GetRendererData() const { return m_RendererData; }
    RendererData& GetRendererData() { return m_RendererData; }
    const TransformInfo& GetTransformInfo() const { return m_RendererData.transformInfo; }

protected:
    RendererData m_RendererData;
};
