/*
 * Fills the empty texels of an image from their covered neighbours and then shrinks it by repeated
 * halving, for 8-bit and half-float RGBA. Both public entry points go through one driver template,
 * which takes the pass and halving functions as parameters, and the caller's image is only read.
 * Two scratch images swap the roles of source and target after a pass, and the halvings then run
 * in place on whichever holds the result. Alpha is the coverage throughout: zero means empty, and
 * a filled texel gets an alpha of its own, so the next pass can grow from it.
 */
#include "Runtime/GI/Enlighten/GIDilation.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfFloatConversion.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Scratch requests up to this size (with 15 bytes of alignment slack) stay on the stack.
constexpr size_t kStackScratchBytes = 1999;

// Has no Decode or Encode because the 8-bit image is dilated by DilatePass8; this type just tells
// the driver its channel type.
struct RGBA8Texel
{
    using Channel = uint8_t;
};

struct RGBAHalfTexel
{
    using Channel = uint16_t;
    static float Decode(uint16_t c) { return ConvertHalfToFloat(c); }
    static uint16_t Encode(float v) { return ConvertFloatToHalf(v); }
};

// Source and target must be different buffers. Coverage is read from the source throughout, so a
// texel filled in this pass cannot feed its neighbours until the next one, and a pass grows the
// covered area by at most one texel.
template<typename Texel>
void DilatePass(typename Texel::Channel*& source, typename Texel::Channel*& target, int32_t width, int32_t height, int32_t stride,
                const uint32_t* chartMap)
{
    using Channel = typename Texel::Channel;
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            // The image is addressed by stride but the chart map by width, so a padded image still
            // needs a packed chart map.
            const size_t index = size_t(y) * size_t(stride) + size_t(x);
            const Channel* texel = source + index * 4;
            Channel* out = target + index * 4;
            if (Texel::Decode(texel[3]) != 0.0f)
            {
                std::memcpy(out, texel, 4 * sizeof(Channel));
                continue;
            }
            const uint32_t chart = chartMap != nullptr ? chartMap[size_t(y) * size_t(width) + size_t(x)] : 0;
            float sum[3] = {};
            float alphaSum = 0.0f;
            int contributors = 0;
            for (int32_t ny = y - 1; ny <= y + 1; ++ny)
            {
                if (ny < 0 || ny >= height)
                    continue;
                for (int32_t nx = x - 1; nx <= x + 1; ++nx)
                {
                    if (nx < 0 || nx >= width)
                        continue;
                    if (chartMap != nullptr && chartMap[size_t(ny) * size_t(width) + size_t(nx)] != chart)
                        continue;
                    const Channel* neighbour = source + (size_t(ny) * size_t(stride) + size_t(nx)) * 4;
                    const float alpha = Texel::Decode(neighbour[3]);
                    // The centre texel is visited too, but it is empty here, so this test drops it
                    // along with the other empty ones.
                    if (alpha == 0.0f)
                        continue;
                    // Weighting by alpha lets well covered neighbours dominate the colour;
                    // dividing by alphaSum below undoes the scale.
                    for (int c = 0; c < 3; ++c)
                        sum[c] += Texel::Decode(neighbour[c]) * alpha;
                    alphaSum += alpha;
                    ++contributors;
                }
            }
            // Without contributors the target keeps what it held.
            if (contributors == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                out[c] = Texel::Encode(sum[c] / alphaSum);
            // Alpha is the plain mean over the contributors, not over all nine positions, so a
            // texel with a single neighbour takes that neighbour's alpha unchanged.
            out[3] = Texel::Encode(alphaSum / float(contributors));
        }
    }
    std::swap(source, target);
}

