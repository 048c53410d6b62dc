// The recording fake's texture, sampler, shader, program and framebuffer-blit entries.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <string>

#include "Tests/Support/GLES/RecordingGL.h"

namespace orvan::test
{
namespace
{
// Turns texture, sampler, shader, program and blit calls into log text on the current RecordingGL,
// and answers the status and info-log queries from its script. The creating entries draw names
// from one counter on that fake, so a texture and a shader made on the same fake get different
// numbers. Most entries just format their arguments and hand them to RecordFormatted, while the
// queries write to the caller's memory and log nothing. AddRecordedObjectEntries publishes the
// functions by GL name.
void Rec(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Rec(const char* format, ...)
{
    // A variadic function cannot pass its "..." on to another, so the arguments travel as a
    // va_list, which must be closed in this same function.
    va_list args;
    va_start(args, format);
    RecordingGL::RecordFormatted(format, args);
    va_end(args);
}

// Names print with %d, so the unsigned value is converted to match the format check on Rec.
int N(GLuint name) { return static_cast<int>(name); }
// Data pointers print as "data" or "null": the address itself never matters to a test.
const char* D(const void* data) { return data != nullptr ? "data" : "null"; }

void GL_APIENTRY FakeGenTextures(GLsizei count, GLuint* names)
{
    // NextName increments before it returns, so three names on a new fake are 1, 2 and 3. Without
    // a current fake each slot gets 0, the name GL reserves.
    for (GLsizei i = 0; i < count; ++i)
        names[i] = RecordingGL::Current() != nullptr ? RecordingGL::Current()->NextName() : 0;
    // Only the count is logged; a test reads the names themselves from its own array.
    Rec("glGenTextures(%d)", count);
}
// The first name is read whatever the count, so callers must pass at least one. Deleting 4 and 5
// together logs "glDeleteTextures(2, 4)".
void GL_APIENTRY FakeDeleteTextures(GLsizei count, const GLuint* names) { Rec("glDeleteTextures(%d, %d)", count, N(names[0])); }
void GL_APIENTRY FakeGenSamplers(GLsizei count, GLuint* names)
{
    // Samplers share the counter with textures: after two textures on a new fake, the first
    // sampler is 3.
    for (GLsizei i = 0; i < count; ++i)
        names[i] = RecordingGL::Current() != nullptr ? RecordingGL::Current()->NextName() : 0;
    Rec("glGenSamplers(%d)", count);
}
void GL_APIENTRY FakeDeleteSamplers(GLsizei count, const GLuint* names) { Rec("glDeleteSamplers(%d, %d)", count, N(names[0])); }
// Answers the scripted integer of the same name (0 when none), so a test can say a texture is immutable.
void GL_APIENTRY FakeGetTexParameteriv(GLenum, GLenum name, GLint* value)
{
    *value = 0;
    // The target is ignored, so a scripted value holds for whichever texture is bound.
    if (RecordingGL::Current() != nullptr)
        RecordingGL::Current()->GetInteger(name, value);
}
// The value prints in hex because it is often an enum: GL_LINEAR logs as 0x2601, while a plain
// level of 4 logs as 0x0004.
void GL_APIENTRY FakeTexParameteri(GLenum target, GLenum name, GLint value) { Rec("glTexParameteri(0x%04X, 0x%04X, 0x%04X)", target, name, value); }
// %g drops trailing zeros, so expected text must say 4 for 4.0 and 0.5 for 0.5.
void GL_APIENTRY FakeTexParameterf(GLenum target, GLenum name, GLfloat value) { Rec("glTexParameterf(0x%04X, 0x%04X, %g)", target, name, value); }
void GL_APIENTRY FakeSamplerParameteri(GLuint sampler, GLenum name, GLint value) { Rec("glSamplerParameteri(%d, 0x%04X, 0x%04X)", N(sampler), name, value); }
void GL_APIENTRY FakeTexStorage2D(GLenum target, GLsizei levels, GLenum internal, GLsizei w, GLsizei h)
{
    Rec("glTexStorage2D(0x%04X, %d, 0x%04X, %d, %d)", target, levels, internal, w, h);
}
void GL_APIENTRY FakeTexStorage3D(GLenum target, GLsizei levels, GLenum internal, GLsizei w, GLsizei h, GLsizei d)
{
    Rec("glTexStorage3D(0x%04X, %d, 0x%04X, %d, %d, %d)", target, levels, internal, w, h, d);
}
void GL_APIENTRY FakeTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, const void* data)
{
    // GL declares this internal format as a signed int, but it prints in hex so that GL_RGBA8
    // reads 0x8058 here just as it does in glTexStorage2D.
    Rec("glTexImage2D(0x%04X, %d, 0x%04X, %d, %d, %d, 0x%04X, 0x%04X, %s)", target, level, internal, w, h, border, format, type, D(data));
}
void GL_APIENTRY FakeTexImage3D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLsizei d, GLint border, GLenum format, GLenum type,
                                const void* data)
{
    Rec("glTexImage3D(0x%04X, %d, 0x%04X, %d, %d, %d, %d, 0x%04X, 0x%04X, %s)", target, level, internal, w, h, d, border, format, type, D(data));
}
void GL_APIENTRY FakeTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void* data)
{
    Rec("glTexSubImage2D(0x%04X, %d, %d, %d, %d, %d, 0x%04X, 0x%04X, %s)", target, level, x, y, w, h, format, type, D(data));
}
void GL_APIENTRY FakeTexSubImage3D(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLenum format, GLenum type,
                                   const void* data)
{
    Rec("glTexSubImage3D(0x%04X, %d, %d, %d, %d, %d, %d, %d, 0x%04X, 0x%04X, %s)", target, level, x, y, z, w, h, d, format, type, D(data));
}
void GL_APIENTRY FakeCompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border, GLsizei size, const void* data)
{
    // The byte size is logged but the bytes are not, so a test can check the computed size and not
    // the content.
    Rec("glCompressedTexImage2D(0x%04X, %d, 0x%04X, %d, %d, %d, %d, %s)", target, level, internal, w, h, border, size, D(data));
}
void GL_APIENTRY FakeCompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum internal, GLsizei size,
                                             const void* data)
{
    Rec("glCompressedTexSubImage2D(0x%04X, %d, %d, %d, %d, %d, 0x%04X, %d, %s)", target, level, x, y, w, h, internal, size, D(data));
}
void GL_APIENTRY FakeGenerateMipmap(GLenum target) { Rec("glGenerateMipmap(0x%04X)", target); }

