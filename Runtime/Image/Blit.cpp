/*
 * Picks the cheapest route for copying one image onto another: plain row copies, format
 * conversion, integer scaling or the floating-point path. The flipped and offset variants move no
 * pixels themselves; they describe part of an image as a new view over the same memory and pass
 * that to the general blit. Conversion without scaling runs row by row through a converter looked
 * up once per image, and the floating-point path calls back into it.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/PixelConversion.h"
#include "Runtime/Image/PixelFormats.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
ImageReference FlippedView(const ImageReference& source)
{
    // The view starts at the last row and has a negated stride, so walking down the view walks up
    // the image and no pixels are copied.
    ImageReference flipped;
    InitImageReference(flipped, source.width, source.height, -source.rowBytes, source.format,
        source.data != nullptr ? source.Row(source.height - 1) : nullptr);
    return flipped;
}

void CopyRows(const ImageReference& source, const ImageReference& destination)
{
    const int32_t rows = std::min(source.height, destination.height);
    // The row size is taken from the source format alone, so both formats must be equal; Blit
    // checks that before it calls.
    const size_t bytes = size_t(std::min(source.width, destination.width)) * GetPixelBytes(source.format);
    // A region moved down inside its own image is copied from the bottom up, so no row is
    // overwritten before it is read.
    if (destination.data > source.data && destination.rowBytes > 0 && source.rowBytes > 0)
    {
        for (int32_t y = rows - 1; y >= 0; --y)
            std::memmove(destination.Row(y), source.Row(y), bytes);
        return;
    }
    for (int32_t y = 0; y < rows; ++y)
        std::memmove(destination.Row(y), source.Row(y), bytes);
}
}

void Blit(const ImageReference& source, const ImageReference& destination, int mode)
{
    InitBlitterTables();
    if (!source.HasPixels() || !destination.HasPixels())
        return;
    const bool sizesDiffer = source.width != destination.width || source.height != destination.height;
    // Differing sizes scale only in point or bilinear mode. In other modes the common top-left
    // area is copied: 100x50 onto 64x64 touches 64x50 pixels.
    const bool scaling = sizesDiffer && (mode == kBlitModePoint || mode == kBlitModeBilinear);
    if (!scaling && source.format == destination.format)
        CopyRows(source, destination);
    else if (IsFloatLikeFormat(source.format) || IsFloatLikeFormat(destination.format))
        BlitFloatImage(source, destination, mode);
    else if (scaling)
        BlitScaled(source, destination, mode);
    else
        RemapImage(source, destination);
}

void BlitFlipped(const ImageReference& source, const ImageReference& destination, int mode)
{
    Blit(FlippedView(source), destination, mode);
}

void BlitAt(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y)
{
    if (!source.HasPixels() || !destination.HasPixels())
        return;
    // Edges in 64 bits: an offset near the int range must not wrap the rectangle around.
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t top = std::max<int64_t>(0, y);
    // With x = -3, a source 10 wide and a destination 8 wide, left is 0 and right is 7, so 7
    // columns remain and reading starts at source column 0 - (-3) = 3.
    const int64_t right = std::min<int64_t>(destination.width, int64_t(x) + source.width);
    const int64_t bottom = std::min<int64_t>(destination.height, int64_t(y) + source.height);
    const int32_t width = int32_t(std::max<int64_t>(0, right - left));
    const int32_t height = int32_t(std::max<int64_t>(0, bottom - top));
    if (width == 0 || height == 0)
        return;
    const intptr_t destinationBytes = GetPixelBytes(destination.format);
    const intptr_t sourceBytes = GetPixelBytes(source.format);
    ImageReference to, from;
    // Both views get the clipped size but keep the full images' strides, so stepping a row still
    // lands in the right place, also for a flipped source with a negative stride.
    InitImageReference(to, width, height, destination.rowBytes, destination.format,
        destination.Row(int32_t(top)) + intptr_t(left) * destinationBytes);
    InitImageReference(from, width, height, source.rowBytes, source.format,
        source.Row(int32_t(top - y)) + intptr_t(left - x) * sourceBytes);
    Blit(from, to, kBlitModeNone);
}

void BlitAtFlipped(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y)
{
    BlitAt(FlippedView(source), destination, x, y);
}

void RemapImage(const ImageReference& source, const ImageReference& destination)
{
    if (!source.HasPixels() || !destination.HasPixels())
        return;
    PixelConverter converter = GetPixelConverter(source.format, destination.format);
    // An unsupported format pair is logged before the first row, which leaves the destination as
    // it was.
    if (!converter.IsUsable())
    {
        ErrorString(FormatString("Remapping between formats %d -> %d is not supported", source.format, destination.format).c_str());
        return;
    }
    const int32_t rows = std::min(source.height, destination.height);
    PixelSpan span;
    // Counts and pixel sizes hold for the whole image; the loop changes just the two row pointers.
    span.count = size_t(std::min(source.width, destination.width));
    span.srcBytesPerPixel = uint8_t(GetPixelBytes(source.format));
    span.dstBytesPerPixel = uint8_t(GetPixelBytes(destination.format));
    for (int32_t y = 0; y < rows; ++y)
    {
        span.src = source.Row(y);
        span.dst = destination.Row(y);
        converter.Run(span);
    }
}
