// Resizing between integer formats with nearest or bilinear sampling, one destination row at a
// time in one working format: source rows are converted into it (each at most once while the
// destination walks neighbouring rows), sampled, and the result converted out.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/PixelConversion.h"
#include "Runtime/Image/PixelFormats.h"
#include "Runtime/Image/PixelRules.h"
#include "Runtime/Image/ScalingSteps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
template <int Bytes>
void PointSpan(const PixelSpan& span)
{
    // x is a 16.16 position whose fraction is dropped: x = 0x2C000 copies pixel 2. There is no
    // clamping here, so start and step must keep each position inside the row.
    uint32_t x = span.x;
    uint8_t* out = span.dst;
    for (size_t i = 0; i < span.count; ++i, out += Bytes, x += span.xStep)
        std::memcpy(out, span.src + size_t(x >> 16) * Bytes, Bytes);
}

// Neighbour indices of one destination pixel: i1 is clamped to the row, where its weight is 0.
struct Neighbours
{
    size_t i;
    size_t i1;
};
Neighbours NeighboursOf(uint32_t x, size_t rowPixels)
{
    // rowPixels must be at least 1, or the subtraction wraps. In a row of 8 pixels, position 7
    // gives i = 7 and i1 = 7.
    const size_t i = x >> 16;
    return {i, std::min(i + 1, rowPixels - 1)};
}

// One channel: top and bottom blended across with fx, then the two blended down with fy.
inline uint32_t Bilerp(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy, uint32_t n, int k)
{
    // n must be 1 << k, and fx and fy must lie below n so that no weight goes negative. Each shift
    // rounds down: 10, 20, 30, 40 with fx = 64, fy = 128, n = 256 and k = 8 give top 12, bottom 32
    // and result 22, where the exact value is 22.5.
    const uint32_t top = (a * (n - fx) + b * fx) >> k;
    const uint32_t bottom = (c * (n - fx) + d * fx) >> k;
    return (top * (n - fy) + bottom * fy) >> k;
}

// Bytes interpolated in place, each with 8-bit weights.
template <int Bytes>
void BilinearBytes(const PixelSpan& span, size_t rowPixels)
{
    // The top 8 of the 16 fraction bits become the weight, so 0x8000 turns into 128 of 256. The
    // horizontal weight below is cut the same way.
    const uint32_t fy = span.yFraction.fraction >> 8;
    uint32_t x = span.x;
    uint8_t* out = span.dst;
    for (size_t p = 0; p < span.count; ++p, out += Bytes, x += span.xStep)
    {
        const Neighbours n = NeighboursOf(x, rowPixels);
        const uint32_t fx = (x >> 8) & 255;
        for (int c = 0; c < Bytes; ++c)
            out[c] = uint8_t(Bilerp(span.src[n.i * Bytes + c], span.src[n.i1 * Bytes + c], span.src2[n.i * Bytes + c], span.src2[n.i1 * Bytes + c], fx,
                fy, 256, 8));
    }
}


// Fields of a 16-bit word, each interpolated in place at its own width's precision.
struct WordField
{
    // shift is the position of the field's lowest bit; mask is applied after shifting down, so it
    // starts at bit 0.
    int shift;
    uint32_t mask;
};
template <size_t FieldCount>
void BilinearWords(const PixelSpan& span, size_t rowPixels, const WordField (&fields)[FieldCount], uint32_t n, int k, int fxShift, int fyShift)
{
    // The shifts have to be 16 - k, which reduces a 16-bit fraction to k bits: a shift of 11 maps
    // 0..65535 to 0..31. For x the mask n - 1 also removes the whole-pixel part.
    const uint32_t fy = span.yFraction.fraction >> fyShift;
    uint32_t x = span.x;
    uint8_t* out = span.dst;
    for (size_t p = 0; p < span.count; ++p, out += 2, x += span.xStep)
    {
        const Neighbours nb = NeighboursOf(x, rowPixels);
        const uint32_t fx = (x >> fxShift) & (n - 1);
        const uint32_t a = pixel_rules::Load16(span.src + nb.i * 2), b = pixel_rules::Load16(span.src + nb.i1 * 2);
        const uint32_t c = pixel_rules::Load16(span.src2 + nb.i * 2), d = pixel_rules::Load16(span.src2 + nb.i1 * 2);
        uint32_t result = 0;
        for (const WordField& f : fields)
        {
            const auto field = [&](uint32_t v) { return (v >> f.shift) & f.mask; };
            // A weighted mean is never larger than its largest input, so each result fits its
            // field and the fields can be joined with a plain OR. Blending the whole word at once
            // would let low bits carry into the neighbouring field.
            result |= Bilerp(field(a), field(b), field(c), field(d), fx, fy, n, k) << f.shift;
        }
        const uint16_t word = uint16_t(result);
        std::memcpy(out, &word, 2);
    }
}

