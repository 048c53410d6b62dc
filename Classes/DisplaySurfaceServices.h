#pragma once
// What the shell's surface helpers need of the engine: wrapping native display objects in engine
// render surfaces, copying an off-screen target into the displayable buffer, the screen-capture
// hook, and detaching cameras from a screen that goes away. The graphics back end installs them;
// without them no engine surface is made.
#include <cstdint>
#include <memory>

#include "Classes/SurfaceSettings.h"

namespace host::metal
{
class CommandBuffer;
class Texture;
}
struct OrvanDisplaySurfaceMTL;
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

    // The Metal half; a back end without Metal makes no surface and has no command buffer.
    // A colour surface over `texture`, resolving into `resolveTexture` when given; the engine asks
    // `drawableProvider` (when given) for the displayable texture the first time it needs it.
    virtual RenderSurfaceBase* MakeEngineColorSurfaceMTL(RenderSurfaceBase* /*existing*/,
                                                         const std::shared_ptr<host::metal::Texture>& /*texture*/,
                                                         const std::shared_ptr<host::metal::Texture>& /*resolveTexture*/,
                                                         const DisplaySurfaceDescription& /*description*/,
                                                         OrvanDisplaySurfaceMTL* /*drawableProvider*/)
    {
        return nullptr;
    }
    virtual RenderSurfaceBase* MakeEngineDepthSurfaceMTL(RenderSurfaceBase* /*existing*/,
                                                         const std::shared_ptr<host::metal::Texture>& /*depthTexture*/,
                                                         const std::shared_ptr<host::metal::Texture>& /*stencilTexture*/,
                                                         const DisplaySurfaceDescription& /*description*/)
    {
        return nullptr;
    }
    // The Metal device's current command buffer; null between frames.
    virtual std::shared_ptr<host::metal::CommandBuffer> CurrentMetalCommandBuffer() { return nullptr; }
};

// Null until the back end installs its services.
DisplaySurfaceServices* GetDisplaySurfaceServices();
void SetDisplaySurfaceServices(DisplaySurfaceServices* services);
