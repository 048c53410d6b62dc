/*
 * Routes a copy between two image views either straight to the pixel blitter or, for the
 * high-quality mode, through the filter-kernel resampler. The resampler needs both sides in one
 * format it has a layout for, so the high-quality path picks a working format, converts the source
 * into a temporary if needed, resizes, and converts the result if the destination differs. The
 * temporaries are local Image objects, so they are released on each way out. The functions here
 * take the destination first, while the blitter takes the source first.
 */
#include "Runtime/GfxDevice/ImageBlit.h"

#include "Runtime/GfxDevice/Image.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Image/ImageResampler.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
struct ResampleLayout
{
    int32_t format;
    int32_t channels;
    int32_t alphaChannel;
    int32_t pixelType;
};

// ChooseResampleFormat may only return formats that have a row here; for one without a row
// ResampleImage returns and leaves the destination unwritten.
constexpr ResampleLayout kResampleLayouts[] = {
    {kTexFormatAlpha8, 1, 0, kResizeUInt8},      {kTexFormatRGB24, 3, -1, kResizeUInt8},
    {kTexFormatRGBA32, 4, 3, kResizeUInt8},      {kTexFormatARGB32, 4, 0, kResizeUInt8},
    {kTexFormatARGBFloat, 4, 0, kResizeFloat},   {kTexFormatBGR24, 3, -1, kResizeUInt8},
    {kTexFormatR16, 1, -1, kResizeUInt16},       {kTexFormatBGRA32, 4, 3, kResizeUInt8},
    {kTexFormatRGBAFloat, 4, 3, kResizeFloat},   {kTexFormatRGBFloat, 3, -1, kResizeFloat},
};

ResampleLayout LayoutOf(int32_t format)
{
    for (const ResampleLayout& layout : kResampleLayouts)
        if (layout.format == format)
            return layout;
    // The negative channel count is the "no layout" mark that ResampleImage tests for.
    return {format, -1, -1, kResizeUInt8};
}

void* AllocateTemporary(size_t size, void*) { return ORVAN_MALLOC_ALIGNED(kMemTempAlloc, size, 16); }
void ReleaseTemporary(void* memory, void*) { ORVAN_FREE(kMemTempAlloc, memory); }

bool HasData(const ImageReference& image) { return image.data != nullptr; }
}

int32_t ChooseResampleFormat(int32_t sourceFormat, int32_t destinationFormat)
{
    static constexpr int32_t kWorkingFormats[] = {kTexFormatAlpha8, kTexFormatRGB24, kTexFormatBGR24,   kTexFormatRGBA32,   kTexFormatBGRA32,
                                                  kTexFormatARGB32, kTexFormatR16,   kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat};
    // The destination's format is a candidate only if that cannot lose alpha: RGBA32 into RGB24
    // must be resampled as RGBA32 and lose its alpha in the last conversion.
    const bool destinationMayDecide = HasAlphaTextureFormat(destinationFormat) || !HasAlphaTextureFormat(sourceFormat);
    // List order breaks ties when both formats qualify: for BGRA32 into RGBA32, RGBA32 comes
    // first, so the source is the side converted.
    for (int32_t candidate : kWorkingFormats)
        if (candidate == sourceFormat || (destinationMayDecide && candidate == destinationFormat))
            return candidate;
    // The 4444 formats are tested before RGB565, so a pair of the two works in a format with
    // alpha.
    if (sourceFormat == kTexFormatARGB4444 || destinationFormat == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (sourceFormat == kTexFormatRGBA4444 || destinationFormat == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (sourceFormat == kTexFormatRGB565 || destinationFormat == kTexFormatRGB565)
        return kTexFormatRGB24;
    return kTexFormatNone;
}

void ResampleImage(const ImageReference& source, const ImageReference& destination)
{
    if (!HasData(source) || !HasData(destination))
        return;
    // Only the source's format is looked up and applied to both buffers, so the two views must
    // share it.
    const ResampleLayout layout = LayoutOf(source.format);
    if (layout.channels <= 0)
        return;
    // Alpha is filtered as stored, edges clamp, values stay linear; an axis that keeps or grows its
    // size takes the smooth B-spline, one that shrinks Mitchell, and HDR data the Mitchell that
    // never rings below zero.
    const bool hdr = IsHDRTextureFormat(source.format);
    // Each axis chooses for itself: 256x64 into 128x128 takes Mitchell across and the B-spline
    // down, unless the data is HDR.
    auto filterFor = [hdr](int32_t from, int32_t to) {
        return hdr ? kResizeFilterNonNegativeMitchell : to >= from ? kResizeFilterCubicBSpline : kResizeFilterMitchell;
    };
    ResizeAllocationCallbacks callbacks;
    callbacks.allocate = AllocateTemporary;
    callbacks.free = ReleaseTemporary;
    ResizeImage(source.data, source.width, source.height, source.rowBytes, destination.data, destination.width, destination.height,
                destination.rowBytes, layout.pixelType, layout.channels, layout.alphaChannel, kResizeAlphaPremultiplied, kResizeEdgeClamp,
                kResizeEdgeClamp, filterFor(source.width, destination.width), filterFor(source.height, destination.height), kResizeLinear,
                callbacks);
}

void BlitImage(const ImageReference& destination, const ImageReference& source, int mode)
{
    if (!HasData(source) || !HasData(destination))
        return;
    if (mode != kImageBlitHighQuality)
    {
        Blit(source, destination, mode);
        return;
    }
    // With equal sizes there is nothing to filter, so a plain copy or conversion does.
    if (source.width == destination.width && source.height == destination.height)
    {
        Blit(source, destination, kImageBlitNone);
        return;
    }
    const int32_t working = ChooseResampleFormat(source.format, destination.format);
    // Formats the resampler has no layout for (half, shared-exponent, two-channel) still get a
    // filtered copy rather than none.
    if (working == kTexFormatNone)
    {
        Blit(source, destination, kImageBlitBilinear);
        return;
    }
    const bool convertSource = source.format != working;
    const bool convertDestination = destination.format != working;
    Image sourceCopy(kMemTempAlloc), resized(kMemTempAlloc);
    const ImageReference* from = &source;
    if (convertSource)
    {
        // If Create yields no data, the blits and the resampler skip the empty view and the
        // destination stays as it was.
        sourceCopy.Create(source.width, source.height, 0, working);
        Blit(source, sourceCopy, kImageBlitNone);
        from = &sourceCopy;
    }
    if (!convertDestination)
    {
        ResampleImage(*from, destination);
        return;
    }
    resized.Create(destination.width, destination.height, 0, working);
    ResampleImage(*from, resized);
    Blit(resized, destination, kImageBlitNone);
}

void BlitImageAt(const ImageReference& destination, int32_t x, int32_t y, const ImageReference& source) { BlitAt(source, destination, x, y); }