void Bilinear565(const PixelSpan& span, size_t rowPixels)
{
    static constexpr WordField kFields[] = {{11, 31}, {5, 63}, {0, 31}};
    // All three fields use 5-bit weights, the 6-bit one included; its largest sum is 63 * 32 =
    // 2016.
    BilinearWords(span, rowPixels, kFields, 32, 5, 11, 11);
}
void Bilinear4444(const PixelSpan& span, size_t rowPixels)
{
    // Four equal fields are treated alike, so the same table serves both 4444 channel orders.
    static constexpr WordField kFields[] = {{12, 15}, {8, 15}, {4, 15}, {0, 15}};
    BilinearWords(span, rowPixels, kFields, 16, 4, 12, 12);
}

// 16-bit weights; each pair sums to 65536, so a blend of 16-bit values stays below 2^32.
inline uint32_t Bilerp16(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy)
{
    // The largest sum is 65535 * 65536 = 4294901760, which still fits 32 bits. Inputs wider than
    // 16 bits would overflow.
    return Bilerp(a, b, c, d, fx, fy, 65536, 16);
}
void BilinearRG16(const PixelSpan& span, size_t rowPixels)
{
    // The two bytes of a pixel are blended separately, as in BilinearBytes, but with the full
    // 16-bit fraction as weight, so this format cannot share that routine without changing its
    // results.
    const uint32_t fy = span.yFraction.fraction & 0xFFFF;
    uint32_t x = span.x;
    uint8_t* out = span.dst;
    for (size_t p = 0; p < span.count; ++p, out += 2, x += span.xStep)
    {
        const Neighbours n = NeighboursOf(x, rowPixels);
        const uint32_t fx = x & 0xFFFF;
        for (int c = 0; c < 2; ++c)
            out[c] = uint8_t(Bilerp16(span.src[n.i * 2 + c], span.src[n.i1 * 2 + c], span.src2[n.i * 2 + c], span.src2[n.i1 * 2 + c], fx, fy));
    }
}
void BilinearR16(const PixelSpan& span, size_t rowPixels)
{
    const uint32_t fy = span.yFraction.fraction & 0xFFFF;
    uint32_t x = span.x;
    uint8_t* out = span.dst;
    for (size_t p = 0; p < span.count; ++p, out += 2, x += span.xStep)
    {
        const Neighbours n = NeighboursOf(x, rowPixels);
        // The pixel is loaded as one 16-bit value; blending its bytes separately would lose the
        // carry between them.
        const uint16_t value = uint16_t(Bilerp16(pixel_rules::Load16(span.src + n.i * 2), pixel_rules::Load16(span.src + n.i1 * 2), pixel_rules::Load16(span.src2 + n.i * 2),
            pixel_rules::Load16(span.src2 + n.i1 * 2), x & 0xFFFF, fy));
        std::memcpy(out, &value, 2);
    }
}

using RowRoutine = void (*)(const PixelSpan&, size_t rowPixels);

// These wrappers give PointSpan the signature of RowRoutine. The row width goes unused because
// nearest sampling reads no neighbour.
void PointRoutine1(const PixelSpan& s, size_t) { PointSpan<1>(s); }
void PointRoutine2(const PixelSpan& s, size_t) { PointSpan<2>(s); }
void PointRoutine3(const PixelSpan& s, size_t) { PointSpan<3>(s); }
void PointRoutine4(const PixelSpan& s, size_t) { PointSpan<4>(s); }

RowRoutine PointRoutineFor(uint32_t bytes)
{
    switch (bytes)
    {
    case 1: return PointRoutine1;
    case 2: return PointRoutine2;
    case 3: return PointRoutine3;
    case 4: return PointRoutine4;
    default: return nullptr;
    }
}

