/*
 * Creates and tracks the Metal textures behind render surfaces, in a map keyed by the address of
 * the surface record. Creating a surface records its engine format, lets Descriptor work out the
 * shape and Describe allocate the main texture, then adds stencil, resolve or single-sample
 * textures depending on sample count, flags and m_DepthResolve. Main textures and colour resolve
 * textures are also registered with m_Textures when the surface has a texture id. Resolve requests
 * live in the same map entry and influence later descriptors, so they take effect only if set once
 * the entry exists and before the textures are made.
 */
#include "Runtime/GfxDevice/metal/MetalRenderSurfaces.h"

#include <algorithm>
#include <cmath>

#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

namespace mtl = host::metal;

namespace
{
// A bit of resolveRequests. While it is set, Descriptor asks for one sample whatever
// surface.samples says, and CreateSingleSampleDepthCopies makes textures only when it is set.
constexpr uint32_t kResolveSingleSample = 4;
// A multisampled surface shaders read as such: it gets no resolve textures.
constexpr uint32_t kBindableMultisampled = 0x4000;
// Shaders write the surface's texture.
constexpr uint32_t kRandomWrite = 0x10;
}

// Looks the format up by position and picks a column. Where both columns hold the same value,
// asking for sRGB quietly gives the linear format: format 0 with sRGB yields BGRA8Unorm_sRGB,
// while format 2 yields RGBA16Float either way.
mtl::PixelFormat MetalPixelFormatForRenderTextureFormat(int32_t format, bool sRGB)
{
    struct Pair
    {
        mtl::PixelFormat linear;
        mtl::PixelFormat srgb;
    };
    // The row position is the format number, so rows must not be reordered or removed, and adding
    // one means raising both the array size and the limit tested below. Rows 1, 3 and 21 are
    // Invalid, which makes CreateColorTextures return false.
    static const Pair kTable[29] = {
        {mtl::kPixelFormatBGRA8Unorm, mtl::kPixelFormatBGRA8Unorm_sRGB},
        {mtl::kPixelFormatInvalid, mtl::kPixelFormatInvalid},
        {mtl::kPixelFormatRGBA16Float, mtl::kPixelFormatRGBA16Float},
        {mtl::kPixelFormatInvalid, mtl::kPixelFormatInvalid},
        {mtl::kPixelFormatB5G6R5Unorm, mtl::kPixelFormatB5G6R5Unorm},
        {mtl::kPixelFormatABGR4Unorm, mtl::kPixelFormatABGR4Unorm},
        {mtl::kPixelFormatA1BGR5Unorm, mtl::kPixelFormatA1BGR5Unorm},
        {mtl::kPixelFormatRGBA8Unorm, mtl::kPixelFormatRGBA8Unorm_sRGB},
        {mtl::kPixelFormatRGB10A2Unorm, mtl::kPixelFormatRGB10A2Unorm},
        {mtl::kPixelFormatRG11B10Float, mtl::kPixelFormatRG11B10Float},
        {mtl::kPixelFormatRGBA16Unorm, mtl::kPixelFormatRGBA16Unorm},
        {mtl::kPixelFormatRGBA32Float, mtl::kPixelFormatRGBA32Float},
        {mtl::kPixelFormatRG32Float, mtl::kPixelFormatRG32Float},
        {mtl::kPixelFormatRG16Float, mtl::kPixelFormatRG16Float},
        {mtl::kPixelFormatR32Float, mtl::kPixelFormatR32Float},
        {mtl::kPixelFormatR16Float, mtl::kPixelFormatR16Float},
        {mtl::kPixelFormatR8Unorm, mtl::kPixelFormatR8Unorm_sRGB},
        {mtl::kPixelFormatRGBA32Sint, mtl::kPixelFormatRGBA32Sint},
        {mtl::kPixelFormatRG32Sint, mtl::kPixelFormatRG32Sint},
        {mtl::kPixelFormatR32Sint, mtl::kPixelFormatR32Sint},
        {mtl::kPixelFormatBGRA8Unorm, mtl::kPixelFormatBGRA8Unorm_sRGB},
        {mtl::kPixelFormatInvalid, mtl::kPixelFormatInvalid},
        {mtl::kPixelFormatRG11B10Float, mtl::kPixelFormatRG11B10Float},
        {mtl::kPixelFormatRG16Unorm, mtl::kPixelFormatRG16Unorm},
        {mtl::kPixelFormatRGBA16Uint, mtl::kPixelFormatRGBA16Uint},
        {mtl::kPixelFormatRG8Unorm, mtl::kPixelFormatRG8Unorm_sRGB},
        {mtl::kPixelFormatBGRA10_XR, mtl::kPixelFormatBGRA10_XR_sRGB},
        {mtl::kPixelFormatBGR10_XR, mtl::kPixelFormatBGR10_XR_sRGB},
        {mtl::kPixelFormatR16Unorm, mtl::kPixelFormatR16Unorm},
    };
    if (format < 0 || format > 28)
        return mtl::kPixelFormatInvalid;
    return sRGB ? kTable[format].srgb : kTable[format].linear;
}

