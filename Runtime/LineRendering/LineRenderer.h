#pragma once
// The component that draws a ribbon through a list of positions, in world space or in its
// transform's space, optionally closed into a loop. Its strip is written by the line geometry
// pass of each view; its node draws that strip.
#include <cstdint>

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Graphics/Lines/LineGeometryPass.h"
#include "Runtime/Graphics/Lines/SharedLineArray.h"

struct LineParameters;
struct TransformAccess;
struct VisibleRendererItem;
struct CameraRenderInfo;
class LightProbeContext;

class LineRenderer final : public Renderer, public LineGeometrySource
{
    ORVAN_DECLARE_OBJECT_CLASS(LineRenderer)
public:
    LineRenderer(MemLabelId label, ObjectCreationMode mode);
    ~LineRenderer() override;

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // No node while the pass prepared nothing; otherwise the common node with the strip's record.
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;

    void SetPositionCount(int32_t count);
    int32_t GetPositionCount() const { return int32_t(m_Positions->items.size()); }
    void SetPosition(int32_t index, const Vector3f& position);
    Vector3f GetPosition(int32_t index) const;
    bool GetUseWorldSpace() const { return m_UseWorldSpace != 0; }
    void SetUseWorldSpace(bool worldSpace);
    bool GetLoop() const { return m_Loop != 0; }
    void SetLoop(bool loop) { m_Loop = loop ? 1 : 0; }

    const LineParameters& GetParameters() const { return *m_Parameters; }
    // The parameters made private to this renderer, for writing.
    LineParameters& GetWritableParameters();
    // The renderer's pointer itself, for writers that make it private on their own.
    LineParameters*& ParametersSlot() { return m_Parameters; }

    // The transform step of the type's job: the bounds of the positions and the matrices.
    void UpdateLineTransformInfo(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame);

    // What the geometry pass asks for beyond the members it reads (positions, parameters, flags
    // and the geometry record live in LineGeometrySource).
    Matrix4x4f GetLineLocalToWorld() const override { return GetTransformInfo().worldMatrix; }
    float GetLineLargestWorldExtent() const override;
    int32_t GetLineInstanceID() const override { return GetInstanceID(); }

    // The node fill shared with the per-type preparation passes.
    const LineGeometryRecord& StripRecord() const { return m_Geometry; }
    void FillNodeSheets(RenderNode& node, PagedLinearBuffer& buffer) const { SetNodePerMaterialSheets(node, buffer); }
    void SetupNodeLightProbes(RenderNode& node, const LightProbeContext* lightProbes);
    // The record (a copy of the geometry record in the node buffer), the draw callbacks and the
    // per-type words.
    void SetStripNodeCallbacks(RenderNode& node, LineGeometryRecord* record) const;

    static void InitializeClass();
    static void CleanupClass();

private:
    friend struct LineRendererTransferAccess;
    void ReleaseSharedData();
};

void UpdateLineRendererTransforms(const TransformAccess* transforms, uint32_t count, int32_t frame);
// The geometry pass of one view over its visible line renderers.
void PrepareLineRendererGeometry(const VisibleRendererItem* items, int count, const CameraRenderInfo& info);