// Formats with one byte per channel are grouped by pixel size alone, since the order of the
// channels does not affect the blend. Null sends WorkingFormat to its fallback.
RowRoutine BilinearRoutineFor(int32_t format)
{
    switch (format)
    {
    case kPixelARGB32:
    case kPixelABGR32:
    case kPixelBGRA32:
    case kPixelRGBA32: return BilinearBytes<4>;
    case kPixelRGB24:
    case kPixelBGR24: return BilinearBytes<3>;
    case kPixelAlpha8:
    case kPixelLuminance8:
    case kPixelR8: return BilinearBytes<1>;
    case kPixelRGB565: return Bilinear565;
    case kPixelARGB4444:
    case kPixelRGBA4444: return Bilinear4444;
    case kPixelRG16: return BilinearRG16;
    case kPixelR16: return BilinearR16;
    default: return nullptr;
    }
}

// Chooses the format in which rows are sampled and returns the matching routine through the
// reference. The aim is to convert on one side at most; the fallback may convert on both. The
// routine is never null on return.
int32_t WorkingFormat(int32_t source, int32_t destination, int mode, RowRoutine& routine, int32_t sourceWidth, int32_t destinationWidth)
{
    int32_t working = 0;
    if (source == destination)
        working = source;
    else if (mode == kBlitModePoint)
        working = sourceWidth > destinationWidth ? source : destination;
    else
    {
        // The order decides: the first entry that equals either format is taken. From RGB565 to
        // RGBA32 the search meets kPixelRGBA32 first, so the source rows are widened before they
        // are blended. A pair with neither format in the list, such as R8 and R16, leaves working
        // at 0.
        static constexpr int32_t kPreferred[] = {kPixelARGB32, kPixelABGR32, kPixelBGRA32, kPixelRGBA32, kPixelRGB24, kPixelBGR24,
            kPixelRGB565, kPixelARGB4444, kPixelRGBA4444, kPixelAlpha8, kPixelRG16, kPixelLuminance8};
        for (int32_t candidate : kPreferred)
            if (candidate == source || candidate == destination)
            {
                working = candidate;
                break;
            }
    }
    routine = working == 0 ? nullptr : mode == kBlitModePoint ? PointRoutineFor(GetPixelBytes(working)) : BilinearRoutineFor(working);
    if (routine == nullptr)
    {
        // Reached when no candidate matched or the chosen format has no routine, even if both
        // images share that format. Rows are then converted to 32 bits, sampled and converted
        // back.
        working = kPixelARGB32;
        routine = mode == kBlitModePoint ? PointRoutine4 : BilinearBytes<4>;
    }
    return working;
}

// One allocation for the converted source rows and the output row; freed on every path.
struct WorkBuffers
{
    uint8_t* memory = nullptr;
    ~WorkBuffers() { ORVAN_FREE(kMemTempAlloc, memory); }
};
}

