// Building a render-node queue from the visible lists: the per-type callback table, the build
// jobs with their gap-closing merge, and the main-thread pass for deferred renderers and extra
// node providers.
#include <algorithm>
#include <new>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/ProjectorRenderNodes.h"
#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

// State of one build, from preparation to integration. The jobs and their merge reach it through a
// raw pointer, so it lives on the heap until integration has waited for them and deletes it.
struct RenderNodeBuildRecord
{
    RenderNodeQueue* queue = nullptr;
    RenderNodeBuildInput input;
    // Where each list starts in the concatenation of the lists.
    int32_t listStarts[kRenderNodeListCount] = {};
    // Zero for a list that lacks indices or nodes, which keeps every later loop from touching its
    // pointers.
    int32_t listSizes[kRenderNodeListCount] = {};
    int32_t entryCount = 0;
    // Nodes already in the queue before this build; everything is written after them.
    int32_t base = 0;
    // Node count the queue is given up front, so that jobs never have to grow the array they
    // share. Integration compares the final count with it.
    int32_t capacity = 0;
    int32_t jobCount = 0;
    // Each job's share of the concatenated entries. The same offsets, added to the base, give the
    // job its own stretch of node slots.
    BlockRange ranges[kMaxRenderNodeBuildJobs] = {};
    RenderNodeBuildContext contexts[kMaxRenderNodeBuildJobs];
    // One context per renderer type, shared by all jobs of the build and by the main-thread pass.
    void* typeContexts[kRenderNodeTypeTableSize] = {};
    JobGroupHandle jobs;
};

