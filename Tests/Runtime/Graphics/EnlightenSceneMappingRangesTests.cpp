/*
 * Checks how scene mappings, tables of renderers, systems, atlases, probe sets and terrain chunks
 * that refer to each other by index, are merged, cut back, validated and searched. MakeMapping
 * builds small tables whose indices follow simple formulas, and MakeLookupMapping adds distinct
 * hashes and a terrain, so expected values can be worked out by hand. The merging tests call
 * ResetSceneRanges first, which makes the content already present a range of its own, and then
 * follow the stored indices through Merge and RemoveSceneRange. The lookup tests query one mapping
 * with keys inside and outside its tables.
 */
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
        // Systems take the atlases in turn: five systems over three atlases get 0, 1, 2, 0, 1.
        system.atlasIndex = i % atlases;
        mapping.m_Systems.push_back(system);
    }
    for (int32_t a = 0; a < atlases; ++a)
    {
        EnlightenSystemAtlasInformation atlas;
        // With the systems dealt out in turn, atlas a first appears at system a. This holds as
        // long as there are at least as many systems as atlases.
        atlas.firstSystemId = a;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    mapping.m_Probesets.resize_initialized(static_cast<size_t>(probeSets));
    // FindRenderer answers from this index, so it is rebuilt once the renderer table is filled by
    // hand.
    mapping.RebuildRendererIndex();
    return mapping;
}

TEST(EnlightenSceneMappingRanges, MergeOffsetsTheAppendedEntriesAndRemoveTakesThemBack)
{
    EnlightenSceneMapping active = MakeMapping(5, 3, 2, 100);
    // Turns the five systems and two probe sets already present into the range of scene 1, so the
    // merge below adds a second range.
    active.ResetSceneRanges(1);
    EnlightenSceneMapping other = MakeMapping(2, 1, 1, 200);
    EnlightenTerrainChunksInformation terrain;
    terrain.firstSystemId = 0;
    terrain.numChunksInX = 1;
    terrain.numChunksInY = 2;
    other.m_TerrainChunks.push_back(terrain);
    // Appended entries arrive with indices local to their own mapping and are moved by the sizes
    // before the merge: systems and renderers by 5, atlases by 3. Atlas 0 of the second mapping
    // thus becomes 3, and its renderer index 1 becomes 6.
    active.Merge(2, other);

    ASSERT_EQ(active.m_Systems.size(), 7u);
    EXPECT_EQ(active.m_Systems[5].atlasIndex, 3);
    EXPECT_EQ(active.m_Systems[6].rendererIndex, 6u);
    EXPECT_EQ(active.m_Renderers[6].systemId, 6);
    EXPECT_EQ(active.m_SystemAtlases[3].firstSystemId, 5);
    EXPECT_EQ(active.m_TerrainChunks[0].firstSystemId, 5);
    ASSERT_EQ(active.m_SceneRanges.size(), 2u);
    // The first pair of a range covers systems, here 5 and 6; the second pair covers probe sets,
    // here the one at index 2.
    EXPECT_EQ(active.m_SceneRanges[1].firstIndex, 5);
    EXPECT_EQ(active.m_SceneRanges[1].count, 2);
    EXPECT_EQ(active.m_SceneRanges[1].secondFirstIndex, 2);
    EXPECT_EQ(active.m_SceneRanges[1].secondCount, 1);
    ASSERT_NE(active.FindRenderer(201), nullptr);
    EXPECT_EQ(active.FindRenderer(201)->systemId, 6);

    // The argument is a position in m_SceneRanges, not a scene id: position 0 holds scene 1.
    const LightmapIndexShift shift = active.RemoveSceneRange(0);
    EXPECT_EQ(shift.threshold, 3u) << "the first scene's largest atlas index + 1";
    // The first scene used atlases 0 to 2, so the remaining scene's atlas 3 moves down to 0.
    EXPECT_EQ(shift.delta, -3);
    ASSERT_EQ(active.m_Systems.size(), 2u);
    EXPECT_EQ(active.m_Systems[0].atlasIndex, 0);
    EXPECT_EQ(active.m_Systems[1].rendererIndex, 1u);
    EXPECT_EQ(active.m_Renderers[1].systemId, 1);
    EXPECT_EQ(active.m_TerrainChunks[0].firstSystemId, 0);
    EXPECT_EQ(active.m_Probesets.size(), 1u);
    // The range that is left must be moved as well, or its first indices would still point past
    // the shortened tables.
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
    // A second entry for renderer 7 that differs in its system, so the lookup has to choose
    // between two.
    mapping.m_Renderers.push_back(mapping.m_Renderers[0]);
    mapping.m_Renderers.back().systemId = 1;
    mapping.RebuildRendererIndex();
    ASSERT_NE(mapping.FindRenderer(7), nullptr);
    // Compares addresses, since both entries carry the same renderer id.
    EXPECT_EQ(mapping.FindRenderer(7), &mapping.m_Renderers[0]);

    EnlightenSceneMapping probes;
    probes.m_Probesets.resize_initialized(3);
    probes.ResetSceneRanges(4);
    mapping.ResetSceneRanges(3);
    // This range holds three probe sets and no systems, and it sits between two ranges that do
    // have systems.
    mapping.Merge(4, probes);
    mapping.Merge(5, MakeMapping(1, 1, 0, 50));
    const LightmapIndexShift shift = mapping.RemoveSceneRange(1);
    // The removed range used no atlas, so the lightmap indices of the scene after it stay as they
    // are.
    EXPECT_EQ(shift.delta, 0);
    EXPECT_TRUE(mapping.m_Probesets.empty());
    EXPECT_EQ(mapping.m_Systems.size(), 3u);
}

