// The GLES device on real Mesa renders into render textures, draws them to the display, reads them
// back into images and grabs them into other render textures. A process of its own, like the other
// device tests that make a Mesa context.
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

// Takes one red and green picture through three steps: cleared into a texture, read back while
// that is bound, then drawn over the whole display. Since the read-back is checked first, a wrong
// frame at the end points to the drawing and not to the rendering.
TEST_F(GlesDeviceOnMesa, WhatIsRenderedIntoARenderTextureIsWhatTheDisplayShowsOfIt)
{
    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 1.0f);
    const ColorRGBAf green(0.0f, 1.0f, 0.0f, 1.0f);
    RenderSurfaceBase* target = m_Device->MakeColorSurface(0, 4, 2, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->textureID, 0u);

    m_Device->StartFrame();
    RenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    m_Device->ClearTargets(kGfxClearColor, red, 1.0f, 0);
    // The right half green: a scissored clear.
    m_Device->EnableScissorRect(RectInt{2, 0, 2, 2});
    m_Device->ClearTargets(kGfxClearColor, green, 1.0f, 0);
    m_Device->DisableScissorTest();
    GlesApi& api = m_Device->GetApi();
    ASSERT_EQ(api.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    // Read back while it is bound: bottom row first, left to right.
    std::array<uint32_t, 8> pixels{};
    // Reads the bound target, so this has to come before the back buffer is bound below.
    ASSERT_TRUE(m_Device->CaptureRectToRGBA(0, 0, 4, 2, pixels.data()));
    const uint32_t redBytes = 0xFF0000FFu;      // R, G, B, A in memory order on a little-endian host
    const uint32_t greenBytes = 0xFF00FF00u;
    EXPECT_EQ(pixels, (std::array<uint32_t, 8>{redBytes, redBytes, greenBytes, greenBytes, redBytes, redBytes, greenBytes, greenBytes}));

    // The 4x2 texture is enlarged four times in each direction. Point sampling keeps the colour
    // edge sharp; blending neighbouring texels would give mixed columns around it, and the exact
    // comparison would fail.
    GfxSamplerDesc point;
    point.filter = 0;
    point.wrapU = point.wrapV = 1;
    m_Device->ApplySamplerSettings(target->textureID, point);
    GlesBlitProgram blit;
    ASSERT_TRUE(blit.Create(*m_Device, true, false));

    // The target has to be unbound before the blit samples it, because GL leaves the result
    // undefined when a texture is read while it is being rendered to.
    m_Device->SetRenderTargets(m_Device->GetFramebufferManager().GetBackBufferSet());
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    m_Device->PrepareDraw();
    blit.Draw(*m_Device, target->textureID);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    // Texture column 2 of 4 lands on display column 8 of 16. The row is ignored because both rows
    // of the texture are alike.
    ExpectLastFrame([](int32_t x, int32_t) { return x < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255}; });
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    blit.Destroy(*m_Device);
    // Takes the pointer's address and sets it to null, as the next line checks.
    m_Device->DisposeSurface(&target);
    EXPECT_EQ(target, nullptr);
}