namespace
{
// Jobs read this table while they run, and a type's context is created and destroyed through it,
// so entries should change only between builds.
RenderNodeTypeCallbacks s_TypeCallbacks[kRenderNodeTypeTableSize];
const RenderNodeTypeCallbacks kNoTypeCallbacks;

// -1 stands for an entry without a renderer; callers have to test for it before indexing the type
// table.
int32_t TypeOfEntry(const RenderNodeBuildContext& context, int32_t position)
{
    const BaseRenderer* renderer = context.nodes[context.indices[position]].renderer;
    return renderer != nullptr ? static_cast<int32_t>(renderer->GetRendererData().flags & kRendererTypeMask) : -1;
}

// The end of the run of entries of the current entry's type.
int32_t RunEnd(const RenderNodeBuildContext& context)
{
    const int32_t type = TypeOfEntry(context, context.position);
    int32_t end = context.position + 1;
    while (end < context.end && TypeOfEntry(context, end) == type)
        ++end;
    return end;
}

// Writes no nodes: every enabled entry of the run is left to the main thread. The loop advances
// the context's own position because deferring records that position.
void DefaultBuildNodesJob(RenderNodeBuildContext& context)
{
    const int32_t end = RunEnd(context);
    for (; context.position < end; ++context.position)
    {
        if (!context.CurrentNode().IsDisabled())
            DeferRenderNode(context);
    }
}

void DefaultBuildNodesMainThread(RenderNodeBuildContext& context)
{
    const int32_t end = RunEnd(context);
    for (; context.position < end; ++context.position)
    {
        const SceneNode& sceneNode = context.CurrentNode();
        // The slot is constructed before the renderer sees it, so if the renderer gives up, the
        // release below finds either empty references or ones it really took.
        if (sceneNode.renderer == nullptr || AcquireRenderNodes(context, 1) == nullptr)
            continue;
        RenderNodePrepareContext prepare;
        prepare.lodFade = ComputeRenderNodeLODFade(sceneNode, context.lodData);
        prepare.nodeIndex = static_cast<uint32_t>(context.writeCursor);
        prepare.buffer = &context.allocator;
        prepare.lightProbes = context.lightProbes;
        prepare.queue = context.queue;
        // The node array is fetched after the slot was acquired, since acquiring may have grown
        // it. The renderer returns the last node it wrote: with the cursor at 10 and a result of
        // 12, three nodes were made and the cursor moves to 13.
        const uint32_t last = sceneNode.renderer->BuildRenderNode(context.queue->GetNodes(), prepare);
        if (last == kNoRenderNode)
        {
            // References a renderer took before giving up go with the slot.
            ReleaseRenderNodeReferences(context.queue->GetNode(static_cast<size_t>(context.writeCursor)));
            continue;
        }
        context.writeCursor = static_cast<int32_t>(last) + 1;
    }
}

// A type's preparation function over the run at the current position: the run's scene nodes as
// culled items, the nodes written from the write cursor on. Items a job hands back are deferred to
// the main thread, and so are those a job has no room left for.
void PrepareRun(RenderNodeBuildContext& context, RenderNodePreparationFunction prepare, int32_t nodesPerItem)
{
    const int32_t start = context.position;
    const int32_t end = RunEnd(context);
    for (int32_t i = start; i < end; ++i)
    {
        const SceneNode& sceneNode = context.nodes[context.indices[i]];
        // Deferring stores the context's position, so it has to follow the loop index.
        context.position = i;
        if (sceneNode.renderer == nullptr || sceneNode.IsDisabled())
            continue;
        // A job's range has one slot per entry, so two-node items can run out of room. With 5
        // slots, two items take 4 and the third would end at 6, so it is deferred. On the main
        // thread a failure means the queue couldn't grow, and the item is dropped.
        if (AcquireRenderNodes(context, nodesPerItem) == nullptr)
        {
            if (!context.mainThread)
                DeferRenderNode(context);
            continue;
        }
        VisibleRendererItem item{sceneNode.renderer, sceneNode.GetLODMask(), 0};
        dynamic_array<uint32_t> handedBack(kMemTempJobAlloc);
        RenderNodePreparationContext preparation;
        preparation.nodes = context.queue->GetNodes();
        preparation.nodeIndex = static_cast<uint32_t>(context.writeCursor);
        // An end index, not a count: with the cursor at 20 and two nodes per item it is 22.
        preparation.nodeCapacity = preparation.nodeIndex + static_cast<uint32_t>(nodesPerItem);
        preparation.items = &item;
        preparation.itemCount = 1;
        preparation.arena = &context.allocator;
        preparation.lodFade = ComputeRenderNodeLODFade(sceneNode, context.lodData);
        preparation.cullingFlags = context.lightProbes != nullptr ? kPreparationUsesLightProbes : 0u;
        preparation.lightProbes = context.lightProbes;
        // Only a job may hand items back; there is no later pass for the main thread to defer to.
        preparation.handedBack = context.mainThread ? nullptr : &handedBack;
        prepare(preparation);
        if (!handedBack.empty())
            DeferRenderNode(context);
        // The function moves the index past what it wrote. If it wrote nothing, the cursor stays
        // and the next item reuses the slot.
        context.writeCursor = static_cast<int32_t>(preparation.nodeIndex);
    }
    context.position = end;
}

int32_t NodesPerItem(int32_t type)
{
    if (type < 0 || type >= kRenderNodeTypeTableSize)
        return 1;
    return (s_TypeCallbacks[type].preparation.flags & kRenderNodePreparationTwoNodesPerItem) != 0 ? 2 : 1;
}

void PreparedBuildNodesJob(RenderNodeBuildContext& context)
{
    // The type indexes the table unchecked: this function is only selected for types that passed
    // the range check.
    const int32_t type = TypeOfEntry(context, context.position);
    PrepareRun(context, s_TypeCallbacks[type].preparation.job, NodesPerItem(type));
}

void PreparedBuildNodesMainThread(RenderNodeBuildContext& context)
{
    const int32_t type = TypeOfEntry(context, context.position);
    PrepareRun(context, s_TypeCallbacks[type].preparation.mainThread, NodesPerItem(type));
}

// The extra slot of every item whose type makes two nodes.
int32_t CountSecondNodeSlots(const RenderNodeBuildInput& input, const int32_t* sizes)
{
    // Looks at the table first, so the walk over all visible entries is skipped when no type makes
    // two nodes.
    bool anyType = false;
    for (int32_t type = 0; type < kRenderNodeTypeTableSize && !anyType; ++type)
        anyType = NodesPerItem(type) == 2;
    if (!anyType)
        return 0;
    int32_t slots = 0;
    for (int32_t list = 0; list < kRenderNodeListCount; ++list)
    {
        const RenderNodeListSource& source = input.lists[list];
        for (int32_t i = 0; i < sizes[list]; ++i)
        {
            const BaseRenderer* renderer = source.nodes[source.list->indices[i]].renderer;
            if (renderer != nullptr && NodesPerItem(static_cast<int32_t>(renderer->GetRendererData().flags & kRendererTypeMask)) == 2)
                ++slots;
        }
    }
    return slots;
}

bool HasPreparation(int32_t type, bool job)
{
    const RenderNodePreparationEntry& entry = s_TypeCallbacks[type].preparation;
    // A job function alone is not enough, because items it hands back need the main-thread
    // function.
    return entry.mainThread != nullptr && (!job || entry.job != nullptr);
}

RenderNodeBuildFunction JobFunctionOf(int32_t type)
{
    if (type < 0 || type >= kRenderNodeTypeTableSize)
        return &DefaultBuildNodesJob;
    // A build function for the main thread takes precedence over a preparation. With one set but
    // no job function, the job defers all entries of the type. A job function without a
    // main-thread one is ignored, and the type uses its preparation if both of that one's
    // functions are set, or else the deferring default.
    if (s_TypeCallbacks[type].buildNodesMainThread == nullptr || s_TypeCallbacks[type].buildNodesJob == nullptr)
        return s_TypeCallbacks[type].buildNodesMainThread == nullptr && HasPreparation(type, true) ? &PreparedBuildNodesJob
                                                                                                   : &DefaultBuildNodesJob;
    return s_TypeCallbacks[type].buildNodesJob;
}

RenderNodeBuildFunction MainThreadFunctionOf(int32_t type)
{
    if (type < 0 || type >= kRenderNodeTypeTableSize)
        return &DefaultBuildNodesMainThread;
    // Follows the same precedence as the job side, so a deferred entry is built by the counterpart
    // of the function that deferred it.
    if (s_TypeCallbacks[type].buildNodesMainThread == nullptr)
        return HasPreparation(type, false) ? &PreparedBuildNodesMainThread : &DefaultBuildNodesMainThread;
    return s_TypeCallbacks[type].buildNodesMainThread;
}

// Changes only the list's pointers; the caller sets position and end to match.
void SelectList(RenderNodeBuildRecord& record, RenderNodeBuildContext& context, int32_t list)
{
    const RenderNodeListSource& source = record.input.lists[list];
    context.listIndex = list;
    context.indices = source.list != nullptr ? source.list->indices : nullptr;
    context.nodes = source.nodes;
    context.bounds = source.bounds;
    context.extraData = source.extraData;
}

// Calls the function for the run at the current position; a function that consumed nothing is
// stepped past the entry so a faulty callback cannot stall the build.
void BuildRun(RenderNodeBuildContext& context, RenderNodeBuildFunction function)
{
    const int32_t before = context.position;
    function(context);
    if (context.position <= before)
        context.position = before + 1;
}

void RenderNodeBuildJob(void* userData, uint32_t jobIndex)
{
    RenderNodeBuildRecord& record = *static_cast<RenderNodeBuildRecord*>(userData);
    RenderNodeBuildContext& context = record.contexts[jobIndex];
    const int64_t start = record.ranges[jobIndex].startIndex;
    const int64_t stop = start + record.ranges[jobIndex].rangeSize;
    // A job's range can span several lists, so it is intersected with each. With lists of 100 and
    // 50 entries, the range 80 to 130 covers positions 80 to 99 of the first and 0 to 29 of the
    // second. A run cut by a range boundary is built in parts by both jobs.
    for (int32_t list = 0; list < kRenderNodeListCount; ++list)
    {
        const int64_t listStart = record.listStarts[list];
        const int64_t listStop = listStart + record.listSizes[list];
        const int64_t from = std::max(start, listStart);
        const int64_t to = std::min(stop, listStop);
        if (from >= to)
            continue;
        SelectList(record, context, list);
        context.position = static_cast<int32_t>(from - listStart);
        context.end = static_cast<int32_t>(to - listStart);
        while (context.position < context.end)
        {
            const int32_t type = TypeOfEntry(context, context.position);
            // Entries without a renderer produce no node; the slot they leave unused is closed by
            // the merge.
            if (type < 0)
            {
                ++context.position;
                continue;
            }
            context.typeContext = type < kRenderNodeTypeTableSize ? record.typeContexts[type] : nullptr;
            BuildRun(context, JobFunctionOf(type));
        }
    }
}

// Runs once the build jobs are done. A job that deferred or skipped entries wrote fewer nodes than
// its range has slots, and the difference between cursor and start tells how many.
void MergeRenderNodeJobs(void* userData)
{
    RenderNodeBuildRecord& record = *static_cast<RenderNodeBuildRecord*>(userData);
    IndexRange written[kMaxRenderNodeBuildJobs];
    int64_t sizes[kMaxRenderNodeBuildJobs];
    for (int32_t j = 0; j < record.jobCount; ++j)
    {
        const int64_t start = record.base + record.ranges[j].startIndex;
        written[j].start = static_cast<int32_t>(start);
        written[j].count = record.contexts[j].writeCursor - start;
        sizes[j] = record.ranges[j].rangeSize;
    }
    const int32_t prepared = MergeRenderNodeRanges(record.queue->GetNodes(), written, sizes, record.jobCount);
    // Never drops below the nodes that were in the queue before the build, even if no job wrote
    // anything.
    record.queue->preparedNodeCount = std::max(prepared, record.base);
}
}

