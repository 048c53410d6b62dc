/*
 * Follows lights from the scene into the kit: FillGILight turns settings into a GILight record,
 * UpdateLights gathers the records of the scene and the queue, and SendLightToKit passes on those
 * the kit can take. Lights are told apart by a key made from their settings, so a changed setting
 * shows up as one light gone and another added. The manager keeps its current list between updates
 * and compares it with the new one, which is why most tests call UpdateLights several times. The
 * falloff table at the end covers the shared samples and their reference counts.
 */
#include "Runtime/GI/Enlighten/GILightUpdates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitLights.h"
#include "Runtime/Cameras/LightFalloff.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Tests/Runtime/GI/Enlighten/GILightsFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The kit's GUID is the key's 16 bytes unchanged; any reordering here would make every lookup
// miss.
Geo::GeoGuid KitKey(const Hash128& key)
{
    Geo::GeoGuid guid;
    std::memcpy(guid.bytes, key.u64, 16);
    return guid;
}

class GILightUpdatesTest : public GILightsTest
{
protected:
    void SetUp() override
    {
        GILightsTest::SetUp();
        lighting->m_LightmapsMode = 0;
        manager = new EnlightenRuntimeManager();
        // Holds back what GetUpdateManager logs while it sets up, so the captures in the tests see
        // only their own messages.
        orvan::test::LogCapture quiet;
        kit = manager->GetUpdateManager();
    }
    void TearDown() override
    {
        {
            // The inner block ends the capture before the base class tears down. The manager goes
            // first, while the scene objects of the base fixture still exist.
            orvan::test::LogCapture quiet;
            delete manager;
        }
        GILightsTest::TearDown();
    }
    // The key the kit holds for the light now.
    Hash128 KeyOf(Light* light) { return MakeLightKey(light->GetSettings()); }
    bool KitHas(Light* light, Enlighten::InputLight* out = nullptr) { return kit->FindLight(KitKey(KeyOf(light)), out); }

    EnlightenRuntimeManager* manager = nullptr;
    HLRTManager* kit = nullptr;
};

TEST_F(GILightUpdatesTest, RecordsCarryTheKitsAnglesColoursAndKinds)
{
    Light* spot = MakeLight(kLightSpot, Vector3f(1, 2, 3));
    spot->SetSpotAngle(90.0f);
    Light* point = MakeLight(kLightPoint, Vector3f(4, 5, 6));
    point->SetColor(ColorRGBAf(0.5f, 1.0f, 0.04045f, 1.0f));
    point->SetRange(7.0f);
    Light* sun = MakeLight(kLightDirectional, Vector3f(9, 9, 9));

    GILight record;
    FillGILight(record, spot->GetSettings(), nullptr);
    EXPECT_FLOAT_EQ(record.spotAngle, 1.5707964f);
    // The cone is narrower than the spot angle: half of 90 degrees has the tangent 1, the cone's
    // half angle has 0.71875, which makes the cone about 71.4 degrees.
    EXPECT_NEAR(record.coneAngle, 2.0f * std::atan(0.71875f), 1e-6f);
    EXPECT_NEAR(record.coneAngle, 1.2464f, 1e-4f);
    EXPECT_EQ(record.position[2], 3.0f);
    EXPECT_EQ(record.direction[2], 1.0f);

    // A light without a falloff table of its own samples the default; one with its own, that.
    OrvanInputLightFalloffTable* own = OrvanInputLightFalloffTable::Create();
    LightSharedSettings& pointSettings = point->GetWritableSettings();
    // Swaps bare pointers without touching the reference counts. Until the second swap below, own
    // holds the table the light had before, so nothing may be released in between.
    std::swap(pointSettings.giFalloff.table, own);
    FillGILight(record, pointSettings, manager->GetDefaultFalloffTable());
    EXPECT_EQ(record.falloffTable, pointSettings.giFalloff.table->GetTable());
    std::swap(pointSettings.giFalloff.table, own);
    own->Release();
    // The light's pointer stands for a reference, so it is released before it is cleared; after
    // that the light has no table and the default one must be used.
    if (pointSettings.giFalloff.table != nullptr)
        pointSettings.giFalloff.table->Release();
    pointSettings.giFalloff.table = nullptr;
    FillGILight(record, pointSettings, manager->GetDefaultFalloffTable());
    // A point light has neither direction nor cone, so these fields must be zeroed and not keep
    // the spot light's values from the first fill of the same record.
    EXPECT_EQ(record.direction[0], 0.0f);
    EXPECT_EQ(record.direction[2], 0.0f);
    EXPECT_EQ(record.spotAngle, 0.0f);
    EXPECT_EQ(record.range, 7.0f);
    EXPECT_NEAR(record.linearColor.r, 0.2140411f, 1e-6f);
    EXPECT_EQ(record.linearColor.g, 1.0f);
    EXPECT_NEAR(record.linearColor.b, 0.0031308f, 1e-7f);
    EXPECT_EQ(record.falloffTable, manager->GetDefaultFalloffTable()->GetTable());
    // With linear intensity the rendering colour is taken as it is, times the bounce.
    graphics->SetLightsUseLinearIntensity(true);
    point->GetWritableSettings().bounceIntensity = 2.0f;
    point->GetWritableSettings().finalColor = ColorRGBAf(0.25f, 0.5f, 1.0f, 1.0f);
    // The bounce factor scales alpha as well: 0.25 x 2 = 0.5 for red and 1 x 2 = 2 for alpha.
    FillGILight(record, point->GetSettings(), nullptr);
    EXPECT_EQ(record.linearColor.r, 0.5f);
    EXPECT_EQ(record.linearColor.a, 2.0f);
    graphics->SetLightsUseLinearIntensity(false);

    UpdateLights(*manager);
    Enlighten::InputLight sent;
    ASSERT_TRUE(KitHas(spot, &sent));
    EXPECT_EQ(sent.kind, Enlighten::kSpotlight);
    EXPECT_EQ(sent.position[3], 1.0f);
    EXPECT_FLOAT_EQ(sent.spotAngle, 1.5707964f);
    ASSERT_TRUE(KitHas(point, &sent));
    EXPECT_EQ(sent.kind, Enlighten::kPointLight);
    EXPECT_EQ(sent.range, 7.0f);
    ASSERT_TRUE(KitHas(sun, &sent));
    EXPECT_EQ(sent.kind, Enlighten::kDirectionalLight);
    // A directional light has no distance falloff: its range is -1 and it carries no table.
    EXPECT_EQ(sent.range, -1.0f);
    EXPECT_EQ(sent.falloffTable, nullptr);
}

