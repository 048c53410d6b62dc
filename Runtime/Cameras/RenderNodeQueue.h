#pragma once
// The render nodes one rendering of one camera (or one shadow map, depth texture or similar pass)
// draws from, with the block allocator their per-node data comes from. Renderers fill the nodes
// from the visible lists of culling: most types in parallel jobs through a per-type callback
// table, the others deferred to the main thread; extra node providers append after them. The
// queue owns the references its nodes hold and each node's cleanup callback.
//
//     RenderNodeQueue queue(kMemTempJobAlloc);
//     RenderNodeBuildRecord* build = PrepareRenderNodes(queue, input);   // schedules the jobs
//     ...                                                                // other main-thread work
//     IntegrateRenderNodes(build, providers, providerCount);             // waits, builds the rest
//     ... draw queue.GetNodes()[0 .. queue.GetNodeCount())
#include <cstdint>
#include <utility>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobGroupHandle.h"

class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemLabelId label = kMemTempJobAlloc);
    // Waits for the graphics jobs that still read the nodes, then cleans up.
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // Room for count more nodes without moving the array while they are built.
    bool Reserve(size_t count);
    // Main thread: builds the renderer's node at the end (room is made first); false when the
    // renderer adds none this frame.
    bool AddRenderer(BaseRenderer& renderer, float lodFade, const LightProbeContext* lightProbes = nullptr);
    // Main thread: the array holds at least count nodes afterwards (new ones default-filled);
    // false when memory runs out. Pointers into the array are invalid after it grew.
    bool EnsureNodeCount(size_t count);
    // Sets the node count exactly (growing default-filled, shrinking without cleanup).
    bool SetNodeCount(size_t count);
    // Each node's cleanup callback once, its sheet and material references dropped, the storage
    // and the block allocator released, both counts 0. Syncs the fences first.
    void Clear();
    // Count default nodes at the end for a preparation pass to fill; null when they cannot be had.
    RenderNode* AppendNodes(size_t count);
    // Drops the nodes from count on that a pass reserved and did not fill (they hold nothing).
    void TruncateNodes(size_t count);

    size_t GetNodeCount() const { return m_Nodes.size(); }
    RenderNode* GetNodes() { return m_Nodes.data(); }
    const RenderNode* GetNodes() const { return m_Nodes.data(); }
    RenderNode& GetNode(size_t index) { return m_Nodes[index]; }
    PagedLinearBuffer& GetBuffer() { return m_Buffer; }
    PageAllocator& GetAllocator() { return m_Pages; }
    int GetPageCount() const { return m_Pages.GetPageCount(); }
    MemLabelId GetLabel() const { return m_Label; }

    // Nodes built from the visible lists and the providers, and nodes projectors appended after.
    int32_t preparedNodeCount = 0;
    int32_t projectorNodeCount = 0;

    // Graphics jobs that draw from the queue.
    void AddFence(JobGroupHandle fence);
    void SyncFences();

private:
    MemLabelId m_Label;
    dynamic_array<RenderNode> m_Nodes;
    PageAllocator m_Pages;
    PagedLinearBuffer m_Buffer;
    dynamic_array<JobGroupHandle> m_JobFences{kMemDynamicArray};
};

// The free-function forms the render paths use.
void RenderNodeQueueCreate(RenderNodeQueue* storage, MemLabelId label);
void RenderNodeQueueDestroy(RenderNodeQueue* queue);
void RenderNodeQueueCleanup(RenderNodeQueue& queue);
void AddRenderNodeQueueFence(RenderNodeQueue& queue, JobGroupHandle fence);
void SyncRenderNodeQueueFences(RenderNodeQueue& queue);

// One visible list of culling with the arrays its positions index.
struct RenderNodeListSource
{
    const IndexList* list = nullptr;
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    const void* extraData = nullptr;
};

inline constexpr int kRenderNodeListCount = 6;
inline constexpr int kRenderNodeTypeTableSize = 16;
inline constexpr int kMaxRenderNodeBuildJobs = 16;
inline constexpr int kMinRenderNodesPerJob = 128;

// Build flags.
inline constexpr uint32_t kRenderNodeBuildIncludeProjectors = 1u << 0;
inline constexpr uint32_t kRenderNodeBuildProvidersGetLighting = 1u << 1;

struct RenderNodeDeferredEntry
{
    int32_t list = 0;
    int32_t position = 0;
};

// What a per-type build function receives: one per job, and the main thread's for deferred
// builds. Each call consumes a run of consecutive entries of its own type from `position` (up to
// `end` or the first entry of another type), writes its nodes at `writeCursor` and advances
// both.
struct RenderNodeBuildContext
{
    RenderNodeQueue* queue = nullptr;
    // The job's own view of the queue's block allocator.
    PagedLinearBuffer allocator{};
    int32_t writeCursor = 0;
    int32_t listIndex = 0;
    const int32_t* indices = nullptr;
    int32_t position = 0;
    int32_t end = 0;
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    const void* extraData = nullptr;
    dynamic_array<RenderNodeDeferredEntry> deferred{kMemTempJobAlloc};
    // The type's context from createJobContext, or null.
    void* typeContext = nullptr;
    const LODDataArray* lodData = nullptr;
    const LightProbeContext* lightProbes = nullptr;
    // Jobs write below this index only; the main thread grows the queue instead.
    int32_t writeLimit = 0;
    bool mainThread = false;

