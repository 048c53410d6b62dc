/*
 * Turns the live trails of one view into vertex data in two stages. PrepareTrailGeometryJobs ages
 * each ring, sizes the strips, packs them into one buffer and schedules a batch;
 * RunTrailGeometryJob later expands one trail's points into its share of that buffer. A job works
 * from copied values and counted references to the points and parameters, so the ring may move on
 * meanwhile. Each job gives back its own references, while the block that holds the jobs is freed
 * through a separate callback.
 */
#include "Runtime/Graphics/Lines/TrailGeometryPass.h"

#include <algorithm>
#include <limits>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Lines/LineFacingFrame.h"
#include "Runtime/Graphics/Lines/LineGeometry.h"
#include "Runtime/Graphics/Lines/LineGeometryJobBlock.h"
#include "Runtime/Graphics/Lines/LineParameters.h"
#include "Runtime/Graphics/Lines/TrailPointRing.h"
#include "Runtime/Logging/LogAssert.h"

namespace trail_pass_detail
{
constexpr const char* kTooManyTrailVerticesWarning = "Attempting to render too many vertices in a TrailRenderer. Reduce the time or raise the minimum vertex distance.";

void RunTrailGeometryJob(void* data, uint32_t index)
{
    auto* block = static_cast<LineJobBlock<TrailGeometryJob>*>(data);
    TrailGeometryJob& job = block->jobs[index];
    void* destination = block->instructions[index].vertexOutput;
    if (destination != nullptr)
    {
        const size_t n = size_t(job.pointCount);
        // With 12-byte positions and 4-byte widths this is 2000 / 16 = 125 entries, so a trail of
        // up to 124 live points plus its head needs no allocation.
        constexpr size_t kStackPoints = 2000 / (sizeof(Vector3f) + sizeof(float));
        Vector3f stackPositions[kStackPoints];
        float stackWidths[kStackPoints];
        const bool onStack = n <= kStackPoints;
        Vector3f* positions = onStack ? stackPositions : static_cast<Vector3f*>(ORVAN_MALLOC(kMemTempAlloc, n * sizeof(Vector3f)));
        float* widths = onStack ? stackWidths : static_cast<float*>(ORVAN_MALLOC(kMemTempAlloc, n * sizeof(float)));
        if (positions != nullptr && widths != nullptr)
        {
            FillTrailStripPositions(*job.points, job.head, job.pointCount - 1, job.currentPosition, job.emitting != 0, job.time, job.lifetime, positions,
                widths);
            BuildLineGeometry(&destination, *job.parameters, job.worldToFrame, job.frameToWorld, positions, widths, job.pointCount, false,
                job.shadowBiasFactor);
        }
        if (!onStack)
        {
            ORVAN_FREE(kMemTempAlloc, positions);
            ORVAN_FREE(kMemTempAlloc, widths);
        }
    }
    // Must run even when there was no destination: otherwise the references taken at scheduling
    // would never be returned, and the ring would have to copy its array on the next add.
    SharedTrailPoints::Release(job.points);
    LineParameters::Release(job.parameters);
}

void FreeTrailJobBlock(void* data) { ORVAN_FREE(kMemTempJobAlloc, data); }
}

