/*
 * Stands in for a GL driver: lookups by name return fake entry points that log their calls as
 * lines of text, while queries are answered from values the test scripted. The constructor fills
 * the export table, then makes the object current and installs the resolver. GL entry points get
 * no object argument, so they find their fake through gCurrent. A recorded call is formatted in
 * RecordFormatted and ends in Record on the current fake. An address resolved earlier therefore
 * acts on whichever fake is current when it is called.
 */
#include "Tests/Support/GLES/RecordingGL.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace orvan::test
{
namespace
{
// The fake that the entry points, name allocation and the resolver act on. It is null when none is
// installed, so its users check it before use.
RecordingGL* gCurrent = nullptr;

// Dummy entries only ever compared by address, never called.
unsigned char gDummyEntries[1024];

// The format attribute lets the compiler check each call's arguments against its format string,
// which matters with this many hand-written formats.
void Rec(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Rec(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RecordingGL::RecordFormatted(format, args);
    va_end(args);
}

// Hands out fresh object names from the current fake.
void FillNames(GLsizei count, GLuint* names)
{
    for (GLsizei i = 0; i < count; ++i)
        names[i] = gCurrent != nullptr ? gCurrent->NextName() : 0;
}

// Names print signed so the "no object" name reads as -1.
int N(GLuint name) { return static_cast<int>(name); }
// With a buffer bound, GL's pointer arguments are byte offsets, so they are logged in decimal:
// (void*)12 appears as 12.
unsigned long long P(const void* pointer) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)); }

// ---- Queries: answered from the script, not recorded ----
GLenum GL_APIENTRY FakeGetError() { return gCurrent != nullptr ? gCurrent->PopError() : GLenum(GL_NO_ERROR); }
// A name that wasn't scripted leaves *value as the caller set it, because GetInteger then writes
// nothing and its result is dropped here.
void GL_APIENTRY FakeGetIntegerv(GLenum name, GLint* value)
{
    if (gCurrent != nullptr)
        gCurrent->GetInteger(name, value);
}
const GLubyte* GL_APIENTRY FakeGetString(GLenum name) { return gCurrent != nullptr ? gCurrent->GetString(name) : nullptr; }
const GLubyte* GL_APIENTRY FakeGetStringi(GLenum name, GLuint index) { return gCurrent != nullptr ? gCurrent->GetStringi(name, index) : nullptr; }
// The shader type and precision type are ignored, so each query gets the same high-float numbers.
void GL_APIENTRY FakeGetShaderPrecisionFormat(GLenum, GLenum, GLint* range, GLint* precision)
{
    if (gCurrent != nullptr)
        gCurrent->GetHighFloatPrecision(range, precision);
}

