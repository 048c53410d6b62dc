/*
 * Runs the GI albedo and emission renders against a recording device and checks both the pixels
 * that come back and the device calls made on the way. The fixture's target scope installs the
 * device and a render-texture pool, and SetUp makes sure a shared pass context exists. Each render
 * ends in a readback, which MetaDevice answers with a prepared texel, so the output buffer shows
 * what the code did to known input. Other tests cover how draw items pick sub-meshes and which
 * materials the emission pass draws.
 */
#include "Runtime/GI/Enlighten/GIMetaPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/HalfFloatConversion.h"
#include "Runtime/MeshRendering/MeshRenderer.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/GI/Enlighten/GIRenderTargetScope.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// A recording device that counts as a real one and reads back one prepared texel everywhere.
class MetaDevice : public orvan::test::RecordingGfxDevice
{
public:
    MetaDevice() { m_Renderer = ApiKindGLES3; }
    // Ignores the source rectangle and the destination offset and fills the image from its first
    // texel. Because the whole image holds one colour, halving or dilating it leaves the values
    // alone, and a changed byte order in the output can only come from the channel swap.
    bool ReadPixelsIntoImage(ImageReference& image, int, int, int width, int height, int, int) override
    {
        ++readbacks;
        formats.push_back(image.format);
        // Half-float RGBA takes four 2-byte channels, 8 bytes a texel; other formats are treated
        // as 4 bytes. At x = 3 the half texel therefore starts 24 bytes into the row.
        const int bytes = image.format == kTexFormatRGBAHalf ? 8 : 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t* texel = image.Row(y) + x * bytes;
                if (bytes == 4)
                    std::copy(argb, argb + 4, texel);
                else
                    std::copy(reinterpret_cast<const uint8_t*>(half), reinterpret_cast<const uint8_t*>(half) + 8, texel);
            }
        return true;
    }
    int readbacks = 0;
    std::vector<int32_t> formats;
    uint8_t argb[4] = {255, 10, 20, 30};
    uint16_t half[4] = {};
};

class GIMetaPassTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // A test before this one may have ended with the property-name registry torn down.
        InitializeFastPropertyNames();
        // Remembers whether the context is this test's own, so that TearDown leaves alone one that
        // was there before.
        createdContext = GetSharedPassContext() == nullptr;
        if (createdContext)
            CreateSharedPassContext();
        // The prepared half texel is (2, 0, 0, 1). A red above 1 shows that emission is not
        // clamped to the 0 to 1 range on its way to the output.
        device.half[0] = ConvertFloatToHalf(2.0f);
        device.half[3] = ConvertFloatToHalf(1.0f);
    }
    void TearDown() override
    {
        if (createdContext)
            DestroySharedPassContext();
    }
    // Matches on the start of the recorded text, so a caller can leave off trailing arguments:
    // "ClearTargets(7,0,0,0,1" counts a call whatever follows the colour.
    size_t Count(const std::string& call) const
    {
        const std::vector<std::string> calls = device.Calls();
        return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(call, 0) == 0; }));
    }
    // Reads a vector from the shared context's property sheet. A missing property gives -1 in each
    // component, so a control that was reset to zero can't be mistaken for one that was never set.
    Vector4f Global(const char* name)
    {
        FastPropertyName property;
        InitFastPropertyName(property, name);
        const ShaderPropertySheet& sheet = GetSharedPassContext()->properties;
        const int position = sheet.FindProperty(property, kShaderPropVector);
        return position >= 0 ? sheet.GetVector(position) : Vector4f(-1, -1, -1, -1);
    }
    // Float counterpart of Global, with -1 standing for a property that is not in the sheet.
    float GlobalFloat(const char* name)
    {
        FastPropertyName property;
        InitFastPropertyName(property, name);
        const ShaderPropertySheet& sheet = GetSharedPassContext()->properties;
        const int position = sheet.FindProperty(property, kShaderPropFloat);
        return position >= 0 ? sheet.GetFloat(position) : -1.0f;
    }

    MetaDevice device;
    // Must be declared after device: members are built in order and destroyed in reverse, so the
    // scope takes a finished device and lets go of it before it dies. It also wraps SetUp and
    // TearDown, so the pass context is created and destroyed with the test device installed.
    GIRenderTargetScope targets{device};
    RenderBufferManager& pool = targets.pool;
    bool createdContext = false;
};

