/*
 * Turns a batch of particle renderers into draw records and scheduled vertex jobs.
 * PrepareParticleGeometryJobs walks the renderers once, adding up byte offsets, and acquires the
 * buffers only when the totals are known. Billboards, plain meshes and trails write into shared
 * device buffers, while instanced meshes fill a CPU block of their own that is uploaded later. A
 * scheduled job holds a reference on its particle buffer, taken before scheduling and dropped when
 * the job ends. Fences gather in the particle system manager, where CompleteParticleGeometryJobs
 * waits for them.
 */
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Geometry/BillboardVertexWriters.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryBufferPool.h"
#include "Runtime/ParticleSystem/Geometry/ParticleTrailGeometry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/Rendering/ParticleDrawOrder.h"
#include "Runtime/Shaders/ComputeBuffer.h"

namespace
{
// Must stay a power of two, because AlignBlock rounds with a bit mask.
constexpr size_t kJobBlockAlignment = 16;

// Works for strides that are not powers of two: value 100 with stride 24 gives 123 / 24 = 5, so
// 120. The slice then starts a whole number of elements into the buffer. A stride of 0 returns the
// value unchanged instead of dividing by zero.
uint32_t RoundUpToStride(uint32_t value, uint32_t stride) { return stride == 0 ? value : (value + stride - 1) / stride * stride; }
size_t AlignBlock(size_t bytes) { return (bytes + kJobBlockAlignment - 1) & ~(kJobBlockAlignment - 1); }

// One allocation: header, then `slots` instructions and `slots` records.
template<class TRecord>
ParticleJobBlock<TRecord>* AllocateJobBlock(int slots)
{
    // The three parts are rounded to 16 bytes one by one, so the instructions and the records both
    // start aligned. Because they share one allocation, FreeParticleJobData releases them with a
    // single free and runs no destructors.
    const size_t header = AlignBlock(sizeof(ParticleJobBlock<TRecord>));
    const size_t items = AlignBlock(sizeof(GeometryJobItem) * size_t(slots));
    const size_t records = AlignBlock(sizeof(TRecord) * size_t(slots));
    uint8_t* memory = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, header + items + records, kJobBlockAlignment));
    auto* block = reinterpret_cast<ParticleJobBlock<TRecord>*>(memory);
    block->instructions = reinterpret_cast<GeometryJobItem*>(memory + header);
    block->records = reinterpret_cast<TRecord*>(memory + header + items);
    for (int i = 0; i < slots; ++i)
    {
        new (&block->instructions[i]) GeometryJobItem();
        new (&block->records[i]) TRecord();
    }
    return block;
}

// What an instanced mesh job holds: the destination block's address first, then the record.
struct ParticleInstanceTask
{
    // The draw record keeps this same pointer as instanceData and frees it. The job frees only the
    // task around it.
    void* destination;
    uint32_t byteSize;
    ParticleGeometryJobRecord record;
};

// Handed to the device as a callback for the block jobs and called directly for instance jobs.
// Without a manager the fence is not recorded, and CompleteParticleGeometryJobs then has nothing
// to wait for.
void PushParticleJobFence(JobGroupHandle& fence)
{
    if (ParticleSystemManager* manager = GetParticleSystemManagerPtr())
        manager->pendingJobFences.push_back(fence);
}

// An empty record from the pool means the request must be served by a buffer that lasts for the
// frame. That fallback asks for at least one byte, so a total of 0 never becomes an empty
// allocation.
GeometryBufferRef AcquireParticleGeometryBuffer(GfxDevice& device, uint32_t kind, uint32_t bytes)
{
    GeometryBufferRef ref = ParticleGeometryBufferPool::Acquire(device, kind, bytes);
    if (ref.buffer == nullptr)
        ref = AllocateFrameGeometryBuffer(device, kind, std::max<uint32_t>(bytes, 1));
    return ref;
}

