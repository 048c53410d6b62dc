// Pixels back to the CPU and grabs on Metal: reading ends the pass, commits and waits for the GPU,
// then reads the texture; a grab copies on the GPU when the formats match, else through the CPU.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Host/Metal/Encoders.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDisplaySurface.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr const char* kWriteOnlyMessage =
    "Metal: Cannot read pixels from write-only backbuffer. Uncheck 'Metal Write-Only Backbuffer' in PlayerSettings.";
// Eight bytes a pixel, which CopyFramebufferToSurface counts on when it sizes its buffer.
constexpr int32_t kHalfFloatRGBA = 17;

// The texture holding a surface's finished pixels: the resolve texture when there is one.
std::shared_ptr<host::metal::Texture> ReadableTexture(const MetalRenderSurfaces& surfaces, RenderSurfaceBase* surface)
{
    // A display surface without a resolve texture is read from its current render texture, which
    // may be the frame's drawable.
    if (MetalDisplaySurface* display = AsMetalDisplaySurface(surface))
        return display->resolveTexture ? display->resolveTexture : display->RenderTexture();
    const MetalSurfaceTextureRefs textures = MetalTexturesOfSurface(surfaces, surface);
    return surface != nullptr && surface->samples >= 2 && textures.second ? textures.second : textures.main;
}
}

// Makes the next pass on these targets load instead of clear. Reading ends the current pass, and
// without this a stored clear would run again and wipe what was already drawn.
void GfxDeviceMetal::PreserveTargetContents()
{
    RenderTargetSetup& targets = m_State.targets;
    if (targets.colorCount > 0 && targets.color[0] != nullptr)
        targets.color[0]->loadAction = 0;
    if (targets.depth != nullptr)
        targets.depth->loadAction = 0;
    targets.colorLoadAction[0] = 0;
    targets.depthLoadAction = 0;
}

// Reads a rectangle into bytes, in the texture's own row order. The image only points into that
// vector, so it is valid as long as the vector lives and is not resized.
bool GfxDeviceMetal::ReadSurfacePixels(RenderSurfaceBase* surface, int x, int y, int width, int height, std::vector<uint8_t>& bytes,
                                       ImageReference& image)
{
    // Emptied first, so an early failure leaves an image without pixels. Later failures leave a
    // zeroed one, and callers tell the two apart with HasPixels.
    image = ImageReference{};
    bytes.clear();
    PreserveTargetContents();
    const std::shared_ptr<host::metal::Texture> texture = ReadableTexture(*m_Surfaces, surface);
    if (m_State.renderEncoder)
        EndRenderEncoder();
    // GetBytes reads memory the GPU writes, so the work must be finished first. This comes before
    // the argument checks, so even a refused read commits and waits; the callers open a new
    // command buffer afterwards.
    CommitCommandBuffer(kCommitWaitCompleted);
    if (!texture || surface == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0)
        return false;
    const int32_t format = TextureFormatForMetalPixelFormat(texture->Format());
    const uint64_t rowBytes = ComputeTextureRowSize(width, format);
    if (format == 0 || rowBytes == 0)
        return false;
    bytes.assign(rowBytes * static_cast<uint64_t>(height), 0);
    image = ImageReference{format, width, height, static_cast<int32_t>(rowBytes), bytes.data()};
    if (texture->IsFramebufferOnly())
    {
        ErrorString(kWriteOnlyMessage);
        return false;
    }
    // Callers count y from the bottom, texture rows run from the top: with height 1080, y 100 and
    // 200 rows, reading starts at row 780. A flipped projection already matches the texture.
    const int32_t firstRow = IsProjectionFlipped() ? y : static_cast<int32_t>(surface->height) - y - height;
    if (firstRow < 0)
        return false;
    // For a cube the face comes from the bound targets, not from the surface passed in; no face
    // selected means face 0.
    const uint32_t slice = surface->dim == kTexDimCUBE && m_State.targets.cubeFace >= 0 ? static_cast<uint32_t>(m_State.targets.cubeFace) : 0;
    const host::metal::Region region{uint32_t(x), uint32_t(firstRow), 0, uint32_t(width), uint32_t(height), 1};
    // A failed read leaves the zeros.
    return texture->GetBytes(bytes.data(), rowBytes, bytes.size(), region, 0, slice);
}

bool GfxDeviceMetal::ReadSurfaceIntoImage(const ImageReference& destination, RenderSurfaceBase* surface, int x, int y, int width, int height)
{
    std::vector<uint8_t> bytes;
    ImageReference read;
    const bool ok = ReadSurfacePixels(surface, x, y, width, height, bytes, read);
    // Nothing was read, so the destination is left untouched. When the read failed after its
    // buffer was made, zeros are copied and false is still returned.
    if (!read.HasPixels())
        return false;
    // The read starts at the bottom row: a bottom-up view turns it over.
    ImageReference flipped = read;
    flipped.data = read.Row(read.height - 1);
    // Starting at the last row with a negative step walks upwards: 3 rows of 16 bytes are read at
    // offsets 32, 16 and 0.
    flipped.rowBytes = -read.rowBytes;
    BlitImage(destination, flipped, kImageBlitNone);
    return ok;
}

