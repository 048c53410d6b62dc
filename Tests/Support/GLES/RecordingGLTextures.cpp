// The recording fake's texture and sampler entries.
#include <cstdarg>
#include <cstdio>

#include "Tests/Support/GLES/RecordingGL.h"

namespace orvan::test
{
namespace
{
// The separate declaration carries the printf attribute: argument 1 is the format and checking
// starts at argument 2, so the compiler can warn when a log format and its values disagree.
void Rec(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Rec(const char* format, ...)
{
    // With no current recorder the call is dropped, and the fake entries can still be called.
    RecordingGL* gl = RecordingGL::Current();
    if (gl == nullptr)
        return;
    // vsnprintf cuts longer text to 511 characters plus the terminator, so a call with many
    // arguments can't overrun the buffer.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    gl->Record(text);
}

int N(GLuint name) { return static_cast<int>(name); }
// Data pointers print as "data" or "null": the address itself never matters to a test.
const char* D(const void* data) { return data != nullptr ? "data" : "null"; }

// Names come from the current recorder's NextName, the same source the sampler entry uses, so
// textures and samplers share one sequence. Without a recorder each name is 0, which GL never
// hands out for a real texture.
void GL_APIENTRY FakeGenTextures(GLsizei count, GLuint* names)
{
    for (GLsizei i = 0; i < count; ++i)
        names[i] = RecordingGL::Current() != nullptr ? RecordingGL::Current()->NextName() : 0;
    // The log holds the count but not the names; a test takes those from the array it passed in.
    Rec("glGenTextures(%d)", count);
}
// Logs the count and the first name: deleting textures 5 and 6 in one call reads
// "glDeleteTextures(2, 5)", and 6 doesn't appear.
void GL_APIENTRY FakeDeleteTextures(GLsizei count, const GLuint* names) { Rec("glDeleteTextures(%d, %d)", count, N(names[0])); }
void GL_APIENTRY FakeGenSamplers(GLsizei count, GLuint* names)
{
    for (GLsizei i = 0; i < count; ++i)
        names[i] = RecordingGL::Current() != nullptr ? RecordingGL::Current()->NextName() : 0;
    Rec("glGenSamplers(%d)", count);
}
// As with textures, a batch shows its count and first name, so names must hold at least one entry.
void GL_APIENTRY FakeDeleteSamplers(GLsizei count, const GLuint* names) { Rec("glDeleteSamplers(%d, %d)", count, N(names[0])); }
// Answers the scripted integer of the same name (0 when none), so a test can say a texture is immutable.
void GL_APIENTRY FakeGetTexParameteriv(GLenum, GLenum name, GLint* value)
{
    *value = 0;
    // The lookup goes by parameter name alone, so all targets and textures get the same answer.
    // The query itself isn't logged, which keeps it out of the call sequences a test compares.
    if (RecordingGL::Current() != nullptr)
        RecordingGL::Current()->GetInteger(name, value);
}
// The value prints in hex because it is mostly an enum: GL_LINEAR reads as 0x2601. Plain numbers
// get the same form, so a maximum level of 4 reads as 0x0004 and -1 as 0xFFFFFFFF.
void GL_APIENTRY FakeTexParameteri(GLenum target, GLenum name, GLint value) { Rec("glTexParameteri(0x%04X, 0x%04X, 0x%04X)", target, name, value); }
// %g drops trailing zeros, so 16.0f is logged as "16" and 0.5f as "0.5".
void GL_APIENTRY FakeTexParameterf(GLenum target, GLenum name, GLfloat value) { Rec("glTexParameterf(0x%04X, 0x%04X, %g)", target, name, value); }
void GL_APIENTRY FakeSamplerParameteri(GLuint sampler, GLenum name, GLint value) { Rec("glSamplerParameteri(%d, 0x%04X, 0x%04X)", N(sampler), name, value); }
// Records the call and changes no answer: a later immutability query through FakeGetTexParameteriv
// still returns what the test scripted, not something this call set.
void GL_APIENTRY FakeTexStorage2D(GLenum target, GLsizei levels, GLenum internal, GLsizei w, GLsizei h)
{
    Rec("glTexStorage2D(0x%04X, %d, 0x%04X, %d, %d)", target, levels, internal, w, h);
}
void GL_APIENTRY FakeTexStorage3D(GLenum target, GLsizei levels, GLenum internal, GLsizei w, GLsizei h, GLsizei d)
{
    Rec("glTexStorage3D(0x%04X, %d, 0x%04X, %d, %d, %d)", target, levels, internal, w, h, d);
}
// internal is a GLint here, unlike in the storage calls, yet it is logged in the same hex form so
// that formats compare alike in both.
void GL_APIENTRY FakeTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, const void* data)
{
    Rec("glTexImage2D(0x%04X, %d, 0x%04X, %d, %d, %d, 0x%04X, 0x%04X, %s)", target, level, internal, w, h, border, format, type, D(data));
}
void GL_APIENTRY FakeTexImage3D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLsizei d, GLint border, GLenum format, GLenum type,
                                const void* data)
{
    Rec("glTexImage3D(0x%04X, %d, 0x%04X, %d, %d, %d, %d, 0x%04X, 0x%04X, %s)", target, level, internal, w, h, d, border, format, type, D(data));
}
// Offsets come before sizes in the log: an 8 x 4 update at (16, 32) of level 0 has "0, 16, 32, 8,
// 4" after the target.
void GL_APIENTRY FakeTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* data)
{
    Rec("glTexSubImage2D(0x%04X, %d, %d, %d, %d, %d, 0x%04X, 0x%04X, %s)", target, level, x, y, w, h, format, type, D(data));
}
void GL_APIENTRY FakeTexSubImage3D(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLenum format, GLenum type,
                                   const void* data)
{
    Rec("glTexSubImage3D(0x%04X, %d, %d, %d, %d, %d, %d, %d, 0x%04X, 0x%04X, %s)", target, level, x, y, z, w, h, d, format, type, D(data));
}
// size is the byte count the caller worked out for the compressed data. It is logged in decimal
// and not checked against the dimensions, so a test can compare it itself.
void GL_APIENTRY FakeCompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border, GLsizei size, const void* data)
{
    Rec("glCompressedTexImage2D(0x%04X, %d, 0x%04X, %d, %d, %d, %d, %s)", target, level, internal, w, h, border, size, D(data));
}
// The compressed format stands between the rectangle and the byte size, following the GL argument
// order, where the full-image call has it right after the level.
void GL_APIENTRY FakeCompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum internal, GLsizei size,
                                             const void* data)
{
    Rec("glCompressedTexSubImage2D(0x%04X, %d, %d, %d, %d, %d, 0x%04X, %d, %s)", target, level, x, y, w, h, internal, size, D(data));
}
void GL_APIENTRY FakeGenerateMipmap(GLenum target) { Rec("glGenerateMipmap(0x%04X)", target); }
}

