// The post-processing of a camera's visible lists: which visible renderers want the
// will-render-object callback, and which belong to a renderer type that has visibility callbacks.
#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int64_t kMinimumEntriesPerJob = 500;

// Private result of one range job. No two jobs push into the same array, so the pushes need no
// lock.
struct VisibleListRangeOutput
{
    dynamic_array<int32_t> positions{kMemDynamicArray};
};

// Shared state of one pass. VisibleListsJob fills it before the range jobs start; they then write
// nothing but their own outputs entry, and the record lives until their results have been
// collected.
struct VisibleListsRecord
{
    CullResults* results = nullptr;
    BlockRange ranges[kRenderNodeSourceCount][kMaxBatchJobCount] = {};
    int32_t rangeCounts[kRenderNodeSourceCount] = {};
    VisibleListRangeOutput outputs[kRenderNodeSourceCount][kMaxBatchJobCount];
    int32_t listOffsets[kRenderNodeSourceCount] = {};
    bool typeHasCallbacks[kRendererTypeCount] = {};
    // Without any, no renderer needs to be looked at for its type.
    bool anyTypeHasCallbacks = false;
    // Flat (list, range) pairs of the range jobs.
    int32_t jobList[kRenderNodeSourceCount * kMaxBatchJobCount] = {};
    int32_t jobRange[kRenderNodeSourceCount * kMaxBatchJobCount] = {};
};

bool WantsCallbacks(const VisibleListsRecord& record, const SceneNode& node)
{
    // A node whose removal waits (its renderer may already be gone) is never handed on.
    if (node.renderer == nullptr || node.IsDisabled())
        return false;
    // The node's own flag settles the question without touching the renderer, so the type is
    // looked up only when the flag is clear and some type has callbacks.
    if ((node.flagsWord & kNodeWantsWillRenderObject) != 0)
        return true;
    if (!record.anyTypeHasCallbacks)
        return false;
    const uint32_t type = static_cast<uint32_t>(node.renderer->GetRendererType());
    // As an unsigned number a negative type would become very large, so this one comparison
    // rejects values outside the table at both ends.
    return type < static_cast<uint32_t>(kRendererTypeCount) && record.typeHasCallbacks[type];
}

void VisibleListRangeJob(void* userData, uint32_t index)
{
    VisibleListsRecord& record = *static_cast<VisibleListsRecord*>(userData);
    const int32_t list = record.jobList[index];
    const int32_t rangeIndex = record.jobRange[index];
    const BlockRange& range = record.ranges[list][rangeIndex];
    const IndexList& visible = record.results->visibleNodes[list];
    const SceneNode* nodes = record.results->visibleNodeSources[list];
    dynamic_array<int32_t>& out = record.outputs[list][rangeIndex].positions;
    for (int64_t k = range.startIndex; k < range.startIndex + range.rangeSize; ++k)
    {
        // Stores the position in the visible list, not the node index: with indices[7] = 42,
        // nodes[42] is tested and 7 is stored. CollectVisibleLists repeats the same lookup.
        if (WantsCallbacks(record, nodes[visible.indices[k]]))
            out.push_back(static_cast<int32_t>(k));
    }
}

// Runs on one thread after the range jobs have ended. Walking lists, then ranges, then positions
// makes the output order independent of which job finished first. Items are appended, so whatever
// the result arrays already hold stays in front.
void CollectVisibleLists(VisibleListsRecord& record)
{
    CullResults& results = *record.results;
    for (int32_t list = 0; list < kRenderNodeSourceCount; ++list)
    {
        const IndexList& visible = results.visibleNodes[list];
        const SceneNode* nodes = results.visibleNodeSources[list];
        for (int32_t r = 0; r < record.rangeCounts[list]; ++r)
        {
            for (int32_t k : record.outputs[list][r].positions)
            {
                const SceneNode& node = nodes[visible.indices[k]];
                VisibleRendererItem item;
                item.renderer = node.renderer;
                item.lodMask = node.GetLODMask();
                if ((node.flagsWord & kNodeWantsWillRenderObject) != 0)
                    results.willRenderObject.push_back(item);
                // A position is stored for either reason, so both are tested again here. One
                // renderer can land in both outputs, and one with only the flag set must not enter
                // a type list.
                const uint32_t type = static_cast<uint32_t>(node.renderer->GetRendererType());
                if (type < static_cast<uint32_t>(kRendererTypeCount) && record.typeHasCallbacks[type])
                    results.perTypeVisible[type].push_back(item);
            }
        }
    }
}

// Depends on the culling jobs, so the visible sizes are final when it splits them. It prepares the
// record, fans out over the ranges, waits, merges and frees the record.
void VisibleListsJob(void* userData)
{
    VisibleListsRecord* record = static_cast<VisibleListsRecord*>(userData);
    CullResults& results = *record->results;
    int32_t offset = 0;
    for (int32_t list = 0; list < kRenderNodeSourceCount; ++list)
    {
        record->listOffsets[list] = offset;
        offset += results.visibleNodes[list].size;
    }
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    for (int32_t type = 0; type < kRendererTypeCount; ++type)
    {
        // Taken once before the fan-out, so the range jobs read plain booleans from the record
        // instead of the global callback lists.
        record->typeHasCallbacks[type] = callbacks.rendererTypeCallbacks[type].GetCount() != 0;
        record->anyTypeHasCallbacks = record->anyTypeHasCallbacks || record->typeHasCallbacks[type];
    }

    int32_t jobCount = 0;
    for (int32_t list = 0; list < kRenderNodeSourceCount; ++list)
    {
        const IndexList& visible = results.visibleNodes[list];
        // A skipped list keeps its range count of zero, and the collecting step then passes over
        // it.
        if (visible.size <= 0 || visible.indices == nullptr || results.visibleNodeSources[list] == nullptr)
            continue;
        record->rangeCounts[list] = SplitIntoBlockRanges(record->ranges[list], visible.size, kMinimumEntriesPerJob);
        for (int32_t r = 0; r < record->rangeCounts[list]; ++r)
        {
            // Flattens the pairs so that one job index is enough: if list 0 splits into two ranges
            // and list 2 into one, the entries are (0,0), (0,1), (2,0), and job 2 handles range 0
            // of list 2.
            record->jobList[jobCount] = list;
            record->jobRange[jobCount] = r;
            ++jobCount;
        }
    }
    if (jobCount > 0)
    {
        JobGroupHandle ranges;
        ScheduleJobForEach(ranges, &VisibleListRangeJob, record, jobCount);
        // The wait is required: the merge reads the jobs' outputs, and the record they use is
        // deleted right after it.
        SyncJobGroup(ranges);
    }
    CollectVisibleLists(*record);
    ORVAN_DELETE(record, kMemTempJobAlloc);
}
}

void ScheduleVisibleRendererLists(CullResults& results)
{
    VisibleListsRecord* record = ORVAN_NEW(VisibleListsRecord, kMemTempJobAlloc);
    if (record == nullptr)
        return;
    // Only the pointer is kept, so the results must stay alive and in place until
    // visibleRendererListsJob has finished.
    record->results = &results;
    ScheduleJobDepends(results.visibleRendererListsJob, &VisibleListsJob, record, results.cullingJob);
}
