/*
 * Scheduling picks how many nodes to cover, decides on the calling thread which of them need
 * lights, and splits them into ranges whose size follows the node and item product. Jobs then
 * append to an entry list of their own and store job-local starts, so they share no growing array.
 * A merge step joins those lists in job order, shifts the starts to match and frees the temporary
 * record. Light entries are sorted by score within a node, while probe entries keep the order of
 * the visible probe array. The queue, lights and probes are borrowed by pointer, so they must stay
 * unchanged until the merge has run.
 */
#include "Runtime/RenderPaths/PerObjectLightLists.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/LightFalloff.h"
#include "Runtime/Cameras/ReflectionProbeCulling.h"
#include "Runtime/Cameras/RenderNodeMaterials.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Indices below this value count as lightmapped in IsLightmapped. This value and kLightmapNone
// both fail that test, but this one still differs from kLightmapNone in NodeNeedsLights.
constexpr uint16_t kLightmapRealtimeOnly = 0xFFFE;
constexpr uint16_t kLightmapNone = 0xFFFF;
// The limit is inclusive: queue 2500 still counts as opaque, while 2501 sends the material to
// forward drawing.
constexpr int32_t kLastOpaqueQueue = 2500;
// Sub-shader table entries of the deferred paths: legacy deferred lighting, deferred shading.
constexpr int kShaderPathPrepass = 3;
constexpr int kShaderPathDeferred = 4;
constexpr uint32_t kGeneralScaleTransform = 2;

struct ObjectListJob
{
    BlockRange range{};
    uint32_t entryStart = 0;
};

// Shared by the jobs of one schedule call and deleted by MergeObjectLightLists. The three pointers
// are borrowed. Jobs write without locks because each touches only its own entry list and the
// offsets of its own node range.
struct LightListRecord
{
    const RenderNode* nodes = nullptr;
    const ActiveLights* lights = nullptr;
    PerObjectLightingLists* out = nullptr;
    int32_t renderingPath = 1;
    // One byte per node, filled before the jobs start, so the material lookups stay out of the
    // jobs.
    dynamic_array<uint8_t> needsLights{kMemTempJobAlloc};
    // One value per node: the start within its job's entry list, with kObjectLightsOffscreenBit
    // mixed in. MergeObjectLightLists turns it into a global start.
    dynamic_array<uint32_t> offsets{kMemTempJobAlloc};
    dynamic_array<ForwardLightListEntry> entries[kMaxBatchJobCount];
    BlockRange ranges[kMaxBatchJobCount] = {};
    int32_t jobCount = 0;
};

// The probe counterpart of LightListRecord, with the same ownership. Its offsets carry no flag
// bit, and its entries are positions in the visible probe array.
struct ProbeListRecord
{
    const RenderNode* nodes = nullptr;
    const dynamic_array<VisibleReflectionProbe>* probes = nullptr;
    PerObjectLightingLists* out = nullptr;
    dynamic_array<uint32_t> offsets{kMemTempJobAlloc};
    dynamic_array<int32_t> entries[kMaxBatchJobCount];
    BlockRange ranges[kMaxBatchJobCount] = {};
    int32_t jobCount = 0;
};

bool IsLightmapped(const RenderNode& node)
{
    return node.GetLightmapIndex() < kLightmapRealtimeOnly;
}

// Whether a material of the node draws in forward under a deferred path.
bool HasForwardMaterial(const RenderNode& node, int32_t renderingPath)
{
    const RenderNodeMaterialSource* source = GetRenderNodeMaterialSource();
    for (int32_t i = 0; i < node.materialCount; ++i)
    {
        // With no material source, or a material it can't describe, the answer is yes: an unneeded
        // light list costs time, but a missing one would leave a forward draw unlit.
        RenderNodeMaterialInfo info;
        if (source == nullptr || !source->DescribeMaterial(node.materials[i].sharedData, info))
            return true;
        // A custom queue of zero or more overrides the shader's queue; a negative one means the
        // shader's is used.
        const int32_t queue = node.materials[i].customRenderQueue >= 0 ? node.materials[i].customRenderQueue : info.shaderRenderQueue;
        if (queue > kLastOpaqueQueue)
            return true;
        const Shader* shader = dynamic_object_cast<Shader>(const_cast<Object*>(info.shader));
        const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
        // An entry of -1 means the shader has no sub-shader for this deferred path. Path 2 looks
        // up the prepass entry, and other values passed here look up the deferred one.
        if (runtime == nullptr || runtime->renderPathSubShader[renderingPath == 2 ? kShaderPathPrepass : kShaderPathDeferred] == -1)
            return true;
    }
    return false;
}

