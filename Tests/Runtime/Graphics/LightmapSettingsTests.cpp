/*
 * Checks how LightmapSettings is stored, upgraded from older data and queried at run time. The
 * storage tests write a settings object to bytes, then read them back directly or through a type
 * tree that describes them, which is also how older versions are imitated. The run-time tests put
 * the settings in the global manager slot or install query functions, and then ask about realtime
 * GI and lightmap decoding. Those slots and queries are global, so each such test restores or
 * clears what it set before it ends.
 */
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/GlobalIlluminationQueries.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/HDRDecodeValues.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

// The helper creates the settings objects used here and in Converted, so tests don't delete them
// by hand. Each test starts from reset settings, since the checks on defaults rely on it.
class LightmapSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        settings = objects.Create();
        settings->Reset();
    }
    // Puts exactly one element in each list, so that the stored size can be added up by hand, and
    // moves several scalars off their reset values: the lightmaps mode goes from 1 to 0 and the
    // shadow mask flag from true to false. A field that a transfer skipped would then fall back to
    // something else and show.
    void Fill()
    {
        EnlightenRendererInformation renderer;
        renderer.renderer = 21;
        renderer.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.25f, 0.125f, 0.0625f);
        renderer.systemId = 0;
        renderer.instanceHash.u64[0] = 0x1122334455667788ull;
        settings->m_EnlightenSceneMapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererSize = 1;
        system.atlasOffsetY = 64;
        system.radiositySystemHash.u64[1] = 99;
        settings->m_EnlightenSceneMapping.m_Systems.push_back(system);
        settings->m_EnlightenSceneMapping.m_Probesets.push_back(Hash128());
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = 256;
        settings->m_EnlightenSceneMapping.m_SystemAtlases.push_back(atlas);
        EnlightenTerrainChunksInformation terrain;
        terrain.numChunksInX = 2;
        terrain.numChunksInY = 3;
        settings->m_EnlightenSceneMapping.m_TerrainChunks.push_back(terrain);
        settings->m_LightProbes = 17;
        LightmapData lightmap;
        lightmap.m_Lightmap = 31;
        lightmap.m_ShadowMask = 33;
        settings->m_Lightmaps.push_back(lightmap);
        settings->m_LightmapsMode = 0;
        settings->m_GISettings.m_AlbedoBoost = 2.5f;
        settings->m_UseShadowmask = false;
    }
    // Reads bytes through the converting path, guided by the given tree. The tree must describe
    // the bytes exactly, in the same field order, because it is the only description of their
    // layout. The result is a new object that the fixture's helper keeps.
    LightmapSettings* Converted(const TypeTree& tree, const std::vector<uint8_t>& bytes)
    {
        LightmapSettings* converted = objects.Create();
        orvan::test::StoredObject stored(tree, bytes);
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "LightmapSettings");
        return converted;
    }

    orvan::test::CreatedObjects<LightmapSettings> objects;
    LightmapSettings* settings = nullptr;
};

TEST_F(LightmapSettingsTest, AllTransfersRoundTrip)
{
    // The defaults are checked before Fill changes them.
    EXPECT_TRUE(settings->m_UseShadowmask);
    EXPECT_EQ(settings->m_LightmapsMode, 1);
    EXPECT_TRUE(settings->m_GISettings.m_EnableRealtimeLightmaps);
    Fill();
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*settings);
    // Mapping: five counts, renderer 12 + 16 + 4 + 16, system 20 + 32, probe set 16, atlas 24,
    // terrain 12; probes 12; lightmaps 4 + 36; mode 4; GI settings 16 + 2 + align; shadow mask 1.
    EXPECT_EQ(bytes.size(), 20u + 48 + 52 + 16 + 24 + 12 + 12 + 40 + 4 + 20 + 1);
    LightmapSettings* binary = objects.Create();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // Writing the loaded object again and comparing bytes covers each stored field at once,
    // without naming them.
    EXPECT_EQ(orvan::test::WrittenBytes(*binary), bytes);
    EXPECT_EQ(binary->m_EnlightenSceneMapping.m_Renderers[0].instanceHash.u64[0], 0x1122334455667788ull);

    const TypeTree tree = orvan::test::OwnTypeTree(*settings, "LightmapSettings");
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree), (std::vector<std::string>{"m_EnlightenSceneMapping", "m_LightProbes", "m_Lightmaps",
                                                         "m_LightmapsMode", "m_GISettings", "m_UseShadowmask"}));
    EXPECT_EQ(tree.m_Nodes[0].m_Version, LightmapSettings::kVersion);
    // With a tree made from the current layout the converting read has nothing to upgrade, so it
    // must agree with the direct read.
    LightmapSettings* converted = Converted(tree, bytes);
    EXPECT_EQ(orvan::test::WrittenBytes(*converted), bytes);
    EXPECT_EQ(converted->m_Lightmaps[0].m_ShadowMask, 33);
}

