// Texture copies, mip generation, buffer copies and plug-in texture updates on Metal. Copies use a
// blit encoder when the texel layouts allow it and draw the source into a renderable destination of
// another format otherwise; every operation ends an open render encoder first.
#include <algorithm>

#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GfxPluginTextureUpdate.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalFinalBlit.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
// BuildMipChain leaves surfaces without this flag alone.
constexpr uint32_t kSurfaceMipsFlag = 0x2;

bool IsPvrtcPixelFormat(host::metal::PixelFormat format)
{
    // This relies on the PVRTC formats having consecutive values in the enumeration, from the
    // first to the last one named here.
    return format >= host::metal::kPixelFormatPVRTC_RGB_2BPP && format <= host::metal::kPixelFormatPVRTC_RGBA_4BPP_sRGB;
}

// The smallest box a copy of the format may have: PVRTC copies whole 2-bit (16) or 4-bit (8)
// blocks' worth, block formats their block width, the others a texel.
uint32_t MinimumCopyExtent(host::metal::PixelFormat format)
{
    if (IsPvrtcPixelFormat(format))
        return format <= host::metal::kPixelFormatPVRTC_RGBA_2BPP_sRGB ? 16u : 8u;
    // A format with blocks 4 texels wide gives 4, an uncompressed one gives 1. The lower bound of
    // 1 keeps a layout that reports no block width from allowing empty copies.
    return std::max(host::metal::LayoutOf(format).blockWidth, 1u);
}

// What TexturePairForCopy found out for CopyTextureCore. An empty `source` means that one of the
// textures is missing, and callers must test it before using the rest.
struct TexturePair
{
    std::shared_ptr<host::metal::Texture> source;
    std::shared_ptr<host::metal::Texture> destination;
    uint32_t slices = 0;
    uint32_t mips = 0;
    uint32_t minimumExtent = 1;
    // False means that the copy has to be drawn because the formats differ.
    bool blit = true;
};

// The destination seen in the source's format, over the levels and slices the copy reaches; the
// destination itself when no such view can be made (another texel layout, a texture made without
// the pixel-format-view usage, a type that cannot hold that many slices).
std::shared_ptr<host::metal::Texture> DestinationInSourceFormat(host::metal::Device& device, const TexturePair& pair)
{
    const host::metal::TextureDescriptor& target = pair.destination->Descriptor();
    const host::metal::FormatLayout from = host::metal::LayoutOf(pair.source->Format());
    const host::metal::FormatLayout to = host::metal::LayoutOf(target.pixelFormat);
    host::metal::TextureDescriptor seen = target;
    // The array length of a cube array counts cubes of six slices. A copy of 12 slices gives 2
    // cubes; 8 slices give 1 cube, which holds only 6, so the slice comparison below refuses the
    // view.
    seen.arrayLength = target.textureType == host::metal::kTextureTypeCubeArray ? pair.slices / 6 : pair.slices;
    // A view reinterprets the same memory, so bytes per block and block dimensions must agree
    // between the two formats.
    const bool fits = GetGraphicsCaps().metal.hasTextureViews && (target.usage & host::metal::kTextureUsagePixelFormatView) != 0 &&
                      from.bytes == to.bytes && from.blockWidth == to.blockWidth && from.blockHeight == to.blockHeight &&
                      target.sampleCount == 1 && pair.destination->HasImages() && pair.mips > 0 && pair.slices > 0 && host::metal::SliceCount(seen) == pair.slices;
    if (!fits)
        return pair.destination;
    // The view starts at level 0 and slice 0, so the destination's level and slice indices mean
    // the same in the view.
    std::shared_ptr<host::metal::Texture> view =
        device.NewTextureView(pair.destination, pair.source->Format(), target.textureType, 0, pair.mips, 0, pair.slices);
    return view ? view : pair.destination;
}

