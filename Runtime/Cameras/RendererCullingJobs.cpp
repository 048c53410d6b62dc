/*
 * Culls several lists of renderer nodes in parallel jobs and leaves the indices of the visible
 * ones in each list's output. ScheduleRendererCullingJobs cuts a list into slices, CullSlice
 * filters each slice inside its own part of the shared output array, and CompactSlices closes the
 * gaps and frees the job. With occlusion on, list 0 skips the slices and takes its result from the
 * occlusion system in CompactSlices. One occlusion query serves all lists and is released by a
 * last job that runs after them.
 */
#include "Runtime/Cameras/RendererCullingJobs.h"

#include <algorithm>

#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// A range of nodes and, at the same offsets, the part of the output array its job may write. Only
// the first visible entries of that part hold results.
struct CullingSlice
{
    int32_t first = 0;
    int32_t count = 0;
    int32_t visible = 0;
};

// Shared by all slices of one list. Slices write only their own entry and output part, so no lock
// is needed. The parameters, nodes, bounds and output are held by pointer and must outlive the
// jobs.
struct RendererListJob
{
    const SceneCullingParameters* parameters = nullptr;
    IRendererOcclusionSystem* occlusion = nullptr;
    int32_t query = -1;
    RendererCullingList list;
    int position = 0;
    bool useOcclusion = false;
    void (*cullingCallback)(int, const AABB*, IndexList&, void*) = nullptr;
    void* cullingUserData = nullptr;
    int32_t sliceCount = 0;
    CullingSlice slices[kMaxBatchJobCount];
};

struct OcclusionQueryRelease
{
    IRendererOcclusionSystem* occlusion = nullptr;
    int32_t query = -1;
};

// The survivors the occlusion system covers go through it, the others through the frustum test;
// both end merged in ascending order.
void CullSplitList(RendererListJob& job, IndexList& slice, int32_t* scratch)
{
    IndexList others(scratch, 0, slice.size);
    SplitOcclusionCandidates(job.list.nodes, slice, others);
    job.occlusion->CullList(job.query, job.position, job.list.nodes, job.list.bounds, slice);
    FrustumCullIndexList(job.parameters->cullingParameters, job.list.bounds, others);
    // This fits because the split only divides the slice's entries and culling only removes some,
    // so both parts together never exceed the original count.
    std::copy(others.indices, others.indices + others.size, slice.indices + slice.size);
    slice.size += others.size;
    std::sort(slice.indices, slice.indices + slice.size);
}

void CullSlice(void* userData, uint32_t index)
{
    RendererListJob& job = *static_cast<RendererListJob*>(userData);
    CullingSlice& part = job.slices[index];
    // The occlusion system produces this list as a whole in CompactSlices.
    if (job.position == 0 && job.useOcclusion)
        return;
    // Starts empty, with the slice's node count as capacity, directly in the output array at the
    // slice's offset.
    IndexList slice(job.list.output->indices + part.first, 0, part.count);
    CollectNodeRange(*job.parameters, job.list.nodes, part.first, part.first + part.count, slice);
    if (!job.useOcclusion)
        FrustumCullIndexList(job.parameters->cullingParameters, job.list.bounds, slice);
    else if (job.position != 1)
        job.occlusion->CullList(job.query, job.position, job.list.nodes, job.list.bounds, slice);
    else if (slice.size < kRendererCullingStackListSize)
    {
        // Short slices avoid an allocation by using the stack; longer ones take the heap branch.
        int32_t scratch[kRendererCullingStackListSize];
        CullSplitList(job, slice, scratch);
    }
    else
    {
        int32_t* scratch = static_cast<int32_t*>(ORVAN_MALLOC(kMemTempJobAlloc, sizeof(int32_t) * size_t(slice.size)));
        CullSplitList(job, slice, scratch);
        ORVAN_FREE(kMemTempJobAlloc, scratch);
    }
    LayerDistanceCullIndexList(job.parameters->cullingParameters, job.list.nodes, job.list.bounds, slice);
    if (job.cullingCallback != nullptr)
    {
        // The count before the callback is the upper limit afterwards: the callback may drop
        // entries but not add any.
        const int32_t before = slice.size;
        job.cullingCallback(job.position, job.list.bounds, slice, job.cullingUserData);
        // Growing would run into the next slice's part of the list.
        slice.size = std::clamp(slice.size, 0, before);
    }
    part.visible = slice.size;
}