// The 8-bit pass in integers: sum(c a) / sum(a) and sum(a) / n over bytes is the float rule's
// value times 255, truncated, without its rounding noise.
void DilatePass8(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, int32_t stride, const uint32_t* chartMap)
{
    for (int32_t y = 0; y < height; ++y)
    {
        // The window is clipped at the image border rather than wrapped or repeated: at y = 0 it
        // covers rows 0 and 1, and in an image one row high just row 0.
        const int32_t y0 = y > 0 ? y - 1 : 0;
        const int32_t y1 = y + 1 < height ? y + 1 : height - 1;
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t index = size_t(y) * size_t(stride) + size_t(x);
            const uint8_t* texel = source + index * 4;
            if (texel[3] != 0)
            {
                std::memcpy(target + index * 4, texel, 4);
                continue;
            }
            const int32_t x0 = x > 0 ? x - 1 : 0;
            const int32_t x1 = x + 1 < width ? x + 1 : width - 1;
            const uint32_t chart = chartMap != nullptr ? chartMap[size_t(y) * size_t(width) + size_t(x)] : 0;
            uint32_t sum[3] = {};
            uint32_t alphaSum = 0;
            uint32_t contributors = 0;
            // Branch-free: an empty neighbour (or one of another chart) adds zero everywhere.
            for (int32_t ny = y0; ny <= y1; ++ny)
            {
                const uint8_t* row = source + size_t(ny) * size_t(stride) * 4;
                const uint32_t* chartRow = chartMap != nullptr ? chartMap + size_t(ny) * size_t(width) : nullptr;
                for (int32_t nx = x0; nx <= x1; ++nx)
                {
                    const uint8_t* neighbour = row + size_t(nx) * 4;
                    const uint32_t alpha = chartRow == nullptr || chartRow[nx] == chart ? neighbour[3] : 0u;
                    sum[0] += neighbour[0] * alpha;
                    sum[1] += neighbour[1] * alpha;
                    sum[2] += neighbour[2] * alpha;
                    alphaSum += alpha;
                    contributors += alpha != 0 ? 1u : 0u;
                }
            }
            // This also guards the divisions below, as alphaSum is zero exactly when there are no
            // contributors.
            if (contributors == 0)
                continue;
            uint8_t* out = target + index * 4;
            // Two neighbours with red 200 at alpha 255 and red 40 at alpha 85 give (51000 + 3400)
            // / 340 = 160, and alpha 340 / 2 = 170. The sums stay far below the 32-bit limit, and
            // since a contributor has alpha of at least 1, the mean is at least 1 and the filled
            // texel counts as covered from then on.
            out[0] = static_cast<uint8_t>(sum[0] / alphaSum);
            out[1] = static_cast<uint8_t>(sum[1] / alphaSum);
            out[2] = static_cast<uint8_t>(sum[2] / alphaSum);
            out[3] = static_cast<uint8_t>(alphaSum / contributors);
        }
    }
}

// Working in place is possible because an output texel lands at or before the first texel of the
// block it is made from, so texels still to be read are not overwritten. An odd last row or column
// is dropped: 5 x 5 becomes 2 x 2.
void DownsampleInPlace8(uint8_t* buffer, int32_t width, int32_t height, int32_t stride)
{
    const int32_t outStride = stride / 2;
    for (int32_t i = 0; i < height / 2; ++i)
    {
        for (int32_t j = 0; j < width / 2; ++j)
        {
            const uint8_t* a = buffer + (size_t(2 * i) * size_t(stride) + size_t(2 * j)) * 4;
            const uint8_t* b = buffer + (size_t(2 * i + 1) * size_t(stride) + size_t(2 * j)) * 4;
            uint8_t result[4];
            // Alpha is averaged like the colours, without weighting, and the division truncates:
            // 1, 1, 1 and 0 give 0.
            for (int c = 0; c < 4; ++c)
                result[c] = static_cast<uint8_t>((a[c] + a[c + 4] + b[c] + b[c + 4]) / 4);
            std::memcpy(buffer + (size_t(i) * size_t(outStride) + size_t(j)) * 4, result, 4);
        }
    }
}

