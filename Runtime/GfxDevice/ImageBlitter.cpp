/*
 * Copies, converts, scales, flips and clears pixels on the CPU through views that do not own their
 * memory. Blit is the centre: it picks a row copy, a texel conversion or a scaler from the sizes,
 * formats and mode. The placing functions build clipped sub-views and the flipped ones a bottom-up
 * view, then hand those to the same path. This works because rows are addressed through Row, which
 * accepts negative strides. The inner helpers check nothing themselves and rely on the public
 * functions to turn away empty views first.
 */
#include "Runtime/GfxDevice/ImageBlitter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/TexelConversion.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
bool HasPixels(const ImageReference& image) { return image.data != nullptr && image.width > 0 && image.height > 0; }

// The row number is widened to a signed type before multiplying, so a negative stride steps back
// through memory and large images do not overflow 32 bits.
uint8_t* Row(const ImageReference& image, int32_t y) { return image.data + static_cast<ptrdiff_t>(y) * image.rowBytes; }

// Formats whose channels are wider than a byte, which the conversion keeps in float.
bool IsWideFormat(int32_t format)
{
    return IsHalfTextureFormat(format) || IsFloatTextureFormat(format) || format == kTexFormatR16 || format == kTexFormatRGB9e5Float;
}

// Lowest and one-past-highest byte a view's pixels occupy (rows may run bottom-up).
std::pair<const uint8_t*, const uint8_t*> PixelSpan(const ImageReference& image, size_t rowPixelBytes)
{
    // With a stride of -16 and 4 rows, the last row starts 48 bytes below the first, so the span
    // runs from data - 48 to data + rowPixelBytes.
    const uint8_t* first = Row(image, 0);
    const uint8_t* last = Row(image, image.height - 1);
    return {std::min(first, last), std::max(first, last) + rowPixelBytes};
}

// Expects equal sizes and formats. Rows are copied one at a time because the strides may differ,
// and only pixel bytes are written, so padding in the destination keeps its content.
void CopyRows(const ImageReference& source, const ImageReference& destination)
{
    const size_t bytes = size_t(source.width) * GetTextureFormatBytesPerPixel(source.format);
    const auto from = PixelSpan(source, bytes);
    const auto to = PixelSpan(destination, bytes);
    // Views into one buffer (placing part of an image inside itself) may overlap.
    const bool overlap = from.first < to.second && to.first < from.second;
    // memcpy is undefined for overlapping memory, so it is used only when the two spans are
    // disjoint.
    if (!overlap)
    {
        for (int32_t y = 0; y < source.height; ++y)
            std::memcpy(Row(destination, y), Row(source, y), bytes);
        return;
    }
    // Rows are taken before they are overwritten: from the end when the destination lies after.
    const bool backwards = Row(destination, 0) > Row(source, 0);
    // Moving 3 rows down by one within a buffer goes 2, 1, 0: row 2 is read before row 1 is
    // written over it. Going 0, 1, 2 would smear row 0 downwards.
    for (int32_t i = 0; i < source.height; ++i)
    {
        const int32_t y = backwards ? source.height - 1 - i : i;
        // A sideways shift makes a row overlap itself, which memmove allows.
        std::memmove(Row(destination, y), Row(source, y), bytes);
    }
}

// Does no bounds check; ScaleFiltered keeps both coordinates inside the image.
ColorRGBAf ReadTexel(const ImageReference& image, int32_t x, int32_t y, uint32_t texelBytes)
{
    return UnpackToColorFloat(Row(image, y) + size_t(x) * texelBytes, image.format);
}

// Same size, another format.
void ConvertTexels(const ImageReference& source, const ImageReference& destination)
{
    const uint32_t sourceBytes = GetTextureFormatBytesPerPixel(source.format);
    const uint32_t destinationBytes = GetTextureFormatBytesPerPixel(destination.format);
    // One wide side is enough to go through float, since a byte per channel would round the values
    // on the way. Pairs of narrow formats take the 8-bit route.
    const bool wide = IsWideFormat(source.format) || IsWideFormat(destination.format);
    for (int32_t y = 0; y < destination.height; ++y)
    {
        const uint8_t* in = Row(source, y);
        uint8_t* out = Row(destination, y);
        for (int32_t x = 0; x < destination.width; ++x, in += sourceBytes, out += destinationBytes)
        {
            if (wide)
                PackColorFloat(out, UnpackToColorFloat(in, source.format), destination.format);
            else
                PackColor32(out, UnpackToColor32(in, source.format), destination.format);
        }
    }
}

