// RenderTexture objects on the GLES device on real Mesa: created with their colour and depth
// surfaces, made active, cleared and drawn into, then sampled onto the display texel for texel;
// released while active they leave the back buffer bound. A process of its own, like the other
// drawing tests.
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

// Runs render textures through a real GLES device, checking each result by registry lookups,
// surface queries or pixels read back from a 16 x 8 display. The fixture installs its device as
// the global one, because texture code such as Create() and SetActive() is given no device by the
// tests. A drawing test starts a frame, activates and fills a target, then hands its texture ID to
// the display helper, which goes back to the back buffer and presents. Textures that a test makes
// itself are deleted in its body, while the device is still installed.
class RenderTextureOnMesa : public GlesDeviceOnMesa
{
protected:
    // The base set-up comes first because it provides m_Device; the earlier global device is
    // remembered before it is replaced.
    void SetUp() override
    {
        GlesDeviceOnMesa::SetUp();
        EnsureObjectSystemStarted();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(m_Device);
    }
    // Restores the global pointer before the base class takes its device down, so the global does
    // not outlive what it points to.
    void TearDown() override
    {
        SetGfxDeviceInstance(m_Previous);
        GlesDeviceOnMesa::TearDown();
    }

    // A point-sampled, clamped 4 x 2 ARGB32 texture with a 24-bit depth buffer.
    static RenderTexture* MakeTarget()
    {
        RenderTexture* texture = CreateObject<RenderTexture>();
        texture->AwakeAfterLoad(kDidLoadFromDisk);
        texture->SetWidth(4);
        texture->SetHeight(2);
        texture->SetFilterMode(0);
        return texture;
    }

    // Samples `texture` over the whole display and presents the frame.
    void ShowOnDisplay(TextureID texture)
    {
        GlesBlitProgram blit;
        ASSERT_TRUE(blit.Create(*m_Device, true, false));
        // Unbinds the render texture before it is sampled; otherwise the blit would read from the
        // surface it is drawing into.
        RenderTexture::SetActive(nullptr);
        m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
        m_Device->PrepareDraw();
        blit.Draw(*m_Device, texture);
        m_Device->FinishFrame();
        m_Device->PresentBackBuffer();
        blit.Destroy(*m_Device);
    }

    // The global device found by SetUp, put back by TearDown.
    GfxDevice* m_Previous = nullptr;
};

TEST_F(RenderTextureOnMesa, CreatesAColourSurfaceWithItsIdAndASampleableDepthSurfaceBothRegistered)
{
    RenderTexture* texture = MakeTarget();
    // Capturing starts just before Create(), so the zero count speaks for creation alone.
    orvan::test::LogCapture log;
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    ASSERT_NE(texture->GetColorSurface(), nullptr);
    ASSERT_NE(texture->GetDepthSurface(), nullptr);
    EXPECT_EQ(texture->GetResolvedSurface(), nullptr);
    EXPECT_EQ(texture->GetColorSurface()->textureID, texture->GetTextureID());
    EXPECT_EQ(texture->GetColorSurface()->width, 4);
    EXPECT_EQ(texture->GetColorSurface()->flags & 0x8000u, 0u) << "flipped projection: no top-down flag";
    EXPECT_EQ(texture->GetDepthSurface()->textureID, texture->GetDepthTextureID());
    EXPECT_TRUE(texture->HasDepthTexture());
    EXPECT_EQ(GetTextureIdRegistry().Find(texture->GetTextureID()), texture);
    EXPECT_EQ(GetTextureIdRegistry().Find(texture->GetDepthTextureID()), texture);
    EXPECT_EQ(FindRenderTextureOfSurface(texture->GetColorSurface()), texture);
    EXPECT_EQ(FindRenderTextureOfSurface(texture->GetDepthSurface()), texture);
    // Colour and depth both count four bytes a pixel: 4 x 2 x 4 = 32 for each, 64 in all. The
    // exact match also needs no other render texture to be counted at this point.
    EXPECT_EQ(GetRenderTextureMemoryStatistic(), 4u * 2u * 4u + 4u * 2u * 4u);
    EXPECT_NE(m_Device->QueryNativeTexture(texture->GetTextureID()), nullptr);

    // A second Create is a success that changes nothing.
    RenderSurfaceBase* color = texture->GetColorSurface();
    EXPECT_TRUE(texture->Create());
    EXPECT_EQ(texture->GetColorSurface(), color);

    // Releasing drops the surfaces, both lookups and the memory count, while the RenderTexture
    // object itself lives on until DeleteObject. From here on, `color` serves only as a lookup key
    // and is not dereferenced.
    texture->ReleaseSurfaces();
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(GetTextureIdRegistry().Find(texture->GetTextureID()), nullptr);
    EXPECT_EQ(FindRenderTextureOfSurface(color), nullptr);
    EXPECT_EQ(GetRenderTextureMemoryStatistic(), 0u);
    DeleteObject(texture);
}

