/*
 * Builds the Metal textures of a display surface record, wraps them for the engine and carries
 * them through a frame. System buffers come first, then target and depth buffers, and last the
 * engine surfaces, which pick their textures by which of those exist. In a frame, MetalBeginFrame
 * points the engine at a placeholder, MetalAcquireDrawable swaps in the drawable's texture, a
 * present step schedules the drawable, and EndFrameRenderingMTL lets go of it. The surface record
 * holds almost all state, and DisplaySurfaceServices, which may be absent, makes and destroys the
 * engine surfaces.
 */
#include "Classes/MetalHelper.h"

#include "Classes/CVTextureCache.h"
#include "Classes/DisplaySurfaceServices.h"
#include "Classes/SurfaceSettings.h"
#include "Host/CoreVideo/PixelBuffer.h"
#include "Host/CoreVideo/TextureCache.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalFramework.h"
#include "Host/Metal/MetalLayer.h"
#include "Host/Metal/Texture.h"

namespace
{
using host::metal::PixelFormat;
using host::metal::Texture;
using host::metal::TextureDescriptor;

constexpr const char* kSourceFile = "Classes/Orvan/MetalHelper";
constexpr uint32_t kSurfaceTextureUsage = host::metal::kTextureUsageShaderRead | host::metal::kTextureUsageRenderTarget;
constexpr uint32_t kFallbackSampleCount = 4;
constexpr const char* kEmptySetterEncoding = "v24@0:8Q16";

// False until MetalInitRendering runs; nothing here sets it back.
bool gMetalMultisampleAllowed = false;

// Without the services a default-constructed settings value is returned, so callers need no null
// check of their own.
EngineSurfaceSettings CurrentSettings()
{
    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    return services ? services->SurfaceSettings() : EngineSurfaceSettings{};
}

TextureDescriptor SurfaceDescriptor(PixelFormat format, uint32_t width, uint32_t height)
{
    TextureDescriptor descriptor = TextureDescriptor::Texture2D(format, width, height);
    descriptor.usage = kSurfaceTextureUsage;
    return descriptor;
}

// Turns a descriptor multisampled with the surface's count, or 4 where the device lacks it.
void MakeMultisampled(const host::metal::Device& device, TextureDescriptor& descriptor, int32_t sampleCount)
{
    descriptor.textureType = host::metal::kTextureType2DMultisample;
    // The cast from a signed count is sound because both callers come here only when the surface's
    // count is above 1.
    descriptor.sampleCount = static_cast<uint32_t>(sampleCount);
    if (!device.SupportsTextureSampleCount(descriptor.sampleCount))
        descriptor.sampleCount = kFallbackSampleCount;
}

DisplaySurfaceDescription TargetDescription(const OrvanDisplaySurfaceMTL& surface)
{
    return {surface.targetWidth, surface.targetHeight, 1, surface.surfaceSampleCount, 1};
}

// The fourth value is the sample count. It is fixed at 1 because the displayable textures are made
// without MakeMultisampled, while TargetDescription passes the surface's own count.
DisplaySurfaceDescription SystemDescription(const OrvanDisplaySurfaceMTL& surface)
{
    return {surface.systemWidth, surface.systemHeight, 1, 1, 1};
}

// Takes the pointer by reference so that the record's handle is cleared too. It is cleared even
// when the services are gone, so a second call does nothing and no stale handle is handed to
// MakeEngineColorSurfaceMTL later.
void DestroyEngineSurface(DisplaySurfaceServices* services, RenderSurfaceBase*& surface)
{
    if (surface && services)
        services->DestroyEngineSurface(surface);
    surface = nullptr;
}
}

void MetalInitRendering()
{
    gMetalMultisampleAllowed = true;
}

bool MetalMultisampleAllowed()
{
    return gMetalMultisampleAllowed;
}

uint32_t MetalSurfaceColorFormat(const OrvanDisplaySurfaceMTL* surface)
{
    // Wide colour needs both the surface's wish and the shell's support. A surface that wants wide
    // colour and sRGB on a shell without wide colour therefore gets the BGRA8 sRGB format. The
    // surface must not be null.
    const bool wide = surface->wantsWideColor && ShellWideColorSupported(CurrentSettings());
    if (wide)
        return surface->wantsSRGB ? host::metal::kPixelFormatBGR10_XR_sRGB : host::metal::kPixelFormatBGR10_XR;
    return surface->wantsSRGB ? host::metal::kPixelFormatBGRA8Unorm_sRGB : host::metal::kPixelFormatBGRA8Unorm;
}

