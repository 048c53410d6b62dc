// A renderer's reflection probes: the candidates its bounds meet, ordered by importance and then
// by the volume they cover, the anchored probe alone, the default reflection when nothing covers
// it, the blend factor's cases and box-projected boxes grown to hold the renderer; and a render
// node's own slice of the per-object probe lists, read through the camera's visible probes.
#include "Runtime/RenderPaths/RendererReflectionProbes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/RenderPaths/PerObjectLightLists.h"

namespace
{
struct Probe
{
    AABB box;
    int32_t importance;
    int32_t texture;
    bool boxProjection = false;
};

ReflectionProbeSnapshot MakeSnapshot(const std::vector<Probe>& probes)
{
    ReflectionProbeSnapshot snapshot;
    for (const Probe& p : probes)
    {
        snapshot.bounds.push_back(p.box);
        ReflectionProbeEntry entry;
        entry.importance = p.importance;
        entry.texture = p.texture;
        entry.boxProjection = p.boxProjection;
        entry.transform.SetTranslate(p.box.m_Center);
        snapshot.data.push_back(entry);
    }
    snapshot.defaults[0].texture = 99;
    return snapshot;
}

RenderNode NodeAt(const AABB& bounds, int32_t usage)
{
    RenderNode node{};
    node.probeSelectionBounds = bounds;
    node.flags = uint32_t(usage) << kRendererReflectionProbeUsageShift;
    node.anchorProbeIndex = -1;
    return node;
}

TEST(RendererReflectionProbes, ImportanceThenCoverageChoosesTheSlotsAndTheBlendFollowsTheirBoxes)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    struct Case
    {
        const char* name;
        std::vector<Probe> probes;
        int32_t usage;
        TextureID first, second;
        float blend;
    };
    const AABB big(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    // Covers the right half of the renderer (volume 0.5).
    const AABB right(Vector3f(1, 0, 0), Vector3f(1, 10, 10));
    const AABB far(Vector3f(50, 0, 0), Vector3f(1, 1, 1));
    const Case cases[] = {
        {"nothing covers it", {{far, 1, 1}}, kReflectionProbesBlend, 99, 99, 1.0f},
        // Equal importance: the probe covering more leads; the second's box lies inside the first's,
        // so the second keeps the share it covers.
        {"nested", {{big, 1, 1}, {right, 1, 2}}, kReflectionProbesBlend, 1, 2, 0.5f},
        // Neither box inside the other: the shares of the two covers.
        {"overlapping", {{AABB(Vector3f(-1, 0, 0), Vector3f(1.25f, 10, 10)), 1, 1}, {right, 1, 2}}, kReflectionProbesBlend, 1, 2, 0.75f / 1.25f},
        // The more important probe leads even though it covers less.
        {"importance", {{big, 1, 1}, {right, 2, 2}}, kReflectionProbesBlend, 2, 1, 0.5f},
        {"importance, listed the other way", {{right, 2, 2}, {big, 1, 1}}, kReflectionProbesBlend, 2, 1, 0.5f},
        {"simple", {{big, 1, 1}, {right, 2, 2}}, kReflectionProbesSimple, 2, 1, 1.0f},
        // One probe with the skybox: its share of the renderer.
        {"with skybox", {{right, 1, 2}}, kReflectionProbesBlendAndSkybox, 2, 99, 0.5f},
        {"alone", {{right, 1, 2}}, kReflectionProbesBlend, 2, 99, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ReflectionProbeSnapshot snapshot = MakeSnapshot(c.probes);
        std::vector<int32_t> indices;
        for (size_t i = 0; i < c.probes.size(); ++i)
            indices.push_back(int32_t(i));
        ReflectionProbeBlend blend;
        GetRendererReflectionProbes(snapshot, NodeAt(unit, c.usage), indices.data(), int32_t(indices.size()), blend);
        EXPECT_EQ(blend.probes[0].texture, c.first);
        EXPECT_EQ(blend.probes[1].texture, c.second);
        EXPECT_FLOAT_EQ(blend.blend, c.blend);
    }
}

TEST(RendererReflectionProbes, TheAnchoredProbeIsTheOnlyOneAndABoxProjectedBoxGrowsToHoldTheRenderer)
{
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB small(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    const ReflectionProbeSnapshot snapshot =
        MakeSnapshot({{AABB(Vector3f(0, 0, 0), Vector3f(5, 5, 5)), 9, 1}, {small, 0, 2, true}});
    RenderNode node = NodeAt(renderer, kReflectionProbesBlend);
    node.anchorProbeIndex = 1;
    node.anchorProbeImportance = 0;
    const int32_t both[] = {0, 1};
    ReflectionProbeBlend blend;
    GetRendererReflectionProbes(snapshot, node, both, 2, blend);
    EXPECT_EQ(blend.probes[0].texture, 2);
    EXPECT_EQ(blend.probes[1].texture, 99);
    EXPECT_EQ(blend.blend, 1.0f);
    // The box now spans the probe's box and the renderer's.
    EXPECT_EQ(blend.probes[0].boxCenter, Vector3f(0, 0, 0));
    EXPECT_EQ(blend.probes[0].boxHalfSize, Vector3f(1, 1, 1));
    EXPECT_EQ(blend.probes[0].positionAndBoxProjection, Vector4f(0.5f, 0, 0, 1));
}

TEST(RendererReflectionProbes, IntersectionVolumes)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(ReflectionProbeIntersectionVolume(unit, AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1))), -1.0f);
    // Touching faces share no volume but still count.
    EXPECT_EQ(ReflectionProbeIntersectionVolume(unit, AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))), 1e-5f);
    EXPECT_FLOAT_EQ(ReflectionProbeIntersectionVolume(unit, AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 5, 5))), 0.5f);
}