// Constructs the slots but leaves the cursor alone, so the caller advances it by what it really
// wrote. On the main thread the array may grow, which makes node pointers taken earlier unusable.
// A job can't grow it, as other jobs are writing to it, and gets null at its limit instead.
RenderNode* AcquireRenderNodes(RenderNodeBuildContext& context, int32_t count)
{
    if (count <= 0 || context.queue == nullptr)
        return nullptr;
    const int32_t end = context.writeCursor + count;
    if (context.mainThread)
    {
        if (!context.queue->EnsureNodeCount(static_cast<size_t>(end)))
            return nullptr;
    }
    else if (end > context.writeLimit)
    {
        return nullptr;
    }
    RenderNode* nodes = context.queue->GetNodes() + context.writeCursor;
    // Slots may hold uninitialised bytes or leftover copies of nodes the merge moved. Constructing
    // over them without releasing is right, because the references belong to the moved copy.
    for (int32_t i = 0; i < count; ++i)
        new (&nodes[i]) RenderNode();
    return nodes;
}

void DeferRenderNode(RenderNodeBuildContext& context)
{
    // Stores where the entry is, not the node itself; integration selects the list again and looks
    // it up.
    context.deferred.push_back(RenderNodeDeferredEntry{context.listIndex, context.position});
}

