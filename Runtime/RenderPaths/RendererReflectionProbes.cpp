/*
 * Picks up to two reflection probes for a renderer and writes them, with a blend share, into one
 * output record. Both entry points that take a node end in the same selection: candidates are
 * resolved to snapshot indices, weighted by their overlap with the renderer, and ranked in a
 * single pass. The winners are copied into samples, the blend is computed from the snapshot's own
 * boxes, and only then are the copied boxes enlarged for projection. When nothing qualifies, both
 * slots hold the default reflection. The snapshot is only read, so no state is kept between calls.
 */
#include "Runtime/RenderPaths/RendererReflectionProbes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/RenderPaths/PerObjectLightLists.h"

namespace
{
constexpr float kMinVolume = 1e-5f;
constexpr float kWeightTie = 1e-5f;

float Volume(const AABB& box)
{
    // Extents are half sizes, so the full volume is eight times their product: (1, 2, 3) gives 48.
    return 8.0f * box.m_Extent.x * box.m_Extent.y * box.m_Extent.z;
}

// Shared faces count as inside, so two equal boxes are each inside the other and the order of the
// caller's tests decides.
bool Inside(const AABB& inner, const AABB& outer)
{
    const Vector3f a = inner.GetMin(), b = inner.GetMax(), c = outer.GetMin(), d = outer.GetMax();
    return a.x >= c.x && a.y >= c.y && a.z >= c.z && b.x <= d.x && b.y <= d.y && b.z <= d.z;
}

float DistanceSquared(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

ReflectionProbeSample DefaultSample(const DefaultReflectionData& data)
{
    ReflectionProbeSample sample;
    sample.boxCenter = data.center;
    sample.boxHalfSize = data.extents;
    sample.texture = TextureID(data.texture);
    sample.hdrDecode = data.hdrDecode;
    return sample;
}

// The index is not checked here; it must be valid for both the data and the bounds array, which
// the selection ensures.
ReflectionProbeSample ProbeSample(const ReflectionProbeSnapshot& probes, int32_t index)
{
    const ReflectionProbeEntry& entry = probes.data[size_t(index)];
    const AABB& box = probes.bounds[size_t(index)];
    ReflectionProbeSample sample;
    sample.boxCenter = box.m_Center;
    sample.boxHalfSize = box.m_Extent;
    sample.texture = TextureID(entry.texture);
    sample.hdrDecode = entry.hdrDecode;
    const Vector3f position = entry.transform.GetPosition();
    // The w component is the box projection switch that GrowToHold reads back.
    sample.positionAndBoxProjection = Vector4f(position.x, position.y, position.z, entry.boxProjection ? 1.0f : 0.0f);
    return sample;
}

// A box-projected probe's box also holds the renderer, so the projection never looks past it.
void GrowToHold(ReflectionProbeSample& sample, const AABB& renderer)
{
    if (sample.positionAndBoxProjection.w == 0.0f)
        return;
    Vector3f lo = sample.boxCenter - sample.boxHalfSize, hi = sample.boxCenter + sample.boxHalfSize;
    // The two extreme corners are enough, as each axis is handled separately. A box from -5 to 5
    // with a renderer reaching 7 becomes -5 to 7: centre 1, half size 6.
    for (const Vector3f& corner : {renderer.GetMin(), renderer.GetMax()})
    {
        lo = Vector3f(std::min(lo.x, corner.x), std::min(lo.y, corner.y), std::min(lo.z, corner.z));
        hi = Vector3f(std::max(hi.x, corner.x), std::max(hi.y, corner.y), std::max(hi.z, corner.z));
    }
    sample.boxCenter = (lo + hi) * 0.5f;
    sample.boxHalfSize = (hi - lo) * 0.5f;
}

// Blends are compared byte for byte, so every write starts from zeroed bytes, padding included.
void ClearBlend(ReflectionProbeBlend& out)
{
    std::memset(static_cast<void*>(&out), 0, sizeof(out));
}

void WriteDefaults(const ReflectionProbeSnapshot& probes, ReflectionProbeBlend& out)
{
    ClearBlend(out);
    out.probes[0] = out.probes[1] = DefaultSample(probes.defaults[0]);
    // The first slot takes the whole share; the second is filled with the same sample.
    out.blend = 1.0f;
}

// Indices into the snapshot, or, with a visible list, into that list, whose entries name the
// snapshot index.
struct CandidateList
{
    // May be null as long as the count is 0, since it is then never read.
    const int32_t* indices = nullptr;
    int32_t count = 0;
    const dynamic_array<VisibleReflectionProbe>* visible = nullptr;
};

// -1 for an index that names no probe of the snapshot.
int64_t SnapshotIndex(const CandidateList& list, int32_t i, int64_t probeCount)
{
    // With a visible list there are two steps: entry 4 reads visible[4], whose index, say 17, is
    // the probe in the snapshot. Each step is range-checked, so a stale entry is skipped rather
    // than read out of bounds.
    int64_t index = list.indices[i];
    if (list.visible != nullptr)
        index = index >= 0 && size_t(index) < list.visible->size() ? (*list.visible)[size_t(index)].index : -1;
    return index >= 0 && index < probeCount ? index : -1;
}

// Higher importance first; then the larger weight, unless the weights are about equal; then the
// box whose centre is nearer the renderer's. The "about equal" rule is not transitive, so this
// only ever compares a candidate with the best two kept so far.
bool ComesBefore(const ReflectionProbeSnapshot& probes, const ReflectionProbeCandidate& a, const ReflectionProbeCandidate& b, const Vector3f& center)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const float difference = a.weight - b.weight;
    // The squared difference is compared, so weights closer than about 0.0032 tie: 1.000 and 1.002
    // go on to the distance test, 1.00 and 1.01 do not.
    if (difference * difference > kWeightTie)
        return a.weight > b.weight;
    return DistanceSquared(probes.bounds[size_t(a.probeIndex)].m_Center, center) <
           DistanceSquared(probes.bounds[size_t(b.probeIndex)].m_Center, center);
}

void SelectReflectionProbes(const ReflectionProbeSnapshot& probes, const RenderNode& node, const CandidateList& list, ReflectionProbeBlend& out)
{
    ClearBlend(out);
    const AABB& renderer = node.probeSelectionBounds;
    // Probe data and bounds are parallel arrays, so only indices present in both are accepted.
    const int64_t probeCount = int64_t(std::min(probes.data.size(), probes.bounds.size()));
    // Only two probes are drawn, so the best two are kept in one pass rather than sorted.
    ReflectionProbeCandidate best[2];
    int32_t found = 0;
    int32_t mode = int32_t((node.flags & kRendererReflectionProbeUsageMask) >> kRendererReflectionProbeUsageShift);
    // The anchor is used without an overlap test, and the candidate list is then ignored. An
    // anchor index out of range falls back to the list.
    if (node.anchorProbeIndex >= 0 && node.anchorProbeIndex < probeCount)
    {
        // A renderer anchored to a probe takes that probe alone.
        best[found++] = ReflectionProbeCandidate{node.anchorProbeIndex, 1.0f, node.anchorProbeImportance};
        mode = kReflectionProbesSimple;
    }
    else
    {
        for (int32_t i = 0; i < list.count; ++i)
        {
            const int64_t index = SnapshotIndex(list, i, probeCount);
            if (index < 0)
                continue;
            const float weight = ReflectionProbeIntersectionVolume(renderer, probes.bounds[size_t(index)]);
            if (weight <= 0.0f)
                continue;
            const ReflectionProbeCandidate candidate{int32_t(index), weight, probes.data[size_t(index)].importance};
            // Importances arriving as 1, 3, 2 leave first 1, then 3 and 1, then 3 and 2. The tests
            // on found come first because an unfilled slot has probe index -1, which ComesBefore
            // would use to index the bounds.
            if (found == 0 || ComesBefore(probes, candidate, best[0], renderer.m_Center))
            {
                best[1] = best[0];
                best[0] = candidate;
            }
            else if (found == 1 || ComesBefore(probes, candidate, best[1], renderer.m_Center))
                best[1] = candidate;
            found = std::min(found + 1, 2);
        }
    }
    if (found == 0)
    {
        WriteDefaults(probes, out);
        return;
    }
    out.probes[0] = ProbeSample(probes, best[0].probeIndex);
    // A lone probe is paired with the default reflection, which the skybox mode fades towards.
    out.probes[1] = found > 1 ? ProbeSample(probes, best[1].probeIndex) : DefaultSample(probes.defaults[0]);
    if (mode == kReflectionProbesSimple)
        out.blend = 1.0f;
    else
    {
        // The empty box is only a placeholder: a second weight of 0 keeps the blend factor from
        // reading it.
        const AABB box2 = found > 1 ? probes.bounds[size_t(best[1].probeIndex)] : AABB();
        out.blend = ReflectionProbeBlendFactor(best[0].importance, probes.bounds[size_t(best[0].probeIndex)], found > 1 ? best[1].importance : 0,
            box2, renderer, mode, best[0].weight, found > 1 ? best[1].weight : 0.0f);
    }
    GrowToHold(out.probes[0], renderer);
    GrowToHold(out.probes[1], renderer);
}
}