void BlitScaled(const ImageReference& source, const ImageReference& destination, int mode)
{
    if (!source.HasPixels() || !destination.HasPixels())
        return;
    // 16.16 positions hold source coordinates below 32768 only.
    if (source.width >= kLargestScaledSource || source.height >= kLargestScaledSource)
    {
        ErrorString(FormatString("Scaling a %dx%d image is not supported; sources of scaled blits must be smaller than %d pixels each way",
            source.width, source.height, kLargestScaledSource).c_str());
        return;
    }
    RowRoutine routine = nullptr;
    const int32_t working = WorkingFormat(source.format, destination.format, mode, routine, source.width, destination.width);
    const uint8_t workingBytes = uint8_t(GetPixelBytes(working));
    // When both flags are false, the routine reads the source image and writes the destination
    // directly, without any buffer.
    const bool convertSource = working != source.format;
    const bool convertDestination = working != destination.format;
    PixelConverter sourceConverter, destinationConverter;
    if (convertSource)
        sourceConverter = GetPixelConverter(source.format, working);
    if (convertDestination)
        destinationConverter = GetPixelConverter(working, destination.format);
    // Both converters are checked before anything is allocated or written, so a failure leaves the
    // destination unchanged.
    if ((convertSource && !sourceConverter.IsUsable()) || (convertDestination && !destinationConverter.IsUsable()))
    {
        ErrorString(FormatString("Remapping between formats %d -> %d is not supported", source.format, destination.format).c_str());
        return;
    }

    const ScaleAxis across = mode == kBlitModePoint ? PointAxis(source.width, destination.width) : BilinearAxis(source.width, destination.width);
    const ScaleAxis down = mode == kBlitModePoint ? PointAxis(source.height, destination.height) : BilinearAxis(source.height, destination.height);

    // All buffers have one common size, fitted to the widest row that really passes through them.
    // Converting a source 300 wide for a destination 800 wide that needs no conversion takes 300
    // pixels, plus the one spare pixel added below.
    const size_t rowPixels = size_t(std::max(convertSource ? source.width : 0, convertDestination ? destination.width : 0));
    const size_t bufferBytes = (rowPixels + 1) * workingBytes;
    // Bilinear sampling needs the upper and the lower row at once, nearest sampling a single one.
    const int rowBuffers = convertSource ? (mode == kBlitModePoint ? 1 : 2) : 0;
    WorkBuffers work;
    const size_t totalBuffers = size_t(rowBuffers) + (convertDestination ? 1 : 0);
    if (totalBuffers > 0)
        work.memory = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, bufferBytes * totalBuffers, 16));
    // Without converted rows there is no buffer to point into.
    uint8_t* rows[2] = {work.memory, rowBuffers == 2 ? work.memory + bufferBytes : nullptr};
    // The source row held by each slot; -1 matches no row, so the first use of a slot converts.
    int32_t cached[2] = {-1, -1};
    uint8_t* output = convertDestination ? work.memory + bufferBytes * size_t(rowBuffers) : nullptr;

    PixelSpan convert;
    convert.count = size_t(source.width);
    convert.srcBytesPerPixel = uint8_t(GetPixelBytes(source.format));
    convert.dstBytesPerPixel = workingBytes;
    // Converts one source row into a slot and records its number at the same time, so rows and
    // cached always describe the same contents.
    const auto convertRow = [&](int32_t sourceRow, int slot) {
        convert.src = source.Row(sourceRow);
        convert.dst = rows[slot];
        sourceConverter.Run(convert);
        cached[slot] = sourceRow;
    };

    PixelSpan out;
    out.dstBytesPerPixel = workingBytes;
    out.srcBytesPerPixel = workingBytes;
    out.count = size_t(destination.width);
    out.xStep = across.step;
    PixelSpan emit;
    emit.count = size_t(destination.width);
    emit.srcBytesPerPixel = workingBytes;
    emit.dstBytesPerPixel = uint8_t(GetPixelBytes(destination.format));
    // Converted rows keep the source's width, so this clamp limit holds for both the image's own
    // rows and the buffered ones.
    const size_t sampledRowPixels = size_t(source.width);

    for (int32_t j = 0; j < destination.height; ++j)
    {
        const uint32_t y = down.start + uint32_t(j) * down.step;
        const int32_t hi = int32_t(y >> 16);
        // The last row serves as its own lower neighbour, so no row beyond the image is read.
        const int32_t lo = hi + 1 < source.height ? hi + 1 : hi;
        if (!convertSource)
        {
            out.src = source.Row(hi);
            out.src2 = source.Row(lo);
        }
        else
        {
            // Going from rows 3 and 4 to rows 4 and 5, slot 1 already holds row 4. The swap
            // exchanges pointers, not pixels, and makes it the upper row; then only row 5 is
            // converted, over the old row 3.
            if (cached[0] != hi)
            {
                if (rowBuffers == 2 && cached[1] == hi)
                {
                    std::swap(rows[0], rows[1]);
                    std::swap(cached[0], cached[1]);
                }
                else
                    convertRow(hi, 0);
            }
            // This has to come after the upper row is settled: converting the lower row first
            // could overwrite the very row the swap is about to reuse.
            if (rowBuffers == 2 && cached[1] != lo)
                convertRow(lo, 1);
            // The pointers are read again for each destination row because a swap may have
            // exchanged them.
            out.src = rows[0];
            // With one buffer src2 merely repeats src; the point routines do not read it.
            out.src2 = rowBuffers == 2 ? rows[1] : rows[0];
        }
        out.dst = convertDestination ? output : destination.Row(j);
        out.x = across.start;
        // Only the fraction is passed on, since the whole part of y has already chosen the rows.
        // The bilinear routines rely on it being below 65536.
        out.yFraction.fraction = y & 0xFFFF;
        routine(out, sampledRowPixels);
        if (convertDestination)
        {
            // The sampled row is converted out at once, so a single output buffer serves the whole
            // image.
            emit.src = output;
            emit.dst = destination.Row(j);
            destinationConverter.Run(emit);
        }
    }
}