// Paths below 2 ask for lights on every node. For higher paths the tests run from cheap to costly,
// and one hit is enough, so the walk over materials comes last. A node that fails them all gets an
// empty list.
bool NodeNeedsLights(const RenderNode& node, const ActiveLights& lights, int32_t renderingPath)
{
    if (renderingPath < 2)
        return true;
    if (node.GetLightmapIndex() != kLightmapNone && GetGraphicsCaps().renderTargetCount <= 4)
        return true;
    // The main light is read from the front of the list, so the flag, the list size and the light
    // pointer are checked before it is used.
    if (lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr &&
        GetLightBakeClass(*lights.lights[0].light) == 1 && node.GetLightmapIndex() < kLightmapRealtimeOnly)
        return true;
    if ((node.flags & kRendererLightProbeUsageMask) != 0)
        return true;
    return HasForwardMaterial(node, renderingPath);
}

// A lightmapped node skips lights whose bake class is not 0. A light without settings can't be
// tested for that and goes on to the mask and shape tests, unlike in IsSpotLightCullingObject,
// which rejects it.
bool PointLightReaches(const CulledLight& light, const RenderNode& node, bool lightmapped, uint32_t layerMask)
{
    if ((lightmapped && light.light != nullptr && GetLightBakeClass(*light.light) != 0) || (light.cullingMask & layerMask) == 0)
        return false;
    const float4 sphere(light.sphere.x, light.sphere.y, light.sphere.z, light.sphere.w);
    // The world box test is cheap and rejects most distant nodes. The second test uses the local
    // box under the node's matrix, which fits a rotated object more tightly than its world box.
    return IntersectSphereAABB(sphere, node.worldAABB) &&
           IntersectSphereTransformedAABB(node.localAABB, node.worldMatrix, kGeneralScaleTransform, sphere);
}

// Walks the light list once, with one index running through all five groups. The list must
// therefore be ordered as directional, visible spot, visible point, off-screen spot, off-screen
// point. Appends in that order; the caller sorts afterwards. The offscreen flag is only ever
// raised here, so the caller must clear it first.
void BuildNodeLights(const CulledLight* lights, const ActiveLights& active, const RenderNode& node, dynamic_array<ForwardLightListEntry>& entries,
    bool& offscreen)
{
    const bool lightmapped = IsLightmapped(node);
    // The layer is masked to 0-31 so that the shift stays defined. Layer 5, for instance, gives
    // the mask 32.
    const uint32_t layerMask = 1u << (uint32_t(node.layer) & 31u);
    const Vector3f center = node.worldAABB.m_Center;
    uint32_t index = 0;
    for (uint64_t i = 0; i < active.directionalCount; ++i, ++index)
    {
        const CulledLight& light = lights[index];
        const bool bakeOk = !lightmapped || light.light == nullptr || GetLightBakeClass(*light.light) == 0;
        if (bakeOk && (light.cullingMask & layerMask) != 0)
            AddObjectLight(entries, light, index, center);
    }
    // Both lambdas advance the shared index even for a light that is rejected. Skipping that step
    // would make the following groups read the wrong lights.
    auto spots = [&](uint64_t count, bool isOffscreen) {
        for (uint64_t i = 0; i < count; ++i, ++index)
            if (!IsSpotLightCullingObject(lights[index], node, lightmapped, layerMask))
            {
                AddObjectLight(entries, lights[index], index, center);
                offscreen = offscreen || isOffscreen;
            }
    };
    auto points = [&](uint64_t count, bool isOffscreen) {
        for (uint64_t i = 0; i < count; ++i, ++index)
            if (PointLightReaches(lights[index], node, lightmapped, layerMask))
            {
                AddObjectLight(entries, lights[index], index, center);
                offscreen = offscreen || isOffscreen;
            }
    };
    spots(active.visibleSpotCount, false);
    points(active.visiblePointCount, false);
    spots(active.offscreenSpotCount, true);
    points(active.offscreenPointCount, true);
}

