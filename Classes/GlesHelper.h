#pragma once
// The OpenGL ES objects of one screen's surface record: the displayable framebuffer over the
// layer's drawable, an optional off-screen target of another size, an optional multisampled
// framebuffer, the depth(-stencil) buffer and the engine surfaces that wrap them; and the two
// halves of a present. Main thread only; every call runs with the record's context current.
#include <memory>

#include "Classes/DisplaySurface.h"

namespace host::gles
{
class Context;
}

// Makes a context current for its lifetime and tells the GL back end; the previous context is
// made current again at the end. Does nothing when the two are the same, or for a Metal record.
class GLContextScope
{
public:
    explicit GLContextScope(std::shared_ptr<host::gles::Context> context);
    explicit GLContextScope(const OrvanDisplaySurfaceBase* surface);
    ~GLContextScope();
    GLContextScope(const GLContextScope&) = delete;
    GLContextScope& operator=(const GLContextScope&) = delete;

private:
    void Enter();

    std::shared_ptr<host::gles::Context> m_OldContext;
    std::shared_ptr<host::gles::Context> m_NewContext;
};

// Reads the driver's support once graphics start; the selected API must be OpenGL ES.
void InitRenderingGLES();
bool GlesDiscardSupported();
bool GlesMultisampleSupported();
bool GlesPackedDepthStencilSupported();

std::shared_ptr<host::gles::Context> GlesMakeSharedContext(const std::shared_ptr<host::gles::Context>& context);
void GlesSetCurrentContext(const std::shared_ptr<host::gles::Context>& context);
std::shared_ptr<host::gles::Context> GlesCurrentContext();

void GlesCreateSystemBuffers(OrvanDisplaySurfaceGLES* surface);
void GlesDestroySystemBuffers(OrvanDisplaySurfaceGLES* surface);
void GlesCreateTargetBuffers(OrvanDisplaySurfaceGLES* surface);
void GlesDestroyTargetBuffers(OrvanDisplaySurfaceGLES* surface);
void GlesCreateDepthBuffer(OrvanDisplaySurfaceGLES* surface);
void GlesDestroyDepthBuffer(OrvanDisplaySurfaceGLES* surface);
void GlesCreateEngineSurfaces(OrvanDisplaySurfaceGLES* surface);
void GlesDestroyEngineSurfaces(OrvanDisplaySurfaceGLES* surface);
void PreparePresentGLES(OrvanDisplaySurfaceGLES* surface);
void GlesPresentSurface(OrvanDisplaySurfaceGLES* surface);
