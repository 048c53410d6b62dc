/*
 * Resizes an image with separable filters, working row by row. ResizeImage checks the arguments,
 * plans each axis, takes one block of scratch memory and computes the filter weights before any
 * row is touched. Each input row is decoded to floats, with colour multiplied by alpha when
 * needed, filtered horizontally, combined vertically through a ring of rows and then encoded. A
 * growing axis gathers inputs for each output; a shrinking or equal one scatters each input over
 * outputs. ResizeJob carries the state of one call, while the sRGB tables are shared and built
 * once.
 */
#include "Runtime/Image/ImageResampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// ---- filter kernels: k(x, s) and the support radius r(s) ----

float KernelBox(float x, float s)
{
    // A box with sloped sides: 1 up to a distance of 0.5 - s/2, then a ramp down to 0 at 0.5 +
    // s/2. With s = 0.5, a distance of 0.2 gives 1, 0.5 gives (0.75 - 0.5) / 0.5 = 0.5 and 0.75
    // gives 0. Callers pass an s of at most 1.
    const float a = std::fabs(x);
    const float h = s * 0.5f;
    if (a >= h + 0.5f)
        return 0.0f;
    if (a <= 0.5f - h)
        return 1.0f;
    return (h + 0.5f - a) / s;
}

float KernelTriangle(float x, float)
{
    const float a = std::fabs(x);
    return a <= 1.0f ? 1.0f - a : 0.0f;
}

// No weight is negative, so results stay within the input range, but samples do not keep their own
// value: distances 0 and 1 weigh 4/6 and 1/6, which blurs even an unscaled image.
float KernelCubicBSpline(float x, float)
{
    const float a = std::fabs(x);
    if (a < 1.0f)
        return (4.0f + a * a * (3.0f * a - 6.0f)) / 6.0f;
    if (a < 2.0f)
        return (8.0f + a * (-12.0f + a * (6.0f - a))) / 6.0f;
    return 0.0f;
}

// Passes through the samples, since the weight is 1 at distance 0 and 0 at distances 1 and 2.
// Between 1 and 2 it is negative, -0.0625 at 1.5, so results can overshoot the input range and
// EncodeRow has to clamp integers.
float KernelCatmullRom(float x, float)
{
    const float a = std::fabs(x);
    if (a < 1.0f)
        return 1.0f - a * a * (2.5f - 1.5f * a);
    if (a < 2.0f)
        return 2.0f - a * (4.0f + a * (0.5f * a - 2.5f));
    return 0.0f;
}

// Weights are 16/18 at distance 0 and 1/18 at 1, then slightly negative from 8/7 to 2, so mild
// overshoot is possible.
float KernelMitchell(float x, float)
{
    const float a = std::fabs(x);
    if (a < 1.0f)
        return (16.0f + a * a * (21.0f * a - 36.0f)) / 18.0f;
    if (a < 2.0f)
        return (32.0f + a * (-60.0f + a * (36.0f - 7.0f * a))) / 18.0f;
    return 0.0f;
}

// Mitchell falls to about -0.036 at its lowest, so adding 2/27 lifts every weight above zero. The
// lift adds 8/27 of area over the width of 4, making the total 35/27, and the factor 27/35 brings
// it back to 1. The early return keeps the lift away from distances of 2 and more.
float KernelNonNegativeMitchell(float x, float s)
{
    if (std::fabs(x) >= 2.0f)
        return 0.0f;
    return (KernelMitchell(x, s) + 0.074074075f) * 27.0f / 35.0f;
}

// Must match the distance at which KernelBox reaches 0; ranges and buffers are sized from it, so a
// smaller value would cut weights off.
float SupportBox(float s) { return 0.5f + s * 0.5f; }
float SupportOne(float) { return 1.0f; }
float SupportTwo(float) { return 2.0f; }

struct FilterInfo
{
    float (*kernel)(float x, float s);
    float (*support)(float s);
};

// Index 0 is replaced by a real filter before use.
constexpr FilterInfo kFilters[7] = {
    {KernelCatmullRom, SupportTwo},      {KernelBox, SupportBox},      {KernelTriangle, SupportOne},
    {KernelCubicBSpline, SupportTwo},    {KernelCatmullRom, SupportTwo}, {KernelMitchell, SupportTwo},
    {KernelNonNegativeMitchell, SupportTwo},
};

// An inclusive index range whose weights are stored from coefficients[0] on, one per index; last
// below first means empty. A growing axis stores the inputs of one output, a shrinking axis the
// outputs of one input.
struct Contributor
{
    int32_t first;
    int32_t last;
};

// ---- the sizes of one axis ----

struct AxisPlan
{
    int32_t inputSize = 0;
    int32_t outputSize = 0;
    float scale = 1.0f;
    bool upsampling = false;
    FilterInfo filter{};
    int32_t filterPixelWidth = 0;
    int32_t margin = 0;
    // Stride of the coefficients array: each contributor owns this many floats, used or not.
    int32_t coefficientWidth = 0;
    int32_t contributorCount = 0;
    Contributor* contributors = nullptr;
    float* coefficients = nullptr;
};

int32_t CeilToInt(float value) { return static_cast<int32_t>(std::ceil(value)); }
int32_t FloorToInt(float value) { return static_cast<int32_t>(std::floor(value)); }

