#pragma once
// The display-surface services on the OpenGL ES device: the shell's GL objects are wrapped in the
// device's own surface records (which never own GL storage, since the shell does), and the
// device settles work before a screen's targets go away.
#include <cstdint>

#include "Classes/DisplaySurfaceServices.h"

class GfxDeviceGLES;

class GlesDisplaySurfaceServices : public DisplaySurfaceServices
{
public:
    // `device` answers the real device, or null while none exists (then nothing is made).
    explicit GlesDisplaySurfaceServices(GfxDeviceGLES* (*device)());

    EngineSurfaceSettings SurfaceSettings() override;
    RenderSurfaceBase* MakeEngineSurfaceGLES(RenderSurfaceBase* existing, bool isColor, uint32_t texture,
                                             uint32_t renderbuffer, uint32_t glFormat,
                                             const DisplaySurfaceDescription& description) override;
    RenderSurfaceBase* MakeDummyDepthSurface(RenderSurfaceBase* existing, bool isColor,
                                             const DisplaySurfaceDescription& description) override;
    void DestroyEngineSurface(RenderSurfaceBase* surface) override;
    void BlitToSystemBuffers(RenderSurfaceBase* source, RenderSurfaceBase* systemColor,
                             RenderSurfaceBase* systemDepth) override;
    bool CaptureHookPending() override;
    void CaptureFromReadFramebuffer() override;
    void ReleaseDisplayTargets(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface) override;

private:
    GfxDeviceGLES* (*m_Device)();
};

// The real device when it is the OpenGL ES one, else null.
GfxDeviceGLES* BackendDeviceGLES();

// What start-up installs for the shell on OpenGL ES: these services, the host's GL resolver, the
// device's platform hooks over the shell's contexts and present, the shell's selected API and
// graphics-ready call for device creation, and the GLES device factory.
void InstallGlesDisplayServices();

// The engine's answers to the shell's GL calls on the OpenGL ES device; each does nothing without
// that device.
// The shell made `shellContext` (a host GL context, or null) current.
void GlesShellContextChanged(void* shellContext);
// The shell's framebuffer for a display becomes the back buffer in the current context.
void GlesRegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// A display's surfaces become the current render target: `color` the only colour target (none
// when null), `depth`, mip level 0, no cube face; bound at once.
void SetDisplayRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Binds through the device so its binding cache stays true; target 0 draw, 1 read.
void GlesBindShellFramebuffer(int target, uint32_t framebuffer);
// The pair becomes the back buffer: under the shell's framebuffer registered for it, else under one
// the device finds or makes for it.
void GlesSetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Whether the device's driver reports the extension (never with the "no-extensions" option).
bool GlesDeviceHasExtension(const char* name);
// The texture name is unbound from every unit before the shell deletes it.
void GlesForgetTexture(uint32_t texture);