float ComputeRenderNodeLODFade(const SceneNode& node, const LODDataArray* lodData)
{
    const uint32_t group = node.GetLODGroup();
    const uint8_t mask = node.GetLODMask();
    if (group == 0 || mask == 0 || lodData == nullptr)
        return 0.0f;
    // A stale group or set index reads nothing.
    const uint32_t set = node.GetLODDataIndex();
    if (set >= lodData->setCount || group >= lodData->sets[set].count)
        return 0.0f;
    const LODDataSet& data = lodData->sets[set];
    // The fade applies only if the node's LOD is among those active in its group.
    if ((data.activeLODMasks[group] & mask) == 0 || data.lodFades == nullptr)
        return 0.0f;
    return data.lodFades[group];
}

void RegisterRenderNodeTypeCallbacks(int32_t rendererType, RenderNodeBuildFunction buildNodesMainThread, RenderNodeBuildFunction buildNodesJob,
    RenderNodeCreateJobContext createJobContext, RenderNodeDestroyJobContext destroyJobContext)
{
    if (rendererType < 0 || rendererType >= kRenderNodeTypeTableSize)
    {
        ErrorString("RegisterRenderNodeTypeCallbacks: renderer type out of range.");
        return;
    }
    // Replaces all four functions, null ones included, and leaves the type's preparation as it
    // was.
    RenderNodeTypeCallbacks& entry = s_TypeCallbacks[rendererType];
    entry.buildNodesMainThread = buildNodesMainThread;
    entry.buildNodesJob = buildNodesJob;
    entry.createJobContext = createJobContext;
    entry.destroyJobContext = destroyJobContext;
}