// Adds to the map it is given and overwrites entries of the same name, so when several sources
// fill one map the last one wins.
void AddRecordedTextureEntries(std::map<std::string, GlesProcAddress>& exports)
{
// The string is the name the code under test looks up, so it must match the GL entry point
// exactly.
#define FAKE(name, function) exports[name] = reinterpret_cast<GlesProcAddress>(&function)
    FAKE("glGenTextures", FakeGenTextures);
    FAKE("glDeleteTextures", FakeDeleteTextures);
    FAKE("glGenSamplers", FakeGenSamplers);
    FAKE("glDeleteSamplers", FakeDeleteSamplers);
    FAKE("glGetTexParameteriv", FakeGetTexParameteriv);
    FAKE("glTexParameteri", FakeTexParameteri);
    FAKE("glTexParameterf", FakeTexParameterf);
    FAKE("glSamplerParameteri", FakeSamplerParameteri);
    FAKE("glTexStorage2D", FakeTexStorage2D);
    FAKE("glTexStorage3D", FakeTexStorage3D);
    FAKE("glTexImage2D", FakeTexImage2D);
    FAKE("glTexImage3D", FakeTexImage3D);
    FAKE("glTexSubImage2D", FakeTexSubImage2D);
    FAKE("glTexSubImage3D", FakeTexSubImage3D);
    FAKE("glCompressedTexImage2D", FakeCompressedTexImage2D);
    FAKE("glCompressedTexSubImage2D", FakeCompressedTexSubImage2D);
    FAKE("glGenerateMipmap", FakeGenerateMipmap);
#undef FAKE
}
}
