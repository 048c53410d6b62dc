/*
 * Opens an EGL context of the wanted version before a test, starts a GlesApi on it, and takes both
 * down afterwards. A test may use m_Api only once SetUp has succeeded. MakeColorTarget then gives
 * it a framebuffer to draw into, and ReadPixel reads single pixels back from whatever framebuffer
 * is bound for reading.
 */
#include "Tests/Runtime/GfxDevice/opengles/Mesa/GlesMesaFixture.h"

#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Tests/Support/GLES/EglTestContext.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::EglTestContext;

GlesMesaFixture::GlesMesaFixture(const char* esVersion, GlesContextLevel requestedLevel)
    : m_Version(esVersion)
    , m_RequestedLevel(requestedLevel)
{
}

void GlesMesaFixture::SetUp()
{
    ASSERT_TRUE(EglTestContext::Open(m_Version)) << EglTestContext::Error();
    EglTestContext::InstallResolver();
    m_Api = std::make_unique<GlesApi>();
    m_Level = m_RequestedLevel;
    // The start-up prints the driver's identity and extensions to the console.
    orvan::test::LogCapture log;
    ASSERT_TRUE(m_Api->Init(GetGraphicsCaps(), m_Level, EglTestContext::Context()));
    EXPECT_EQ(log.Count(), 0u);
}

void GlesMesaFixture::TearDown()
{
    // GoogleTest calls TearDown even when SetUp failed, so m_Api is still null here if the context
    // did not open. The GL objects go before m_Api.reset(), since deleting them needs its entry
    // points.
    if (m_Api != nullptr)
    {
        if (m_Framebuffer != 0)
            m_Api->glDeleteFramebuffers(1, &m_Framebuffer);
        if (m_Renderbuffer != 0)
            m_Api->glDeleteRenderbuffers(1, &m_Renderbuffer);
        EXPECT_TRUE(m_Api->CheckErrors("test teardown", __FILE__, __LINE__));
    }
    m_Api.reset();
    SetGlesProcResolver(nullptr);
}

GLuint GlesMesaFixture::MakeColorTarget(int width, int height)
{
    GlesApi& gl = *m_Api;
    gl.glGenRenderbuffers(1, &m_Renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    // OpenGL ES 2.0 core has no eight-bit RGBA renderbuffer format, so at that level colours read
    // back with only four bits per channel.
    gl.glRenderbufferStorage(GL_RENDERBUFFER, m_Level == kGlesLevelES2 ? GL_RGBA4 : GL_RGBA8, width, height);
    gl.glGenFramebuffers(1, &m_Framebuffer);
    gl.BindFramebuffer(0, m_Framebuffer, gl.GetCurrentContext());
    gl.BindFramebuffer(1, m_Framebuffer, gl.GetCurrentContext());
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
    EXPECT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gl.glViewport(0, 0, width, height);
    return m_Framebuffer;
}

void GlesMesaFixture::ReadPixel(int x, int y, unsigned char rgba[4]) const
{
    m_Api->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
