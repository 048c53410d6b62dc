/*
 * Checks the quality levels from their defaults through validation, switching and loading,
 * including stored layouts older than the present one. The fixture installs a fake preference
 * store and a set of services that write each call as text to a shared list, so a test can see
 * what applying a level did and in which order. Those fakes must be in place before the settings
 * object is made and reset. Tests that need an invalid level edit it directly, then run
 * CheckConsistency or ApplySettings to see the effect. The layout tests write old fields through
 * one function for both the type tree and the bytes, then read them into a new object.
 */
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/QualityServices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

// The integer preferences and every call the applied level makes on the other managers.
std::map<std::string, int32_t> gPreferences;
// Calls are kept in order, so comparing the whole list checks their sequence as well as their
// values.
std::vector<std::string> gCalls;

PreferenceStore FakePreferences()
{
    PreferenceStore store;
    store.setPreferenceInt = [](const core::string& key, int32_t value) {
        gPreferences[key.c_str()] = value;
        return true;
    };
    store.getPreferenceInt = [](const core::string& key, int32_t fallback) {
        // Uses find, not the subscript operator, so a missing key returns the caller's fallback
        // and is not added to the map as 0.
        const auto found = gPreferences.find(key.c_str());
        return found != gPreferences.end() ? found->second : fallback;
    };
    return store;
}

QualityServices RecordingServices()
{
    QualityServices services;
    // std::to_string prints a float with six decimals, which is why the tests expect 2.000000.
    services.setLODBias = [](float bias) { gCalls.push_back("lodBias " + std::to_string(bias)); };
    services.setMaximumLODLevel = [](int32_t level) { gCalls.push_back("maxLOD " + std::to_string(level)); };
    services.setStreamingActive = [](bool active) { gCalls.push_back(std::string("streaming ") + (active ? "on" : "off")); };
    // The budget arrives in bytes: the expected 536870912 is 512 times 1024 times 1024.
    services.setStreamingMemoryBudget = [](uint64_t bytes) { gCalls.push_back("budget " + std::to_string(bytes)); };
    // Reading gives a fixed 512 and leaves no entry. A level with the same count then causes no
    // setter call, while one with 64 does.
    services.getStreamingRenderersPerFrame = [] { return int32_t(512); };
    services.setStreamingRenderersPerFrame = [](int32_t count) { gCalls.push_back("renderers " + std::to_string(count)); };
    services.reapplyScreenResolution = [] { gCalls.push_back("display reset"); };
    return services;
}

class QualitySettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        gPreferences.clear();
        gCalls.clear();
        // The store and services go in before the object exists, so whatever it does from creation
        // on reaches the fakes.
        SetPreferenceStore(FakePreferences());
        SetQualityServices(RecordingServices());
        settings = Create();
        // A newly created object has no levels; Reset is what fills in the six that most tests
        // work on.
        settings->Reset();
    }
    void TearDown() override
    {
        // Default-made stores take the place of the fakes, so later tests do not write into the
        // shared map and list.
        SetPreferenceStore(PreferenceStore{});
        SetQualityServices(QualityServices{});
        // Applying a level also changes these global texture settings, which live outside the
        // settings object and would otherwise carry over to the next test.
        SetAnisoFilteringMode(1);
        SetMasterTextureLimit(0, false);
    }
    size_t DisplayResets() const { return static_cast<size_t>(std::count(gCalls.begin(), gCalls.end(), "display reset")); }
    // Gives write access to a level behind the setters. Nothing is clamped, stored or applied by
    // such an edit until the test calls CheckConsistency or ApplySettings.
    QualitySetting& Level(size_t index) { return const_cast<QualitySetting&>(settings->GetQualitySettings()[index]); }
    QualitySettings* Create() { return objects.Create(); }
    // Serialized bytes stand in for a comparison of whole objects: two settings count as equal if
    // they write the same bytes.
    static std::vector<uint8_t> Written(QualitySettings& source) { return orvan::test::WrittenBytes(source); }

    orvan::test::CreatedObjects<QualitySettings> objects;
    QualitySettings* settings = nullptr;
};

