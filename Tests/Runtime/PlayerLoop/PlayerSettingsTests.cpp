/*
 * Checks the defaults, value clamping, serialisation and default cursor of PlayerSettings. Each
 * test starts with a fresh settings object from the fixture and creates further ones as sources or
 * copies. The serialisation tests write a filled object, read the bytes into a copy, either
 * directly or through a type tree, and write the copy again. Equal bytes then cover stored fields
 * that no getter is asked about. The cursor test also goes through the global manager table and
 * the cursor record, which are shared with other code, so it sets both up itself.
 */
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using orvan::test::LogCapture;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;

// The splash background that a read replaces in data up to version 12.
const ColorRGBAf kOldColor(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);
const ColorRGBAf kNewColor(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f);

dynamic_array<int32_t> Ints(size_t count, int32_t value)
{
    dynamic_array<int32_t> ints(kMemDynamicArray);
    for (size_t i = 0; i < count; ++i)
        ints.push_back(value);
    return ints;
}

class PlayerSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        settings = Create();
    }
    PlayerSettings* Create() { return objects.Create(); }
    static std::vector<uint8_t> Written(PlayerSettings& source) { return orvan::test::WrittenBytes(source); }
    // Describes the layout that Written produces. The layout belongs to the class, so the tree
    // made from this object also fits the bytes of another one.
    TypeTree OwnTree()
    {
        return orvan::test::DescribedTypeTree("PlayerSettings", [&](TypeTreeBuilderTransfer& b) { settings->TransferTypeTree(b); });
    }
    // Sets values that differ from the defaults, since a field that was never read would otherwise
    // go unnoticed in the copy.
    void FillNonDefaults(PlayerSettings& target)
    {
        target.SetProductName("Zorbel Puzzle");
        target.SetBundleVersion("2.4");
        target.SetActiveColorSpace(1);
        target.SetTargetPixelDensity(300);
        target.SetStackTraceTypes(Ints(6, 2));
        target.SetShowSplashScreen(false);
        target.SetAllowedAutorotateToPortraitUpsideDown(false);
        // The one value here that is not stored; the round trips expect it to be false in the
        // copy.
        target.SetMobileMTRenderingBaked(true);
        target.SetDefaultCursor(77);
        target.AddPreloadedAsset(12);
        target.AddPreloadedAsset(13);
    }

    // Holds every object made by Create. The settings pointer below only refers to one of them.
    orvan::test::CreatedObjects<PlayerSettings> objects;
    PlayerSettings* settings = nullptr;
};

TEST_F(PlayerSettingsTest, ResetGivesTheDefaults)
{
    EXPECT_EQ(settings->GetDefaultScreenOrientation(), 4);
    EXPECT_EQ(settings->GetAccelerometerFrequency(), 60);
    const ColorRGBAf& color = settings->GetSplashSettings().backgroundColor;
    EXPECT_FLOAT_EQ(color.r, 0.13725491f);
    EXPECT_FLOAT_EQ(color.g, 0.12156863f);
    EXPECT_FLOAT_EQ(color.b, 0.1254902f);
    EXPECT_TRUE(settings->GetSplashSettings().showOrvanSplashScreen);
    // Six entries, each 1. CheckConsistency keeps this same length and fills up with the same
    // value.
    EXPECT_EQ(std::vector<int32_t>(settings->GetStackTraceTypes().begin(), settings->GetStackTraceTypes().end()), std::vector<int32_t>(6, 1));
    EXPECT_STREQ(settings->GetMacAppStoreCategory().c_str(), "public.app-category.games");
    EXPECT_STREQ(settings->GetBundleVersion().c_str(), "1.0");
    EXPECT_FLOAT_EQ(settings->GetAndroidMaxAspectRatio(), 2.1f);
    ASSERT_EQ(settings->GetColorGamuts().size(), 1u);
    EXPECT_EQ(settings->GetColorGamuts()[0], 0);
    EXPECT_EQ(settings->GetVRSettings().daydream.maximumSupportedHeadTracking, 1);
    EXPECT_EQ(settings->GetVRSettings().hololens.depthFormat, 1);
    EXPECT_TRUE(settings->GetVRSettings().oculus.dashSupport);

    // Reset keeps the identity.
    settings->SetProductName("Kept");
    settings->SetBundleVersion("9");
    settings->Reset();
    EXPECT_STREQ(settings->GetProductName().c_str(), "Kept");
    // The product name survives a Reset, but the bundle version does not.
    EXPECT_STREQ(settings->GetBundleVersion().c_str(), "1.0");
}