int32_t MetalDepthKindForFormat(GraphicsFormat format)
{
    // Stencil is tested first so that a format holding both depth and stencil gives 2 and not 1.
    if (IsStencilFormat(format))
        return 2;
    return IsDepthFormat(format) ? 1 : 0;
}

MetalRenderSurfaces::MetalRenderSurfaces(std::shared_ptr<mtl::Device> device, TexturesMetal& textures, bool memoryless, bool depthResolve)
    : m_Device(std::move(device)), m_Textures(textures), m_Memoryless(memoryless), m_DepthResolve(depthResolve)
{
}

// Works out the shape without allocating anything, though it may change surface.dim on the way.
// Callers go by the sampleCount in the result, which can differ from surface.samples.
mtl::TextureDescriptor MetalRenderSurfaces::Descriptor(RenderSurfaceBase& surface, const MetalSurfaceTextures& entry, mtl::PixelFormat format,
                                                         uint32_t width, uint32_t height) const
{
    // One zero is enough to replace both: 512 by 0 gives the surface's own width and height.
    if (width == 0 || height == 0)
    {
        width = surface.width;
        height = surface.height;
    }
    // A depth surface marked 3D is turned into a 2D one in the record itself, so later users of
    // the surface see the new dimension too.
    if (!surface.colorSurface && surface.dim == kTexDim3D)
        surface.dim = kTexDim2D;
    const uint32_t samples = (entry.resolveRequests & kResolveSingleSample) ? 1u : surface.samples;
    mtl::TextureDescriptor descriptor;
    switch (surface.dim)
    {
        case kTexDim3D: descriptor.textureType = mtl::kTextureType3D; break;
        case kTexDimCUBE: descriptor.textureType = mtl::kTextureTypeCube; break;
        case kTexDim2DArray: descriptor.textureType = mtl::kTextureType2DArray; break;
        default: descriptor.textureType = mtl::kTextureType2D; break;
    }
    // The depth field holds slices for a 3D surface and layers for an array; 0 is raised to 1, the
    // smallest value Metal accepts for either.
    if (surface.dim == kTexDim3D)
        descriptor.depth = std::max<uint32_t>(1, surface.depth);
    if (surface.dim == kTexDim2DArray || surface.dim == kTexDimCubeArray)
        descriptor.arrayLength = std::max<uint32_t>(1, surface.depth);
    descriptor.width = width;
    descriptor.height = height;
    descriptor.pixelFormat = format;
    // The chain is counted from the size being made, not the surface's own size, so a rescaled
    // surface gets as many levels as its new size needs.
    descriptor.mipmapLevelCount =
        (surface.flags & kSurfaceCreateMipmap)
            ? static_cast<uint32_t>(CalculateMipMapCount(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                                         surface.dim == kTexDim3D ? static_cast<int32_t>(descriptor.depth) : 1))
            : 1u;
    // At most four samples, and four when the device cannot do the count asked for.
    const uint32_t wanted = std::clamp<uint32_t>(samples, 1, 4);
    // For example, 8 is clamped to 4, 0 is raised to 1, and 3 becomes 4 on a device that refuses
    // 3.
    descriptor.sampleCount = m_Device->SupportsTextureSampleCount(wanted) ? wanted : 4;
    // This waits until the sample count is settled, because Metal wants the multisample type for a
    // 2D texture with more than one sample.
    if (descriptor.textureType == mtl::kTextureType2D && descriptor.sampleCount >= 2)
        descriptor.textureType = mtl::kTextureType2DMultisample;
    descriptor.usage = mtl::kTextureUsageShaderRead | mtl::kTextureUsageRenderTarget;
    if (surface.flags & kRandomWrite)
        descriptor.usage |= mtl::kTextureUsageShaderWrite;
    if ((surface.flags & kSurfaceCreateMemoryless) && m_Memoryless)
        descriptor.storageMode = mtl::kStorageModeMemoryless;
    return descriptor;
}

