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

// What the pass reads of a line renderer.
class LineGeometrySource
{
public:
    virtual ~LineGeometrySource() = default;
    virtual LineGeometryRecord& GetLineGeometryRecord() = 0;
    virtual LineParameters* GetLineParameters() = 0;
    virtual SharedLinePositions* GetLinePositions() = 0;
    virtual bool GetLineLoop() const = 0;
    virtual bool GetLineUseWorldSpace() const = 0;
    virtual Matrix4x4f GetLineLocalToWorld() const = 0;
    // The largest half-extent of the renderer's world bounds.
    virtual float GetLineLargestWorldExtent() const = 0;
    virtual int32_t GetLineInstanceID() const = 0;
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
