/*
 * Checks how a frame's light list becomes layer masks, stencil bits and started shadow maps. The
 * mask tests feed hand-made culling masks to pure functions. The shadow tests share a four-light
 * fixture and pass a recording callback that stands in for starting a map, so they can tell which
 * lights started one. Prepared maps are owned by the caller and handed back through the release
 * call, after which the same object can be filled again.
 */
#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/RenderPaths/DeferredLightPreparation.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"
#include "Tests/Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Makes one light per mask and counts them all as directional, so the counts add up to the number
// of records.
ActiveLights LightsWithMasks(const std::vector<uint32_t>& masks)
{
    ActiveLights lights;
    for (uint32_t mask : masks)
    {
        CulledLight light;
        light.cullingMask = mask;
        lights.lights.push_back(light);
    }
    lights.directionalCount = masks.size();
    return lights;
}

// A layer is masked when a light with a non-zero mask leaves it out: 0xFFFFFFF0 leaves out 0x0F
// and 0xFFFFFF0F leaves out 0xF0, together 0xFF. A light with mask 0 is skipped, or the last case
// would give all 32 layers instead of 0x1.
TEST(DeferredLightPreparation, MaskedLayersAreTheLayersSomeLightLeavesOut)
{
    const struct
    {
        std::vector<uint32_t> masks;
        uint32_t expected;
    } cases[] = {
        {{}, 0u},
        {{0u}, 0u},
        {{~0u}, 0u},
        {{0xFFFFFFF0u, 0xFFFFFF0Fu}, 0xFFu},
        {{0u, 0xFFFFFFFEu}, 0x1u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeLightMaskedLayers(LightsWithMasks(c.masks)), c.expected) << c.masks.size() << " lights";
}

// The lowest layer gets the highest bit: layers 2, 5, 8 and 9 get bits 3, 2, 1 and 0. Layers 20
// and 31 stay at -1, yet count still reports all six.
TEST(DeferredLightPreparation, LayerBitsGoToTheFourLowestLayersAndLightsTurnMasksIntoThem)
{
    LayerStencilBits bits;
    BuildLayerStencilBits(bits, (1u << 2) | (1u << 5) | (1u << 8) | (1u << 9) | (1u << 20) | (1u << 31));
    EXPECT_EQ(bits.count, 6);
    const int32_t expected[32] = {-1, -1, 3, -1, -1, 2, -1, -1, 1, 0, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(bits.bitPerLayer[layer], expected[layer]) << "layer " << layer;

    LayerStencilBits table;
    table.bitPerLayer[3] = 1;
    // 33 modulo 32 is 1, so layer 7 shares bit 1 with layer 3, and leaving out either or both
    // gives 0x2.
    table.bitPerLayer[7] = 33;
    const struct
    {
        uint32_t cullingMask;
        uint32_t expected;
    } cases[] = {
        {~0u, 0u},
        {~(1u << 3), 0x2u},
        // Layer 4 has no bit.
        {~(1u << 4), 0u},
        // Entries count modulo 32.
        {~((1u << 3) | (1u << 7)), 0x2u | 0x2u},
        {~(1u << 7), 0x2u},
        {0u, 0x2u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeLightStencilMask(c.cullingMask, table), c.expected) << std::hex << c.cullingMask;
}

// Every started map is a real header so the release path runs as in the engine.
std::vector<const CulledLight*> s_Started;
// Notes the light and returns a newly allocated header, which the release call must free.
ShadowMapJobHeader* StartRecorded(CullResults&, const CulledLight& light, const MinMaxBox&)
{
    s_Started.push_back(&light);
    return ORVAN_NEW(ShadowMapJobHeader, kMemTempJobAlloc);
}

// Four lights in list order: the main directional one, two visible spots and an offscreen point.
// The counts 1 + 2 + 1 match the four records.
class DeferredShadowMapsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Started.clear();
        for (int i = 0; i < 4; ++i)
        {
            // The owner ID is the cache key, so the entry inserted under 101 belongs to light 1.
            settings[i].ownerInstanceID = 100 + i;
            CulledLight light;
            light.light = &settings[i];
            light.shadowedLightIndex = i;
            light.visibleOnScreen = true;
            lights.lights.push_back(light);
        }
        lights.hasMainLight = true;
        lights.directionalCount = 1;
        lights.visibleSpotCount = 2;
        lights.offscreenPointCount = 1;
    }
    void TearDown() override { lights.lights.clear(); }

    LightSharedSettings settings[4];
    ActiveLights lights;
    CameraShadowCache cache;
};

// Light 0 is the main light and is kept apart, light 3 is off screen and drops out, and lights 1
// and 2 are cached, so they get entries without a job. That leaves one started map, the main
// light's.
TEST_F(DeferredShadowMapsTest, MapsStartForShadowedLightsNotCachedWithTheMainLightApart)
{
    lights.lights[2].shadowedLightIndex = -1;
    lights.lights[3].visibleOnScreen = false;
    // Inserted with the higher ID first, so finding them must not depend on insertion order.
    CameraShadowCacheInsert(cache, 102, CameraShadowData());
    CameraShadowCacheInsert(cache, 101, CameraShadowData());
    CullResults results;
    orvan::test::AllocationCounter counter;
    DeferredShadowMaps maps;
    PrepareDeferredShadowMaps(maps, lights, results, &cache, MinMaxBox::Empty(), 2, &StartRecorded);

    ASSERT_EQ(maps.count, 2);
    EXPECT_EQ(maps.entries[0].light, &lights.lights[1]);
    EXPECT_NE(maps.entries[0].cached, nullptr);
    EXPECT_EQ(maps.entries[0].shadowMapJob, nullptr);
    EXPECT_EQ(maps.entries[1].light, &lights.lights[2]);
    EXPECT_NE(maps.entries[1].cached, nullptr);
    EXPECT_EQ(maps.mainLight.light, &lights.lights[0]);
    EXPECT_NE(maps.mainLight.shadowMapJob, nullptr);
    ASSERT_EQ(s_Started.size(), 1u);
    EXPECT_EQ(s_Started[0], &lights.lights[0]);

    ReleaseDeferredShadowMaps(maps);
    EXPECT_EQ(maps.entries, nullptr);
    EXPECT_EQ(maps.mainLight.light, nullptr);
    EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
}

// With 0 as the quality no map starts, but the three lights besides the main one still get
// entries. Without a main light, light 0 joins the entries, which gives four entries and four
// starts.
TEST_F(DeferredShadowMapsTest, QualityWithoutShadowsOrNoMainLightStartsAccordingly)
{
    CullResults results;
    DeferredShadowMaps maps;
    PrepareDeferredShadowMaps(maps, lights, results, nullptr, MinMaxBox::Empty(), 0, &StartRecorded);
    EXPECT_TRUE(s_Started.empty());
    EXPECT_EQ(maps.count, 3);
    ReleaseDeferredShadowMaps(maps);

    lights.hasMainLight = false;
    PrepareDeferredShadowMaps(maps, lights, results, nullptr, MinMaxBox::Empty(), 1, &StartRecorded);
    EXPECT_EQ(maps.count, 4);
    EXPECT_EQ(maps.mainLight.light, nullptr);
    EXPECT_EQ(s_Started.size(), 4u);
    ReleaseDeferredShadowMaps(maps);
}

// The counts claim 1 + 2 + 10 = 13 lights, but there are four records. The walk must end at the
// fourth, and without the main light three entries remain.
TEST_F(DeferredShadowMapsTest, CountsBeyondTheRecordsNeverReadPastThem)
{
    lights.offscreenPointCount = 10;
    CullResults results;
    DeferredShadowMaps maps;
    PrepareDeferredShadowMaps(maps, lights, results, nullptr, MinMaxBox::Empty(), 1, &StartRecorded);
    EXPECT_EQ(maps.count, 3);
    ReleaseDeferredShadowMaps(maps);
}
}
