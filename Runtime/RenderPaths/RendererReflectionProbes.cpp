#include "Runtime/RenderPaths/RendererReflectionProbes.h"

#include <algorithm>

#include "Runtime/Cameras/ReflectionProbeCulling.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/PerObjectLightLists.h"

namespace
{
constexpr float kMinimumProbeVolume = 0.00001f;
constexpr uint32_t kProbeModeBlendWithSky = 2;
constexpr uint32_t kProbeModeSimple = 3;

struct ProbeCandidate
{
    const VisibleReflectionProbe* probe = nullptr;
    const ReflectionProbeEntry* entry = nullptr;
    float weight = 0.0f;
    int32_t importance = 0;
};

float BoxVolume(const AABB& box)
{
    return std::max(8.0f * box.m_Extent.x * box.m_Extent.y * box.m_Extent.z, kMinimumProbeVolume);
}

bool BoxInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z && innerMax.x <= outerMax.x &&
           innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Higher importance first; then the larger weight, unless the weights are about equal; then the
// box whose centre is nearer the renderer's.
bool ComesBefore(const ProbeCandidate& a, const ProbeCandidate& b, const Vector3f& rendererCenter)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const float difference = a.weight - b.weight;
    if (difference * difference > 0.00001f)
        return a.weight > b.weight;
    return SquaredDistance(a.probe->worldBox.m_Center, rendererCenter) < SquaredDistance(b.probe->worldBox.m_Center, rendererCenter);
}

void WriteDefault(ReflectionProbeSample& sample, const DefaultReflectionData& data)
{
    sample = ReflectionProbeSample();
    sample.boxCenter = data.center;
    sample.boxHalfSize = data.extents;
    sample.texture = TextureID(data.texture);
    sample.hdrDecode = data.hdrDecode;
}

void WriteDefaults(const RendererReflectionProbeSource& source, ReflectionProbeBlend& out)
{
    out = ReflectionProbeBlend();
    static const DefaultReflectionData kNoDefaults[2];
    const DefaultReflectionData* defaults = source.defaults != nullptr ? source.defaults : kNoDefaults;
    WriteDefault(out.probes[0], defaults[0]);
    WriteDefault(out.probes[1], defaults[1]);
    out.blend = 1.0f;
}

void WriteProbe(ReflectionProbeSample& sample, const ProbeCandidate& candidate, const AABB& rendererBounds)
{
    sample = ReflectionProbeSample();
    const ReflectionProbeEntry& entry = *candidate.entry;
    AABB box = candidate.probe->worldBox;
    if (entry.boxProjection)
    {
        // The projection box must hold the renderer, or its reflections would be cut off.
        const Vector3f low = Vector3f(std::min(box.GetMin().x, rendererBounds.GetMin().x), std::min(box.GetMin().y, rendererBounds.GetMin().y),
            std::min(box.GetMin().z, rendererBounds.GetMin().z));
        const Vector3f high = Vector3f(std::max(box.GetMax().x, rendererBounds.GetMax().x), std::max(box.GetMax().y, rendererBounds.GetMax().y),
            std::max(box.GetMax().z, rendererBounds.GetMax().z));
        box = AABB((low + high) * 0.5f, (high - low) * 0.5f);
    }
    sample.boxCenter = box.m_Center;
    sample.boxHalfSize = box.m_Extent;
    sample.texture = TextureID(entry.texture);
    sample.hdrDecode = entry.hdrDecode;
    const Vector3f position = entry.transform.GetPosition();
    sample.positionAndBoxProjection = Vector4f(position.x, position.y, position.z, entry.boxProjection ? 1.0f : 0.0f);
}
}

float ReflectionProbeIntersectionVolume(const AABB& rendererBounds, const AABB& probeBounds)
{
    const Vector3f aMin = rendererBounds.GetMin(), aMax = rendererBounds.GetMax();
    const Vector3f bMin = probeBounds.GetMin(), bMax = probeBounds.GetMax();
    const float x = std::min(aMax.x, bMax.x) - std::max(aMin.x, bMin.x);
    const float y = std::min(aMax.y, bMax.y) - std::max(aMin.y, bMin.y);
    const float z = std::min(aMax.z, bMax.z) - std::max(aMin.z, bMin.z);
    if (x < 0.0f || y < 0.0f || z < 0.0f)
        return -1.0f;
    return std::max(x * y * z, kMinimumProbeVolume);
}

