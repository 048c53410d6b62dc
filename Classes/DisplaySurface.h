#pragma once
// The rendering-surface record of one screen: what a caller asks of the surface, the API-neutral
// head every helper and the engine read, and the OpenGL ES and Metal extensions that own the
// API's objects.
#include <atomic>
#include <cstdint>
#include <memory>

namespace host::gles
{
class Context;
}
namespace host::quartzcore
{
class GlesLayer;
}
namespace host::corevideo
{
class CacheTexture;
class TextureCache;
class PixelBuffer;
}
namespace host::metal
{
class CommandBuffer;
class CommandQueue;
class Device;
class Drawable;
class MetalLayer;
class Texture;
}
struct RenderSurfaceBase;

struct RenderingSurfaceParams
{
    int32_t requestedSampleCount = 0;    // 1 or less: no MSAA
    int32_t requestedWidth = -1;         // 0 or less: the displayable size
    int32_t requestedHeight = -1;
    int32_t wantsSRGB = 0;
    int32_t wantsWideColor = 0;
    int32_t metalFramebufferOnly = 0;
    int32_t memorylessDepthMode = 0;
    int32_t noDepthStencil = 0;
    int32_t textureCacheBacked = 0;
};
static_assert(sizeof(RenderingSurfaceParams) == 9 * sizeof(int32_t));

struct OrvanDisplaySurfaceBase
{
    RenderSurfaceBase* renderColorBuffer = nullptr;
    RenderSurfaceBase* renderDepthBuffer = nullptr;
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    std::shared_ptr<host::corevideo::TextureCache> cvTextureCache;
    std::shared_ptr<host::corevideo::CacheTexture> cvTextureCacheTexture;
    std::shared_ptr<host::corevideo::PixelBuffer> cacheBackingPixelBuffer;
    uint32_t targetWidth = 0;
    uint32_t targetHeight = 0;
    uint32_t systemWidth = 0;
    uint32_t systemHeight = 0;
    int32_t surfaceSampleCount = 0;
    int32_t textureCacheBacked = 0;
    int32_t wantsSRGB = 0;
    int32_t wantsWideColor = 0;
    int32_t noDepthStencil = 0;
    int32_t captureAllowed = 0;
    int32_t depthMemoryless = 0;
    int32_t api = 0;

    virtual ~OrvanDisplaySurfaceBase() = default;
};

struct OrvanDisplaySurfaceGLES : OrvanDisplaySurfaceBase
{
    std::shared_ptr<host::quartzcore::GlesLayer> layer;
    std::shared_ptr<host::gles::Context> context;
    uint32_t displayFramebuffer = 0;
    uint32_t displayColorRenderbuffer = 0;
    uint32_t offscreenFramebuffer = 0;
    uint32_t targetColorRT = 0;
    uint32_t multisampleFramebuffer = 0;
    uint32_t multisampleColorRenderbuffer = 0;
    RenderSurfaceBase* resolveSurface = nullptr;
    uint32_t depthRenderbuffer = 0;
    uint32_t pixelColorFormat = 0;
    uint32_t depthFormat = 0;
};

struct OrvanDisplaySurfaceMTL : OrvanDisplaySurfaceBase
{
    static constexpr int kPlaceholderCount = 3;

    std::shared_ptr<host::metal::MetalLayer> layer;
    std::shared_ptr<host::metal::Device> device;
    std::shared_ptr<host::metal::CommandQueue> renderCommandQueue;
    // Presents the drawable of a screen other than the main one.
    std::shared_ptr<host::metal::CommandQueue> drawableQueue;
    // Carries a non-main screen's present until the frame ends.
    std::shared_ptr<host::metal::CommandBuffer> presentCommands;
    // Null until the frame first needs the displayable texture.
    std::shared_ptr<host::metal::Drawable> drawable;
    std::shared_ptr<host::metal::Texture> displayColorTextures[kPlaceholderCount];
    int32_t frameIndex = 0;
    std::atomic<int32_t> placeholderCounter{0};
    std::atomic<int32_t> placeholderState[kPlaceholderCount] = {};
    // A placeholder until the drawable is acquired, then the drawable's texture.
    std::shared_ptr<host::metal::Texture> displayColorRenderbuffer;
    std::shared_ptr<host::metal::Texture> targetColorRT;
    std::shared_ptr<host::metal::Texture> targetAAColorRT;
    std::shared_ptr<host::metal::Texture> depthRenderbuffer;
    std::shared_ptr<host::metal::Texture> stencilRenderbuffer;
    uint32_t pixelColorFormat = 0;
    int32_t framebufferOnly = 0;
};