// ---- Recorded entries ----
void GL_APIENTRY FakeEnable(GLenum cap) { Rec("glEnable(0x%04X)", cap); }
// Enums are padded to at least four hex digits: GL_BLEND is logged as 0x0BE2 and GL_ONE as 0x0001.
// Expected strings in tests have to match this form exactly.
void GL_APIENTRY FakeDisable(GLenum cap) { Rec("glDisable(0x%04X)", cap); }
void GL_APIENTRY FakeCullFace(GLenum mode) { Rec("glCullFace(0x%04X)", mode); }
void GL_APIENTRY FakeFrontFace(GLenum mode) { Rec("glFrontFace(0x%04X)", mode); }
void GL_APIENTRY FakePolygonMode(GLenum face, GLenum mode) { Rec("glPolygonMode(0x%04X, 0x%04X)", face, mode); }
// A GLboolean is logged as a number, so GL_TRUE reads 1.
void GL_APIENTRY FakeDepthMask(GLboolean flag) { Rec("glDepthMask(%d)", flag); }
void GL_APIENTRY FakeDepthFunc(GLenum func) { Rec("glDepthFunc(0x%04X)", func); }
void GL_APIENTRY FakeColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) { Rec("glColorMask(%d, %d, %d, %d)", r, g, b, a); }
void GL_APIENTRY FakeBlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d) { Rec("glBlendFuncSeparate(0x%04X, 0x%04X, 0x%04X, 0x%04X)", a, b, c, d); }
void GL_APIENTRY FakeBlendEquationSeparate(GLenum a, GLenum b) { Rec("glBlendEquationSeparate(0x%04X, 0x%04X)", a, b); }
void GL_APIENTRY FakeStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) { Rec("glStencilFuncSeparate(0x%04X, 0x%04X, %d, %u)", face, func, ref, mask); }
void GL_APIENTRY FakeStencilOpSeparate(GLenum face, GLenum a, GLenum b, GLenum c) { Rec("glStencilOpSeparate(0x%04X, 0x%04X, 0x%04X, 0x%04X)", face, a, b, c); }
// Masks are logged unsigned: all bits set reads 4294967295, not the -1 that N gives for the same
// bits in an object name.
void GL_APIENTRY FakeStencilMask(GLuint mask) { Rec("glStencilMask(%u)", mask); }
void GL_APIENTRY FakeBindSampler(GLuint unit, GLuint sampler) { Rec("glBindSampler(%u, %d)", unit, N(sampler)); }
void GL_APIENTRY FakeBindBuffer(GLenum target, GLuint buffer) { Rec("glBindBuffer(0x%04X, %d)", target, N(buffer)); }
void GL_APIENTRY FakeBindBufferBase(GLenum target, GLuint index, GLuint buffer) { Rec("glBindBufferBase(0x%04X, %u, %d)", target, index, N(buffer)); }
void GL_APIENTRY FakeUseProgram(GLuint program) { Rec("glUseProgram(%d)", N(program)); }
void GL_APIENTRY FakeActiveTexture(GLenum unit) { Rec("glActiveTexture(0x%04X)", unit); }
void GL_APIENTRY FakeBindTexture(GLenum target, GLuint texture) { Rec("glBindTexture(0x%04X, %d)", target, N(texture)); }
void GL_APIENTRY FakePixelStorei(GLenum name, GLint value) { Rec("glPixelStorei(0x%04X, %d)", name, value); }
void GL_APIENTRY FakeBindFramebuffer(GLenum target, GLuint name) { Rec("glBindFramebuffer(0x%04X, %d)", target, N(name)); }
void GL_APIENTRY FakeBindVertexArray(GLuint name) { Rec("glBindVertexArray(%d)", N(name)); }
// Denies only the "no object" name ~0u. Zero and names that were never generated count as vertex
// arrays here.
GLboolean GL_APIENTRY FakeIsVertexArray(GLuint name)
{
    Rec("glIsVertexArray(%d)", N(name));
    return name != ~0u ? GL_TRUE : GL_FALSE;
}
// The log line has the count but not the names handed out; those show up once they are bound.
void GL_APIENTRY FakeGenVertexArrays(GLsizei count, GLuint* names)
{
    Rec("glGenVertexArrays(%d)", count);
    FillNames(count, names);
}
void GL_APIENTRY FakeEnableVertexAttribArray(GLuint index) { Rec("glEnableVertexAttribArray(%u)", index); }
void GL_APIENTRY FakeDisableVertexAttribArray(GLuint index) { Rec("glDisableVertexAttribArray(%u)", index); }
void GL_APIENTRY FakeVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* offset)
{
    Rec("glVertexAttribPointer(%u, %d, 0x%04X, %d, %d, %llu)", index, size, type, normalized, stride, P(offset));
}
// Has no normalized argument, so its line holds five values where glVertexAttribPointer's holds
// six.
void GL_APIENTRY FakeVertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, const void* offset)
{
    Rec("glVertexAttribIPointer(%u, %d, 0x%04X, %d, %llu)", index, size, type, stride, P(offset));
}
// Reads four floats from v, and %g drops trailing zeros: {1, 0.5, 0, 1} at index 3 is logged as
// glVertexAttrib4fv(3, 1, 0.5, 0, 1).
void GL_APIENTRY FakeVertexAttrib4fv(GLuint index, const GLfloat* v) { Rec("glVertexAttrib4fv(%u, %g, %g, %g, %g)", index, v[0], v[1], v[2], v[3]); }
void GL_APIENTRY FakeDrawArrays(GLenum mode, GLint first, GLsizei count) { Rec("glDrawArrays(0x%04X, %d, %d)", mode, first, count); }
void GL_APIENTRY FakeDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) { Rec("glDrawArraysInstanced(0x%04X, %d, %d, %d)", mode, first, count, instances); }
void GL_APIENTRY FakeDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset) { Rec("glDrawElements(0x%04X, %d, 0x%04X, %llu)", mode, count, type, P(offset)); }
void GL_APIENTRY FakeDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances)
{
    Rec("glDrawElementsInstanced(0x%04X, %d, 0x%04X, %llu, %d)", mode, count, type, P(offset), instances);
}
void GL_APIENTRY FakeDrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* offset, GLint base)
{
    Rec("glDrawElementsBaseVertex(0x%04X, %d, 0x%04X, %llu, %d)", mode, count, type, P(offset), base);
}
// The values keep GL's argument order, with instances before the base vertex. Triangles from 36
// GL_UNSIGNED_SHORT indices at offset 0, with 2 instances and base 4, are logged as (0x0004, 36,
// 0x1403, 0, 2, 4).
void GL_APIENTRY FakeDrawElementsInstancedBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances, GLint base)
{
    Rec("glDrawElementsInstancedBaseVertex(0x%04X, %d, 0x%04X, %llu, %d, %d)", mode, count, type, P(offset), instances, base);
}
void GL_APIENTRY FakeDrawArraysIndirect(GLenum mode, const void* offset) { Rec("glDrawArraysIndirect(0x%04X, %llu)", mode, P(offset)); }
void GL_APIENTRY FakeDrawElementsIndirect(GLenum mode, GLenum type, const void* offset) { Rec("glDrawElementsIndirect(0x%04X, 0x%04X, %llu)", mode, type, P(offset)); }
void GL_APIENTRY FakeDispatchCompute(GLuint x, GLuint y, GLuint z) { Rec("glDispatchCompute(%u, %u, %u)", x, y, z); }
// The width of GLintptr depends on the platform, so it is widened to match %lld. The buffer
// entries below do the same for offsets and sizes.
void GL_APIENTRY FakeDispatchComputeIndirect(GLintptr offset) { Rec("glDispatchComputeIndirect(%lld)", static_cast<long long>(offset)); }
void GL_APIENTRY FakeBeginTransformFeedback(GLenum mode) { Rec("glBeginTransformFeedback(0x%04X)", mode); }
void GL_APIENTRY FakeEndTransformFeedback() { Rec("glEndTransformFeedback()"); }
void GL_APIENTRY FakeClear(GLbitfield mask) { Rec("glClear(0x%04X)", mask); }
void GL_APIENTRY FakeClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { Rec("glClearColor(%g, %g, %g, %g)", r, g, b, a); }
void GL_APIENTRY FakeClearDepthf(GLfloat depth) { Rec("glClearDepthf(%g)", depth); }
// The double version has its own entry and log text, so a test can tell which of the two depth
// clears was called. A depth of 1 prints as 1 in both.
void GL_APIENTRY FakeClearDepth(double depth) { Rec("glClearDepth(%g)", depth); }
void GL_APIENTRY FakeClearStencil(GLint s) { Rec("glClearStencil(%d)", s); }
void GL_APIENTRY FakeFlush() { Rec("glFlush()"); }
void GL_APIENTRY FakeFinish() { Rec("glFinish()"); }
void GL_APIENTRY FakePatchParameteri(GLenum name, GLint value) { Rec("glPatchParameteri(0x%04X, %d)", name, value); }
// The text is printed up to its terminator whatever length says, so it must be null-terminated.
// The length is logged as passed.
void GL_APIENTRY FakeDebugMessageInsert(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* text)
{
    Rec("glDebugMessageInsert(0x%04X, 0x%04X, %u, 0x%04X, %d, %s)", source, type, id, severity, length, text);
}
// The object is logged unsigned here, without N, so ~0u would not read as -1.
void GL_APIENTRY FakeLabelObjectEXT(GLenum type, GLuint object, GLsizei length, const GLchar* label)
{
    Rec("glLabelObjectEXT(0x%04X, %u, %d, %s)", type, object, length, label);
}
// Reports an empty label: length 0, and a terminator if the caller's buffer has room for one.
// Labels passed to glLabelObjectEXT are logged but not kept, so they can't be read back.
void GL_APIENTRY FakeGetObjectLabelEXT(GLenum type, GLuint object, GLsizei bufferSize, GLsizei* length, GLchar* label)
{
    Rec("glGetObjectLabelEXT(0x%04X, %u, %d)", type, object, bufferSize);
    if (length != nullptr)
        *length = 0;
    if (label != nullptr && bufferSize > 0)
        label[0] = '\0';
}