TEST_F(GILightUpdatesTest, OnlyChangedLightsReachTheKitAndAreaLightsNever)
{
    Light* a = MakeLight(kLightPoint, Vector3f(0, 0, 0), "a");
    Light* b = MakeLight(kLightPoint, Vector3f(1, 0, 0), "b");
    Light* area = MakeLight(kLightRectangle, Vector3f(2, 0, 0), "area");
    // The area light is baked for GI, so it only comes in queued.
    Light* queued[] = {area};
    manager->QueueLights(queued, 1);
    UpdateLights(*manager);
    // The area light is kept as a current record although the kit never gets it, so the two counts
    // differ by one.
    EXPECT_EQ(manager->currentLights.size(), 3u);
    EXPECT_EQ(kit->GetLightCount(), 2u);
    EXPECT_FALSE(KitHas(area));
    GILight areaRecord;
    // The assignment inside the call keeps a copy of the record for the next line, where a null
    // kit must also give false.
    EXPECT_FALSE(SendLightToKit(areaRecord = *manager->currentLights.Find(KeyOf(area)), kit));
    EXPECT_FALSE(SendLightToKit(areaRecord, nullptr));

    // Nothing changed: the content hashes match and the kit keeps what it had.
    const Hash128 before = manager->currentLights.GetContentHash();
    UpdateLights(*manager);
    EXPECT_EQ(manager->currentLights.GetContentHash(), before);
    EXPECT_EQ(kit->GetLightCount(), 2u);

    // A moved light (0.0004) keeps its key; more intensity gives a new one and drops the old.
    a->GetLightTransform()->SetPosition(Vector3f(0.0004f, 0, 0));
    UpdateLights(*manager);
    EXPECT_EQ(manager->currentLights.GetContentHash(), before);
    // Taken before the intensity changes, because KeyOf would return the new key afterwards.
    const Hash128 oldKey = KeyOf(b);
    b->SetIntensity(3.0f);
    UpdateLights(*manager);
    EXPECT_FALSE(kit->FindLight(KitKey(oldKey), nullptr));
    EXPECT_TRUE(KitHas(b));
    // Still two: the record under the old key was removed as the new one was added.
    EXPECT_EQ(kit->GetLightCount(), 2u);
    EXPECT_EQ(manager->currentLights.size(), 3u);

    // Gone from the scene: removed from the kit.
    b->SetEnabled(false);
    UpdateLights(*manager);
    EXPECT_EQ(kit->GetLightCount(), 1u);
    EXPECT_TRUE(KitHas(a));
}