// Returns the descriptor even when nothing was allocated or the allocation failed, so callers have
// to test entry.texture to learn whether there is a texture.
mtl::TextureDescriptor MetalRenderSurfaces::Describe(RenderSurfaceBase& surface, MetalSurfaceTextures& entry, mtl::PixelFormat format,
                                                       uint32_t width, uint32_t height)
{
    const mtl::TextureDescriptor descriptor = Descriptor(surface, entry, format, width, height);
    // A texture already in the entry is kept, whatever size was asked for. A dynamically scalable
    // surface gets a new one on every call, which is why code that only needs the shape must call
    // Descriptor instead.
    if (entry.texture == nullptr || (surface.flags & kSurfaceCreateDynamicScale))
    {
        entry.texture = m_Device->NewTexture(descriptor);
        if (entry.texture != nullptr && surface.textureID != 0)
            m_Textures.SetTextureEntryTexture(surface.textureID, entry.texture);
    }
    return descriptor;
}

// The descriptor is taken by value, so making it single-sampled leaves the caller's copy
// multisampled; CreateDepthTextures still needs that copy for the stencil texture. An id of 0
// keeps the result out of m_Textures.
std::shared_ptr<mtl::Texture> MetalRenderSurfaces::MakeResolveTexture(const MetalSurfaceTextures& entry, TextureID id,
                                                                        mtl::TextureDescriptor descriptor)
{
    descriptor.sampleCount = 1;
    descriptor.textureType = mtl::kTextureType2D;
    // A resolve texture keeps its contents after the pass, so it is never memoryless.
    if (descriptor.storageMode == mtl::kStorageModeMemoryless)
        descriptor.storageMode = mtl::kStorageModePrivate;
    std::shared_ptr<mtl::Texture> texture = m_Device->NewTexture(descriptor);
    if (texture == nullptr)
        return nullptr;
    // A main texture labelled "Shadow" gives "Shadow resolved". The stencil resolve texture also
    // takes its name from the main texture.
    if (entry.texture != nullptr && !entry.texture->Label().empty())
        texture->SetLabel(entry.texture->Label() + " resolved");
    if (id != 0)
        m_Textures.SetTextureEntryResolveTexture(id, texture);
    return texture;
}