// ---- Buffers, fences, framebuffers and renderbuffers ----
void GL_APIENTRY FakeGenBuffers(GLsizei count, GLuint* names)
{
    Rec("glGenBuffers(%d)", count);
    FillNames(count, names);
}
// Logs the count and the first name only, and reads that name whatever the count is, so names must
// point to at least one element.
void GL_APIENTRY FakeDeleteBuffers(GLsizei count, const GLuint* names) { Rec("glDeleteBuffers(%d, %d)", count, N(names[0])); }
// The pointer is logged as the word data or null, since an address could differ between runs. That
// still shows whether the call uploads or only reserves storage. The bytes are not kept.
void GL_APIENTRY FakeBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    Rec("glBufferData(0x%04X, %lld, %s, 0x%04X)", target, static_cast<long long>(size), data != nullptr ? "data" : "null", usage);
}
// The source bytes are neither logged nor stored; a test can check only where they would go and
// how many there are.
void GL_APIENTRY FakeBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void*)
{
    Rec("glBufferSubData(0x%04X, %lld, %lld)", target, static_cast<long long>(offset), static_cast<long long>(size));
}
// Returns scratch memory from the current fake, so code that writes through a mapping can run.
// Only the length is passed on: the offset is logged but doesn't move the pointer.
void* GL_APIENTRY FakeMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    Rec("glMapBufferRange(0x%04X, %lld, %lld, 0x%X)", target, static_cast<long long>(offset), static_cast<long long>(length), access);
    return gCurrent != nullptr ? gCurrent->MapScratch(static_cast<size_t>(length)) : nullptr;
}
// GL_TRUE means the contents survived the mapping, so a caller's handling of lost contents isn't
// exercised here.
GLboolean GL_APIENTRY FakeUnmapBuffer(GLenum target)
{
    Rec("glUnmapBuffer(0x%04X)", target);
    return GL_TRUE;
}
void GL_APIENTRY FakeFlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr length)
{
    Rec("glFlushMappedBufferRange(0x%04X, %lld, %lld)", target, static_cast<long long>(offset), static_cast<long long>(length));
}
void GL_APIENTRY FakeCopyBufferSubData(GLenum read, GLenum write, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size)
{
    Rec("glCopyBufferSubData(0x%04X, 0x%04X, %lld, %lld, %lld)", read, write, static_cast<long long>(readOffset),
        static_cast<long long>(writeOffset), static_cast<long long>(size));
}
GLsync GL_APIENTRY FakeFenceSync(GLenum condition, GLbitfield flags)
{
    // Taken before logging because the line includes the handle, which lets later wait and delete
    // lines be matched to their fence. Without a current fake the handle is 1, since a null GLsync
    // would mean failure.
    const uintptr_t fence = gCurrent != nullptr ? gCurrent->NextFence() : 1;
    Rec("glFenceSync(0x%04X, %u) = %llu", condition, flags, static_cast<unsigned long long>(fence));
    return reinterpret_cast<GLsync>(fence);
}
// Never blocks: it answers at once from the fake's record of the fence, and the timeout is only
// logged. An unsignalled fence, or no current fake, gives GL_TIMEOUT_EXPIRED.
GLenum GL_APIENTRY FakeClientWaitSync(GLsync sync, GLbitfield flags, GLuint64 timeout)
{
    const uintptr_t fence = reinterpret_cast<uintptr_t>(sync);
    Rec("glClientWaitSync(%llu, %u, %llu)", static_cast<unsigned long long>(fence), flags, static_cast<unsigned long long>(timeout));
    return gCurrent != nullptr && gCurrent->IsFenceSignalled(fence) ? GLenum(GL_ALREADY_SIGNALED) : GLenum(GL_TIMEOUT_EXPIRED);
}
void GL_APIENTRY FakeDeleteSync(GLsync sync) { Rec("glDeleteSync(%llu)", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(sync))); }
void GL_APIENTRY FakeGenFramebuffers(GLsizei count, GLuint* names)
{
    Rec("glGenFramebuffers(%d)", count);
    FillNames(count, names);
}
void GL_APIENTRY FakeDeleteFramebuffers(GLsizei count, const GLuint* names) { Rec("glDeleteFramebuffers(%d, %d)", count, N(names[0])); }
void GL_APIENTRY FakeGenRenderbuffers(GLsizei count, GLuint* names)
{
    Rec("glGenRenderbuffers(%d)", count);
    FillNames(count, names);
}
void GL_APIENTRY FakeDeleteRenderbuffers(GLsizei count, const GLuint* names) { Rec("glDeleteRenderbuffers(%d, %d)", count, N(names[0])); }
void GL_APIENTRY FakeBindRenderbuffer(GLenum target, GLuint name) { Rec("glBindRenderbuffer(0x%04X, %d)", target, N(name)); }
void GL_APIENTRY FakeRenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height)
{
    Rec("glRenderbufferStorage(0x%04X, 0x%04X, %d, %d)", target, format, width, height);
}
void GL_APIENTRY FakeRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height)
{
    Rec("glRenderbufferStorageMultisample(0x%04X, %d, 0x%04X, %d, %d)", target, samples, format, width, height);
}
void GL_APIENTRY FakeFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint name)
{
    Rec("glFramebufferRenderbuffer(0x%04X, 0x%04X, 0x%04X, %d)", target, attachment, renderbufferTarget, N(name));
}
// Reports completeness whatever is attached, so code that handles an incomplete framebuffer isn't
// reached through this entry.
GLenum GL_APIENTRY FakeCheckFramebufferStatus(GLenum target)
{
    Rec("glCheckFramebufferStatus(0x%04X)", target);
    return GL_FRAMEBUFFER_COMPLETE;
}
// Joins the attachments into one bracketed list so the call stays a single log line: 0x8CE0 and
// 0x8D00 on target 0x8D40 give glInvalidateFramebuffer(0x8D40, 2, [0x8CE0, 0x8D00]). A count of 0
// gives [].
void GL_APIENTRY FakeInvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments)
{
    std::string list;
    for (GLsizei i = 0; i < count; ++i)
    {
        // The longest item is a comma, a space, 0x and eight digits, which is 12 characters and a
        // terminator, so it fits.
        char item[16];
        std::snprintf(item, sizeof(item), "%s0x%04X", i == 0 ? "" : ", ", attachments[i]);
        list += item;
    }
    Rec("glInvalidateFramebuffer(0x%04X, %d, [%s])", target, count, list.c_str());
}
void GL_APIENTRY FakeViewport(GLint x, GLint y, GLsizei w, GLsizei h) { Rec("glViewport(%d, %d, %d, %d)", x, y, w, h); }
void GL_APIENTRY FakeScissor(GLint x, GLint y, GLsizei w, GLsizei h) { Rec("glScissor(%d, %d, %d, %d)", x, y, w, h); }