TEST_F(GILightUpdatesTest, QueuedLightsSkipNoBounceAndMergeWithGatheredOnes)
{
    Light* light = MakeLight(kLightPoint);
    Light* dark = MakeLight(kLightSpot, Vector3f(3, 0, 0), "no bounce");
    dark->GetWritableSettings().bounceIntensity = 0.0f;
    Light* list[] = {light, dark, light};
    manager->QueueLights(list, 3);
    // The repeated light is stored once and the light without bounce is dropped, so three pointers
    // leave one record.
    EXPECT_EQ(manager->queuedLights.size(), 1u);
    UpdateLights(*manager);
    // The gathered copy of the queued light is one record; the no-bounce light is still gathered.
    EXPECT_EQ(manager->currentLights.size(), 2u);
    // Only the queue filters on bounce; the same light gathered from the scene still reaches the
    // kit.
    EXPECT_TRUE(KitHas(dark));
    // Realtime GI off: nothing is gathered, only the queued light stays.
    lighting->m_GISettings.m_EnableRealtimeLightmaps = false;
    UpdateLights(*manager);
    EXPECT_EQ(manager->currentLights.size(), 1u);
    EXPECT_FALSE(KitHas(dark));
}

TEST_F(GILightUpdatesTest, ManyRemovalsStayOffTheEngineHeap)
{
    for (int i = 0; i < 124; ++i)
        MakeLight(kLightPoint, Vector3f(float(i), 0, 0), "many");
    // Runs before the counter starts, so the growth of the lists to 124 records is not counted.
    UpdateLights(*manager);
    ASSERT_EQ(kit->GetLightCount(), 124u);
    // With nothing gathered any more and nothing queued, all 124 lights are removed in a single
    // update.
    lighting->m_GISettings.m_EnableRealtimeLightmaps = false;
    {
        orvan::test::AllocationCounter counter;
        UpdateLights(*manager);
        // The kit's own commands come from its allocator (label GI); the engine side takes nothing.
        EXPECT_EQ(counter.Allocations() - counter.Allocations(kMemGI), 0);
    }
    EXPECT_EQ(kit->GetLightCount(), 0u);
    EXPECT_TRUE(manager->currentLights.empty());
}

TEST_F(GILightUpdatesTest, TheDefaultFalloffTableSamplesTheEngineAttenuation)
{
    // The table runs from the end of the range towards the light: the first two entries are 0 and
    // entry 15 is full strength.
    const float* table = manager->GetDefaultFalloffTable()->GetTable();
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_EQ(table[1], 0.0f);
    EXPECT_EQ(table[15], 1.0f);
    EXPECT_FLOAT_EQ(table[2], 1.0f / (1.0f + 25.0f * 0.6813852f * 0.6813852f));
    // With d = 0.0714286, 25 x d x d is about 0.128, so the entry is 1 / 1.128, or about 0.887.
    EXPECT_FLOAT_EQ(table[14], 1.0f / (1.0f + 25.0f * 0.0714286f * 0.0714286f));
    // The attenuation itself: full up to 0.64, faded to 0 at 1, nothing beyond.
    EXPECT_FLOAT_EQ(EvaluateLightFalloff(0.5f), 1.0f / 13.5f);
    // The argument stands where the squared distance does in the table formula: 1 + 25 x 0.82 =
    // 21.5. The fade is half way, 0.18 / 0.36, so the result is 0.5 / 21.5, or about 0.023.
    EXPECT_FLOAT_EQ(EvaluateLightFalloff(0.82f), (1.0f - (0.82f - 0.64000005f) / 0.35999995f) / 21.5f);
    EXPECT_EQ(EvaluateLightFalloff(1.5f), 0.0f);

    OrvanInputLightFalloffTable* holder = nullptr;
    OrvanInputLightFalloffTable* other = OrvanInputLightFalloffTable::Create();
    // The holder may start out null. Replacing adds a reference to the new table, giving 2 with
    // the one from Create, and drops the holder's reference to the old one, so passing null brings
    // it back to 1.
    ReplaceFalloffTable(holder, other);
    EXPECT_EQ(other->GetRefCount(), 2);
    ReplaceFalloffTable(holder, nullptr);
    EXPECT_EQ(other->GetRefCount(), 1);
    other->Release();
}
}
