/*
 * Draws batches of render nodes, or one mesh many times, with per-instance values that jobs pack
 * into mapped buffers. On the node path, items are cut into runs sharing a draw key and submesh; a
 * chunk is mapped, its packing job scheduled and its buffers committed against the job's fence
 * before its runs are drawn. The explicit path takes its instance count from a matrix array in the
 * call's sheet and packs from that sheet's arrays. Each job gets a heap record with its own copy
 * of the arguments, because packing may still be running when the scheduling function returns.
 */
#include "Runtime/GfxDevice/InstancedRenderNodes.h"

#include <algorithm>
#include <atomic>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/PropertySheetServices.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kProbeRows = 0x7F0u;      // rows 4-10
constexpr uint32_t kOcclusionRow = 1u << 11;
constexpr uint32_t kLightmapRows = 0x3000u;  // rows 12-13
constexpr uint32_t kMatrixRows = 0xC000u;    // rows 14-15

// Gives -1 when no name lookup service is installed.
int32_t NameOf(const char* text)
{
    int32_t (*lookup)(const char*) = GetGfxDeviceServices().lookupPropertyName;
    return lookup != nullptr ? lookup(text) : -1;
}

// A sheet holding only "orvan_BaseInstanceID", the slot of a draw's first instance in its chunk.
class BaseInstanceSheet
{
public:
    BaseInstanceSheet() : m_Sheets(GetPropertySheetServices()), m_Name(NameOf("orvan_BaseInstanceID"))
    {
        // Without sheet services m_Sheet stays null, so SetBase does nothing and Get returns null.
        if (m_Sheets != nullptr)
        {
            m_Sheet = m_Sheets->CreateSheet();
            m_Sheets->SetFloat(*m_Sheet, m_Name, 0.0f);
        }
    }
    ~BaseInstanceSheet()
    {
        if (m_Sheet != nullptr)
            m_Sheets->Release(*m_Sheet);
    }
    // The destructor releases m_Sheet, so a copy would release the same sheet twice.
    BaseInstanceSheet(const BaseInstanceSheet&) = delete;
    BaseInstanceSheet& operator=(const BaseInstanceSheet&) = delete;

    void SetBase(float value)
    {
        if (m_Sheet != nullptr)
            m_Sheets->SetFloat(*m_Sheet, m_Name, value);
    }
    ShaderPropertySheet* Get() const { return m_Sheet; }
    PropertySheetServices* Services() const { return m_Sheets; }

private:
    PropertySheetServices* m_Sheets;
    int32_t m_Name;
    ShaderPropertySheet* m_Sheet = nullptr;
};

// What one packing job needs; it holds its own copies and a reference on the fallback sheet, and
// frees itself when the last reference goes.
struct PackingJobRecord
{
    // Both arrays use the job allocator because the record outlives the call that fills it.
    PackingJobRecord() : layout(kMemTempJobAlloc), mapped(kMemTempJobAlloc) {}
    ~PackingJobRecord()
    {
        if (fallbackSheet != nullptr && GetPropertySheetServices() != nullptr)
            GetPropertySheetServices()->Release(*fallbackSheet);
    }

    // Starts at one: that reference belongs to the scheduled job, and RunPackingJob drops it.
    std::atomic<int> references{1};
    bool fromNodes = true;
    InstancedPropertyList layout;
    dynamic_array<void*> mapped;
    uint32_t first = 0;
    uint32_t count = 0;
    const ShaderPropertySheet* fallbackSheet = nullptr;
    // A shallow copy: the items and nodes it points to must stay alive and unchanged until the job
    // has run.
    InstancedBatchData batch;
    // Unlike the batch, this holds its own reference on the call's sheet, so the caller's copy may
    // go first.
    InstancingExtraData extra;
};