// Bit 0 of the device's answer asks for a CPU fence behind the jobs; later waits go through it.
void KeepCpuFenceIfAsked(int scheduleResult, GfxDevice& device, ParticleSystemManager* manager)
{
    if ((scheduleResult & 1) == 0 || manager == nullptr)
        return;
    manager->geometryCpuFence = device.PlaceCpuFence();
    manager->hasGeometryCpuFence = true;
}

// Called once for each job that will read the buffer, before the job is scheduled. A system that
// draws both quads and a trail therefore takes two holds, and each job drops its own.
void RetainForJob(ParticleBuffer& buffer) { buffer.referenceCount.fetch_add(1, std::memory_order_acq_rel); }

// Two triangles per quad, sharing the corner pair 0 and 2. Quad 1 has base 4 and gets 4, 5, 6, 4,
// 6, 7.
void WriteQuadIndices(uint16_t* indices, uint32_t indexCount)
{
    const uint32_t quads = indexCount / 6;
    for (uint32_t k = 0; k < quads; ++k)
    {
        // Fits 16 bits only up to kMaxSharedParticleQuads: the last of 16384 quads has base 65532
        // and ends at index 65535. One more quad would wrap to 0.
        const uint16_t base = static_cast<uint16_t>(4 * k);
        uint16_t* q = indices + 6 * k;
        q[0] = base;
        q[1] = uint16_t(base + 1);
        q[2] = uint16_t(base + 2);
        q[3] = base;
        q[4] = uint16_t(base + 2);
        q[5] = uint16_t(base + 3);
    }
}

// The modes whose particles become four-vertex quads and draw through the shared quad indices.
// Mesh and none are handled apart, and a mode outside all of these gets no geometry slot.
bool IsBillboardMode(uint16_t mode) { return mode == kRenderBillboard || mode == kRenderStretched || mode == kRenderHorizontal || mode == kRenderVertical; }

// Runs for each renderer before any early exit of the set-up loop, so a renderer that is skipped
// this time keeps no job id or buffer from its last preparation. An id of -1 means no job.
void ResetDrawRecordJobs(ParticleDrawRecord& draw)
{
    // Must come before instanceData is cleared below: it waits for the previous instance job,
    // which may still be writing the block, and then frees it.
    ReleaseParticleInstanceData(draw);
    draw.geometryJobId = -1;
    draw.trailJobId = -1;
    draw.instancingJobId = -1;
    draw.vertexBuffer = GeometryBufferRef();
    draw.indexBuffer = GeometryBufferRef();
    draw.trailVertexBuffer = GeometryBufferRef();
    draw.trailVertexCount = 0;
    draw.instanceData = nullptr;
    draw.instanceDataSize = 0;
}
}