// `forceView`: a region is always copied by blit, through a view when the formats differ.
TexturePair TexturePairForCopy(host::metal::Device& device, TextureID sourceId, TextureID destinationId, bool forceView)
{
    TexturePair pair;
    const TextureEntryMetal* source = TexturesMetal::FindEntry(sourceId);
    const TextureEntryMetal* destination = TexturesMetal::FindEntry(destinationId);
    if (source == nullptr || destination == nullptr || !source->texture || !destination->texture)
        return pair;
    // When a resolved texture exists it is the one copied, in place of the texture it was resolved
    // from.
    pair.source = source->resolveTexture ? source->resolveTexture : source->texture;
    pair.destination = destination->texture;
    // Only what both textures have can be copied: a source with 6 slices and a destination with 4
    // give 4. Both values must be set before DestinationInSourceFormat, which reads them for its
    // view.
    pair.slices = std::min(host::metal::SliceCount(pair.source->Descriptor()), host::metal::SliceCount(pair.destination->Descriptor()));
    pair.mips = std::min(pair.source->MipmapLevelCount(), pair.destination->MipmapLevelCount());
    // Another format: drawn into a renderable destination, else copied into a view of it in the
    // source's format.
    if (pair.source->Format() != pair.destination->Format())
    {
        // For a whole copy with different formats, a renderable destination is drawn into, which
        // converts the texels. A view instead moves the bits unchanged, and it is also used when
        // `forceView` rules drawing out.
        if (!IsMetalColorRenderableFormat(pair.destination->Format()) || forceView)
            pair.destination = DestinationInSourceFormat(device, pair);
        else
            pair.blit = false;
    }
    pair.minimumExtent = MinimumCopyExtent(pair.source->Format());
    return pair;
}

// Shifting a 32-bit value by 32 or more is undefined in C++, so such levels give 0. Small sizes
// reach 0 as well, 4 >> 3 for example, so callers raise the result to a minimum where they need a
// real extent.
uint32_t Shifted(uint32_t size, uint32_t mip) { return mip >= 32 ? 0u : size >> mip; }
}

// Every texture copy here ends in this method. Origins and extents are in texels of the starting
// levels, `sourceMip` and `destinationMip`, and are halved for each further level. `blit` chooses
// between copying with a blit encoder and drawing.
void GfxDeviceMetal::CopyTextureCore(const std::shared_ptr<host::metal::Texture>& source, uint32_t sourceSlice, uint32_t sourceMip, uint32_t sourceX,
                                     uint32_t sourceY, uint32_t sourceZ, const std::shared_ptr<host::metal::Texture>& destination, uint32_t destinationSlice,
                                     uint32_t destinationMip, uint32_t destinationX, uint32_t destinationY, uint32_t destinationZ, uint32_t slices,
                                     uint32_t mips, uint32_t width, uint32_t height, uint32_t depth, uint32_t minimumExtent, bool blit)
{
    if (m_State.renderEncoder)
        EndRenderEncoder();
    if (!source || !destination)
        return;
    // A copy is partial when it starts away from the corner or is smaller than the level. A width
    // of 64 covers level 1 of a texture 128 wide (128 >> 1 = 64) but only half of that level when
    // the texture is 256 wide.
    const bool sourcePart = sourceX > 0 || sourceY > 0 || width < Shifted(source->Width(), sourceMip) || height < Shifted(source->Height(), sourceMip);
    const bool destinationPart = destinationX > 0 || destinationY > 0 || width < Shifted(destination->Width(), destinationMip) ||
                                 height < Shifted(destination->Height(), destinationMip);
    if ((IsPvrtcPixelFormat(source->Format()) && sourcePart) || (IsPvrtcPixelFormat(destination->Format()) && destinationPart))
    {
        printf_console("Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel format\n");
        return;
    }
    // Drawing ignores the origins and extents, so only copies of whole levels may pass `blit` as
    // false. CopyTextureRect always passes true.
    if (!blit)
    {
        // Made on first use and kept by the device, so later copies reuse it.
        if (!m_CopyBlit)
            m_CopyBlit = std::make_unique<FinalBlitState>();
        for (uint32_t s = 0; s < slices; ++s)
            for (uint32_t m = 0; m < mips; ++m)
            {
                // Other slices and levels are drawn into through a 2D view of each.
                std::shared_ptr<host::metal::Texture> target = destination;
                // Only the first level and slice of a plain 2D texture can be the target directly.
                if (destinationSlice + s != 0 || destinationMip + m != 0 || destination->Type() != host::metal::kTextureType2D)
                {
                    if (!GetGraphicsCaps().metal.hasTextureViews)
                    {
                        printf_console("Metal: device doesn't support creating texture view with specific slice and level, skipping blit\n");
                        return;
                    }
                    target = m_Device->NewTextureView(destination, destination->Format(), host::metal::kTextureType2D, destinationMip + m, 1,
                                                      destinationSlice + s, 1);
                }
                if (target == nullptr || !PrepareFinalBlit(*m_CopyBlit, *this, target))
                    return;
                FinalBlit(*m_CopyBlit, *this, source, sourceSlice + s, sourceMip + m, false);
            }
        return;
    }
    // Limits the copy to levels that exist. With 10 levels, a start at 8 and 4 requested, 10 - 8
    // leaves 2. The inner minimum keeps the subtraction from wrapping when the start is past the
    // end: a start at 12 gives 10 - 10 = 0 levels.
    if (sourceMip + mips >= source->MipmapLevelCount())
        mips = std::min(mips, source->MipmapLevelCount() - std::min(sourceMip, source->MipmapLevelCount()));
    if (destinationMip + mips >= destination->MipmapLevelCount())
        mips = std::min(mips, destination->MipmapLevelCount() - std::min(destinationMip, destination->MipmapLevelCount()));
    std::shared_ptr<host::metal::CommandEncoder> encoder = GetBlitEncoder();
    if (!encoder)
        return;
    // The sizes are shifted by m alone because they already belong to the starting level. With a
    // width of 16 and a minimum extent of 4, the levels copy 16, 8, 4, 4 and 4 texels, since the
    // shifted 2 and 1 are raised to the minimum.
    for (uint32_t s = 0; s < slices; ++s)
        for (uint32_t m = 0; m < mips; ++m)
            encoder->CopyFromTexture(source, sourceSlice + s, sourceMip + m, Shifted(sourceX, m), Shifted(sourceY, m), Shifted(sourceZ, m),
                                     std::max(Shifted(width, m), minimumExtent), std::max(Shifted(height, m), minimumExtent),
                                     std::max(Shifted(depth, m), 1u), destination, destinationSlice + s, destinationMip + m,
                                     Shifted(destinationX, m), Shifted(destinationY, m), Shifted(destinationZ, m));
    encoder->EndEncoding();
}