float ReflectionProbeBlendFactor(int32_t importance1, const AABB& box1, int32_t importance2, const AABB& box2, const AABB& rendererBounds, uint32_t mode,
    float weight1, float weight2)
{
    const float volume = BoxVolume(rendererBounds);
    if (weight2 > 0.0f)
    {
        if (importance1 > importance2)
            return weight1 / volume;
        if (importance2 > importance1)
            return 1.0f - weight2 / volume;
        if (BoxInside(box1, box2))
            return weight1 / volume;
        if (BoxInside(box2, box1))
            return 1.0f - weight2 / volume;
        return weight1 / (weight1 + weight2);
    }
    if (mode == kProbeModeBlendWithSky)
        return std::clamp(weight1 / volume, 0.0f, 1.0f);
    return 1.0f;
}

void GetRendererReflectionProbes(const RendererReflectionProbeSource& source, const RenderNode& node, const int32_t* candidates, size_t count,
    ReflectionProbeBlend& out)
{
    WriteDefaults(source, out);
    if (source.visible == nullptr || candidates == nullptr)
        return;
    const uint32_t mode = (node.flags & kRendererReflectionProbeUsageMask) >> kRendererReflectionProbeUsageShift;
    const AABB& bounds = node.probeSelectionBounds;
    // Only the best two are drawn, so they are picked in one pass rather than sorted.
    ProbeCandidate best[2];
    int found = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t index = candidates[i];
        if (index < 0 || size_t(index) >= source.visible->size())
            continue;
        const VisibleReflectionProbe& probe = (*source.visible)[size_t(index)];
        if (probe.index < 0 || size_t(probe.index) >= source.entryCount)
            continue;
        const float weight = ReflectionProbeIntersectionVolume(bounds, probe.worldBox);
        if (weight < 0.0f)
            continue;
        const ProbeCandidate candidate{&probe, &source.entries[probe.index], weight, int32_t(probe.record.importance)};
        if (found == 0 || ComesBefore(candidate, best[0], bounds.m_Center))
        {
            best[1] = best[0];
            best[0] = candidate;
        }
        else if (found == 1 || ComesBefore(candidate, best[1], bounds.m_Center))
            best[1] = candidate;
        found = std::min(found + 1, 2);
    }
    if (found == 0)
        return;
    WriteProbe(out.probes[0], best[0], bounds);
    if (found == 2)
        WriteProbe(out.probes[1], best[1], bounds);
    if (mode == kProbeModeSimple)
        out.blend = 1.0f;
    else
        out.blend = ReflectionProbeBlendFactor(best[0].importance, best[0].probe->worldBox, found == 2 ? best[1].importance : 0,
            found == 2 ? best[1].probe->worldBox : AABB(), bounds, mode, best[0].weight, found == 2 ? best[1].weight : 0.0f);
}

void GetRenderNodeReflectionProbes(const RendererReflectionProbeSource& source, const PerObjectLightingLists& lists, const RenderNode& node,
    uint32_t nodeSlot, ReflectionProbeBlend& out)
{
    if ((node.flags & kRendererReflectionProbeUsageMask) == 0)
    {
        WriteDefaults(source, out);
        return;
    }
    const dynamic_array<int32_t>& offsets = lists.probeOffsets;
    const int32_t* candidates = nullptr;
    size_t count = 0;
    if (size_t(nodeSlot) + 1 < offsets.size())
    {
        const int32_t first = offsets[nodeSlot];
        const int32_t end = offsets[nodeSlot + 1];
        if (first >= 0 && end > first && size_t(end) <= lists.probeEntries.size())
        {
            candidates = lists.probeEntries.data() + first;
            count = size_t(end - first);
        }
    }
    GetRendererReflectionProbes(source, node, candidates, count, out);
}