// One row of the built-in export table: a GL name and the function that a lookup of it returns.
struct Entry
{
    const char* name;
    GlesProcAddress address;
};

// The cast gives functions of different signatures one common pointer type. A caller has to cast
// back to the true signature before calling.
#define FAKE(name, function) {name, reinterpret_cast<GlesProcAddress>(&function)}
// A fake function above can be resolved only if it has a row here. The constructor stores rows by
// name, so their order doesn't matter, and a repeated name would keep its last address.
const Entry kEntries[] = {
    FAKE("glGetError", FakeGetError), FAKE("glGetIntegerv", FakeGetIntegerv), FAKE("glGetString", FakeGetString),
    FAKE("glGetStringi", FakeGetStringi), FAKE("glGetShaderPrecisionFormat", FakeGetShaderPrecisionFormat),
    FAKE("glEnable", FakeEnable), FAKE("glDisable", FakeDisable), FAKE("glCullFace", FakeCullFace),
    FAKE("glFrontFace", FakeFrontFace), FAKE("glPolygonMode", FakePolygonMode), FAKE("glDepthMask", FakeDepthMask),
    FAKE("glDepthFunc", FakeDepthFunc), FAKE("glColorMask", FakeColorMask),
    FAKE("glBlendFuncSeparate", FakeBlendFuncSeparate), FAKE("glBlendEquationSeparate", FakeBlendEquationSeparate),
    FAKE("glStencilFuncSeparate", FakeStencilFuncSeparate), FAKE("glStencilOpSeparate", FakeStencilOpSeparate),
    FAKE("glStencilMask", FakeStencilMask), FAKE("glBindSampler", FakeBindSampler), FAKE("glBindBuffer", FakeBindBuffer),
    FAKE("glBindBufferBase", FakeBindBufferBase), FAKE("glUseProgram", FakeUseProgram),
    FAKE("glActiveTexture", FakeActiveTexture), FAKE("glBindTexture", FakeBindTexture),
    FAKE("glPixelStorei", FakePixelStorei), FAKE("glBindFramebuffer", FakeBindFramebuffer),
    FAKE("glBindVertexArray", FakeBindVertexArray), FAKE("glIsVertexArray", FakeIsVertexArray),
    FAKE("glGenVertexArrays", FakeGenVertexArrays), FAKE("glEnableVertexAttribArray", FakeEnableVertexAttribArray),
    FAKE("glDisableVertexAttribArray", FakeDisableVertexAttribArray),
    FAKE("glVertexAttribPointer", FakeVertexAttribPointer), FAKE("glVertexAttribIPointer", FakeVertexAttribIPointer),
    FAKE("glVertexAttrib4fv", FakeVertexAttrib4fv), FAKE("glDrawArrays", FakeDrawArrays),
    FAKE("glDrawArraysInstanced", FakeDrawArraysInstanced), FAKE("glDrawElements", FakeDrawElements),
    FAKE("glDrawElementsInstanced", FakeDrawElementsInstanced),
    FAKE("glDrawElementsBaseVertex", FakeDrawElementsBaseVertex),
    FAKE("glDrawElementsInstancedBaseVertex", FakeDrawElementsInstancedBaseVertex),
    FAKE("glDrawArraysIndirect", FakeDrawArraysIndirect), FAKE("glDrawElementsIndirect", FakeDrawElementsIndirect),
    FAKE("glDispatchCompute", FakeDispatchCompute), FAKE("glDispatchComputeIndirect", FakeDispatchComputeIndirect),
    FAKE("glBeginTransformFeedback", FakeBeginTransformFeedback), FAKE("glEndTransformFeedback", FakeEndTransformFeedback),
    FAKE("glClear", FakeClear), FAKE("glClearColor", FakeClearColor), FAKE("glClearDepthf", FakeClearDepthf),
    FAKE("glClearDepth", FakeClearDepth), FAKE("glClearStencil", FakeClearStencil), FAKE("glFlush", FakeFlush),
    FAKE("glFinish", FakeFinish), FAKE("glPatchParameteri", FakePatchParameteri),
    FAKE("glDebugMessageInsert", FakeDebugMessageInsert), FAKE("glLabelObjectEXT", FakeLabelObjectEXT),
    FAKE("glGetObjectLabelEXT", FakeGetObjectLabelEXT),
    FAKE("glGenBuffers", FakeGenBuffers), FAKE("glDeleteBuffers", FakeDeleteBuffers), FAKE("glBufferData", FakeBufferData),
    FAKE("glBufferSubData", FakeBufferSubData), FAKE("glMapBufferRange", FakeMapBufferRange),
    FAKE("glUnmapBuffer", FakeUnmapBuffer), FAKE("glFlushMappedBufferRange", FakeFlushMappedBufferRange),
    FAKE("glCopyBufferSubData", FakeCopyBufferSubData), FAKE("glFenceSync", FakeFenceSync),
    FAKE("glClientWaitSync", FakeClientWaitSync), FAKE("glDeleteSync", FakeDeleteSync),
    FAKE("glGenFramebuffers", FakeGenFramebuffers), FAKE("glDeleteFramebuffers", FakeDeleteFramebuffers),
    FAKE("glGenRenderbuffers", FakeGenRenderbuffers), FAKE("glDeleteRenderbuffers", FakeDeleteRenderbuffers),
    FAKE("glBindRenderbuffer", FakeBindRenderbuffer), FAKE("glRenderbufferStorage", FakeRenderbufferStorage),
    FAKE("glRenderbufferStorageMultisample", FakeRenderbufferStorageMultisample),
    FAKE("glFramebufferRenderbuffer", FakeFramebufferRenderbuffer),
    FAKE("glCheckFramebufferStatus", FakeCheckFramebufferStatus),
    FAKE("glInvalidateFramebuffer", FakeInvalidateFramebuffer), FAKE("glViewport", FakeViewport),
    FAKE("glScissor", FakeScissor),
};
#undef FAKE
}

