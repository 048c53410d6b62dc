/*
 * Exercises a GraphicsSettings object: defaults and reset, binary and converting reads, the choice
 * of platform defines, and the hooks for lights and sprites. Each test gets a new object, which
 * Fill moves away from its defaults; Written turns objects into bytes, so whole objects are
 * compared through their output. Converting reads pair such bytes with a type tree, and lowering
 * the version of its root node makes current bytes count as old data. The hooks are function
 * pointers in shared services that outlive the test object, so a test that installs one has to set
 * it back to null.
 */
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Shaders/ShaderPlatformData.h"
#include "Tests/Support/LogCapture.h"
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

class GraphicsSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        settings = Create();
    }
    GraphicsSettings* Create() { return objects.Create(); }
    static std::vector<uint8_t> Written(GraphicsSettings& source) { return orvan::test::WrittenBytes(source); }
    // Gives scalars values other than their defaults and lists one entry each, so a reset or a
    // field lost in a read shows up. It appends to the lists, so a second call on the same object
    // would double their entries.
    void Fill()
    {
        settings->GetBuiltinShaderSettings(GraphicsSettings::kLensFlare).m_Shader = 41;
        settings->GetBuiltinShaderSettings(GraphicsSettings::kDepthNormals).m_Mode = 0;
        settings->GetAlwaysIncludedShaders().push_back({7});
        settings->GetPreloadedShaders().push_back({9});
        settings->SetSpritesDefaultMaterial(11);
        settings->SetTransparencySortMode(2);
        settings->GetTierSettings(1).useHDR = true;
        settings->GetTierSettings(2).renderingPath = 3;
        PlatformShaderDefines defines;
        defines.shaderPlatform = 9;
        // Sets the highest and the lowest bit together, so losing either end of the 32-bit mask in
        // a read would be noticed.
        defines.definesTier[2] = 0x80000001u;
        settings->GetShaderDefinesPerShaderCompiler().push_back(defines);
        settings->SetLightsUseLinearIntensity(true);
    }
    // Has the settings describe their own fields, so the tree matches the layout of the bytes from
    // Written. Each call builds a new tree, which a test can alter without affecting another.
    TypeTree OwnTree()
    {
        return orvan::test::DescribedTypeTree("GraphicsSettings", [&](TypeTreeBuilderTransfer& b) { settings->TransferTypeTree(b); });
    }

    orvan::test::CreatedObjects<GraphicsSettings> objects;
    GraphicsSettings* settings = nullptr;
};

// A reset is selective: modes, preloaded shaders, tier settings and the linear light flag go back
// to their defaults, while shader references, always included shaders and the sprite material
// survive.
TEST_F(GraphicsSettingsTest, ConstructionAndResetWithContext)
{
    for (int kind = 0; kind < GraphicsSettings::kBuiltinShaderKindCount; ++kind)
        EXPECT_EQ(settings->GetBuiltinShaderSettings(kind).m_Mode, 1);
    // The addresses are compared, so kind 12 has to give the very entry of kind 0 and not just an
    // equal one.
    EXPECT_EQ(&settings->GetBuiltinShaderSettings(12), &settings->GetBuiltinShaderSettings(0));
    EXPECT_EQ(settings->GetTransparencySortAxis().z, 1.0f);
    Fill();
    settings->ResetWithContext();
    EXPECT_EQ(settings->GetBuiltinShaderSettings(GraphicsSettings::kDepthNormals).m_Mode, 1);
    EXPECT_EQ(settings->GetBuiltinShaderSettings(GraphicsSettings::kLensFlare).m_Shader, 41);
    EXPECT_TRUE(settings->GetPreloadedShaders().empty());
    EXPECT_EQ(settings->GetAlwaysIncludedShaders().size(), 1u);
    EXPECT_FALSE(settings->GetTierSettings(1).useHDR);
    EXPECT_FALSE(settings->GetLightsUseLinearIntensity());
    EXPECT_EQ(settings->GetSpritesDefaultMaterialReference(), 11);
}

TEST_F(GraphicsSettingsTest, BinaryAndConvertingReadsRoundTrip)
{
    Fill();
    const std::vector<uint8_t> bytes = Written(*settings);
    GraphicsSettings* binary = Create();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // The read has to end exactly at the last byte; a field read too short or left out at the end
    // would show here even without a reader error.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(Written(*binary), bytes);
    // Equal bytes would not reveal a field that both writing and reading leave out, so one nested
    // value is checked directly.
    EXPECT_EQ(binary->GetShaderDefinesPerShaderCompiler()[0].definesTier[2], 0x80000001u);

    TypeTree tree = OwnTree();
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    // Asserted, because the checks below index into the names. Positions 2 and 13 also pin the
    // field order, on which the binary layout depends.
    ASSERT_EQ(fields.size(), 20u);
    EXPECT_EQ(fields[2], "m_ScreenSpaceShadows");
    EXPECT_EQ(fields[13], "m_TransparencySortAxis");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 12);

    // The same bytes now go through the tree-driven path, which has to give the same object as the
    // plain binary read.
    orvan::test::StoredObject stored(tree, bytes);
    GraphicsSettings* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "GraphicsSettings");
    EXPECT_EQ(Written(*converted), bytes);
}