// The same walk and in-place order as the 8-bit version, with the averaging done in float because
// half-float bit patterns cannot be summed as integers.
void DownsampleInPlaceHalf(uint16_t* buffer, int32_t width, int32_t height, int32_t stride)
{
    const int32_t outStride = stride / 2;
    for (int32_t i = 0; i < height / 2; ++i)
    {
        for (int32_t j = 0; j < width / 2; ++j)
        {
            const uint16_t* a = buffer + (size_t(2 * i) * size_t(stride) + size_t(2 * j)) * 4;
            const uint16_t* b = buffer + (size_t(2 * i + 1) * size_t(stride) + size_t(2 * j)) * 4;
            uint16_t result[4];
            for (int c = 0; c < 4; ++c)
            {
                const float sum = ConvertHalfToFloat(a[c]) + ConvertHalfToFloat(a[c + 4]) + ConvertHalfToFloat(b[c]) + ConvertHalfToFloat(b[c + 4]);
                result[c] = ConvertFloatToHalf(sum * 0.25f);
            }
            std::memcpy(buffer + (size_t(i) * size_t(outStride) + size_t(j)) * 4, result, sizeof(result));
        }
    }
}

// Two scratch images, the second zeroed, on the stack when small enough, else from the thread's TempAlloc.
class DilationScratch
{
public:
    explicit DilationScratch(size_t imageBytes) : m_Bytes(imageBytes)
    {
        const size_t total = imageBytes * 2;
        // The limit works out to 992 bytes per image: a 15 x 15 image of bytes (900) stays on the
        // stack, while 16 x 16 (1024) goes to the heap.
        if (total + 15 <= kStackScratchBytes)
            m_Block = m_Stack;
        else
            m_Block = static_cast<uint8_t*>(m_Heap = ORVAN_MALLOC_ALIGNED(kMemTempAlloc, total, 16));
        // The first image is overwritten by the caller's copy; only the second needs zeroing.
        if (m_Block != nullptr)
            std::memset(m_Block + imageBytes, 0, imageBytes);
    }
    // m_Heap stays null when the stack block is used, so m_Stack is never handed to the allocator.
    ~DilationScratch() { ORVAN_FREE(kMemTempAlloc, m_Heap); }
    // m_Block may point into the object's own m_Stack and m_Heap is owned, so a copy would refer
    // to the wrong storage or free the block twice.
    DilationScratch(const DilationScratch&) = delete;
    DilationScratch& operator=(const DilationScratch&) = delete;

    uint8_t* First() const { return m_Block; }
    uint8_t* Second() const { return m_Block != nullptr ? m_Block + m_Bytes : nullptr; }

private:
    size_t m_Bytes;
    uint8_t* m_Block = nullptr;
    void* m_Heap = nullptr;
    alignas(16) uint8_t m_Stack[kStackScratchBytes];
};

// An absent map is normal and gives null silently; a map of another size is reported, since its
// texels could not be matched to the image by index.
const uint32_t* UsableChartMap(const GIImage* chartMap, int32_t width, int32_t height)
{
    if (chartMap == nullptr || chartMap->pixels == nullptr)
        return nullptr;
    if (chartMap->width == width && chartMap->height == height)
        return chartMap->pixels;
    WarningString(FormatString("GI chart map is %dx%d but the image is %dx%d; dilating without it.", chartMap->width, chartMap->height, width,
                               height)
                      .c_str());
    return nullptr;
}