namespace
{
using Texel = std::array<uint8_t, 4>;
constexpr Texel kRed{255, 0, 0, 255};
constexpr Texel kGreen{0, 255, 0, 255};

// Binds `target` and clears it red, with its right half green.
void ClearRedWithGreenRightHalf(GfxDeviceGLES& device, RenderSurfaceBase* target)
{
    // Leaves the target bound with the scissor off, and callers rely on that: they read or grab
    // straight afterwards without binding again.
    RenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.ClearTargets(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // Start and width are both half the width, so the width must be even. At 4 the green covers
    // columns 2 and 3, but at 5 it would also stop at column 3 and leave column 4 red.
    device.EnableScissorRect(RectInt{target->width / 2, 0, target->width / 2, target->height});
    device.ClearTargets(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device.DisableScissorTest();
}

// Every pixel of the bound target, read as RGBA bytes, bottom row first.
std::vector<Texel> ReadBoundTarget(GfxDeviceGLES& device, int width, int height)
{
    std::vector<Texel> pixels(static_cast<size_t>(width * height));
    // A Texel is four bytes, the size of one packed pixel, so the capture fills the vector
    // exactly. Compared as bytes, the result does not depend on the host's byte order. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(device.CaptureRectToRGBA(0, 0, width, height, reinterpret_cast<uint32_t*>(pixels.data())));
    return pixels;
}

// A 4x2 colour target whose storage is a 4-sample renderbuffer, as multisampled display surfaces are.
RenderSurfaceBase* MakeMultisampledTarget(GfxDeviceGLES& device)
{
    // The record is filled by hand so that its storage can be a renderbuffer instead of a texture.
    // The size and sample count set here have to agree with those given to CreateRenderbuffer, and
    // the cast relies on the GLES device's records being RenderSurfaceGLES objects.
    RenderSurfaceBase* surface = device.AllocateSurfaceRecord(true);
    surface->width = surface->scaledWidth = 4;
    surface->height = surface->scaledHeight = 2;
    surface->depth = 1;
    surface->samples = 4;
    surface->dim = kTexDim2D;
    static_cast<RenderSurfaceGLES*>(surface)->renderbuffer = device.GetApi().CreateRenderbuffer(4, kFormatRGBA8_UNorm, 4, 2);
    device.CreateColorSurfaceStorage(surface, kFormatRGBA8_UNorm);
    return surface;
}
}

TEST_F(GlesDeviceOnMesa, PixelsAreReadIntoTheImagesFormatAtTheDestinationPosition)
{
    RenderSurfaceBase* target = m_Device->MakeColorSurface(0, 4, 2, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
    m_Device->StartFrame();
    ClearRedWithGreenRightHalf(*m_Device, target);

    // A 5x3 BGRA image, the 2x2 rectangle at (1, 0) of the target placed at (3, 1).
    std::vector<uint8_t> storage(5 * 3 * 4, 0x11);
    ImageReference image;
    InitImageReference(image, 5, 3, 5 * 4, kTexFormatBGRA32, storage.data());
    // Source columns 1 and 2 lie on either side of the colour edge, so image column 3 must turn
    // out red and column 4 green. A source offset that was one column out would give two equal
    // columns.
    ASSERT_TRUE(m_Device->ReadPixelsIntoImage(image, 1, 0, 2, 2, 3, 1));
    const std::array<uint8_t, 4> redBGRA{0, 0, 255, 255};
    const std::array<uint8_t, 4> greenBGRA{0, 255, 0, 255};
    const std::array<uint8_t, 4> untouched{0x11, 0x11, 0x11, 0x11};
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            std::array<uint8_t, 4> pixel;
            std::copy_n(storage.begin() + (y * 5 + x) * 4, 4, pixel.begin());
            // The rectangle reaches the image's far edges, as 3 + 2 = 5 and 1 + 2 = 3, so only
            // lower bounds need testing. The other eleven pixels must keep their fill, which also
            // shows that rows are placed by the image's stride.
            const bool inside = x >= 3 && y >= 1;
            EXPECT_EQ(pixel, !inside ? untouched : (x == 3 ? redBGRA : greenBGRA)) << "at " << x << ", " << y;
        }
    }

    // A float target reads as floats into a float image.
    RenderSurfaceBase* hdr = m_Device->MakeColorSurface(0, 2, 1, 1, 1, kTexDim2D, kFormatRGBA16_SFloat, 0);
    RenderTargetSetup setup;
    setup.color[0] = hdr;
    setup.colorCount = 1;
    m_Device->SetRenderTargets(setup);
    // 2.0 and -1.0 lie outside the range of an 8-bit channel, so a read that went through bytes
    // would clamp them. All four values are exact in half floats, which allows the comparison by
    // equality.
    m_Device->ClearTargets(kGfxClearColor, ColorRGBAf(0.25f, 2.0f, -1.0f, 0.5f), 1.0f, 0);
    std::array<float, 8> floats{};
    ImageReference floatImage;
    InitImageReference(floatImage, 2, 1, 2 * 16, kTexFormatRGBAFloat, floats.data());
    ASSERT_TRUE(m_Device->ReadPixelsIntoImage(floatImage, 0, 0, 2, 1, 0, 0));
    EXPECT_EQ(floats, (std::array<float, 8>{0.25f, 2.0f, -1.0f, 0.5f, 0.25f, 2.0f, -1.0f, 0.5f}));

    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    // The back buffer is bound first so that neither surface is the active target when it is
    // disposed of.
    m_Device->SetRenderTargets(m_Device->GetFramebufferManager().GetBackBufferSet());
    m_Device->DisposeSurface(&hdr);
    m_Device->DisposeSurface(&target);
}

TEST_F(GlesDeviceOnMesa, AMultisampledTargetIsResolvedBeforeItIsReadAndWhenItIsGrabbed)
{
    RenderSurfaceBase* msaa = MakeMultisampledTarget(*m_Device);
    RenderSurfaceBase* copy = m_Device->MakeColorSurface(0, 4, 2, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
    m_Device->StartFrame();
    ClearRedWithGreenRightHalf(*m_Device, msaa);
    const std::vector<Texel> expected{kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen};
    // GL does not read pixels straight from a multisampled framebuffer, so the capture depends on
    // a resolve. The colour edge falls between pixels, so the four samples of a pixel agree and
    // the resolved colours are exact. The multisampled target must still be bound afterwards,
    // because the grab below copies from the current target.
    EXPECT_EQ(ReadBoundTarget(*m_Device, 4, 2), expected);

    // The whole target in the same format resolves straight into the render texture.
    m_Device->CopyFramebufferToSurface(copy, nullptr, 0, 0, 4, 2);
    RenderTargetSetup setup;
    setup.color[0] = copy;
    setup.colorCount = 1;
    // Binding the copy makes the next read-back show the grabbed pixels and not the multisampled
    // source again.
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(ReadBoundTarget(*m_Device, 4, 2), expected);

    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    m_Device->SetRenderTargets(m_Device->GetFramebufferManager().GetBackBufferSet());
    m_Device->DisposeSurface(&copy);
    m_Device->DisposeSurface(&msaa);
}

TEST_F(GlesDeviceOnMesa, GrabbingARectangleCopiesItIntoTheRenderTexture)
{
    // From a render texture the copy is drawn; from the display's renderbuffer it is copied.
    RenderSurfaceBase* source = m_Device->MakeColorSurface(0, 4, 2, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
    RenderSurfaceBase* fromTexture = m_Device->MakeColorSurface(0, 2, 2, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
    RenderSurfaceBase* fromDisplay = m_Device->MakeColorSurface(0, 2, 2, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
    m_Device->StartFrame();
    ClearRedWithGreenRightHalf(*m_Device, source);
    // Columns 1 and 2 of the source are grabbed, one red and one green.
    m_Device->CopyFramebufferToSurface(fromTexture, nullptr, 1, 0, 2, 2);

    m_Device->SetRenderTargets(m_Device->GetFramebufferManager().GetBackBufferSet());
    m_Device->ClearTargets(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    // The display is cleared in the opposite order, green first and then red on the left half,
    // which gives the same arrangement with its edge at column 8.
    m_Device->EnableScissorRect(RectInt{0, 0, 8, 8});
    m_Device->ClearTargets(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->DisableScissorTest();
    // Columns 7 and 8 lie on either side of that edge, so both copies must hold red then green in
    // each row, and the loop below can use one expected result.
    m_Device->CopyFramebufferToSurface(fromDisplay, nullptr, 7, 3, 2, 2);

    for (RenderSurfaceBase* copy : {fromTexture, fromDisplay})
    {
        RenderTargetSetup setup;
        setup.color[0] = copy;
        setup.colorCount = 1;
        m_Device->SetRenderTargets(setup);
        EXPECT_EQ(ReadBoundTarget(*m_Device, 2, 2), (std::vector<Texel>{kRed, kGreen, kRed, kGreen}));
    }

    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    m_Device->SetRenderTargets(m_Device->GetFramebufferManager().GetBackBufferSet());
    // Only the loop's copy of each pointer is cleared here; the three locals keep their old values
    // and are not used again.
    for (RenderSurfaceBase* surface : {source, fromTexture, fromDisplay})
        m_Device->DisposeSurface(&surface);
}

TEST_F(GlesDeviceOnMesa, AFramebufferTakesTheLabelAllItsAttachmentsShare)
{
    GlesApi& api = m_Device->GetApi();
    ASSERT_TRUE(api.Caps().gles.hasDebugLabel);
    RenderSurfaceBase* first = m_Device->MakeColorSurface(0, 4, 2, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
    RenderSurfaceBase* second = m_Device->MakeColorSurface(0, 4, 2, 1, 1, kTexDim2D, kFormatRGBA8_UNorm, 0);
    // Labels are attached to GL object names, so the native handle, which carries the name as a
    // pointer, is turned back into an integer.
    auto textureName = [&](const RenderSurfaceBase* surface) { return static_cast<GLuint>(reinterpret_cast<uintptr_t>(m_Device->QueryNativeTexture(surface->textureID))); };
    // Labels both textures, then gets a framebuffer with the two attached and returns that
    // framebuffer's label. The textures have to be labelled first, because the framebuffer's label
    // comes from theirs.
    auto framebufferLabel = [&](const char* firstLabel, const char* secondLabel) {
        api.SetObjectLabel(kGlesLabelTexture, textureName(first), firstLabel);
        api.SetObjectLabel(kGlesLabelTexture, textureName(second), secondLabel);
        RenderTargetSetup setup;
        setup.color[0] = first;
        setup.color[1] = second;
        setup.colorCount = 2;
        // This compares addresses, not text. The shared pointer gives mip 0 and the two different
        // literals give mip 1. With the same key, the second call could get the first framebuffer
        // back, label included.
        setup.mipLevel = firstLabel == secondLabel ? 0 : 1;  // a new key, so a new framebuffer
        const GlesContextObject framebuffer = m_Device->GetFramebufferManager().GetOrCreateFramebuffer(setup);
        char label[129] = {};
        GLsizei length = 0;
        api.GetObjectLabel(kGlesLabelFramebuffer, framebuffer.name, sizeof(label), &length, label);
        return std::string(label, static_cast<size_t>(length));
    };
    // One named pointer is passed twice because two equal literals need not share an address, and
    // the comparison in the lambda needs them to.
    static const char* const kShadow = "Shadow";
    EXPECT_EQ(framebufferLabel(kShadow, kShadow), "Shadow");
    {
        orvan::test::LogCapture warnings;   // mip 1 of a one-mip texture renders into mip 0
        // With different labels on its attachments the framebuffer gets none, so the length is 0
        // and the string is empty.
        EXPECT_EQ(framebufferLabel("Shadow", "Sky"), "");
    }
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    // The setups only went to GetOrCreateFramebuffer and never to SetRenderTargets, so neither
    // surface is the active target and the back buffer need not be bound first.
    m_Device->DisposeSurface(&second);
    m_Device->DisposeSurface(&first);
}
