/*
 * Supplies pointer types for entry points that are loaded by name, and values for enumerants the
 * ES headers may leave out. Each value sits behind its own #ifndef, so a header that already
 * defines the name wins and nothing is redefined.
 */
#pragma once
// The Khronos GLES headers plus the few desktop GL entry types and enumerants the back end uses
// when it runs on a desktop core context.
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

typedef void (GL_APIENTRYP PFN_glFramebufferTexture3D)(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level, GLint zoffset);
typedef void (GL_APIENTRYP PFN_glTexImage2DMultisample)(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height, GLboolean fixedsamplelocations);
// The two texture queries take a texture name instead of a target, so they read a texture without
// binding it.
typedef void (GL_APIENTRYP PFN_glGetTextureParameteriv)(GLuint texture, GLenum pname, GLint* params);
typedef void (GL_APIENTRYP PFN_glGetTextureLevelParameteriv)(GLuint texture, GLint level, GLenum pname, GLint* params);
typedef void (GL_APIENTRYP PFN_glDrawBuffer)(GLenum buf);
// Desktop GL takes the depth as a double where the ES glClearDepthf takes a float, so the two
// cannot share a pointer type.
typedef void (GL_APIENTRYP PFN_glClearDepth)(double depth);
typedef void (GL_APIENTRYP PFN_glPolygonMode)(GLenum face, GLenum mode);

#ifndef GL_POLYGON_OFFSET_LINE
#define GL_POLYGON_OFFSET_LINE 0x2A02
#endif
#ifndef GL_LINE
#define GL_LINE 0x1B01
#endif
#ifndef GL_FILL
#define GL_FILL 0x1B02
#endif
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_DEPTH_CLAMP
#define GL_DEPTH_CLAMP 0x864F
#endif
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif
#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
#ifndef GL_LINE_SMOOTH
#define GL_LINE_SMOOTH 0x0B20
#endif
#ifndef GL_CLIP_DISTANCE0
// Clip planes are numbered upwards from this value: plane 2 is GL_CLIP_DISTANCE0 + 2, or 0x3002.
#define GL_CLIP_DISTANCE0 0x3000
#endif
#ifndef GL_STEREO
#define GL_STEREO 0x0C33
#endif
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif
#ifndef GL_BACK_RIGHT
#define GL_BACK_RIGHT 0x0403
#endif
#ifndef GL_MAX_VERTEX_UNIFORM_COMPONENTS
// Counts single components, where the ES vector limit counts groups of four: 1024 components are
// 256 vectors.
#define GL_MAX_VERTEX_UNIFORM_COMPONENTS 0x8B4A
#endif
#ifndef GL_MAX_TRANSFORM_FEEDBACK_BUFFERS
#define GL_MAX_TRANSFORM_FEEDBACK_BUFFERS 0x8E70
#endif