float ReflectionProbeIntersectionVolume(const AABB& rendererBounds, const AABB& probeBounds)
{
    const Vector3f a = rendererBounds.GetMin(), b = rendererBounds.GetMax(), c = probeBounds.GetMin(), d = probeBounds.GetMax();
    const float x = std::min(b.x, d.x) - std::max(a.x, c.x);
    const float y = std::min(b.y, d.y) - std::max(a.y, c.y);
    const float z = std::min(b.z, d.z) - std::max(a.z, c.z);
    // Each axis is tested before multiplying, because two negative overlaps would give a positive
    // product. Boxes that merely touch pass, and the minimum below still makes them candidates.
    if (x < 0.0f || y < 0.0f || z < 0.0f)
        return -1.0f;
    return std::max(x * y * z, kMinVolume);
}

float ReflectionProbeBlendFactor(int32_t importance1, const AABB& box1, int32_t importance2, const AABB& box2, const AABB& rendererBounds,
    int32_t mode, float weight1, float weight2)
{
    // Flat bounds have no volume; the minimum avoids a division by zero.
    const float volume = std::max(Volume(rendererBounds), kMinVolume);
    if (weight2 > 0.0f)
    {
        // The more important probe gets the part of the renderer it covers and the other the rest:
        // an overlap of 6 in a volume of 8 gives 0.75.
        if (importance1 > importance2)
            return weight1 / volume;
        // Mirrors the case above for callers that pass the probes the other way round; the
        // selection here passes the more important one first.
        if (importance2 > importance1)
            return 1.0f - weight2 / volume;
        // At equal importance a nested box acts as the more important one, so a small probe inside
        // a large one wins where it covers the renderer.
        if (Inside(box1, box2))
            return weight1 / volume;
        if (Inside(box2, box1))
            return 1.0f - weight2 / volume;
        // Partly overlapping boxes share by weight: 3 and 1 give 0.75.
        return weight1 / (weight1 + weight2);
    }
    // With a single probe only the skybox mode fades: an overlap of 2 in a volume of 8 gives 0.25,
    // leaving 0.75 to the default reflection.
    return mode == kReflectionProbesBlendAndSkybox ? std::clamp(weight1 / volume, 0.0f, 1.0f) : 1.0f;
}

