// The device's render-surface slots: GL storage for colour and depth targets (a texture when the
// surface has a texture ID, renderbuffers otherwise), its release across contexts and aliases,
// and resolving the bound target into another surface.
#include <algorithm>
#include <atomic>
#include <bit>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureIDPool.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Creation and release meet in a reference count on the heap that aliased surfaces share by
// pointer. CreateSurfaceStorage makes the count, clamps the samples and asks
// PrepareSurfaceTextureRecord for a texture record; without one it falls back to renderbuffers.
// AliasSurfaceStorage raises the count, and DestroySurfaceStorage lowers it and frees the GL
// objects when it reaches zero. Framebuffers refer to surfaces by pointer, so a surface has to be
// destroyed here before its memory goes.
constexpr uint32_t kNoSampler = 0xFFFFFFFFu;

// The cast is unchecked, so each surface passed to this device must really be a RenderSurfaceGLES.
RenderSurfaceGLES* AsGles(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

// Counts the levels from the largest side down to one texel: 256 has a bit width of 9, giving 9
// levels, and 5 gives 3 (5, 2, 1). The 1u keeps an all-zero size at one level.
uint32_t FullMipCount(uint32_t width, uint32_t height, uint32_t depth)
{
    return static_cast<uint32_t>(std::bit_width(std::max({width, height, depth, 1u})));
}

bool HasStencilPart(uint32_t graphicsFormat)
{
    const uint32_t flags = GetGraphicsFormatDesc(static_cast<GraphicsFormat>(graphicsFormat)).flags;
    return (flags & kFormatFlagStencil) != 0;
}

bool IsDepthOrStencil(uint32_t graphicsFormat)
{
    const uint32_t flags = GetGraphicsFormatDesc(static_cast<GraphicsFormat>(graphicsFormat)).flags;
    return (flags & (kFormatFlagDepth | kFormatFlagStencil)) != 0;
}
}

// A surface with a side of 1 or less gets no ID here, so unless it already had one it ends up in a
// renderbuffer.
void GfxDeviceGLES::EnsureSurfaceTextureID(RenderSurfaceBase* surface)
{
    if (surface != nullptr && surface->textureID == 0 && surface->width > 1 && surface->height > 1)
        surface->textureID = GetTextureIDPool().Allocate();
}

void GfxDeviceGLES::AliasSurfaceStorage(RenderSurfaceBase* surface, TextureID source)
{
    if (surface == nullptr)
        return;
    RenderSurfaceGLES* gles = AsGles(surface);
    // The surface must already carry the count pointer of the storage it joins; this adds its own
    // share, which DestroySurfaceStorage gives back.
    if (gles->sharedRefCount != nullptr)
        std::atomic_ref<uint32_t>(*gles->sharedRefCount).fetch_add(1);
    if (source == 0 || source == surface->textureID)
        return;
    // Both IDs name the same GL texture from now on.
    const GlesTextureRecord* original = FindGlesTextureRecord(source);
    GlesTextureRecord* alias = original != nullptr ? GetOrCreateGlesTextureRecord(surface->textureID) : nullptr;
    // The record is copied by value, so later changes to one record do not show in the other.
    if (alias != nullptr)
        *alias = *original;
}

// Returns null for a surface without a texture ID, or without a record when create is false.
// Target and format are refreshed on each call, while the GL name is generated once and then kept.
GlesTextureRecord* GfxDeviceGLES::PrepareSurfaceTextureRecord(RenderSurfaceBase* surface, bool create)
{
    if (surface->textureID == 0)
        return nullptr;
    GlesTextureRecord* record = create ? GetOrCreateGlesTextureRecord(surface->textureID) : FindGlesTextureRecord(surface->textureID);
    if (record == nullptr)
        return nullptr;
    GLenum target = TranslateTextureDimension(surface->dim);
    // A multisampled array takes the multisample target even without the flag when the driver
    // lacks multisampled multiview: 4 samples without that capability select
    // GL_TEXTURE_2D_MULTISAMPLE_ARRAY, and with it the translated target stays.
    const bool multisampledTexture = (surface->flags & kSurfaceBoundMultisampled) != 0;
    if (surface->dim == kTexDim2D && multisampledTexture)
        target = GL_TEXTURE_2D_MULTISAMPLE;
    else if (surface->dim == kTexDim2DArray && (multisampledTexture || (surface->samples > 1 && !m_Api.Caps().hasMultisampleMultiview)))
        target = GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
    record->target = target != 0 ? target : static_cast<GLenum>(GL_TEXTURE_2D);
    if (record->name == 0)
        record->name = m_Api.GenTexture();
    record->format = AsGles(surface)->graphicsFormat;
    return record;
}