TEST(EnlightenSceneMappingRanges, ABrokenMappingIsClearedWithAnError)
{
    EnlightenSceneMapping mapping = MakeMapping(2, 1, 1, 7);
    // The mapping has a single atlas, so index 5 points outside the table. One bad index empties
    // all the tables, not just the entry concerned.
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

namespace
{
Hash128 HashOf(uint64_t value)
{
    Hash128 hash;
    // Sets just the first 64-bit word, which is enough to tell the test hashes apart.
    hash.u64[0] = value;
    return hash;
}

// Five systems (renderers 100..104) with input hashes 10..14 and radiosity hashes 20..24; a 2 x 2 terrain on
// systems 1 to 4, drawn by renderer 101.
EnlightenSceneMapping MakeLookupMapping()
{
    // Two atlases in turn: systems 0, 2 and 4 are in atlas 0, systems 1 and 3 in atlas 1.
    EnlightenSceneMapping mapping = MakeMapping(5, 2, 2, 100);
    for (size_t i = 0; i < mapping.m_Systems.size(); ++i)
    {
        mapping.m_Systems[i].inputSystemHash = HashOf(10 + i);
        mapping.m_Systems[i].radiositySystemHash = HashOf(20 + i);
    }
    mapping.m_Probesets[1] = HashOf(31);
    EnlightenTerrainChunksInformation terrain;
    // The terrain takes 2 x 2 = 4 consecutive systems from here on, and the renderer of this first
    // system, 101, stands for the whole terrain.
    terrain.firstSystemId = 1;
    terrain.numChunksInX = 2;
    terrain.numChunksInY = 2;
    mapping.m_TerrainChunks.push_back(terrain);
    return mapping;
}

TEST(EnlightenSceneMappingLookups, RendererSystemAndAtlasQueriesAnswerNothingOutsideTheirTables)
{
    const EnlightenSceneMapping mapping = MakeLookupMapping();
    // Goes from renderer 102 to its system 2, whose input hash is 12. An unknown renderer yields
    // the default hash.
    EXPECT_EQ(mapping.GetRendererInputSystemHash(102), HashOf(12));
    EXPECT_EQ(mapping.GetRendererInputSystemHash(999), Hash128{});
    struct Case
    {
        int32_t system;
        int32_t first;
        int32_t count;
    };
    // System ids -1 and 5 lie just outside the five systems and yield -1 for both queries, so a
    // count of -1 means "no such system", not an empty one.
    for (const Case& c : {Case{3, 3, 1}, Case{0, 0, 1}, Case{-1, -1, -1}, Case{5, -1, -1}})
    {
        EXPECT_EQ(mapping.GetSystemFirstRenderer(c.system), c.first) << c.system;
        EXPECT_EQ(mapping.GetSystemRendererCount(c.system), c.count) << c.system;
    }
    EXPECT_EQ(mapping.FindSystemByInputHash(HashOf(13)), 3);
    EXPECT_EQ(mapping.FindSystemByInputHash(HashOf(99)), -1);
    EXPECT_EQ(mapping.GetSystemAtlas(3), &mapping.m_SystemAtlases[1]);
    EXPECT_EQ(mapping.GetSystemAtlas(7), nullptr);
    // Hash 14 belongs to system 4, and 4 % 2 = 0 gives the first atlas.
    EXPECT_EQ(mapping.FindAtlasByInputHash(HashOf(14)), &mapping.m_SystemAtlases[0]);
    EXPECT_EQ(mapping.FindAtlasByInputHash(HashOf(99)), nullptr);

    dynamic_array<Hash128> hashes(kMemDynamicArray);
    // An entry left in the array beforehand shows that collecting replaces the contents: five
    // hashes follow, not six.
    hashes.push_back(HashOf(1));
    mapping.CollectRadiosityHashes(hashes);
    ASSERT_EQ(hashes.size(), 5u);
    for (size_t i = 0; i < hashes.size(); ++i)
        EXPECT_EQ(hashes[i], HashOf(20 + i)) << i;
    mapping.CollectProbeSetHashes(hashes);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes[1], HashOf(31));
}

TEST(EnlightenSceneMappingLookups, TerrainChunksAreFoundByTheirFirstSystemAndRendererAndPlaceEachChunk)
{
    EnlightenSceneMapping mapping = MakeLookupMapping();
    int32_t x = 0, y = 0;
    EXPECT_TRUE(mapping.GetTerrainChunkCounts(HashOf(11), x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(mapping.GetTerrainChunkCounts(HashOf(12), x, y)) << "only the terrain's first system counts";
    EXPECT_EQ(mapping.FindTerrainByRenderer(101, x, y), 0);
    EXPECT_EQ(mapping.FindTerrainByRenderer(100, x, y), -1);

    struct Case
    {
        uint64_t hash;
        Vector4f expected;
    };
    // The scale is one over the chunk counts, here 1 / 2. The offset comes from the chunk's place
    // after the first system: hash 14 is system 4, chunk 3, so column 3 % 2 = 1 and row 3 / 2 = 1,
    // which gives (0.5, 0.5).
    for (const Case& c : {Case{11, {0.5f, 0.5f, 0.0f, 0.0f}}, Case{12, {0.5f, 0.5f, 0.5f, 0.0f}}, Case{14, {0.5f, 0.5f, 0.5f, 0.5f}}})
    {
        Vector4f st;
        ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(101, HashOf(c.hash), st)) << c.hash;
        EXPECT_EQ(st.x, c.expected.x) << c.hash;
        EXPECT_EQ(st.y, c.expected.y) << c.hash;
        EXPECT_EQ(st.z, c.expected.z) << c.hash;
        EXPECT_EQ(st.w, c.expected.w) << c.hash;
    }
    Vector4f st;
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(101, HashOf(10), st)) << "system 0 is not one of its chunks";
    // Hash 12 does belong to a chunk, but renderer 102 is not the one that draws the terrain.
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(102, HashOf(12), st));
    // A terrain claiming more chunks than there are systems is asked only about the systems that exist.
    mapping.m_TerrainChunks[0].numChunksInX = 40000;
    // The product, 1.6 billion, still fits in a 32-bit int, so the claimed count is far above the
    // five systems and not negative.
    mapping.m_TerrainChunks[0].numChunksInY = 40000;
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(101, HashOf(99), st));
}