// From 100 to 200 with Catmull-Rom the scale is 2, both widths are ceil(2 * 2) = 4, the margin is
// 2 and there are 200 contributors. From 100 to 50 with Mitchell the filter covers ceil(4 / 0.5) =
// 8 inputs, so the margin is 4, with 4 weights for each of 108 contributors. Equal sizes count as
// shrinking, so their default filter is Mitchell.
void PlanAxis(AxisPlan& axis, int32_t inputSize, int32_t outputSize, int32_t filterIndex)
{
    axis.inputSize = inputSize;
    axis.outputSize = outputSize;
    axis.scale = static_cast<float>(outputSize) / static_cast<float>(inputSize);
    axis.upsampling = axis.scale > 1.0f;
    if (filterIndex == kResizeFilterDefault)
        filterIndex = axis.upsampling ? kResizeFilterCatmullRom : kResizeFilterMitchell;
    axis.filter = kFilters[filterIndex];
    const float s = axis.scale;
    if (axis.upsampling)
    {
        axis.filterPixelWidth = CeilToInt(2.0f * axis.filter.support(1.0f / s));
        axis.coefficientWidth = CeilToInt(2.0f * axis.filter.support(1.0f / s));
        axis.contributorCount = outputSize;
    }
    else
    {
        axis.filterPixelWidth = CeilToInt(2.0f * axis.filter.support(s) / s);
        axis.coefficientWidth = CeilToInt(2.0f * axis.filter.support(s));
    }
    axis.margin = axis.filterPixelWidth / 2;
    if (!axis.upsampling)
        axis.contributorCount = inputSize + 2 * axis.margin;
}

// Input rows (or samples) output sample n reads when the axis grows.
Contributor UpsamplingRange(const AxisPlan& axis, int32_t n)
{
    // The radius is scaled into output units and the ends are divided back to input samples. At
    // scale 2 with a support of 2, output 0 reads floor(-1.25) = -2 to floor(1.75) = 1, so a range
    // may begin before the image.
    const float s = axis.scale;
    const float radius = axis.filter.support(1.0f / s) * s;
    const float centre = static_cast<float>(n) + 0.5f;
    return {FloorToInt((centre - radius) / s + 0.5f), FloorToInt((centre + radius) / s - 0.5f)};
}

// Output rows (or samples) input sample m touches when the axis shrinks.
Contributor DownsamplingRange(const AxisPlan& axis, int32_t m)
{
    // Support divided by scale is the reach in input samples. At scale 0.5 with a support of 2,
    // input 0 touches outputs -2 to 1, so callers must deal with outputs outside the image.
    const float s = axis.scale;
    const float radius = axis.filter.support(s) / s;
    const float centre = static_cast<float>(m) + 0.5f;
    return {FloorToInt((centre - radius) * s + 0.5f), FloorToInt((centre + radius) * s - 0.5f)};
}

// Only exact zeros go, and a range of nothing but zeros ends up empty with last = first - 1.
void TrimTrailingZeros(Contributor& contributor, const float* coefficients)
{
    while (contributor.last >= contributor.first && coefficients[contributor.last - contributor.first] == 0.0f)
        --contributor.last;
}

// Builds one row of weights per output, measured in input units. At scale 2 with Catmull-Rom,
// output 0 lies at 0.25; inputs -2 to 1 have centres -1.5, -0.5, 0.5 and 1.5 and get about -0.023,
// 0.227, 0.867 and -0.070, which add up to 1.
void ComputeUpsamplingCoefficients(AxisPlan& axis)
{
    const float s = axis.scale;
    const int32_t width = axis.coefficientWidth;
    for (int32_t n = 0; n < axis.contributorCount; ++n)
    {
        Contributor range = UpsamplingRange(axis, n);
        float* coefficients = axis.coefficients + static_cast<size_t>(n) * width;
        std::fill(coefficients, coefficients + width, 0.0f);
        // The cap keeps writes inside this contributor's weights, whatever rounding did to the
        // range.
        range.last = std::min(range.last, range.first + width - 1);
        const float centre = (static_cast<float>(n) + 0.5f) / s;
        const int32_t count = range.last - range.first + 1;
        for (int32_t j = 0; j < count; ++j)
            coefficients[j] = axis.filter.kernel(centre - (static_cast<float>(range.first + j) + 0.5f), 1.0f / s);
        int32_t lead = 0;
        while (lead < count && coefficients[lead] == 0.0f)
            ++lead;
        if (lead > 0)
        {
            // coefficients[0] must belong to range.first, so the weights move down together with
            // it.
            std::memmove(coefficients, coefficients + lead, sizeof(float) * static_cast<size_t>(count - lead));
            std::fill(coefficients + (count - lead), coefficients + count, 0.0f);
            range.first += lead;
        }
        float total = 0.0f;
        for (int32_t j = 0; j <= range.last - range.first; ++j)
            total += coefficients[j];
        // Scaling to a sum of 1 keeps flat areas flat; a sum of 0 has no reciprocal and is left
        // alone.
        if (total != 0.0f)
        {
            const float reciprocal = 1.0f / total;
            for (int32_t j = 0; j <= range.last - range.first; ++j)
                coefficients[j] *= reciprocal;
        }
        TrimTrailingZeros(range, coefficients);
        // The decode row holds `margin` samples on each side; never reach past them.
        while (range.first < -axis.margin && range.first <= range.last)
        {
            std::memmove(coefficients, coefficients + 1, sizeof(float) * static_cast<size_t>(width - 1));
            coefficients[width - 1] = 0.0f;
            ++range.first;
        }
        // HorizontalGather indexes the decode row without a test of its own, and inputSize +
        // margin - 1 is the last sample there.
        range.last = std::min(range.last, axis.inputSize + axis.margin - 1);
        axis.contributors[n] = range;
    }
}