void PrepareTrailGeometryJobs(TrailGeometrySource* const* sources, int count, const LineGeometryView& view, float now)
{
    using namespace trail_pass_detail;
    if (sources == nullptr || count <= 0)
        return;
    GfxDevice* device = view.device != nullptr ? view.device : GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    auto* block = AllocateLineJobBlock<TrailGeometryJob>(count);
    if (block == nullptr)
        return;
    // Fence and chunk are known only at scheduling, so the records to complete afterwards are
    // remembered here.
    LineScratchPointers<LineGeometryRecord> scheduled(count);
    if (!scheduled.Valid())
    {
        FreeTrailJobBlock(block);
        return;
    }
    Matrix4x4f viewToWorld;
    view.worldToView.InvertAffine(viewToWorld);
    int filled = 0;
    uint64_t offset = 0;
    for (int i = 0; i < count; ++i)
    {
        TrailGeometrySource& source = *sources[i];
        LineGeometryRecord& record = source.GetTrailGeometryRecord();
        // Cleared before any skip below, so a trail that gets no job in this pass does not keep
        // the count of an earlier one.
        record.vertexCount = 0;
        TrailPointRing& ring = source.GetTrailPoints();
        if (ring.RemoveExpiredPoints(now, source.GetTrailLifetime()))
            source.OnTrailDiedOut();
        LineParameters* params = source.GetTrailParameters();
        if (params == nullptr || ring.Count() == 0 || ring.Shared() == nullptr)
            continue;
        // One more than the live points, for the head.
        const int64_t points = int64_t(ring.Count()) + 1;
        const uint64_t vertices = ComputeLineVertexCount(points, params->numCornerVertices, params->numCapVertices, false);
        const uint32_t stride = LineVertexStride(params->generateLightingData);
        // Rounds up to a multiple of this trail's own stride, because the stride depends on
        // whether lighting data is written: offset 100 with stride 32 starts at 128.
        const uint64_t start = (offset + stride - 1) / stride * stride;
        // Trails keep to the same limits as lines: the device's counts and offsets are 32-bit.
        if (vertices * stride > kLineGeometryByteLimit || start + vertices * stride > std::numeric_limits<uint32_t>::max())
        {
            DebugStringToFile(kTooManyTrailVerticesWarning, __FILE__, __LINE__, kScriptingWarning, source.GetTrailInstanceID());
            continue;
        }
        const Matrix4x4f localToWorld = source.GetTrailLocalToWorld();
        // Indexed by filled, not i: skipped trails leave no gap, and the job finds its instruction
        // under the same index.
        TrailGeometryJob& job = block->jobs[filled];
        job.parameters = params;
        job.points = ring.Shared();
        if (params->alignment == 0)
        {
            job.worldToFrame = view.worldToView;
            job.frameToWorld = viewToWorld;
        }
        else
        {
            // Expired points leave the box dirty, so it is refreshed before its size is read. The
            // largest half size then scales the Z axis: half sizes (2, 0.5, 1) give z * 3.
            ring.UpdateBounds(localToWorld.GetPosition());
            const Vector3f half = (ring.BoxMax() - ring.BoxMin()) * 0.5f;
            const float m = std::max(std::max(half.x, half.y), half.z);
            const Vector3f z = localToWorld.GetAxisZ();
            MakeLineFacingFrame(localToWorld.GetAxisX(), localToWorld.GetAxisY(), z, z * (1.0f + m), job.frameToWorld, job.worldToFrame);
        }
        job.pointCount = int32_t(points);
        job.head = ring.Head();
        job.currentPosition = localToWorld.GetPosition();
        job.time = now;
        job.lifetime = source.GetTrailLifetime();
        job.shadowBiasFactor = view.shadowCaster ? params->shadowBias : 0.0f;
        job.emitting = source.GetTrailEmitting() ? 1 : 0;
        // Taken only once nothing can skip this trail any more; the releases at the end of
        // RunTrailGeometryJob match these two.
        params->Retain();
        job.points->Retain();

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
        FreeTrailJobBlock(block);
        return;
    }
    const GeometryBufferRef chunk = AllocateFrameGeometryBuffer(*device, kGeometryTargetVertex, std::max<uint64_t>(offset, 1));
    const int32_t fence = TakeGraphicsJobFence();
    // The block and its free callback are handed to the device here, so the loop below works from
    // scheduled and no longer touches the block.
    device->ScheduleGeometryJob(fence, &RunTrailGeometryJob, &FreeTrailJobBlock, nullptr, block, block->instructions, filled, chunk, GeometryBufferRef());
    for (int i = 0; i < filled; ++i)
    {
        scheduled[i]->fence = fence;
        scheduled[i]->chunk = chunk;
    }
}