TEST_F(PlayerSettingsTest, CheckConsistencyClamps)
{
    struct Case
    {
        int32_t colorSpace, density;
        size_t stackTraces;
        uint32_t threshold;
        int32_t wantColorSpace, wantDensity;
        uint32_t wantThreshold;
    };
    // In the first row colour space 7 becomes 1, density 0 becomes 30, three stack trace types are
    // padded to six, and threshold 500 becomes 100. The second row meets the opposite limits: -3
    // becomes 0, 5000 becomes 1000, and eight types are cut to six. Values within range, as in the
    // third row, stay unchanged.
    const Case cases[] = {
        {7, 0, 3, 500, 1, 30, 100},
        {-3, 5000, 8, 100, 0, 1000, 100},
        {1, 400, 6, 7, 1, 400, 7},
    };
    for (const Case& c : cases)
    {
        settings->SetActiveColorSpace(c.colorSpace);
        settings->SetTargetPixelDensity(c.density);
        settings->SetStackTraceTypes(Ints(c.stackTraces, 2));
        settings->SetXboxOnePresentImmediateThreshold(c.threshold);
        settings->CheckConsistency();
        EXPECT_EQ(settings->GetActiveColorSpace(), c.wantColorSpace);
        EXPECT_EQ(settings->GetTargetPixelDensity(), c.wantDensity);
        EXPECT_EQ(settings->GetXboxOnePresentImmediateThreshold(), c.wantThreshold);
        const dynamic_array<int32_t>& types = settings->GetStackTraceTypes();
        ASSERT_EQ(types.size(), 6u);
        // Entries the caller supplied keep their 2 and added ones get 1. With three supplied, the
        // result is 2 2 2 1 1 1.
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(types[i], i < c.stackTraces ? 2 : 1) << i;
    }
}

TEST_F(PlayerSettingsTest, OrientationQueries)
{
    // This switch belongs to orientation 1; 0 and 3 must not be affected by it.
    settings->SetAllowedAutorotateToPortraitUpsideDown(false);
    EXPECT_TRUE(settings->IsOrientationAllowed(0));
    EXPECT_FALSE(settings->IsOrientationAllowed(1));
    EXPECT_TRUE(settings->IsOrientationAllowed(3));
    // The value 4 is valid as the default screen orientation but not for this query, which accepts
    // single orientations only and logs an error for others.
    for (int bad : {4, -1})
    {
        LogCapture log;
        EXPECT_FALSE(settings->IsOrientationAllowed(bad));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"orientation out of range"});
    }
}

TEST_F(PlayerSettingsTest, BinaryRoundTripDropsOnlyTheBakedFlag)
{
    FillNonDefaults(*settings);
    const std::vector<uint8_t> bytes = Written(*settings);
    PlayerSettings* copy = Create();
    // Set beforehand, so the read has to clear the flag actively; a read that merely skipped it
    // would leave true.
    copy->SetMobileMTRenderingBaked(true);
    MemoryReadTransfer reader(bytes);
    copy->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // All bytes must be used up. A field written but not read, or the reverse, would leave the
    // position elsewhere.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_FALSE(copy->GetMobileMTRenderingBaked());
    EXPECT_STREQ(copy->GetProductName().c_str(), "Zorbel Puzzle");
    EXPECT_EQ(copy->GetDefaultCursor(), 77);
    ASSERT_EQ(copy->GetPreloadedAssets().size(), 2u);
    EXPECT_EQ(copy->GetPreloadedAssets()[1].instanceID, 13);
    EXPECT_FALSE(copy->IsOrientationAllowed(1));
    // Holds although source and copy differ in the baked flag, because the flag is not part of the
    // bytes.
    EXPECT_EQ(Written(*copy), bytes);
}

TEST_F(PlayerSettingsTest, TypeTreeDescribesEveryWrittenField)
{
    TypeTree tree = OwnTree();
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    // Adding or removing a stored field changes this count and, if it comes early enough, the
    // index checked below.
    ASSERT_EQ(fields.size(), 121u);
    EXPECT_EQ(fields.front(), "productGUID");
    EXPECT_EQ(fields[37], "m_StackTraceTypes");
    EXPECT_EQ(fields.back(), "legacyClampBlendShapeWeights");
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "mobileMTRenderingBaked"), 0);
    // The root node carries the version of the class, which a converting read uses to decide
    // whether old data needs an upgrade.
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 15);
}