// Fills the export table from kEntries, then hands the same map to each AddRecorded function. The
// previous fake and resolver are saved just before being replaced, so that the destructor can put
// them back.
RecordingGL::RecordingGL()
{
    for (const Entry& entry : kEntries)
        m_Exports[entry.name] = entry.address;
    AddRecordedObjectEntries(m_Exports);
    AddRecordedUniformEntries(m_Exports);
    AddRecordedBlendEntries(m_Exports);
    AddRecordedResourceEntries(m_Exports);
    AddRecordedTargetEntries(m_Exports);
    AddRecordedResolveEntries(m_Exports);
    m_Previous = gCurrent;
    gCurrent = this;
    m_PreviousResolver = GetGlesProcResolver();
    SetGlesProcResolver(&RecordingGL::Resolve);
}

// Restores what the constructor found. Nested fakes must go in reverse order of creation, or
// gCurrent could be left pointing at a destroyed one.
RecordingGL::~RecordingGL()
{
    gCurrent = m_Previous;
    SetGlesProcResolver(m_PreviousResolver);
}

RecordingGL* RecordingGL::Current() { return gCurrent; }

// The counterpart of Rec with external linkage, for entries defined outside this file. Variadic
// arguments can't be passed on to another variadic function directly, so both go through a
// va_list.
void RecordGLCall(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RecordingGL::RecordFormatted(format, args);
    va_end(args);
}

