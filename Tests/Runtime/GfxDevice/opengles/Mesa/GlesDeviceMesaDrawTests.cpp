// The GLES device on real Mesa draws a texture with its blit program. A process of its own: each
// device test makes a Mesa context, and the leak checker fails on exit with more of them alive.
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

TEST_F(GlesDeviceOnMesa, ATexturedTriangleShowsTheCheckerTexelForTexel)
{
    // 4x2 texels, each covering 4x4 pixels of the 16x8 display; row 0 is the bottom row in GL.
    const std::array<std::array<uint8_t, 4>, 8> texels = {{
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255},
        {128, 64, 32, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
    }};
    std::vector<uint8_t> data;
    for (const auto& texel : texels)
        data.insert(data.end(), texel.begin(), texel.end());
    TextureUploadDesc desc;
    desc.data = data.data();
    desc.dataSize = desc.sliceSize = data.size();
    desc.width = 4;
    desc.height = 2;
    desc.format = kFormatRGBA8_UNorm;
    m_Device->LoadTexture2D(7, desc);
    GfxSamplerDesc point;
    point.filter = 0;
    point.wrapU = point.wrapV = 1;
    m_Device->ApplySamplerSettings(7, point);

    GlesBlitProgram blit;
    ASSERT_TRUE(blit.Create(*m_Device, true, false)); // the engine's own GLSL ES 3.00 shader
    GLint linked = GL_FALSE;
    m_Device->GetApi().glGetProgramiv(blit.program, GL_LINK_STATUS, &linked);
    ASSERT_EQ(linked, GL_TRUE);

    m_Device->StartFrame();
    m_Device->ClearTargets(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    m_Device->SetViewportRect(RectInt{0, 0, 16, 8});
    m_Device->PrepareDraw();
    blit.Draw(*m_Device, 7);
    m_Device->FinishFrame();
    m_Device->PresentBackBuffer();

    // Each texel covers 4x4 pixels; the first texel row of the data is the bottom of the frame.
    ExpectLastFrame([&](int32_t x, int32_t y) { return texels[static_cast<size_t>((7 - y) / 4 * 4 + x / 4)]; });
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    blit.Destroy(*m_Device);
    m_Device->ReleaseTexture(7);
}