void ScaleNearest(const ImageReference& source, const ImageReference& destination)
{
    const uint32_t sourceBytes = GetTextureFormatBytesPerPixel(source.format);
    const uint32_t destinationBytes = GetTextureFormatBytesPerPixel(destination.format);
    const bool same = source.format == destination.format;
    for (int32_t y = 0; y < destination.height; ++y)
    {
        // Rounds down, so the result stays below source.height: 5 rows into 3 take rows 0, 1 and
        // 3. The 64-bit product keeps large sizes from overflowing.
        const int32_t sy = int32_t(int64_t(y) * source.height / destination.height);
        uint8_t* out = Row(destination, y);
        for (int32_t x = 0; x < destination.width; ++x, out += destinationBytes)
        {
            const int32_t sx = int32_t(int64_t(x) * source.width / destination.width);
            const uint8_t* in = Row(source, sy) + size_t(sx) * sourceBytes;
            // Equal formats copy the raw texel, which keeps its bits exact and skips the unpack
            // and pack.
            if (same)
                std::memcpy(out, in, sourceBytes);
            else
                PackColorFloat(out, UnpackToColorFloat(in, source.format), destination.format);
        }
    }
}

// Box average over each destination texel's footprint when reducing, bilinear when enlarging.
void ScaleFiltered(const ImageReference& source, const ImageReference& destination)
{
    const uint32_t sourceBytes = GetTextureFormatBytesPerPixel(source.format);
    const uint32_t destinationBytes = GetTextureFormatBytesPerPixel(destination.format);
    // Both axes must keep or lose size for the box. A mixed resize such as 256x64 into 128x128
    // goes bilinear on both axes, reading at most two source columns per texel.
    const bool reduce = destination.width <= source.width && destination.height <= source.height;
    for (int32_t y = 0; y < destination.height; ++y)
    {
        uint8_t* out = Row(destination, y);
        for (int32_t x = 0; x < destination.width; ++x, out += destinationBytes)
        {
            float sum[4] = {0, 0, 0, 0};
            if (reduce)
            {
                const int32_t x0 = int32_t(int64_t(x) * source.width / destination.width);
                // The footprint's end is rounded up and its start down, so partly covered texels
                // count in full. For 5 columns into 2, texel 0 averages columns 0 to 2 and texel 1
                // columns 2 to 4; column 2 is in both.
                const int32_t x1 = std::max(x0 + 1, int32_t((int64_t(x + 1) * source.width + destination.width - 1) / destination.width));
                const int32_t y0 = int32_t(int64_t(y) * source.height / destination.height);
                const int32_t y1 = std::max(y0 + 1, int32_t((int64_t(y + 1) * source.height + destination.height - 1) / destination.height));
                for (int32_t sy = y0; sy < y1; ++sy)
                    for (int32_t sx = x0; sx < x1; ++sx)
                    {
                        const ColorRGBAf c = ReadTexel(source, sx, sy, sourceBytes);
                        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
                    }
                // The footprint holds at least one texel on each axis, so the divisor is never
                // zero.
                const float scale = 1.0f / float((x1 - x0) * (y1 - y0));
                for (float& channel : sum)
                    channel *= scale;
            }
            else
            {
                // Maps texel centres to texel centres. For 2 columns into 4 the positions are
                // -0.25, 0.25, 0.75 and 1.25, and the clamp turns the outer two into 0 and 1,
                // which repeats the edge instead of reading outside.
                const float fx = std::clamp((x + 0.5f) * source.width / destination.width - 0.5f, 0.0f, float(source.width - 1));
                const float fy = std::clamp((y + 0.5f) * source.height / destination.height - 0.5f, 0.0f, float(source.height - 1));
                const int32_t x0 = int32_t(fx), y0 = int32_t(fy);
                // At the last column or row the neighbour is the texel itself, which keeps the
                // read in bounds.
                const int32_t x1 = std::min(x0 + 1, source.width - 1), y1 = std::min(y0 + 1, source.height - 1);
                const float tx = fx - float(x0), ty = fy - float(y0);
                const ColorRGBAf c00 = ReadTexel(source, x0, y0, sourceBytes), c10 = ReadTexel(source, x1, y0, sourceBytes);
                const ColorRGBAf c01 = ReadTexel(source, x0, y1, sourceBytes), c11 = ReadTexel(source, x1, y1, sourceBytes);
                for (int i = 0; i < 4; ++i)
                {
                    const float top = c00.GetPtr()[i] + (c10.GetPtr()[i] - c00.GetPtr()[i]) * tx;
                    const float bottom = c01.GetPtr()[i] + (c11.GetPtr()[i] - c01.GetPtr()[i]) * tx;
                    sum[i] = top + (bottom - top) * ty;
                }
            }
            // The average stays in float until this point, so rounding to the destination's
            // precision happens once per texel.
            PackColorFloat(out, ColorRGBAf(sum[0], sum[1], sum[2], sum[3]), destination.format);
        }
    }
}