void MetalCreateSystemBuffers(OrvanDisplaySurfaceMTL* surface)
{
    const auto format = static_cast<PixelFormat>(MetalSurfaceColorFormat(surface));
    // A surface may have no layer; its placeholder textures are still made below, just without a
    // lock.
    if (surface->layer)
    {
        surface->layer->SetPresentsWithTransaction(false);
        surface->layer->SetDrawsAsynchronously(true);
        surface->layer->SetDevice(surface->device);
        surface->layer->SetPixelFormat(format);
        surface->layer->SetFramebufferOnly(surface->framebufferOnly != 0);
    }
    // Recorded before the device check, so the format is known even for a surface that gets no
    // textures.
    surface->pixelColorFormat = format;
    if (!surface->device)
        return;
    const TextureDescriptor descriptor = SurfaceDescriptor(format, surface->systemWidth, surface->systemHeight);
    // The renderer may be reading the placeholders; they change only under the layer's lock.
    std::unique_lock<std::mutex> lock;
    // Without a layer the lock stays empty and owns no mutex. With one it is held to the end of
    // the function, covering the counter, the states and the textures together.
    if (surface->layer)
        lock = std::unique_lock(surface->layer->LockObject());
    // The counter and the per-texture states start afresh with the new textures, since values left
    // from the old set would describe textures that are being replaced.
    surface->placeholderCounter.store(0);
    for (int i = 0; i < OrvanDisplaySurfaceMTL::kPlaceholderCount; ++i)
    {
        surface->placeholderState[i].store(-1);
        surface->displayColorTextures[i] = surface->device->NewTexture(descriptor);
    }
}

void MetalDestroySystemBuffers(OrvanDisplaySurfaceMTL*)
{
    // The placeholders are replaced when the system buffers are made again.
}

// Releases the cache-backed texture before the pixel buffer and the cache it was made from.
// Resetting empty pointers is harmless, so this can run on a surface that never had targets.
void MetalDestroyTargetBuffers(OrvanDisplaySurfaceMTL* surface)
{
    surface->targetColorRT.reset();
    surface->targetAAColorRT.reset();
    surface->cvTextureCacheTexture.reset();
    surface->cacheBackingPixelBuffer.reset();
    surface->cvTextureCache.reset();
}

void MetalCreateTargetBuffers(OrvanDisplaySurfaceMTL* surface)
{
    // The old textures go first, so the early return for a missing device leaves the surface with
    // no targets rather than with outdated ones.
    MetalDestroyTargetBuffers(surface);
    if (!surface->device)
        return;
    const auto format = static_cast<PixelFormat>(MetalSurfaceColorFormat(surface));
    const uint32_t width = surface->targetWidth;
    const uint32_t height = surface->targetHeight;
    // A separate target is needed when the render size differs from the displayable size or a
    // texture cache backs it. With a 1000x2000 system size, a 500x1000 target gets its own
    // texture; at equal sizes without a cache or multisampling targetColorRT stays null, and the
    // engine renders straight into the displayable texture.
    if (width != surface->systemWidth || height != surface->systemHeight || surface->textureCacheBacked)
    {
        if (surface->textureCacheBacked)
            surface->cvTextureCache = TextureCacheCreate();
        // Tests the cache itself rather than the flag, so a surface whose cache could not be made
        // falls back to an ordinary device texture.
        if (surface->cvTextureCache)
        {
            surface->cvTextureCacheTexture = TextureCacheCreatePixelBufferAndTexture(
                surface->cvTextureCache, static_cast<int>(width), static_cast<int>(height),
                &surface->cacheBackingPixelBuffer);
            surface->targetColorRT = GetMetalTextureFromCVTextureCache(surface->cvTextureCacheTexture);
        }
        else
            surface->targetColorRT = surface->device->NewTexture(SurfaceDescriptor(format, width, height));
        if (surface->targetColorRT)
            surface->targetColorRT->SetLabel("targetColorRT");
    }
    if (surface->surfaceSampleCount > 1)
    {
        TextureDescriptor descriptor = SurfaceDescriptor(format, width, height);
        MakeMultisampled(*surface->device, descriptor, surface->surfaceSampleCount);
        surface->targetAAColorRT = surface->device->NewTexture(descriptor);
        if (surface->targetAAColorRT)
            surface->targetAAColorRT->SetLabel("targetAAColorRT");
        // With multisampling there is always a single-sampled texture to resolve into.
        if (!surface->targetColorRT)
        {
            // The descriptor is reused with just the type and the count changed, which keeps
            // format and size equal to the multisampled texture, as a Metal resolve requires.
            descriptor.textureType = host::metal::kTextureType2D;
            descriptor.sampleCount = 1;
            surface->targetColorRT = surface->device->NewTexture(descriptor);
        }
    }
}