GLuint GL_APIENTRY FakeCreateShader(GLenum type)
{
    // The name is taken before logging so the line can show it: a vertex shader on a new fake logs
    // "glCreateShader(0x8B31) = 1".
    const GLuint name = RecordingGL::Current() != nullptr ? RecordingGL::Current()->NextName() : 0;
    Rec("glCreateShader(0x%04X) = %d", type, N(name));
    return name;
}
// Neither the source strings nor their lengths are read; the log shows only how many strings were
// passed.
void GL_APIENTRY FakeShaderSource(GLuint shader, GLsizei count, const GLchar* const*, const GLint*) { Rec("glShaderSource(%d, %d)", N(shader), count); }
void GL_APIENTRY FakeCompileShader(GLuint shader) { Rec("glCompileShader(%d)", N(shader)); }
void GL_APIENTRY FakeDeleteShader(GLuint shader) { Rec("glDeleteShader(%d)", N(shader)); }
GLuint GL_APIENTRY FakeCreateProgram()
{
    // Programs use the shared counter too: after shaders 1 and 2 the program is 3, which is the
    // number expected log lines must use.
    const GLuint name = RecordingGL::Current() != nullptr ? RecordingGL::Current()->NextName() : 0;
    Rec("glCreateProgram() = %d", N(name));
    return name;
}
void GL_APIENTRY FakeAttachShader(GLuint program, GLuint shader) { Rec("glAttachShader(%d, %d)", N(program), N(shader)); }
void GL_APIENTRY FakeDetachShader(GLuint program, GLuint shader) { Rec("glDetachShader(%d, %d)", N(program), N(shader)); }
void GL_APIENTRY FakeLinkProgram(GLuint program) { Rec("glLinkProgram(%d)", N(program)); }
void GL_APIENTRY FakeDeleteProgram(GLuint program) { Rec("glDeleteProgram(%d)", N(program)); }
void GL_APIENTRY FakeProgramParameteri(GLuint program, GLenum name, GLint value) { Rec("glProgramParameteri(%d, 0x%04X, %d)", N(program), name, value); }
// The name goes through %s, so it must be a valid null-terminated string.
void GL_APIENTRY FakeBindAttribLocation(GLuint program, GLuint index, const GLchar* name) { Rec("glBindAttribLocation(%d, %u, %s)", N(program), index, name); }
void GL_APIENTRY FakeUniform1i(GLint location, GLint value) { Rec("glUniform1i(%d, %d)", location, value); }
void GL_APIENTRY FakeUniform4fv(GLint location, GLsizei count, const GLfloat* v)
{
    // Every element is logged, four floats each.
    std::string text = "glUniform4fv(" + std::to_string(location) + ", " + std::to_string(count);
    // The count is in vec4s: a count of 2 reads v[0] to v[7], and v must hold that many floats.
    for (GLsizei i = 0; i < count * 4; ++i)
    {
        // With %g's six significant digits, even "-1.17549e-38" and its separator fit well within
        // 32 characters.
        char number[32];
        std::snprintf(number, sizeof(number), ", %g", static_cast<double>(v[i]));
        text += number;
    }
    // The number of values varies, so the line is built by hand and recorded directly instead of
    // through one format. One vector 1, 0, 0.5, 1 at location 3 logs "glUniform4fv(3, 1, 1, 0,
    // 0.5, 1)".
    if (RecordingGL* gl = RecordingGL::Current())
        gl->Record(text + ")");
}
// Status and log-length queries answer the scripted integer of the same name: status GL_TRUE and
// the script's log length when not scripted.
void GetObjectInteger(GLenum name, GLint* value)
{
    RecordingGL* gl = RecordingGL::Current();
    *value = name == GL_INFO_LOG_LENGTH ? 0 : GL_TRUE;
    // Without a current fake the defaults stand: status succeeds and the log length is 0.
    if (gl == nullptr)
        return;
    // GL counts the terminating null in this length, so the log "bad" gives 4, while an empty log
    // stays at 0.
    if (name == GL_INFO_LOG_LENGTH && !gl->InfoLog().empty())
        *value = static_cast<GLint>(gl->InfoLog().size() + 1);
    // This comes last so a scripted integer overrides the defaults. Scripting GL_COMPILE_STATUS as
    // GL_FALSE fails compiles while GL_LINK_STATUS, a different key, still succeeds.
    gl->GetInteger(name, value);
}
// The shader name is ignored, so all shaders give the same answer; programs below work the same
// way.
void GL_APIENTRY FakeGetShaderiv(GLuint, GLenum name, GLint* value) { GetObjectInteger(name, value); }
void GL_APIENTRY FakeGetProgramiv(GLuint, GLenum name, GLint* value) { GetObjectInteger(name, value); }
void WriteInfoLog(GLsizei size, GLsizei* length, GLchar* out)
{
    const std::string log = RecordingGL::Current() != nullptr ? RecordingGL::Current()->InfoLog() : std::string();
    // One byte is kept for the terminator: a size of 4 with the log "error" copies "err" and gives
    // a count of 3. A size of 0 or less copies nothing.
    const GLsizei count = size > 0 ? std::min<GLsizei>(size - 1, static_cast<GLsizei>(log.size())) : 0;
    std::memcpy(out, log.data(), static_cast<size_t>(count));
    // With no room at all, even the terminator must be left out.
    if (size > 0)
        out[count] = '\0';
    // The reported length leaves out the terminator, unlike GL_INFO_LOG_LENGTH, and callers may
    // pass null when they do not need it.
    if (length != nullptr)
        *length = count;
}
void GL_APIENTRY FakeGetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* out) { WriteInfoLog(size, length, out); }
void GL_APIENTRY FakeGetProgramInfoLog(GLuint, GLsizei size, GLsizei* length, GLchar* out) { WriteInfoLog(size, length, out); }
void GL_APIENTRY FakeBlitFramebuffer(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield mask, GLenum filter)
{
    // Source corners come before destination corners, as in GL. The mask has no zero padding:
    // GL_COLOR_BUFFER_BIT logs as 0x4000 and GL_DEPTH_BUFFER_BIT as 0x100.
    Rec("glBlitFramebuffer(%d, %d, %d, %d, %d, %d, %d, %d, 0x%X, 0x%04X)", a, b, c, d, e, f, g, h, mask, filter);
}
void GL_APIENTRY FakeReadBuffer(GLenum buffer) { Rec("glReadBuffer(0x%04X)", buffer); }
// Only the first buffer is logged, and it is read whatever the count, so the array needs at least
// one element.
void GL_APIENTRY FakeDrawBuffers(GLsizei count, const GLenum* buffers) { Rec("glDrawBuffers(%d, 0x%04X)", count, buffers[0]); }
void GL_APIENTRY FakeDrawBuffer(GLenum buffer) { Rec("glDrawBuffer(0x%04X)", buffer); }
void GL_APIENTRY FakePolygonOffset(GLfloat factor, GLfloat units) { Rec("glPolygonOffset(%g, %g)", factor, units); }
}