TEST_F(QualitySettingsTest, ResetGivesSixLevelsWithUltraCurrent)
{
    const dynamic_array<QualitySetting>& levels = settings->GetQualitySettings();
    ASSERT_EQ(levels.size(), 6u);
    const char* names[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    // The budget grows fourfold from level to level, from 4 up to 4096.
    const int32_t budgets[] = {4, 16, 64, 256, 1024, 4096};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(levels[i].name.c_str(), names[i]);
        EXPECT_EQ(levels[i].particleRaycastBudget, budgets[i]);
    }
    // The index counts from zero, so 5 is the last of the six levels.
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    EXPECT_EQ(levels[5].shadowCascades, 4);
    EXPECT_FLOAT_EQ(levels[5].shadowDistance, 150.0f);
    EXPECT_FLOAT_EQ(levels[0].shadowCascade4Split.value.z, 0.46666667f);
    EXPECT_TRUE(levels[3].softVegetation);
    EXPECT_FALSE(levels[3].softParticles);
}

TEST_F(QualitySettingsTest, BinaryAndConvertingReadsRoundTrip)
{
    const std::vector<uint8_t> bytes = Written(*settings);
    EXPECT_EQ(bytes.size() % 4, 0u);
    QualitySettings* binary = Create();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // Ending exactly at the last byte shows that the read consumed as much as the write produced;
    // a field missing on one side would shift this.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(Written(*binary), bytes);

    // The converting read finds fields through this tree instead of relying on their order, so it
    // is tested apart from the plain binary read above.
    TypeTree tree = orvan::test::DescribedTypeTree("QualitySettings", [&](TypeTreeBuilderTransfer& b) { settings->TransferTypeTree(b); });
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_CurrentQuality", "m_QualitySettings", "m_StrippedMaximumLODLevel"}));
    // This is the present layout version; the tests further down feed in layouts 2, 3 and 4.
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 5);

    orvan::test::StoredObject stored(tree, bytes);
    QualitySettings* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "QualitySettings");
    EXPECT_EQ(Written(*converted), bytes);
}

TEST_F(QualitySettingsTest, ResetThenCheckConsistencyKeepsSixLevelsWithUltraCurrent)
{
    // What Reset produces must already be valid, so the check may neither add a level nor move the
    // current one.
    settings->CheckConsistency();
    EXPECT_EQ(settings->GetQualitySettings().size(), 6u);
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    EXPECT_STREQ(settings->GetCurrentSetting()->name.c_str(), "Ultra");
}

