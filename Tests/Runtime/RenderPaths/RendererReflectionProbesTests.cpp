#include "Runtime/RenderPaths/RendererReflectionProbes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/ReflectionProbeCulling.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/PerObjectLightLists.h"

namespace
{
constexpr TextureID kSkyTexture = 900;

struct ProbeSpec
{
    Vector3f center;
    float extent;
    int16_t importance;
    bool boxProjection = false;
};

// Visible probes over registry entries; probe n has texture 100 + n and sits at x = 10 n.
class ProbeSelection
{
public:
    ProbeSelection()
    {
        for (DefaultReflectionData& sky : defaults)
        {
            sky.texture = int32_t(kSkyTexture);
            sky.extents = Vector3f(1e30f, 1e30f, 1e30f);
        }
    }
    void Add(const ProbeSpec& spec)
    {
        const int64_t n = int64_t(entries.size());
        ReflectionProbeEntry entry;
        entry.texture = int32_t(100 + n);
        entry.transform.SetIdentity();
        entry.transform.Get(0, 3) = 10.0f * float(n);
        entry.boxProjection = spec.boxProjection;
        entries.push_back(entry);
        VisibleReflectionProbe probe;
        probe.index = n;
        probe.visible = true;
        probe.record.importance = spec.importance;
        probe.worldBox = AABB(spec.center, Vector3f(spec.extent, spec.extent, spec.extent));
        visible.push_back(probe);
    }
    RendererReflectionProbeSource Source() const
    {
        RendererReflectionProbeSource source;
        source.defaults = defaults;
        source.visible = &visible;
        source.entries = entries.data();
        source.entryCount = entries.size();
        return source;
    }
    ReflectionProbeBlend Select(uint32_t mode, std::vector<int32_t> candidates, const AABB& bounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))) const
    {
        RenderNode node;
        node.flags = mode << kRendererReflectionProbeUsageShift;
        node.probeSelectionBounds = bounds;
        ReflectionProbeBlend out;
        GetRendererReflectionProbes(Source(), node, candidates.data(), candidates.size(), out);
        return out;
    }

    DefaultReflectionData defaults[2];
    dynamic_array<VisibleReflectionProbe> visible{kMemTempAlloc};
    std::vector<ReflectionProbeEntry> entries;
};
}

TEST(RendererReflectionProbes, TheTwoProbesAndTheirBlendFollowImportanceCoverageAndMode)
{
    // The renderer box is (0, 0, 0) +- 1: volume 8.
    struct Case
    {
        const char* name;
        uint32_t mode;
        std::vector<ProbeSpec> probes;
        TextureID slot0, slot1;
        float blend;
    };
    const Case cases[] = {
        {"the more important probe leads though it covers less", 1, {{{1.5f, 0, 0}, 1, 2}, {{0, 0, 0}, 5, 1}}, 100, 101, 2.0f / 8.0f},
        {"the candidates' order does not matter", 1, {{{0, 0, 0}, 5, 1}, {{1.5f, 0, 0}, 1, 2}}, 101, 100, 2.0f / 8.0f},
        {"equal importance, the first inside the second", 1, {{{0, 0, 0}, 2, 1}, {{1, 0, 0}, 10, 1}}, 100, 101, 1.0f},
        {"equal importance, neither inside: the larger share leads", 1, {{{1.5f, 0, 0}, 1, 1}, {{-1, 0, 0}, 1, 1}}, 101, 100, 4.0f / 6.0f},
        {"simple mode never blends", 3, {{{1.5f, 0, 0}, 1, 1}, {{-1, 0, 0}, 1, 1}}, 101, 100, 1.0f},
        {"one probe blends with the sky in mode 2", 2, {{{1.5f, 0, 0}, 1, 1}}, 100, kSkyTexture, 2.0f / 8.0f},
        {"one probe alone in mode 1", 1, {{{1.5f, 0, 0}, 1, 1}}, 100, kSkyTexture, 1.0f},
        {"a probe that does not meet the renderer is no candidate", 1, {{{5, 0, 0}, 1, 3}}, kSkyTexture, kSkyTexture, 1.0f},
    };
    for (const Case& c : cases)
    {
        ProbeSelection scene;
        std::vector<int32_t> candidates;
        for (const ProbeSpec& spec : c.probes)
        {
            candidates.push_back(int32_t(scene.visible.size()));
            scene.Add(spec);
        }
        const ReflectionProbeBlend out = scene.Select(c.mode, candidates);
        EXPECT_EQ(out.probes[0].texture, c.slot0) << c.name;
        EXPECT_EQ(out.probes[1].texture, c.slot1) << c.name;
        EXPECT_FLOAT_EQ(out.blend, c.blend) << c.name;
    }
}