TEST(EnlightenSceneMappingLookups, ARealtimeLightmapSubRectangleNarrowsTheRenderersScaleOffset)
{
    EnlightenRendererInformation entry;
    entry.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.125f, 0.25f);
    const Vector4f plain = GetRealtimeLightmapScaleOffset(nullptr, entry);
    EXPECT_EQ(plain.x, 0.5f);
    EXPECT_EQ(plain.w, 0.25f);
    // The first two values divide the scale: 0.5 / 2 = 0.25 and 0.25 / 4 = 0.0625. The last two,
    // divided in the same way, are taken off the offset in units of the old scale: 0.125 - (1 / 2)
    // x 0.5 = -0.125.
    const LightmapSubRectangle part{2.0f, 4.0f, 1.0f, 2.0f};
    const Vector4f narrowed = GetRealtimeLightmapScaleOffset(&part, entry);
    EXPECT_EQ(narrowed.x, 0.25f);
    EXPECT_EQ(narrowed.y, 0.0625f);
    EXPECT_EQ(narrowed.z, 0.125f - 0.5f * 0.5f);
    EXPECT_EQ(narrowed.w, 0.25f - 0.5f * 0.25f);
    // A width of 0 would mean a division by zero, so the entry's own scale and offset are
    // returned.
    const LightmapSubRectangle empty{0.0f, 4.0f, 1.0f, 2.0f};
    EXPECT_EQ(GetRealtimeLightmapScaleOffset(&empty, entry).x, 0.5f) << "an empty rectangle changes nothing";
}
}