TEST_F(QualitySettingsTest, AnEmptyListGainsOneHighLevelAndTheCurrentLevelZero)
{
    // Deliberately not reset, since the empty list is the case under test.
    QualitySettings* empty = Create();
    ASSERT_TRUE(empty->GetQualitySettings().empty());
    empty->CheckConsistency();
    ASSERT_EQ(empty->GetQualitySettings().size(), 1u);
    const QualitySetting& high = empty->GetQualitySettings()[0];
    EXPECT_STREQ(high.name.c_str(), "High");
    EXPECT_EQ(high.pixelLightCount, 2);
    EXPECT_EQ(high.particleRaycastBudget, 256);
    EXPECT_EQ(empty->GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, CheckConsistencyClampsEveryCheckedField)
{
    // The getters return float so that one table can cover integer and float fields; the values
    // used are small enough to convert exactly.
    struct Case
    {
        const char* field;
        void (*set)(QualitySetting&);
        float (*get)(const QualitySetting&);
        float expected;
    };
    // Some fields fall to the next allowed value below instead of to a limit: anti-aliasing 3
    // gives 2, 7 gives 4 and 1 gives 0, while 30 stops at 8. Shadow cascades and blend weights of
    // 3 give 2. A NaN LOD bias ends at the lower limit 0.01, and the row with 0.01 itself shows
    // that the limit is allowed.
    const Case cases[] = {
        {"antiAliasing 3", [](QualitySetting& l) { l.antiAliasing = 3; }, [](const QualitySetting& l) { return float(l.antiAliasing); }, 2},
        {"antiAliasing 1", [](QualitySetting& l) { l.antiAliasing = 1; }, [](const QualitySetting& l) { return float(l.antiAliasing); }, 0},
        {"antiAliasing 7", [](QualitySetting& l) { l.antiAliasing = 7; }, [](const QualitySetting& l) { return float(l.antiAliasing); }, 4},
        {"antiAliasing 30", [](QualitySetting& l) { l.antiAliasing = 30; }, [](const QualitySetting& l) { return float(l.antiAliasing); }, 8},
        {"shadowCascades 3", [](QualitySetting& l) { l.shadowCascades = 3; }, [](const QualitySetting& l) { return float(l.shadowCascades); }, 2},
        {"shadowCascades 9", [](QualitySetting& l) { l.shadowCascades = 9; }, [](const QualitySetting& l) { return float(l.shadowCascades); }, 4},
        {"blendWeights 3", [](QualitySetting& l) { l.blendWeights = 3; }, [](const QualitySetting& l) { return float(l.blendWeights); }, 2},
        {"blendWeights 0", [](QualitySetting& l) { l.blendWeights = 0; }, [](const QualitySetting& l) { return float(l.blendWeights); }, 1},
        {"vSyncCount 7", [](QualitySetting& l) { l.vSyncCount = 7; }, [](const QualitySetting& l) { return float(l.vSyncCount); }, 4},
        {"pixelLightCount -2", [](QualitySetting& l) { l.pixelLightCount = -2; }, [](const QualitySetting& l) { return float(l.pixelLightCount); }, 0},
        {"shadows 5", [](QualitySetting& l) { l.shadows = 5; }, [](const QualitySetting& l) { return float(l.shadows); }, 2},
        {"shadowResolution 4", [](QualitySetting& l) { l.shadowResolution = 4; }, [](const QualitySetting& l) { return float(l.shadowResolution); }, 3},
        {"shadowDistance -1", [](QualitySetting& l) { l.shadowDistance = -1; }, [](const QualitySetting& l) { return l.shadowDistance; }, 0},
        {"textureQuality 11", [](QualitySetting& l) { l.textureQuality = 11; }, [](const QualitySetting& l) { return float(l.textureQuality); }, 10},
        {"lodBias NaN", [](QualitySetting& l) { l.lodBias = std::nanf(""); }, [](const QualitySetting& l) { return l.lodBias; }, 0.01f},
        {"lodBias 0.01", [](QualitySetting& l) { l.lodBias = 0.01f; }, [](const QualitySetting& l) { return l.lodBias; }, 0.01f},
        {"maximumLODLevel 8", [](QualitySetting& l) { l.maximumLODLevel = 8; }, [](const QualitySetting& l) { return float(l.maximumLODLevel); }, 7},
        {"budget 5000", [](QualitySetting& l) { l.streamingMipmapsMemoryBudget = 5000; }, [](const QualitySetting& l) { return l.streamingMipmapsMemoryBudget; }, 4096},
        {"budget -3", [](QualitySetting& l) { l.streamingMipmapsMemoryBudget = -3; }, [](const QualitySetting& l) { return l.streamingMipmapsMemoryBudget; }, 0},
        {"renderers 0", [](QualitySetting& l) { l.streamingMipmapsRenderersPerFrame = 0; }, [](const QualitySetting& l) { return float(l.streamingMipmapsRenderersPerFrame); }, 1},
        {"reduction 0", [](QualitySetting& l) { l.streamingMipmapsMaxLevelReduction = 0; }, [](const QualitySetting& l) { return float(l.streamingMipmapsMaxLevelReduction); }, 1},
        {"file requests -5", [](QualitySetting& l) { l.streamingMipmapsMaxFileIORequests = -5; }, [](const QualitySetting& l) { return float(l.streamingMipmapsMaxFileIORequests); }, 1},
    };
    for (const Case& c : cases)
    {
        // Starts each case from the defaults, so a bad value from an earlier row cannot affect
        // this one.
        settings->Reset();
        // Level 2 is not the current one, so the check has to go through the list and not stop at
        // the level in use.
        c.set(Level(2));
        settings->CheckConsistency();
        EXPECT_EQ(c.get(settings->GetQualitySettings()[2]), c.expected) << c.field;
    }
}

TEST_F(QualitySettingsTest, SetQualityLevelClampsStoresThePreferenceAndAppliesTheLevel)
{
    settings->SetCurrentIndex(-3, false);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
    // The clamped index is what gets stored: 0, not the -3 asked for.
    EXPECT_EQ(gPreferences["OrvanGraphicsQuality"], 0);
    // These globals are read back to show that the level was applied and not merely selected.
    EXPECT_EQ(GetAnisoFilteringMode(), 0);
    EXPECT_EQ(gUserMinAniso, 1);
    EXPECT_EQ(gUserMaxAniso, 1);
    EXPECT_EQ(GetMasterTextureLimit(), 1);

    // Drops the calls made by the first switch, so the list compared at the end belongs to the
    // second alone.
    gCalls.clear();
    settings->SetCurrentIndex(99, false);
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    EXPECT_EQ(gPreferences["OrvanGraphicsQuality"], 5);
    EXPECT_EQ(GetAnisoFilteringMode(), 2);
    EXPECT_EQ(gUserMinAniso, 9);
    EXPECT_EQ(gUserMaxAniso, 16);
    EXPECT_EQ(GetMasterTextureLimit(), 0);
    // Ultra's LOD values and streaming off with its budget; the renderer count is already 512.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"lodBias 2.000000", "maxLOD 0", "streaming off", "budget 536870912"}));
}

TEST_F(QualitySettingsTest, TheStrippedLODLevelRaisesTheMaximumWhilePlaying)
{
    // The applied maximum is the larger of this value and the level's own: 3 against 1 gives 3.
    settings->SetStrippedMaximumLODLevel(3);
    Level(5).maximumLODLevel = 1;
    // Differs from the 512 that the fake service reports, so a renderer call must follow at the
    // end of the list.
    Level(5).streamingMipmapsRenderersPerFrame = 64;
    // The first argument is the level that was current before. The level applied is the current
    // one, still 5 after Reset, and this call is what carries the direct edits to the services.
    settings->ApplySettings(5, false);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"lodBias 2.000000", "maxLOD 3", "streaming off", "budget 536870912", "renderers 64"}));
}

