#pragma once
// The Metal textures behind render surfaces: the texture drawn into, the single-sample resolve
// texture of a multisampled colour surface, and a depth surface's separate stencil texture and
// resolve textures. Surface records are copied byte for byte by the engine, so the textures live
// in a table of the device keyed by record rather than in the record itself.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "Host/Metal/MetalTypes.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"

namespace host::metal
{
class Device;
class Texture;
}
class TexturesMetal;

struct MetalSurfaceTextures
{
    std::shared_ptr<host::metal::Texture> texture;
    // Colour: the resolve texture of a multisampled surface. Depth: the Stencil8 texture.
    std::shared_ptr<host::metal::Texture> second;
    std::shared_ptr<host::metal::Texture> depthResolve;
    std::shared_ptr<host::metal::Texture> stencilResolve;
    // The engine format the surface was made with, to make it again at another size.
    GraphicsFormat format{};
    uint32_t resolveRequests = 0;
    int32_t depthKind = 0;
};

// The pixel format of a render-texture format (0 to 28), linear or sRGB; Invalid for others.
host::metal::PixelFormat MetalPixelFormatForRenderTextureFormat(int32_t renderTextureFormat, bool sRGB);
// 0 none, 1 depth, 2 depth and stencil.
int32_t MetalDepthKindForFormat(GraphicsFormat format);

class MetalRenderSurfaces
{
public:
    MetalRenderSurfaces(std::shared_ptr<host::metal::Device> device, TexturesMetal& textures, bool memoryless, bool depthResolve);

    // Width and height 0 mean the surface's own size. False when the texture cannot be made.
    bool CreateColorTextures(RenderSurfaceBase& surface, GraphicsFormat format, uint32_t width = 0, uint32_t height = 0);
    bool CreateDepthTextures(RenderSurfaceBase& surface, GraphicsFormat format, uint32_t width = 0, uint32_t height = 0);
    // The destination takes the source's textures and requests, keeping its own requests and
    // depth kind when both stand for the same texture id at the same size.
    void CopyTextures(const RenderSurfaceBase& destination, const RenderSurfaceBase& source);
    // The surface lets go of its textures; its record stays.
    void ReleaseTextures(const RenderSurfaceBase& surface);
    // Drops the surface's textures and its texture id's entry.
    void DestroyTextures(RenderSurfaceBase& surface);
    // At ceil(size x scale); nothing when that is the size already.
    void Rescale(RenderSurfaceBase& surface, float widthScale, float heightScale);
    // The single-sample depth (and, for kind 2, stencil) textures a multisampled depth surface
    // asked to be drawn single-sampled uses in place of its own. Records the kind either way.
    void CreateSingleSampleDepthCopies(RenderSurfaceBase& surface, int32_t kind);
    // Nothing for a surface this device made no textures for.
    void SetResolveRequests(const RenderSurfaceBase& surface, uint32_t requests);
    // Multisampled surfaces of `active` that are not at the same place in `next` (every one of
    // them when forced) lose their resolve requests.
    void ClearResolveRequests(const RenderTargetSetup& active, const RenderTargetSetup& next, bool force);
    const MetalSurfaceTextures* Find(const RenderSurfaceBase* surface) const;

private:
    host::metal::TextureDescriptor Describe(RenderSurfaceBase& surface, MetalSurfaceTextures& entry, host::metal::PixelFormat format,
                                            uint32_t width, uint32_t height);
    host::metal::TextureDescriptor Descriptor(RenderSurfaceBase& surface, const MetalSurfaceTextures& entry,
                                              host::metal::PixelFormat format, uint32_t width, uint32_t height) const;
    std::shared_ptr<host::metal::Texture> MakeResolveTexture(const MetalSurfaceTextures& entry, TextureID id,
                                                             host::metal::TextureDescriptor descriptor);

    std::shared_ptr<host::metal::Device> m_Device;
    TexturesMetal& m_Textures;
    bool m_Memoryless;
    bool m_DepthResolve;
    std::unordered_map<const RenderSurfaceBase*, MetalSurfaceTextures> m_Surfaces;
};
