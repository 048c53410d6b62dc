/*
 * Checks how LightmapSettings keeps its lightmap list, the index range of each scene and the
 * texture table in step. Appending adds a scene's lightmaps at the end and records their range;
 * removing takes the range out and reports how later indices move. The texture table is handed out
 * as a snapshot that a reader acquires and must release. Tests resize m_Lightmaps directly to set
 * up a starting size, which records no scene range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using orvan::test::LogCapture;
}

namespace
{
class LightmapTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        settings = CreateObject<LightmapSettings>();
        settings->Reset();
    }
    void TearDown() override { DeleteObject(settings); }
    static dynamic_array<LightmapData> Lightmaps(size_t count)
    {
        dynamic_array<LightmapData> list(kMemDynamicArray);
        list.resize_initialized(count);
        return list;
    }
    LightmapSettings* settings = nullptr;
};

// The limit itself is allowed: 65530 + 3 = 65533 succeeds, and one more is refused. A refused
// append logs a message and changes neither the list nor the ranges.
TEST_F(LightmapTablesTest, AppendStopsAtTheLightmapLimit)
{
    settings->m_Lightmaps.resize_initialized(65530);
    LogCapture log;
    EXPECT_TRUE(settings->AppendLightmaps(1, Lightmaps(3)));
    EXPECT_EQ(settings->m_Lightmaps.size(), 65533u);
    EXPECT_FALSE(settings->AppendLightmaps(2, Lightmaps(1)));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Can't append 1 lightmaps, since that would exceed the 65533 lightmaps limit. "}));
    EXPECT_EQ(settings->m_Lightmaps.size(), 65533u);
    EXPECT_EQ(settings->GetSceneLightmapRanges().size(), 1u);

    // Four more would give 65534, so the whole append is refused rather than cut down to the three
    // that fit.
    settings->m_Lightmaps.resize_initialized(65530);
    LogCapture four;
    EXPECT_FALSE(settings->AppendLightmaps(3, Lightmaps(4)));
    EXPECT_EQ(four.Messages(), (std::vector<std::string>{"Can't append 4 lightmaps, since that would exceed the 65533 lightmaps limit. "}));
    EXPECT_TRUE(settings->AppendLightmaps(4, Lightmaps(0))) << "an empty list does nothing";
}

// The first five lightmaps belong to no scene, so scene 10 gets indices 5 and 6 and scene 11 gets
// 7 to 9. The value 777 marks scene 11's first entry, so its move can be followed.
TEST_F(LightmapTablesTest, RemovingAnEarlierSceneShiftsLaterIndices)
{
    settings->m_Lightmaps.resize_initialized(5);
    ASSERT_TRUE(settings->AppendLightmaps(10, Lightmaps(2)));  // 5, 6
    ASSERT_TRUE(settings->AppendLightmaps(11, Lightmaps(3)));  // 7, 8, 9
    settings->m_Lightmaps[7].m_Lightmap = 777;

    // An unknown scene gives a shift that changes nothing: a delta of 0 and the highest possible
    // threshold.
    const LightmapIndexShift none = settings->RemoveSceneLightmaps(99);
    EXPECT_EQ(none.delta, 0);
    EXPECT_EQ(none.threshold, UINT32_MAX);

    // Indices from 7 upward move down by 2, so the marked entry goes from 7 to 5 and scene 11's
    // range starts at 5. Users of the old indices must apply this shift to stay on the same
    // lightmap.
    const LightmapIndexShift shift = settings->RemoveSceneLightmaps(10);
    EXPECT_EQ(shift.threshold, 7u);
    EXPECT_EQ(shift.delta, -2);
    EXPECT_EQ(settings->m_Lightmaps.size(), 8u);
    EXPECT_EQ(settings->m_Lightmaps[5].m_Lightmap, 777);
    ASSERT_EQ(settings->GetSceneLightmapRanges().size(), 1u);
    EXPECT_EQ(settings->GetSceneLightmapRanges()[0].firstIndex, 5);

    const LightmapIndexShift last = settings->RemoveSceneLightmaps(11);
    EXPECT_EQ(last.delta, 0) << "the last range leaves nothing to shift";
    EXPECT_EQ(settings->m_Lightmaps.size(), 5u);
}

TEST_F(LightmapTablesTest, AReaderKeepsItsTableWhileLightmapsAreAppended)
{
    settings->m_Lightmaps.resize_initialized(1);
    settings->RebuildTextureTable();
    ASSERT_EQ(settings->GetLightingData().m_BakedTextures.size(), 1u);
    // A lightmap without a texture is given the black texture in the table.
    EXPECT_EQ(settings->GetLightingData().m_BakedTextures[0].lightmap, static_cast<uint32_t>(GetBlackTextureID()));
    EXPECT_FALSE(settings->GetLightingData().m_HasShadowMasks);

    // While the snapshot is held, the append must build its table in a new block instead of
    // changing this one, or a job would see the table change as it reads. Each acquire needs its
    // release.
    LightmapSettingsData* held = settings->AcquireLightingData();
    ASSERT_TRUE(settings->AppendLightmaps(1, Lightmaps(2)));
    EXPECT_EQ(held->m_BakedTextures.size(), 1u) << "the job's snapshot is unchanged";
    EXPECT_EQ(settings->GetLightingData().m_BakedTextures.size(), 3u);
    EXPECT_NE(&settings->GetLightingData(), held);
    LightmapSettings::ReleaseLightingData(held);

    // The copy must take the realtime table along with the lightmaps and scene ranges. The third
    // ID, 3, is the shadow mask.
    const LightmapTextureIDs realtime[] = {{1, 2, 3}};
    settings->SetRealtimeTextureTable(realtime, 1);
    LightmapSettings* copy = CreateObject<LightmapSettings>();
    copy->CopyFrom(*settings);
    EXPECT_EQ(copy->m_Lightmaps.size(), 3u);
    EXPECT_EQ(copy->GetSceneLightmapRanges().size(), 1u);
    ASSERT_EQ(copy->GetLightingData().m_RealtimeTextures.size(), 1u);
    EXPECT_EQ(copy->GetLightingData().m_RealtimeTextures[0].shadowMask, 3u);
    DeleteObject(copy);
}
}
