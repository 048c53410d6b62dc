#include "Runtime/Graphics/Lines/LineGeometryPass.h"

#include <algorithm>
#include <limits>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/Lines/LineFacingFrame.h"
#include "Runtime/Graphics/Lines/LineGeometry.h"
#include "Runtime/Graphics/Lines/LineGeometryJobBlock.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Logging/LogAssert.h"

namespace line_pass_detail
{
void RunLineGeometryJob(void* data, uint32_t index)
{
    auto* block = static_cast<LineJobBlock<LineGeometryJob>*>(data);
    LineGeometryJob& job = block->jobs[index];
    void* destination = block->instructions[index].vertexOutput;
    if (destination != nullptr)
        BuildLineGeometry(&destination, *job.parameters, job.worldToFrame, job.frameToWorld, job.positions->items.data(), nullptr, job.pointCount,
            job.loop != 0, job.shadowBiasFactor);
    SharedLinePositions::Release(job.positions);
    LineParameters::Release(job.parameters);
}

void FreeLineJobBlock(void* data) { ORVAN_FREE(kMemTempJobAlloc, data); }

enum { kLineSourceAhead = 8 };

// The renderer's members the pass reads and its record (two lines from the source's start).
inline void PrefetchLineSource(const LineGeometrySource* source)
{
    const char* at = reinterpret_cast<const char*>(source);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
}

// Asks, for writing, for the one line of each of the renderer's records the pass touches: the
// reference count it takes shares that line with what it reads (point count, rounding counts,
// lighting flag).
inline void PrefetchLineSourceArrays(const LineGeometrySource& source)
{
    if (const LineParameters* params = source.GetLineParameters())
        PrefetchLineForWrite(&params->referenceCount);
    if (const SharedLinePositions* positions = source.GetLinePositions())
        PrefetchLineForWrite(&positions->referenceCount);
}
}

void ComputeLineFrame(const LineGeometrySource& source, const LineParameters& params, const Matrix4x4f& worldToView,
    const Matrix4x4f& viewToWorld, Matrix4x4f& worldToFrame, Matrix4x4f& frameToWorld)
{
    const bool worldSpace = source.GetLineUseWorldSpace();
    if (params.alignment == 0)
    {
        worldToFrame = worldToView;
        frameToWorld = viewToWorld;
        // A view-facing world-space line needs nothing of its transform.
        if (worldSpace)
            return;
    }
    const Matrix4x4f localToWorld = source.GetLineLocalToWorld();
    if (params.alignment != 0)
    {
        const Vector3f x = localToWorld.GetAxisX(), y = localToWorld.GetAxisY(), z = localToWorld.GetAxisZ();
        const float m = source.GetLineLargestWorldExtent();
        MakeLineFacingFrame(x, y, -z, localToWorld.GetPosition() - z * (1.0f + m), frameToWorld, worldToFrame);
    }
    if (!worldSpace)
        worldToFrame.MultiplyInPlace(localToWorld);
}