void DropReference(PackingJobRecord* record)
{
    // fetch_sub returns the value before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other holders' writes visible before the record is deleted.
    if (record->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(record, kMemTempJobAlloc);
}

void RunPackingJob(void* userData)
{
    PackingJobRecord* record = static_cast<PackingJobRecord*>(userData);
    if (record->fromNodes)
        PackInstancedPropertiesFromNodes(record->layout, record->mapped.data(), record->first, record->count, record->fallbackSheet, record->batch);
    else
        PackInstancedPropertiesFromArrays(record->layout, record->mapped.data(), record->first, record->count, record->fallbackSheet, record->extra);
    // The record may be deleted here, so nothing may touch it afterwards.
    DropReference(record);
}

PackingJobRecord* MakePackingJobRecord(const InstancedPropertyList& layout, void* const* mapped, uint32_t bufferCount, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet)
{
    PackingJobRecord* record = ORVAN_NEW(PackingJobRecord, kMemTempJobAlloc);
    record->layout.entries.assign(layout.entries.begin(), layout.entries.end());
    record->layout.contiguousGroupMask = layout.contiguousGroupMask;
    // Copies the pointers and not the memory behind them; the buffers must remain mapped until
    // packing ends.
    record->mapped.assign(mapped, mapped + bufferCount);
    record->first = first;
    record->count = count;
    record->fallbackSheet = fallbackSheet;
    // Taken before the job is scheduled, so the caller may release its own reference at once; the
    // record's destructor gives this one back.
    if (fallbackSheet != nullptr && GetPropertySheetServices() != nullptr)
        GetPropertySheetServices()->Retain(*fallbackSheet);
    return record;
}

void DrawRange(GfxDevice& device, const MeshDrawBuffers& buffers, const DrawRangeRecord& range)
{
    device.DrawGeometryWithBufferStride(buffers.indexBuffer, buffers.vertexStreams, buffers.strides, buffers.streamCount, &range, 1, buffers.declaration);
}

// Binary search, so propertyUses must be sorted by ascending name. Returns null when the name is
// not in the list.
const InstancedPropertyUse* FindPropertyUse(const InstancingDrawParams& params, int32_t name)
{
    const InstancedPropertyUse* begin = params.propertyUses.begin();
    const InstancedPropertyUse* end = params.propertyUses.end();
    const InstancedPropertyUse* found =
        std::lower_bound(begin, end, name, [](const InstancedPropertyUse& use, int32_t wanted) { return use.name < wanted; });
    return found != end && found->name == name ? found : nullptr;
}

// The array length of the sheet's matrix property named by built-in row 14 is the number of
// instances to draw; a sheet without that property gives 0.
uint32_t ObjectToWorldCount(PropertySheetServices& sheets, const ShaderPropertySheet& callSheet)
{
    const int index = sheets.FindProperty(callSheet, NameOf(kBuiltinInstancedProperties[14].plainName), kSheetKindMatrix);
    return index < 0 ? 0 : sheets.PropertyAt(callSheet, kSheetKindMatrix, index).arrayLength;
}
}

// Any single probe bit brings all seven probe items. A mask of 0x3010, for example, gives 1 + 7 +
// 0 + 2 = 10 items per instance.
uint32_t InstancedItemsPerInstance(uint32_t builtinMask)
{
    return 1 + ((builtinMask & kProbeRows) != 0 ? 7 : 0) + ((builtinMask & kOcclusionRow) != 0 ? 1 : 0) + ((builtinMask & kLightmapRows) != 0 ? 2 : 0);
}

// Positions follow the order node, probes, occlusion, lightmap, and must agree with
// InstancedItemsPerInstance. For mask 0x3010 the probes start at 1 and the lightmap vectors at 8.
// An absent set takes no room, so its position equals that of the next set and means something
// only when its rows are in the mask.
InstancedBatchData MakeInstancedBatchData(uint32_t builtinMask, const BatchItem* items, const RenderNode* nodes)
{
    InstancedBatchData batch;
    batch.items = items;
    batch.nodes = nodes;
    batch.itemsPerInstance = InstancedItemsPerInstance(builtinMask);
    batch.shItem = 1;
    batch.occlusionItem = batch.shItem + ((builtinMask & kProbeRows) != 0 ? 7 : 0);
    batch.lightmapItem = batch.occlusionItem + ((builtinMask & kOcclusionRow) != 0 ? 1 : 0);
    return batch;
}

// Cuts the instances wherever the draw key or submesh changes or a chunk fills up. With five
// instances, a limit of 3 and a key change at instance 2, the runs are 0-1 at offset 0, 2 at
// offset 2, and 3-4 at offset 0 of a second chunk. The last one has newDraw false, as only the
// chunk changed.
void SplitInstancedDrawRuns(const InstancedBatchData& batch, uint32_t instanceCount, uint32_t maxInstances, dynamic_array<InstancedDrawRun>& outRuns)
{
    outRuns.clear();
    if (instanceCount == 0 || maxInstances == 0)
        return;
    auto item = [&](uint32_t instance) -> const BatchItem& { return batch.items[size_t(instance) * batch.itemsPerInstance]; };
    InstancedDrawRun run;
    run.newDraw = true;
    uint32_t chunkFirst = 0;
    for (uint32_t i = 1; i < instanceCount; ++i)
    {
        // Comparing with the run's first instance is enough, since every later member has already
        // matched it.
        const BatchItem& current = item(run.firstInstance);
        const BatchItem& next = item(i);
        const bool changed = batch.nodes[next.node].GetDrawKey() != batch.nodes[current.node].GetDrawKey() || next.subMesh != current.subMesh;
        // A run may not reach past its chunk: the slots after the chunk's last are not mapped.
        const bool full = i - chunkFirst >= maxInstances;
        if (!changed && !full)
            continue;
        run.instanceCount = i - run.firstInstance;
        outRuns.push_back(run);
        InstancedDrawRun following;
        following.firstInstance = i;
        following.newDraw = changed;
        // A new chunk restarts at slot 0; otherwise the next run continues right behind this one
        // in the same mapped buffers.
        if (full)
            chunkFirst = i;
        else
            following.bufferOffset = run.bufferOffset + run.instanceCount;
        run = following;
    }
    // The loop emits a run only at a boundary, so the last one is closed here; a single instance
    // gets its run here too.
    run.instanceCount = instanceCount - run.firstInstance;
    outRuns.push_back(run);
}