void CompactSlices(void* userData)
{
    RendererListJob* job = static_cast<RendererListJob*>(userData);
    IndexList& out = *job->list.output;
    if (job->position == 0 && job->useOcclusion)
    {
        // Emptied first, so that only what the occlusion system produces remains.
        out.size = 0;
        job->occlusion->ProduceStaticList(job->query, out);
        out.size = std::min(out.size, out.reservedSize);
        RefilterVisibleIndexList(*job->parameters, job->list.nodes, job->list.bounds, out);
    }
    else
    {
        // Slices of 100 nodes with 40 and 70 visible: the first stays in place, the second moves
        // from 100-169 to 40-109, and the size becomes 110. Targets lie at or before their
        // sources, so going forward overwrites nothing still needed; a slice already in place is
        // skipped because std::copy may not start its target inside the source.
        int32_t total = 0;
        for (int32_t k = 0; k < job->sliceCount; ++k)
        {
            const CullingSlice& part = job->slices[k];
            if (part.first != total)
                std::copy(out.indices + part.first, out.indices + part.first + part.visible, out.indices + total);
            total += part.visible;
        }
        out.size = total;
    }
    // The job is freed here, after the last use of its slices.
    ORVAN_DELETE(job, kMemTempJobAlloc);
}

void ReleaseOcclusionQuery(void* userData)
{
    OcclusionQueryRelease* release = static_cast<OcclusionQueryRelease*>(userData);
    release->occlusion->ReleaseQuery(release->query);
    ORVAN_DELETE(release, kMemTempJobAlloc);
}

bool HasNodes(const RendererCullingList& list)
{
    // The output must hold all nodes, not just the visible ones, because slices write at their
    // node offsets before compaction.
    return list.nodeCount > 0 && list.nodes != nullptr && list.bounds != nullptr && list.output != nullptr &&
           list.output->indices != nullptr && list.output->reservedSize >= list.nodeCount;
}
}

int CountRendererLists(const RendererCullingInput& input)
{
    // A looser test than HasNodes: a list with a node pointer but a node count of 0 is counted,
    // though no job is scheduled for it.
    int count = 0;
    for (const RendererCullingList& list : input.lists)
        count += list.nodes != nullptr ? 1 : 0;
    return count;
}

void ScheduleRendererCullingJobs(const RendererCullingInput& input, JobGroupHandle dependency, JobGroupHandle& out)
{
    // A request for occlusion without a system falls back to frustum culling.
    const bool useOcclusion = input.useOcclusion && input.occlusion != nullptr;
    const int32_t query = useOcclusion ? input.occlusion->AcquireQuery() : -1;
    JobGroupHandle fences[kRendererCullingListCount];
    int32_t fenceCount = 0;
    for (int position = 0; position < kRendererCullingListCount; ++position)
    {
        const RendererCullingList& list = input.lists[position];
        if (!HasNodes(list))
            continue;
        RendererListJob* job = ORVAN_NEW(RendererListJob, kMemTempJobAlloc);
        job->parameters = input.parameters;
        job->occlusion = input.occlusion;
        job->query = query;
        job->list = list;
        job->position = position;
        job->useOcclusion = useOcclusion;
        job->cullingCallback = input.cullingCallback;
        job->cullingUserData = input.cullingUserData;
        if (position == 0 && useOcclusion)
        {
            // One slice is enough, as CullSlice returns at once for this list and CompactSlices
            // does the work.
            job->sliceCount = 1;
            job->slices[0].count = list.nodeCount;
        }
        else
        {
            BlockRange ranges[kMaxBatchJobCount];
            job->sliceCount = SplitIntoBlockRanges(ranges, list.nodeCount, kRendererCullingNodesPerJob);
            if (job->sliceCount == 0)
            {
                // When the split yields no ranges, a single one covers the whole list so that no
                // node is lost.
                ranges[0] = BlockRange{0, list.nodeCount, 1};
                job->sliceCount = 1;
            }
            for (int32_t k = 0; k < job->sliceCount; ++k)
            {
                job->slices[k].first = int32_t(ranges[k].startIndex);
                job->slices[k].count = int32_t(ranges[k].rangeSize);
            }
        }
        ScheduleJobForEachDepends(fences[fenceCount++], &CullSlice, job, job->sliceCount, dependency, &CompactSlices);
    }
    out = CombineJobDependencies(fences, fenceCount);
    if (query != -1)
    {
        OcclusionQueryRelease* release = ORVAN_NEW(OcclusionQueryRelease, kMemTempJobAlloc);
        release->occlusion = input.occlusion;
        release->query = query;
        // Copied because out is also the handle the next call fills. Waiting on out then covers
        // the release as well as the culling. If no list had nodes, the release waits on the
        // incoming dependency instead.
        JobGroupHandle after = out;
        ScheduleJobDepends(out, &ReleaseOcclusionQuery, release, after.group != nullptr ? after : dependency);
    }
}