template<typename Texel, typename Pass, typename Downsample>
bool DilateAndDownsample(const typename Texel::Channel* image, int32_t width, int32_t height, int32_t downsampleCount, int32_t dilationPasses,
                         typename Texel::Channel* output, const GIImage* chartMap, Pass pass, Downsample downsample)
{
    using Channel = typename Texel::Channel;
    if (width <= 0 || height <= 0 || image == nullptr || output == nullptr)
        return false;
    const size_t imageBytes = size_t(width) * size_t(height) * 4 * sizeof(Channel);
    DilationScratch scratch(imageBytes);
    if (scratch.First() == nullptr)
        return false;
    Channel* current = reinterpret_cast<Channel*>(scratch.First());
    Channel* other = reinterpret_cast<Channel*>(scratch.Second());
    const uint32_t* charts = UsableChartMap(chartMap, width, height);
    if (dilationPasses <= 0)
        std::memcpy(current, image, imageBytes);
    else
    {
        // The first pass reads the caller's image itself (passes only read their source) into the zeroed
        // scratch; a second pass then targets a copy of the image, as the passes alternate their buffers.
        Channel* source = const_cast<Channel*>(image);
        pass(source, other, width, height, width, charts);
        // The pass swapped its arguments, so source is now the filled scratch and other is the
        // caller's image. Other has to be pointed at the first scratch image before another pass,
        // or that pass would write into the caller's data.
        current = source;
        other = reinterpret_cast<Channel*>(scratch.First());
        // A pass leaves texels without contributors untouched in its target, and this scratch
        // image is not initialised, so without the copy they would hold garbage.
        if (dilationPasses > 1)
            std::memcpy(other, image, imageBytes);
        // With three passes the data goes from image to second scratch, to first, and back to
        // second; current names the latest result after each swap.
        for (int32_t i = 1; i < dilationPasses; ++i)
            pass(current, other, width, height, width, charts);
    }
    int32_t w = width;
    int32_t h = height;
    int32_t stride = width;
    // Halving ends early once a side is down to 1: 8 x 2 with a count of 3 stops at 4 x 1, and
    // that is the size copied out.
    for (int32_t i = 0; i < downsampleCount && w >= 2 && h >= 2; ++i)
    {
        downsample(current, w, h, stride);
        w /= 2;
        h /= 2;
        stride /= 2;
    }
    // Stride started as width and was halved with it, so the rows are packed and one copy is
    // enough. The input is no longer needed here, so output may be the same buffer as image.
    std::memcpy(output, current, size_t(w) * size_t(h) * 4 * sizeof(Channel));
    return true;
}
}

// DilatePass8 does not swap, so it is done here to give both public passes the behaviour the
// driver relies on.
void DilatePassRGBA8(uint8_t*& source, uint8_t*& target, int32_t width, int32_t height, int32_t stride, const uint32_t* chartMap)
{
    DilatePass8(source, target, width, height, stride, chartMap);
    std::swap(source, target);
}

void DilatePassRGBAHalf(uint16_t*& source, uint16_t*& target, int32_t width, int32_t height, int32_t stride, const uint32_t* chartMap)
{
    DilatePass<RGBAHalfTexel>(source, target, width, height, stride, chartMap);
}

void DownsampleRGBA8(uint8_t* buffer, int32_t width, int32_t height, int32_t stride)
{
    DownsampleInPlace8(buffer, width, height, stride);
}

void DownsampleRGBAHalf(uint16_t* buffer, int32_t width, int32_t height, int32_t stride)
{
    DownsampleInPlaceHalf(buffer, width, height, stride);
}

bool DilateAndDownsampleRGBA8(const uint8_t* image, int32_t width, int32_t height, int32_t downsampleCount, int32_t dilationPasses,
                              uint8_t* output, const GIImage* chartMap)
{
    return DilateAndDownsample<RGBA8Texel>(image, width, height, downsampleCount, dilationPasses, output, chartMap, &DilatePassRGBA8,
                                           &DownsampleRGBA8);
}

bool DilateAndDownsampleRGBAHalf(const uint16_t* image, int32_t width, int32_t height, int32_t downsampleCount, int32_t dilationPasses,
                                 uint16_t* output, const GIImage* chartMap)
{
    return DilateAndDownsample<RGBAHalfTexel>(image, width, height, downsampleCount, dilationPasses, output, chartMap, &DilatePassRGBAHalf,
                                              &DownsampleRGBAHalf);
}