TEST_F(RenderTextureOnMesa, ClearedAndDrawnIntoThenSampledOntoTheBackBufferItReadsBackExact)
{
    RenderTexture* texture = MakeTarget();
    // The checker drawn into the target over a red clear.
    const TextureID checker = m_Device->AllocateTextureID();
    LoadCheckerTexture(checker);
    GlesBlitProgram blit;
    ASSERT_TRUE(blit.Create(*m_Device, true, false));
    m_Device->StartFrame();
    orvan::test::LogCapture log;
    // Create() is not called in this test: activating the texture is what makes its surfaces, as
    // the next check shows. It also moves the viewport from the display's size to the target's 4 x
    // 2.
    RenderTexture::SetActive(texture);
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(GetActiveRenderTexture(0), texture);
    EXPECT_EQ(m_Device->QueryViewportRect(), (RectInt{0, 0, 4, 2}));
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    std::array<uint32_t, 8> cleared{};
    // Reads the target while it is still active, so a wrong clear shows up here rather than as a
    // wrong checker later. Opaque red is 0xFF0000FF in either byte order, so this check does not
    // depend on how the channels are packed.
    ASSERT_TRUE(m_Device->CaptureRectToRGBA(0, 0, 4, 2, cleared.data()));
    EXPECT_EQ(cleared, (std::array<uint32_t, 8>{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}));
    m_Device->PrepareDraw();
    blit.Draw(*m_Device, checker);
    blit.Destroy(*m_Device);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();

    ShowOnDisplay(texture->GetTextureID());
    ExpectLastFrameIsChecker();
    // The display helper deactivated the target, and nothing has made it active again.
    EXPECT_EQ(GetActiveRenderTexture(0), nullptr);
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    m_Device->ReleaseTexture(checker);
    m_Device->ReleaseTextureID(checker);
    DeleteObject(texture);
}

TEST_F(RenderTextureOnMesa, ReleasingTheActiveTextureWarnsOnceAndLeavesTheBackBufferBound)
{
    RenderTexture* texture = MakeTarget();
    m_Device->StartFrame();
    RenderTexture::SetActive(texture);
    ASSERT_EQ(GetActiveRenderTexture(0), texture);
    // Starts after activation, so the single expected message can only come from the release.
    orvan::test::LogCapture log;
    texture->ReleaseSurfaces();
    ASSERT_EQ(log.Count(), 1u) << log.ConsoleText();
    EXPECT_NE(log.ConsoleText().find("Releasing render texture that is set to be RenderTexture.active!"), std::string::npos);
    EXPECT_EQ(m_Device->QueryActiveColorSurface(0), m_Device->QueryBackBufferColor());
    EXPECT_EQ(m_Device->QueryViewportRect(), (RectInt{0, 0, 16, 8}));
    // The queries above show what the device reports; a blue clear that reaches the presented
    // frame shows that drawing really goes to the back buffer.
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();
    ExpectLastFrameIs({0, 0, 255, 255});
    DeleteObject(texture);
}

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"