void ReleaseSharedParticleBuffer(ParticleBuffer* buffer, ParticleSystemModules* modules, MemLabelId label)
{
    if (buffer == nullptr)
        return;
    // fetch_sub returns the count before the subtraction, so 1 means this caller was the last
    // holder. The acquire-release order makes the other holders' accesses complete before the
    // deletes.
    if (buffer->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    ORVAN_DELETE(modules, label);
    ORVAN_DELETE(buffer, label);
}

// Copies pointers without taking a hold; RetainForJob does that once the job is certain to run. A
// null system leaves a record with no buffer, which ReleaseParticleJobRecord ignores, as the
// shared quad index item needs. Fields not set here, such as instanced, keep their values.
void InitParticleGeometryJobRecord(ParticleGeometryJobRecord& record, ParticleSystem* system)
{
    record.buffer = nullptr;
    record.modules = nullptr;
    record.meshData = ParticleMeshData();
    if (system == nullptr)
        return;
    record.buffer = system->particles;
    record.modules = system->modules;
    record.label = system->GetMemoryLabel();
}

namespace
{
// Gives back the mesh data references that CheckParticleMeshes stored in the record. Resetting the
// summary afterwards makes a second call release nothing.
void ReleaseParticleMeshReferences(ParticleGeometryJobRecord& record)
{
    if (record.device != nullptr)
        for (int m = 0; m < std::min(record.meshData.meshCount, ParticleMeshData::kMaxMeshes); ++m)
            if (record.meshData.references[m] != nullptr)
                record.device->ReleaseSharedMeshData(record.meshData.references[m]);
    record.meshData = ParticleMeshData();
}
}

// The null buffer doubles as the mark of a released or never filled record, so a repeated call
// does nothing.
void ReleaseParticleJobRecord(ParticleGeometryJobRecord& record)
{
    if (record.buffer == nullptr)
        return;
    ReleaseParticleMeshReferences(record);
    ReleaseSharedParticleBuffer(record.buffer, record.modules, record.label);
    record.buffer = nullptr;
}

// Counts are rounded up to a multiple of four. Five particles count as 8: 64 bytes with neither
// sheet nor sorting, 96 with a sheet, and 160 with both.
size_t ParticleRenderScratchSize(uint32_t particleCount, bool sheet, bool sorted)
{
    const size_t c4 = (size_t(particleCount) + 3) & ~size_t(3);
    return particleCount == 0 ? 0 : (sheet ? 12 : 8) * c4 + (sorted ? 8 * c4 : 0);
}

// Returns false only when the allocation fails. Zero particles succeed with an empty scratch, so
// callers must accept null arrays.
bool AllocateParticleRenderScratch(ParticleRenderScratch& scratch, uint32_t particleCount, bool sheet, bool sorted)
{
    scratch = ParticleRenderScratch();
    const size_t bytes = ParticleRenderScratchSize(particleCount, sheet, sorted);
    if (bytes == 0)
        return true;
    const size_t c4 = (size_t(particleCount) + 3) & ~size_t(3);
    uint8_t* block = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16));
    if (block == nullptr)
        return false;
    scratch.block = block;
    scratch.count = particleCount;
    scratch.colors = reinterpret_cast<uint32_t*>(block);
    // Colours come first, then the optional frames, then the optional sort entries. For five
    // particles with both, the frames start at byte 32 and the sort entries at 64; without a sheet
    // the sort entries move down to 32.
    size_t offset = 4 * c4;
    if (sheet)
    {
        scratch.frames = reinterpret_cast<float*>(block + offset);
        offset += 4 * c4;
    }
    if (sorted)
        scratch.sortEntries = reinterpret_cast<ParticleSortEntry*>(block + offset);
    return true;
}

void FreeParticleRenderScratch(ParticleRenderScratch& scratch)
{
    if (scratch.block != nullptr)
        ORVAN_FREE(kMemTempJobAlloc, scratch.block);
    scratch = ParticleRenderScratch();
}

void PrepareParticleRenderScratch(const ParticleSystemModules& modules, ParticleRenderScratch& scratch, const ParticleBuffer& buffer,
    ParticleRenderData& data, const ParticleRenderSettings& settings)
{
    const uint32_t n = static_cast<uint32_t>(buffer.GetParticleCount());
    // The arrays that were allocated decide which steps run, so the flags given to
    // AllocateParticleRenderScratch also control this function.
    if (scratch.colors != nullptr)
        ParticleSystemRenderModulePass(modules, buffer, scratch.colors, (data.flags & kParticleFlagLinearColor) != 0);
    if (scratch.frames != nullptr)
    {
        // The sheet flag can be set while the uv module is off. The frames are then zeroed, since
        // the block comes from malloc and would otherwise hold leftover bytes.
        if (modules.uv.enabled)
            UVModuleUpdate(modules.uv, buffer, scratch.frames);
        else
            std::fill(scratch.frames, scratch.frames + n, 0.0f);
    }
    if (scratch.sortEntries != nullptr && n > 0)
        PrepareParticleDrawOrder(scratch.sortEntries, buffer, data, settings.m_SortMode);
    // m_NormalDirection blends between two kinds of normal over a quarter turn. At 1 the sine is 1
    // and the cosine about 0, so normals follow the camera's z axis alone. At 0 baseNormal is zero
    // and only the bend remains, at 1, or 0.7071 for billboards.
    const Vector3f back = data.cameraToWorld.GetAxisZ();
    const float angle = settings.m_NormalDirection * 1.57079632679489661923f;
    data.baseNormal = back * std::sin(angle);
    data.normalBend = std::cos(angle) * (settings.m_RenderMode == kRenderBillboard ? 0.70710677f : 1.0f);
    // Only these two modes replace the reference axes; for the others the values from
    // FillParticleRenderData stand.
    if (settings.m_RenderMode == kRenderHorizontal)
    {
        data.referenceRight = Vector3f(1.0f, 0.0f, 0.0f);
        data.referenceUp = Vector3f(0.0f, 0.0f, 1.0f);
    }
    else if (settings.m_RenderMode == kRenderVertical)
    {
        // Vertical particles stay upright and turn with the camera only about the world's y axis,
        // so its right vector is flattened and normalised again. A right vector of (0.6, 0.8, 0)
        // flattens to (0.6, 0, 0) and scales to (1, 0, 0).
        const Vector3f right = data.cameraToWorld.GetAxisX();
        const Vector3f flat(right.x, 0.0f, right.z);
        const float sq = SqrMagnitude(flat);
        // When the camera's right axis points straight up or down, nothing is left after
        // flattening. World x is used then, which avoids dividing by zero.
        data.referenceRight = sq > 1e-30f ? flat * (1.0f / std::sqrt(sq)) : Vector3f(1.0f, 0.0f, 0.0f);
        data.referenceUp = Vector3f(0.0f, 1.0f, 0.0f);
    }
}