TEST(RendererReflectionProbes, ASlotTakesItsProbesBoxAndPositionAndABoxProjectionGrowsToHoldTheRenderer)
{
    ProbeSelection scene;
    scene.Add({{0, 0, 0}, 5, 2});
    scene.Add({{3, 0, 0}, 1, 1, true});
    const ReflectionProbeBlend out = scene.Select(1, {0, 1}, AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)));
    EXPECT_EQ(out.probes[0].boxCenter, Vector3f(0, 0, 0));
    EXPECT_EQ(out.probes[0].boxHalfSize, Vector3f(5, 5, 5));
    EXPECT_EQ(out.probes[0].positionAndBoxProjection, Vector4f(0, 0, 0, 0));
    // Probe 1 spans x 2..4 and the renderer 1..3: the box becomes 1..4, y and z unchanged.
    EXPECT_EQ(out.probes[1].boxCenter, Vector3f(2.5f, 0, 0));
    EXPECT_EQ(out.probes[1].boxHalfSize, Vector3f(1.5f, 1, 1));
    EXPECT_EQ(out.probes[1].positionAndBoxProjection, Vector4f(10, 0, 0, 1));
}

TEST(RendererReflectionProbes, BoxesThatOnlyTouchMeetWithTheSmallestVolume)
{
    const AABB renderer(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(ReflectionProbeIntersectionVolume(renderer, AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1))), 0.00001f);
    EXPECT_EQ(ReflectionProbeIntersectionVolume(renderer, AABB(Vector3f(2.5f, 0, 0), Vector3f(1, 1, 1))), -1.0f);
    EXPECT_FLOAT_EQ(ReflectionProbeIntersectionVolume(renderer, AABB(Vector3f(0, 0, 0), Vector3f(3, 3, 3))), 8.0f);
}

TEST(RendererReflectionProbes, ANodeReadsItsOwnSliceOfThePerObjectListAndOnlyWithItsUsageOn)
{
    ProbeSelection scene;
    scene.Add({{0, 0, 0}, 5, 1});
    scene.Add({{0, 0, 0}, 5, 2});
    PerObjectLightingLists lists;
    // Node 0 lists probe 0, node 1 probe 1 and a stale index, node 2 nothing.
    for (int32_t entry : {0, 1, 7})
        lists.probeEntries.push_back(entry);
    for (int32_t offset : {0, 1, 3, 3})
        lists.probeOffsets.push_back(offset);

    struct Case
    {
        const char* name;
        uint32_t usage;
        uint32_t slot;
        TextureID slot0;
    };
    const Case cases[] = {
        {"node 0", 1, 0, 100},
        {"node 1, the stale index passed over", 1, 1, 101},
        {"an empty slice", 1, 2, kSkyTexture},
        {"a slot past the list", 1, 9, kSkyTexture},
        {"usage off", 0, 1, kSkyTexture},
    };
    for (const Case& c : cases)
    {
        RenderNode node;
        node.flags = c.usage << kRendererReflectionProbeUsageShift;
        node.probeSelectionBounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        ReflectionProbeBlend out;
        out.blend = -5.0f;
        GetRenderNodeReflectionProbes(scene.Source(), lists, node, c.slot, out);
        EXPECT_EQ(out.probes[0].texture, c.slot0) << c.name;
        EXPECT_EQ(out.probes[1].texture, kSkyTexture) << c.name;
        EXPECT_EQ(out.blend, 1.0f) << c.name;
    }
}