void GetRendererReflectionProbes(const ReflectionProbeSnapshot& probes, const RenderNode& node, const int32_t* candidateIndices, int32_t count,
    ReflectionProbeBlend& out)
{
    SelectReflectionProbes(probes, node, CandidateList{candidateIndices, count, nullptr}, out);
}

void GetRenderNodeReflectionProbes(const ReflectionProbeSnapshot& probes, const dynamic_array<VisibleReflectionProbe>* visible,
    const PerObjectLightingLists& lists, const RenderNode& node, uint32_t nodeSlot, ReflectionProbeBlend& out)
{
    // Tested before anything else, so a node with usage off gets the defaults even when it is
    // anchored to a probe.
    if (!UsesReflectionProbes(node))
    {
        WriteDefaults(probes, out);
        return;
    }
    CandidateList candidates{nullptr, 0, visible};
    const dynamic_array<int32_t>& offsets = lists.probeOffsets;
    // A slot's slice runs from its own offset to the next one, so both must exist. Offsets 0, 2, 5
    // give slot 1 the entries 2 to 4.
    if (visible != nullptr && size_t(nodeSlot) + 1 < offsets.size())
    {
        const int32_t begin = offsets[size_t(nodeSlot)];
        const int32_t end = offsets[size_t(nodeSlot) + 1];
        if (begin >= 0 && end > begin && size_t(end) <= lists.probeEntries.size())
        {
            candidates.indices = lists.probeEntries.data() + begin;
            candidates.count = end - begin;
        }
    }
    // Called even without candidates, because an anchored node still finds its probe there.
    SelectReflectionProbes(probes, node, candidates, out);
}

bool UsesReflectionProbes(const RenderNode& node) { return (node.flags & kRendererReflectionProbeUsageMask) != 0; }

void GetDefaultReflectionProbes(const ReflectionProbeSnapshot& probes, ReflectionProbeBlend& out) { WriteDefaults(probes, out); }