// Works in three passes: weigh each input, padding included, against the outputs it touches; scale
// per output; then cut away outputs outside the image. The scaling cannot be done per contributor
// as on a growing axis, since the weights of one output are spread over many contributors.
void ComputeDownsamplingCoefficients(AxisPlan& axis)
{
    const float s = axis.scale;
    const int32_t width = axis.coefficientWidth;
    for (int32_t n = 0; n < axis.contributorCount; ++n)
    {
        Contributor range = DownsamplingRange(axis, n - axis.margin);
        float* coefficients = axis.coefficients + static_cast<size_t>(n) * width;
        std::fill(coefficients, coefficients + width, 0.0f);
        range.last = std::min(range.last, range.first + width - 1);
        const float centre = (static_cast<float>(n - axis.margin) + 0.5f) * s;
        // Distances are in output units here. The factor s offsets the denser spacing of the
        // inputs, so the weights of one output sum to about 1 even before the exact scaling.
        for (int32_t j = 0; j <= range.last - range.first; ++j)
            coefficients[j] = axis.filter.kernel(static_cast<float>(range.first + j) + 0.5f - centre, s) * s;
        TrimTrailingZeros(range, coefficients);
        axis.contributors[n] = range;
    }

    // Every output sample's weights must sum to one across the input samples that reach it.
    int32_t start = 0;
    for (int32_t i = 0; i < axis.outputSize; ++i)
    {
        while (start < axis.contributorCount && axis.contributors[start].last < i)
            ++start;
        float total = 0.0f;
        for (int32_t n = start; n < axis.contributorCount && axis.contributors[n].first <= i; ++n)
            if (i <= axis.contributors[n].last)
                total += axis.coefficients[static_cast<size_t>(n) * width + (i - axis.contributors[n].first)];
        if (total == 0.0f)
            continue;
        const float reciprocal = 1.0f / total;
        for (int32_t n = start; n < axis.contributorCount && axis.contributors[n].first <= i; ++n)
            if (i <= axis.contributors[n].last)
                axis.coefficients[static_cast<size_t>(n) * width + (i - axis.contributors[n].first)] *= reciprocal;
    }

    for (int32_t n = 0; n < axis.contributorCount; ++n)
    {
        Contributor& range = axis.contributors[n];
        float* coefficients = axis.coefficients + static_cast<size_t>(n) * width;
        int32_t skip = 0;
        const int32_t count = range.last - range.first + 1;
        while (skip < count && coefficients[skip] == 0.0f)
            ++skip;
        // Drops weights for outputs before 0: a range of -2 to 1 gets a skip of 2, its weights for
        // outputs 0 and 1 move to the front and first becomes 0. A range wholly below 0 becomes
        // empty.
        if (range.first + skip < 0)
            skip = std::min(count, -range.first);
        while (skip < count && coefficients[skip] == 0.0f)
            ++skip;
        const int32_t kept = std::min(width, count - skip);
        if (skip > 0 && kept > 0)
            std::memmove(coefficients, coefficients + skip, sizeof(float) * static_cast<size_t>(kept));
        if (kept >= 0)
            std::fill(coefficients + std::max(kept, 0), coefficients + width, 0.0f);
        range.first += skip;
        // HorizontalScatter writes to each index in the range without a test, so none may pass the
        // end of the output row.
        range.last = std::min(range.last, axis.outputSize - 1);
    }
}

// Maps an index outside the image to one inside. For a size of 4, clamp sends -1 to 0 and 4 to 3;
// reflect sends -1 to 1, 4 to 3 and 5 to 2, and indices beyond one mirror length to the opposite
// end; wrap sends -1 to 3 and 5 to 1.
int32_t MapEdge(int32_t n, int32_t size, int32_t mode)
{
    if (n >= 0 && n < size)
        return n;
    switch (mode)
    {
        case kResizeEdgeClamp:
            return n < 0 ? 0 : size - 1;
        case kResizeEdgeReflect:
            if (n < 0)
                return -n < size ? -n : size - 1;
            return n < 2 * size ? 2 * size - n - 1 : 0;
        case kResizeEdgeWrap:
        {
            if (n >= 0)
                return n % size;
            const int32_t remainder = (-n) % size;
            // A multiple of size needs its own case, because size - 0 would be one past the end.
            return remainder == 0 ? 0 : size - remainder;
        }
        // A placeholder for the zero edge: DecodeRow overwrites those samples with 0.
        default:
            return 0;
    }
}

// ---- sRGB ----

float SRGBToLinear(float f)
{
    if (f <= 0.04045f)
        return f / 12.92f;
    return std::pow((f + 0.055f) / 1.055f, 2.4f);
}

float LinearToSRGB(float f)
{
    if (f <= 0.0031308f)
        return f * 12.92f;
    return 1.055f * std::pow(f, 1.0f / 2.4f) - 0.055f;
}