// The GI module's budget and updater factor lead the record but never reach a file: a read leaves them at what
// the reader had, and a reset brings back 8 ms and 1.0.
TEST_F(LightmapSettingsTest, TheBudgetAndUpdaterFactorAreKeptOutOfStoredData)
{
    GISettings& gi = settings->m_GISettings;
    EXPECT_EQ(gi.m_FrameBudgetMilliseconds, 8);
    EXPECT_EQ(gi.m_UpdaterFactor, 1.0f);
    const std::vector<uint8_t> plain = orvan::test::WrittenBytes(*settings);
    gi.m_FrameBudgetMilliseconds = 3;
    gi.m_UpdaterFactor = 0.25f;
    // Equal bytes after both values changed show that neither is written.
    EXPECT_EQ(orvan::test::WrittenBytes(*settings), plain);
    LightmapSettings* read = objects.Create();
    // The reader gets a value of its own, 5, which is neither the writer's 3 nor the default 8, so
    // the check below can tell where the result came from.
    read->m_GISettings.m_FrameBudgetMilliseconds = 5;
    MemoryReadTransfer reader(plain);
    read->TransferRead(reader);
    EXPECT_EQ(read->m_GISettings.m_FrameBudgetMilliseconds, 5);
    ResetGISettings(gi);
    EXPECT_EQ(gi.m_FrameBudgetMilliseconds, 8);
    EXPECT_EQ(gi.m_UpdaterFactor, 1.0f);
}

// Mode 1 needs baked lightmaps, which are off here, so it comes back from a round trip as 0. The
// settings that were written keep their 1: the replacement must not alter the live object.
TEST_F(LightmapSettingsTest, EnvironmentModeNeedingBakedLightmapsIsStoredAsZeroWithoutThem)
{
    settings->m_GISettings.m_EnvironmentLightingMode = 1;
    settings->m_GISettings.m_EnableBakedLightmaps = false;
    LightmapSettings* read = objects.Create();
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*settings);
    MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    EXPECT_EQ(read->m_GISettings.m_EnvironmentLightingMode, 0u);
    EXPECT_EQ(settings->m_GISettings.m_EnvironmentLightingMode, 1u);
}

