#pragma once
// The component that leaves a ribbon behind its moving transform: it records world-space points
// with their time while it is in the culling scene and its transform moves, drops them after
// m_Time seconds, and draws from its current position back through the points. It can destroy
// its game object once the trail has died out.
#include <cstdint>

#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Graphics/Lines/TrailGeometryPass.h"
#include "Runtime/Graphics/Lines/TrailPointRing.h"

struct LineParameters;
struct TransformAccess;
struct VisibleRendererItem;
struct CameraRenderInfo;
class LightProbeContext;

class TrailRenderer final : public Renderer, public TrailGeometrySource
{
    ORVAN_DECLARE_OBJECT_CLASS(TrailRenderer)
public:
    TrailRenderer(MemLabelId label, ObjectCreationMode mode);
    ~TrailRenderer() override;

    void Reset() override;
    void CheckConsistency() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;

    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct != 0; }
    // Leaves the had-points mark alone: a trail destroys itself only after holding points again.
    void SetAutodestruct(bool on) { m_Autodestruct = on ? 1 : 0; }
    bool GetEmitting() const { return m_Emitting != 0; }
    void SetEmitting(bool on) { m_Emitting = on ? 1 : 0; }
    const LineParameters& GetParameters() const { return *m_Parameters; }
    LineParameters& GetWritableParameters();
    LineParameters*& ParametersSlot() { return m_Parameters; }
    const TrailPointRing& GetPoints() const { return m_Points; }

    // The transform step: records the point when the trail moved, drops expired points and sets
    // the bounds and matrices. time is the game time.
    void UpdateTrailTransformInfo(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame, float time);
    // Its two halves, run for the add-point system's change and the renderer's own change.
    void RecordTrailPoints(const Vector3f& position, float time);
    void UpdateTrailBounds(const Matrix4x4f& worldMatrix, uint32_t transformType, int32_t frame);

    // The transform change system that feeds points while the trail is in the scene; -1 before
    // the class starts.
    static int GetAddPointSystem() { return s_AddPointSystem; }

    // What the geometry pass reads.
    LineParameters* GetTrailParameters() override { return m_Parameters; }
    Matrix4x4f GetTrailLocalToWorld() const override { return GetTransformInfo().worldMatrix; }
    float GetTrailLifetime() const override { return m_Time; }
    bool GetTrailEmitting() const override { return m_Emitting != 0; }
    int32_t GetTrailInstanceID() const override { return GetInstanceID(); }
    void OnTrailDiedOut() override;

    // The node fill shared with the per-type preparation passes.
    const LineGeometryRecord& StripRecord() const { return m_Geometry; }
    void FillNodeSheets(RenderNode& node, PagedLinearBuffer& buffer) const { SetNodePerMaterialSheets(node, buffer); }
    void SetupNodeLightProbes(RenderNode& node, const LightProbeContext* lightProbes);
    // The record (a copy of the geometry record in the node buffer), the draw callbacks and the
    // per-type words.
    void SetStripNodeCallbacks(RenderNode& node, LineGeometryRecord* record) const;

    static void InitializeClass();
    static void CleanupClass();

protected:
    void AddToScene() override;
    void RemoveFromScene() override;

private:
    void AfterRead();
    void SetAddPointInterest(bool on);

    static int s_AddPointSystem;

    LineParameters* m_Parameters = nullptr;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    uint8_t m_Autodestruct = 0;
    uint8_t m_Emitting = 1;
};

// changedBits (one word per transform, may be null for "everything changed") says which halves run;
// ownSystemBit is the renderer update system's bit of the trail type.
void UpdateTrailRendererTransforms(const TransformAccess* transforms, const uint64_t* changedBits, uint32_t count, int32_t frame,
                                   uint64_t ownSystemBit);
void PrepareTrailRendererGeometry(const VisibleRendererItem* items, int count, const CameraRenderInfo& info);