bool MetalRenderSurfaces::CreateColorTextures(RenderSurfaceBase& surface, GraphicsFormat format, uint32_t width, uint32_t height)
{
    const mtl::PixelFormat pixelFormat = MetalPixelFormatForRenderTextureFormat(GraphicsFormatToRenderTextureFormat(format), IsSRGBFormat(format));
    // Leaving before the map is touched means an unsupported format creates no entry.
    if (pixelFormat == mtl::kPixelFormatInvalid)
        return false;
    // An existing entry is reused with its resolve requests, which Describe then applies to the
    // sample count.
    MetalSurfaceTextures& entry = m_Surfaces[&surface];
    entry.format = format;
    const mtl::TextureDescriptor descriptor = Describe(surface, entry, pixelFormat, width, height);
    // Dropped even if the main texture was kept, so a surface that is now single-sampled does not
    // hold on to an old resolve texture.
    entry.second.reset();
    if (descriptor.sampleCount >= 2)
        entry.second = MakeResolveTexture(entry, surface.textureID, descriptor);
    // Only the main texture decides the result; a resolve texture that could not be made leaves
    // entry.second null and still gives true.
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
    const mtl::TextureDescriptor descriptor = Describe(surface, entry, mtl::kPixelFormatDepth32Float, width, height);
    entry.second.reset();
    entry.depthResolve.reset();
    entry.stencilResolve.reset();
    // Without m_DepthResolve no resolve textures are made here; the call at the end of this method
    // makes single-sample copies instead, if they were requested.
    const bool resolves = descriptor.sampleCount >= 2 && (surface.flags & kBindableMultisampled) == 0 && m_DepthResolve;
    if (resolves)
        entry.depthResolve = MakeResolveTexture(entry, 0, descriptor);
    if (kind == 2)
    {
        // Depth and stencil stay separate textures.
        mtl::TextureDescriptor stencil = descriptor;
        // Everything but the pixel format comes from the depth descriptor, so both textures agree
        // in size, sample count and storage.
        stencil.pixelFormat = mtl::kPixelFormatStencil8;
        entry.second = m_Device->NewTexture(stencil);
        if (resolves)
            entry.stencilResolve = MakeResolveTexture(entry, 0, stencil);
    }
    // This comes after entry.second is filled, because the stencil copy takes its label from
    // there.
    if ((surface.flags & kBindableMultisampled) == 0 && !m_DepthResolve)
        CreateSingleSampleDepthCopies(surface, kind);
    return entry.texture != nullptr;
}

void MetalRenderSurfaces::CreateSingleSampleDepthCopies(RenderSurfaceBase& surface, int32_t kind)
{
    auto found = m_Surfaces.find(&surface);
    if (found == m_Surfaces.end())
        return;
    MetalSurfaceTextures& entry = found->second;
    entry.depthKind = kind;
    // The request bit is also what makes Descriptor ask for one sample, so without it these copies
    // would come out multisampled.
    if ((surface.flags & kSurfaceCreateFailed) != 0 || (entry.resolveRequests & kResolveSingleSample) == 0 || kind == 0)
        return;
    // Only a descriptor: describing anew would replace the multisampled texture of a dynamically
    // scalable surface with a single-sample one.
    const mtl::TextureDescriptor descriptor = Descriptor(surface, entry, mtl::kPixelFormatDepth32Float, 0, 0);
    const auto labelled = [](std::shared_ptr<mtl::Texture> texture, const std::shared_ptr<mtl::Texture>& from) {
        if (texture != nullptr && from != nullptr && !from->Label().empty())
            texture->SetLabel(from->Label());
        return texture;
    };
    entry.depthResolve = labelled(m_Device->NewTexture(descriptor), entry.texture);
    if (kind == 2)
    {
        mtl::TextureDescriptor stencil = descriptor;
        stencil.pixelFormat = mtl::kPixelFormatStencil8;
        entry.stencilResolve = labelled(m_Device->NewTexture(stencil), entry.second);
    }
}

// Replaces the whole set of bits instead of adding to it. Textures that already exist are not
// touched.
void MetalRenderSurfaces::SetResolveRequests(const RenderSurfaceBase& surface, uint32_t requests)
{
    auto found = m_Surfaces.find(&surface);
    if (found != m_Surfaces.end())
        found->second.resolveRequests = requests;
}

