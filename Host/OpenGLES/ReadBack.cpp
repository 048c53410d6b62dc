// Reading a presented renderbuffer for the frame sink. The engine's GL back end caches bindings,
// so every binding and pack setting touched here is put back exactly as it was.
#include <GLES3/gl3.h>

#include "Host/FrameSink/FrameSink.h"
#include "Host/Foundation/Log.h"
#include "Host/OpenGLES/Context.h"

namespace host::gles
{
namespace
{
GLint GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The read-back state of an ES 3 context (an ES 2 context has only the framebuffer and alignment).
struct SavedPackState
{
    bool es3 = false;
    GLint readFramebuffer = 0;
    GLint packBuffer = 0;
    GLint alignment = 4;
    GLint rowLength = 0;
    GLint skipRows = 0;
    GLint skipPixels = 0;

    explicit SavedPackState(bool isEs3) : es3(isEs3)
    {
        readFramebuffer = GetInteger(es3 ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING);
        alignment = GetInteger(GL_PACK_ALIGNMENT);
        if (es3)
        {
            packBuffer = GetInteger(GL_PIXEL_PACK_BUFFER_BINDING);
            rowLength = GetInteger(GL_PACK_ROW_LENGTH);
            skipRows = GetInteger(GL_PACK_SKIP_ROWS);
            skipPixels = GetInteger(GL_PACK_SKIP_PIXELS);
        }
    }

    void SetTightPacking() const
    {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (es3)
        {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        }
    }

    ~SavedPackState()
    {
        glBindFramebuffer(es3 ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER, GLuint(readFramebuffer));
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        if (es3)
        {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(packBuffer));
            glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
            glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
            glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
        }
    }
};
}

bool Context::ReadBack(uint32_t renderbuffer, int32_t width, int32_t height, std::vector<uint8_t>& pixels)
{
    const size_t bytes = framesink::Rgba8ByteCount(width, height);
    if (bytes == 0)
        return false;
    const bool es3 = m_GlVersion >= 30;
    // On ES 2 there is one framebuffer binding for drawing and reading alike, and it is restored too.
    const GLenum target = es3 ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    SavedPackState saved(es3);
    if (m_ReadFramebuffer == 0)
        glGenFramebuffers(1, &m_ReadFramebuffer);
    glBindFramebuffer(target, m_ReadFramebuffer);
    glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    bool complete = glCheckFramebufferStatus(target) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        saved.SetTightPacking();
        pixels.resize(bytes);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    else
    {
        foundation::Log("Can't read renderbuffer %u back: its framebuffer is incomplete", renderbuffer);
    }
    // Detached so a renderbuffer the app deletes is really freed.
    glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    return complete;
}
}
