/*
 * Runs grab passes on a recording device with a texture pool of its own and judges them by two
 * counts: the grabs the device saw and the pool textures in use. GrabScreen copies at once for the
 * current camera and binds the result in the pass context, while the recorded path notes the names
 * in a map first and copies when a pass binds. A grabbed texture stays in use until
 * ReleaseGrabTextures, which a camera render must bring about by itself. Device, pool, current
 * camera and capabilities are global state, so the fixture installs its own and undoes that
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraTargetFormat.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GrabPass.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"

namespace
{
// A current camera over a recording device with the pool made for the test.
class GrabPassTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        previousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        savedNpot = caps.npotRenderTextureSupport;
        savedMax = caps.maxRenderTextureSize;
        // The usage table is saved whole, because the loop below changes entries found through a
        // format lookup. It adds the render bit and leaves the other usage bits as they are.
        std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), savedUsage.begin());
        caps.npotRenderTextureSupport = 1;
        caps.maxRenderTextureSize = 4096;
        for (int format : {0, 1, 2, 11})
            caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(format, false)] |= 1u << kUsageRender;
        SetRenderBufferManager(&pool);
        camera = MakeCamera("main");
        // Keeps the camera's target format the non-HDR one, which the descriptor test relies on
        // when it asks for the format with all flags false.
        camera->SetAllowHDR(false);
        GetCameraRegistry().SetCurrentCamera(camera);
        InitFastPropertyName(behind, "_Behind");
    }
    void TearDown() override
    {
        // The order matters: grab textures go back while the pool is still installed, the active
        // target is cleared before the pool destroys its textures, and the device is swapped back
        // after that, since the textures were made on it.
        ReleaseGrabTextures();
        RenderTexture::SetActive(nullptr);
        GetCameraRegistry().SetCurrentCamera(nullptr);
        pool.Cleanup();
        SetRenderBufferManager(nullptr);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotRenderTextureSupport = savedNpot;
        caps.maxRenderTextureSize = savedMax;
        std::copy(savedUsage.begin(), savedUsage.end(), std::begin(caps.formatUsage));
        SetGfxDeviceInstance(previousDevice);
        CameraTest::TearDown();
    }
    // The device's count keeps running within a test, so tests take it beforehand and compare the
    // difference.
    int32_t Grabs() { return device.GetFrameStats().grabs; }
    TextureID Bound(const ShaderPassContext& passContext, FastPropertyName name) const
    {
        // A negative position means that the context has no texture of that name. It is reported
        // as id 0, which the tests read as nothing bound.
        const int position = passContext.properties.FindProperty(name, kShaderPropTexture);
        return position < 0 ? TextureID(0) : passContext.properties.GetTextureValue(position).textureID;
    }
    // The caller owns the pass and must Release it. An empty name makes the unnamed kind, which
    // binds under the default name.
    Pass* GrabPass(FastPropertyName name)
    {
        Pass* pass = NewPass(kPassKindGrab);
        pass->grabTextureName = name;
        return pass;
    }

    // Members are destroyed in reverse order, so the name registry outlives the context and the
    // names, and the device outlives the pool.
    PropertyNameRegistryScope propertyNames;
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previousDevice = nullptr;
    int32_t savedNpot = 0;
    int32_t savedMax = 0;
    std::array<uint32_t, kGraphicsFormatCount> savedUsage{};
    RenderBufferManager pool;
    Camera* camera = nullptr;
    FastPropertyName behind;
    ShaderPassContext context;
};

TEST_F(GrabPassTest, DefaultNameGrabsEveryTimeAndGivesThePreviousTextureBackFirst)
{
    const int32_t before = Grabs();
    GrabScreen(FastPropertyName(), context);
    ASSERT_EQ(pool.GetInUseTextureCount(), 1u);
    const TextureID first = Bound(context, GetDefaultGrabTextureName());
    EXPECT_NE(first, TextureID(0));
    GrabScreen(FastPropertyName(), context);
    EXPECT_EQ(Grabs(), before + 2);
    EXPECT_EQ(pool.GetInUseTextureCount(), 1u) << "the first grab texture went back before the second was taken";
    EXPECT_EQ(pool.GetCreatedCount(), 1u) << "the returned texture is handed out again";

    ReleaseGrabTextures();
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
}

TEST_F(GrabPassTest, OneNameGrabsOncePerRenderAndAgainAfterTheRelease)
{
    const int32_t before = Grabs();
    GrabScreen(behind, context);
    GrabScreen(behind, context);
    EXPECT_EQ(Grabs(), before + 1) << "the second pass reuses the first grab";
    EXPECT_NE(Bound(context, behind), TextureID(0));
    // A named grab must not show up under the default name as well, where an unnamed pass would
    // pick it up.
    EXPECT_EQ(Bound(context, GetDefaultGrabTextureName()), TextureID(0));

    bool reused = false;
    // Asks for the texture directly: the flag comes back true when the name already has one in
    // this render, which tells the caller that no new copy is needed.
    EXPECT_NE(GetGrabTexture(*camera, behind, false, false, reused), nullptr);
    EXPECT_TRUE(reused);

    ReleaseGrabTextures();
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
    // The release forgets the name along with its texture, so the same name copies again and the
    // count goes from one to two.
    GrabScreen(behind, context);
    EXPECT_EQ(Grabs(), before + 2);
    EXPECT_EQ(pool.GetInUseTextureCount(), 1u);
}

TEST_F(GrabPassTest, OnScreenTheDescriptorIsTheCameraRectangleInTheCamerasFormatWithoutDepth)
{
    // Half the width and height, so a descriptor that took the size of the whole screen would
    // fail.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 0.5f));
    const RectInt screen = RoundRectToPixels(camera->GetPixelRect());
    RenderTextureDesc desc = GetGrabTextureDescriptor(*camera);
    EXPECT_EQ(desc.width, screen.width);
    EXPECT_EQ(desc.height, screen.height);
    EXPECT_EQ(desc.depthFormat, 0);

    EXPECT_EQ(desc.colorFormat, ChooseCameraTargetFormat(false, false, false));
    EXPECT_EQ(desc.flags, 0x86u) << "a format other than the device's HDR one";
    GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsFormat savedHDR = caps.defaultFormats[kDefaultFormatHDRRenderTexture];
    // Declares the camera's own format to be the device's HDR one instead of changing the camera.
    // The format stays the same and the flags lose the bit 0x4, from 0x86 to 0x82.
    caps.defaultFormats[kDefaultFormatHDRRenderTexture] = GetGraphicsFormatForRenderTextureFormat(desc.colorFormat, false);
    desc = GetGrabTextureDescriptor(*camera);
    // Put back before the check, as TearDown does not restore the default formats.
    caps.defaultFormats[kDefaultFormatHDRRenderTexture] = savedHDR;
    EXPECT_EQ(desc.flags, 0x82u) << "the device's HDR format";
}

TEST_F(GrabPassTest, WithoutACurrentCameraNothingIsGrabbedOrBound)
{
    // Undoes what SetUp installed. Without a camera there is no rectangle or format to describe a
    // texture by, so GrabScreen must leave before it takes one from the pool.
    GetCameraRegistry().SetCurrentCamera(nullptr);
    const int32_t before = Grabs();
    GrabScreen(behind, context);
    EXPECT_EQ(Grabs(), before);
    EXPECT_EQ(Bound(context, behind), TextureID(0));
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
}

TEST_F(GrabPassTest, RecordedGrabsWaitForTheirPassAndOnlyDefaultNamesGrabAgain)
{
    Pass* named = GrabPass(behind);
    Pass* unnamed = GrabPass(FastPropertyName());
    const int32_t before = Grabs();
    {
        // The map lives in this inner block so that the count after it can show what its end does
        // to the textures.
        GrabPassTextureMap map;
        ASSERT_TRUE(RecordGrabPass(map, *named, *camera));
        ASSERT_TRUE(RecordGrabPass(map, *named, *camera)) << "a name already recorded is usable";
        ASSERT_TRUE(RecordGrabPass(map, *unnamed, *camera));
        // Three calls leave two entries, one for the name and one for the unnamed pass: recording
        // a name twice succeeds without adding to the map.
        EXPECT_EQ(map.Size(), 2u);
        EXPECT_EQ(Grabs(), before) << "recording grabs nothing";

        struct Case
        {
            Pass* pass;
            FastPropertyName bound;
            int32_t grabsAfter;
        };
        // The counts add up over the rows: the name copies on its first bind and is reused on the
        // second (1, 1), while the unnamed pass copies on both (2, 3).
        const Case cases[] = {
            {named, behind, 1},
            {named, behind, 1},
            {unnamed, GetDefaultGrabTextureName(), 2},
            {unnamed, GetDefaultGrabTextureName(), 3},
        };
        for (const Case& c : cases)
        {
            // A new context per row, so a bind that skips the copy must still set the texture and
            // cannot pass on what an earlier row left.
            ShaderPassContext passContext;
            BindRecordedGrabTexture(c.pass->grabTextureName, passContext, map);
            EXPECT_EQ(Grabs(), before + c.grabsAfter);
            EXPECT_NE(Bound(passContext, c.bound), TextureID(0));
        }
        ShaderPassContext unrecorded;
        FastPropertyName other;
        InitFastPropertyName(other, "_Other");
        // A name missing from the map is neither copied late nor bound: the count stays at 3.
        BindRecordedGrabTexture(other, unrecorded, map);
        EXPECT_EQ(Grabs(), before + 3);
        EXPECT_EQ(Bound(unrecorded, other), TextureID(0));
    }
    EXPECT_EQ(pool.GetInUseTextureCount(), 2u) << "the map's end releases nothing";
    ReleaseGrabTextures();
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
    named->Release();
    unnamed->Release();
}

TEST_F(GrabPassTest, ApplyingAGrabPassGrabsThroughTheInstalledServices)
{
    Pass* named = GrabPass(behind);
    const int32_t before = Grabs();
    // The general pass entry point answers -1 for a grab pass even though the copy took place, so
    // the count and the binding are the proof that it worked.
    EXPECT_EQ(ApplyShaderPass(named, 0, nullptr, context, 1, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(Grabs(), before + 1);
    EXPECT_NE(Bound(context, behind), TextureID(0));
    named->Release();
}
// Draws a grab pass under each name while the camera renders.
class GrabbingRenderFunction final : public CameraPerformRenderFunction
{
public:
    explicit GrabbingRenderFunction(FastPropertyName name) : m_Name(name) {}
    void Render(Camera&, int32_t, CullResults&) override
    {
        ShaderPassContext passContext;
        GrabScreen(FastPropertyName(), passContext);
        GrabScreen(m_Name, passContext);
        // Read while the render is still under way, since the textures are gone once RenderCamera
        // returns. One unnamed and one named grab hold two at a time.
        grabsHeld = GetRenderBufferManagerPointer()->GetInUseTextureCount();
    }
    size_t grabsHeld = 0;

private:
    FastPropertyName m_Name;
};

TEST_F(GrabPassTest, ACameraRenderGivesBackTheGrabTexturesItsPassesTook)
{
    CullResults results;
    // Set by hand because the test runs no culling of its own.
    results.culled = true;
    GrabbingRenderFunction function(behind);
    RenderCamera(*camera, results, context, 0, function, nullptr, device);
    // Shows that textures were really taken; otherwise the zero on the next line would prove
    // nothing.
    EXPECT_EQ(function.grabsHeld, 2u);
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u);
}
} // namespace
