#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"

#include <algorithm>
#include <cmath>

#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

namespace metal = host::metal;

namespace
{
constexpr uint32_t kResolveSingleSample = 4;
}

metal::PixelFormat MetalPixelFormatForRenderTextureFormat(int32_t format, bool sRGB)
{
    struct Pair
    {
        metal::PixelFormat linear;
        metal::PixelFormat srgb;
    };
    static const Pair kTable[29] = {
        {metal::kPixelFormatBGRA8Unorm, metal::kPixelFormatBGRA8Unorm_sRGB},
        {metal::kPixelFormatInvalid, metal::kPixelFormatInvalid},
        {metal::kPixelFormatRGBA16Float, metal::kPixelFormatRGBA16Float},
        {metal::kPixelFormatInvalid, metal::kPixelFormatInvalid},
        {metal::kPixelFormatB5G6R5Unorm, metal::kPixelFormatB5G6R5Unorm},
        {metal::kPixelFormatABGR4Unorm, metal::kPixelFormatABGR4Unorm},
        {metal::kPixelFormatA1BGR5Unorm, metal::kPixelFormatA1BGR5Unorm},
        {metal::kPixelFormatRGBA8Unorm, metal::kPixelFormatRGBA8Unorm_sRGB},
        {metal::kPixelFormatRGB10A2Unorm, metal::kPixelFormatRGB10A2Unorm},
        {metal::kPixelFormatRG11B10Float, metal::kPixelFormatRG11B10Float},
        {metal::kPixelFormatRGBA16Unorm, metal::kPixelFormatRGBA16Unorm},
        {metal::kPixelFormatRGBA32Float, metal::kPixelFormatRGBA32Float},
        {metal::kPixelFormatRG32Float, metal::kPixelFormatRG32Float},
        {metal::kPixelFormatRG16Float, metal::kPixelFormatRG16Float},
        {metal::kPixelFormatR32Float, metal::kPixelFormatR32Float},
        {metal::kPixelFormatR16Float, metal::kPixelFormatR16Float},
        {metal::kPixelFormatR8Unorm, metal::kPixelFormatR8Unorm_sRGB},
        {metal::kPixelFormatRGBA32Sint, metal::kPixelFormatRGBA32Sint},
        {metal::kPixelFormatRG32Sint, metal::kPixelFormatRG32Sint},
        {metal::kPixelFormatR32Sint, metal::kPixelFormatR32Sint},
        {metal::kPixelFormatBGRA8Unorm, metal::kPixelFormatBGRA8Unorm_sRGB},
        {metal::kPixelFormatInvalid, metal::kPixelFormatInvalid},
        {metal::kPixelFormatRG11B10Float, metal::kPixelFormatRG11B10Float},
        {metal::kPixelFormatRG16Unorm, metal::kPixelFormatRG16Unorm},
        {metal::kPixelFormatRGBA16Uint, metal::kPixelFormatRGBA16Uint},
        {metal::kPixelFormatRG8Unorm, metal::kPixelFormatRG8Unorm_sRGB},
        {metal::kPixelFormatBGRA10_XR, metal::kPixelFormatBGRA10_XR_sRGB},
        {metal::kPixelFormatBGR10_XR, metal::kPixelFormatBGR10_XR_sRGB},
        {metal::kPixelFormatR16Unorm, metal::kPixelFormatR16Unorm},
    };
    if (format < 0 || format > 28)
        return metal::kPixelFormatInvalid;
    return sRGB ? kTable[format].srgb : kTable[format].linear;
}

int32_t MetalDepthKindForFormat(GraphicsFormat format)
{
    if (IsStencilFormat(format))
        return 2;
    return IsDepthFormat(format) ? 1 : 0;
}

MetalRenderSurfaces::MetalRenderSurfaces(std::shared_ptr<metal::Device> device, TexturesMetal& textures, bool memoryless, bool depthResolve)
    : m_Device(std::move(device)), m_Textures(textures), m_Memoryless(memoryless), m_DepthResolve(depthResolve)
{
}

metal::TextureDescriptor MetalRenderSurfaces::Describe(RenderSurfaceBase& surface, MetalSurfaceTextures& entry, metal::PixelFormat format,
                                                       uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
    {
        width = surface.width;
        height = surface.height;
    }
    if (!surface.colorSurface && surface.dim == kTexDim3D)
        surface.dim = kTexDim2D;
    const uint32_t samples = (entry.resolveRequests & kResolveSingleSample) ? 1u : surface.samples;
    metal::TextureDescriptor descriptor;
    switch (surface.dim)
    {
        case kTexDim3D: descriptor.textureType = metal::kTextureType3D; break;
        case kTexDimCUBE: descriptor.textureType = metal::kTextureTypeCube; break;
        case kTexDim2DArray: descriptor.textureType = metal::kTextureType2DArray; break;
        default: descriptor.textureType = metal::kTextureType2D; break;
    }
    if (surface.dim == kTexDim3D)
        descriptor.depth = std::max<uint32_t>(1, surface.depth);
    if (surface.dim == kTexDim2DArray || surface.dim == kTexDimCubeArray)
        descriptor.arrayLength = std::max<uint32_t>(1, surface.depth);
    descriptor.width = width;
    descriptor.height = height;
    descriptor.pixelFormat = format;
    descriptor.mipmapLevelCount =
        (surface.flags & kSurfaceCreateMipmap)
            ? static_cast<uint32_t>(CalculateMipMapCount(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                                         surface.dim == kTexDim3D ? static_cast<int32_t>(descriptor.depth) : 1))
            : 1u;
    // At most four samples, and four when the device cannot do the count asked for.
    const uint32_t wanted = std::clamp<uint32_t>(samples, 1, 4);
    descriptor.sampleCount = m_Device->SupportsTextureSampleCount(wanted) ? wanted : 4;
    if (descriptor.textureType == metal::kTextureType2D && descriptor.sampleCount >= 2)
        descriptor.textureType = metal::kTextureType2DMultisample;
    descriptor.usage = metal::kTextureUsageShaderRead | metal::kTextureUsageRenderTarget;
    if ((surface.flags & kSurfaceCreateMemoryless) && m_Memoryless)
        descriptor.storageMode = metal::kStorageModeMemoryless;
    if (entry.texture == nullptr || (surface.flags & kSurfaceCreateDynamicScale))
    {
        entry.texture = m_Device->NewTexture(descriptor);
        if (entry.texture != nullptr && surface.textureID != 0)
            m_Textures.SetTextureEntryTexture(surface.textureID, entry.texture);
    }
    return descriptor;
}

