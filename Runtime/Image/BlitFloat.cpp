// Blits where either side is float-like: plain conversions without scaling; with scaling always
// bilinear in floating point, in the float-like image's own format, through a temporary image
// when the other side has another format.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/PixelFormats.h"
#include "Runtime/Image/PixelRules.h"
#include "Runtime/Image/RGB9e5.h"
#include "Runtime/Image/ScalingSteps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace pixel_rules
{
namespace
{
// An image the call owns, released on every path.
class TemporaryImage
{
public:
    TemporaryImage(int32_t width, int32_t height, int32_t format)
    {
        // Rows are packed without padding. The total is multiplied in size_t, so it is not limited
        // to the 32-bit range.
        const int32_t rowBytes = width * int32_t(GetPixelBytes(format));
        m_Memory = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, size_t(rowBytes) * size_t(height) + 16, 16));
        InitImageReference(m_View, width, height, rowBytes, format, m_Memory);
    }
    ~TemporaryImage() { ORVAN_FREE(kMemTempAlloc, m_Memory); }
    // Copying is ruled out because two owners would free the same memory twice.
    TemporaryImage(const TemporaryImage&) = delete;
    TemporaryImage& operator=(const TemporaryImage&) = delete;
    const ImageReference& View() const { return m_View; }

private:
    uint8_t* m_Memory = nullptr;
    ImageReference m_View;
};

// Single precision in exactly this grouping, each product and sum rounded on its own.
float Blend(float a, float b, float c, float d, float fx, float fy)
{
    // With a = 0, b = 4, c = 8, d = 12, fx = 0.25 and fy = 0.5, top is 1, bottom is 9 and the
    // result is 5.
    const float top = (1.0f - fx) * a + fx * b;
    const float bottom = (1.0f - fx) * c + fx * d;
    return (1.0f - fy) * top + fy * bottom;
}

// Everything a row routine needs for one destination row. x and step are 16.16 positions along the
// source row, while fy is the weight of the lower row, already turned into a float.
struct FloatRow
{
    const uint8_t* upper;
    const uint8_t* lower;
    uint8_t* out;
    // count is the number of destination pixels to write; rowPixels is the source width, used to
    // clamp the right-hand neighbour.
    size_t count;
    size_t rowPixels;
    uint32_t x;
    uint32_t step;
    float fy;
};

// Reads channel values of pixel p of a row into c (count channels), writes them back.
template <int Channels>
struct FloatChannels
{
    static constexpr size_t kBytes = Channels * 4;
    static void Read(const uint8_t* row, size_t p, float* c)
    {
        for (int i = 0; i < Channels; ++i)
            c[i] = LoadF(row + p * kBytes, i);
    }
    static void Write(uint8_t* out, const float* c)
    {
        for (int i = 0; i < Channels; ++i)
            StoreF(out, i, c[i]);
    }
};

// Halves are widened on reading, so the blend itself runs in single precision and is narrowed
// once, when the pixel is written.
template <int Channels>
struct HalfChannels
{
    static constexpr size_t kBytes = Channels * 2;
    static void Read(const uint8_t* row, size_t p, float* c)
    {
        for (int i = 0; i < Channels; ++i)
            c[i] = FromHalf(LoadH(row + p * kBytes, i));
    }
    static void Write(uint8_t* out, const float* c)
    {
        for (int i = 0; i < Channels; ++i)
            StoreH(out, i, ToHalf(c[i]));
    }
};

struct SharedExponentChannels
{
    static constexpr size_t kBytes = 4;
    static void Read(const uint8_t* row, size_t p, float* c)
    {
        // The three colours share one 32-bit word and can only be unpacked together. The fourth
        // value is filled in because BlendRow blends four channels for this layout and would
        // otherwise read an unset float; Write ignores it.
        UnpackRGB9e5(Load32(row + p * kBytes), c[0], c[1], c[2]);
        c[3] = 1.0f;
    }
    static void Write(uint8_t* out, const float* c) { Store32(out, PackRGB9e5(c[0], c[1], c[2])); }
};

// Layout knows how a pixel is stored and Channels how many values are blended. Channels must not
// exceed 4, the size of the local arrays, nor the number of values Layout::Read fills.
template <typename Layout, int Channels>
void BlendRow(const FloatRow& row)
{
    uint32_t x = row.x;
    uint8_t* out = row.out;
    for (size_t p = 0; p < row.count; ++p, out += Layout::kBytes, x += row.step)
    {
        // The upper 16 bits of x pick the left pixel and the lower 16 the weight of the right one:
        // x = 0x28000 gives i = 2 and fx = 0.5.
        const size_t i = x >> 16;
        // At the last column both neighbours are the same pixel, so nothing is read past the end
        // of the row.
        const size_t i1 = std::min(i + 1, row.rowPixels - 1);
        const float fx = float(x & 0xFFFF) * (1.0f / 65536.0f);
        float a[4], b[4], c[4], d[4], result[4];
        Layout::Read(row.upper, i, a);
        Layout::Read(row.upper, i1, b);
        Layout::Read(row.lower, i, c);
        Layout::Read(row.lower, i1, d);
        for (int k = 0; k < Channels; ++k)
            result[k] = Blend(a[k], b[k], c[k], d[k], fx, row.fy);
        Layout::Write(out, result);
    }
}