// The bytes hold a linear flag of true, yet the result is false: the version in the tree decides,
// not the stored value. The sort mode of 2 still arrives, so the rest of the old data is read as
// usual.
TEST_F(GraphicsSettingsTest, OldDataTurnsTheLightFlagsOff)
{
    Fill();
    TypeTree tree = OwnTree();
    // Only the root's version drops, from 12 to 10. The field nodes stay as they are and still
    // describe the bytes correctly.
    tree.m_Nodes[0].m_Version = 10;
    orvan::test::StoredObject stored(tree, Written(*settings));
    GraphicsSettings* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "GraphicsSettings");
    EXPECT_FALSE(converted->GetLightsUseLinearIntensity());
    EXPECT_EQ(converted->GetTransparencySortMode(), 2);
}

TEST_F(GraphicsSettingsTest, TheDevicesPlatformDefinesAreTheFirstMatchAndStayWithoutOne)
{
    // Asked for at run time, since the platform depends on the device the tests run on.
    const int32_t platform = static_cast<int32_t>(GetShaderPlatformForDeviceType(GetRealDeviceTypeForShaders()));
    auto defines = [](int32_t shaderPlatform, uint32_t tier1) {
        PlatformShaderDefines entry;
        entry.shaderPlatform = shaderPlatform;
        entry.definesTier[0] = tier1;
        return entry;
    };
    // The three masks tell the outcomes apart: 0x10 would mean the platform was ignored, 0x20 that
    // the first match won, 0x40 that the last one did.
    settings->GetShaderDefinesPerShaderCompiler().push_back(defines(platform + 1, 0x10));
    settings->GetShaderDefinesPerShaderCompiler().push_back(defines(platform, 0x20));
    settings->GetShaderDefinesPerShaderCompiler().push_back(defines(platform, 0x40));
    // Filling the list selects nothing by itself; the current defines stay empty until
    // SelectPlatformShaderDefines runs.
    EXPECT_EQ(settings->GetCurrentPlatformShaderDefines().definesTier[0], 0u);
    settings->SelectPlatformShaderDefines();
    EXPECT_EQ(settings->GetCurrentPlatformShaderDefines().shaderPlatform, platform);
    EXPECT_EQ(settings->GetCurrentPlatformShaderDefines().definesTier[0], 0x20u);

    // With only a foreign platform listed, a new selection finds no match and keeps the 0x20
    // chosen earlier, even though that entry has left the list.
    settings->GetShaderDefinesPerShaderCompiler().clear();
    settings->GetShaderDefinesPerShaderCompiler().push_back(defines(platform + 1, 0x80));
    settings->SelectPlatformShaderDefines();
    EXPECT_EQ(settings->GetCurrentPlatformShaderDefines().definesTier[0], 0x20u);
}

TEST_F(GraphicsSettingsTest, OnlyPreloadedEntriesThatResolveAreReportedAsNotWarmedUp)
{
    // Any living object will do as an entry that resolves. This one is no shader collection, which
    // is why the expected message quotes the name GraphicsSettings.
    GraphicsSettings* resolvable = Create();
    settings->GetPreloadedShaders().push_back({0});
    settings->GetPreloadedShaders().push_back({resolvable->GetInstanceID()});
    // An ID no object was ever given.
    settings->GetPreloadedShaders().push_back({0x7FFFFFF0});
    orvan::test::LogCapture log;
    EXPECT_EQ(settings->WarmupPreloadedShaders(), 1);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message,
              "Preloaded shader variant collection 'GraphicsSettings' is not warmed up: this player has no shader variant "
              "collections; its shaders are prepared when first drawn");
}

// The hook is a plain function pointer and can't capture anything, so its calls are recorded in a
// static list. That list lasts across tests and has to be cleared before each measurement.
std::vector<bool>& RefreshedWith()
{
    static std::vector<bool> calls;
    return calls;
}

void RecordRefresh(bool linear)
{
    RefreshedWith().push_back(linear);
}

// The lights' refresh hook for one test.
struct LightRefreshScope
{
    LightRefreshScope()
    {
        RefreshedWith().clear();
        GetGraphicsSettingsServices().updateAllLightsIntensityMode = &RecordRefresh;
    }
    // Runs even when a failed assertion leaves the test early, so later tests never call the
    // recorder by accident.
    ~LightRefreshScope() { GetGraphicsSettingsServices().updateAllLightsIntensityMode = nullptr; }
};