bool GfxDeviceGLES::CreateSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format)
{
    RenderSurfaceGLES* gles = AsGles(surface);
    EnsureSurfaceTextureID(surface);
    // Set before the record is prepared, because PrepareSurfaceTextureRecord copies the format
    // from here.
    gles->graphicsFormat = static_cast<uint32_t>(format);
    if (gles->sharedRefCount == nullptr)
    {
        // The count lives outside the surface so that aliases can point at the same number; it
        // starts at 1 for this surface.
        gles->sharedRefCount = static_cast<uint32_t*>(ORVAN_MALLOC(kMemGfxDevice, sizeof(uint32_t)));
        *gles->sharedRefCount = 1;
    }
    const GraphicsCaps& caps = m_Api.Caps();
    // A request for 8 samples on a driver with a limit of 4 becomes 4. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    surface->samples = static_cast<uint8_t>(std::clamp<int>(surface->samples, 1, std::max(caps.gles.maxSamples, 1)));

    // A surface that already has a renderbuffer keeps it and gets no texture.
    GlesTextureRecord* record = gles->renderbuffer == 0 ? PrepareSurfaceTextureRecord(surface, true) : nullptr;
    if (!HasGpuStorage(surface))
        return true;

    if (record != nullptr && record->name != 0)
    {
        // glTexParameteri below addresses a target and not a name, so the texture has to be bound
        // first.
        SetTextureUnit(m_State, record->name, record->target, 0, kNoSampler);
        record->internalFormat = m_Api.GetTranslation().formats[gles->graphicsFormat].internalFormat;
        const uint32_t depth = surface->dim == kTexDim3D || surface->dim == kTexDim2DArray || surface->dim == kTexDimCubeArray ? surface->depth : 1u;
        // Depth shrinks with the mips in a 3D texture, but array layers do not: a 256x256 array
        // with 512 layers gets 9 levels, not 10.
        const uint32_t mipCount = (surface->flags & kSurfaceCreateMipmap) != 0
            ? FullMipCount(surface->width, surface->height, surface->dim == kTexDim3D ? depth : 1u) : 1u;
        m_Api.AllocateStorage(record->name, record->target, static_cast<int>(gles->graphicsFormat), static_cast<int>(mipCount), surface->samples,
            surface->width, surface->height, static_cast<int>(depth));
        record->width = surface->width;
        record->height = surface->height;
        // A cube is allocated with a depth of 1, yet its record counts the six faces.
        record->depth = surface->dim == kTexDimCUBE ? 6u : depth;
        record->mipCount = mipCount;
        // Multisample targets are left out, since GL accepts no sampler parameters on them.
        if (surface->dim == kTexDim2D && record->target == GL_TEXTURE_2D)
        {
            GlesSamplerSettings sampling;
            sampling.filter = 1;
            sampling.wrapU = sampling.wrapV = sampling.wrapW = 1;
            sampling.compareMode = 2;
            m_Api.ApplySamplerState(record->target, sampling, false);
        }
        // For single-sampled depth surfaces that ask for it, a shadow lookup then returns the
        // comparison result instead of the depth: reference 0.4 against a stored 0.5 passes
        // GL_LEQUAL.
        if (surface->colorSurface == 0 && (surface->flags & kSurfaceDepthCompare) != 0 && surface->samples < 2 && m_Api.glTexParameteri != nullptr)
        {
            m_Api.glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_Api.glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        return true;
    }

    // Reached when there is no usable texture record. Existing renderbuffers are kept, so a
    // repeated call does not create them twice.
    if (gles->renderbuffer == 0)
        gles->renderbuffer = m_Api.CreateRenderbuffer(surface->samples, static_cast<int>(gles->graphicsFormat), surface->width, surface->height);
    // Drivers without packed depth-stencil need the stencil in a renderbuffer of its own.
    if (gles->stencilRenderbuffer == 0 && !caps.gles.hasPackedDepthStencil && !caps.gles.adrenoES2DepthCubemapBug
        && (IsDepthOrStencil(gles->graphicsFormat) || HasStencilPart(gles->graphicsFormat)))
        gles->stencilRenderbuffer = m_Api.CreateRenderbuffer(surface->samples, kFormatS8_UInt, surface->width, surface->height);
    return true;
}

bool GfxDeviceGLES::CreateColorSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format)
{
    return surface != nullptr && CreateSurfaceStorage(surface, format);
}