using BlendRowFunction = void (*)(const FloatRow&);

BlendRowFunction BlendRowFor(int32_t format)
{
    switch (format)
    {
    case kPixelRFloat: return BlendRow<FloatChannels<1>, 1>;
    case kPixelRGFloat: return BlendRow<FloatChannels<2>, 2>;
    case kPixelRGBFloat: return BlendRow<FloatChannels<3>, 3>;
    // Both orders share a routine because each channel is blended alike, wherever alpha sits.
    case kPixelRGBAFloat:
    case kPixelARGBFloat: return BlendRow<FloatChannels<4>, 4>;
    case kPixelRHalf: return BlendRow<HalfChannels<1>, 1>;
    case kPixelRGHalf: return BlendRow<HalfChannels<2>, 2>;
    case kPixelRGBAHalf: return BlendRow<HalfChannels<4>, 4>;
    case kPixelRGB9e5Float: return BlendRow<SharedExponentChannels, 4>;
    // Null tells BlitBilinearFloat that it has no routine for the format, and it returns before
    // writing.
    default: return nullptr;
    }
}
}
}

void BlitBilinearFloat(const ImageReference& source, const ImageReference& destination)
{
    if (!source.HasPixels() || !destination.HasPixels())
        return;
    // One layout serves for both reading and writing a row, so the formats have to match;
    // BlitFloatImage brings an integer side into the float-like format first.
    if (source.format != destination.format)
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return;
    }
    const pixel_rules::BlendRowFunction blend = pixel_rules::BlendRowFor(source.format);
    if (blend == nullptr)
        return;
    if (source.width >= kLargestScaledSource || source.height >= kLargestScaledSource)
    {
        ErrorString(FormatString("Scaling a %dx%d image is not supported; sources of scaled blits must be smaller than %d pixels each way",
            source.width, source.height, kLargestScaledSource).c_str());
        return;
    }
    const ScaleAxis across = BilinearAxis(source.width, destination.width);
    const ScaleAxis down = BilinearAxis(source.height, destination.height);
    // Horizontal start, step and widths are the same for each row and are set once; the loop fills
    // in the row pointers and fy.
    pixel_rules::FloatRow row{};
    row.count = size_t(destination.width);
    row.rowPixels = size_t(source.width);
    row.x = across.start;
    row.step = across.step;
    for (int32_t j = 0; j < destination.height; ++j)
    {
        // The position is computed from the row number in 16.16: the high half is the upper source
        // row, the low half the weight of the row below it.
        const uint32_t y = down.start + uint32_t(j) * down.step;
        const int32_t hi = int32_t(y >> 16);
        row.upper = source.Row(hi);
        // On the last source row the lower row is that row again, which keeps the read inside the
        // image.
        row.lower = source.Row(hi + 1 < source.height ? hi + 1 : hi);
        row.fy = float(y & 0xFFFF) * (1.0f / 65536.0f);
        row.out = destination.Row(j);
        blend(row);
    }
}

void BlitFloatImage(const ImageReference& source, const ImageReference& destination, int mode)
{
    if (!source.HasPixels() || !destination.HasPixels())
        return;
    const bool scaling = (source.width != destination.width || source.height != destination.height) &&
                         (mode == kBlitModePoint || mode == kBlitModeBilinear);
    // Without scaling there is nothing to blend, so a direct conversion of the common area is
    // enough and needs no temporary image.
    if (!scaling)
    {
        RemapImage(source, destination);
        return;
    }
    const bool sourceFloat = IsFloatLikeFormat(source.format);
    const bool destinationFloat = IsFloatLikeFormat(destination.format);
    if (sourceFloat && destinationFloat)
    {
        BlitBilinearFloat(source, destination);
    }
    else if (sourceFloat)
    {
        // A float-like source is scaled first, so the temporary has the destination's size and the
        // values are converted to the integer format only after blending.
        pixel_rules::TemporaryImage scaled(destination.width, destination.height, source.format);
        BlitBilinearFloat(source, scaled.View());
        RemapImage(scaled.View(), destination);
    }
    else
    {
        // An integer source is converted first, so the temporary has the source's size and the
        // blend already runs on floating-point values.
        pixel_rules::TemporaryImage converted(source.width, source.height, destination.format);
        RemapImage(source, converted.View());
        BlitBilinearFloat(converted.View(), destination);
    }
}