void MetalRenderSurfaces::ClearResolveRequests(const RenderTargetSetup& active, const RenderTargetSetup& next, bool force)
{
    const auto clear = [this](const RenderSurfaceBase* surface) {
        auto found = m_Surfaces.find(surface);
        if (found != m_Surfaces.end())
            found->second.resolveRequests = 0;
    };
    for (int i = 0; i < active.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        const RenderSurfaceBase* surface = active.color[i];
        if (surface == nullptr || surface->samples < 2)
            continue;
        // The slot matters as well as the surface: one that moves from slot 0 to slot 1 loses its
        // requests. The count is tested before next.color[i] is read, so slots beyond
        // next.colorCount are not looked at.
        if (force || i >= next.colorCount || next.color[i] != surface)
            clear(surface);
    }
    if (active.depth != nullptr && active.depth->samples >= 2 && (force || next.depth != active.depth))
        clear(active.depth);
}

void MetalRenderSurfaces::CopyTextures(const RenderSurfaceBase& destination, const RenderSurfaceBase& source)
{
    auto from = m_Surfaces.find(&source);
    if (from == m_Surfaces.end() || &destination == &source)
        return;
    // Copied by value before the lookup below, which may insert an entry and rehash the map,
    // leaving the iterator invalid.
    const MetalSurfaceTextures copied = from->second;
    MetalSurfaceTextures& to = m_Surfaces[&destination];
    const bool same = destination.textureID == source.textureID && destination.width == source.width && destination.height == source.height;
    const uint32_t requests = same ? to.resolveRequests : copied.resolveRequests;
    const int32_t kind = same ? to.depthKind : copied.depthKind;
    to = copied;
    to.resolveRequests = requests;
    to.depthKind = kind;
}

// Format, requests and depth kind stay in the entry, so textures created later for this surface
// still follow the earlier requests.
void MetalRenderSurfaces::ReleaseTextures(const RenderSurfaceBase& surface)
{
    auto found = m_Surfaces.find(&surface);
    if (found == m_Surfaces.end())
        return;
    MetalSurfaceTextures& entry = found->second;
    entry.texture.reset();
    entry.second.reset();
    entry.depthResolve.reset();
    entry.stencilResolve.reset();
}

void MetalRenderSurfaces::DestroyTextures(RenderSurfaceBase& surface)
{
    // The id is deleted only if this table knows the surface. The record keeps its textureID,
    // which lets Rescale register the new texture under the same id.
    if (surface.textureID != 0 && m_Surfaces.count(&surface) != 0)
        m_Textures.DeleteTexture(surface.textureID);
    m_Surfaces.erase(&surface);
}

void MetalRenderSurfaces::Rescale(RenderSurfaceBase& surface, float widthScale, float heightScale)
{
    auto found = m_Surfaces.find(&surface);
    if (found == m_Surfaces.end())
        return;
    // Scaling starts from the unscaled width and height, so repeated calls do not compound: 1001
    // at 0.5 gives 501, and a later 1.0 gives 1001 again.
    const auto width = static_cast<uint16_t>(std::ceil(surface.width * widthScale));
    const auto height = static_cast<uint16_t>(std::ceil(surface.height * heightScale));
    if (width == surface.scaledWidth && height == surface.scaledHeight)
        return;
    surface.scaledWidth = width;
    surface.scaledHeight = height;
    // Read out first, because DestroyTextures erases the entry that found points to. The resolve
    // requests go with it, so the new textures start with none.
    const GraphicsFormat format = found->second.format;
    DestroyTextures(surface);
    if (surface.colorSurface)
        CreateColorTextures(surface, format, width, height);
    else
        CreateDepthTextures(surface, format, width, height);
}

// The pointer survives the adding of other surfaces, since unordered_map does not move its
// elements, but not the erasing of this surface's entry by DestroyTextures or a Rescale to a new
// size.
const MetalSurfaceTextures* MetalRenderSurfaces::Find(const RenderSurfaceBase* surface) const
{
    auto found = m_Surfaces.find(surface);
    return found == m_Surfaces.end() ? nullptr : &found->second;
}