    const SceneNode& CurrentNode() const { return nodes[indices[position]]; }
};

// Room for count nodes at writeCursor: in a job only inside its own range (null beyond it), on
// the main thread after growing the queue when needed. The caller advances writeCursor by the
// number it wrote.
RenderNode* AcquireRenderNodes(RenderNodeBuildContext& context, int32_t count);
// From a job function: the entry at the current position is built on the main thread later.
void DeferRenderNode(RenderNodeBuildContext& context);
// The LOD fade of a node: 0 without a LOD group or with an empty LOD mask.
float ComputeRenderNodeLODFade(const SceneNode& node, const LODDataArray* lodData);

using RenderNodeBuildFunction = void (*)(RenderNodeBuildContext& context);
using RenderNodeCreateJobContext = void* (*)();
using RenderNodeDestroyJobContext = void (*)(void* typeContext);

struct RenderNodePreparationContext;
using RenderNodePreparationFunction = void (*)(RenderNodePreparationContext& context);

// A type that makes its nodes from culled items (RenderNodePreparation.h): the build drives these
// over each run of the type when the type has no build functions of its own.
struct RenderNodePreparationEntry
{
    RenderNodePreparationFunction mainThread = nullptr;
    RenderNodePreparationFunction job = nullptr;
    void (*extra)() = nullptr;
    uint32_t flags = 0;
};

struct RenderNodeTypeCallbacks
{
    RenderNodeCreateJobContext createJobContext = nullptr;
    RenderNodeDestroyJobContext destroyJobContext = nullptr;
    // Null: the default (the renderer's own node build).
    RenderNodeBuildFunction buildNodesMainThread = nullptr;
    // Used only when buildNodesMainThread is set; otherwise every entry is deferred.
    RenderNodeBuildFunction buildNodesJob = nullptr;
    RenderNodePreparationEntry preparation;
};

// Renderer owners call it at start-up; a type outside 0-15 is refused with an error.
void RegisterRenderNodeTypeCallbacks(int32_t rendererType, RenderNodeBuildFunction buildNodesMainThread, RenderNodeBuildFunction buildNodesJob,
    RenderNodeCreateJobContext createJobContext = nullptr, RenderNodeDestroyJobContext destroyJobContext = nullptr);
const RenderNodeTypeCallbacks& GetRenderNodeTypeCallbacks(int32_t rendererType);

// A source of extra nodes appended after the visible renderers.
struct RenderNodeProvider
{
    int32_t (*getNodeCount)(void* userData) = nullptr;
    // Appends at `count` (after making room with EnsureNodeCount) and returns the new count.
    int32_t (*appendNodes)(RenderNodeQueue& queue, int32_t count, const void* extraData, const LightProbeContext* lighting,
        PagedLinearBuffer& allocator, void* userData) = nullptr;
    void* userData = nullptr;
};

struct RenderNodeBuildInput
{
    RenderNodeListSource lists[kRenderNodeListCount] = {};
    const void* extraData = nullptr;
    int32_t extraNodeCount = 0;
    uint32_t flags = 0;
    JobGroupHandle dependency;
    const LODDataArray* lodData = nullptr;
    const LightProbeContext* lightProbes = nullptr;
    // Tests pin the job split; -1 asks the job queue.
    int32_t workerCountOverride = -1;
};

struct RenderNodeBuildRecord;

// Sizes the queue for every entry and the extra nodes and schedules the build jobs; null when
// there is nothing to build.
RenderNodeBuildRecord* PrepareRenderNodes(RenderNodeQueue& queue, const RenderNodeBuildInput& input);
// Waits for the jobs, builds the deferred entries, lets the providers append, sets the final node
// count and frees the record. True when the final count differs from the capacity prepared.
bool IntegrateRenderNodes(RenderNodeBuildRecord* record, const RenderNodeProvider* providers = nullptr, int32_t providerCount = 0);

// The gap closing after the jobs: ranges[j] holds job j's start and written count, sizes[j] the
// size of its range. Each gap is filled, whole nodes copied, from the tail of the last later job
// that still has nodes, so the merged order is not the visible-list order. Returns the prepared
// count: the end of the last range that still has nodes.
int32_t MergeRenderNodeRanges(RenderNode* nodes, IndexRange* ranges, const int64_t* sizes, int32_t jobCount);

struct CullResults;
// A camera's queue from its culling results' visible lists: the extra count is the sum of the
// providers' node counts; prepares (no dependency) and integrates at once.
bool PrepareCameraRenderNodes(RenderNodeQueue& queue, const CullResults& results, const RenderNodeProvider* providers, int32_t providerCount,
    uint32_t flags, const LightProbeContext* lightProbes = nullptr);