// Shared by the block jobs and the instance job. It neither takes nor drops references, so the
// caller must keep the record's hold until it returns. When the scratch cannot be allocated,
// nothing is written to the outputs.
void GenerateParticleSystemGeometry(const ParticleGeometryJobRecord& record, void* vertices, void* indices)
{
    if (record.buffer == nullptr || record.modules == nullptr)
        return;
    const ParticleBuffer& buffer = *record.buffer;
    const uint32_t n = static_cast<uint32_t>(buffer.GetParticleCount());
    const bool sheet = (record.renderData.flags & kParticleFlagSheet) != 0;
    ParticleRenderScratch scratch;
    if (!AllocateParticleRenderScratch(scratch, n, sheet, record.settings.m_SortMode != 0))
        return;
    // The record is const, and the preparation changes the normal terms and plane axes, so it
    // works on a copy.
    ParticleRenderData data = record.renderData;
    PrepareParticleRenderScratch(*record.modules, scratch, buffer, data, record.settings);
    // The mesh count, not the render mode, picks the writer; InitParticleGeometryJobRecord leaves
    // it at 0 for billboards.
    if (record.meshData.meshCount == 0)
        BillboardVertexWriter(vertices, data, record.settings, record.modules, buffer, scratch);
    else if (record.meshWriter != nullptr)
    {
        // The mesh writer takes a whole record, so the prepared data travels in a copy. That copy
        // shares the buffer and mesh references without a hold of its own and must not be
        // released.
        ParticleGeometryJobRecord prepared = record;
        prepared.renderData = data;
        record.meshWriter(prepared, scratch, vertices, indices);
    }
    FreeParticleRenderScratch(scratch);
}

// Runs once per instruction, with the record at the same index. An item with only an index output
// is the shared quad list; its record has no buffer, so the release at the end returns at once.
void ParticleGeometryJob(void* jobData, uint32_t index)
{
    auto& block = *static_cast<ParticleJobBlock<ParticleGeometryJobRecord>*>(jobData);
    ParticleGeometryJobRecord& record = block.records[index];
    const GeometryJobItem& item = block.instructions[index];
    if (item.vertexOutput != nullptr)
        GenerateParticleSystemGeometry(record, item.vertexOutput, item.indexOutput);
    else if (item.indexOutput != nullptr)
        WriteQuadIndices(static_cast<uint16_t*>(item.indexOutput), uint32_t(item.indexCount));
    ReleaseParticleJobRecord(record);
}

// Frees the block's memory only. The holds in its records must already be gone: either the jobs
// dropped them, or nothing was scheduled and none were taken.
void FreeParticleJobData(void* jobData)
{
    if (jobData != nullptr)
        ORVAN_FREE(kMemTempJobAlloc, jobData);
}