void RecordingGL::RecordFormatted(const char* format, va_list args)
{
    // Code may still hold entry addresses when no fake is current; calls through them are dropped.
    if (gCurrent == nullptr)
        return;
    // A longer line is cut to 511 characters and a terminator, which can affect long labels and
    // debug messages.
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    gCurrent->Record(text);
}

GlesProcAddress RecordingGL::Resolve(const char* name)
{
    if (gCurrent == nullptr || name == nullptr)
        return nullptr;
    // Noted before the table is consulted, so WasLookedUp is also true for names that resolve to
    // null. A null name is not noted.
    gCurrent->m_Lookups.push_back(name);
    return gCurrent->Address(name);
}

// Keeps the list and GL_NUM_EXTENSIONS in step for code that reads the count and then calls
// glGetStringi. The single GL_EXTENSIONS string is separate state and is not changed here.
void RecordingGL::SetExtensions(std::vector<std::string> names)
{
    m_Extensions = std::move(names);
    // The count comes from m_Extensions because names has just been moved from.
    m_Integers[GL_NUM_EXTENSIONS] = static_cast<GLint>(m_Extensions.size());
}

// The values follow glGetShaderPrecisionFormat, which reports base-2 logarithms: a 32-bit IEEE
// float is 127, 127, 23.
void RecordingGL::SetHighFloatPrecision(GLint rangeLow, GLint rangeHigh, GLint precision)
{
    m_HighFloat[0] = rangeLow;
    m_HighFloat[1] = rangeHigh;
    m_HighFloat[2] = precision;
}