// decode has one entry per byte value. encode has 104 segments because the bit patterns from 2^-13
// to 1 span 13 powers of two at 8 segments each.
struct SRGBTables
{
    float decode[256];
    uint32_t encode[104];
};

constexpr uint32_t kEncodeMinBits = 0x39000000u; // 2^-13
constexpr uint32_t kEncodeMaxBits = 0x3F7FFFFFu; // the largest float below 1

// Each segment spans 2^20 float bit patterns, sampled at 256 steps of its top bits. A least-squares
// line through the rounded targets gives the bias and slope.
uint32_t FitEncodeSegment(uint32_t segment)
{
    const uint32_t base = kEncodeMinBits + (segment << 20);
    double sumT = 0.0, sumY = 0.0, sumTT = 0.0, sumTY = 0.0;
    for (uint32_t t = 0; t < 256; ++t)
    {
        const float x = std::bit_cast<float>(base + (t << 12) + 2048u);
        // 16.16 fixed point with 0.5 added up front, so the plain shift by 16 in EncodeSRGB8
        // rounds instead of truncating.
        const double y = (255.0 * static_cast<double>(LinearToSRGB(x)) + 0.5) * 65536.0;
        sumT += t;
        sumY += y;
        sumTT += static_cast<double>(t) * t;
        sumTY += static_cast<double>(t) * y;
    }
    const double count = 256.0;
    const double slope = (count * sumTY - sumT * sumY) / (count * sumTT - sumT * sumT);
    const double intercept = (sumY - slope * sumT) / count;
    // The intercept approaches 255.5 * 65536, too large for 16 bits; divided by 512 it stays below
    // 32768, and EncodeSRGB8 shifts it back by 9.
    const auto bias = static_cast<uint32_t>(std::lround(intercept / 512.0));
    const auto step = static_cast<uint32_t>(std::lround(slope));
    return (bias << 16) | (step & 0xFFFFu);
}

const SRGBTables& Tables()
{
    static const SRGBTables tables = [] {
        SRGBTables made{};
        for (int i = 0; i < 256; ++i)
            made.decode[i] = SRGBToLinear(static_cast<float>(i) / 255.0f);
        for (uint32_t segment = 0; segment < 104; ++segment)
            made.encode[segment] = FitEncodeSegment(segment);
        return made;
    }();
    return tables;
}

// Approximates the sRGB curve without calling pow. The distance of the float's bits from the
// lowest pattern selects a segment, and the 8 bits below that the position on its line: 0.5 is
// 3F000000, so it reads segment 96 at step 0.
uint8_t EncodeSRGB8(float v, const uint32_t* table)
{
    const float lowest = std::bit_cast<float>(kEncodeMinBits);
    const float highest = std::bit_cast<float>(kEncodeMaxBits);
    // The negated test also turns NaN into the lowest value; together the two limits keep the
    // segment index within 0 to 103.
    if (!(v > lowest))
        v = lowest;
    if (v > highest)
        v = highest;
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const uint32_t entry = table[(bits - kEncodeMinBits) >> 20];
    const uint32_t bias = (entry >> 16) << 9;
    const uint32_t slope = entry & 0xFFFFu;
    const uint32_t t = (bits >> 12) & 0xFFu;
    return static_cast<uint8_t>((bias + slope * t) >> 16);
}

