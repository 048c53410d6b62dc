/*
 * Checks how render settings are reset, stored, read back and upgraded, and which gamma curves
 * their colours go through. An object is written to bytes and read again in two ways: directly, or
 * through Converted, which matches the bytes against a type tree. Tree and bytes have to describe
 * the same fields in the same order, so the upgrade cases build both side by side. Every settings
 * object comes from the fixture's object holder.
 */
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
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

class RenderSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        settings = objects.Create();
    }
    // Reads the bytes into a newly created object through the converting reader. That object
    // starts from defaults, so fields absent from the tree are not filled from the fixture's own
    // settings. The holder keeps ownership of the returned pointer.
    RenderSettings* Converted(const TypeTree& tree, const std::vector<uint8_t>& bytes)
    {
        RenderSettings* converted = objects.Create();
        orvan::test::StoredObject stored(tree, bytes);
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { converted->TransferConvertingRead(t); }, "RenderSettings");
        return converted;
    }

    orvan::test::CreatedObjects<RenderSettings> objects;
    RenderSettings* settings = nullptr;
};

TEST_F(RenderSettingsTest, ResetDefaults)
{
    EXPECT_EQ(settings->m_AmbientSkyColor, ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f));
    EXPECT_EQ(settings->m_SubtractiveShadowColor, ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f));
    EXPECT_EQ(settings->m_FogMode, 3);
    EXPECT_FLOAT_EQ(settings->m_FogDensity, 0.01f);
    EXPECT_FLOAT_EQ(settings->m_LinearFogEnd, 300.0f);
    EXPECT_FLOAT_EQ(settings->m_HaloStrength, 0.5f);
    EXPECT_EQ(settings->m_DefaultReflectionResolution, 128);
    EXPECT_EQ(settings->m_IndirectSpecularColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    // Reset leaves the skybox, the generated reflection, the sun and the stored probe alone.
    settings->m_SkyboxMaterial = 7;
    settings->m_Sun = 9;
    settings->m_AmbientProbe.sh[4] = 2.0f;
    // A field that Reset does cover is changed too, so the test also proves that Reset ran: the
    // mode has to return to 3.
    settings->m_FogMode = 1;
    settings->Reset();
    EXPECT_EQ(settings->m_SkyboxMaterial, 7);
    EXPECT_EQ(settings->m_Sun, 9);
    EXPECT_EQ(settings->m_AmbientProbe.sh[4], 2.0f);
    EXPECT_EQ(settings->m_FogMode, 3);
}

TEST_F(RenderSettingsTest, AllTransfersRoundTrip)
{
    settings->m_Fog = true;
    settings->m_FogColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    settings->m_AmbientMode = 4;
    // Index 26 is the last of the probe's 27 floats, so a read that stopped short would lose this
    // value.
    settings->m_AmbientProbe.sh[26] = 1.5f;
    settings->m_Sun = 13;
    settings->m_UseRadianceAmbientProbe = true;
    // The sum below comes to 333 bytes. It is odd because the final bool takes a single byte.
    const std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*settings);
    // Four floats per colour, 27 per probe, 12 bytes per reference; the last bool is not padded.
    EXPECT_EQ(bytes.size(), 4u + 16 + 4 * 4 + 3 * 16 + 4 + 4 + 16 + 12 + 3 * 4 + 2 * 12 + 4 * 4 + 12 + 27 * 4 + 2 * 12 + 16 + 1);

    // The direct read goes into a second object, and writing that object again must give identical
    // bytes. This covers all fields without comparing them one by one.
    RenderSettings* binary = objects.Create();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(orvan::test::WrittenBytes(*binary), bytes);

    // The same bytes then go through the converting reader with the tree the object describes for
    // itself. The checks on field count and positions pin the stored order, which the direct
    // reader depends on.
    const TypeTree tree = orvan::test::OwnTypeTree(*settings, "RenderSettings");
    const std::vector<std::string> fields = orvan::test::TopLevelFieldNames(tree);
    ASSERT_EQ(fields.size(), 28u);
    EXPECT_EQ(fields[0], "m_Fog");
    EXPECT_EQ(fields[23], "m_AmbientProbe");
    EXPECT_EQ(fields[27], "m_UseRadianceAmbientProbe");
    EXPECT_EQ(tree.m_Nodes[0].m_Version, RenderSettings::kVersion);
    EXPECT_EQ(orvan::test::WrittenBytes(*Converted(tree, bytes)), bytes);
}