// Handles one node range. A node that needs no lights still stores a start, equal to the next
// node's start, which readers see as an empty list.
void ObjectLightListJob(void* userData, uint32_t jobIndex)
{
    LightListRecord& record = *static_cast<LightListRecord*>(userData);
    const BlockRange& range = record.ranges[jobIndex];
    dynamic_array<ForwardLightListEntry>& entries = record.entries[jobIndex];
    const ActiveLights& active = *record.lights;
    // The groups must cover the list; a list whose counts disagree lights nothing.
    const uint64_t grouped = active.directionalCount + active.visibleSpotCount + active.visiblePointCount + active.offscreenSpotCount +
                             active.offscreenPointCount;
    // A sum above the list size would make BuildNodeLights read past the end. A smaller sum
    // passes, and the lights after the last group are then not visited.
    const bool consistent = grouped <= active.lights.size();
    for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const uint32_t start = uint32_t(entries.size());
        bool offscreen = false;
        if (consistent && record.needsLights[size_t(i)] != 0)
        {
            BuildNodeLights(active.lights.data(), active, record.nodes[i], entries, offscreen);
            // Only the part added for this node is sorted. The iterators are taken after the
            // appends because growth may move the storage. Lights with equal scores may end up in
            // either order.
            std::sort(entries.begin() + start, entries.end(),
                [](const ForwardLightListEntry& a, const ForwardLightListEntry& b) { return a.score > b.score; });
        }
        record.offsets[size_t(i)] = start | (offscreen ? kObjectLightsOffscreenBit : 0u);
    }
}

// Runs once after the jobs and is the only writer of the output light arrays. Going through the
// jobs in order keeps entries in node order, so a node's list ends where the next one starts.
void MergeObjectLightLists(void* userData)
{
    LightListRecord* record = static_cast<LightListRecord*>(userData);
    PerObjectLightingLists& out = *record->out;
    size_t total = 0;
    for (int32_t j = 0; j < record->jobCount; ++j)
        total += record->entries[j].size();
    out.lightEntries.clear();
    out.lightEntries.reserve(total);
    const size_t n = record->offsets.size();
    out.lightOffsets.resize_uninitialized(n + 1);
    for (int32_t j = 0; j < record->jobCount; ++j)
    {
        const uint32_t base = uint32_t(out.lightEntries.size());
        const BlockRange& range = record->ranges[j];
        for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        {
            const uint32_t offset = record->offsets[size_t(i)];
            // The flag is taken off before the addition and put back after it. With 12 entries
            // already merged, a local start of 3 with the flag set becomes 15 with the flag set.
            out.lightOffsets[size_t(i)] = ((offset & ~kObjectLightsOffscreenBit) + base) | (offset & kObjectLightsOffscreenBit);
        }
        for (const ForwardLightListEntry& entry : record->entries[j])
            out.lightEntries.push_back(entry);
    }
    // The extra last offset closes the final node's list, so no reader needs a special case for
    // it. It never carries the off-screen flag.
    out.lightOffsets[n] = uint32_t(out.lightEntries.size());
    ORVAN_DELETE(record, kMemTempJobAlloc);
}

bool BoxesOverlapWithVolume(const AABB& a, const AABB& b)
{
    float volume = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = std::max(a.m_Center[axis] - a.m_Extent[axis], b.m_Center[axis] - b.m_Extent[axis]);
        const float high = std::min(a.m_Center[axis] + a.m_Extent[axis], b.m_Center[axis] + b.m_Extent[axis]);
        if (high < low)
            return false;
        // Touching boxes count: each side's overlap is at least 0.00001.
        volume *= std::max(high - low, 0.00001f);
    }
    // Three clamped sides multiply to at least about 1e-15, which a float can still hold, so boxes
    // that only touch pass.
    return volume > 0.0f;
}

// A node with no reflection probe usage gets an empty list. A node with an anchor probe gets just
// that probe if it is visible; otherwise it falls back to the probes whose boxes overlap its
// selection bounds.
void ObjectReflectionProbeJob(void* userData, uint32_t jobIndex)
{
    ProbeListRecord& record = *static_cast<ProbeListRecord*>(userData);
    const BlockRange& range = record.ranges[jobIndex];
    dynamic_array<int32_t>& entries = record.entries[jobIndex];
    const dynamic_array<VisibleReflectionProbe>& probes = *record.probes;
    for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        const RenderNode& node = record.nodes[i];
        record.offsets[size_t(i)] = uint32_t(entries.size());
        if ((node.flags & kRendererReflectionProbeUsageMask) == 0)
            continue;
        bool anchored = false;
        if (node.anchorProbeIndex != -1)
        {
            for (size_t p = 0; p < probes.size() && !anchored; ++p)
                if (probes[p].index == node.anchorProbeIndex)
                {
                    // Stores the position in the visible array, not the probe's own index, which
                    // was used only to find it.
                    entries.push_back(int32_t(p));
                    anchored = true;
                }
        }
        if (anchored)
            continue;
        for (size_t p = 0; p < probes.size(); ++p)
            if (BoxesOverlapWithVolume(probes[p].worldBox, node.probeSelectionBounds))
                entries.push_back(int32_t(p));
    }
}