// Describes the same pixels upside down without copying: data points at the last row and the
// stride is negated. With 4 rows 64 bytes apart, row 0 is at offset 192 and row 3 at offset 0. The
// view is valid only as long as the source's buffer.
ImageReference FlippedView(const ImageReference& source)
{
    ImageReference flipped;
    InitImageReference(flipped, source.width, source.height, -source.rowBytes, source.format,
                       source.data == nullptr ? nullptr : Row(source, source.height - 1));
    return flipped;
}
}

void Blit(const ImageReference& source, const ImageReference& destination, int mode)
{
    // Besides skipping empty views, this keeps the scalers from dividing by a zero width or
    // height.
    if (!HasPixels(source) || !HasPixels(destination))
        return;
    // The mode matters only when sizes differ. Mode 0 then stretches the whole source by nearest
    // texel, and any other value filters.
    const bool sameSize = source.width == destination.width && source.height == destination.height;
    if (sameSize && source.format == destination.format)
        CopyRows(source, destination);
    else if (sameSize)
        ConvertTexels(source, destination);
    else if (mode == 0)
        ScaleNearest(source, destination);
    else
        ScaleFiltered(source, destination);
}

void BlitAt(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y)
{
    if (!HasPixels(source) || !HasPixels(destination))
        return;
    // Clipping is done in 64 bits so that an offset near the int32 limits plus a size cannot wrap.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + source.width, destination.width);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + source.height, destination.height);
    if (right <= left || bottom <= top)
        return;
    const int32_t width = int32_t(right - left), height = int32_t(bottom - top);
    ImageReference to, from;
    // Both sub-views keep their parent's stride, so stepping a row in the clipped region steps a
    // full row in the image. With x = -3, a source 8 wide and a destination 4 wide, columns 0 to 3
    // receive source columns 3 to 6.
    InitImageReference(to, width, height, destination.rowBytes, destination.format,
                       Row(destination, int32_t(top)) + size_t(left) * GetTextureFormatBytesPerPixel(destination.format));
    InitImageReference(from, width, height, source.rowBytes, source.format,
                       Row(source, int32_t(top - y)) + size_t(left - x) * GetTextureFormatBytesPerPixel(source.format));
    // The sub-views have the same size, so no scaling takes place whatever the mode.
    Blit(from, to, 0);
}

void BlitFlipped(const ImageReference& source, const ImageReference& destination, int mode) { Blit(FlippedView(source), destination, mode); }

// Clipping applies to the flipped picture: with y = -1 the row cut off at the top is the source's
// last row.
void BlitAtFlipped(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y)
{
    BlitAt(FlippedView(source), destination, x, y);
}

void FlipImageY(const ImageReference& image)
{
    if (!HasPixels(image))
        return;
    const size_t bytes = size_t(image.width) * GetTextureFormatBytesPerPixel(image.format);
    std::vector<uint8_t> swap(bytes);
    // The indices meet in the middle, so an odd height leaves its centre row where it is.
    for (int32_t top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
    {
        std::memcpy(swap.data(), Row(image, top), bytes);
        std::memcpy(Row(image, top), Row(image, bottom), bytes);
        std::memcpy(Row(image, bottom), swap.data(), bytes);
    }
}

void ClearImageChannels(const ImageReference& image, const ColorRGBA32& color, uint32_t channelMask)
{
    if (!HasPixels(image))
        return;
    if (IsHalfTextureFormat(image.format) || IsFloatTextureFormat(image.format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    const uint32_t texelBytes = GetTextureFormatBytesPerPixel(image.format);
    const uint8_t wanted[4] = {color.r(), color.g(), color.b(), color.a()};
    for (int32_t y = 0; y < image.height; ++y)
    {
        uint8_t* texel = Row(image, y);
        for (int32_t x = 0; x < image.width; ++x, texel += texelBytes)
        {
            // Several channels can share a byte in packed formats, so the texel is unpacked,
            // merged and packed whole; unselected channels get back the value just read.
            const ColorRGBA32 old = UnpackToColor32(texel, image.format);
            const uint8_t had[4] = {old.r(), old.g(), old.b(), old.a()};
            uint8_t next[4];
            // A mask of 5 takes red and blue from the colour and keeps green and alpha.
            for (int i = 0; i < 4; ++i)
                next[i] = (channelMask >> i) & 1 ? wanted[i] : had[i];
            PackColor32(texel, ColorRGBA32(next[0], next[1], next[2], next[3]), image.format);
        }
    }
}
