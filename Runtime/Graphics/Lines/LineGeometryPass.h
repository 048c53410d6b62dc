#pragma once
// The per-view geometry pass of line renderers: every visible line becomes one job that writes
// its strip into one shared chunk of frame vertex memory, each line at its own byte offset; one
// job block, one chunk and one job batch per pass, whatever the number of lines. The renderer's
// geometry record says where its strip is for the node that draws it.
//
//     LineGeometrySource* lines[] = {&a, &b};
//     PrepareLineGeometryJobs(lines, 2, view);
//     DrawLineGeometryRecord(device, a.GetLineGeometryRecord());   // waits for the batch first
#include <cstdint>

#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Lines/SharedLineArray.h"
#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;
struct LineParameters;

// What the pass prepared for one renderer this view; vertex count 0 means nothing to draw.
struct LineGeometryRecord
{
    int32_t fence = 0;
    GeometryBufferRef chunk;
    uint32_t byteOffset = 0;
    uint8_t lighting = 0;
    uint64_t vertexCount = 0;
};

// The view the pass runs for.
struct LineGeometryView
{
    GfxDevice* device = nullptr; // null: the engine's device
    Matrix4x4f worldToView;
    // Views of a shadow-casting light push strips away by the shadow bias.
    bool shadowCaster = false;

    LineGeometryView() { worldToView.SetIdentity(); }
};

// What the pass reads of a line renderer. The fields it reads of every renderer are plain members
// here, read without a call; the rest, needed only by lines that face their transform, lie in
// local space or are refused, are asked for through the virtual functions.
class LineGeometrySource
{
public:
    virtual ~LineGeometrySource() = default;
    // Implementations override every member; the base gives the answers of no renderer: the zero matrix, no extent, no instance.
    LineGeometryRecord& GetLineGeometryRecord() { return m_Geometry; }
    LineParameters* GetLineParameters() const { return m_Parameters; }
    SharedLinePositions* GetLinePositions() const { return m_Positions; }
    bool GetLineLoop() const { return m_Loop != 0; }
    bool GetLineUseWorldSpace() const { return m_UseWorldSpace != 0; }
    virtual Matrix4x4f GetLineLocalToWorld() const { return {}; }
    // The largest half-extent of the renderer's world bounds.
    virtual float GetLineLargestWorldExtent() const { return 0; }
    virtual int32_t GetLineInstanceID() const { return 0; }

protected:
    // The pointers and flags first: with the vtable they share the object's first cache line.
    LineParameters* m_Parameters = nullptr;
    SharedLinePositions* m_Positions = nullptr;
    uint8_t m_UseWorldSpace = 1;
    uint8_t m_Loop = 0;
    LineGeometryRecord m_Geometry;
};

inline constexpr const char* kTooManyLineVerticesWarning =
    "Attempting to render too many vertices in a LineRenderer. Reduce position count, or corner vertex count.";

void PrepareLineGeometryJobs(LineGeometrySource* const* sources, int count, const LineGeometryView& view);

// The two strip vertex layouts: position, colour, uv (24 bytes), or with normal and tangent as well (52 bytes).
VertexChannelsInfo LineVertexChannels(bool generateLightingData);

// Draws the record's vertices of its chunk as one strip in world space (identity world matrix),
// after the device has waited for the record's batch. Nothing for an empty record.
void DrawLineGeometryRecord(GfxDevice& device, const LineGeometryRecord& record);

// The view-facing or transform-facing frame of one line (world-to-frame reads the renderer's
// positions: local ones for a local-space line).
void ComputeLineFrame(const LineGeometrySource& source, const LineParameters& params, const Matrix4x4f& worldToView,
    const Matrix4x4f& viewToWorld, Matrix4x4f& worldToFrame, Matrix4x4f& frameToWorld);