float ClampUnit(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// ---- one call's state ----

struct ResizeJob
{
    const uint8_t* input;
    uint8_t* output;
    int32_t inputStride;
    int32_t outputStride;
    int32_t pixelType;
    int32_t channels;
    int32_t alphaChannel;
    int32_t flags;
    int32_t edgeHorizontal;
    int32_t edgeVertical;
    int32_t colorSpace;
    AxisPlan horizontal;
    AxisPlan vertical;
    float* decodeBuffer;
    // Holds one filtered input row when the height shrinks or stays equal; null when it grows, as
    // rows are then filtered straight into the ring.
    float* horizontalBuffer;
    float* ringBuffer;
    // Sums one output row when the height grows; null otherwise, as the ring rows themselves are
    // then the sums.
    float* encodeBuffer;
    // Capacity in rows. The ring holds the consecutive rows ringFirstRow to ringLastRow, starting
    // at entry ringBegin, which is -1 when the ring is empty. They are input rows when the height
    // grows and output rows when it does not.
    int32_t ringEntries;
    int32_t ringBegin;
    int32_t ringFirstRow;
    int32_t ringLastRow;
    const SRGBTables* tables;

    size_t OutputRowFloats() const { return static_cast<size_t>(horizontal.outputSize) * channels; }
    // Alpha stays linear unless kResizeAlphaUsesColorSpace is set. Without an alpha channel
    // alphaChannel is negative, so every channel converts in sRGB mode.
    bool ConvertsChannel(int32_t c) const
    {
        return colorSpace == kResizeSRGB && (c != alphaChannel || (flags & kResizeAlphaUsesColorSpace) != 0);
    }
};

// Integers are mapped to 0..1 and floats pass unscaled. memcpy permits samples that are not
// aligned for their type.
float ReadSample(const ResizeJob& job, const uint8_t* pixel, int32_t c)
{
    switch (job.pixelType)
    {
        case kResizeUInt8:
        {
            const uint8_t v = pixel[c];
            return job.ConvertsChannel(c) ? job.tables->decode[v] : static_cast<float>(v) / 255.0f;
        }
        case kResizeUInt16:
        {
            uint16_t v;
            std::memcpy(&v, pixel + 2 * c, 2);
            const float f = static_cast<float>(v) / 65535.0f;
            return job.ConvertsChannel(c) ? SRGBToLinear(f) : f;
        }
        case kResizeUInt32:
        {
            uint32_t v;
            std::memcpy(&v, pixel + 4 * c, 4);
            const auto f = static_cast<float>(static_cast<double>(v) / 4294967295.0);
            return job.ConvertsChannel(c) ? SRGBToLinear(f) : f;
        }
        default:
        {
            float f;
            std::memcpy(&f, pixel + 4 * c, 4);
            return job.ConvertsChannel(c) ? SRGBToLinear(f) : f;
        }
    }
}

size_t ElementSize(int32_t pixelType) { return pixelType == kResizeUInt8 ? 1 : pixelType == kResizeUInt16 ? 2 : 4; }

// Fills the decode buffer with input row y, samples -margin .. width + margin - 1.
void DecodeRow(ResizeJob& job, int32_t y)
{
    const int32_t margin = job.horizontal.margin;
    const int32_t width = job.horizontal.inputSize;
    const int32_t channels = job.channels;
    const int32_t samples = width + 2 * margin;
    float* decoded = job.decodeBuffer;
    const bool rowOutside = y < 0 || y >= job.vertical.inputSize;
    if (rowOutside && job.edgeVertical == kResizeEdgeZero)
    {
        std::fill(decoded, decoded + static_cast<size_t>(samples) * channels, 0.0f);
        return;
    }
    const int32_t row = MapEdge(y, job.vertical.inputSize, job.edgeVertical);
    const uint8_t* rowData = job.input + static_cast<size_t>(row) * job.inputStride;
    const size_t pixelBytes = ElementSize(job.pixelType) * channels;
    for (int32_t x = -margin; x < width + margin; ++x)
    {
        const uint8_t* pixel = rowData + static_cast<size_t>(MapEdge(x, width, job.edgeHorizontal)) * pixelBytes;
        float* out = decoded + static_cast<size_t>(x + margin) * channels;
        for (int32_t c = 0; c < channels; ++c)
            out[c] = ReadSample(job, pixel, c);
    }
    // Colour is weighted by alpha so that transparent pixels do not bleed their colour into
    // neighbours; EncodeRow divides it out again under the same flag.
    if ((job.flags & kResizeAlphaPremultiplied) == 0)
    {
        const int32_t alpha = job.alphaChannel;
        const bool integer = job.pixelType != kResizeFloat;
        for (int32_t x = 0; x < samples; ++x)
        {
            float* sample = decoded + static_cast<size_t>(x) * channels;
            // Keeps colour recoverable from fully transparent integer pixels.
            if (integer)
                sample[alpha] += 8.27180613e-25f; // 2^-80
            const float a = sample[alpha];
            for (int32_t c = 0; c < channels; ++c)
                if (c != alpha)
                    sample[c] *= a;
        }
    }
    // Done after the multiplication, so the padding holds exact zeros even in alpha.
    if (job.edgeHorizontal == kResizeEdgeZero)
    {
        std::fill(decoded, decoded + static_cast<size_t>(margin) * channels, 0.0f);
        std::fill(decoded + static_cast<size_t>(margin + width) * channels, decoded + static_cast<size_t>(samples) * channels, 0.0f);
    }
}

// N fixes the channel count at compile time so the inner loop can be unrolled; 0 means it is known
// only at run time. Weighted inputs are added into out, which must start zeroed. Decoded index 0
// is input sample -margin, hence the offset.
template<int N>
void HorizontalGather(const AxisPlan& axis, const float* decoded, float* out, int32_t runtimeChannels)
{
    const int32_t channels = N > 0 ? N : runtimeChannels;
    for (int32_t x = 0; x < axis.outputSize; ++x)
    {
        const Contributor range = axis.contributors[x];
        const float* coefficients = axis.coefficients + static_cast<size_t>(x) * axis.coefficientWidth;
        float* target = out + static_cast<size_t>(x) * channels;
        for (int32_t k = range.first; k <= range.last; ++k)
        {
            const float weight = coefficients[k - range.first];
            const float* source = decoded + static_cast<size_t>(k + axis.margin) * channels;
            for (int32_t c = 0; c < channels; ++c)
                target[c] += weight * source[c];
        }
    }
}

// The reverse direction: each decoded sample, padding included, adds its share to the outputs in
// its range. Contributor n matches decoded sample n, so no margin is added.
template<int N>
void HorizontalScatter(const AxisPlan& axis, const float* decoded, float* out, int32_t runtimeChannels)
{
    const int32_t channels = N > 0 ? N : runtimeChannels;
    for (int32_t n = 0; n < axis.contributorCount; ++n)
    {
        const Contributor range = axis.contributors[n];
        const float* coefficients = axis.coefficients + static_cast<size_t>(n) * axis.coefficientWidth;
        const float* source = decoded + static_cast<size_t>(n) * channels;
        for (int32_t k = range.first; k <= range.last; ++k)
        {
            const float weight = coefficients[k - range.first];
            float* target = out + static_cast<size_t>(k) * channels;
            for (int32_t c = 0; c < channels; ++c)
                target[c] += weight * source[c];
        }
    }
}

// Adds the horizontally filtered decode buffer into `out` (output width samples).
void FilterRowHorizontally(const ResizeJob& job, float* out)
{
    const AxisPlan& axis = job.horizontal;
    const float* decoded = job.decodeBuffer;
    const int32_t channels = job.channels;
    if (axis.upsampling)
    {
        switch (channels)
        {
            case 1: HorizontalGather<1>(axis, decoded, out, channels); break;
            case 2: HorizontalGather<2>(axis, decoded, out, channels); break;
            case 3: HorizontalGather<3>(axis, decoded, out, channels); break;
            case 4: HorizontalGather<4>(axis, decoded, out, channels); break;
            default: HorizontalGather<0>(axis, decoded, out, channels); break;
        }
        return;
    }
    switch (channels)
    {
        case 1: HorizontalScatter<1>(axis, decoded, out, channels); break;
        case 2: HorizontalScatter<2>(axis, decoded, out, channels); break;
        case 3: HorizontalScatter<3>(axis, decoded, out, channels); break;
        case 4: HorizontalScatter<4>(axis, decoded, out, channels); break;
        default: HorizontalScatter<0>(axis, decoded, out, channels); break;
    }
}

// Writes one finished row. Dividing by alpha changes the row in place, so a row can be encoded
// only once.
void EncodeRow(const ResizeJob& job, float* row, int32_t y)
{
    const int32_t channels = job.channels;
    const int32_t width = job.horizontal.outputSize;
    const int32_t alpha = job.alphaChannel;
    if ((job.flags & kResizeAlphaPremultiplied) == 0)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            float* sample = row + static_cast<size_t>(x) * channels;
            const float a = sample[alpha];
            // An alpha of exactly 0 gives colour 0 instead of a division by zero.
            const float reciprocal = a == 0.0f ? 0.0f : 1.0f / a;
            for (int32_t c = 0; c < channels; ++c)
                if (c != alpha)
                    sample[c] *= reciprocal;
        }
    }
    uint8_t* out = job.output + static_cast<size_t>(y) * job.outputStride;
    for (int32_t x = 0; x < width; ++x)
    {
        const float* sample = row + static_cast<size_t>(x) * channels;
        for (int32_t c = 0; c < channels; ++c)
        {
            const size_t index = static_cast<size_t>(x) * channels + c;
            const bool srgb = job.ConvertsChannel(c);
            float v = sample[c];
            switch (job.pixelType)
            {
                case kResizeUInt8:
                    out[index] = srgb ? EncodeSRGB8(v, job.tables->encode) : static_cast<uint8_t>(ClampUnit(v) * 255.0f + 0.5f);
                    break;
                case kResizeUInt16:
                {
                    // Casting a value outside the target's range is undefined, and filters with
                    // negative weights can leave 0..1, so clamping comes first.
                    v = ClampUnit(v);
                    if (srgb)
                        v = LinearToSRGB(v);
                    const auto value = static_cast<uint16_t>(v * 65535.0f + 0.5f);
                    std::memcpy(out + 2 * index, &value, 2);
                    break;
                }
                case kResizeUInt32:
                {
                    v = ClampUnit(v);
                    if (srgb)
                        v = LinearToSRGB(v);
                    // In double, since a float would round 4294967295 up to 2^32, which does not
                    // fit.
                    const auto value = static_cast<uint32_t>(static_cast<double>(v) * 4294967295.0 + 0.5);
                    std::memcpy(out + 4 * index, &value, 4);
                    break;
                }
                // Floats are stored unclamped, so overshoot and values above 1 survive.
                default:
                    if (srgb)
                        v = LinearToSRGB(v);
                    std::memcpy(out + 4 * index, &v, 4);
                    break;
            }
        }
    }
}