// Same scheme as MergeObjectLightLists, but the offsets are signed and have no flag to preserve.
void MergeObjectReflectionProbeLists(void* userData)
{
    ProbeListRecord* record = static_cast<ProbeListRecord*>(userData);
    PerObjectLightingLists& out = *record->out;
    out.probeEntries.clear();
    const size_t n = record->offsets.size();
    out.probeOffsets.resize_uninitialized(n + 1);
    for (int32_t j = 0; j < record->jobCount; ++j)
    {
        const int32_t base = int32_t(out.probeEntries.size());
        const BlockRange& range = record->ranges[j];
        for (int64_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
            out.probeOffsets[size_t(i)] = int32_t(record->offsets[size_t(i)]) + base;
        for (int32_t entry : record->entries[j])
            out.probeEntries.push_back(entry);
    }
    out.probeOffsets[n] = int32_t(out.probeEntries.size());
    ORVAN_DELETE(record, kMemTempJobAlloc);
}

// Jobs wanted from the node x item product, then the ranges.
int32_t SplitNodes(BlockRange* ranges, int64_t nodes, int64_t items, int64_t pairsPerJob)
{
    // Rounds up, so a small remainder still gets a job. 1000 nodes and 10 lights at 500 pairs per
    // job give 10000 pairs, 20 jobs and 50 nodes per job.
    const int64_t wanted = std::max<int64_t>(1, (nodes * items + pairsPerJob - 1) / pairsPerJob);
    // At least one node per job: 3 nodes with 1000 lights want 6 jobs, and 3 / 6 would otherwise
    // give ranges of zero nodes.
    const int64_t perJob = std::max<int64_t>(1, nodes / wanted);
    return SplitIntoBlockRanges(ranges, nodes, perJob, int32_t(std::min<int64_t>(wanted, kMaxBatchJobCount)));
}
}

// Waits for both groups. Before it returns, the merge steps may still be writing the arrays.
void PerObjectLightingLists::Sync()
{
    SyncJobGroup(lightListJob);
    SyncJobGroup(probeListJob);
}

void AddObjectLight(dynamic_array<ForwardLightListEntry>& entries, const CulledLight& light, uint32_t index, const Vector3f& center)
{
    float weight = light.luminance;
    // The light's own settings decide the type when present; the copied lightType is only a
    // fallback.
    const bool directional = light.light != nullptr ? light.light->type == kLightDirectional : light.lightType == kLightDirectional;
    if (directional)
    {
        if (light.light != nullptr && light.light->shadows.type != 0)
            weight *= 16.0f;
    }
    else
    {
        const Vector3f d = center - light.position;
        const float range = light.range;
        // The call evaluates four lights at once, with squared distances and squared ranges. Only
        // the x lane is used here; the others hold filler.
        const Vector4f falloff = EvaluateLightFalloff4(Vector4f(Dot(d, d), 0, 0, 0), Vector4f(range * range, 1, 1, 1));
        weight *= falloff.x;
    }
    // The bias is added after the scaling, so neither distance nor shadows change it.
    entries.push_back(ForwardLightListEntry{index, weight + GetLightRenderModeBias(light.renderMode)});
}

