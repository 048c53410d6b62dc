// The recording fake's framebuffer copies and resolves, and the multisampled and multiview
// attachments that only some drivers offer.
#include "Tests/Support/GLES/RecordingGL.h"

namespace orvan::test
{
namespace
{
// Logs framebuffer copies, multisample resolves and the extension-only texture attachments,
// without touching any pixels or attachment state. Each entry formats its arguments through
// RecordGLCall, and AddRecordedResolveEntries publishes them by GL name.
int N(GLuint name) { return static_cast<int>(name); }

void GL_APIENTRY FakeCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y, GLsizei width, GLsizei height)
{
    // Destination level and offsets come before the source position, as in GL: copying from (8, 8)
    // to the origin logs 0, 0, 8, 8 after the level.
    RecordGLCall("glCopyTexSubImage2D(0x%04X, %d, %d, %d, %d, %d, %d, %d)", target, level, xOffset, yOffset, x, y, width, height);
}
void GL_APIENTRY FakeResolveMultisampleFramebufferAPPLE()
{
    // The call takes no arguments, so its place in the log among the framebuffer binds is what
    // shows which buffers it concerns.
    RecordGLCall("glResolveMultisampleFramebufferAPPLE()");
}
void GL_APIENTRY FakeFramebufferTexture2DMultisample(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level, GLsizei samples)
{
    // The logged name carries the EXT suffix that the function's own name lacks; it matches the
    // exported name.
    RecordGLCall("glFramebufferTexture2DMultisampleEXT(0x%04X, 0x%04X, 0x%04X, %d, %d, %d)", target, attachment, textureTarget, N(texture), level, samples);
}
void GL_APIENTRY FakeFramebufferTextureMultiview(GLenum target, GLenum attachment, GLuint texture, GLint level, GLint baseView, GLsizei views)
{
    RecordGLCall("glFramebufferTextureMultiviewOVR(0x%04X, 0x%04X, %d, %d, %d, %d)", target, attachment, N(texture), level, baseView, views);
}
void GL_APIENTRY FakeFramebufferTextureMultisampleMultiview(GLenum target, GLenum attachment, GLuint texture, GLint level, GLsizei samples, GLint baseView,
    GLsizei views)
{
    // Samples come before the base view here: 4 samples, base view 0 and 2 views end the line with
    // "4, 0, 2".
    RecordGLCall("glFramebufferTextureMultisampleMultiviewOVR(0x%04X, 0x%04X, %d, %d, %d, %d, %d)", target, attachment, N(texture), level, samples, baseView,
        views);
}
}

void AddRecordedResolveEntries(std::map<std::string, GlesProcAddress>& exports)
{
#define FAKE(name, function) exports[name] = reinterpret_cast<GlesProcAddress>(&function)
    FAKE("glCopyTexSubImage2D", FakeCopyTexSubImage2D);
    FAKE("glResolveMultisampleFramebufferAPPLE", FakeResolveMultisampleFramebufferAPPLE);
    FAKE("glFramebufferTexture2DMultisampleEXT", FakeFramebufferTexture2DMultisample);
    FAKE("glFramebufferTextureMultiviewOVR", FakeFramebufferTextureMultiview);
    FAKE("glFramebufferTextureMultisampleMultiviewOVR", FakeFramebufferTextureMultisampleMultiview);
#undef FAKE
}
}