TEST_F(PlayerSettingsTest, ConvertingReadThroughItsOwnTypeTree)
{
    FillNonDefaults(*settings);
    const std::vector<uint8_t> bytes = Written(*settings);
    // Pairs the bytes with the tree that describes them, so the read finds its fields through the
    // tree instead of relying on their order alone.
    orvan::test::StoredObject stored(OwnTree(), bytes);
    PlayerSettings* copy = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { copy->TransferConvertingRead(t); }, "PlayerSettings");
    EXPECT_FALSE(copy->GetMobileMTRenderingBaked());
    EXPECT_EQ(Written(*copy), bytes);
}

TEST_F(PlayerSettingsTest, OldSplashColourIsReplacedOnlyUpToVersionTwelve)
{
    struct Case
    {
        int16_t version;
        ColorRGBAf stored;
        ColorRGBAf expected;
    };
    const ColorRGBAf other(0.5f, 0.5f, 0.5f, 1.0f);
    // Both conditions are needed for a replacement: version 12 with the old colour changes, while
    // version 13 with the old colour and version 12 with another colour are kept.
    const Case cases[] = {{12, kOldColor, kNewColor}, {13, kOldColor, kOldColor}, {12, other, other}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        PlayerSettings* source = Create();
        source->SetSplashBackgroundColor(c.stored);
        TypeTree tree = OwnTree();
        // Only the version in this copy of the tree is lowered. The field layout stays the current
        // one, so the tree still matches the bytes.
        tree.m_Nodes[0].m_Version = c.version;
        orvan::test::StoredObject stored(tree, Written(*source));
        PlayerSettings* copy = Create();
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { copy->TransferConvertingRead(t); }, "PlayerSettings");
        const ColorRGBAf& read = copy->GetSplashSettings().backgroundColor;
        EXPECT_EQ(read.r, c.expected.r);
        EXPECT_EQ(read.g, c.expected.g);
        EXPECT_EQ(read.b, c.expected.b);
    }
}

TEST_F(PlayerSettingsTest, FormerFieldNamesAreRead)
{
    // The former names have to be in the registry before the read looks for them.
    PlayerSettings::InitializeClass();
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("PlayerSettings");
    orvan::test::AddStringNode(nodes, 1, "iPhoneBundleVersion");
    orvan::test::AddValueNode(nodes, 1, "int", "defaultWebScreenWidth", 4);
    orvan::test::FinishTree(nodes);
    // A string length of 3 in little-endian order, the characters 3.1, one zero byte to reach a
    // multiple of four, then the integer 0x0640, which is 1600.
    std::vector<uint8_t> bytes = {3, 0, 0, 0, '3', '.', '1', 0, 0x40, 0x06, 0, 0};
    orvan::test::StoredObject stored(nodes, bytes);
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { settings->TransferConvertingRead(t); }, "PlayerSettings");
    EXPECT_STREQ(settings->GetBundleVersion().c_str(), "3.1");
    // The second rename is checked by its registry entry under the current name.
    ASSERT_NE(FindRenamedFields("PlayerSettings", "defaultScreenWidthWeb"), nullptr);
}

TEST_F(PlayerSettingsTest, TheDefaultCursorReachesTheGUIEventsOnlyWithALiveTextureAndADevice)
{
    CursorRecord& cursor = GetCursorRecord();
    cursor.settings[0] = CursorSetting{3, 0, Vector2f(0, 0)};
    // The record is shared, so the flag is cleared first; from here on only the calls in this test
    // can set it.
    cursor.changed = false;
    // Any live object will do as the texture here: what matters is that its instance ID leads to
    // an existing object.
    PlayerSettings* texture = Create();
    settings->SetDefaultCursor(texture->GetInstanceID());
    // ApplyDefaultCursor is static and takes no object, so it can find these settings only through
    // the global manager table.
    SetGlobalManager(kPlayerSettingsIndex, settings);

    // Without a graphics device, loading leaves the cursor alone.
    settings->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(2));
    EXPECT_FALSE(cursor.changed);

    // A reference to no object applies nothing.
    settings->SetDefaultCursor(-12345);
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_FALSE(cursor.changed);

    settings->SetDefaultCursor(texture->GetInstanceID());
    // The direct call applies the cursor even without a graphics device, so the check for a device
    // belongs to the loading path above.
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_TRUE(cursor.changed);
    EXPECT_EQ(cursor.settings[0].textureInstanceID, texture->GetInstanceID());
    EXPECT_EQ(cursor.settings[1].mode, 0);
    // Removes the entry before the fixture gives up the object, so that no later test finds a
    // stale pointer there.
    SetGlobalManager(kPlayerSettingsIndex, nullptr);
}
}