void GfxDeviceMetal::CopyWholeTexture(TextureID sourceId, TextureID destinationId)
{
    const TexturePair pair = TexturePairForCopy(*m_Device, sourceId, destinationId, false);
    if (!pair.source)
        return;
    // The extents are those of the source's level 0, and the pair limits slices and levels to what
    // both textures have.
    CopyTextureCore(pair.source, 0, 0, 0, 0, 0, pair.destination, 0, 0, 0, 0, 0, pair.slices, pair.mips, pair.source->Width(),
                    pair.source->Height(), pair.source->Depth(), pair.minimumExtent, pair.blit);
}

void GfxDeviceMetal::CopyTextureSlice(const TextureSliceCopyDesc& desc)
{
    const TexturePair pair = TexturePairForCopy(*m_Device, desc.source, desc.destination, false);
    if (!pair.source)
        return;
    // The level's size is worked out here because CopyTextureCore takes extents at the starting
    // level. An uncompressed texture of 16 by 4 at level 3 gives 2 by 0, and the minimum raises
    // the height to 1.
    CopyTextureCore(pair.source, desc.sourceElement, desc.sourceMip, 0, 0, 0, pair.destination, desc.destinationElement, desc.destinationMip, 0, 0, 0,
                    1, 1, std::max(Shifted(pair.source->Width(), desc.sourceMip), pair.minimumExtent),
                    std::max(Shifted(pair.source->Height(), desc.sourceMip), pair.minimumExtent), pair.source->Depth(), pair.minimumExtent,
                    pair.blit);
}

void GfxDeviceMetal::CopyTextureRect(const TextureRectCopyDesc& desc)
{
    // `forceView` is set because drawing cannot handle a region: a differing destination format is
    // reached through a view where one can be made.
    const TexturePair pair = TexturePairForCopy(*m_Device, desc.source, desc.destination, true);
    // Negative origins are refused before the casts below would turn them into huge unsigned
    // positions.
    if (!pair.source || desc.sourceX < 0 || desc.sourceY < 0 || desc.destinationX < 0 || desc.destinationY < 0)
        return;
    CopyTextureCore(pair.source, desc.sourceElement, desc.sourceMip, uint32_t(desc.sourceX), uint32_t(desc.sourceY), 0, pair.destination,
                    desc.destinationElement, desc.destinationMip, uint32_t(desc.destinationX), uint32_t(desc.destinationY), 0, 1, 1, desc.width,
                    desc.height, 1, pair.minimumExtent, true);
}