void PrepareLineGeometryJobs(LineGeometrySource* const* sources, int count, const LineGeometryView& view)
{
    using namespace line_pass_detail;
    if (sources == nullptr || count <= 0)
        return;
    GfxDevice* device = view.device != nullptr ? view.device : GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    auto* block = AllocateLineJobBlock<LineGeometryJob>(count);
    if (block == nullptr)
        return;
    LineScratchPointers<LineGeometryRecord> scheduled(count);
    if (!scheduled.Valid())
    {
        FreeLineJobBlock(block);
        return;
    }

    Matrix4x4f viewToWorld;
    view.worldToView.InvertAffine(viewToWorld);
    // Each renderer's arrays are found through its object, a chain of misses the loop would wait on
    // one after the other: objects are asked for 2 x kLineSourceAhead renderers ahead, and
    // kLineSourceAhead ahead the lines the loop reads and writes of their arrays.
    for (int i = 0; i < count && i < 2 * kLineSourceAhead; ++i)
        PrefetchLineSource(sources[i]);
    for (int i = 0; i < count && i < kLineSourceAhead; ++i)
        PrefetchLineSourceArrays(*sources[i]);
    int filled = 0;
    uint64_t offset = 0;
    for (int i = 0; i < count; ++i)
    {
        if (filled + kLinePrefetchAhead < count)
            PrefetchLineJobSlot(block, filled + kLinePrefetchAhead);
        if (i + 2 * kLineSourceAhead < count)
            PrefetchLineSource(sources[i + 2 * kLineSourceAhead]);
        if (i + kLineSourceAhead < count)
            PrefetchLineSourceArrays(*sources[i + kLineSourceAhead]);
        LineGeometrySource& source = *sources[i];
        LineParameters* params = source.GetLineParameters();
        SharedLinePositions* positions = source.GetLinePositions();
        LineGeometryRecord& record = source.GetLineGeometryRecord();
        record.vertexCount = 0;
        if (params == nullptr || positions == nullptr || positions->items.size() < 2)
            continue;
        const int64_t points = int64_t(positions->items.size());
        const bool loop = source.GetLineLoop();
        const uint64_t vertices = ComputeLineVertexCount(points, params->numCornerVertices, params->numCapVertices, loop);
        const uint32_t stride = LineVertexStride(params->generateLightingData);
        const uint64_t start = RoundUpToLineStride(offset, stride);
        if (vertices * stride > kLineGeometryByteLimit)
        {
            DebugStringToFile(kTooManyLineVerticesWarning, __FILE__, __LINE__, kScriptingWarning, source.GetLineInstanceID());
            continue;
        }
        // The chunk's offsets are 32-bit: a pass that would pass that reach leaves the rest out.
        if (start + vertices * stride > std::numeric_limits<uint32_t>::max())
        {
            DebugStringToFile(kTooManyLineVerticesWarning, __FILE__, __LINE__, kScriptingWarning, source.GetLineInstanceID());
            continue;
        }
        LineGeometryJob& job = block->jobs[filled];
        job.parameters = params;
        job.positions = positions;
        // Most lines face the view in world space: their frame is the view's.
        if (params->alignment == 0 && source.GetLineUseWorldSpace())
        {
            job.worldToFrame = view.worldToView;
            job.frameToWorld = viewToWorld;
        }
        else
            ComputeLineFrame(source, *params, view.worldToView, viewToWorld, job.worldToFrame, job.frameToWorld);
        job.pointCount = int32_t(points);
        job.shadowBiasFactor = view.shadowCaster ? params->shadowBias : 0.0f;
        job.loop = loop ? 1 : 0;
        GeometryJobItem& item = block->instructions[filled];
        item.vertexOutput = nullptr;
        item.indexOutput = nullptr;
        item.vertexCount = int32_t(vertices);
        item.indexCount = 0;
        item.vertexStride = int32_t(stride);
        item.indexStride = 2;

        record.byteOffset = uint32_t(start);
        record.vertexCount = vertices;
        record.lighting = params->generateLightingData ? 1 : 0;
        scheduled[filled] = &record;
        offset = start + vertices * stride;
        ++filled;
    }
    if (filled == 0)
    {
        FreeLineJobBlock(block);
        return;
    }
    // The references are taken in a loop of their own, before the batch is handed over: each is a
    // locked add, which waits for every earlier store, so inside the loop above it would wait for
    // each record's writes; here those have drained and the counts' lines were asked for ahead.
    for (int i = 0; i < filled; ++i)
    {
        if (i + kLinePrefetchAhead < filled)
        {
            PrefetchLineForWrite(&block->jobs[i + kLinePrefetchAhead].parameters->referenceCount);
            PrefetchLineForWrite(&block->jobs[i + kLinePrefetchAhead].positions->referenceCount);
        }
        block->jobs[i].parameters->Retain();
        block->jobs[i].positions->Retain();
    }
    const GeometryBufferRef chunk = AllocateFrameGeometryBuffer(*device, kGeometryTargetVertex, std::max<uint64_t>(offset, 1));
    const int32_t fence = TakeGraphicsJobFence();
    device->ScheduleGeometryJob(fence, &RunLineGeometryJob, &FreeLineJobBlock, nullptr, block, block->instructions, filled, chunk, GeometryBufferRef());
    for (int i = 0; i < filled; ++i)
    {
        if (i + kLinePrefetchAhead < filled)
            PrefetchLineForWrite(scheduled[i + kLinePrefetchAhead]);
        scheduled[i]->fence = fence;
        scheduled[i]->chunk = chunk;
    }
}

VertexChannelsInfo LineVertexChannels(bool generateLightingData)
{
    VertexChannelsInfo channels{};
    channels.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    if (generateLightingData)
    {
        channels.channels[kShaderChannelNormal] = {0, 12, kVertexFormatFloat, 3};
        channels.channels[kShaderChannelTangent] = {0, 24, kVertexFormatFloat, 4};
        channels.channels[kShaderChannelColor] = {0, 40, kVertexFormatUNorm8, 4};
        channels.channels[kShaderChannelTexCoord0] = {0, 44, kVertexFormatFloat, 2};
    }
    else
    {
        channels.channels[kShaderChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
        channels.channels[kShaderChannelTexCoord0] = {0, 16, kVertexFormatFloat, 2};
    }
    return channels;
}

void DrawLineGeometryRecord(GfxDevice& device, const LineGeometryRecord& record)
{
    if (record.vertexCount == 0)
        return;
    const int stride = int(LineVertexStride(record.lighting != 0));
    const VertexChannelsInfo channels = LineVertexChannels(record.lighting != 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadWorldMatrix(identity);
    DrawRangeRecord range;
    range.topology = kPrimitiveTriangleStrip;
    range.firstVertex = record.byteOffset / uint32_t(stride);
    range.vertexCount = uint32_t(record.vertexCount);
    range.instanceCount = 1;
    device.DrawGeometryAfterJob(record.chunk, stride, GeometryBufferRef(), 0, record.fence, &range, 1, device.LookupVertexLayout(channels));
}