// Scripts a complete ES 3.0 identity with limits and no extensions. A test that wants one limit or
// string to differ has to set it after this call.
void RecordingGL::ScriptES3Driver()
{
    SetVendor("Fake Vendor");
    SetRenderer("Fake Renderer");
    SetVersion("OpenGL ES 3.0 Fake Driver 1.2");
    const std::pair<GLenum, GLint> limits[] = {
        {GL_MAJOR_VERSION, 3}, {GL_MINOR_VERSION, 0}, {GL_MAX_VERTEX_ATTRIBS, 16},
        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 96}, {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 16},
        {GL_MAX_COLOR_ATTACHMENTS, 4}, {GL_MAX_SAMPLES, 4}, {GL_MAX_TEXTURE_SIZE, 4096},
        {GL_MAX_CUBE_MAP_TEXTURE_SIZE, 4096}, {GL_MAX_RENDERBUFFER_SIZE, 4096}, {GL_MAX_ARRAY_TEXTURE_LAYERS, 256},
        {GL_MAX_UNIFORM_BUFFER_BINDINGS, 72}, {GL_MAX_UNIFORM_BLOCK_SIZE, 16384},
        {GL_MAX_VERTEX_UNIFORM_COMPONENTS, 1024}, {GL_MAX_VERTEX_UNIFORM_VECTORS, 256},
        {GL_MAX_TRANSFORM_FEEDBACK_BUFFERS, 4}, {GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16},
    };
    for (const auto& [name, value] : limits)
        SetInteger(name, value);
    // Drops extensions set earlier and scripts GL_NUM_EXTENSIONS as 0, so that the count query has
    // an answer.
    SetExtensions({});
}

