#include "Runtime/Cameras/GraphicsSettings.h"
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
        defines.definesTier[2] = 0x80000001u;
        settings->GetShaderDefinesPerShaderCompiler().push_back(defines);
        settings->SetLightsUseLinearIntensity(true);
    }
    TypeTree OwnTree()
    {
        return orvan::test::DescribedTypeTree("GraphicsSettings", [&](TypeTreeBuilderTransfer& b) { settings->TransferTypeTree(b); });
    }

    orvan::test::CreatedObjects<GraphicsSettings> objects;
    GraphicsSettings* settings = nullptr;
};

TEST_F(GraphicsSettingsTest, ConstructionAndResetWithContext)
{
    for (int kind = 0; kind < GraphicsSettings::kBuiltinShaderKindCount; ++kind)
        EXPECT_EQ(settings->GetBuiltinShaderSettings(kind).m_Mode, 1);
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
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_EQ(Written(*binary), bytes);
    EXPECT_EQ(binary->GetShaderDefinesPerShaderCompiler()[0].definesTier[2], 0x80000001u);

    TypeTree tree = OwnTree();
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    ASSERT_EQ(fields.size(), 20u);
    EXPECT_EQ(fields[2], "m_ScreenSpaceShadows");
    EXPECT_EQ(fields[13], "m_TransparencySortAxis");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 12);

    orvan::test::StoredObject stored(tree, bytes);
    GraphicsSettings* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "GraphicsSettings");
    EXPECT_EQ(Written(*converted), bytes);
}

TEST_F(GraphicsSettingsTest, OldDataTurnsTheLightFlagsOff)
{
    Fill();
    TypeTree tree = OwnTree();
    tree.m_Nodes[0].m_Version = 10;
    orvan::test::StoredObject stored(tree, Written(*settings));
    GraphicsSettings* converted = Create();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "GraphicsSettings");
    EXPECT_FALSE(converted->GetLightsUseLinearIntensity());
    EXPECT_EQ(converted->GetTransparencySortMode(), 2);
}
}