bool GfxDeviceGLES::CreateDepthSurfaceStorage(RenderSurfaceBase* surface, GraphicsFormat format)
{
    return surface != nullptr && CreateSurfaceStorage(surface, format);
}

void GfxDeviceGLES::DestroySurfaceStorage(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Other contexts' framebuffers go when those contexts are current again.
    if (m_Registry != nullptr)
    {
        // The current context is skipped here because its framebuffer manager is told through
        // SurfaceDestroyed below.
        const GlesContextRecord* current = m_Registry->GetCurrent();
        m_Registry->ForEach([&](uintptr_t, GlesContextRecord& record) {
            if (&record != current && record.framebuffers != nullptr)
                record.framebuffers->ForgetSurfaceOfOtherContext(surface);
        });
    }
    // This cleanup runs for each alias, before the count is looked at, because the list and the
    // framebuffers hold the surface pointer itself and not the shared GL object.
    std::erase(m_State.pendingMipGeneration, surface);
    GetFramebufferManager().SurfaceDestroyed(surface);

    RenderSurfaceGLES* gles = AsGles(surface);
    if (gles->sharedRefCount == nullptr)
        return;
    // fetch_sub returns the old value, hence the extra subtraction: with two owners it returns 2
    // and one remains. Using that result, and not a second read, lets exactly one owner see zero.
    const uint32_t remaining = std::atomic_ref<uint32_t>(*gles->sharedRefCount).fetch_sub(1) - 1;
    if (remaining == 0)
    {
        ORVAN_FREE(kMemGfxDevice, gles->sharedRefCount);
        if (surface->textureID != 0)
            ReleaseTexture(surface->textureID);
        m_Api.DeleteRenderbuffer(gles->renderbuffer);
        m_Api.DeleteRenderbuffer(gles->stencilRenderbuffer);
    }
    else if (surface->textureID != 0)
    {
        // The GL objects stay with the aliases; only this ID's own record goes.
        delete FindGlesTextureRecord(surface->textureID);
        // The map entry is cleared along with the record, or a later lookup of this ID would
        // return freed memory.
        TextureIdMap::Set(surface->textureID, nullptr);
    }
    // Cleared on both paths, so destroying the same surface again stops at the null check and does
    // not take a share that belongs to an alias.
    gles->sharedRefCount = nullptr;
}

void GfxDeviceGLES::ResolveColorTarget(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (source == nullptr || destination == nullptr || source->colorSurface == 0 || destination->colorSurface == 0)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // The destination needs a texture record with a GL name; one that lives in a renderbuffer ends
    // in the warning below.
    const GlesTextureRecord* record = FindGlesTextureRecord(destination->textureID);
    if (record == nullptr || record->name == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // What a shader wrote into the destination must land before the resolve overwrites it.
    IssueBarrierNow(m_State, m_Api, kGlesBarrierFramebuffer, record->lastWriteStamp);
    GlesFramebufferManager& framebuffers = GetFramebufferManager();
    // Pending target changes are applied first, because the resolve works on the framebuffer that
    // is bound.
    framebuffers.ApplyPending(false);
    framebuffers.ResolveBound(source, destination);
}