bool RegisterRenderNodePreparation(uint32_t rendererType, RenderNodePreparationFunction mainThread, RenderNodePreparationFunction job,
    void (*extra)(), uint32_t flags)
{
    if (rendererType >= kRenderNodePreparationTypeCount)
        return false;
    // Overwrites any earlier preparation of the type, flags included. The flags also determine how
    // many slots a build reserves per item.
    s_TypeCallbacks[rendererType].preparation = RenderNodePreparationEntry{mainThread, job, extra, flags};
    return true;
}

void UnregisterRenderNodePreparation(uint32_t rendererType)
{
    if (rendererType < kRenderNodePreparationTypeCount)
        s_TypeCallbacks[rendererType].preparation = RenderNodePreparationEntry{};
}

const RenderNodePreparationEntry& GetRenderNodePreparation(uint32_t rendererType)
{
    return rendererType < kRenderNodePreparationTypeCount ? s_TypeCallbacks[rendererType].preparation : kNoTypeCallbacks.preparation;
}

const RenderNodeTypeCallbacks& GetRenderNodeTypeCallbacks(int32_t rendererType)
{
    if (rendererType < 0 || rendererType >= kRenderNodeTypeTableSize)
        return kNoTypeCallbacks;
    return s_TypeCallbacks[rendererType];
}

// Fills each job's unused slots with nodes taken from the back, so the prepared nodes end up
// contiguous but not in their original order. With ranges of 4 starting at 0 and 4, holding 2 and
// 3 nodes, slots 2 and 3 receive nodes 6 and 5, and the end is 5. Nodes are copied without
// touching reference counts: the old slot lies past the new end and must not be released.
int32_t MergeRenderNodeRanges(RenderNode* nodes, IndexRange* ranges, const int64_t* sizes, int32_t jobCount)
{
    for (int32_t j = 0; j < jobCount; ++j)
    {
        while (ranges[j].count < sizes[j])
        {
            const int64_t from = TakeItemFromBack(ranges, jobCount, j);
            if (from < 0)
                return static_cast<int32_t>(GetLastRangeEnd(ranges, jobCount));
            nodes[ranges[j].start + ranges[j].count] = nodes[from];
            ++ranges[j].count;
        }
    }
    return static_cast<int32_t>(GetLastRangeEnd(ranges, jobCount));
}

