// The recording fake's texture attachments, texture copies, images and pixel read-back.
#include <cstring>

#include "Tests/Support/GLES/RecordingGL.h"

namespace orvan::test
{
namespace
{
// GLuint names are cast to int because the log formats print them with %d, so texture 7 reads as 7
// and name 0 as 0.
int N(GLuint name) { return static_cast<int>(name); }

void GL_APIENTRY FakeFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level)
{
    RecordGLCall("glFramebufferTexture2D(0x%04X, 0x%04X, 0x%04X, %d, %d)", target, attachment, textureTarget, N(texture), level);
}
void GL_APIENTRY FakeFramebufferTextureLayer(GLenum target, GLenum attachment, GLuint texture, GLint level, GLint layer)
{
    RecordGLCall("glFramebufferTextureLayer(0x%04X, 0x%04X, %d, %d, %d)", target, attachment, N(texture), level, layer);
}
// The six unnamed parameters are the x, y and z offsets of source and destination. They stay out
// of the log, so two copies that differ just in their offsets record the same text.
void GL_APIENTRY FakeCopyImageSubData(GLuint source, GLenum sourceTarget, GLint sourceLevel, GLint, GLint, GLint, GLuint destination,
    GLenum destinationTarget, GLint destinationLevel, GLint, GLint, GLint, GLsizei width, GLsizei height, GLsizei depth)
{
    RecordGLCall("glCopyImageSubData(%d, 0x%04X, %d, %d, 0x%04X, %d, %d, %d, %d)", N(source), sourceTarget, sourceLevel, N(destination), destinationTarget,
        destinationLevel, width, height, depth);
}
void GL_APIENTRY FakeBindImageTexture(GLuint unit, GLuint texture, GLint level, GLboolean layered, GLint layer, GLenum access, GLenum format)
{
    // The layered flag prints as a number, so GL_TRUE shows as 1 and GL_FALSE as 0.
    RecordGLCall("glBindImageTexture(%u, %d, %d, %d, %d, 0x%04X, 0x%04X)", unit, N(texture), level, layered, layer, access, format);
}
// Fills what it reads with 0x7F bytes, so a test sees which bytes were written.
void GL_APIENTRY FakeReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* data)
{
    // Recorded before the pointer and size checks, so a read with null data or an empty rectangle
    // still shows up in the log.
    RecordGLCall("glReadPixels(%d, %d, %d, %d, 0x%04X, 0x%04X)", x, y, width, height, format, type);
    // A texel counts as four floats for GL_FLOAT and four bytes for any other type, whatever the
    // format says. A 2 x 3 float read thus fills 2 * 3 * 16 = 96 bytes, and the buffer must hold
    // that many.
    const size_t texel = type == GL_FLOAT ? 16 : 4;
    // The sign checks come before the casts, since a negative size would turn into a huge size_t.
    if (data != nullptr && width > 0 && height > 0)
        std::memset(data, 0x7F, static_cast<size_t>(width) * static_cast<size_t>(height) * texel);
}
}

void AddRecordedTargetEntries(std::map<std::string, GlesProcAddress>& exports)
{
// The cast drops the signature, so whoever fetches an entry must cast it back to the exact GL
// function type before calling.
#define FAKE(name, function) exports[name] = reinterpret_cast<GlesProcAddress>(&function)
    FAKE("glFramebufferTexture2D", FakeFramebufferTexture2D);
    FAKE("glFramebufferTextureLayer", FakeFramebufferTextureLayer);
    FAKE("glReadPixels", FakeReadPixels);
    FAKE("glCopyImageSubData", FakeCopyImageSubData);
    FAKE("glBindImageTexture", FakeBindImageTexture);
#undef FAKE
}
}
