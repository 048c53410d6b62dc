/*
 * Reads, writes and samples rectangles of texels in a single mip held in CPU memory. Both
 * rectangle readers go through one template, which checks the rectangle, the format and the byte
 * count before it hands out a texel, and takes callbacks that store the result in the caller's
 * colour type. Uncompressed texels are unpacked in place, while compressed ones are first decoded
 * into a temporary RGBA32 buffer. The writer makes its own checks before its first write, and the
 * bilinear sampler either unpacks texels directly or reads them as 1x1 rectangles.
 */
#include "Runtime/Graphics/ImagePixelRects.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/TexelConversion.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Logging/LogAssert.h"

namespace imagepixelrects_detail
{
// The uncompressed formats ReadRect accepts. The list differs from IsWritable: 14 can be read but
// not written, while 16, 18, 19, 62 and 63 can be written but not read this way.
bool IsDirectlyReadable(int32_t format)
{
    switch (format)
    {
        case 1: case 3: case 4: case 5: case 7: case 9: case 14: case 15: case 17: case 20: case 22: return true;
        default: return false;
    }
}

bool IsWritable(int32_t format)
{
    switch (format)
    {
        case 1: case 3: case 4: case 5: case 7: case 9: case 15: case 16: case 17: case 18: case 19: case 20: case 22: case 62: case 63:
            return true;
        default: return false;
    }
}

bool IsPVRTC(int32_t format) { return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4; }

// The side of one block; the ASTC rows of the format table give 1, their blocks are square.
int32_t BlockEdge(int32_t format)
{
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        constexpr int32_t kEdges[] = {4, 5, 6, 8, 10, 12};
        // The same six sizes repeat for the RGB and the RGBA formats, hence the modulo: the format
        // 7 places after the first gives 7 % 6 = 1, an edge of 5.
        return kEdges[(format - kTexFormatASTC_RGB_4x4) % 6];
    }
    // At least 1, because DecodeCompressedRegion divides by the edge.
    return std::max<int32_t>(1, int32_t(GetTextureFormatBlockSize(format)));
}

bool HasBytesFor(const PixelRectSource& source, int32_t instanceID)
{
    // The sides are tested before the byte size is computed from them. Every path that touches
    // texels passes through here first, so the loops need no bounds test of their own.
    if (source.data != nullptr && source.width > 0 && source.height > 0
        && source.size >= ComputeImageByteSize(source.width, source.height, source.format))
        return true;
    ErrorStringObject("Texture pixel data is smaller than the texture's size", instanceID);
    return false;
}

bool RectIsPositive(int32_t w, int32_t h, int32_t instanceID)
{
    if (w > 0 && h > 0)
        return true;
    ErrorStringObject("Width and height must be positive", instanceID);
    return false;
}

// The readers' test: each failing test replaces the message, the last one is posted. Compared as
// w > width - x so that no sum can overflow.
bool ReaderRectIsInside(const PixelRectSource& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t instanceID)
{
    core::string message;
    if (x < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", y);
    // With width 64, x 60 and w 8, the test is 8 > 4 and fails the rectangle. The 64-bit operands
    // also keep a very negative x from overflowing the subtraction.
    if (int64_t(w) > int64_t(source.width) - int64_t(x))
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", x, w, source.width);
    if (int64_t(h) > int64_t(source.height) - int64_t(y))
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", y, h, source.height);
    if (message.empty())
        return true;
    ErrorStringObject(message.c_str(), instanceID);
    return false;
}

// Decodes the rows of blocks that hold rows y .. y + h - 1 (the whole mip for PVRTC) into
// RGBA32 texels a whole mip wide; `firstRow` is the mip row of the buffer's first row.
bool DecodeCompressedRegion(const PixelRectSource& source, int32_t y, int32_t h, dynamic_array<ColorRGBA32>& texels, int32_t& firstRow)
{
    const int32_t edge = BlockEdge(source.format);
    int32_t startRow = 0;
    int32_t rows = source.height;
    // PVRTC is decoded from row 0 for its full height, and so is a request that already covers all
    // rows.
    if (!IsPVRTC(source.format) && !(y == 0 && h == source.height))
    {
        // Widens the rows to whole blocks. With 4-row blocks in a 16-row mip, y 5 and h 6 give
        // startRow 4 and endRow 12, so 8 rows are decoded. The min stops at the mip's real height
        // when the last block hangs over it.
        startRow = (y / edge) * edge;
        const int32_t endRow = std::min(source.height, ((y + h + edge - 1) / edge) * edge);
        rows = endRow - startRow;
    }
    // The blocks above startRow take as many bytes as an image of that height, which makes this
    // the start of the first block row needed.
    const uint64_t offset = ComputeImageByteSize(source.width, startRow, source.format);
    // Must come before the subtraction below: both values are unsigned, and a larger offset would
    // wrap to a huge remaining size.
    if (offset > source.size)
        return false;
    texels.resize_uninitialized(size_t(source.width) * size_t(rows));
    firstRow = startRow;
    return DecompressTextureInSoftwareAt(TextureFormat(source.format), kTexFormatRGBA32, source.width, rows, 0, source.data + offset,
        size_t(source.size - offset), source.width, rows, texels.data());
}

// Reads the rectangle through `put(index, rgba32 or float colour)`.
template<class Put32, class PutFloat>
bool ReadRect(const PixelRectSource& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t instanceID, Put32&& put32, PutFloat&& putFloat)
{
    if (!RectIsPositive(w, h, instanceID) || !ReaderRectIsInside(source, x, y, w, h, instanceID))
        return false;
    const bool compressed = IsCompressedTextureFormat(source.format);
    if (!compressed)
    {
        if (!IsDirectlyReadable(source.format))
        {
            ErrorStringObject(kPixelReaderUnsupportedFormat, instanceID);
            return false;
        }
        if (!HasBytesFor(source, instanceID))
            return false;
        const size_t bpp = GetTextureFormatBytesPerPixel(source.format);
        for (int32_t row = 0; row < h; ++row)
            for (int32_t column = 0; column < w; ++column)
            {
                // Each factor is widened before multiplying, so large mips do not overflow 32-bit
                // arithmetic.
                const uint8_t* texel = source.data + (size_t(y + row) * size_t(source.width) + size_t(x + column)) * bpp;
                putFloat(size_t(row) * size_t(w) + size_t(column), texel);
            }
        return true;
    }
    const bool whole = x == 0 && y == 0 && w == source.width && h == source.height;
    // PVRTC is accepted only when the rectangle is the entire mip; any smaller rectangle of it
    // ends in the error below.
    if (!IsPartiallyDecodableFormat(source.format) && !(IsPVRTC(source.format) && whole))
    {
        ErrorStringObject(kPixelReaderNotPartiallyDecodable, instanceID);
        return false;
    }
    dynamic_array<ColorRGBA32> texels(kMemTempAlloc);
    int32_t firstRow = 0;
    if (!HasBytesFor(source, instanceID) || !DecodeCompressedRegion(source, y, h, texels, firstRow))
        return false;
    // The buffer starts at firstRow, not at y. For y 5 and firstRow 4, output row 0 comes from
    // buffer row 1. Columns need no shift because the buffer is a whole mip wide.
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column)
            put32(size_t(row) * size_t(w) + size_t(column), texels[size_t(y + row - firstRow) * size_t(source.width) + size_t(x + column)]);
    return true;
}