// Starts a build and returns its record, which must be passed to integration exactly once. Until
// then the queue must not be changed, since jobs write into its array. Null, with the queue
// untouched, means there were no entries and no extra nodes, or no memory for the record.
RenderNodeBuildRecord* PrepareRenderNodes(RenderNodeQueue& queue, const RenderNodeBuildInput& input)
{
    int32_t sum = 0;
    int32_t sizes[kRenderNodeListCount] = {};
    for (int32_t list = 0; list < kRenderNodeListCount; ++list)
    {
        const RenderNodeListSource& source = input.lists[list];
        if (source.list != nullptr && source.list->indices != nullptr && source.nodes != nullptr && source.list->size > 0)
            sizes[list] = source.list->size;
        sum += sizes[list];
    }
    const int32_t extra = std::max(input.extraNodeCount, 0);
    if (extra == 0 && sum == 0)
        return nullptr;

    RenderNodeBuildRecord* record = ORVAN_NEW(RenderNodeBuildRecord, kMemTempJobAlloc);
    if (record == nullptr)
        return nullptr;
    record->queue = &queue;
    record->input = input;
    record->entryCount = sum;
    for (int32_t list = 0, start = 0; list < kRenderNodeListCount; ++list)
    {
        record->listStarts[list] = start;
        record->listSizes[list] = sizes[list];
        start += sizes[list];
    }
    // Created here on the calling thread, before any job that might use them is scheduled.
    for (int32_t type = 0; type < kRenderNodeTypeTableSize; ++type)
    {
        if (s_TypeCallbacks[type].createJobContext != nullptr)
            record->typeContexts[type] = s_TypeCallbacks[type].createJobContext();
    }
    record->base = static_cast<int32_t>(queue.GetNodeCount());
    const int32_t projectors = (input.flags & kRenderNodeBuildIncludeProjectors) != 0 ? CountRegisteredProjectors() : 0;
    // An upper estimate for sizing. With 10 nodes already present, 100 entries, 5 extra nodes, 20
    // two-node items and no projectors it is 135. The jobs use only the first 100 slots after the
    // base; the rest leaves room for the main-thread steps.
    record->capacity = record->base + sum + extra + CountSecondNodeSlots(input, sizes) + projectors;
    // Must come before scheduling, because the jobs index straight into the resized array.
    queue.SetNodeCount(static_cast<size_t>(record->capacity));
    queue.preparedNodeCount = record->base;
    queue.projectorNodeCount = 0;

    if (sum > 0)
    {
        // A negative override means the splitter picks the worker count itself.
        record->jobCount = input.workerCountOverride >= 0
            ? SplitIntoBlockRanges(record->ranges, sum, kMinRenderNodesPerJob, input.workerCountOverride)
            : SplitIntoBlockRanges(record->ranges, sum, kMinRenderNodesPerJob);
    }
    // All contexts are set up, not just those with a job, because providers and projectors
    // allocate from the first one even when no job runs.
    for (int32_t j = 0; j < kMaxRenderNodeBuildJobs; ++j)
    {
        RenderNodeBuildContext& context = record->contexts[j];
        context.queue = &queue;
        // A page only when the job's renderers ask for bytes.
        context.allocator.Reset();
        // Pages come from the queue's allocator and not from the record, as nodes still point into
        // them after the record is deleted.
        context.allocator.allocator = &queue.GetAllocator();
        context.lodData = input.lodData;
        context.lightProbes = input.lightProbes;
        context.writeCursor = record->base + static_cast<int32_t>(record->ranges[j].startIndex);
        context.writeLimit = context.writeCursor + static_cast<int32_t>(record->ranges[j].rangeSize);
    }
    if (record->jobCount > 0)
    {
        ScheduleJobForEachDepends(record->jobs, &RenderNodeBuildJob, record, record->jobCount, input.dependency, &MergeRenderNodeJobs);
    }
    return record;
}

