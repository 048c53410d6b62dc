/*
 * Exercises how lightmap indices and lighting settings are kept in step as scenes are loaded and
 * unloaded. Merging an additive scene appends its lightmaps to the active settings and moves its
 * renderers' indices up; removing a scene returns a shift that moves the remaining ones down.
 * Other tests cover the warnings for differing lightmap modes and for inconsistent scene settings,
 * and the rebuild of GI systems on unload. Expected log texts are compared in full, so the wording
 * and order of the messages are part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/SceneLightingTracker.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/RecordingEnlighten.h"

namespace
{
using orvan::test::LogCapture;

TEST(SceneLightingShift, IndicesAtOrAboveTheThresholdMoveAndMarkersNever)
{
    struct Case
    {
        uint16_t index;
        LightmapIndexShift shift;
        uint16_t expected;
    };
    // Each shift is a threshold followed by a delta. With {7, -2}, index 6 is below the threshold
    // and stays, while 7 becomes 5. 0xFFFE and 0xFFFF are markers and not positions, so they keep
    // their value even with a threshold of 0.
    const Case cases[] = {
        {6, {7, -2}, 6},
        {7, {7, -2}, 5},
        {9, {7, -2}, 7},
        {0, {0, 4}, 4},
        {0xFFFE, {0, 4}, 0xFFFE},
        {0xFFFF, {0, 4}, 0xFFFF},
        // Beyond the limit the index is pinned to the last one rather than becoming a marker.
        {0xFFFC, {0, 4}, 0xFFFD},
        {3, LightmapIndexShift{}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftLightmapIndex(c.index, c.shift), c.expected) << c.index << " shift " << c.shift.delta;
}

// Provides two reset LightmapSettings, one for the active scene and one for a scene being loaded,
// and deletes them together with the renderers made by the test.
class SceneLightingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        active = CreateObject<LightmapSettings>();
        active->Reset();
        loaded = CreateObject<LightmapSettings>();
        loaded->Reset();
    }
    void TearDown() override
    {
        for (TestRenderer* r : renderers)
            DeleteObject(r);
        DeleteObject(loaded);
        DeleteObject(active);
    }
    // Makes one renderer per given lightmap index. The returned list only borrows the pointers;
    // the fixture's own vector keeps them for deletion in TearDown.
    dynamic_array<Renderer*> MakeRenderers(std::initializer_list<uint16_t> indices)
    {
        dynamic_array<Renderer*> list(kMemTempAlloc);
        for (uint16_t index : indices)
        {
            TestRenderer* r = CreateObject<TestRenderer>();
            r->GetRendererData().lightmapIndex = index;
            renderers.push_back(r);
            list.push_back(r);
        }
        return list;
    }
    LightmapSettings* active = nullptr;
    LightmapSettings* loaded = nullptr;
    std::vector<TestRenderer*> renderers;
};

TEST_F(SceneLightingTest, AnAdditiveSceneAppendsItsLightmapsAndRenumbersItsRenderers)
{
    active->m_Lightmaps.resize_initialized(4);
    // Assigns the four existing lightmaps to scene 1, so that the merge has a first range to
    // append after.
    active->ResetSceneLightmapRanges(1);
    loaded->m_Lightmaps.resize_initialized(3);
    // The last renderer carries the 0xFFFF marker, to show that renumbering passes it over.
    dynamic_array<Renderer*> sceneB = MakeRenderers({0, 1, 2, 0xFFFF});
    LogCapture log;
    SceneLightingTracker::MergeAdditiveScene(*active, *loaded, 2, sceneB);
    EXPECT_TRUE(log.Messages().empty());
    // Scene 2 starts after the four active lightmaps, so local indices 0 and 2 become 4 and 6, and
    // its range is first index 4 with count 3.
    EXPECT_EQ(sceneB[0]->GetRendererData().lightmapIndex, 4);
    EXPECT_EQ(sceneB[2]->GetRendererData().lightmapIndex, 6);
    EXPECT_EQ(sceneB[3]->GetRendererData().lightmapIndex, 0xFFFF);
    ASSERT_EQ(active->GetSceneLightmapRanges().size(), 2u);
    EXPECT_EQ(active->GetSceneLightmapRanges()[1].firstIndex, 4);
    EXPECT_EQ(active->GetSceneLightmapRanges()[1].count, 3);

    // Unloading the first scene moves the second one's renderers back to 0-2.
    const LightmapIndexShift shift = active->RemoveSceneLightmaps(1);
    // Removing scene 1 takes away four lightmaps below scene 2, so 4 and 6 return to 0 and 2. The
    // second shift is the default one, which moves nothing.
    ShiftRendererLightmapIndices(sceneB.data(), sceneB.size(), shift, LightmapIndexShift{});
    EXPECT_EQ(sceneB[0]->GetRendererData().lightmapIndex, 0);
    EXPECT_EQ(sceneB[2]->GetRendererData().lightmapIndex, 2);
    EXPECT_EQ(active->GetSceneLightmapRanges()[0].firstIndex, 0);
}

TEST_F(SceneLightingTest, ADifferentLightmapsModeWarnsAndKeepsTheActiveOne)
{
    active->m_LightmapsMode = 1;
    loaded->m_LightmapsMode = 0;
    // One lightmap gives the loaded scene lighting of its own; without any, the mode difference
    // would pass silently, as the second half of the test shows.
    loaded->m_Lightmaps.resize_initialized(1);
    dynamic_array<Renderer*> none(kMemTempAlloc);
    LogCapture log;
    SceneLightingTracker::MergeAdditiveScene(*active, *loaded, 2, none);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"The loaded level has a different lightmaps mode than the current one. Current: Directional. Loaded: Non-Directional. Will use: Directional."}));
    EXPECT_EQ(active->m_LightmapsMode, 1);

    // A scene without any lighting of its own changes nothing and says nothing.
    LightmapSettings* empty = CreateObject<LightmapSettings>();
    empty->Reset();
    empty->m_LightmapsMode = 0;
    dynamic_array<Renderer*> lit = MakeRenderers({0});
    // A fresh capture, so the warning from the first merge is not counted here.
    LogCapture quiet;
    SceneLightingTracker::MergeAdditiveScene(*active, *empty, 3, lit);
    EXPECT_TRUE(quiet.Messages().empty());
    EXPECT_EQ(lit[0]->GetRendererData().lightmapIndex, 0);
    DeleteObject(empty);
}

TEST(SceneLightingConsistency, InconsistentScenesGetOneWarningWithALinePerDifference)
{
    EnsureObjectSystemStarted();
    // Realtime GI must be supported for the scenes' settings to differ.
    SetRealtimeGISupportQuery([] { return true; });
    const std::string head = "Your current multi-scene setup has inconsistent Lighting settings which may lead to different lighting when loading scenes individually or in a different order! Consider homogenizing the following:\n";
    struct Case
    {
        const char* name;
        bool secondSceneRealtimeGI;
        int secondSkybox; // 0 none, 1 the active scene's, 2 another material
        std::string expected;
    };
    // The count is the number of scenes that differ from the active one out of those recorded,
    // hence 1/2. When both settings differ there is still one message, with the GI line before the
    // skybox line.
    const Case cases[] = {
        {"consistent", false, 1, ""},
        {"a missing skybox is no difference", false, 0, ""},
        {"other skybox", false, 2, head + "1/2 scenes use different skyboxes.\n"},
        {"other GI", true, 1, head + "1/2 scenes have different Realtime GI settings.\n"},
        {"both", true, 2, head + "1/2 scenes have different Realtime GI settings.\n1/2 scenes use different skyboxes.\n"},
    };
    for (const Case& c : cases)
    {
        Material* sky = CreateObject<Material>();
        Material* otherSky = CreateObject<Material>();
        LightmapSettings* lightmapsA = CreateObject<LightmapSettings>();
        LightmapSettings* lightmapsB = CreateObject<LightmapSettings>();
        RenderSettings* renderA = CreateObject<RenderSettings>();
        RenderSettings* renderB = CreateObject<RenderSettings>();
        for (LightmapSettings* l : {lightmapsA, lightmapsB})
            l->Reset();
        for (RenderSettings* r : {renderA, renderB})
            r->Reset();
        lightmapsA->m_GISettings.m_EnableRealtimeLightmaps = false;
        lightmapsB->m_GISettings.m_EnableRealtimeLightmaps = c.secondSceneRealtimeGI;
        renderA->m_SkyboxMaterial = sky->GetInstanceID();
        // ID 0 means no skybox, which is not reported as a difference. Otherwise the second scene
        // shares the first one's material or gets a distinct one.
        renderB->m_SkyboxMaterial = c.secondSkybox == 0 ? 0 : (c.secondSkybox == 1 ? sky : otherSky)->GetInstanceID();

        SceneLightingTracker tracker;
        tracker.Record(1, lightmapsA, renderA);
        tracker.Record(2, lightmapsB, renderB);
        // The capture begins after both scenes are recorded, so it holds just what the consistency
        // check logs.
        LogCapture log;
        tracker.CheckConsistency(renderA);
        // A consistent setup must log no message at all, which is an empty list and not a list
        // with one empty string.
        const std::vector<std::string> expected = c.expected.empty() ? std::vector<std::string>{}
                                                                     : std::vector<std::string>{c.expected};
        EXPECT_EQ(log.Messages(), expected) << c.name;

        for (Object* o : std::initializer_list<Object*>{sky, otherSky, lightmapsA, lightmapsB, renderA, renderB})
            DeleteObject(o);
    }
    SetRealtimeGISupportQuery(nullptr);
}

// Unloading a scene whose GI systems are in the active mapping tells the GI module to rebuild its
// systems without that scene (not additive, no folder); a scene with no range there leaves it alone.
TEST_F(SceneLightingTest, UnloadingASceneWithGISystemsRebuildsTheModulesSystems)
{
    GameManager* previous = GetGlobalManager(kLightmapSettingsIndex);
    // The tracker is not handed any settings here, so the active ones have to be installed as the
    // global manager for it to find them.
    SetGlobalManager(kLightmapSettingsIndex, active);
    SceneRange range;
    range.sceneHandle = 7;
    range.count = 1;
    active->m_EnlightenSceneMapping.m_Systems.resize_initialized(1);
    active->m_EnlightenSceneMapping.m_SceneRanges.push_back(range);
    orvan::test::RecordingEnlighten gi;
    SceneLightingTracker tracker;
    // Scene 8 goes first, while the mapping still has a range for scene 7. No update may result,
    // which shows that the handle is matched and not just the presence of systems.
    tracker.SceneUnloading(8);
    EXPECT_TRUE(gi.sceneSystemsUpdates.empty());
    tracker.SceneUnloading(7);
    ASSERT_EQ(gi.sceneSystemsUpdates.size(), 1u);
    EXPECT_EQ(gi.sceneSystemsUpdates[0].sceneHandle, 7);
    EXPECT_FALSE(gi.sceneSystemsUpdates[0].additive);
    EXPECT_TRUE(gi.sceneSystemsUpdates[0].dataFolder.empty());
    // Scene 7 owned the only system, so the mapping ends up empty.
    EXPECT_TRUE(active->m_EnlightenSceneMapping.m_Systems.empty());
    SetGlobalManager(kLightmapSettingsIndex, previous);
}
}