void AddRecordedObjectEntries(std::map<std::string, GlesProcAddress>& exports)
{
// The cast hides the signature from the compiler, so each function must match the GL prototype
// exactly, calling convention included; a mismatch would build and then misread its arguments.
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
    FAKE("glCreateShader", FakeCreateShader);
    FAKE("glShaderSource", FakeShaderSource);
    FAKE("glCompileShader", FakeCompileShader);
    FAKE("glDeleteShader", FakeDeleteShader);
    FAKE("glCreateProgram", FakeCreateProgram);
    FAKE("glAttachShader", FakeAttachShader);
    FAKE("glDetachShader", FakeDetachShader);
    FAKE("glLinkProgram", FakeLinkProgram);
    FAKE("glDeleteProgram", FakeDeleteProgram);
    FAKE("glProgramParameteri", FakeProgramParameteri);
    FAKE("glBindAttribLocation", FakeBindAttribLocation);
    FAKE("glUniform1i", FakeUniform1i);
    FAKE("glUniform4fv", FakeUniform4fv);
    FAKE("glGetShaderiv", FakeGetShaderiv);
    FAKE("glGetProgramiv", FakeGetProgramiv);
    FAKE("glGetShaderInfoLog", FakeGetShaderInfoLog);
    FAKE("glGetProgramInfoLog", FakeGetProgramInfoLog);
    FAKE("glBlitFramebuffer", FakeBlitFramebuffer);
    FAKE("glReadBuffer", FakeReadBuffer);
    FAKE("glDrawBuffers", FakeDrawBuffers);
    // Desktop GL has this single-buffer call, while ES offers only glDrawBuffers; both are
    // exported.
    FAKE("glDrawBuffer", FakeDrawBuffer);
    FAKE("glPolygonOffset", FakePolygonOffset);
#undef FAKE
}
}