TEST(RendererReflectionProbes, AmongManyNearlyEqualCoversTheMoreImportantThenTheNearestLead)
{
    // Every probe covers all but a sliver of the unit renderer (weights within 1e-4 of each other,
    // which count as equal) and reaches a different distance along +x, so its centre lies farther
    // away the farther it reaches. Probe 0 is the more important one, and the farthest.
    const AABB unit(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    constexpr int32_t kProbes = 300;
    std::vector<Probe> probes;
    for (int32_t i = 0; i < kProbes; ++i)
    {
        const float low = -0.5f + 1e-4f * float(i % 7) / 7.0f;
        const float high = i == 0 ? 1000.0f : 2.0f + float((i * 37) % kProbes);
        probes.push_back({AABB(Vector3f((low + high) * 0.5f, 0, 0), Vector3f((high - low) * 0.5f, 5, 5)), i == 0 ? 2 : 1, 1000 + i});
    }
    // Probe i > 0 reaches 2 + (37 i mod 300), every reach from 3 to 301 once: the nearest reaches 3.
    int32_t nearest = -1;
    for (int32_t i = 1; i < kProbes; ++i)
        if ((i * 37) % kProbes == 1)
            nearest = i;
    const ReflectionProbeSnapshot snapshot = MakeSnapshot(probes);
    std::vector<int32_t> indices;
    for (int32_t i = 0; i < kProbes; ++i)
        indices.push_back(i);
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round)
    {
        std::shuffle(indices.begin(), indices.end(), random);
        ReflectionProbeBlend blend;
        GetRendererReflectionProbes(snapshot, NodeAt(unit, kReflectionProbesBlend), indices.data(), int32_t(indices.size()), blend);
        EXPECT_EQ(blend.probes[0].texture, TextureID(1000));
        EXPECT_EQ(blend.probes[1].texture, TextureID(1000 + nearest));
    }
}

TEST(RendererReflectionProbes, ANodeReadsItsOwnSliceOfThePerObjectListsThroughTheVisibleProbesOnlyWithItsUsageOn)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB big(Vector3f(0, 0, 0), Vector3f(10, 10, 10));
    const ReflectionProbeSnapshot snapshot = MakeSnapshot({{big, 1, 1}, {big, 1, 2}, {big, 1, 3}});
    // The lists index the visible probes, not the snapshot: visible 0 is probe 2, visible 1 probe 0,
    // and visible 2 names a probe the snapshot does not have.
    dynamic_array<VisibleReflectionProbe> visible{kMemTempAlloc};
    for (int64_t index : {2, 0, 8})
    {
        VisibleReflectionProbe probe;
        probe.index = index;
        probe.visible = true;
        visible.push_back(probe);
    }
    PerObjectLightingLists lists;
    // Slot 0 lists visible 0, slot 1 visible 1 and two stale entries, slot 2 nothing, slot 3 a
    // slice running past the entries.
    for (int32_t entry : {0, 1, 7, 2})
        lists.probeEntries.push_back(entry);
    for (int32_t offset : {0, 1, 4, 4, 9})
        lists.probeOffsets.push_back(offset);

    struct Case
    {
        const char* name;
        int32_t usage;
        uint32_t slot;
        bool anchored;
        bool withVisible;
        TextureID first;
    };
    const Case cases[] = {
        {"slot 0", kReflectionProbesBlend, 0, false, true, 3},
        {"slot 1, the stale entries passed over", kReflectionProbesBlend, 1, false, true, 1},
        {"an empty slice", kReflectionProbesBlend, 2, false, true, 99},
        {"a slice past the entries", kReflectionProbesBlend, 3, false, true, 99},
        {"a slot past the lists", kReflectionProbesBlend, 9, false, true, 99},
        {"no visible probes", kReflectionProbesBlend, 0, false, false, 99},
        {"anchored, its own probe", kReflectionProbesBlend, 0, true, true, 2},
        {"usage off", 0, 0, false, true, 99},
        {"usage off, even anchored", 0, 0, true, true, 99},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderNode node = NodeAt(unit, c.usage);
        if (c.anchored)
        {
            node.anchorProbeIndex = 1;
            node.anchorProbeImportance = 1;
        }
        ReflectionProbeBlend blend;
        blend.blend = -5.0f;
        GetRenderNodeReflectionProbes(snapshot, c.withVisible ? &visible : nullptr, lists, node, c.slot, blend);
        EXPECT_EQ(blend.probes[0].texture, c.first);
        EXPECT_EQ(blend.probes[1].texture, TextureID(99));
        EXPECT_EQ(blend.blend, 1.0f);
    }
}
}