// Imitates older files by describing and writing today's fields, adding the old m_ShadowMaskMode
// where a case asks for it, and lowering the version in the tree.
TEST_F(LightmapSettingsTest, OldShadowMaskFieldsAndVersionsAreUpgraded)
{
    struct Case
    {
        int version;
        bool storeShadowMaskMode;
        int32_t shadowMaskMode;
        bool useShadowmask;
    };
    // At version 9 the old field decides: mode 2 turns the shadow mask on, while mode 0 or a
    // missing field turns it off, although m_UseShadowmask itself is stored as true. At version 11
    // the result is true, as stored.
    const Case cases[] = {{9, true, 2, true}, {9, true, 0, false}, {9, false, 0, false}, {11, true, 2, true}};
    for (const Case& c : cases)
    {
        settings->m_UseShadowmask = true;
        settings->m_LightmapsMode = 2;
        int32_t mode = c.shadowMaskMode;
        // The extra field is appended to the tree here and to the bytes below, in both cases last.
        // If only one had it, tree and data would no longer match.
        TypeTree tree = orvan::test::DescribedTypeTree("LightmapSettings", [&](TypeTreeBuilderTransfer& b) {
            settings->TransferTypeTree(b);
            if (c.storeShadowMaskMode)
                b.Transfer(mode, "m_ShadowMaskMode");
        });
        // The root node's version is what selects the upgrade steps, so it is changed before the
        // conversion.
        tree.m_Nodes[0].m_Version = static_cast<int16_t>(c.version);
        MemoryWriteTransfer writer;
        settings->TransferWrite(writer);
        if (c.storeShadowMaskMode)
            writer.Transfer(mode, "m_ShadowMaskMode");
        LightmapSettings* converted = Converted(tree, writer.Bytes());
        EXPECT_EQ(converted->m_UseShadowmask, c.useShadowmask) << c.version << " " << c.storeShadowMaskMode << " " << c.shadowMaskMode;
        // The stored mode is 2, and versions 9 and 11 keep it. Data from version 8 or earlier gets
        // 1, which the version 1 check below reaches.
        EXPECT_EQ(converted->m_LightmapsMode, c.version <= 8 ? 1 : 2);
    }

    // Version 1: baked lightmaps on and realtime off, whatever was stored.
    settings->m_GISettings.m_EnableBakedLightmaps = false;
    // Baked is stored as false and realtime as true, so both expected values are the opposite of
    // the stored ones.
    TypeTree tree = orvan::test::OwnTypeTree(*settings, "LightmapSettings");
    tree.m_Nodes[0].m_Version = 1;
    LightmapSettings* first = Converted(tree, orvan::test::WrittenBytes(*settings));
    EXPECT_TRUE(first->m_GISettings.m_EnableBakedLightmaps);
    EXPECT_FALSE(first->m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(first->m_LightmapsMode, 1);
}
}

#include "Runtime/Objects/GlobalManagers.h"