// Returns true when the light must be left out. It runs from cheap to costly: settings, bake class
// and layer mask, then world boxes, then the light's cone against the node's local box. Boxes that
// merely touch count as apart.
bool IsSpotLightCullingObject(const CulledLight& light, const RenderNode& node, bool lightmapped, uint32_t layerMask)
{
    if (light.light == nullptr)
        return true;
    const LightSharedSettings& settings = *light.light;
    if ((lightmapped && GetLightBakeClass(settings) != 0) || (light.cullingMask & layerMask) == 0)
        return true;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float gap = std::fabs(node.worldAABB.m_Center[axis] - light.bounds.m_Center[axis]);
        if (gap >= node.worldAABB.m_Extent[axis] + light.bounds.m_Extent[axis])
            return true;
    }
    const float range = settings.GetEffectiveRange();
    // Both planes are kept positive and apart, so the divisions below stay finite. Range 50 gives
    // near 0.0005 and far 50; range 0 gives near 0.0001 and far 0.0002.
    const float nearPlane = std::max(0.00001f * range, 0.0001f);
    const float farPlane = std::max(range, nearPlane + 0.0001f);
    const float c = settings.spotCotangent;
    Matrix4x4f projection;
    projection.SetZero();
    projection.Get(0, 0) = c;
    projection.Get(1, 1) = c;
    projection.Get(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    projection.Get(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    projection.Get(3, 2) = -1.0f;
    // The projection looks down negative z. Flipping z after worldToLight makes positive
    // light-space z the lit side.
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f matrix = projection;
    matrix.MultiplyInPlace(flip);
    matrix.MultiplyInPlace(settings.worldToLight);
    // With the node's matrix included, the extracted planes lie in the node's local space, which
    // is why localAABB can be tested without transforming it.
    matrix.MultiplyInPlace(node.worldMatrix);
    Plane planes[6];
    ExtractProjectionPlanes(matrix, planes);
    return !IntersectAABBPlanes(node.localAABB, planes, 6);
}

void ScheduleObjectLightLists(int32_t renderingPath, const RenderNodeQueue& queue, const ActiveLights& lights, PerObjectLightingLists& out)
{
    out.lightEntries.clear();
    out.lightOffsets.clear();
    // Only nodes that are both prepared and present are covered, so the offsets may describe fewer
    // nodes than the queue holds.
    const int64_t n = std::min<int64_t>(queue.preparedNodeCount, int64_t(queue.GetNodeCount()));
    const int64_t lightCount = int64_t(lights.lights.size());
    // The arrays were cleared above, so returning here leaves lightOffsets empty, without even the
    // closing total. Readers must check for that before indexing by node.
    if (n <= 0 || lightCount == 0)
        return;
    LightListRecord* record = ORVAN_NEW(LightListRecord, kMemTempJobAlloc);
    if (record == nullptr)
        return;
    record->nodes = queue.GetNodes();
    record->lights = &lights;
    record->out = &out;
    record->renderingPath = renderingPath;
    record->needsLights.resize_uninitialized(size_t(n));
    record->offsets.resize_uninitialized(size_t(n));
    for (int64_t i = 0; i < n; ++i)
        record->needsLights[size_t(i)] = NodeNeedsLights(record->nodes[i], lights, renderingPath) ? 1 : 0;
    record->jobCount = SplitNodes(record->ranges, n, lightCount, kObjectLightPairsPerJob);
    // Room for five lights per node is a starting guess, not a limit; the lists can grow inside
    // the job.
    for (int32_t j = 0; j < record->jobCount; ++j)
        record->entries[j].reserve(size_t(record->ranges[j].rangeSize) * 5);
    // From here on the record belongs to the jobs and the merge step, so it must be completely
    // filled before this call and not touched after it.
    ScheduleJobForEach(out.lightListJob, &ObjectLightListJob, record, record->jobCount, &MergeObjectLightLists);
}

// Follows ScheduleObjectLightLists, without a per-node filter beforehand because the job tests the
// usage flag itself. 500 nodes and 8 probes at 2000 pairs per job give 2 jobs of 250 nodes.
void ScheduleObjectReflectionProbeLists(const RenderNodeQueue& queue, const dynamic_array<VisibleReflectionProbe>& probes,
    PerObjectLightingLists& out)
{
    out.probeEntries.clear();
    out.probeOffsets.clear();
    const int64_t n = std::min<int64_t>(queue.preparedNodeCount, int64_t(queue.GetNodeCount()));
    if (n <= 0 || probes.empty())
        return;
    ProbeListRecord* record = ORVAN_NEW(ProbeListRecord, kMemTempJobAlloc);
    if (record == nullptr)
        return;
    record->nodes = queue.GetNodes();
    record->probes = &probes;
    record->out = &out;
    record->offsets.resize_uninitialized(size_t(n));
    record->jobCount = SplitNodes(record->ranges, n, int64_t(probes.size()), kObjectProbePairsPerJob);
    for (int32_t j = 0; j < record->jobCount; ++j)
        record->entries[j].reserve(size_t(record->ranges[j].rangeSize) * 2);
    ScheduleJobForEach(out.probeListJob, &ObjectReflectionProbeJob, record, record->jobCount, &MergeObjectReflectionProbeLists);
}