std::shared_ptr<metal::Texture> MetalRenderSurfaces::MakeResolveTexture(const MetalSurfaceTextures& entry, TextureID id,
                                                                        metal::TextureDescriptor descriptor)
{
    descriptor.sampleCount = 1;
    descriptor.textureType = metal::kTextureType2D;
    // A resolve texture keeps its contents after the pass, so it is never memoryless.
    if (descriptor.storageMode == metal::kStorageModeMemoryless)
        descriptor.storageMode = metal::kStorageModePrivate;
    std::shared_ptr<metal::Texture> texture = m_Device->NewTexture(descriptor);
    if (texture == nullptr)
        return nullptr;
    if (entry.texture != nullptr && !entry.texture->Label().empty())
        texture->SetLabel(entry.texture->Label() + " resolved");
    if (id != 0)
        m_Textures.SetTextureEntryResolveTexture(id, texture);
    return texture;
}

bool MetalRenderSurfaces::CreateColorTextures(RenderSurfaceBase& surface, GraphicsFormat format, uint32_t width, uint32_t height)
{
    const metal::PixelFormat pixelFormat = MetalPixelFormatForRenderTextureFormat(GraphicsFormatToRenderTextureFormat(format), IsSRGBFormat(format));
    if (pixelFormat == metal::kPixelFormatInvalid)
        return false;
    MetalSurfaceTextures& entry = m_Surfaces[&surface];
    entry.format = format;
    const metal::TextureDescriptor descriptor = Describe(surface, entry, pixelFormat, width, height);
    entry.second.reset();
    if (descriptor.sampleCount >= 2)
        entry.second = MakeResolveTexture(entry, surface.textureID, descriptor);
    return entry.texture != nullptr;
}

bool MetalRenderSurfaces::CreateDepthTextures(RenderSurfaceBase& surface, GraphicsFormat format, uint32_t width, uint32_t height)
{
    MetalSurfaceTextures& entry = m_Surfaces[&surface];
    entry.format = format;
    const int32_t kind = MetalDepthKindForFormat(format);
    entry.depthKind = kind;
    if (kind == 0)
        return true;  // a depth surface without depth: nothing to make
    const metal::TextureDescriptor descriptor = Describe(surface, entry, metal::kPixelFormatDepth32Float, width, height);
    entry.second.reset();
    entry.depthResolve.reset();
    entry.stencilResolve.reset();
    const bool resolves = descriptor.sampleCount >= 2 && m_DepthResolve;
    if (resolves)
        entry.depthResolve = MakeResolveTexture(entry, 0, descriptor);
    if (kind == 2)
    {
        // Depth and stencil stay separate textures.
        metal::TextureDescriptor stencil = descriptor;
        stencil.pixelFormat = metal::kPixelFormatStencil8;
        entry.second = m_Device->NewTexture(stencil);
        if (resolves)
            entry.stencilResolve = MakeResolveTexture(entry, 0, stencil);
    }
    return entry.texture != nullptr;
}

void MetalRenderSurfaces::DestroyTextures(RenderSurfaceBase& surface)
{
    if (surface.textureID != 0 && m_Surfaces.count(&surface) != 0)
        m_Textures.DeleteTexture(surface.textureID);
    m_Surfaces.erase(&surface);
}

void MetalRenderSurfaces::Rescale(RenderSurfaceBase& surface, float widthScale, float heightScale)
{
    auto found = m_Surfaces.find(&surface);
    if (found == m_Surfaces.end())
        return;
    const auto width = static_cast<uint16_t>(std::ceil(surface.width * widthScale));
    const auto height = static_cast<uint16_t>(std::ceil(surface.height * heightScale));
    if (width == surface.scaledWidth && height == surface.scaledHeight)
        return;
    surface.scaledWidth = width;
    surface.scaledHeight = height;
    const GraphicsFormat format = found->second.format;
    DestroyTextures(surface);
    if (surface.colorSurface)
        CreateColorTextures(surface, format, width, height);
    else
        CreateDepthTextures(surface, format, width, height);
}

const MetalSurfaceTextures* MetalRenderSurfaces::Find(const RenderSurfaceBase* surface) const
{
    auto found = m_Surfaces.find(surface);
    return found == m_Surfaces.end() ? nullptr : &found->second;
}
