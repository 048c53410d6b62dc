#pragma once
// The drawing data of a renderer that culling and the render paths read without touching the
// renderer object: its transform and bounds, static batching, sorting, lightmaps and flags.
#include <cstdint>

#include "Runtime/Cameras/RendererType.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/MathConstants.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

struct TransformInfo
{
    // The identity until the first transform update, so nothing reads an unset matrix.
    Matrix4x4f worldMatrix = MathConstants::identity;
    Matrix4x4f previousWorldMatrix = MathConstants::identity;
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
    uint32_t flags = 0;  // the renderer flag bits (kRenderer...)
    uint32_t renderingLayerMask = 1;
    int32_t rendererPriority = 0;
};

// What construction sets in bits 6-18 of the flags: shadow casting 1, receive shadows, motion
// vectors 1, dynamic occludee.
inline constexpr uint32_t kRendererDefaultFlags = 0x40540u;
inline constexpr uint32_t kRendererConstructedBits = 0x7FFFFu;

inline constexpr uint32_t kNoSortingGroupID = 0xFFFFFu;
// BuildRenderNode's answer when the renderer adds nothing this frame.
inline constexpr uint32_t kNoRenderNode = 0xFFFFFFFFu;

// ((layer + 32768) << 16) | (order + 32768): unsigned comparison orders by layer value, then order.
constexpr uint32_t ComputeSortingKey(int16_t layerValue, int16_t order)
{
    return (static_cast<uint32_t>(layerValue + 32768) << 16) | static_cast<uint32_t>(order + 32768);
}

class ShaderPropertySheet;
struct RenderNode;
struct RenderNodePrepareContext;

// The drawing half every renderer derives from; the node-building interface joins it with the
// renderer components.
class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type = kRendererUnknown);
    virtual ~BaseRenderer() = default;
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Fills nodes[context.nodeIndex] and returns that index, or kNoRenderNode.
    virtual uint32_t BuildRenderNode(RenderNode* /*nodes*/, const RenderNodePrepareContext& /*context*/) { return kNoRenderNode; }
    virtual int32_t GetLayer() const = 0;
    virtual int32_t GetMaterialCount() const = 0;
    virtual int32_t GetMaterialID(int32_t index) const = 0;
    virtual int32_t GetStaticBatchMeshID() const { return 0; }
    // One sorting range; the range argument is ignored here.
    virtual int32_t GetSortingRangeCount() const { return 1; }
    virtual uint32_t GetSortingGroupID(int32_t range) const;
    virtual void SetSortingGroupID(uint32_t id, int32_t range);
    virtual uint32_t GetSortingGroupOrder(int32_t range) const;
    virtual void SetSortingGroupOrder(uint32_t order, int32_t range);
    // Sorting key in the low half, sorting group word in the high half.
    virtual uint64_t GetSortingData(int32_t range) const;
    virtual void SetSortingData(uint64_t value, int32_t range);

    const RendererData& GetRendererData() const { return m_RendererData; }
    RendererData& GetRendererData() { return m_RendererData; }
    const TransformInfo& GetTransformInfo() const { return m_RendererData.transformInfo; }
    RendererType GetRendererType() const { return static_cast<RendererType>(m_RendererData.flags & kRendererTypeMask); }
    uint32_t GetShadowCastingMode() const { return (m_RendererData.flags & kRendererShadowCastingMask) >> kRendererShadowCastingShift; }
    uint32_t GetLightProbeUsage() const { return (m_RendererData.flags & kRendererLightProbeUsageMask) >> kRendererLightProbeUsageShift; }
    ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }

protected:
    RendererData m_RendererData;
    // Reference counted; shared by all materials unless a subclass keeps one per material.
    ShaderPropertySheet* m_CustomProperties = nullptr;
};