// Splits a coordinate into a texel index and the fraction towards the next texel. 0.3125 on 4
// texels gives 1.25, so index 1 and fraction 0.25; -0.125 on 4 gives -0.5, so index -1 and
// fraction 0.5.
float ToTexelCoordinate(float value, float size, int32_t& whole)
{
    float scaled = value * size;
    // NaN and infinity become 0, and the clamp bounds the rest, because converting a float outside
    // the int32_t range is undefined.
    if (!std::isfinite(scaled))
        scaled = 0.0f;
    // Far outside the image the wrapped or clamped texel is the same as at this distance.
    scaled = std::clamp(scaled, -1.0e6f, 1.0e6f);
    const float floored = std::floor(scaled);
    whole = int32_t(floored);
    return scaled - floored;
}
}


int32_t WrapTexelCoordinate(int32_t c, int32_t n, bool clamp)
{
    // Also keeps the modulo below from dividing by zero.
    if (n < 1)
        return 0;
    if (clamp)
        return c < 0 ? 0 : (c >= n ? n - 1 : c);
    // The remainder in C++ takes the sign of c: with n 4, -1 % 4 is -1 and becomes 3, while 5
    // becomes 1.
    const int32_t m = c % n;
    return m < 0 ? m + n : m;
}

void SetImagePixel(ImageReference& image, int32_t x, int32_t y, bool clampU, bool clampV, const ColorRGBAf& colour)
{
    if (image.data == nullptr)
        return;
    x = WrapTexelCoordinate(x, image.width, clampU);
    y = WrapTexelCoordinate(y, image.height, clampV);
    // Rows are stepped by the view's rowBytes, not by width times texel size, so a view with
    // padded rows works.
    uint8_t* texel = image.data + ptrdiff_t(image.rowBytes) * y + ptrdiff_t(x) * GetTextureFormatBytesPerPixel(image.format);
    PackColorFloat(texel, colour, image.format);
}

ColorRGBAf GetImagePixelFloat(const ImageReference& image, int32_t x, int32_t y)
{
    if (image.data == nullptr || x < 0 || y < 0 || x >= image.width || y >= image.height)
        return ColorRGBAf(1, 1, 1, 1);
    return UnpackToColorFloat(image.data + ptrdiff_t(image.rowBytes) * y + ptrdiff_t(x) * GetTextureFormatBytesPerPixel(image.format), image.format);
}

bool IsPartiallyDecodableFormat(int32_t format)
{
    return format == kTexFormatETC_RGB4 || (format >= kTexFormatEAC_R && format <= kTexFormatASTC_RGBA_12x12);
}