void GfxDeviceMetal::BuildMipChain(RenderSurfaceBase* surface)
{
    if (surface == nullptr || (surface->flags & kSurfaceMipsFlag) == 0)
        return;
    const std::shared_ptr<host::metal::Texture> texture = MetalTexturesOfSurface(*m_Surfaces, surface).main;
    if (!texture)
        return;
    if (m_State.renderEncoder)
        EndRenderEncoder();
    if (std::shared_ptr<host::metal::CommandEncoder> encoder = GetBlitEncoder())
    {
        encoder->GenerateMipmaps(texture);
        encoder->EndEncoding();
    }
}

void GfxDeviceMetal::CopyBuffer(GfxBuffer* sourceBuffer, GfxBuffer* destinationBuffer)
{
    auto* source = static_cast<BufferMetal*>(sourceBuffer);
    auto* destination = static_cast<BufferMetal*>(destinationBuffer);
    if (source == nullptr || destination == nullptr || !source->Allocation().buffer || !destination->Allocation().buffer)
        return;
    if (m_State.renderEncoder)
        EndRenderEncoder();
    std::shared_ptr<host::metal::CommandEncoder> encoder = GetBlitEncoder();
    if (!encoder)
        return;
    // DataOffset is added on both sides, so the copy addresses the data and leaves a counter
    // stored in front of it alone.
    encoder->CopyFromBuffer(source->Allocation().buffer, source->Allocation().offset + source->DataOffset(), destination->Allocation().buffer,
                            destination->Allocation().offset + destination->DataOffset(), 4);
    encoder->EndEncoding();
    // Marks the destination as written by the open command buffer, as the counter copy does, so
    // that a CPU read of it waits.
    destination->lastGpuWriter = m_State.renderCommandBuffer;
    destination->usedInOpenCommandBuffer = true;
}

// Lets a plug-in supply a texture's contents in three steps: a begin callback in which it may set
// a data pointer, the upload from that pointer, and an end callback. Version 0 uses the v1 block
// and its events, any other version the v2 block.
void GfxDeviceMetal::IssuePluginCustomTextureUpdate(PluginEventWithDataFunc callback, PluginTextureUpdateParams* params)
{
    if (callback == nullptr || params == nullptr)
        return;
    const bool first = params->version == 0;
    const TextureID id = first ? params->block.v1.textureID : static_cast<TextureID>(params->block.v2.textureID);
    const TextureEntryMetal* entry = TexturesMetal::FindEntry(id);
    if (entry == nullptr || !entry->texture)
        return;
    const int32_t format = TextureFormatForMetalPixelFormat(entry->texture->Format());
    const uint32_t width = entry->texture->Width();
    const uint32_t height = entry->texture->Height();
    // The row size of a single texel, so a format with four 8-bit channels gives 4.
    const auto bytesPerPixel = static_cast<uint32_t>(ComputeTextureRowSize(1, format));
    // Points into the parameter block itself, so what the plug-in stores there during the begin
    // callback can be read back here for either version.
    void** data = first ? &params->block.v1.data : &params->block.v2.data;
    if (first)
    {
        params->block.v1.format = uint32_t(format);
        params->block.v1.width = width;
        params->block.v1.height = height;
        params->block.v1.bytesPerPixel = bytesPerPixel;
    }
    else
    {
        params->block.v2.format = uint32_t(format);
        params->block.v2.width = width;
        params->block.v2.height = height;
        params->block.v2.bytesPerPixel = bytesPerPixel;
    }
    *data = nullptr;
    // The pointer was set to null just before, so a value left over from an earlier update is not
    // mistaken for new data. If the plug-in leaves it null, the upload is skipped.
    callback(first ? kPluginTextureUpdateBeginV1 : kPluginTextureUpdateBeginV2, &params->block);
    if (*data != nullptr)
        m_Textures->UploadTextureSubData(id, *data, ComputeImageByteSize(int32_t(width), int32_t(height), format), 0, 0, 0, width, height, format);
    // Sent even when nothing was uploaded, so each begin has its end. The upload reads the
    // plug-in's memory before this, so the memory has to stay valid until the end event.
    callback(first ? kPluginTextureUpdateEndV1 : kPluginTextureUpdateEndV2, &params->block);
}