TEST_F(QualitySettingsTest, OnlyExpensiveChangesOfAntiAliasingOrVSyncResetTheDisplay)
{
    // The steps build on one another: each compares with the level the step before left, and the
    // reset count keeps adding up.
    settings->SetCurrentIndex(0, false);
    settings->SetCurrentIndex(5, false); // anti-aliasing 0 -> 2
    EXPECT_EQ(DisplayResets(), 0u);
    settings->SetCurrentIndex(4, true); // the same anti-aliasing and vertical sync
    EXPECT_EQ(DisplayResets(), 0u);
    settings->SetCurrentIndex(3, true); // anti-aliasing 2 -> 0
    EXPECT_EQ(DisplayResets(), 1u);
    settings->SetCurrentIndex(1, true); // vertical sync 1 -> 0
    EXPECT_EQ(DisplayResets(), 2u);
    // Without a previous level there is nothing to compare: the display is reset.
    settings->ApplySettings(-1, true);
    EXPECT_EQ(DisplayResets(), 3u);
}

TEST_F(QualitySettingsTest, VSyncCountIsClampedAndOnlyAChangeResetsTheDisplay)
{
    // Seven is clamped to 4, which differs from the level's count, so the display is reset once.
    // Setting 4 again changes nothing and must not reset it.
    settings->SetVSyncCount(7);
    EXPECT_EQ(settings->GetVSyncCount(), 4);
    EXPECT_EQ(DisplayResets(), 1u);
    settings->SetVSyncCount(4);
    EXPECT_EQ(DisplayResets(), 1u);

    // A negative distance becomes 0, while a valid one is kept exactly.
    settings->SetShadowDistance(-5.0f);
    EXPECT_EQ(settings->GetShadowDistance(), 0.0f);
    settings->SetShadowDistance(33.0f);
    EXPECT_EQ(settings->GetShadowDistance(), 33.0f);
}