void ParticleInstanceDataJob(void* taskData)
{
    auto* task = static_cast<ParticleInstanceTask*>(taskData);
    GenerateParticleSystemGeometry(task->record, task->destination, nullptr);
    // The record lives inside the task, so its references go first and the task's memory last. The
    // destination stays alive for the upload.
    ReleaseParticleJobRecord(task->record);
    ORVAN_FREE(kMemTempJobAlloc, task);
}

void CompleteParticleGeometryJobs()
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr)
        return;
    // The list is cleared after the wait, so a second call does not wait for the same groups
    // again.
    if (!manager->pendingJobFences.empty())
    {
        WaitForJobGroups(manager->pendingJobFences.data(), int32_t(manager->pendingJobFences.size()));
        manager->pendingJobFences.clear();
    }
    if (manager->hasGeometryCpuFence)
    {
        if (GfxDevice* device = GetGfxDeviceInstancePointer())
            device->WaitForCpuFence(manager->geometryCpuFence);
        // Cleared even when there is no device left to wait on, so a stale fence is not waited for
        // later.
        manager->hasGeometryCpuFence = false;
    }
}

// Works in three steps: the loop lays out slices and fills records, then the block jobs are
// scheduled and the draw records patched with their buffers, and last the instance jobs start. A
// renderer may leave the loop at several points, and a slot in the block is only kept when its
// counter is advanced.
void PrepareParticleGeometryJobs(ParticleGeometryRenderer* const* renderers, int count, const ParticleRenderContext& context)
{
    GfxDevice* device = context.device != nullptr ? context.device : GetGfxDeviceInstancePointer();
    if (device == nullptr || renderers == nullptr || count <= 0)
        return;
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    const bool shadowCaster = context.shadowCasterPass != 0;
    dynamic_array<ParticleDrawRecord*> drawItems(kMemTempAlloc);
    dynamic_array<ParticleDrawRecord*> billboardDraws(kMemTempAlloc);
    dynamic_array<ParticleDrawRecord*> trailDraws(kMemTempAlloc);
    dynamic_array<ParticleInstanceTask*> instanceTasks(kMemTempAlloc);
    dynamic_array<ParticleDrawRecord*> instanceDraws(kMemTempAlloc);
    drawItems.reserve(size_t(count) + 1);
    // One slot more than there are renderers, for the quad index item that all billboards share.
    // Trails have no such item, so their block needs only count slots.
    auto* block = AllocateJobBlock<ParticleGeometryJobRecord>(count + 1);
    auto* trailBlock = AllocateJobBlock<ParticleTrailJobRecord>(count);
    int instructionCount = 0;
    int trailCount = 0;
    uint32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
    uint32_t trailOffset = 0;
    uint32_t largestC4 = 0;
    for (int r = 0; r < count; ++r)
    {
        ParticleGeometryRenderer& renderer = *renderers[r];
        ParticleDrawRecord& draw = renderer.GetParticleDrawRecord();
        ResetDrawRecordJobs(draw);
        GameObject* gameObject = renderer.GetParticleGameObject();
        ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
        uint32_t n = 0;
        if (system != nullptr)
        {
            // The system's jobs are synced before the count is read, because the count sizes the
            // slices and must not change afterwards.
            SyncParticleJobs(*system, false);
            n = system->particles != nullptr && system->modules != nullptr ? uint32_t(system->particles->GetParticleCount()) : 0;
        }
        draw.particleCount = n;
        ParticleRenderSettings& settings = renderer.GetParticleRenderSettings();
        // A system without particles skips the refresh unless its stride was never built.
        if (n > 0 || settings.vertexStride == 0)
            renderer.RefreshParticleVertexLayout(false);
        draw.vertexStride = settings.vertexStride;
        draw.meshData.meshCount = 0;
        const bool trailOn = system != nullptr && system->modules != nullptr && system->modules->trail.enabled;
        settings.trailLightingMask = trailOn && system->modules->trail.generateLightingData ? ~0u : 0u;
        const uint16_t mode = settings.m_RenderMode;
        // Tested before the particle count, so a renderer without a mesh also loses its old index
        // count and instancing flag when it has no particles.
        if (mode == kRenderMesh && !renderer.HasUsableParticleMesh())
        {
            draw.meshData.indexCount = 0;
            draw.meshData.instanced = 0;
            continue;
        }
        if (n == 0)
            continue;
        ParticleBuffer& buffer = *system->particles;
        const bool instanced = mode == kRenderMesh && renderer.UsesGPUInstancing();
        ParticleInstanceTask* task = nullptr;
        ParticleGeometryJobRecord* record;
        // Instanced meshes write to a CPU block and take no slice of the shared buffers, so they
        // get a task of their own. Others borrow the next free slot, which the following renderer
        // reuses if this one drops out.
        if (instanced)
        {
            task = static_cast<ParticleInstanceTask*>(ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleInstanceTask), kJobBlockAlignment));
            new (task) ParticleInstanceTask();
            record = &task->record;
            record->instanced = 1;
        }
        else
            record = &block->records[instructionCount];
        InitParticleGeometryJobRecord(*record, system);
        record->device = device;
        record->settings = settings;
        // Receives the record's copy of the settings, so changes made for this pass do not reach
        // the renderer's own.
        renderer.FillParticleRenderData(*system, context, buffer, record->renderData, record->settings, shadowCaster);
        record->meshWriter = renderer.GetParticleMeshWriter();
        bool meshesUsable = true;
        bool missingWriter = false;
        if (mode == kRenderMesh)
        {
            meshesUsable = renderer.CheckParticleMeshes(record->meshData, *system, record->renderData, record->settings);
            if (meshesUsable && record->meshWriter == nullptr)
            {
                // Warns once per process, not once per frame. missingWriter then holds back the
                // message about 32 bit indices below, which would name the wrong cause.
                static std::atomic<bool> s_Said{false};
                if (!s_Said.exchange(true))
                    WarningStringObject("Mesh particles are not drawn: this renderer has no mesh geometry writer.", renderer.GetParticleRendererInstanceID());
                meshesUsable = false;
                missingWriter = true;
            }
        }
        // Comes before the test for kRenderNone and the mesh failures, so a system whose particles
        // are not drawn can still draw its trail. It needs the record filled above as input.
        if (trailOn)
        {
            const TrailModule& trail = system->modules->trail;
            ParticleTrailJobRecord& trailRecord = trailBlock->records[trailCount];
            InitParticleTrailJobRecord(trailRecord, system, mode, *record, shadowCaster);
            const uint32_t trailVertices = ComputeParticleTrailVertexCount(buffer, trail);
            if (trailVertices != 0)
            {
                const uint32_t stride = trail.generateLightingData ? kTrailLitVertexSize : kTrailPlainVertexSize;
                GeometryJobItem& item = trailBlock->instructions[trailCount];
                item.vertexCount = int32_t(trailVertices);
                item.indexCount = 0;
                item.vertexStride = int32_t(stride);
                item.indexStride = 2;
                draw.trailLighting = trail.generateLightingData ? 1 : 0;
                draw.trailVertexByteOffset = RoundUpToStride(trailOffset, stride);
                draw.trailVertexCount = trailVertices;
                trailRecord.buffer = &buffer;
                trailRecord.modules = system->modules;
                RetainForJob(buffer);
                trailOffset = draw.trailVertexByteOffset + trailVertices * stride;
                trailDraws.push_back(&draw);
                ++trailCount;
            }
        }
        if (mode == kRenderNone)
            continue;
        if (instanced)
        {
            if (!meshesUsable)
            {
                if (!missingWriter)
                    WarningStringObject("Trying to render a mesh with 32 bit indices, but only 16 bit indices are supported on this platform.",
                        renderer.GetParticleRendererInstanceID());
                // Only the mesh references are given back. RetainForJob has not run yet, so
                // ReleaseParticleJobRecord would drop a hold that was never taken.
                ReleaseParticleMeshReferences(*record);
                draw.meshData.indexCount = 0;
                ORVAN_FREE(kMemTempJobAlloc, task);
                continue;
            }
            // The id is reserved here so the draw record can carry it; the fence behind it is
            // opened after the job is scheduled at the end.
            draw.instancingJobId = TakeGraphicsJobFence();
            draw.meshData = record->meshData;
            task->byteSize = n * renderer.GetInstanceStride();
            task->destination = ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, std::max<uint32_t>(task->byteSize, 16), 16);
            RetainForJob(buffer);
            instanceTasks.push_back(task);
            instanceDraws.push_back(&draw);
            // The draw record now owns the block and keeps it until ReleaseParticleInstanceData.
            draw.instanceData = task->destination;
            draw.instanceDataSize = task->byteSize;
            continue;
        }
        GeometryJobItem& item = block->instructions[instructionCount];
        if (mode == kRenderMesh)
        {
            if (!meshesUsable)
            {
                if (!missingWriter)
                    WarningStringObject("Trying to render a mesh with 32 bit indices, but only 16 bit indices are supported on this platform.",
                        renderer.GetParticleRendererInstanceID());
                ReleaseParticleMeshReferences(*record);
                draw.meshData.indexCount = 0;
                continue;
            }
            const uint32_t indexSize = record->meshData.indexFormat == 1 ? 4 : 2;
            draw.vertexByteOffset = RoundUpToStride(vertexOffset, settings.vertexStride);
            // Meshes with 2 and 4 byte indices share the buffer. After three 16-bit indices the
            // offset is 6, and a mesh with 32-bit indices moves up to 8.
            draw.indexByteOffset = RoundUpToStride(indexOffset, indexSize);
            item.vertexCount = int32_t(record->meshData.vertexCount);
            item.indexCount = int32_t(record->meshData.indexCount);
            item.vertexStride = int32_t(settings.vertexStride);
            item.indexStride = int32_t(indexSize);
            draw.meshData = record->meshData;
            RetainForJob(buffer);
            vertexOffset = draw.vertexByteOffset + record->meshData.vertexCount * settings.vertexStride;
            indexOffset = draw.indexByteOffset + record->meshData.indexCount * indexSize;
        }
        else if (IsBillboardMode(mode))
        {
            // Vertex space is reserved for a multiple of four particles: 5 particles take 8 quads,
            // or 32 vertices.
            const uint32_t c4 = (n + 3u) & ~3u;
            draw.vertexByteOffset = RoundUpToStride(vertexOffset, settings.vertexStride);
            // Only a placeholder: the shared quad list goes behind all mesh indices, so its offset
            // is known after the loop.
            draw.indexByteOffset = 0;
            item.vertexCount = int32_t(4 * c4);
            item.indexCount = 0;
            item.vertexStride = int32_t(settings.vertexStride);
            item.indexStride = 2;
            RetainForJob(buffer);
            vertexOffset = draw.vertexByteOffset + settings.vertexStride * 4 * c4;
            largestC4 = std::max(largestC4, c4);
            billboardDraws.push_back(&draw);
        }
        else
            continue;
        // Reached only by renderers that filled a slot and took a hold. Advancing the counter here
        // is what keeps the slot.
        drawItems.push_back(&draw);
        ++instructionCount;
    }
    if (!billboardDraws.empty())
    {
        // One list sized for the largest billboard system serves them all, since quad indices
        // start from 0 in each slice. With 8 quads it holds 48 indices in 96 bytes.
        const uint32_t quads = std::min(largestC4, kMaxSharedParticleQuads);
        indexOffset = RoundUpToStride(indexOffset, 2);
        for (ParticleDrawRecord* draw : billboardDraws)
            draw->indexByteOffset = indexOffset;
        GeometryJobItem& item = block->instructions[instructionCount];
        item.vertexCount = 0;
        item.indexCount = int32_t(6 * quads);
        item.vertexStride = 1;
        item.indexStride = 2;
        InitParticleGeometryJobRecord(block->records[instructionCount], nullptr);
        indexOffset += 12 * quads;
        ++instructionCount;
    }
    if (instructionCount > 0)
    {
        // The offsets have become the total sizes, so a single buffer of each kind covers the
        // whole batch.
        const GeometryBufferRef vertices = AcquireParticleGeometryBuffer(*device, kGeometryTargetVertex, vertexOffset);
        const GeometryBufferRef indices = AcquireParticleGeometryBuffer(*device, kGeometryTargetIndex, indexOffset);
        const int32_t jobId = TakeGraphicsJobFence();
        // The block now belongs to the device, which receives FreeParticleJobData to free it. When
        // nothing is scheduled, the branch below frees it here.
        const int result = device->ScheduleGeometryJob(jobId, &ParticleGeometryJob, &FreeParticleJobData, &PushParticleJobFence, block, block->instructions,
            instructionCount, vertices, indices);
        for (ParticleDrawRecord* draw : drawItems)
        {
            draw->geometryJobId = jobId;
            draw->vertexBuffer = vertices;
            draw->indexBuffer = indices;
        }
        KeepCpuFenceIfAsked(result, *device, manager);
    }
    else
        FreeParticleJobData(block);
    if (trailCount > 0)
    {
        const GeometryBufferRef vertices = AcquireParticleGeometryBuffer(*device, kGeometryTargetVertex, trailOffset);
        const int32_t jobId = TakeGraphicsJobFence();
        // Trails pass an empty index buffer record, and their items ask for 0 indices.
        const int result = device->ScheduleGeometryJob(jobId, &ParticleTrailGeometryJob, &FreeParticleJobData, &PushParticleJobFence, trailBlock,
            trailBlock->instructions, trailCount, vertices, GeometryBufferRef());
        for (ParticleDrawRecord* draw : trailDraws)
        {
            draw->trailJobId = jobId;
            draw->trailVertexBuffer = vertices;
        }
        KeepCpuFenceIfAsked(result, *device, manager);
    }
    else
        FreeParticleJobData(trailBlock);
    for (size_t t = 0; t < instanceTasks.size(); ++t)
    {
        JobGroupHandle fence;
        // The job frees its task when it ends, which may be at once, so the task must not be
        // touched after this call. The address and size were copied to the draw record earlier for
        // that reason.
        ScheduleJob(fence, &ParticleInstanceDataJob, instanceTasks[t]);
        PushParticleJobFence(fence);
        // The draw completes this fence before it uploads the block.
        ParticleDrawRecord& draw = *instanceDraws[t];
        draw.instanceJob = fence;
        // The fence table must reach the reserved id before an entry is opened there.
        EnsureJobFenceCapacity(draw.instancingJobId + 1);
        JobFenceEntry entry;
        entry.kind = kJobFenceComputeUpload;
        entry.job = fence;
        OpenJobFence(draw.instancingJobId, entry);
    }
}