// ---- ring buffer of horizontally filtered rows ----

float* RingRow(ResizeJob& job, int32_t row)
{
    // The row must lie between ringFirstRow and ringLastRow. With 5 entries, ringBegin 3 and first
    // row 10, row 12 is at (3 + 2) % 5 = 0.
    const int32_t entry = (job.ringBegin + row - job.ringFirstRow) % job.ringEntries;
    return job.ringBuffer + static_cast<size_t>(entry) * job.OutputRowFloats();
}

int32_t RingCount(const ResizeJob& job) { return job.ringBegin < 0 ? 0 : job.ringLastRow - job.ringFirstRow + 1; }

// When the ring already holds rows, row must be ringLastRow + 1 and an entry must be free. The
// entry is zeroed because rows are added into it.
float* RingAdd(ResizeJob& job, int32_t row)
{
    if (job.ringBegin < 0)
    {
        job.ringBegin = 0;
        job.ringFirstRow = row;
        job.ringLastRow = row;
    }
    else
        job.ringLastRow = row;
    float* entry = RingRow(job, row);
    std::fill(entry, entry + job.OutputRowFloats(), 0.0f);
    return entry;
}

// Discards the oldest row unwritten; removing the only one marks the ring empty.
void RingDropFront(ResizeJob& job)
{
    if (job.ringFirstRow == job.ringLastRow)
    {
        job.ringBegin = -1;
        return;
    }
    job.ringBegin = (job.ringBegin + 1) % job.ringEntries;
    ++job.ringFirstRow;
}

void EncodeRingFront(ResizeJob& job)
{
    const int32_t row = job.ringFirstRow;
    // The filter also reaches output rows above and below the image; those are dropped without
    // being written.
    if (row >= 0 && row < job.vertical.outputSize)
        EncodeRow(job, RingRow(job, row), row);
    RingDropFront(job);
}

