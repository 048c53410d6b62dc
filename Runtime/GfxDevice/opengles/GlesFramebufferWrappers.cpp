/*
 * Creates and deletes framebuffer and renderbuffer objects. A framebuffer travels as a name paired
 * with its context, because GL does not share framebuffers between contexts; a renderbuffer is a
 * plain name. Both delete paths unbind the object first and then overwrite the caller's handle, so
 * a second delete through the same handle does nothing.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

namespace
{
constexpr GLuint kNoName = ~0u;
}

GlesContextObject GlesApi::GenFramebuffer()
{
    GLuint name = 0;
    Call(glGenFramebuffers, 1, &name);
    return {name, m_CurrentContext};
}

void GlesApi::DeleteFramebuffer(GlesContextObject& handle, GLuint fallbackName, GlesPlatformContext fallbackContext)
{
    const GlesContextObject none{};
    if (handle.name == 0 || handle == none)
        return;
    // Falling back to the framebuffer being deleted would bind a dying name again, so that case
    // falls back to name 0.
    if (fallbackName == handle.name && fallbackContext == handle.context)
        fallbackName = 0;
    if (m_FramebufferBindings[0] == handle)
        BindFramebuffer(0, fallbackName, fallbackContext);
    if (m_FramebufferBindings[1] == handle)
        BindFramebuffer(1, fallbackName, fallbackContext);
    // Another context's object cannot be deleted from here; GL ignores the invalid name.
    const GLuint name = handle.context == m_CurrentContext ? handle.name : kNoName;
    Call(glDeleteFramebuffers, 1, &name);
    handle = none;
}

GLuint GlesApi::CreateRenderbuffer(int samples, int graphicsFormat, GLsizei width, GLsizei height)
{
    // The format indexes the translation table below, so a value outside it returns 0 before any
    // GL object is made.
    if (graphicsFormat < 0 || graphicsFormat >= kGlesGraphicsFormatCount)
        return 0;
    const GLenum internal = m_Translation->formats[graphicsFormat].internalFormat;
    GLuint name = 0;
    Call(glGenRenderbuffers, 1, &name);
    Call(glBindRenderbuffer, static_cast<GLenum>(GL_RENDERBUFFER), name);
    // A request for 4 samples gets single-sample storage when the context lacks multisampling or
    // the entry point was not loaded.
    if (samples > 1 && Caps().hasMultisample && glRenderbufferStorageMultisample != nullptr)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
    else
        Call(glRenderbufferStorage, static_cast<GLenum>(GL_RENDERBUFFER), internal, width, height);
    Call(glBindRenderbuffer, static_cast<GLenum>(GL_RENDERBUFFER), 0u);
    return name;
}

void GlesApi::DeleteRenderbuffer(GLuint& name)
{
    if (name == 0 || name == kNoName)
        return;
    Call(glBindRenderbuffer, static_cast<GLenum>(GL_RENDERBUFFER), 0u);
    Call(glDeleteRenderbuffers, 1, &name);
    name = kNoName;
}