// A new target has both flags off, so each flag stored as true is a change and causes one refresh.
// With both on, the record is true, true: the refresh for the temperature flag already passes the
// new linear value, not the old false.
TEST_F(GraphicsSettingsTest, ReadsRefreshTheLightsOnlyWhenAFlagChanges)
{
    LightRefreshScope refresh;
    struct Case
    {
        const char* what;
        bool linear, temperature;
        std::vector<bool> refreshes;
    };
    const Case cases[] = {
        {"nothing changes", false, false, {}},
        {"linear intensity on", true, false, {true}},
        // The temperature flag alone refreshes with the unchanged linear flag.
        {"colour temperature on", false, true, {false}},
        {"both", true, true, {true, true}},
    };
    for (const Case& c : cases)
    {
        GraphicsSettings* source = Create();
        source->SetLightsUseLinearIntensity(c.linear);
        source->SetLightsUseColorTemperatureAndRefresh(c.temperature);
        const std::vector<uint8_t> bytes = Written(*source);
        // Drops whatever the setters of the source recorded, so that only the target's read is
        // counted.
        RefreshedWith().clear();
        GraphicsSettings* target = Create();
        MemoryReadTransfer reader(bytes);
        target->TransferRead(reader);
        EXPECT_EQ(RefreshedWith(), c.refreshes) << c.what;
        EXPECT_EQ(target->GetLightsUseLinearIntensity(), c.linear) << c.what;
        EXPECT_EQ(target->GetLightsUseColorTemperature(), c.temperature) << c.what;
    }
}

TEST_F(GraphicsSettingsTest, OldDataTurnsTheLightFlagsOffWithoutRefreshing)
{
    LightRefreshScope refresh;
    Fill();
    TypeTree tree = OwnTree();
    tree.m_Nodes[0].m_Version = 10;
    orvan::test::StoredObject stored(tree, Written(*settings));
    GraphicsSettings* converted = Create();
    // The flag starts on, so the old data really turns it off. Had it been off already, an empty
    // record would prove nothing.
    converted->SetLightsUseLinearIntensity(true);
    RefreshedWith().clear();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "GraphicsSettings");
    EXPECT_FALSE(converted->GetLightsUseLinearIntensity());
    EXPECT_TRUE(RefreshedWith().empty());
    // Current data that holds the flag refreshes when it differs.
    orvan::test::StoredObject current(OwnTree(), Written(*settings));
    orvan::test::ReadAs(current, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "GraphicsSettings");
    // The flag was off after the old data and is stored as on, hence one call with true. Fill
    // leaves the temperature flag alone, so no second call follows.
    EXPECT_EQ(RefreshedWith(), std::vector<bool>{true});
}

int32_t PipelineMaterial()
{
    return 77;
}

// With the argument true the result is 0 although 11 is stored. With false, an installed hook wins
// with its 77, and the stored 11 is used only when there is no hook.
TEST_F(GraphicsSettingsTest, SpritesTakeThePipelinesMaterialElseTheStoredOne)
{
    settings->SetSpritesDefaultMaterial(11);
    EXPECT_EQ(settings->GetSpritesDefaultMaterial(true), 0);
    EXPECT_EQ(settings->GetSpritesDefaultMaterial(false), 11);
    GetGraphicsSettingsServices().getPipelineDefault2DMaterial = &PipelineMaterial;
    EXPECT_EQ(settings->GetSpritesDefaultMaterial(false), 77);
    // The expectations above don't end the test when they fail, so this line is still reached and
    // the hook can't leak into later tests.
    GetGraphicsSettingsServices().getPipelineDefault2DMaterial = nullptr;
}

TEST_F(GraphicsSettingsTest, UnresolvedShadersGiveNoMaterialAndNoMessage)
{
    BuiltinShaderSettings entry;
    entry.m_Shader = 0;
    int32_t cached = 0;
    orvan::test::LogCapture log;
    UpdateBuiltinShaderMaterial(entry, cached, 2);
    // A non-zero ID without an object has to behave just like 0: the cached material stays 0 and
    // nothing is logged.
    entry.m_Shader = 987654;
    UpdateBuiltinShaderMaterial(entry, cached, 2);
    EXPECT_EQ(cached, 0);
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GraphicsSettingsTest, TheClassInitialisationCreatesTheCameraRegistry)
{
    // Removes a registry that may be left from elsewhere, as it would let the check after the
    // initialisation pass for the wrong reason.
    DestroyCameraRegistry();
    ASSERT_EQ(GetCameraRegistryIfCreated(), nullptr);
    InitializeGraphicsSettingsClass();
    EXPECT_NE(GetCameraRegistryIfCreated(), nullptr);
    CleanupGraphicsSettingsClass();
    EXPECT_EQ(GetCameraRegistryIfCreated(), nullptr);
}
}