TEST_F(RenderTextureOnMesa, TheWhiteBlackAndGreyBuiltinsSampleToTheirValues)
{
    orvan::test::LogCapture log;
    CreateBuiltinTextures();
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    struct Case
    {
        Texture2D* texture;
        std::array<uint8_t, 4> expected;
    };
    // Black is expected with alpha 0, although the helper clears the display to black with alpha
    // 1. The alpha therefore tells a drawn black texture from a draw that never landed.
    for (const Case& c : {Case{GetWhiteTexture(), {255, 255, 255, 255}}, Case{GetBlackTexture(), {0, 0, 0, 0}},
                          Case{GetGreyTexture(), {127, 127, 127, 127}}})
    {
        ASSERT_NE(c.texture, nullptr);
        m_Device->StartFrame();
        ShowOnDisplay(c.texture->GetTextureID());
        ExpectLastFrameIs(c.expected);
    }
    EXPECT_EQ(m_Device->GetBuiltinParams().texEnvs[0][0], GetWhiteTexture()->GetTextureID());
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    // Looks the textures up by name and deletes them while the device is still installed; a name
    // that finds nothing is skipped. The reset comes last because the lookup needs the built-in
    // table.
    for (const char* name : {"OrvanNormalMap", "OrvanWhite", "OrvanBlack", "OrvanRandomRotation", "OrvanRed", "OrvanGrey", "OrvanLinearGrey",
                             "OrvanGrayscaleRamp", "OrvanHalo", "OrvanAttenuation", "OrvanBlackCube", "OrvanDefault2D", "OrvanDefault3D",
                             "OrvanDefault2DArray", "OrvanDefaultCubeArray", "OrvanDefaultCube", "OrvanDitherMask2D", "OrvanDitherMask3D",
                             "OrvanNHxRoughness"})
        if (Texture* texture = FindBuiltinTexture(name))
            DeleteObject(texture);
    ResetBuiltinTextures();
}

TEST_F(RenderTextureOnMesa, AReleasedTemporaryAskedForAgainIsTheSameCreatedObject)
{
    RenderBufferManager pool;
    RenderTexture* first = pool.GetTemporarySimple(64, 64, 2, 0, 1, 0, 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsCreated());
    EXPECT_NE(m_Device->QueryNativeTexture(first->GetTextureID()), nullptr);
    pool.ReleaseTemporary(first);
    // The request repeats the first one's arguments exactly, and the pool answers with the same
    // pointer, its surfaces still created. This second loan is still out when Cleanup runs.
    EXPECT_EQ(pool.GetTemporarySimple(64, 64, 2, 0, 1, 0, 1, 0), first);
    EXPECT_TRUE(first->IsCreated());
    pool.Cleanup();
}

#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tools/SampleData/SampleRenderTexture.h"

TEST_F(RenderTextureOnMesa, TheSampleRenderTextureLoadsCreatesItsSurfacesAndReadsBackWhatWasDrawn)
{
    std::vector<uint8_t> bytes;
    {
        // The source is deleted once its bytes are written, so what the second texture holds can
        // only have come from the stream.
        RenderTexture* source = CreateObject<RenderTexture>();
        FillSampleRenderTexture(*source);
        bytes = WriteSampleRenderTextureBytes(*source, 0);
        DeleteObject(source);
    }
    RenderTexture* texture = CreateObject<RenderTexture>();
    {
        orvan::test::MemoryReadTransfer read(bytes);
        texture->TransferRead(read);
        ASSERT_FALSE(read.HadError());
    }
    orvan::test::LogCapture log;
    // Awake runs after the transfer, on the fields just read; the surfaces still wait for
    // Create().
    texture->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_STREQ(texture->GetName(), kSampleRenderTextureName);
    EXPECT_EQ(texture->GetDesc().width, 64);
    EXPECT_EQ(texture->GetDesc().depthFormat, 2);
    ASSERT_TRUE(texture->Create());
    ASSERT_NE(texture->GetDepthSurface(), nullptr);
    EXPECT_EQ(texture->GetColorSurface()->width, 64);

    // Cleared red with its right half green, then shown over the whole display.
    m_Device->StartFrame();
    RenderTexture::SetActive(texture);
    EXPECT_EQ(m_Device->QueryViewportRect(), (RectInt{0, 0, 64, 64}));
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // The scissor limits the second clear to columns 32 to 63. Shown 16 pixels wide, each display
    // pixel spans four texels, so the colour changes at x = 32 / 4 = 8.
    m_Device->EnableScissorRect(RectInt{32, 0, 32, 64});
    m_Device->ClearTargets(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    // Must be off before the display is drawn, or the same rectangle would clip the back buffer's
    // clear and blit.
    m_Device->DisableScissorTest();
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    ShowOnDisplay(texture->GetTextureID());
    ExpectLastFrame([](int32_t x, int32_t) { return x < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255}; });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    DeleteObject(texture);
}
