/*
 * Converts vertex channels between two stream layouts, changing component format, dimension,
 * offset and stride as needed. For each selected channel, equal formats are copied as bytes, while
 * differing formats pick one component rule that is then run over all vertices. Components the
 * source lacks are filled from a small block prepared once per channel. Blend weights converted to
 * UNorm8 get a last pass that repairs their sum. An unsupported pair of formats is reported and
 * leaves that channel's destination bytes untouched, and the other channels still go on.
 */
#include "Runtime/GfxDevice/VertexChannelConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/HalfFloatConversion.h"
#include "Runtime/Math/HalfFloatTable.h"

namespace
{
// About 1/127, so 127 maps to one. There is no clamp: -128 comes out slightly below minus one,
// near -1.0079.
constexpr float kSNorm8ToFloat = 0.007874016f;


// A range test, so the integer formats must stay contiguous in the enum, with UInt8 first and
// SInt32 last.
bool IsIntegerVertexFormat(uint32_t format) { return format >= kVertexFormatUInt8 && format <= kVertexFormatSInt32; }
bool IsByteUNormFormat(uint32_t format) { return format == kVertexFormatColor || format == kVertexFormatUNorm8; }

// Channel offsets and strides need not keep values aligned, so loads and stores go through memcpy
// rather than a pointer cast.
float LoadFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void StoreFloat(uint8_t* p, float v) { std::memcpy(p, &v, 4); }

uint16_t LoadHalf(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void StoreHalf(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// The half nearest to an exact value (ties to even); only the byte tables need it.
uint16_t NearestHalf(double value)
{
    const double magnitude = std::fabs(value);
    const uint16_t sign = value < 0 ? 0x8000 : 0;
    // The converted value is only a starting point that may be one step off; its two neighbours
    // are measured as well and the closest wins. The work is done on the magnitude, and the sign
    // bit is put back at the end. For 1/255 the result is 0x1C04.
    const uint16_t guess = uint16_t(ConvertFloatToHalf(float(magnitude)) & 0x7FFF);
    uint16_t best = guess;
    double bestError = std::fabs(double(ConvertHalfToFloat(guess)) - magnitude);
    for (int delta : {-1, 1})
    {
        const int candidate = int(guess) + delta;
        // Keeps the candidates finite: below zero there is no magnitude, and 0x7C00 is infinity in
        // half format.
        if (candidate < 0 || candidate >= 0x7C00)
            continue;
        const double error = std::fabs(double(ConvertHalfToFloat(uint16_t(candidate))) - magnitude);
        if (error < bestError || (error == bestError && (candidate & 1) == 0))
        {
            best = uint16_t(candidate);
            bestError = error;
        }
    }
    return uint16_t(sign | best);
}

struct ByteToHalfTables
{
    uint16_t unorm[256];
    uint16_t snorm[256];
    ByteToHalfTables()
    {
        for (int i = 0; i < 256; ++i)
        {
            unorm[i] = NearestHalf(i / 255.0);
            // The index is the raw byte, so entries 128 to 255 hold the negative values: entry 129
            // is -127 / 127, stored as 0xBC00, and entry 128 is a little below minus one, 0xBC08.
            snorm[i] = NearestHalf(int8_t(uint8_t(i)) / 127.0);
        }
    }
};

const ByteToHalfTables& GetByteToHalfTables()
{
    // Built on the first call; the language guarantees a single initialisation even when several
    // threads arrive together.
    static const ByteToHalfTables tables;
    return tables;
}

// NaN gives 0; the products stay inside the integer range, so the casts are defined.
uint8_t FloatToUNorm8(float v)
{
    // The comparisons are arranged so that NaN fails the first one and ends at zero. Adding a half
    // before the cast rounds to nearest: 0.5 becomes 127.5, then 128.
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return uint8_t(clamped * 255.0f + 0.5f);
}

int8_t FloatToSNorm8(float v)
{
    // NaN fails both outer comparisons and gives zero. The lower limit is -1, so the result is
    // never below -127.
    const float clamped = v > -1.0f ? (v < 1.0f ? v : 1.0f) : (v <= -1.0f ? -1.0f : 0.0f);
    // The lowering is done in double: in float, -63.99999994 would round to -64.
    double y = double(clamped * 127.0f + 0.5f);
    // The cast truncates toward zero, so negative values are first lowered by almost one to act
    // like a floor. For -1 the steps are -126.5, then about -127.5, cast to -127; for -0.5 they
    // are -63, then just above -64, cast to -63.
    if (y < 0.0)
        y -= 0.99999994;
    return int8_t(y);
}

int64_t LoadInteger(const uint8_t* p, uint32_t format)
{
    // A signed 64-bit result holds both the unsigned and the signed 32-bit ranges. Signed sources
    // are sign-extended, so an SInt8 of -1 is still -1 when widened to SInt32.
    switch (format)
    {
    case kVertexFormatUInt8: return p[0];
    case kVertexFormatSInt8: return int8_t(p[0]);
    case kVertexFormatUInt16: return LoadHalf(p);
    case kVertexFormatSInt16: return int16_t(LoadHalf(p));
    case kVertexFormatUInt32:
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default:
    {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Narrower destinations keep the low bytes (little-endian).
void StoreInteger(uint8_t* p, int64_t value, uint32_t size)
{
    // Nothing is clamped: 300 stored in one byte leaves 44, and -1 stored in two bytes reads back
    // as 65535 when unsigned.
    const uint64_t bits = uint64_t(value);
    std::memcpy(p, &bits, size);
}

enum class ComponentRule
{
    kUnsupported,
    kUNorm8ToFloat,
    kUNorm8ToHalf,
    kSNorm8ToFloat,
    kSNorm8ToHalf,
    kFloatToUNorm8,
    kFloatToSNorm8,
    kFloatToHalf,
    kHalfToFloat,
    kHalfToUNorm8,
    kHalfToSNorm8,
    kIntegerCast,
};

// Integer formats convert only among themselves, and pairs mixing them with normalised or floating
// formats end as unsupported. Equal formats do not reach this function, since the caller copies
// them first.
ComponentRule SelectRule(uint32_t source, uint32_t destination)
{
    if (IsIntegerVertexFormat(source) && IsIntegerVertexFormat(destination))
        return ComponentRule::kIntegerCast;
    if (IsByteUNormFormat(source))
        return destination == kVertexFormatFloat ? ComponentRule::kUNorm8ToFloat
            : destination == kVertexFormatFloat16 ? ComponentRule::kUNorm8ToHalf
                                                 : ComponentRule::kUnsupported;
    if (source == kVertexFormatSNorm8)
        return destination == kVertexFormatFloat ? ComponentRule::kSNorm8ToFloat
            : destination == kVertexFormatFloat16 ? ComponentRule::kSNorm8ToHalf
                                                 : ComponentRule::kUnsupported;
    if (source == kVertexFormatFloat)
    {
        if (IsByteUNormFormat(destination))
            return ComponentRule::kFloatToUNorm8;
        return destination == kVertexFormatSNorm8 ? ComponentRule::kFloatToSNorm8
            : destination == kVertexFormatFloat16 ? ComponentRule::kFloatToHalf
                                                 : ComponentRule::kUnsupported;
    }
    if (source == kVertexFormatFloat16)
    {
        if (IsByteUNormFormat(destination))
            return ComponentRule::kHalfToUNorm8;
        return destination == kVertexFormatSNorm8 ? ComponentRule::kHalfToSNorm8
            : destination == kVertexFormatFloat ? ComponentRule::kHalfToFloat
                                               : ComponentRule::kUnsupported;
    }
    return ComponentRule::kUnsupported;
}

// Both pointers already stand at the channel's first component in the first vertex, so the walk
// only adds strides. The fill block has room for four components of four bytes.
struct ChannelWalk
{
    uint32_t vertexCount;
    const uint8_t* source;
    uint32_t sourceStride;
    uint32_t sourceSize;
    uint8_t* destination;
    uint32_t destStride;
    uint32_t destSize;
    int components;
    // The bytes of components `components` .. destination dimension - 1.
    uint8_t fill[16];
    uint32_t fillBytes;
};

// The conversion is a template parameter, so the rule is chosen once per channel and can be
// inlined into the loop rather than switched on per component.
template<class Convert>
void WalkChannel(const ChannelWalk& w, Convert convert)
{
    const uint8_t* src = w.source;
    uint8_t* dst = w.destination;
    for (uint32_t v = 0; v < w.vertexCount; ++v, src += w.sourceStride, dst += w.destStride)
    {
        for (int i = 0; i < w.components; ++i)
            convert(src + i * w.sourceSize, dst + i * w.destSize);
        // The fill starts right behind the converted components. For three floats turned into four
        // halves, the conversions write bytes 0 to 5 and the fill writes bytes 6 and 7.
        if (w.fillBytes != 0)
            std::memcpy(dst + w.components * w.destSize, w.fill, w.fillBytes);
    }
}

void RunRule(ComponentRule rule, const ChannelWalk& w, uint32_t sourceFormat, uint32_t destFormat)
{
    // Taken once before the walk, so the lambdas index the tables directly without passing the
    // static's initialisation check for each component.
    const ByteToHalfTables& tables = GetByteToHalfTables();
    switch (rule)
    {
    case ComponentRule::kUNorm8ToFloat: WalkChannel(w, [](const uint8_t* s, uint8_t* d) { StoreFloat(d, s[0] / 255.0f); }); break;
    case ComponentRule::kUNorm8ToHalf: WalkChannel(w, [&](const uint8_t* s, uint8_t* d) { StoreHalf(d, tables.unorm[s[0]]); }); break;
    case ComponentRule::kSNorm8ToFloat:
        WalkChannel(w, [](const uint8_t* s, uint8_t* d) { StoreFloat(d, float(int8_t(s[0])) * kSNorm8ToFloat); });
        break;
    case ComponentRule::kSNorm8ToHalf: WalkChannel(w, [&](const uint8_t* s, uint8_t* d) { StoreHalf(d, tables.snorm[s[0]]); }); break;
    case ComponentRule::kFloatToUNorm8: WalkChannel(w, [](const uint8_t* s, uint8_t* d) { d[0] = FloatToUNorm8(LoadFloat(s)); }); break;
    case ComponentRule::kFloatToSNorm8:
        WalkChannel(w, [](const uint8_t* s, uint8_t* d) { d[0] = uint8_t(FloatToSNorm8(LoadFloat(s))); });
        break;
    case ComponentRule::kFloatToHalf:
    {
        const uint32_t* table = GetReadyHalfFloatTable();
        WalkChannel(w, [table](const uint8_t* s, uint8_t* d) { StoreHalf(d, FloatToHalfWithTable(LoadFloat(s), table)); });
        break;
    }
    case ComponentRule::kHalfToFloat:
        WalkChannel(w, [](const uint8_t* s, uint8_t* d) { StoreFloat(d, ConvertHalfToFloat(LoadHalf(s))); });
        break;
    case ComponentRule::kHalfToUNorm8:
        // Halves go through float to share the clamping, rounding and NaN handling of the float
        // rules.
        WalkChannel(w, [](const uint8_t* s, uint8_t* d) { d[0] = FloatToUNorm8(ConvertHalfToFloat(LoadHalf(s))); });
        break;
    case ComponentRule::kHalfToSNorm8:
        WalkChannel(w, [](const uint8_t* s, uint8_t* d) { d[0] = uint8_t(FloatToSNorm8(ConvertHalfToFloat(LoadHalf(s)))); });
        break;
    case ComponentRule::kIntegerCast:
    {
        // The destination's width is all the store needs; its signedness makes no difference to
        // the bytes written.
        const uint32_t size = w.destSize;
        WalkChannel(w, [=](const uint8_t* s, uint8_t* d) { StoreInteger(d, LoadInteger(s, sourceFormat), size); });
        break;
    }
    case ComponentRule::kUnsupported: break;
    }
    (void)destFormat;
}

// The value one in a destination format, for the w component of positions.
uint32_t WriteOne(uint32_t format, uint8_t* out)
{
    // The return value is the number of bytes written, by which the caller advances its fill
    // position. Formats without a case here get zeros.
    switch (format)
    {
    case kVertexFormatFloat: StoreFloat(out, 1.0f); return 4;
    case kVertexFormatFloat16: StoreHalf(out, 0x3C00); return 2;
    case kVertexFormatColor:
    case kVertexFormatUNorm8: out[0] = 255; return 1;
    case kVertexFormatSNorm8: out[0] = 127; return 1;
    default: std::memset(out, 0, VertexFormatComponentSize(format)); return VertexFormatComponentSize(format);
    }
}

// Brings UNorm8 weights that miss 255 by rounding back to a sum of 255.
void CorrectBlendWeights(uint8_t* weights, uint32_t stride, uint32_t vertexCount, int dimension)
{
    for (uint32_t v = 0; v < vertexCount; ++v, weights += stride)
    {
        int sum = 0;
        for (int i = 0; i < dimension; ++i)
            sum += weights[i];
        // Only sums near enough to be rounding error are touched; with four weights these are 252
        // to 254 and 256 to 258. Others, such as an all-zero set, stay as they are.
        if (sum >= 256 - dimension && sum <= 254)
        {
            for (int i = 0; i < dimension && sum < 255; ++i)
            {
                // Zero weights are skipped so that an unused influence does not become active. The
                // increment cannot wrap, because the whole sum is at most 254 here.
                if (weights[i] != 0)
                {
                    ++weights[i];
                    ++sum;
                }
            }
        }
        else if (sum >= 256 && sum < 255 + dimension)
        {
            // Excess is taken from the last weights first. Four weights of 0.25 each round to 64
            // and add up to 256, so the last drops to 63 and the loop stops at 255.
            for (int i = dimension - 1; i >= 0 && sum > 255; --i)
            {
                if (weights[i] != 0)
                {
                    --weights[i];
                    --sum;
                }
            }
        }
    }
}

// The common channel sizes copy with a fixed-size move per vertex.
template<size_t N>
void CopyChannelBytes(uint32_t vertexCount, const uint8_t* source, uint32_t sourceStride, uint8_t* destination, uint32_t destStride)
{
    for (uint32_t v = 0; v < vertexCount; ++v, source += sourceStride, destination += destStride)
        std::memcpy(destination, source, N);
}

void ConvertOneChannel(int channel, uint32_t vertexCount, const StreamInfo* sourceStreams, const ChannelInfo& s, const uint8_t* sourceData,
    const StreamInfo* destStreams, const ChannelInfo& d, uint8_t* destData)
{
    const int destDim = d.GetDimension();
    // A dimension of zero means the destination has no such channel, so there is nothing to write.
    if (destDim == 0)
        return;
    const int sourceDim = s.GetDimension();
    // The mask keeps the stream index inside the array, which works as a limit only while
    // kMaxVertexStreams is a power of two.
    const StreamInfo& ss = sourceStreams[s.stream & (kMaxVertexStreams - 1)];
    const StreamInfo& ds = destStreams[d.stream & (kMaxVertexStreams - 1)];
    const uint8_t* source = sourceData + ss.offset + s.offset;
    uint8_t* destination = destData + ds.offset + d.offset;
    if (s.format == d.format)
    {
        const uint32_t sourceBytes = ChannelByteSize(s);
        const uint32_t destBytes = ChannelByteSize(d);
        const uint32_t copied = std::min(sourceBytes, destBytes);
        // The fixed-size copies apply only when the source covers the whole destination channel;
        // other sizes, and channels that need padding, take the loop below.
        if (copied == destBytes)
        {
            switch (copied)
            {
            case 4: CopyChannelBytes<4>(vertexCount, source, ss.stride, destination, ds.stride); return;
            case 8: CopyChannelBytes<8>(vertexCount, source, ss.stride, destination, ds.stride); return;
            case 12: CopyChannelBytes<12>(vertexCount, source, ss.stride, destination, ds.stride); return;
            case 16: CopyChannelBytes<16>(vertexCount, source, ss.stride, destination, ds.stride); return;
            default: break;
            }
        }
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            uint8_t* out = destination + size_t(v) * ds.stride;
            // Growing a channel from two to four floats copies 8 bytes and zeroes the other 8;
            // shrinking copies just what the destination holds and the memset length is zero.
            std::memcpy(out, source + size_t(v) * ss.stride, copied);
            std::memset(out + copied, 0, destBytes - copied);
        }
        return;
    }
    const ComponentRule rule = SelectRule(s.format, d.format);
    if (rule == ComponentRule::kUnsupported)
    {
        ErrorString(FormatString("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)", int(s.format), int(d.format),
            sourceDim, destDim)
                        .c_str());
        return;
    }
    ChannelWalk walk{};
    walk.vertexCount = vertexCount;
    walk.source = source;
    walk.sourceStride = ss.stride;
    walk.sourceSize = VertexFormatComponentSize(s.format);
    walk.destination = destination;
    walk.destStride = ds.stride;
    walk.destSize = VertexFormatComponentSize(d.format);
    // Surplus source components are dropped, while missing ones are supplied by the fill built
    // below.
    walk.components = std::min(sourceDim, destDim);
    for (int i = walk.components; i < destDim; ++i)
    {
        uint8_t* out = walk.fill + walk.fillBytes;
        // A position without w gets one, so that it still transforms as a point. From two floats
        // to four halves, the fill is a zero z followed by 0x3C00 for w, four bytes in all.
        if (channel == kShaderChannelVertex && i == 3 && !IsIntegerVertexFormat(d.format))
            walk.fillBytes += WriteOne(d.format, out);
        else
        {
            std::memset(out, 0, walk.destSize);
            walk.fillBytes += walk.destSize;
        }
    }
    RunRule(rule, walk, s.format, d.format);
    // Rounding each weight on its own can move the sum away from 255. Weights that were already
    // UNorm8 returned earlier and are copied unchanged.
    if (channel == kShaderChannelBlendWeights && d.format == kVertexFormatUNorm8)
        CorrectBlendWeights(destination, ds.stride, vertexCount, destDim);
}
}

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams, const ChannelInfo* sourceChannels,
    const uint8_t* sourceData, const StreamInfo* destStreams, const ChannelInfo* destChannels, uint8_t* destData)
{
    if (vertexCount == 0 || sourceData == nullptr || destData == nullptr)
        return;
    // The loop ends once the channel's bit exceeds the mask. For a mask of 5 it visits channels 0,
    // 1 and 2, skips 1, and stops at 3 because 8 is greater than 5.
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= channelMask; ++c)
    {
        // Source and destination descriptions share the channel index, so both arrays must have an
        // entry for each selected channel.
        if ((channelMask & (1u << c)) != 0)
            ConvertOneChannel(c, vertexCount, sourceStreams, sourceChannels[c], sourceData, destStreams, destChannels[c], destData);
    }
}

