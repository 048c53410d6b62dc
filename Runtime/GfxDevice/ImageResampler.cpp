/*
 * Resizes an image in two passes around a float buffer: source rows are resampled to the
 * destination width, then the columns of that buffer are resampled to the destination height and
 * stored. Both passes use Sample, which weighs neighbouring inputs with Kernel and fetches them
 * through a callback, so it knows nothing of pixel layout. ReadComponent and WriteComponent
 * convert between stored components and floats, with integers scaled to 0-1. The destination is
 * first written after the whole source has been read.
 */
#include "Runtime/GfxDevice/ImageResampler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
// The curves are symmetric, so only the distance counts. Mitchell dips below zero for part of the
// range between 1 and 2, so its results can leave the range of the inputs; the other two curves
// never go negative.
float Kernel(int32_t filter, float x)
{
    x = std::fabs(x);
    switch (filter)
    {
    case kResampleFilterCubicBSpline:
        if (x < 1.0f)
            return (4.0f + x * x * (3.0f * x - 6.0f)) / 6.0f;
        return x < 2.0f ? (2.0f - x) * (2.0f - x) * (2.0f - x) / 6.0f : 0.0f;
    case kResampleFilterMitchell:
    {
        constexpr float B = 1.0f / 3.0f, C = 1.0f / 3.0f;
        if (x < 1.0f)
            return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0f;
        if (x < 2.0f)
            return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0f;
        return 0.0f;
    }
    default:
        return x < 1.0f ? 1.0f - x : 0.0f;
    }
}

// Has to match the distance at which Kernel reaches zero; a smaller value would cut off the tails
// of the curve.
float Support(int32_t filter) { return filter == kResampleFilterTriangle ? 1.0f : 2.0f; }

// One output sample of a line of `count` inputs `stride` floats apart.
template <typename Read>
float Sample(int32_t filter, int32_t inCount, int32_t outCount, int32_t out, Read read)
{
    // Pixel centres lie at half positions. Reducing 4 samples to 2 gives scale 2 and, for output
    // 0, centre 0.5. The triangle then reaches 2 inputs each way, and inputs -1 to 2 weigh 0.25,
    // 0.75, 0.75 and 0.25. When enlarging, widen stays 1 so the curve never gets narrower than its
    // own support.
    const float scale = float(inCount) / float(outCount);
    const float widen = std::max(1.0f, scale);
    const float centre = (float(out) + 0.5f) * scale - 0.5f;
    const float reach = Support(filter) * widen;
    const int32_t first = int32_t(std::floor(centre - reach));
    const int32_t last = int32_t(std::ceil(centre + reach));
    float sum = 0.0f, weights = 0.0f;
    for (int32_t i = first; i <= last; ++i)
    {
        const float weight = Kernel(filter, (float(i) - centre) / widen);
        if (weight == 0.0f)
            continue;
        // Positions beyond an edge repeat the edge sample, so input -1 counts as input 0.
        sum += weight * read(std::clamp(i, 0, inCount - 1));
        weights += weight;
    }
    // The weights need not add up to 1 (they make 2 in the 4 to 2 case), so the sum is normalised.
    // With no weight at all, the nearest input is taken.
    return weights != 0.0f ? sum / weights : read(std::clamp(int32_t(centre + 0.5f), 0, inCount - 1));
}

float ReadComponent(const uint8_t* row, int32_t index, int32_t component)
{
    switch (component)
    {
    case kResampleUInt8:
        return row[index] / 255.0f;
    case kResampleUInt16:
    {
        uint16_t value;
        // Copied bytewise because a row stride need not keep the value aligned.
        std::memcpy(&value, row + size_t(index) * 2, 2);
        return value / 65535.0f;
    }
    default:
    {
        float value;
        std::memcpy(&value, row + size_t(index) * 4, 4);
        return value;
    }
    }
}

void WriteComponent(uint8_t* row, int32_t index, int32_t component, float value, bool clampUnit)
{
    switch (component)
    {
    case kResampleUInt8:
        // Adding 0.5 rounds to nearest: 0.5 becomes 128. The clamp has to come first, as
        // converting an out-of-range float to an integer type is undefined.
        row[index] = uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
        break;
    case kResampleUInt16:
    {
        const uint16_t stored = uint16_t(std::clamp(value, 0.0f, 1.0f) * 65535.0f + 0.5f);
        std::memcpy(row + size_t(index) * 2, &stored, 2);
        break;
    }
    default:
        if (clampUnit)
            value = std::clamp(value, 0.0f, 1.0f);
        std::memcpy(row + size_t(index) * 4, &value, 4);
        break;
    }
}

bool KnownFilter(int32_t filter)
{
    return filter == kResampleFilterCubicBSpline || filter == kResampleFilterMitchell || filter == kResampleFilterTriangle;
}
}

bool ResizeImageWithFilters(const void* source, int32_t sourceWidth, int32_t sourceHeight, int32_t sourceRowBytes, void* destination,
                            int32_t destinationWidth, int32_t destinationHeight, int32_t destinationRowBytes, int32_t component, int32_t channels,
                            int32_t alphaChannel, int32_t, int32_t, int32_t, int32_t filterX, int32_t filterY, int32_t, const ResampleAllocator& allocator)
{
    if (source == nullptr || destination == nullptr || sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 || destinationHeight <= 0
        || channels <= 0 || channels > 4 || !KnownFilter(filterX) || !KnownFilter(filterY)
        || (component != kResampleUInt8 && component != kResampleUInt16 && component != kResampleFloat) || allocator.allocate == nullptr
        || allocator.release == nullptr)
        return false;
    // One float buffer: the source rows resized horizontally.
    const size_t pass = size_t(destinationWidth) * size_t(sourceHeight) * size_t(channels);
    float* horizontal = static_cast<float*>(allocator.allocate(pass * sizeof(float), allocator.user));
    if (horizontal == nullptr)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (int32_t y = 0; y < sourceHeight; ++y)
    {
        // Widened before the multiplication so large images do not overflow 32 bits.
        const uint8_t* row = in + ptrdiff_t(y) * sourceRowBytes;
        for (int32_t x = 0; x < destinationWidth; ++x)
            for (int32_t c = 0; c < channels; ++c)
                horizontal[(size_t(y) * destinationWidth + x) * channels + c] =
                    Sample(filterX, sourceWidth, destinationWidth, x, [&](int32_t i) { return ReadComponent(row, i * channels + c, component); });
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int32_t y = 0; y < destinationHeight; ++y)
    {
        uint8_t* row = out + ptrdiff_t(y) * destinationRowBytes;
        for (int32_t x = 0; x < destinationWidth; ++x)
            for (int32_t c = 0; c < channels; ++c)
            {
                // The buffer keeps unclamped floats, so overshoot from the first pass is limited
                // only when the final value is stored.
                const float value = Sample(filterY, sourceHeight, destinationHeight, y,
                                           [&](int32_t i) { return horizontal[(size_t(i) * destinationWidth + x) * channels + c]; });
                WriteComponent(row, x * channels + c, component, value, c == alphaChannel);
            }
    }
    allocator.release(horizontal, allocator.user);
    return true;
}