TEST_F(QualitySettingsTest, AwakeAfterLoadTakesTheLevelFromThePreference)
{
    struct Case
    {
        bool stored;
        int32_t preference;
        int32_t expected;
    };
    // Without a stored preference the level from Reset, 5, stays. A stored 2 is taken as it is, 99
    // is clamped to 5 and -4 to 0.
    const Case cases[] = {{false, 0, 5}, {true, 2, 2}, {true, 99, 5}, {true, -4, 0}};
    for (const Case& c : cases)
    {
        gPreferences.clear();
        if (c.stored)
            gPreferences["OrvanGraphicsQuality"] = c.preference;
        // Puts the current level back to 5, so the row without a preference does not inherit the
        // result of another.
        settings->Reset();
        settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_EQ(settings->GetCurrentIndex(), c.expected) << c.preference;
        // Loading must apply the level as well as select it, so the global mode has to agree with
        // the level now current.
        EXPECT_EQ(GetAnisoFilteringMode(), settings->GetCurrentSetting()->anisotropicTextures);
    }
    // Across all four cases, loading changed the level without resetting the display.
    EXPECT_EQ(DisplayResets(), 0u);
}

// A level as stored by layout version 1: no name, the vertical sync as a bool.
struct VersionOneLevel
{
    int32_t pixelLightCount = 0;
    bool syncToVBL = false;
    // Reports the name of the present level type and not that of this struct, so the described
    // tree looks like stored levels.
    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(pixelLightCount, "pixelLightCount");
        transfer.Transfer(syncToVBL, "syncToVBL");
        // The bool takes one byte, so padding is needed before the next level's integer.
        transfer.Align();
    }
};