void MetalDestroyDepthBuffer(OrvanDisplaySurfaceMTL* surface)
{
    surface->depthRenderbuffer.reset();
    surface->stencilRenderbuffer.reset();
}

// Sized by the target, not the system size, because depth has to match the colour texture the
// engine renders into. Any earlier pair is released first, so a surface switched to noDepthStencil
// ends up with none.
void MetalCreateDepthBuffer(OrvanDisplaySurfaceMTL* surface)
{
    MetalDestroyDepthBuffer(surface);
    if (surface->noDepthStencil || !surface->device)
        return;
    TextureDescriptor depth =
        SurfaceDescriptor(host::metal::kPixelFormatDepth32Float, surface->targetWidth, surface->targetHeight);
    // Goes through the same helper as the colour texture, so both arrive at the same sample count,
    // fallback included. Metal needs equal counts for all attachments of a pass.
    if (surface->surfaceSampleCount > 1)
        MakeMultisampled(*surface->device, depth, surface->surfaceSampleCount);
    // Copied before the memoryless mode is set, so the stencil texture shares size and samples
    // with depth but keeps the descriptor's default storage. Moving this below the next step would
    // make stencil memoryless as well.
    TextureDescriptor stencil = depth;
    stencil.pixelFormat = host::metal::kPixelFormatStencil8;
    if (surface->depthMemoryless)
        depth.storageMode = host::metal::kStorageModeMemoryless;
    surface->depthRenderbuffer = surface->device->NewTexture(depth);
    surface->stencilRenderbuffer = surface->device->NewTexture(stencil);
}

void MetalCreateEngineSurfaces(OrvanDisplaySurfaceMTL* surface)
{
    // The placeholder is picked by frame number: with three of them, frame 7 uses index 1. This
    // happens before the services check, so the record has a displayable texture even without the
    // services.
    surface->displayColorRenderbuffer =
        surface->displayColorTextures[surface->frameIndex % OrvanDisplaySurfaceMTL::kPlaceholderCount];
    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    if (!services)
        return;
    const DisplaySurfaceDescription target = TargetDescription(*surface);
    const DisplaySurfaceDescription system = SystemDescription(*surface);
    // Three cases: a multisampled texture with its resolve texture, a plain target, or the
    // displayable texture itself. The surface record is passed as the last argument just in the
    // third case, where the engine surface wraps the displayable texture. Earlier handles go in
    // and the results are stored back, so the record must keep whatever is returned.
    if (surface->targetAAColorRT)
        surface->renderColorBuffer = services->MakeEngineColorSurfaceMTL(
            surface->renderColorBuffer, surface->targetAAColorRT, surface->targetColorRT, target, nullptr);
    else if (surface->targetColorRT)
        surface->renderColorBuffer =
            services->MakeEngineColorSurfaceMTL(surface->renderColorBuffer, surface->targetColorRT, nullptr, target, nullptr);
    else
        surface->renderColorBuffer = services->MakeEngineColorSurfaceMTL(
            surface->renderColorBuffer, surface->displayColorRenderbuffer, nullptr, target, surface);
    // Without a depth texture the engine still gets a depth surface, a dummy of the target's
    // description. The system colour buffer below is likewise paired with a dummy.
    if (surface->depthRenderbuffer)
        surface->renderDepthBuffer = services->MakeEngineDepthSurfaceMTL(
            surface->renderDepthBuffer, surface->depthRenderbuffer, surface->stencilRenderbuffer, target);
    else
        surface->renderDepthBuffer = services->MakeDummyDepthSurface(surface->renderDepthBuffer, false, target);
    surface->systemColorBuffer = services->MakeEngineColorSurfaceMTL(
        surface->systemColorBuffer, surface->displayColorRenderbuffer, nullptr, system, surface);
    surface->systemDepthBuffer = services->MakeDummyDepthSurface(surface->systemDepthBuffer, false, system);
}

void MetalDestroyEngineSurfaces(OrvanDisplaySurfaceMTL* surface)
{
    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    DestroyEngineSurface(services, surface->renderColorBuffer);
    DestroyEngineSurface(services, surface->systemColorBuffer);
    DestroyEngineSurface(services, surface->renderDepthBuffer);
    DestroyEngineSurface(services, surface->systemDepthBuffer);
}

