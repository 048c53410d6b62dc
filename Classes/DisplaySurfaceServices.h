#pragma once
// What the shell's surface helpers need of the engine: wrapping native display objects in engine
// render surfaces, copying an off-screen target into the displayable buffer, the screen-capture
// hook, and detaching cameras from a screen that goes away. The graphics back end installs them;
// without them no engine surface is made.
#include <cstdint>

#include "Classes/SurfaceSettings.h"

struct RenderSurfaceBase;

// Applied to every surface a helper makes.
struct DisplaySurfaceDescription
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    int32_t sampleCount = 1;
    int32_t backBuffer = 1;
    bool operator==(const DisplaySurfaceDescription&) const = default;
};

class DisplaySurfaceServices
{
public:
    virtual ~DisplaySurfaceServices() = default;
    virtual EngineSurfaceSettings SurfaceSettings() = 0;
    // Makes (when `existing` is null) or updates a surface over a GL texture or renderbuffer.
    virtual RenderSurfaceBase* MakeEngineSurfaceGLES(RenderSurfaceBase* existing, bool isColor, uint32_t texture,
                                                     uint32_t renderbuffer, uint32_t glFormat,
                                                     const DisplaySurfaceDescription& description) = 0;
    virtual RenderSurfaceBase* MakeDummyDepthSurface(RenderSurfaceBase* existing, bool isColor,
                                                     const DisplaySurfaceDescription& description) = 0;
    // Ignores null.
    virtual void DestroyEngineSurface(RenderSurfaceBase* surface) = 0;
    virtual void BlitToSystemBuffers(RenderSurfaceBase* source, RenderSurfaceBase* systemColor,
                                     RenderSurfaceBase* systemDepth) = 0;
    virtual bool CaptureHookPending() = 0;
    // Lets the hook capture from the framebuffer bound for reading.
    virtual void CaptureFromReadFramebuffer() = 0;
    virtual void ReleaseDisplayTargets(RenderSurfaceBase* colorSurface, RenderSurfaceBase* depthSurface) = 0;
};

// Null until the back end installs its services.
DisplaySurfaceServices* GetDisplaySurfaceServices();
void SetDisplaySurfaceServices(DisplaySurfaceServices* services);