bool DrawInstancedRenderNodes(const InstancingDrawParams& params, GfxDevice& device, BatchRenderNodeQueue& queue, const BatchItem* items,
    uint32_t itemCount, uint32_t channelMask, InstancedNodePrepareFunction prepare)
{
    if (!InstancesFitInOneDraw(params))
        return false;
    const InstancedBatchData batch = MakeInstancedBatchData(params.builtinMask, items, queue.nodes);
    // Integer division: trailing items that do not make up a whole instance are ignored.
    const uint32_t instances = itemCount / batch.itemsPerInstance;
    if (instances == 0)
        return true;
    const RenderNode& front = queue.nodes[items[0].node];
    // Without matrix rows the whole batch is drawn with the first node's matrix. With them the
    // matrices come per instance, and only the mirroring, again the first node's, is set on the
    // device.
    if ((params.builtinMask & kMatrixRows) == 0)
        SetDeviceWorldMatrixAndType(device, front);
    else
        device.SetMirroredTransform(front.HasOddNegativeScale());

    dynamic_array<InstancedDrawRun> runs(kMemTempAlloc);
    SplitInstancedDrawRuns(batch, instances, params.maxInstances, runs);
    BaseInstanceSheet base;
    InstancingChunkBuffers chunk(params);
    MeshDrawBuffers buffers;
    DrawRangeRecord range;
    bool prepared = false;
    for (const InstancedDrawRun& run : runs)
    {
        const BatchItem& first = items[size_t(run.firstInstance) * batch.itemsPerInstance];
        // Offset 0 marks the first run of a chunk. The whole chunk is packed here, later runs
        // included, and this happens before the prepared check because a following run may draw
        // even if this one cannot.
        if (run.bufferOffset == 0)
        {
            const uint32_t n = std::min(instances - run.firstInstance, params.maxInstances);
            chunk.Map(params, device, n);
            InstancedBatchData from = batch;
            // Rebased so that the job's instance 0 is the chunk's first instance and lands in slot
            // 0.
            from.items = &first;
            const JobGroupHandle fence =
                ScheduleNodePackingJob(params.layout, chunk.mapped.data(), uint32_t(chunk.mapped.size()), 0, n, params.fallbackSheet, from);
            // The job reads the queue's nodes while this loop goes on, so the queue is told about
            // its fence.
            queue.RegisterRenderNodeJobFence(fence);
            chunk.Commit(device, &fence);
        }
        // A run that differs only by chunk reuses the buffers, range and result of the last
        // prepare; after a failed prepare, runs are skipped until the next new draw.
        if (run.newDraw)
            prepared = prepare(device, queue.nodes[first.node], channelMask, first.subMesh, buffers, range);
        if (!prepared)
            continue;
        // The added half keeps truncation to an integer on the right slot: offset 2 is sent as 2.5
        // and cuts to 2.
        base.SetBase(float(run.bufferOffset) + 0.5f);
        device.ApplyPropertySheet(base.Get());
        range.instanceCount = run.instanceCount;
        range.firstInstance = run.bufferOffset;
        DrawRange(device, buffers, range);
    }
    chunk.RestoreBindings(params, device);
    return true;
}

