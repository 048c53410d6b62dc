#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/LightmapSettings.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::LogCapture;

// A mapping of `systems` systems with one renderer each, the systems spread over `atlases` atlases.
EnlightenSceneMapping MakeMapping(int32_t systems, int32_t atlases, int32_t probeSets, int32_t firstRendererID)
{
    EnlightenSceneMapping mapping;
    for (int32_t i = 0; i < systems; ++i)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer = firstRendererID + i;
        renderer.systemId = i;
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = static_cast<uint32_t>(i);
        system.rendererSize = 1;
        system.atlasIndex = i % atlases;
        mapping.m_Systems.push_back(system);
    }
    for (int32_t a = 0; a < atlases; ++a)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = a;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    mapping.m_Probesets.resize_initialized(static_cast<size_t>(probeSets));
    mapping.RebuildRendererIndex();
    return mapping;
}

TEST(EnlightenSceneMappingRanges, MergeOffsetsTheAppendedEntriesAndRemoveTakesThemBack)
{
    EnlightenSceneMapping active = MakeMapping(5, 3, 2, 100);
    active.ResetSceneRanges(1);
    EnlightenSceneMapping other = MakeMapping(2, 1, 1, 200);
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 0;
    terrain.numChunksInX = 1;
    terrain.numChunksInY = 2;
    other.m_TerrainChunks.push_back(terrain);
    active.Merge(2, other);

    ASSERT_EQ(active.m_Systems.size(), 7u);
    EXPECT_EQ(active.m_Systems[5].atlasIndex, 3);
    EXPECT_EQ(active.m_Systems[6].rendererIndex, 6u);
    EXPECT_EQ(active.m_Renderers[6].systemId, 6);
    EXPECT_EQ(active.m_SystemAtlases[3].firstSystemId, 5);
    EXPECT_EQ(active.m_TerrainChunks[0].firstSystemId, 5);
    ASSERT_EQ(active.m_SceneRanges.size(), 2u);
    EXPECT_EQ(active.m_SceneRanges[1].firstIndex, 5);
    EXPECT_EQ(active.m_SceneRanges[1].count, 2);
    EXPECT_EQ(active.m_SceneRanges[1].secondFirstIndex, 2);
    EXPECT_EQ(active.m_SceneRanges[1].secondCount, 1);
    ASSERT_NE(active.FindRenderer(201), nullptr);
    EXPECT_EQ(active.FindRenderer(201)->systemId, 6);

    const LightmapIndexShift shift = active.RemoveSceneRange(0);
    EXPECT_EQ(shift.threshold, 3u) << "the first scene's largest atlas index + 1";
    EXPECT_EQ(shift.delta, -3);
    ASSERT_EQ(active.m_Systems.size(), 2u);
    EXPECT_EQ(active.m_Systems[0].atlasIndex, 0);
    EXPECT_EQ(active.m_Systems[1].rendererIndex, 1u);
    EXPECT_EQ(active.m_Renderers[1].systemId, 1);
    EXPECT_EQ(active.m_TerrainChunks[0].firstSystemId, 0);
    EXPECT_EQ(active.m_Probesets.size(), 1u);
    EXPECT_EQ(active.m_SceneRanges[0].firstIndex, 0);
    EXPECT_EQ(active.m_SceneRanges[0].secondFirstIndex, 0);
    EXPECT_EQ(active.FindRenderer(100), nullptr);

    const LightmapIndexShift last = active.RemoveSceneRange(0);
    EXPECT_EQ(last.delta, 0) << "the last range leaves nothing to shift";
    EXPECT_TRUE(active.m_Systems.empty());
}

TEST(EnlightenSceneMappingRanges, RendererIndexKeepsTheLowestEntryAndProbeOnlyRangesDoNotShift)
{
    EnlightenSceneMapping mapping = MakeMapping(2, 1, 0, 7);
    mapping.m_Renderers.push_back(mapping.m_Renderers[0]);
    mapping.m_Renderers.back().systemId = 1;
    mapping.RebuildRendererIndex();
    ASSERT_NE(mapping.FindRenderer(7), nullptr);
    EXPECT_EQ(mapping.FindRenderer(7), &mapping.m_Renderers[0]);

    EnlightenSceneMapping probes;
    probes.m_Probesets.resize_initialized(3);
    probes.ResetSceneRanges(4);
    mapping.ResetSceneRanges(3);
    mapping.Merge(4, probes);
    mapping.Merge(5, MakeMapping(1, 1, 0, 50));
    const LightmapIndexShift shift = mapping.RemoveSceneRange(1);
    EXPECT_EQ(shift.delta, 0);
    EXPECT_TRUE(mapping.m_Probesets.empty());
    EXPECT_EQ(mapping.m_Systems.size(), 3u);
}

TEST(EnlightenSceneMappingRanges, ABrokenMappingIsClearedWithAnError)
{
    EnlightenSceneMapping mapping = MakeMapping(2, 1, 1, 7);
    mapping.m_Systems[1].atlasIndex = 5;
    LogCapture log;
    EXPECT_FALSE(mapping.ValidateOrClear());
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(mapping.m_Systems.empty());
    EXPECT_TRUE(mapping.m_Renderers.empty());
    EXPECT_TRUE(mapping.m_Probesets.empty());
    EnlightenSceneMapping sound = MakeMapping(2, 1, 1, 7);
    EXPECT_TRUE(sound.ValidateOrClear());
}
}