TEST_F(GIMetaPassTest, AlbedoIsReadBackOnceSwappedToRGBADilatedAndHalved)
{
    GIRenderEntries entries(kMemTempAlloc);
    // An entry whose object is gone draws nothing and says nothing.
    entries.push_back(GIRenderEntry{123456789, Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)});
    // A 4 x 4 render halved in each direction leaves 2 x 2 texels of 4 bytes, 16 bytes in all.
    std::vector<uint8_t> output(2 * 2 * 4, 0);
    orvan::test::LogCapture log;
    ASSERT_TRUE(RenderGIAlbedo(4, 4, entries, output.data(), 1, 1, kGIMetaAlbedo, true, nullptr));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(device.readbacks, 1);
    EXPECT_EQ(device.formats, std::vector<int32_t>{kTexFormatARGB32});
    // A R G B (255, 10, 20, 30) comes out R G B A.
    EXPECT_EQ(std::vector<uint8_t>(output.begin(), output.begin() + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
    // The colour follows the flags in the recorded call: albedo clears to transparent black, while
    // emission below clears with alpha 1.
    EXPECT_EQ(Count("ClearTargets(7,0,0,0,0"), 1u);
    EXPECT_EQ(Count("EnableSRGBOutput(true)"), 1u);
    // The second draw runs in wireframe, which is put back.
    EXPECT_EQ(Count("EnableWireframe(true)"), 1u);
    // The render must leave no state behind: wireframe and sRGB output are off, no render texture
    // is active, and the temporary targets are back in the pool.
    EXPECT_FALSE(device.IsWireframeEnabled());
    EXPECT_FALSE(device.IsSRGBOutputEnabled());
    EXPECT_EQ(GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
    // The pass's globals: the controls are reset afterwards, the others stay.
    EXPECT_EQ(Global("orvan_MetaVertexControl"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(Global("orvan_MetaFragmentControl"), Vector4f(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(GlobalFloat("orvan_MaxOutputValue"), 0.97f);
    EXPECT_FLOAT_EQ(GlobalFloat("orvan_OneOverOutputBoost"), 1.0f);
}

TEST_F(GIMetaPassTest, EmissionReadsHalfFloatsFromAnOpaqueBlackClear)
{
    GIRenderEntries entries(kMemTempAlloc);
    // Same 2 x 2 result as for albedo, but with 16-bit channels, hence the cast to bytes at the
    // call.
    std::vector<uint16_t> output(2 * 2 * 4, 0);
    ASSERT_TRUE(RenderGIEmission(4, 4, entries, reinterpret_cast<uint8_t*>(output.data()), 1, 1, kGIMetaRealtimeEmission, true, nullptr));
    EXPECT_EQ(device.readbacks, 1);
    EXPECT_EQ(device.formats, std::vector<int32_t>{kTexFormatRGBAHalf});
    EXPECT_EQ(Count("ClearTargets(7,0,0,0,1"), 1u);
    EXPECT_EQ(Count("EnableSRGBOutput(false)"), 2u);
    EXPECT_EQ(ConvertHalfToFloat(output[0]), 2.0f);
    EXPECT_EQ(ConvertHalfToFloat(output[3]), 1.0f);

    // Without a graphics device the albedo render refuses and says why; emission has no such check.
    SetGfxDeviceInstance(nullptr);
    orvan::test::LogCapture log;
    std::vector<uint8_t> albedo(16);
    EXPECT_FALSE(RenderGIAlbedo(4, 4, entries, albedo.data(), 1, 1, kGIMetaAlbedo, true, nullptr));
    EXPECT_NE(log.ConsoleText().find("Error: Global Illumination requires a graphics device to render albedo."), std::string::npos);
    // The device goes back before the fixture is destroyed, because the target scope still cleans
    // up its pool then.
    SetGfxDeviceInstance(&device);
}

TEST_F(GIMetaPassTest, NoTemporaryTargetMeansNoImage)
{
    SetRenderBufferManager(nullptr);
    GIRenderEntries entries(kMemTempAlloc);
    // The fill value 7 shows that a failed render leaves the caller's buffer untouched.
    std::vector<uint8_t> output(16, 7);
    EXPECT_FALSE(RenderGIAlbedo(4, 4, entries, output.data(), 1, 1, kGIMetaAlbedo, true, nullptr));
    EXPECT_EQ(device.readbacks, 0);
    EXPECT_EQ(output[0], 7);
    SetRenderBufferManager(&pool);
    EXPECT_EQ(FindMetaPass(nullptr), -1);
}

TEST_F(GIMetaPassTest, SlotsOfACombinedMeshClampToItsSubMeshRange)
{
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    renderer->Reset();
    renderer->SetMaterialCount(3);
    // The batch starts at sub-mesh 5 and spans 2, so slot i maps to 5 + min(i, 1): slots 0, 1 and
    // 2 give 5, 6 and 6.
    renderer->SetStaticBatchInfo(5, 2);
    dynamic_array<GIMetaDrawItem> items(kMemTempAlloc);
    CollectMetaDrawItems(*renderer, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].subMesh, 5);
    EXPECT_EQ(items[1].subMesh, 6);
    EXPECT_EQ(items[2].subMesh, 6);
    // Empty slots: no material, the fallback takes over when drawing.
    EXPECT_EQ(items[0].material, nullptr);
    // Without a batch range the slot number is the sub-mesh index again, so slot 2 gives 2. The
    // list is cleared first so that index 2 belongs to the second collection.
    renderer->ClearStaticBatchInfo();
    items.clear();
    CollectMetaDrawItems(*renderer, items);
    EXPECT_EQ(items[2].subMesh, 2);
    DeleteObject(renderer);
}

TEST_F(GIMetaPassTest, TheEmissionPassDrawsOnlyMaterialsEmittingForTheWantedKind)
{
    struct Case
    {
        int32_t passFlags;
        uint32_t lightmapFlags;
        bool draws;
    };
    // Flag 1 answers to realtime emission and 2 to baked, and bit 4 vetoes either. Asking for both
    // kinds is satisfied by one match, as in the row with flag 2; an albedo pass draws no emission
    // whatever the material says.
    const Case cases[] = {
        {kGIMetaRealtimeEmission, 1, true},
        {kGIMetaRealtimeEmission, 1 | 4, false},
        {kGIMetaRealtimeEmission, 2, false},
        {kGIMetaBakedEmission, 2, true},
        {kGIMetaBakedEmission, 2 | 4, false},
        {kGIMetaRealtimeEmission | kGIMetaBakedEmission, 2, true},
        {kGIMetaAlbedo, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetaPassDrawsEmission(c.passFlags, c.lightmapFlags), c.draws) << c.passFlags << " " << c.lightmapFlags;
}
}