namespace
{
// Has static storage, so a lambda without captures can read it and the cases can change the answer
// without installing a new query.
bool gRealtimeSupported = false;

TEST_F(LightmapSettingsTest, RealtimeGIIsActiveOnlyWhenSupportedAndEnabledAndInUseWhenNothingBakedStandsInItsWay)
{
    GameManager* previous = GetGlobalManager(kLightmapSettingsIndex);
    // Without a manager, or without the support query (this engine has no realtime GI), both are no.
    SetGlobalManager(kLightmapSettingsIndex, nullptr);
    EXPECT_EQ(GetGISettings(), nullptr);
    EXPECT_FALSE(IsRealtimeGIActive());
    SetGlobalManager(kLightmapSettingsIndex, settings);
    ASSERT_EQ(GetGISettings(), &settings->m_GISettings);
    EXPECT_FALSE(IsRealtimeGIActive());
    EXPECT_FALSE(IsRealtimeGIInUse());

    // From here on the support answer comes from the variable, which each case sets before it
    // asks.
    SetRealtimeGISupportQuery([] { return gRealtimeSupported; });
    struct Case
    {
        bool supported, realtime, baked;
        uint32_t environment;
        bool active, inUse;
    };
    // Active needs both support and the realtime switch. In use also needs that environment mode 1
    // is not combined with baked lightmaps: with mode 1, baked on gives active but not in use, and
    // baked off gives both.
    for (const Case& c : {Case{false, true, true, 0, false, false}, Case{true, true, true, 0, true, true}, Case{true, false, false, 0, false, false},
                          Case{true, true, true, 1, true, false}, Case{true, true, false, 1, true, true}})
    {
        gRealtimeSupported = c.supported;
        // This refers to the installed manager's own settings, so the changes are seen by the next
        // query without a further step.
        GISettings& gi = *GetGISettings();
        gi.m_EnableRealtimeLightmaps = c.realtime;
        gi.m_EnableBakedLightmaps = c.baked;
        gi.m_EnvironmentLightingMode = c.environment;
        EXPECT_EQ(IsRealtimeGIActive(), c.active) << c.supported << c.realtime << c.baked << c.environment;
        EXPECT_EQ(IsRealtimeGIInUse(), c.inUse) << c.supported << c.realtime << c.baked << c.environment;
    }
    SetRealtimeGISupportQuery(nullptr);

    // The last case left baked lightmaps off and the environment mode at 1, so the reset has real
    // changes to undo, besides the three scales set here.
    GISettings& gi = *GetGISettings();
    gi.m_BounceScale = 3;
    gi.m_AlbedoBoost = 2;
    gi.m_IndirectOutputScale = 0.5f;
    ResetGISettings(gi);
    EXPECT_EQ((std::vector<float>{gi.m_BounceScale, gi.m_AlbedoBoost, gi.m_IndirectOutputScale}), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(gi.m_EnvironmentLightingMode, 0u);
    EXPECT_TRUE(gi.m_EnableBakedLightmaps);
    EXPECT_TRUE(gi.m_EnableRealtimeLightmaps);
    // The slot is restored while the settings object still exists, since the fixture's helper owns
    // it.
    SetGlobalManager(kLightmapSettingsIndex, previous);
}

// Lets the cases switch the project's colour space through one installed query.
ColorSpace gProjectSpace = kGammaColorSpace;

TEST_F(LightmapSettingsTest, DecodeValuesFollowTheFirstLightmapsEncodingAndTheProjectsColourSpace)
{
    SetActiveColorSpaceQuery([] { return gProjectSpace; });
    // Nothing to decode without a lightmap, or with one whose texture is gone.
    EXPECT_EQ(settings->GetLightmapDecodeValues(), Vector4f(0, 0, 0, 0));
    // The lightmap refers to its texture by ID, so an ID can outlive or lack its object. The
    // lookup then fails and the decode values stay zero.
    LightmapData missing;
    missing.m_Lightmap = 123456;
    settings->m_Lightmaps.push_back(missing);
    EXPECT_EQ(settings->GetLightmapDecodeValues(), Vector4f(0, 0, 0, 0));

    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_NE(texture, nullptr);
    texture->SetUsageMode(2);
    texture->SetStoredColorSpaceNoApply(1);
    settings->m_Lightmaps[0].m_Lightmap = texture->GetInstanceID();
    struct Case
    {
        ColorSpace project;
        Vector4f baked, realtime;
    };
    // Baked values come from the texture's usage mode 2 and whether the space is linear. Realtime
    // values have the scale 5 in both spaces, and an exponent of 1 / 2.2 = 0.4545 in gamma space
    // against 1 in linear space.
    const Case cases[] = {
        {kGammaColorSpace, GetTextureHDRDecodeValues(2, false), Vector4f(5, 0.45454547f, 0, 0)},
        {kLinearColorSpace, GetTextureHDRDecodeValues(2, true), Vector4f(5, 1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        gProjectSpace = c.project;
        EXPECT_EQ(settings->GetLightmapDecodeValues(), c.baked) << c.project;
        EXPECT_EQ(settings->GetRealtimeLightmapDecodeValues(), c.realtime) << c.project;
    }
    // Realtime GI writing shared-exponent irradiance: no scale.
    SetIrradianceFormatHDRQuery([] { return true; });
    // The loop ended on the linear case, so the exponent is still 1, and only the scale drops from
    // 5 to 1.
    EXPECT_EQ(settings->GetRealtimeLightmapDecodeValues(), Vector4f(1, 1, 0, 0));
    SetIrradianceFormatHDRQuery(nullptr);
    // A lightmap stored without sRGB decodes as in gamma space, even in a linear project.
    texture->SetStoredColorSpaceNoApply(0);
    EXPECT_EQ(settings->GetLightmapDecodeValues(), GetTextureHDRDecodeValues(2, false));
    SetActiveColorSpaceQuery(nullptr);
    DeleteObject(texture);
}
}
