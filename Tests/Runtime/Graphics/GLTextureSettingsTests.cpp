/*
 * Checks how the texture sampler settings are turned into the record a device receives, and how
 * they are corrected, stored and read back. Apply sends one record to SamplerRecordingDevice,
 * adjusted to the device capabilities and the user's anisotropy limits, while the settings object
 * itself stays as it was. Capabilities and limits are globals, so the fixture sets known values
 * before each test and puts values back afterwards. The last test writes records to memory and
 * reads them through the converting transfer, including one in the version 1 layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"

namespace
{
// Compared as a whole with the logged message, including the line break at the end.
const char* const kMirrorOnceWarning = "Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap mode "
                                       "instead, check SystemInfo.supportsTextureWrapMirrorOnce before using.\n";

// Keeps every sampler record the device receives.
class SamplerRecordingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    // Both lists grow together, so entry i of one belongs to entry i of the other.
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override
    {
        textures.push_back(texture);
        samplers.push_back(sampler);
    }
    std::vector<TextureID> textures;
    std::vector<GfxSamplerDesc> samplers;
};

class GLTextureSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        savedNpot = caps.npotSupport;
        savedMirrorOnce = caps.hasMirrorOnceWrap;
        // Starts from full support: 2 lets non-power-of-two textures repeat, while 1 is the
        // restricted level that a test below selects.
        caps.npotSupport = 2;
        caps.hasMirrorOnceWrap = true;
        // With limits of 1 and 16, ordinary anisotropy values pass through unchanged unless a test
        // narrows the range.
        gUserMinAniso = 1;
        gUserMaxAniso = 16;
    }
    void TearDown() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotSupport = savedNpot;
        caps.hasMirrorOnceWrap = savedMirrorOnce;
        // Resets the limits to the same fixed range as SetUp, not to values saved beforehand.
        gUserMinAniso = 1;
        gUserMaxAniso = 16;
    }

    // Sends the settings once and returns the resulting record. Earlier records are dropped first,
    // so a test may call this repeatedly, and each call checks that exactly one record arrived.
    GfxSamplerDesc Applied(const GLTextureSettings& settings, bool hasMips = true, bool isNPOT = false,
                           TextureDimension dimension = kTexDim2D)
    {
        device.samplers.clear();
        settings.Apply(device, 42, dimension, hasMips, 1, 2, isNPOT);
        EXPECT_EQ(device.samplers.size(), 1u);
        // The size check above does not end the function when it fails, and back() on an empty
        // vector is undefined, so a default record is returned in that case.
        return device.samplers.empty() ? GfxSamplerDesc{} : device.samplers.back();
    }

    SamplerRecordingDevice device;
    int32_t savedNpot = 0;
    bool savedMirrorOnce = false;
};

TEST_F(GLTextureSettingsTest, DefaultsAreBilinearNoAnisotropyNoBiasAndRepeat)
{
    const GLTextureSettings settings;
    // Filter 1 is bilinear, between 0 for point and 2 for trilinear; wrap 0 is repeat.
    EXPECT_EQ(settings.m_FilterMode, 1);
    EXPECT_EQ(settings.m_Aniso, 1);
    EXPECT_EQ(settings.m_MipBias, 0.0f);
    EXPECT_EQ(settings.m_WrapU, 0);
    EXPECT_EQ(settings.m_WrapV, 0);
    EXPECT_EQ(settings.m_WrapW, 0);
}

TEST_F(GLTextureSettingsTest, TheRecordCarriesTheSettingsAndTheCallersValues)
{
    GLTextureSettings settings;
    settings.m_FilterMode = 2;
    settings.m_MipBias = -0.5f;
    // A different value for each direction, so a mix-up between U, V and W would show in the
    // record.
    settings.m_WrapU = 1;
    settings.m_WrapV = 2;
    settings.m_WrapW = 3;
    device.samplers.clear();
    settings.Apply(device, 17, kTexDimCUBE, true, 1, 0, false);
    ASSERT_EQ(device.textures, std::vector<TextureID>{17});
    const GfxSamplerDesc& sent = device.samplers[0];
    EXPECT_EQ(sent.dimension, kTexDimCUBE);
    EXPECT_EQ(sent.filter, 2);
    EXPECT_EQ(sent.wrapU, 1);
    EXPECT_EQ(sent.wrapV, 2);
    EXPECT_EQ(sent.wrapW, 3);
    EXPECT_EQ(sent.mipBias, -0.5f);
    EXPECT_EQ(sent.hasMips, 1);
    EXPECT_EQ(sent.colorSpace, 1);
    EXPECT_EQ(sent.textureKind, 0);
}

TEST_F(GLTextureSettingsTest, AnisotropyIsClampedToTheUserLimits)
{
    struct Case
    {
        int32_t filter, aniso, minLimit, maxLimit, expected;
    };
    // Columns are filter, requested level, lower limit, upper limit and result. A request of 4 is
    // raised to 9 or cut to 1 by the limits, and 20 is cut to 16. A request of 0 and point
    // filtering both give 1, even with a lower limit of 9.
    const Case cases[] = {
        {1, 4, 9, 16, 9}, {1, 4, 1, 1, 1}, {1, 0, 9, 16, 1}, {2, 12, 1, 16, 12}, {1, 20, 1, 16, 16}, {0, 8, 9, 16, 1},
    };
    for (const Case& c : cases)
    {
        gUserMinAniso = c.minLimit;
        gUserMaxAniso = c.maxLimit;
        GLTextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        EXPECT_EQ(Applied(settings).anisoLevel, c.expected) << "filter " << c.filter << " aniso " << c.aniso << " limits " << c.minLimit
                                                            << ".." << c.maxLimit;
    }
}

TEST_F(GLTextureSettingsTest, TrilinearWithoutMipsIsSentAsBilinear)
{
    GLTextureSettings settings;
    settings.m_FilterMode = 2;
    // Trilinear filtering blends between mip levels, so without mips it is lowered to bilinear.
    // Point filtering below is left alone.
    EXPECT_EQ(Applied(settings, false).filter, 1);
    EXPECT_EQ(Applied(settings, true).filter, 2);
    settings.m_FilterMode = 0;
    EXPECT_EQ(Applied(settings, false).filter, 0);
}

TEST_F(GLTextureSettingsTest, RestrictedNonPowerOfTwo2DTexturesAreClampedInEveryDirection)
{
    GLTextureSettings settings;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 0;
    // Level 1 restricts non-power-of-two textures, so all three directions go from 0 (repeat) to 1
    // (clamp).
    GetGraphicsCaps().npotSupport = 1;
    GfxSamplerDesc sent = Applied(settings, true, true);
    EXPECT_EQ(sent.wrapU, 1);
    EXPECT_EQ(sent.wrapV, 1);
    EXPECT_EQ(sent.wrapW, 1);
    // Power-of-two sizes, other dimensions and full support keep repeat.
    EXPECT_EQ(Applied(settings, true, false).wrapU, 0);
    EXPECT_EQ(Applied(settings, true, true, kTexDimCUBE).wrapU, 0);
    GetGraphicsCaps().npotSupport = 2;
    EXPECT_EQ(Applied(settings, true, true).wrapU, 0);
}

TEST_F(GLTextureSettingsTest, MirrorOnceWithoutDeviceSupportIsSentAsMirrorWithOneWarning)
{
    GLTextureSettings settings;
    settings.m_WrapU = 3;
    settings.m_WrapV = 9; // clamped to 3 first
    settings.m_WrapW = 0;
    GetGraphicsCaps().hasMirrorOnceWrap = false;
    orvan::test::LogCapture log;
    // Clamping comes before the support check: 9 becomes 3, mirror once, and then 2, mirror. Two
    // directions are replaced, yet a single warning is logged.
    const GfxSamplerDesc sent = Applied(settings);
    EXPECT_EQ(sent.wrapU, 2);
    EXPECT_EQ(sent.wrapV, 2);
    EXPECT_EQ(sent.wrapW, 0);
    ASSERT_EQ(log.Messages(), std::vector<std::string>{kMirrorOnceWarning});
    EXPECT_EQ(log.Entries()[0].mode, 0x200);
    EXPECT_EQ(log.Entries()[0].instanceID, 0);
    // Only the device record changes.
    EXPECT_EQ(settings.m_WrapU, 3);

    GetGraphicsCaps().hasMirrorOnceWrap = true;
    // A second capture, so that the warning from above does not enter the count.
    orvan::test::LogCapture supported;
    EXPECT_EQ(Applied(settings).wrapU, 3);
    EXPECT_EQ(supported.Count(), 0u);
}

TEST_F(GLTextureSettingsTest, SetAnisoLimitsStoresBadLimitsAndReportsThem)
{
    orvan::test::LogCapture log;
    // Both limits are out of range and are stored all the same; the errors are just reports. Code
    // reading these globals can therefore meet values outside 1 to 16.
    SetAnisoLimits(0, 20);
    EXPECT_EQ(gUserMinAniso, 0);
    EXPECT_EQ(gUserMaxAniso, 20);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"gUserMinAniso < 1", "gUserMaxAniso > 16"}));
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);

    orvan::test::LogCapture quiet;
    SetAnisoLimits(9, 16);
    EXPECT_EQ(gUserMinAniso, 9);
    EXPECT_EQ(gUserMaxAniso, 16);
    EXPECT_EQ(quiet.Count(), 0u);
}

TEST_F(GLTextureSettingsTest, CheckConsistencyClampsFilterAndWraps)
{
    GLTextureSettings settings;
    settings.m_FilterMode = 7;
    settings.m_WrapU = -1;
    settings.m_WrapV = 4;
    settings.m_WrapW = 2;
    // Each value goes to the nearest end of its range, filters 0 to 2 and wraps 0 to 3, and not
    // back to its default: 7 becomes 2, and wrap 4 becomes 3.
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FilterMode, 2);
    EXPECT_EQ(settings.m_WrapU, 0);
    EXPECT_EQ(settings.m_WrapV, 3);
    EXPECT_EQ(settings.m_WrapW, 2);
    settings.m_FilterMode = -3;
    settings.CheckConsistency();
    EXPECT_EQ(settings.m_FilterMode, 0);
}

TEST_F(GLTextureSettingsTest, FormatsWithoutLinearFilteringForcePointFiltering)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsFormat rgba = GetGraphicsFormatForTextureFormat(kTexFormatRGBA32, false);
    const GraphicsFormat rtFloat = GetGraphicsFormatForRenderTextureFormat(kRTFormatARGBFloat, false);
    // The fixture does not save the format table, so this test keeps the two entries and writes
    // them back at its end.
    const uint32_t savedRgba = caps.formatUsage[rgba];
    const uint32_t savedFloat = caps.formatUsage[rtFloat];

    caps.formatUsage[rgba] = (1u << kUsageSample) | (1u << kUsageLinear);
    GLTextureSettings settings;
    // The enum type of the argument selects the overload, one for texture formats and one for
    // render texture formats.
    settings.ForcePointFilterIfUnsupported(kTexFormatRGBA32);
    EXPECT_EQ(settings.m_FilterMode, 1);
    // Without the linear bit the default filter 1 drops to 0.
    caps.formatUsage[rgba] = 1u << kUsageSample;
    settings.ForcePointFilterIfUnsupported(kTexFormatRGBA32);
    EXPECT_EQ(settings.m_FilterMode, 0);

    caps.formatUsage[rtFloat] = 1u << kUsageRender;
    GLTextureSettings target;
    target.m_FilterMode = 2;
    target.ForcePointFilterIfUnsupported(kRTFormatARGBFloat);
    EXPECT_EQ(target.m_FilterMode, 0);
    // The sample bit is still missing here, yet filter 2 survives: the linear bit decides.
    caps.formatUsage[rtFloat] = (1u << kUsageRender) | (1u << kUsageLinear);
    target.m_FilterMode = 2;
    target.ForcePointFilterIfUnsupported(kRTFormatARGBFloat);
    EXPECT_EQ(target.m_FilterMode, 2);

    // The checks above are non-fatal, so these lines run even when one of them fails.
    caps.formatUsage[rgba] = savedRgba;
    caps.formatUsage[rtFloat] = savedFloat;
}

// The record as version 1 stored it: one wrap mode for every direction.
struct VersionOneSettings
{
    // All four values differ from the defaults of GLTextureSettings, so a field that was not read
    // would be noticed.
    int32_t filterMode = 2;
    int32_t aniso = 3;
    float mipBias = 0.25f;
    int32_t wrapMode = 1;
    // The same type name as the current record, so the reader takes these bytes for an older
    // layout of it.
    static const char* GetTypeString() { return "GLTextureSettings"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        // Stored with the data; the version tells the reader that a single wrap mode follows in
        // place of three.
        transfer.SetVersion(1);
        transfer.Transfer(filterMode, "m_FilterMode");
        transfer.Transfer(aniso, "m_Aniso");
        transfer.Transfer(mipBias, "m_MipBias");
        transfer.Transfer(wrapMode, "m_WrapMode");
    }
};

template<class TRecord>
GLTextureSettings ReadStored(TRecord& stored)
{
    // The type tree and the bytes are made from the same record, so the described layout matches
    // what is written. The reader then finds the fields through the tree, not by the layout of
    // GLTextureSettings.
    TypeTree tree = orvan::test::DescribedTypeTree("Holder", [&](TypeTreeBuilderTransfer& b) { b.Transfer(stored, "m_TextureSettings"); });
    orvan::test::MemoryWriteTransfer writer;
    writer.Transfer(stored, "m_TextureSettings");
    orvan::test::StoredObject object(tree, writer.Bytes());
    GLTextureSettings read;
    // Preset to 2, which differs from the wrap mode 1 in the version 1 record, so a direction that
    // the upgrade missed would keep 2 and fail the test.
    read.m_WrapU = read.m_WrapV = read.m_WrapW = 2;
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { t.Transfer(read, "m_TextureSettings"); }, "Holder");
    return read;
}

TEST_F(GLTextureSettingsTest, StoredRecordsRoundTripAndVersionOneWrapModesApplyToEveryDirection)
{
    GLTextureSettings settings;
    settings.m_FilterMode = 0;
    settings.m_Aniso = 9;
    settings.m_MipBias = -1.5f;
    settings.m_WrapU = 1;
    settings.m_WrapV = 2;
    settings.m_WrapW = 3;
    orvan::test::MemoryWriteTransfer writer;
    writer.Transfer(settings, "m_TextureSettings");
    // Six fields of four bytes each: filter, anisotropy, mip bias and three wrap modes.
    EXPECT_EQ(writer.Bytes().size(), 24u);
    const GLTextureSettings copy = ReadStored(settings);
    EXPECT_EQ(copy.m_Aniso, 9);
    EXPECT_EQ(copy.m_MipBias, -1.5f);
    EXPECT_EQ(copy.m_WrapU, 1);
    EXPECT_EQ(copy.m_WrapV, 2);
    EXPECT_EQ(copy.m_WrapW, 3);

    VersionOneSettings old;
    // The single stored wrap mode 1 has to appear in U, V and W alike.
    const GLTextureSettings upgraded = ReadStored(old);
    EXPECT_EQ(upgraded.m_FilterMode, 2);
    EXPECT_EQ(upgraded.m_Aniso, 3);
    EXPECT_EQ(upgraded.m_WrapU, 1);
    EXPECT_EQ(upgraded.m_WrapV, 1);
    EXPECT_EQ(upgraded.m_WrapW, 1);
}
}