bool DrawMeshInstancedFromCommandBuffer(const InstancingDrawParams& params, GfxDevice& device, const ShaderPropertySheet* callSheet,
    const InstancingLightProbeValues& probes, BatchMesh& mesh, uint32_t subMesh, uint32_t channelMask)
{
    device.SetMirroredTransform(false);
    MeshDrawBuffers buffers;
    DrawRangeRecord range;
    if (!GetSubMeshDrawInfo(mesh, channelMask, subMesh, buffers, range))
        return false;
    PropertySheetServices* sheets = GetPropertySheetServices();
    const uint32_t instanceCount = callSheet != nullptr && sheets != nullptr ? ObjectToWorldCount(*sheets, *callSheet) : 0;
    const InstancingExtraData extra(callSheet, probes.shaSet, probes.shbSet, probes.occlusion, probes.occlusionChannel);

    // The call's own plain values, textures and buffers go with the base instance id.
    BaseInstanceSheet base;
    // A non-null base sheet also proves that sheets is not null, since it is created through the
    // same services.
    if (callSheet != nullptr && base.Get() != nullptr)
    {
        for (int kind = 0; kind < kSheetKindCount; ++kind)
        {
            const int count = sheets->PropertyCount(*callSheet, kind);
            for (int index = 0; index < count; ++index)
            {
                // Numeric values are copied only if the program uses them as plain ones; the rest,
                // such as per-instance arrays, are left out. Textures and buffers skip this test.
                if (kind <= kSheetKindMatrix)
                {
                    const InstancedPropertyUse* use = FindPropertyUse(params, sheets->PropertyAt(*callSheet, kind, index).name);
                    if (use == nullptr || use->kind != kInstancedUsePlain)
                        continue;
                }
                sheets->CopyProperty(*base.Get(), *callSheet, kind, index);
            }
        }
    }
    device.ApplyPropertySheet(base.Get());

    const InstancingDrawParams* record = &params;
    return DrawInstancedChunks(
        params, device, instanceCount,
        [record, &extra](void* const* mapped, uint32_t first, uint32_t n) {
            // The scheduling call copies extra into the job's record, so capturing this local by
            // reference is fine.
            return ScheduleArrayPackingJob(record->layout, mapped, uint32_t(record->buffers.size()), first, n, record->fallbackSheet, extra);
        },
        [&device, &buffers, &range](uint32_t, uint32_t n) {
            // Works on a copy, so the shared range keeps its original values for the next chunk.
            DrawRangeRecord drawn = range;
            drawn.instanceCount = n;
            DrawRange(device, buffers, drawn);
        });
}

// Writes one instance into slot 0 from default extra data, with neither a call sheet nor a
// fallback sheet. Packing runs on the calling thread, so Commit gets no fence. Returns false,
// touching nothing, when the buffers are not runtime sized.
bool FillSingleInstanceConstants(const InstancingDrawParams& params, GfxDevice& device)
{
    if (!params.runtimeSized)
        return false;
    InstancingChunkBuffers chunk(params);
    chunk.Map(params, device, params.maxInstances);
    const InstancingExtraData extra;
    PackInstancedPropertiesFromArrays(params.layout, chunk.mapped.data(), 0, 1, nullptr, extra);
    chunk.Commit(device, nullptr);
    return true;
}

// A sheet passes if it holds no textures or buffers, no arrays, and no value whose kind differs
// from the program's use of that name. Names the program does not use are accepted, as is a null
// sheet.
bool IsSheetCompatibleWithInstancing(const InstancingDrawParams& params, const ShaderPropertySheet* sheet)
{
    PropertySheetServices* sheets = GetPropertySheetServices();
    if (sheet == nullptr || sheets == nullptr)
        return true;
    if (sheets->PropertyCount(*sheet, kSheetKindTexture) != 0 || sheets->PropertyCount(*sheet, kSheetKindBuffer) != 0)
        return false;
    for (int kind = kSheetKindFloat; kind <= kSheetKindMatrix; ++kind)
    {
        const int count = sheets->PropertyCount(*sheet, kind);
        for (int index = 0; index < count; ++index)
        {
            const SheetProperty property = sheets->PropertyAt(*sheet, kind, index);
            if (property.arrayLength != 1)
                return false;
            const InstancedPropertyUse* use = FindPropertyUse(params, property.name);
            if (use != nullptr && use->kind != uint8_t(kind))
                return false;
        }
    }
    return true;
}

JobGroupHandle ScheduleNodePackingJob(const InstancedPropertyList& layout, void* const* mapped, uint32_t bufferCount, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet, const InstancedBatchData& batch)
{
    PackingJobRecord* record = MakePackingJobRecord(layout, mapped, bufferCount, first, count, fallbackSheet);
    record->fromNodes = true;
    record->batch = batch;
    // Ownership passes to the job here; it may already have run and freed the record by the time
    // this returns.
    return ScheduleJob(&RunPackingJob, record);
}

JobGroupHandle ScheduleArrayPackingJob(const InstancedPropertyList& layout, void* const* mapped, uint32_t bufferCount, uint32_t first, uint32_t count,
    const ShaderPropertySheet* fallbackSheet, const InstancingExtraData& extra)
{
    PackingJobRecord* record = MakePackingJobRecord(layout, mapped, bufferCount, first, count, fallbackSheet);
    record->fromNodes = false;
    record->extra = extra;
    return ScheduleJob(&RunPackingJob, record);
}