bool IntegrateRenderNodes(RenderNodeBuildRecord* record, const RenderNodeProvider* providers, int32_t providerCount)
{
    if (record == nullptr)
        return false;
    // Nothing the jobs or the merge wrote, the prepared count included, may be read before this
    // wait.
    SyncJobGroup(record->jobs);
    RenderNodeQueue& queue = *record->queue;

    for (int32_t j = 0; j < record->jobCount; ++j)
    {
        RenderNodeBuildContext& context = record->contexts[j];
        // Lets acquired slots grow the queue from here on. The cursor moves from the job's own
        // range to the end of the merged nodes, where deferred entries are appended.
        context.mainThread = true;
        context.writeCursor = queue.preparedNodeCount;
        for (const RenderNodeDeferredEntry& entry : context.deferred)
        {
            SelectList(*record, context, entry.list);
            context.position = entry.position;
            // Each deferred entry is a run of its own, so neighbours that a job already built are
            // not built again.
            context.end = entry.position + 1;
            const int32_t type = TypeOfEntry(context, context.position);
            if (type < 0)
                continue;
            context.typeContext = type < kRenderNodeTypeTableSize ? record->typeContexts[type] : nullptr;
            BuildRun(context, MainThreadFunctionOf(type));
        }
        queue.preparedNodeCount = context.writeCursor;
    }

    const uint32_t flags = record->input.flags;
    for (int32_t i = 0; i < providerCount; ++i)
    {
        const RenderNodeProvider& provider = providers[i];
        if (provider.appendNodes == nullptr)
            continue;
        const LightProbeContext* lighting = (flags & kRenderNodeBuildProvidersGetLighting) != 0 ? record->input.lightProbes : nullptr;
        // A provider appends after the count it is given and returns the new one, so each starts
        // where the previous stopped. Its return value is taken as it is.
        queue.preparedNodeCount = provider.appendNodes(queue, queue.preparedNodeCount, record->input.extraData, lighting,
            record->contexts[0].allocator, provider.userData);
    }

    queue.projectorNodeCount = 0;
    // Projector nodes follow the prepared ones and are counted apart from them, so this has to
    // come after every other append.
    if ((flags & kRenderNodeBuildIncludeProjectors) != 0 && CountRegisteredProjectors() > 0)
        queue.projectorNodeCount = AppendProjectorRenderNodes(queue, record->contexts[0].allocator);
    const int32_t finalCount = queue.preparedNodeCount + queue.projectorNodeCount;
    // Drops the slots reserved for entries that were disabled or built nothing, or takes in nodes
    // added beyond the estimate.
    queue.SetNodeCount(static_cast<size_t>(finalCount));
    for (int32_t type = 0; type < kRenderNodeTypeTableSize; ++type)
    {
        if (record->typeContexts[type] != nullptr && s_TypeCallbacks[type].destroyJobContext != nullptr)
            s_TypeCallbacks[type].destroyJobContext(record->typeContexts[type]);
    }
    // True when the final count differs from the estimate, not when nodes were added: a build that
    // fills its reservation exactly returns false.
    const bool changed = finalCount != record->capacity;
    ORVAN_DELETE(record, kMemTempJobAlloc);
    return changed;
}

// Builds and integrates in one call, so the pointers taken from the cull results only need to stay
// valid until it returns. The providers' counts reserve room, and they also decide whether a build
// happens: with empty lists and a total of 0 no record is made, no provider is asked to append,
// and the result is false.
bool PrepareCameraRenderNodes(RenderNodeQueue& queue, const CullResults& results, const RenderNodeProvider* providers, int32_t providerCount,
    uint32_t flags, const LightProbeContext* lightProbes)
{
    RenderNodeBuildInput input;
    for (int32_t list = 0; list < kRenderNodeListCount; ++list)
    {
        input.lists[list].list = &results.visibleNodes[list];
        input.lists[list].nodes = results.visibleNodeSources[list];
        input.lists[list].bounds = results.visibleBoundsSources[list];
    }
    for (int32_t i = 0; i < providerCount; ++i)
    {
        if (providers[i].getNodeCount != nullptr)
            input.extraNodeCount += providers[i].getNodeCount(providers[i].userData);
    }
    input.flags = flags;
    input.lodData = &results.sceneCullingParameters.lodData;
    input.lightProbes = lightProbes;
    return IntegrateRenderNodes(PrepareRenderNodes(queue, input), providers, providerCount);
}