// The manager as layouts 2 and 3 stored it: the six levels as named fields.
struct NamedLevelsLayout
{
    // Version and storeMobileDefault are set per case; the values below them are what ends up in
    // the stored bytes. The current level and the mobile default differ, so a test can tell which
    // of them was used.
    int16_t version = 3;
    bool storeMobileDefault = false;
    int32_t current = 0;
    int32_t mobileDefault = 4;
    int32_t stripped = 2;
    VersionOneLevel levels[6];
    // One template serves both the tree builder and the writer, so the description and the bytes
    // hold the same fields in the same order.
    template<class TTransfer>
    void Describe(TTransfer& transfer)
    {
        // In this layout the names are field names that identify the levels. They do not survive
        // the read, which gives the levels their present names.
        const char* names[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
        transfer.SetVersion(version);
        transfer.Transfer(current, "m_CurrentQuality");
        // A field left out here is missing from the tree and from the bytes alike, so the reader
        // sees a layout that does not have it.
        if (storeMobileDefault)
            transfer.Transfer(mobileDefault, "m_DefaultMobileQuality");
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(levels[i], names[i]);
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    }
};

TEST_F(QualitySettingsTest, OldLayoutsWithNamedLevelsReadIntoSixLevels)
{
    struct Case
    {
        int16_t version;
        bool storeMobileDefault;
        int32_t expectedCurrent;
        int32_t expectedProjection;
    };
    // The stored current level is 0, yet neither case ends there: layout 3 has no mobile default
    // and gives 2, while layout 2 gives its stored mobile default, 4. The stored levels carry no
    // shadow projection either; it comes out as 1 for layout 3 and 0 for layout 2.
    for (const Case& c : {Case{3, false, 2, 1}, Case{2, true, 4, 0}})
    {
        NamedLevelsLayout layout;
        layout.version = c.version;
        layout.storeMobileDefault = c.storeMobileDefault;
        for (int i = 0; i < 6; ++i)
        {
            // Values 10 to 15 differ for each level, so two levels read in the wrong order would
            // be noticed.
            layout.levels[i].pixelLightCount = 10 + i;
            // Odd levels store true, which must turn into a vertical sync count of 1; even ones
            // give 0.
            layout.levels[i].syncToVBL = i % 2 == 1;
        }
        TypeTree tree = orvan::test::DescribedTypeTree("QualitySettings", [&](TypeTreeBuilderTransfer& b) { layout.Describe(b); });
        MemoryWriteTransfer writer;
        layout.Describe(writer);
        QualitySettings* read = Create();
        orvan::test::ReadThroughTypeTree(*read, tree, writer.Bytes(), "QualitySettings");

        const dynamic_array<QualitySetting>& levels = read->GetQualitySettings();
        ASSERT_EQ(levels.size(), 6u) << c.version;
        const char* names[] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_STREQ(levels[i].name.c_str(), names[i]);
            EXPECT_EQ(levels[i].pixelLightCount, int32_t(10 + i));
            EXPECT_EQ(levels[i].vSyncCount, int32_t(i % 2));
            EXPECT_EQ(levels[i].shadowProjection, c.expectedProjection) << c.version;
        }
        // What the stored levels lack keeps the default level's value.
        EXPECT_EQ(levels[5].particleRaycastBudget, 4096);
        EXPECT_EQ(read->GetCurrentIndex(), c.expectedCurrent) << c.version;
        EXPECT_EQ(read->GetStrippedMaximumLODLevel(), 2);
    }
}

TEST_F(QualitySettingsTest, LayoutFourRenamesAListOfSixAndStartsAtTheMobileDefault)
{
    // Names unlike the standard ones, so that finding the standard names after the read proves
    // they were replaced.
    for (size_t i = 0; i < 6; ++i)
        Level(i).name = "custom";
    const int16_t version = 4;
    int32_t current = 1;
    // Copied after the renaming, so the stored list really carries the custom names.
    dynamic_array<QualitySetting> list = settings->GetQualitySettings();
    // Differs from the stored current level 1, so ending at 3 shows that the mobile default wins.
    int32_t mobileDefault = 3;
    int32_t stripped = 0;
    // A generic lambda, called once for the tree and once for the bytes, so the two cannot
    // disagree about fields or their order.
    auto describe = [&](auto& transfer) {
        transfer.SetVersion(version);
        transfer.Transfer(current, "m_CurrentQuality");
        transfer.Transfer(list, "m_QualitySettings");
        transfer.Transfer(mobileDefault, "m_DefaultMobileQuality");
        transfer.Transfer(stripped, "m_StrippedMaximumLODLevel");
    };
    TypeTree tree = orvan::test::DescribedTypeTree("QualitySettings", [&](TypeTreeBuilderTransfer& b) { describe(b); });
    MemoryWriteTransfer writer;
    describe(writer);
    QualitySettings* read = Create();
    orvan::test::ReadThroughTypeTree(*read, tree, writer.Bytes(), "QualitySettings");
    ASSERT_EQ(read->GetQualitySettings().size(), 6u);
    EXPECT_STREQ(read->GetQualitySettings()[0].name.c_str(), "Very Low");
    EXPECT_STREQ(read->GetQualitySettings()[5].name.c_str(), "Ultra");
    EXPECT_EQ(read->GetCurrentIndex(), 3);
}
}