TEST_F(RenderSettingsTest, OldDataIsUpgraded)
{
    // Version 1 kept one ambient colour under its old name: it becomes the flat ambient colour.
    RenderSettings::InitializeClass();
    ColorRGBAf ambient(0.25f, 0.5f, 0.75f, 1.0f);
    // The old layout is a tree with one colour and version 1 on its root. The writer below must
    // emit exactly that colour and nothing else.
    const TypeTree oldTree = orvan::test::DescribedTypeTree("RenderSettings", [&](TypeTreeBuilderTransfer& b) {
        b.SetVersion(1);
        TransferColorRGBA(b, ambient, "m_Ambient");
    });
    MemoryWriteTransfer writer;
    TransferColorRGBA(writer, ambient, "m_Ambient");
    RenderSettings* first = Converted(oldTree, writer.Bytes());
    EXPECT_EQ(first->m_AmbientMode, 3);
    EXPECT_EQ(first->m_AmbientSkyColor, ambient);
    EXPECT_EQ(first->m_AmbientEquatorColor, ambient);
    EXPECT_EQ(first->m_AmbientGroundColor, ambient);

    // Version 6: colours scaled by the intensity; version 7: the mixed shadow colour is read.
    settings->m_AmbientIntensity = 2.0f;
    // The flag below is stored as true, so the false expected at the end can only come from the
    // upgrade.
    settings->m_AmbientMode = 1;
    settings->m_UseRadianceAmbientProbe = true;
    ColorRGBAf mixed(0.9f, 0.8f, 0.7f, 1.0f);
    // The mixed colour is appended after the current fields in the tree, and the writer below
    // appends it in the same place.
    TypeTree tree = orvan::test::DescribedTypeTree("RenderSettings", [&](TypeTreeBuilderTransfer& b) {
        settings->TransferTypeTree(b);
        TransferColorRGBA(b, mixed, "m_MixedShadowColor");
    });
    // The tree was described by the current class, so its root version is set back to 6 to make
    // the reader take the upgrade path.
    tree.m_Nodes[0].m_Version = 6;
    MemoryWriteTransfer withMixed;
    settings->TransferWrite(withMixed);
    TransferColorRGBA(withMixed, mixed, "m_MixedShadowColor");
    RenderSettings* sixth = Converted(tree, withMixed.Bytes());
    // Doubled by the intensity of 2: the default green 0.227 becomes 0.454. Alpha is scaled as
    // well, from 1 to 2.
    EXPECT_FLOAT_EQ(sixth->m_AmbientSkyColor.g, 0.227f * 2.0f);
    EXPECT_FLOAT_EQ(sixth->m_AmbientGroundColor.a, 2.0f);
    // The data holds both the subtractive colour and the mixed one, and the mixed one has to win.
    EXPECT_EQ(sixth->m_SubtractiveShadowColor, mixed);
    EXPECT_FALSE(sixth->m_UseRadianceAmbientProbe);
}

TEST(ColorSpaceConversionTest, PiecewiseCurves)
{
    struct Case
    {
        float value;
        float linear;
        float gamma;
    };
    // 0.04045 is the top of the straight segment of the gamma curve, where the value is divided by
    // 12.92. Above 1 both directions use a plain power: 2 to the power 2.2 is 4.594794, and 2 to
    // the power 1/2.2 is 1.370351.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.04045f, 0.04045f / 12.92f, 0.222205f},
        {1.0f, 1.0f, 1.0f},
        {2.0f, 4.594794f, 1.370351f},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(GammaToLinearSpace(c.value), c.linear, 1e-5f) << c.value;
        EXPECT_NEAR(LinearToGammaSpace(c.value), c.gamma, 1e-4f) << c.value;
    }
    // 0.002 lies on the straight segment near zero, giving 0.02584. Negative input gives 0 instead
    // of a mirrored curve.
    EXPECT_FLOAT_EQ(LinearToGammaSpace(0.002f), 0.002f * 12.92f);
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
}
}