// Keeps the filtered input rows that the current output row needs. Ranges advance with y, so old
// rows leave at the front and new ones join at the back, and neighbouring outputs share rows
// without decoding them again.
void VerticalUpsample(ResizeJob& job)
{
    const AxisPlan& axis = job.vertical;
    const size_t rowFloats = job.OutputRowFloats();
    for (int32_t y = 0; y < axis.outputSize; ++y)
    {
        const Contributor range = UpsamplingRange(axis, y);
        while (job.ringBegin >= 0 && job.ringFirstRow < range.first)
            RingDropFront(job);
        auto addRow = [&](int32_t row) {
            // The range never exceeds the ring; drop the oldest row should a rounding say otherwise.
            if (RingCount(job) >= job.ringEntries)
                RingDropFront(job);
            float* entry = RingAdd(job, row);
            DecodeRow(job, row);
            FilterRowHorizontally(job, entry);
        };
        if (job.ringBegin < 0)
            addRow(range.first);
        while (job.ringLastRow < range.last)
            addRow(job.ringLastRow + 1);

        std::fill(job.encodeBuffer, job.encodeBuffer + rowFloats, 0.0f);
        // This is the trimmed form of range, and its weights count from its own first index, not
        // from range.first.
        const Contributor contributor = axis.contributors[y];
        const float* coefficients = axis.coefficients + static_cast<size_t>(y) * axis.coefficientWidth;
        for (int32_t k = contributor.first; k <= contributor.last; ++k)
        {
            if (job.ringBegin < 0 || k < job.ringFirstRow || k > job.ringLastRow)
                continue;
            const float weight = coefficients[k - contributor.first];
            const float* source = RingRow(job, k);
            for (size_t i = 0; i < rowFloats; ++i)
                job.encodeBuffer[i] += weight * source[i];
        }
        EncodeRow(job, job.encodeBuffer, y);
    }
}

// Takes the input rows in order, padding included, and adds each into the output rows it touches.
// The ring holds the output rows still being summed.
void VerticalDownsample(ResizeJob& job)
{
    const AxisPlan& axis = job.vertical;
    const size_t rowFloats = job.OutputRowFloats();
    for (int32_t y = -axis.margin; y < axis.inputSize + axis.margin; ++y)
    {
        const Contributor range = DownsamplingRange(axis, y);
        if (range.last < 0 || range.first >= axis.outputSize)
            continue;
        // No later input row reaches above range.first, so rows before it are complete and can be
        // encoded.
        while (job.ringBegin >= 0 && job.ringFirstRow < range.first)
            EncodeRingFront(job);

        std::fill(job.horizontalBuffer, job.horizontalBuffer + rowFloats, 0.0f);
        DecodeRow(job, y);
        FilterRowHorizontally(job, job.horizontalBuffer);

        if (job.ringBegin < 0)
            RingAdd(job, range.first);
        while (job.ringLastRow < range.last)
        {
            if (RingCount(job) >= job.ringEntries)
                EncodeRingFront(job);
            RingAdd(job, job.ringBegin < 0 ? range.first : job.ringLastRow + 1);
        }

        const int32_t n = y + axis.margin;
        const Contributor contributor = axis.contributors[n];
        const float* coefficients = axis.coefficients + static_cast<size_t>(n) * axis.coefficientWidth;
        for (int32_t k = contributor.first; k <= contributor.last; ++k)
        {
            if (job.ringBegin < 0 || k < job.ringFirstRow || k > job.ringLastRow)
                continue;
            const float weight = coefficients[k - contributor.first];
            float* target = RingRow(job, k);
            for (size_t i = 0; i < rowFloats; ++i)
                target[i] += weight * job.horizontalBuffer[i];
        }
    }
    // After the last input the rows left in the ring are complete as well.
    while (job.ringBegin >= 0)
        EncodeRingFront(job);
}

// Rounds up to a multiple of 16, so each part of the block starts at an aligned offset: 20 becomes
// 32 and 32 stays.
size_t AlignUp(size_t value) { return (value + 15u) & ~size_t(15u); }
}

const float* GetSRGBToLinearTable8() { return Tables().decode; }
const uint32_t* GetLinearToSRGBTable8() { return Tables().encode; }
uint8_t LinearToSRGB8(float value) { return EncodeSRGB8(value, Tables().encode); }