// Right and bottom are exclusive. The destination must hold width times height pixels, packed
// without row padding. The back buffer stays bound afterwards.
bool GfxDeviceMetal::CaptureRectToRGBA(int left, int top, int right, int bottom, uint32_t* destination)
{
    const int width = right - left;
    const int height = bottom - top;
    if (destination == nullptr || width <= 0 || height <= 0)
        return false;
    RenderTargetSetup backBuffer;
    backBuffer.color[0] = m_BackBufferColor;
    backBuffer.depth = m_BackBufferDepth;
    backBuffer.colorCount = 1;
    SetRenderTargets(backBuffer);
    ImageReference image{4, width, height, width * 4, reinterpret_cast<uint8_t*>(destination)};
    const bool ok = ReadSurfaceIntoImage(image, m_BackBufferColor, left, top, width, height);
    // A failed capture gives zeros rather than whatever the caller's memory held.
    if (!ok)
        std::memset(destination, 0, size_t(width) * size_t(height) * 4);
    EnsureCommandBuffer();
    return ok;
}

bool GfxDeviceMetal::ReadPixelsIntoImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    RenderSurfaceBase* target = m_State.targets.colorCount > 0 ? m_State.targets.color[0] : nullptr;
    if (target == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > target->width || y + height > target->height)
    {
        ErrorString("Reading pixels out of bounds of the current active render texture");
        return false;
    }
    // Memoryless targets live in tile memory during a pass and have no pixels to fetch afterwards.
    if ((target->flags & kSurfaceCreateMemoryless) != 0)
        return false;
    PreserveTargetContents();
    // The part of the destination the pixels go to, clipped to it.
    if (destX < 0 || destY < 0 || destX >= image.width || destY >= image.height || !image.HasPixels())
        return false;
    ImageReference part = image;
    // Steps to the row, then past destX pixels: at 4 bytes each, destX 10 adds 40 bytes. The row
    // step stays that of the whole image.
    part.data = image.Row(destY) + ComputeImageByteSize(destX, 1, image.format);
    // An image 100 wide with destX 80 has room for 20 columns, however many are asked for.
    part.width = std::min(width, image.width - destX);
    part.height = std::min(height, image.height - destY);
    const bool ok = ReadSurfaceIntoImage(part, target, x, y, width, height);
    EnsureCommandBuffer();
    return ok;
}

void GfxDeviceMetal::CopyFramebufferToSurface(RenderSurfaceBase* destination, RenderSurfaceBase*, int x, int y, int width, int height)
{
    // A clear may still be waiting as a load action, and opening the pass makes it happen before
    // the grab. It also gives a display surface its drawable.
    EnsureRenderEncoder();
    RenderSurfaceBase* target = m_State.targets.colorCount > 0 ? m_State.targets.color[0] : nullptr;
    if (!m_State.renderEncoder || target == nullptr || destination == nullptr || width <= 0 || height <= 0)
        return;
    const std::shared_ptr<host::metal::Texture> source = ReadableTexture(*m_Surfaces, target);
    const std::shared_ptr<host::metal::Texture> into = MetalTexturesOfSurface(*m_Surfaces, destination).main;
    if (!source || !into)
        return;
    if (source->IsFramebufferOnly())
    {
        ErrorString(kWriteOnlyMessage);
        return;
    }
    PreserveTargetContents();
    // Grabs are clipped to the source and the destination.
    const int32_t x0 = std::clamp(x, 0, int32_t(source->Width())), y0 = std::clamp(y, 0, int32_t(source->Height()));
    const int32_t w = std::min({width, int32_t(source->Width()) - x0, int32_t(into->Width())});
    const int32_t h = std::min({height, int32_t(source->Height()) - y0, int32_t(into->Height())});
    // A Metal blit does not convert, so it serves only equal formats; others take the slower way
    // through the CPU.
    if (w > 0 && h > 0 && source->Format() == into->Format())
    {
        EndRenderEncoder();
        if (std::shared_ptr<host::metal::CommandEncoder> blit = GetBlitEncoder())
        {
            // The y origin is turned to count from the top: height 1080, y0 100 and h 200 start at
            // row 780.
            blit->CopyFromTexture(source, 0, 0, uint32_t(x0), uint32_t(int32_t(source->Height()) - y0 - h), 0, uint32_t(w), uint32_t(h), 1, into,
                                  0, 0, 0, 0, 0);
            blit->EndEncoding();
        }
    }
    else if (w > 0 && h > 0)
    {
        std::vector<uint8_t> bytes;
        ImageReference read;
        // A failed read is not fatal: whatever the image then holds goes on through the
        // conversion. Rows stay in texture order, so unlike ReadSurfaceIntoImage nothing is turned
        // over.
        ReadSurfacePixels(target, x0, y0, w, h, bytes, read);
        std::vector<uint8_t> half(size_t(w) * size_t(h) * 8);
        const ImageReference converted{kHalfFloatRGBA, w, h, w * 8, half.data()};
        // Converts in two steps, source to half float and half float to the destination's format,
        // so values outside 0 to 1 survive the middle step.
        BlitImage(converted, read, kImageBlitNone);
        const int32_t destinationFormat = TextureFormatForMetalPixelFormat(into->Format());
        std::vector<uint8_t> out(ComputeImageByteSize(w, h, destinationFormat));
        const ImageReference final{destinationFormat, w, h, int32_t(ComputeTextureRowSize(w, destinationFormat)), out.data()};
        BlitImage(final, converted, kImageBlitNone);
        // Format 0 means the engine has no match for the Metal format, so there is nothing valid
        // to upload.
        if (destinationFormat != 0)
            into->ReplaceRegion({0, 0, 0, uint32_t(w), uint32_t(h), 1}, 0, 0, out.data(), size_t(final.rowBytes), out.size());
        EnsureCommandBuffer();
    }
    // An empty clipped rectangle skips both branches with the pass still open; ending it here
    // makes all three cases finish alike.
    if (m_State.renderEncoder)
        EndRenderEncoder();
}