void MetalBeginFrame(OrvanDisplaySurfaceMTL* surface)
{
    // Dropping the last drawable makes the next MetalAcquireDrawable ask the layer for a new one.
    // Until then the engine surfaces wrap this frame's placeholder.
    surface->drawable.reset();
    surface->displayColorRenderbuffer =
        surface->displayColorTextures[surface->frameIndex % OrvanDisplaySurfaceMTL::kPlaceholderCount];
    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    if (!services)
        return;
    surface->systemColorBuffer = services->MakeEngineColorSurfaceMTL(
        surface->systemColorBuffer, surface->displayColorRenderbuffer, nullptr, SystemDescription(*surface), surface);
    // With a target the engine keeps rendering into it.
    if (surface->targetColorRT)
        return;
    // With no target, the render surface has to follow the displayable texture, which changes with
    // frameIndex. A multisampled texture would resolve directly into it.
    surface->renderColorBuffer =
        surface->targetAAColorRT
            ? services->MakeEngineColorSurfaceMTL(surface->renderColorBuffer, surface->targetAAColorRT,
                                                  surface->displayColorRenderbuffer, TargetDescription(*surface), surface)
            : services->MakeEngineColorSurfaceMTL(surface->renderColorBuffer, surface->displayColorRenderbuffer, nullptr,
                                                  TargetDescription(*surface), surface);
}

std::shared_ptr<Texture> MetalAcquireDrawable(OrvanDisplaySurfaceMTL* surface)
{
    if (!surface)
        return nullptr;
    // Later calls in the same frame reuse the drawable held here, since asking the layer again
    // would take another one. If the layer gives none, displayColorRenderbuffer keeps its
    // placeholder and the next call tries again.
    if (!surface->drawable)
    {
        surface->drawable = surface->layer ? surface->layer->NextDrawable() : nullptr;
        if (!surface->drawable)
            return nullptr;
    }
    surface->displayColorRenderbuffer = surface->drawable->GetTexture();
    return surface->displayColorRenderbuffer;
}

void MetalPreparePresent(OrvanDisplaySurfaceMTL* surface)
{
    // Without a target the engine has already drawn into the system colour buffer's texture, so
    // there is nothing to copy.
    if (!surface->targetColorRT)
        return;
    if (DisplaySurfaceServices* services = GetDisplaySurfaceServices())
        services->BlitToSystemBuffers(surface->renderColorBuffer, surface->systemColorBuffer, surface->systemDepthBuffer);
}

void MetalPresentSurface(OrvanDisplaySurfaceMTL* surface)
{
    // No drawable means nobody called for the displayable texture this frame, or the layer had
    // none, so there is nothing to show. Otherwise the present rides on the engine's current
    // command buffer, if there is one.
    if (!surface->drawable)
        return;
    if (std::shared_ptr<host::metal::CommandBuffer> commands = OrvanCurrentMTLCommandBuffer())
        commands->PresentDrawable(surface->drawable);
}

// The other way to present: the drawable goes on a command buffer of its own from drawableQueue.
// It is not committed here; EndFrameRenderingMTL does that once the engine has finished its
// buffers.
void MetalQueueDrawablePresent(OrvanDisplaySurfaceMTL* surface)
{
    if (!surface->drawable || !surface->drawableQueue)
        return;
    surface->presentCommands = surface->drawableQueue->NewCommandBuffer();
    surface->presentCommands->PresentDrawable(surface->drawable);
}

void EndFrameRenderingMTL(OrvanDisplaySurfaceMTL* surface)
{
    if (surface->presentCommands)
    {
        // The queued present must follow the engine's last command buffer of the frame.
        if (OrvanCurrentMTLCommandBuffer() != nullptr)
            host::foundation::ReportProgrammingError("OrvanCurrentMTLCommandBuffer() == nil", "EndFrameRenderingMTL",
                                                     kSourceFile, __LINE__);
        surface->presentCommands->Enqueue();
        surface->presentCommands->Commit();
        // Cleared after the commit, because a Metal command buffer can be committed once and the
        // next frame must not find this one.
        surface->presentCommands.reset();
    }
    // A layer has few drawables to lend, so both references to this frame's one are dropped here.
    // Holding them longer could keep NextDrawable waiting.
    surface->displayColorRenderbuffer.reset();
    surface->drawable.reset();
}

void MetalPatchHeapDescriptor(host::metal::HeapDescriptorClass* heapDescriptorClass)
{
    if (!heapDescriptorClass)
        return;
    // Each setter is tested by itself, so a class that already has one of the two properties keeps
    // its own and gains just the other.
    if (!heapDescriptorClass->hasStorageModeProperty)
        heapDescriptorClass->AddMethod("setStorageMode:", kEmptySetterEncoding);
    if (!heapDescriptorClass->hasSizeProperty)
        heapDescriptorClass->AddMethod("setSize:", kEmptySetterEncoding);
}

std::shared_ptr<host::metal::CommandBuffer> OrvanCurrentMTLCommandBuffer()
{
    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    return services ? services->CurrentMetalCommandBuffer() : nullptr;
}