bool ResizeImage(const void* input, int32_t inputWidth, int32_t inputHeight, int32_t inputStride, void* output, int32_t outputWidth,
                 int32_t outputHeight, int32_t outputStride, int32_t pixelType, int32_t channels, int32_t alphaChannel, int32_t flags,
                 int32_t edgeHorizontal, int32_t edgeVertical, int32_t filterHorizontal, int32_t filterVertical, int32_t colorSpace,
                 const ResizeAllocationCallbacks& callbacks)
{
    // Everything is checked before any size is computed from it.
    if (input == nullptr || output == nullptr || callbacks.allocate == nullptr || callbacks.free == nullptr)
        return false;
    if (inputWidth <= 0 || inputHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return false;
    if (channels < 1 || channels > 64 || alphaChannel >= channels)
        return false;
    if (filterHorizontal < 0 || filterHorizontal > 6 || filterVertical < 0 || filterVertical > 6)
        return false;
    if (edgeHorizontal < kResizeEdgeClamp || edgeHorizontal > kResizeEdgeZero || edgeVertical < kResizeEdgeClamp ||
        edgeVertical > kResizeEdgeZero)
        return false;
    if (pixelType < kResizeUInt8 || pixelType > kResizeFloat || (colorSpace != kResizeLinear && colorSpace != kResizeSRGB))
        return false;
    // Sizes are computed in 64 bits, and the limit on a row makes the packed strides fit in
    // int32_t.
    const uint64_t pixelBytes = ElementSize(pixelType) * static_cast<uint64_t>(channels);
    const uint64_t inputRow = pixelBytes * static_cast<uint64_t>(inputWidth);
    const uint64_t outputRow = pixelBytes * static_cast<uint64_t>(outputWidth);
    if (inputRow > INT32_MAX || outputRow > INT32_MAX)
        return false;
    // A stride of 0 means tightly packed rows. Others must hold a whole row, a test that also
    // refuses negative strides.
    if (inputStride == 0)
        inputStride = static_cast<int32_t>(inputRow);
    if (outputStride == 0)
        outputStride = static_cast<int32_t>(outputRow);
    if (static_cast<uint64_t>(std::max(inputStride, 0)) < inputRow || static_cast<uint64_t>(std::max(outputStride, 0)) < outputRow)
        return false;
    // A negative alphaChannel means there is none. The premultiplied flag then makes DecodeRow and
    // EncodeRow skip their alpha steps, which would otherwise index sample[-1].
    if (alphaChannel < 0)
        flags |= kResizeAlphaPremultiplied | kResizeAlphaUsesColorSpace;

    ResizeJob job{};
    job.input = static_cast<const uint8_t*>(input);
    job.output = static_cast<uint8_t*>(output);
    job.inputStride = inputStride;
    job.outputStride = outputStride;
    job.pixelType = pixelType;
    job.channels = channels;
    job.alphaChannel = alphaChannel;
    job.flags = flags;
    job.edgeHorizontal = edgeHorizontal;
    job.edgeVertical = edgeVertical;
    job.colorSpace = colorSpace;
    job.tables = &Tables();
    PlanAxis(job.horizontal, inputWidth, outputWidth, filterHorizontal);
    PlanAxis(job.vertical, inputHeight, outputHeight, filterVertical);
    job.ringEntries = job.vertical.filterPixelWidth + 1;

    const uint64_t rowFloats = static_cast<uint64_t>(outputWidth) * channels;
    // The order must match the take calls below. A buffer that the vertical direction does not
    // need has size 0 and its pointer becomes null.
    const uint64_t sizes[] = {
        sizeof(Contributor) * static_cast<uint64_t>(job.horizontal.contributorCount),
        sizeof(float) * static_cast<uint64_t>(job.horizontal.contributorCount) * job.horizontal.coefficientWidth,
        sizeof(Contributor) * static_cast<uint64_t>(job.vertical.contributorCount),
        sizeof(float) * static_cast<uint64_t>(job.vertical.contributorCount) * job.vertical.coefficientWidth,
        sizeof(float) * (static_cast<uint64_t>(inputWidth) + 2u * job.horizontal.margin) * channels,
        job.vertical.upsampling ? 0u : sizeof(float) * rowFloats,
        sizeof(float) * rowFloats * static_cast<uint64_t>(job.ringEntries),
        job.vertical.upsampling ? sizeof(float) * rowFloats : 0u,
    };
    uint64_t total = 0;
    for (uint64_t size : sizes)
        total += AlignUp(size);
    if (total > (uint64_t(1) << 40))
        return false;
    auto* block = static_cast<uint8_t*>(callbacks.allocate(static_cast<size_t>(total), callbacks.userData));
    if (block == nullptr)
        return false;
    uint8_t* cursor = block;
    auto take = [&cursor](uint64_t size) {
        uint8_t* part = cursor;
        cursor += AlignUp(size);
        return part;
    };
    job.horizontal.contributors = reinterpret_cast<Contributor*>(take(sizes[0]));
    job.horizontal.coefficients = reinterpret_cast<float*>(take(sizes[1]));
    job.vertical.contributors = reinterpret_cast<Contributor*>(take(sizes[2]));
    job.vertical.coefficients = reinterpret_cast<float*>(take(sizes[3]));
    job.decodeBuffer = reinterpret_cast<float*>(take(sizes[4]));
    job.horizontalBuffer = sizes[5] != 0 ? reinterpret_cast<float*>(take(sizes[5])) : nullptr;
    job.ringBuffer = reinterpret_cast<float*>(take(sizes[6]));
    job.encodeBuffer = sizes[7] != 0 ? reinterpret_cast<float*>(take(sizes[7])) : nullptr;
    // The zero from ResizeJob{} would mean a ring already holding one row.
    job.ringBegin = -1;

    for (AxisPlan* axis : {&job.horizontal, &job.vertical})
    {
        if (axis->upsampling)
            ComputeUpsamplingCoefficients(*axis);
        else
            ComputeDownsamplingCoefficients(*axis);
    }
    // The vertical direction drives the whole job: both functions decode, filter horizontally and
    // encode as they go.
    if (job.vertical.upsampling)
        VerticalUpsample(job);
    else
        VerticalDownsample(job);
    callbacks.free(block, callbacks.userData);
    return true;
}
