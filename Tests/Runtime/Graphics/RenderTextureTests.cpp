/*
 * Checks render textures from descriptor to GPU surfaces. The first tests call the validating and
 * sanitizing functions directly and compare the descriptor they edit in place. The fixture tests
 * use a RenderTexture on a recording device: setters fill the descriptor, Create turns it into
 * colour, depth and sometimes resolved surfaces, and ReleaseSurfaces or a device restore takes
 * those away while the descriptor stays. Others write the object to a stream and read it back, or
 * grab pixels into it. The fixture changes the global device and caps, so it saves them first and
 * restores them at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/ScalableSurfaceRegistry.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"

namespace render_texture_tests
{
// A 2048 device that renders ARGB32, R8 and the depth formats, with cube, 3D and NPOT targets and
// no cube arrays.
void FillCaps(GraphicsCaps& caps)
{
    caps.maxRenderTextureSize = 2048;
    caps.npotRenderTextureSupport = 1;
    caps.hasRenderToCubemap = true;
    caps.has3DTextures = true;
    caps.hasRenderTo3DTexture = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.shaderCaps = 0x400 | 0x8000;
    // Format 11 is left out, so the row that asks for it is refused as unsupported. The load/store
    // bit is set as well, for the cases that ask for random write.
    for (int32_t format : {0, 1, 3, 16})
        caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(format, false)] |= (1u << kUsageRender) | (1u << kUsageLoadStore);
}

struct ValidationCase
{
    const char* name;
    RenderTextureDesc desc;
    bool valid;
    const char* message; // part of the one log entry; null for none
    // These are the descriptor's values after the call, since validation may edit it and still
    // return true. In the rows that are refused they equal the input.
    int32_t width, height, depthFormat;
};

// The defaults describe a plain texture that passes validation, with a depth buffer and the same
// flags as a new RenderTexture, so a row spells out only what it changes. Depth format 0 means no
// depth buffer.
RenderTextureDesc Desc(int32_t width, int32_t height, int32_t dimension = 2, int32_t colorFormat = 0, int32_t depthFormat = 2, uint32_t flags = 0x82,
                       uint32_t memoryless = 0)
{
    RenderTextureDesc d;
    d.width = width;
    d.height = height;
    d.dimension = dimension;
    d.colorFormat = colorFormat;
    d.depthFormat = depthFormat;
    d.flags = flags;
    d.memoryless = memoryless;
    return d;
}

TEST(RenderTextureValidation, ChecksInOrderAndAdjustsTheDescriptorWhereItMay)
{
    // A power-of-two size over the limit is shrunk by one factor on both sides: 8192x64 against
    // 2048 is divided by 4 and becomes 2048x16, with no log entry. A size of 3000 is refused
    // instead and left as it was. The last two rows are accepted but log a message: a missing
    // depth buffer turns depth format 0 into 1, and random write excludes memoryless colour.
    const ValidationCase cases[] = {
        {"zero width", Desc(0, 5), false, "RenderTexture.Create failed: width & height must be larger than 0", 0, 5, 2},
        {"cube not square", Desc(256, 128, 4), false, "RenderTexture.Create failed: cube maps must be power of two and width must match height", 256, 128, 2},
        {"NPOT too large", Desc(3000, 3000), false, "RenderTexture.Create failed: requested size is too large.", 3000, 3000, 2},
        {"power of two too large", Desc(4096, 4096), true, nullptr, 2048, 2048, 2},
        {"one side too large", Desc(8192, 64), true, nullptr, 2048, 16, 2},
        {"format unsupported", Desc(64, 64, 2, 11), false, "RenderTexture.Create failed: format unsupported - ", 64, 64, 2},
        {"format out of range", Desc(64, 64, 2, 40), false, "RenderTexture.Create failed: format unsupported - ", 64, 64, 2},
        {"cube array", Desc(64, 64, 6), false, "RenderTexture.Create failed: CubeArray textures are not supported.", 64, 64, 2},
        {"3D with depth", Desc(64, 64, 3), false, "RenderTexture.Create failed: 3D textures with depth are not supported.", 64, 64, 2},
        {"3D without depth", Desc(64, 64, 3, 0, 0), true, nullptr, 64, 64, 0},
        {"depth texture without depth buffer", Desc(64, 64, 2, 1, 0), true,
         "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer.", 64, 64, 1},
        {"random write and memoryless colour", Desc(64, 64, 2, 0, 2, 0x82 | 0x10, 1), true,
         "RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, excluding RenderTextureMemoryles.Color.", 64, 64, 2},
    };
    for (const ValidationCase& c : cases)
    {
        GraphicsCaps caps;
        FillCaps(caps);
        RenderTextureDesc desc = c.desc;
        orvan::test::LogCapture log;
        EXPECT_EQ(ValidateRenderTextureDesc(desc, caps, 7), c.valid) << c.name;
        if (c.message != nullptr)
        {
            ASSERT_EQ(log.Count(), 1u) << c.name << ": " << log.ConsoleText();
            EXPECT_NE(log.ConsoleText().find(c.message), std::string::npos) << c.name << ": " << log.ConsoleText();
        }
        else
        {
            EXPECT_EQ(log.Count(), 0u) << c.name << ": " << log.ConsoleText();
        }
        EXPECT_EQ(desc.width, c.width) << c.name;
        EXPECT_EQ(desc.height, c.height) << c.name;
        EXPECT_EQ(desc.depthFormat, c.depthFormat) << c.name;
    }
}

TEST(RenderTextureValidation, RandomWriteDropsMemorylessColourAndShadowMapsCompareDepths)
{
    GraphicsCaps caps;
    FillCaps(caps);
    // Flags 0x92 are the usual 0x82 plus the random-write bit 0x10. Memoryless 3 holds two bits;
    // only the colour bit, 1, clashes with random write, so 2 is left.
    RenderTextureDesc random = Desc(64, 64, 2, 0, 2, 0x92, 3);
    orvan::test::LogCapture log;
    EXPECT_TRUE(ValidateRenderTextureDesc(random, caps, 0));
    EXPECT_EQ(random.memoryless, 2u);
    RenderTextureDesc shadow = Desc(64, 64, 2, 3, 2);
    EXPECT_TRUE(ValidateRenderTextureDesc(shadow, caps, 0));
    EXPECT_EQ(shadow.shadowSamplingMode, 0);
    // 64x64 is a power of two and would be shrunk to an ordinary limit, but a limit this low makes
    // validation fail instead. The log is cleared first because the random-write case has already
    // posted to it.
    caps.maxRenderTextureSize = 2;
    RenderTextureDesc tiny = Desc(64, 64);
    log.Clear();
    EXPECT_FALSE(ValidateRenderTextureDesc(tiny, caps, 0));
    EXPECT_NE(log.ConsoleText().find("RenderTexture.Create failed: maxRenderTextureSize(2) is too small"), std::string::npos);
}

TEST(RenderTextureSanitize, LoadedNumbersAreBroughtIntoRange)
{
    RenderTextureDesc desc = Desc(-3, 0, 4, 77, 9);
    desc.antiAliasing = 100;
    desc.volumeDepth = -1;
    desc.dimension = 4;
    // This replaces the -3 passed above, so the cube has a valid side of 32 for its height of 0 to
    // follow. Numbers out of range are not all treated alike: anti-aliasing 100 becomes 32 and
    // depth format 9 becomes 2, while colour format 77 falls back to 0.
    desc.width = 32;
    SanitizeRenderTextureDesc(desc);
    EXPECT_EQ(desc.height, 32) << "a cube is square";
    EXPECT_EQ(desc.antiAliasing, 32);
    EXPECT_EQ(desc.volumeDepth, 1);
    EXPECT_EQ(desc.colorFormat, 0);
    EXPECT_EQ(desc.depthFormat, 2);
    // Flags 0x83 add the mip bit, bit 0, to the usual 0x82. Colour format 1 is a depth texture, so
    // sanitizing has to clear that bit. The unknown dimension 99 becomes 2.
    RenderTextureDesc depth = Desc(8, 8, 99, 1, 1, 0x83);
    SanitizeRenderTextureDesc(depth);
    EXPECT_EQ(depth.dimension, 2);
    EXPECT_EQ(depth.flags & 1u, 0u) << "a depth texture has no mips";
}

class RenderTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        // TearDown reads these back by position, so both places must keep the same order. The two
        // bools are stored as 0 or 1.
        saved = {caps.maxRenderTextureSize, caps.npotRenderTextureSupport, caps.hasMultisample, caps.hasMultisampleAutoResolve};
        savedUsage.assign(std::begin(caps.formatUsage), std::end(caps.formatUsage));
        caps.maxRenderTextureSize = 2048;
        caps.npotRenderTextureSupport = 1;
        caps.hasMultisample = true;
        // With auto resolve off, a multisampled texture gets a separate surface to resolve into,
        // which the multisampling test looks for.
        caps.hasMultisampleAutoResolve = false;
        // Colour and depth formats both get the sample bits, since a sample count has to be
        // renderable by both. 8x is not added here.
        for (GraphicsFormat format : {GetGraphicsFormatForRenderTextureFormat(0, false), DepthFormatToGraphicsFormat(1), DepthFormatToGraphicsFormat(2)})
            caps.formatUsage[format] |= (1u << kUsageRender) | (1u << kUsageMSAA2x) | (1u << kUsageMSAA4x);
        texture = CreateObject<RenderTexture>();
        texture->AwakeAfterLoad(kDidLoadFromDisk);
    }
    void TearDown() override
    {
        // The texture is deleted while the device that made its surfaces is still the global one.
        DeleteObject(texture);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = saved[0];
        caps.npotRenderTextureSupport = saved[1];
        caps.hasMultisample = saved[2] != 0;
        caps.hasMultisampleAutoResolve = saved[3] != 0;
        std::copy(savedUsage.begin(), savedUsage.end(), caps.formatUsage);
        SetGfxDeviceInstance(previous);
    }

    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = nullptr;
    RenderTexture* texture = nullptr;
    std::vector<int32_t> saved;
    std::vector<uint32_t> savedUsage;
};

TEST_F(RenderTextureTest, DescriptorDefaultsAndSettersThatRefuseOnceCreated)
{
    const RenderTextureDesc& d = texture->GetDesc();
    EXPECT_EQ(std::vector<int32_t>({d.width, d.height, d.antiAliasing, d.volumeDepth, d.colorFormat, d.depthFormat, d.dimension, d.shadowSamplingMode,
                                    d.vrUsage, int32_t(d.flags), int32_t(d.memoryless)}),
              (std::vector<int32_t>{256, 256, 1, 1, 0, 2, 2, 2, 0, 0x82, 0}));
    EXPECT_EQ(texture->GetSettings().m_WrapU, 1);
    texture->SetWidth(64);
    texture->SetHeight(32);
    ASSERT_TRUE(texture->Create());

    orvan::test::LogCapture log;
    // An equal value is accepted before the setter looks at whether the texture is created, so
    // repeating a value is no error.
    texture->SetAntiAliasing(1);
    texture->SetDepthFormat(2);
    EXPECT_EQ(log.Count(), 0u) << "equal values are silent: " << log.ConsoleText();
    struct Refusal
    {
        void (*set)(RenderTexture&);
        const char* message;
    };
    // The last four rows pass values that are invalid in themselves. The texture is already
    // created, yet the message is about the value, so the range check comes before the created
    // check. The lambdas capture nothing, which lets them convert to the plain function pointer in
    // Refusal.
    const Refusal refusals[] = {
        {[](RenderTexture& t) { t.SetWidth(8); }, "Setting width of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetHeight(8); }, "Setting height of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAntiAliasing(4); }, "Setting anti-aliasing of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetColorFormat(16); }, "Setting color format of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDepthFormat(0); }, "Setting depth format of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetDimension(4); }, "Setting dimension of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetSRGBReadWrite(true); }, "Setting sRGB mode of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetRenderTextureDesc(RenderTextureDesc{}); }, "Setting render texture desc of already created render texture is not supported!"},
        {[](RenderTexture& t) { t.SetAntiAliasing(0); }, "Invalid antiAliasing value (must be at least 1)"},
        {[](RenderTexture& t) { t.SetColorFormat(29); }, "Invalid RenderTextureFormat!"},
        {[](RenderTexture& t) { t.SetDepthFormat(3); }, "Invalid DepthBufferFormat!"},
        {[](RenderTexture& t) { t.SetDimension(1); }, "Setting unsupported RenderTexture dimension 1 (only 2D, Cube, 3D, 2DArray, CubeArray are supported)"},
    };
    for (const Refusal& r : refusals)
    {
        log.Clear();
        r.set(*texture);
        ASSERT_EQ(log.Count(), 1u) << r.message;
        EXPECT_NE(log.ConsoleText().find(r.message), std::string::npos) << log.ConsoleText();
    }
    EXPECT_EQ(texture->GetDesc().width, 64);
    EXPECT_EQ(texture->GetDesc().height, 32);
    EXPECT_EQ(texture->GetDesc().colorFormat, 0);
    EXPECT_EQ(texture->GetDesc().dimension, 2);
}

TEST_F(RenderTextureTest, MultisampledTexturesGetAResolvedSurfaceUnlessBoundAsMultisampled)
{
    texture->SetWidth(64);
    texture->SetHeight(64);
    texture->SetAntiAliasing(4);
    ASSERT_TRUE(texture->Create());
    ASSERT_NE(texture->GetResolvedSurface(), nullptr);
    // Rendering goes to the 4-sample surface, which has no texture ID. The texture's own ID
    // belongs to the single-sample surface that the result is resolved into.
    EXPECT_EQ(texture->GetColorSurface()->samples, 4);
    EXPECT_EQ(texture->GetColorSurface()->textureID, 0u);
    EXPECT_EQ(texture->GetResolvedSurface()->textureID, texture->GetTextureID());
    EXPECT_EQ(texture->GetResolvedSurface()->samples, 1);
    texture->ReleaseSurfaces();

    // With multisampled binding on there is nothing to resolve into, and the colour surface itself
    // carries the texture's ID. The old surfaces are released first so that Create builds new ones
    // with this setting.
    texture->SetBindTextureMS(true);
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetResolvedSurface(), nullptr);
    EXPECT_EQ(texture->GetColorSurface()->textureID, texture->GetTextureID());
    EXPECT_NE(texture->GetDepthSurface()->flags & 0x4000u, 0u);
    EXPECT_TRUE(texture->IsDepthMultisampleBindable());
}

// Only a texture that asks for dynamic scaling on a device that scales surfaces is scaled, and its colour and depth
// surfaces are made scalable; its scaled size is its size times the resolution scale.
TEST_F(RenderTextureTest, OnlyATextureAskingForDynamicScaleOnAScalingDeviceIsDynamicallyScaled)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // The fixture does not save this cap, so the test keeps the old value and restores it itself.
    const bool savedDynamic = caps.hasDynamicResolution;
    const struct
    {
        bool deviceScales;
        bool useDynamicScale;
        bool scaled;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "device " << c.deviceScales << ", asked " << c.useDynamicScale);
        caps.hasDynamicResolution = c.deviceScales;
        texture->SetWidth(100);
        texture->SetHeight(30);
        texture->SetUseDynamicScale(c.useDynamicScale);
        ASSERT_TRUE(texture->Create());
        EXPECT_EQ(texture->IsDynamicallyScaled(), c.scaled);
        EXPECT_EQ((texture->GetColorSurface()->flags & kSurfaceCreateDynamicScale) != 0, c.scaled);
        EXPECT_EQ((texture->GetDepthSurface()->flags & kSurfaceCreateDynamicScale) != 0, c.scaled);
        const float widthScale = c.scaled ? GetSurfaceWidthScale() : 1.0f;
        const float heightScale = c.scaled ? GetSurfaceHeightScale() : 1.0f;
        // Scaled sizes round up: at a scale of 0.75 a height of 30 gives 22.5 and so 23. The scale
        // is asked for and not assumed, so the check holds at whatever value is current.
        EXPECT_EQ(texture->GetScaledWidth(), int32_t(std::ceil(100.0f * widthScale)));
        EXPECT_EQ(texture->GetScaledHeight(), int32_t(std::ceil(30.0f * heightScale)));
        texture->ReleaseSurfaces();
    }
    caps.hasDynamicResolution = savedDynamic;
}

TEST_F(RenderTextureTest, TheDevicesRestoreRequestReleasesEveryRenderTextureUntilItIsUsedAgain)
{
    // The device side reaches the render textures through this function pointer in the services
    // table, so the restore below depends on it being set.
    EXPECT_EQ(GetGfxDeviceServices().releaseAllRenderTextures, &ReleaseAllRenderTextures);
    RenderTexture* second = CreateObject<RenderTexture>();
    second->AwakeAfterLoad(kDidLoadFromDisk);
    second->SetWidth(16);
    second->SetHeight(16);
    texture->SetWidth(32);
    texture->SetHeight(32);
    ASSERT_TRUE(texture->Create());
    ASSERT_TRUE(second->Create());
    orvan::test::LogCapture log;
    // Only the render-texture bit: no texture reload, no shader reload.
    RestoreDeviceResources(1);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    // The restore drops the surfaces but leaves the objects and their descriptors. That is why the
    // second texture can be created again at width 16 without a setter being called.
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FALSE(second->IsCreated());
    EXPECT_EQ(texture->GetColorSurface(), nullptr);
    EXPECT_EQ(second->GetDepthSurface(), nullptr);
    // Made again, with the same sizes, when next asked for.
    ASSERT_TRUE(second->Create());
    EXPECT_EQ(second->GetColorSurface()->width, 16);
    DeleteObject(second);
}

TEST_F(RenderTextureTest, SetPropertyTextureBindsTheTextureWithUnitScaleAndNoOffset)
{
    texture->SetWidth(32);
    texture->SetHeight(16);
    ASSERT_TRUE(texture->Create());
    FastPropertyName name;
    InitFastPropertyName(name, "_GrabTexture");
    ShaderPropertySheet sheet(kMemShader);
    // Values other than the expected ones go in first, so the final 1, 1, 0, 0 shows that
    // SetPropertyTexture overwrites an existing scale and offset.
    sheet.SetTextureScaleOffset(TexturePropertyNames(name), 2, 3, 0.5f, 0.25f);
    texture->SetPropertyTexture(name, sheet);
    const int position = sheet.FindProperty(name, kShaderPropTexture);
    ASSERT_GE(position, 0);
    EXPECT_EQ(sheet.GetTextureValue(position).textureID, int32_t(texture->GetTextureID()));
    EXPECT_EQ(StoredPropertyValue<Vector4f>(sheet, sheet.GetTextureAuxiliaryPosition(position, TexturePropertyNames::kScaleOffset)),
              Vector4f(1, 1, 0, 0));
}

TEST_F(RenderTextureTest, SamplesFallToTheLargestCountBothFormatsCanRender)
{
    texture->SetWidth(64);
    texture->SetHeight(64);
    texture->SetAntiAliasing(8);
    // Asking for 8 samples is not an error. The fixture gave the colour and depth formats 4x at
    // most, so Create goes down to 4 and still succeeds.
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetColorSurface()->samples, 4);
}

TEST_F(RenderTextureTest, TheDepthFormatIsStoredBeforeTheColourFormatAndReadBack)
{
    texture->SetWidth(3);
    texture->SetHeight(5);
    texture->SetColorFormat(16);
    texture->SetDepthFormat(1);
    texture->SetSRGBReadWrite(true);
    orvan::test::MemoryWriteTransfer write;
    texture->TransferWrite(write);
    const std::vector<uint8_t> bytes = write.Bytes();
    // The five numbers are searched for as one run of 20 bytes, because other data may be stored
    // ahead of them. The two 1s are anti-aliasing and depth format, and the 16 at the end shows
    // that the colour format follows the depth format.
    const int32_t expected[] = {3, 5, 1, 1, 16};
    std::vector<uint8_t> pattern(sizeof(expected));
    std::memcpy(pattern.data(), expected, sizeof(expected));
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, bytes.end()) << "width, height, anti-aliasing, depth format, colour format";
    // The five flag bytes follow: mips 0, generate 1, sRGB 1, dynamic scale 0, bind MS 0.
    const size_t flags = size_t(at - bytes.begin()) + sizeof(expected);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + flags, bytes.begin() + flags + 5), (std::vector<uint8_t>{0, 1, 1, 0, 0}));

    RenderTexture* copy = CreateObject<RenderTexture>();
    orvan::test::MemoryReadTransfer read(bytes);
    copy->TransferRead(read);
    ASSERT_FALSE(read.HadError());
    EXPECT_EQ(copy->GetDesc().width, 3);
    EXPECT_EQ(copy->GetDesc().depthFormat, 1);
    EXPECT_EQ(copy->GetDesc().colorFormat, 16);
    // Bits 1 and 2 are mip generation and sRGB, so 0x6 matches the stored bytes 0, 1, 1 with the
    // mip bit, bit 0, clear.
    EXPECT_EQ(copy->GetDesc().flags & 0x7u, 0x6u);
    DeleteObject(copy);
}
}

namespace render_texture_tests
{
TEST(RenderTextureGrab, RectanglesAreClippedToTheTexture)
{
    struct Case
    {
        int32_t x, y, width, height, ex, ey, ew, eh;
    };
    // A negative start moves to 0 and the part cut off is taken from the size: x -3 with width 10
    // leaves 7, and y -20 with height 30 leaves 10. A negative size becomes 0, so the result never
    // has a width of -5.
    for (const Case& c : {Case{0, 0, 10, 10, 0, 0, 10, 10}, Case{-3, 2, 10, 10, 0, 2, 7, 10}, Case{1, -20, 100, 30, 1, 0, 16, 10},
                          Case{0, 0, -5, 4, 0, 0, 0, 4}})
    {
        // ClipGrabRectangle changes its arguments in place, so it gets copies and the row keeps
        // the original numbers for the failure text.
        int32_t x = c.x, y = c.y, w = c.width, h = c.height;
        ClipGrabRectangle(16, 16, x, y, w, h);
        EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{c.ex, c.ey, c.ew, c.eh})) << c.x << "," << c.y;
    }
}

TEST_F(RenderTextureTest, GrabbingIntoAMemorylessTextureIsRefused)
{
    RenderTextureDesc desc = texture->GetDesc();
    desc.width = desc.height = 16;
    texture->SetRenderTextureDesc(desc);
    RenderTextureDesc memoryless = texture->GetDesc();
    memoryless.memoryless = kRTMemorylessColor;
    RenderTexture* other = CreateObject<RenderTexture>();
    other->AwakeAfterLoad(kDidLoadFromDisk);
    other->SetRenderTextureDesc(memoryless);
    // The descriptor setter keeps the memoryless bits it copied.
    ASSERT_EQ(other->GetDesc().memoryless, uint32_t(kRTMemorylessColor));
    orvan::test::LogCapture log;
    const int32_t grabs = device.GetFrameStats().grabs;
    other->GrabPixels(0, 0, 16, 16);
    EXPECT_NE(log.ConsoleText().find("Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag from Texture."),
              std::string::npos)
        << log.ConsoleText();
    EXPECT_EQ(device.GetFrameStats().grabs, grabs) << "a refused grab is not counted";
    log.Clear();
    // Nothing has called Create on this texture, so the grab has to make the surfaces itself, as
    // the IsCreated check shows. Starting at -4 is no error either: by the clipping rule above, x
    // becomes 0 and the width 12.
    texture->GrabPixels(-4, 0, 16, 16);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(device.GetFrameStats().grabs, grabs + 1);
    DeleteObject(other);
}
}

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/StoredObject.h"

namespace render_texture_tests
{
TEST_F(RenderTextureTest, AStoredTypeTreeIsReadBackByConvertingRead)
{
    texture->SetWidth(48);
    texture->SetDepthFormat(1);
    texture->SetColorFormat(16);
    texture->SetBindTextureMS(true);
    // The tree describes the layout and the stream below holds the bytes. Both come from the same
    // object and must agree field by field, or the converting read would take values from the
    // wrong place. The values set above differ from the defaults, such as width 48 against 256, so
    // a field that was not read would show.
    const TypeTree tree = orvan::test::DescribedTypeTree("RenderTexture", [&](TypeTreeBuilderTransfer& builder) { texture->TransferTypeTree(builder); });
    orvan::test::MemoryWriteTransfer write;
    texture->TransferWrite(write);
    orvan::test::StoredObject stored(tree, write.Bytes());
    RenderTexture* read = CreateObject<RenderTexture>();
    orvan::test::LogCapture log;
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { read->TransferConvertingRead(transfer); }, "RenderTexture");
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    EXPECT_EQ(read->GetDesc().width, 48);
    EXPECT_EQ(read->GetDesc().depthFormat, 1);
    EXPECT_EQ(read->GetDesc().colorFormat, 16);
    EXPECT_TRUE(read->GetBindTextureMS());
    DeleteObject(read);
}
}
