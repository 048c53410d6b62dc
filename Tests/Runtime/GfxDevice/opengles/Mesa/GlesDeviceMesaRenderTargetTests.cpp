// The GLES device on real Mesa renders into a render texture and then draws that texture to the
// display. A process of its own, like the other device tests that make a Mesa context.
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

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
    ASSERT_TRUE(m_Device->CaptureRectToRGBA(0, 0, 4, 2, pixels.data()));
    const uint32_t redBytes = 0xFF0000FFu;      // R, G, B, A in memory order on a little-endian host
    const uint32_t greenBytes = 0xFF00FF00u;
    EXPECT_EQ(pixels, (std::array<uint32_t, 8>{redBytes, redBytes, greenBytes, greenBytes, redBytes, redBytes, greenBytes, greenBytes}));

    GfxSamplerDesc point;
    point.filter = 0;
    point.wrapU = point.wrapV = 1;
    m_Device->ApplySamplerSettings(target->textureID, point);
    GlesBlitProgram blit;
    ASSERT_TRUE(blit.Create(*m_Device, true, false));

    m_Device->SetRenderTargets(m_Device->GetFramebufferManager().GetBackBufferSet());
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    m_Device->PrepareDraw();
    blit.Draw(*m_Device, target->textureID);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    ExpectLastFrame([](int32_t x, int32_t) { return x < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 255}; });
    EXPECT_EQ(api.glGetError(), GLenum(GL_NO_ERROR));
    blit.Destroy(*m_Device);
    m_Device->DisposeSurface(&target);
    EXPECT_EQ(target, nullptr);
}
