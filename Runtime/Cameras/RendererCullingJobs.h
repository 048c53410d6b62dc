#pragma once
// The job layer of one camera's renderer culling: each of the six renderer lists is cut into
// slices of whole multiples of 256 nodes, each slice runs the node, frustum (or occlusion) and
// layer-distance tests into its own part of the list's visible-index array, and one combine step
// per list moves the slices together so the visible positions end ascending and contiguous.
#include <cstdint>

#include "Runtime/Cameras/CullingCore.h"
#include "Runtime/Jobs/JobGroupHandle.h"

constexpr int kRendererCullingListCount = 6;
constexpr int64_t kRendererCullingNodesPerJob = 256;
// Below this the split's temporary list lives on the stack.
constexpr int32_t kRendererCullingStackListSize = 500;

// What the renderer culling asks of an occlusion system. Each query handle is used by one job at
// a time; the system is called from several jobs at once with separate handles.
class IRendererOcclusionSystem
{
public:
    virtual ~IRendererOcclusionSystem() = default;
    virtual int32_t AcquireQuery() = 0;
    virtual void ReleaseQuery(int32_t query) = 0;
    // Keeps in list (in order) the positions the occlusion data leaves visible.
    virtual void CullList(int32_t query, int listPosition, const SceneNode* nodes, const AABB* bounds, IndexList& list) = 0;
    // The static list the occlusion data produces itself (ascending positions, within capacity).
    virtual void ProduceStaticList(int32_t query, IndexList& out) = 0;
};

struct RendererCullingList
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int32_t nodeCount = 0;
    // Room for nodeCount positions; its size becomes the visible count.
    IndexList* output = nullptr;
};

struct RendererCullingInput
{
    const SceneCullingParameters* parameters = nullptr;
    RendererCullingList lists[kRendererCullingListCount];
    // Null or without the flag: frustum tests only.
    IRendererOcclusionSystem* occlusion = nullptr;
    bool useOcclusion = false;
    // Called on the job threads with each slice's survivors, which it may only shrink.
    void (*cullingCallback)(int listPosition, const AABB* bounds, IndexList& visible, void* userData) = nullptr;
    void* cullingUserData = nullptr;
};

// Schedules the lists after dependency; out becomes one fence for all of them. A list without
// nodes schedules nothing and keeps its visible count.
void ScheduleRendererCullingJobs(const RendererCullingInput& input, JobGroupHandle dependency, JobGroupHandle& out);
int CountRendererLists(const RendererCullingInput& input);
