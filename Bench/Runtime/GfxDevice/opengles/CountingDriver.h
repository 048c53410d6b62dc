#pragma once
// Cheap stand-ins for GL driver entries: each only counts the call, so a benchmark's timings
// measure the callers and not the recording fake's call log.
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace orvan::bench
{
inline volatile unsigned gDriverCalls = 0;
inline void CountDriverCall() { gDriverCalls = gDriverCalls + 1; }

inline void GL_APIENTRY CountingEnable(GLenum) { CountDriverCall(); }
inline void GL_APIENTRY CountingBindFramebuffer(GLenum, GLuint) { CountDriverCall(); }
inline void GL_APIENTRY CountingRect(GLint, GLint, GLsizei, GLsizei) { CountDriverCall(); }
inline void GL_APIENTRY CountingUseProgram(GLuint) { CountDriverCall(); }
inline void GL_APIENTRY CountingBindBuffer(GLenum, GLuint) { CountDriverCall(); }
inline void GL_APIENTRY CountingAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) { CountDriverCall(); }
inline void GL_APIENTRY CountingEnableAttrib(GLuint) { CountDriverCall(); }
inline void GL_APIENTRY CountingDrawElements(GLenum, GLsizei, GLenum, const void*) { CountDriverCall(); }
inline void GL_APIENTRY CountingUniform4fv(GLint, GLsizei, const GLfloat*) { CountDriverCall(); }
inline void GL_APIENTRY CountingUniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat*) { CountDriverCall(); }
}  // namespace orvan::bench