bool ReadImageRectFloat(const PixelRectSource& source, int32_t x, int32_t y, int32_t w, int32_t h, ColorRGBAf* out, int32_t instanceID)
{
    // Compressed sources arrive as 8-bit colours, so their floats are steps of 1/255: 51 becomes
    // 0.2. Uncompressed texels are unpacked straight to float and skip that rounding.
    return imagepixelrects_detail::ReadRect(source, x, y, w, h, instanceID,
        [&](size_t i, ColorRGBA32 c) { out[i] = ColorRGBAf(c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, c.a() / 255.0f); },
        [&](size_t i, const uint8_t* texel) { out[i] = UnpackToColorFloat(texel, source.format); });
}

bool ReadImageRect32(const PixelRectSource& source, int32_t x, int32_t y, int32_t w, int32_t h, ColorRGBA32* out, int32_t instanceID)
{
    return imagepixelrects_detail::ReadRect(source, x, y, w, h, instanceID, [&](size_t i, ColorRGBA32 c) { out[i] = c; },
        [&](size_t i, const uint8_t* texel) { out[i] = UnpackToColor32(texel, source.format); });
}

bool WriteImageRectFloat(uint8_t* data, size_t size, int32_t width, int32_t height, int32_t format, int32_t x, int32_t y, int32_t w, int32_t h,
                         int64_t count, const ColorRGBAf* colours, int32_t instanceID)
{
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject(kPixelWriterUnsupportedFormat, instanceID);
        return false;
    }
    if (!imagepixelrects_detail::RectIsPositive(w, h, instanceID))
        return false;
    // The product is taken in 64 bits; 65536 x 65536 would not fit in 32.
    if (count < int64_t(w) * int64_t(h) || colours == nullptr)
    {
        ErrorStringObject("Array size must be at least width*height", instanceID);
        return false;
    }
    // x and y are known not to be negative when the differences are taken, so these cannot
    // overflow. With width 64 and x 60, a w of 4 fits and 5 is refused.
    if (x < 0 || y < 0 || w > width - x || h > height - y)
    {
        ErrorStringObject("Texture rectangle is out of bounds", instanceID);
        return false;
    }
    if (!imagepixelrects_detail::IsWritable(format))
    {
        ErrorStringObject(kPixelWriterUnsupportedFormat, instanceID);
        return false;
    }
    // Wraps the destination as a source only to reuse the byte-count check. It is the last test
    // before writing starts.
    const PixelRectSource bounds{data, size, width, height, format};
    if (!imagepixelrects_detail::HasBytesFor(bounds, instanceID))
        return false;
    const size_t bpp = GetTextureFormatBytesPerPixel(format);
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column)
            PackColorFloat(data + (size_t(y + row) * size_t(width) + size_t(x + column)) * bpp, colours[size_t(row) * size_t(w) + size_t(column)], format);
    return true;
}

ColorRGBAf SampleBilinear(const PixelRectSource& source, bool clampU, bool clampV, float u, float v, int32_t instanceID)
{
    const ColorRGBAf white(1, 1, 1, 1);
    const bool compressed = IsCompressedTextureFormat(source.format);
    if (compressed ? !IsPartiallyDecodableFormat(source.format) : !IsTexelConvertibleFormat(source.format))
    {
        ErrorStringObject(kPixelReaderUnsupportedFormat, instanceID);
        return white;
    }
    if (!imagepixelrects_detail::HasBytesFor(source, instanceID))
        return white;
    int32_t ix = 0, iy = 0;
    const float fx = imagepixelrects_detail::ToTexelCoordinate(u, float(source.width), ix);
    const float fy = imagepixelrects_detail::ToTexelCoordinate(v, float(source.height), iy);
    // The neighbour is wrapped separately. On 4 texels, u = 1 gives index 4: repeat takes columns
    // 0 and 1, clamp takes column 3 twice.
    const int32_t xs[2] = {WrapTexelCoordinate(ix, source.width, clampU), WrapTexelCoordinate(ix + 1, source.width, clampU)};
    const int32_t ys[2] = {WrapTexelCoordinate(iy, source.height, clampV), WrapTexelCoordinate(iy + 1, source.height, clampV)};
    ColorRGBAf taps[2][2];
    const size_t bpp = compressed ? 0 : GetTextureFormatBytesPerPixel(source.format);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
        {
            if (!compressed)
                taps[j][i] = UnpackToColorFloat(source.data + (size_t(ys[j]) * size_t(source.width) + size_t(xs[i])) * bpp, source.format);
            else if (!ReadImageRectFloat(source, xs[i], ys[j], 1, 1, &taps[j][i], instanceID))
                return white;
        }
    ColorRGBAf result;
    for (int c = 0; c < 4; ++c)
    {
        // Blends along u within each row, then along v between the rows. A fraction of 0.25 takes
        // 0.75 of the left texel and 0.25 of the right.
        const float top = taps[0][0].GetPtr()[c] * (1.0f - fx) + taps[0][1].GetPtr()[c] * fx;
        const float bottom = taps[1][0].GetPtr()[c] * (1.0f - fx) + taps[1][1].GetPtr()[c] * fx;
        result.GetPtr()[c] = top * (1.0f - fy) + bottom * fy;
    }
    return result;
}