void UploadParticleInstanceData(GfxDevice& device, const ParticleDrawRecord& draw)
{
    // Waits before the block is read, because the job may still be filling it.
    if (draw.instancingJobId >= 0)
        CompleteJobFence(device, draw.instancingJobId);
    ComputeBuffer* buffer = draw.meshData.instanceBuffer;
    if (buffer == nullptr || draw.instanceData == nullptr || draw.instanceDataSize == 0)
        return;
    // The copy is cut to what the buffer holds: 150 instances of 64 bytes for a buffer of 100 send
    // 6400 of the 9600 bytes.
    const uint64_t capacity = buffer->GetCount() * buffer->GetStride();
    buffer->SetData(device, draw.instanceData, std::min<uint64_t>(draw.instanceDataSize, capacity), 0);
}

void ReleaseParticleInstanceData(ParticleDrawRecord& draw)
{
    if (draw.instanceData == nullptr)
        return;
    // The job writes into this block, so freeing it before the wait would leave a worker writing
    // to released memory.
    if (!draw.instanceJob.IsNull())
        SyncJobGroup(draw.instanceJob);
    ORVAN_FREE(kMemTempJobAlloc, draw.instanceData);
    draw.instanceData = nullptr;
    draw.instanceDataSize = 0;
    draw.instanceJob.Clear();
}