// Makes a name resolve. It is unhidden first, so a name that has a recording function gets that
// function back. A new name gets a dummy address of its own, which is non-null and distinct but
// must not be called.
void RecordingGL::Export(const std::string& name)
{
    m_Hidden.erase(name);
    if (m_Exports.count(name) != 0)
        return;
    // Each new name uses up one byte of gDummyEntries. Once all 1024 are taken, a further new name
    // is not added and resolves to null.
    if (m_NextDummy >= sizeof(gDummyEntries))
        return;
    m_Exports[name] = reinterpret_cast<GlesProcAddress>(&gDummyEntries[m_NextDummy++]);
}

// Affects later lookups only: an address already handed out keeps working. The export stays in the
// table, so Export can bring it back.
void RecordingGL::Hide(const std::string& name) { m_Hidden.insert(name); }

// Walks the exports present now, so a name first exported later is visible. It only adds to the
// hidden set: a name in kept that was already hidden stays hidden.
void RecordingGL::HideAllExcept(const std::set<std::string>& kept)
{
    for (const auto& [name, address] : m_Exports)
    {
        if (kept.count(name) == 0)
            m_Hidden.insert(name);
    }
}

GlesProcAddress RecordingGL::Address(const std::string& name) const
{
    // Hiding is checked first and wins over an export of the same name.
    if (m_Hidden.count(name) != 0)
        return nullptr;
    auto found = m_Exports.find(name);
    return found != m_Exports.end() ? found->second : nullptr;
}

bool RecordingGL::WasLookedUp(const std::string& name) const
{
    for (const std::string& lookup : m_Lookups)
    {
        if (lookup == name)
            return true;
    }
    return false;
}

// Matches the start of the log line, so "glDrawArrays" also counts glDrawArraysInstanced and
// glDrawArraysIndirect, while "glDrawArrays(" counts just the plain call. An empty prefix counts
// the whole log.
size_t RecordingGL::CountCalls(const std::string& prefix) const
{
    size_t count = 0;
    for (const std::string& call : m_Calls)
    {
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++count;
    }
    return count;
}

// Hands out scripted errors oldest first, one per call. An empty queue gives GL_NO_ERROR, which
// ends a loop that drains glGetError.
GLenum RecordingGL::PopError()
{
    if (m_Errors.empty())
        return GL_NO_ERROR;
    GLenum error = m_Errors.front();
    m_Errors.erase(m_Errors.begin());
    return error;
}

bool RecordingGL::GetInteger(GLenum name, GLint* value) const
{
    // A missing name returns false and leaves *value untouched, which keeps "not scripted" apart
    // from a scripted 0.
    auto found = m_Integers.find(name);
    if (found == m_Integers.end())
        return false;
    *value = found->second;
    return true;
}

// Gives null for a string that wasn't scripted and for names outside the switch. The pointer
// refers to the fake's own string, so it is valid only until that string changes or the fake is
// destroyed.
const GLubyte* RecordingGL::GetString(GLenum name) const
{
    const std::string* text = nullptr;
    switch (name)
    {
        case GL_VENDOR: text = m_HasVendor ? &m_Vendor : nullptr; break;
        case GL_RENDERER: text = m_HasRenderer ? &m_Renderer : nullptr; break;
        case GL_VERSION: text = m_HasVersion ? &m_Version : nullptr; break;
        case GL_EXTENSIONS: text = m_HasExtensionString ? &m_ExtensionString : nullptr; break;
        default: break;
    }
    return text != nullptr ? reinterpret_cast<const GLubyte*>(text->c_str()) : nullptr;
}

const GLubyte* RecordingGL::GetStringi(GLenum name, GLuint index) const
{
    // m_NullExtensionIndex lets one index within the count answer null. With three extensions and
    // the value 1, indexes 0 and 2 give names, while 1 and the out-of-range 3 give null.
    if (name != GL_EXTENSIONS || index >= m_Extensions.size() || static_cast<int>(index) == m_NullExtensionIndex)
        return nullptr;
    return reinterpret_cast<const GLubyte*>(m_Extensions[index].c_str());
}

// Writes two values through range and one through precision, without null checks, so both must
// point to real storage.
void RecordingGL::GetHighFloatPrecision(GLint* range, GLint* precision) const
{
    range[0] = m_HighFloat[0];
    range[1] = m_HighFloat[1];
    *precision = m_HighFloat[2];
}
}
