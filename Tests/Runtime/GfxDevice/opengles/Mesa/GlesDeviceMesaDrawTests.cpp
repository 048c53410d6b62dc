// The GLES device on real Mesa draws a texture with its blit program. A process of its own: each
// device test makes a Mesa context, and the leak checker fails on exit with more of them alive.
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesDeviceMesaFixture.h"

TEST_F(GlesDeviceOnMesa, ATexturedTriangleShowsTheCheckerTexelForTexel)
{
    LoadCheckerTexture(7);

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

    ExpectLastFrameIsChecker();
    EXPECT_EQ(m_Device->GetApi().glGetError(), GLenum(GL_NO_ERROR));
    blit.Destroy(*m_Device);
    m_Device->ReleaseTexture(7);
}
