/*
 * Pins the exact results of vertex data conversion: component casts between formats, half-float
 * rounding, the layout of channels in a stream, and the choice of formats a device can take. Most
 * conversion tests put raw bytes in the source of a one-vertex, one-channel fixture, run the
 * converter and read typed values back from the destination. Destinations are often filled with a
 * junk byte first, so that a component left unwritten cannot pass for a filled one. The remaining
 * tests call the converter, the half-float functions, the layout function or the format selection
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One vertex, one channel in each of two one-stream layouts.
struct ChannelPair
{
    StreamInfo sourceStreams[kMaxVertexStreams];
    StreamInfo destStreams[kMaxVertexStreams];
    ChannelInfo sourceChannels[kShaderChannelCount] = {};
    ChannelInfo destChannels[kShaderChannelCount] = {};
    // Sixteen bytes are one full stride and hold four 32-bit components, the widest value
    // converted through this struct.
    uint8_t source[16] = {};
    uint8_t dest[16] = {};

    // Puts the channel at stream 0, offset 0 on both sides, so a test's bytes start at source[0]
    // and the result at dest[0]. The two sides differ only in format and dimension.
    ChannelPair(int channel, uint8_t sourceFormat, uint8_t sourceDim, uint8_t destFormat, uint8_t destDim)
    {
        sourceChannels[channel] = {0, 0, sourceFormat, sourceDim};
        destChannels[channel] = {0, 0, destFormat, destDim};
        sourceStreams[0] = {1u << channel, 0, 16};
        destStreams[0] = {1u << channel, 0, 16};
    }
    // Expects the constructor's channel again, since that is the only one described, and source
    // already filled.
    void Convert(int channel)
    {
        ConvertVertexChannels(1, 1u << channel, sourceStreams, sourceChannels, source, destStreams, destChannels, dest);
    }
};

// Copies instead of casting the pointer, because a byte buffer promises no alignment for T. The
// index counts elements of T: index 3 of a float is byte 12.
template<class T>
T Load(const uint8_t* p, int index)
{
    T value;
    std::memcpy(&value, p + index * sizeof(T), sizeof(T));
    return value;
}

// Comparing representations demands an exact match and tells 0 from -0, which compare equal as
// floats.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
}

// Three components are widened to four, and the missing W depends on the route: a position gets 1
// when halves become floats but 0 when floats stay floats, and a normal gets 0 even from halves.
TEST(VertexDataConversion, FillValuesDependOnChannelAndFormat)
{
    struct Case
    {
        const char* name;
        int channel;
        uint8_t sourceFormat;
        uint8_t destFormat;
        float expectedW;
    };
    const Case cases[] = {
        {"position half to float", kShaderChannelVertex, kVertexFormatFloat16, kVertexFormatFloat, 1.0f},
        {"normal half to float", kShaderChannelNormal, kVertexFormatFloat16, kVertexFormatFloat, 0.0f},
        {"position float to float", kShaderChannelVertex, kVertexFormatFloat, kVertexFormatFloat, 0.0f},
    };
    for (const Case& c : cases)
    {
        ChannelPair pair(c.channel, c.sourceFormat, 3, c.destFormat, 4);
        // The same three values, 1, 2 and -2, in both encodings, so the expectations below serve
        // either source format.
        const uint16_t halves[3] = {0x3C00, 0x4000, 0xC000};
        const float floats[3] = {1.0f, 2.0f, -2.0f};
        if (c.sourceFormat == kVertexFormatFloat16)
            std::memcpy(pair.source, halves, sizeof(halves));
        else
            std::memcpy(pair.source, floats, sizeof(floats));
        // Without the junk bytes, W would read 0 from the zeroed buffer even if the converter
        // never wrote it.
        std::memset(pair.dest, 0xAB, sizeof(pair.dest));
        pair.Convert(c.channel);
        EXPECT_EQ(Load<float>(pair.dest, 0), 1.0f) << c.name;
        EXPECT_EQ(Load<float>(pair.dest, 2), -2.0f) << c.name;
        EXPECT_EQ(Load<float>(pair.dest, 3), c.expectedW) << c.name;
    }
}

// Unsigned results scale by 255 and clamp: 0.5 gives 127.5 and becomes 128, 1.2 becomes 255 and
// -0.1 becomes 0. Signed results scale by 127, so -1 becomes -127, and -0.5 gives -63.5, which
// lands on -63 rather than -64.
TEST(VertexDataConversion, FloatToNormalisedBytes)
{
    ChannelPair unorm(kShaderChannelColor, kVertexFormatFloat, 4, kVertexFormatUNorm8, 4);
    const float color[4] = {0.5f, 1.2f, -0.1f, 1.0f};
    std::memcpy(unorm.source, color, sizeof(color));
    unorm.Convert(kShaderChannelColor);
    EXPECT_EQ(std::vector<int>(unorm.dest, unorm.dest + 4), (std::vector<int>{128, 255, 0, 255}));

    ChannelPair snorm(kShaderChannelNormal, kVertexFormatFloat, 4, kVertexFormatSNorm8, 4);
    const float normal[4] = {-1.0f, -0.5f, 1.0f, std::numeric_limits<float>::quiet_NaN()};
    std::memcpy(snorm.source, normal, sizeof(normal));
    snorm.Convert(kShaderChannelNormal);
    EXPECT_EQ(int8_t(snorm.dest[0]), -127);
    EXPECT_EQ(int8_t(snorm.dest[1]), -63);
    EXPECT_EQ(int8_t(snorm.dest[2]), 127);
    EXPECT_EQ(int8_t(snorm.dest[3]), 0); // NaN has no defined integer; it becomes 0

    // Widening does not clamp: -128 / 127 is about -1.007874, slightly below -1.
    ChannelPair back(kShaderChannelNormal, kVertexFormatSNorm8, 1, kVertexFormatFloat, 1);
    back.source[0] = uint8_t(int8_t(-128));
    back.Convert(kShaderChannelNormal);
    EXPECT_FLOAT_EQ(Load<float>(back.dest, 0), -1.007874f);
}

// Rounded weights may miss a total of 255 by a little, and single steps make up the difference. 85
// + 85 + 84 is 254, so the first weight gains one; 86 * 3 is 258, so three weights lose one each.
// A total of 100 is too far off to be rounding error and stays unchanged.
TEST(VertexDataConversion, BlendWeightsAreCorrectedTowards255)
{
    struct Case
    {
        uint8_t in[4];
        uint8_t out[4];
    };
    const Case cases[] = {
        {{85, 85, 84, 0}, {86, 85, 84, 0}},
        {{86, 86, 86, 0}, {85, 85, 85, 0}},
        {{100, 0, 0, 0}, {100, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ChannelPair pair(kShaderChannelBlendWeights, kVertexFormatFloat, 4, kVertexFormatUNorm8, 4);
        // Dividing by 255 makes each weight quantise back to its input byte, so a difference in
        // the output comes from the correction alone.
        float weights[4];
        for (int i = 0; i < 4; ++i)
            weights[i] = c.in[i] / 255.0f;
        std::memcpy(pair.source, weights, sizeof(weights));
        pair.Convert(kShaderChannelBlendWeights);
        EXPECT_EQ(std::vector<int>(pair.dest, pair.dest + 4), std::vector<int>(c.out, c.out + 4)) << int(c.in[0]);
    }
}

TEST(VertexDataConversion, IntegerCastsKeepLowBitsWithoutClamping)
{
    ChannelPair narrow(kShaderChannelBlendIndices, kVertexFormatUInt32, 1, kVertexFormatUInt8, 1);
    // 300 is 0x12C; its low byte 0x2C is 44, where clamping would give 255.
    const uint32_t index = 300;
    std::memcpy(narrow.source, &index, 4);
    narrow.Convert(kShaderChannelBlendIndices);
    EXPECT_EQ(narrow.dest[0], 44);

    ChannelPair widen(kShaderChannelBlendIndices, kVertexFormatSInt8, 1, kVertexFormatUInt16, 2);
    // As a signed byte this is -1, which sign-extends to 0xFFFF; zero extension would give 255.
    widen.source[0] = 0xFF;
    std::memset(widen.dest, 0xAB, sizeof(widen.dest));
    widen.Convert(kShaderChannelBlendIndices);
    EXPECT_EQ(Load<uint16_t>(widen.dest, 0), 65535);
    EXPECT_EQ(Load<uint16_t>(widen.dest, 1), 0); // integer destinations fill with 0
}

// A pair without a conversion leaves the destination untouched and logs a single message, although
// eight vertices are passed.
TEST(VertexDataConversion, UnsupportedPairsAreLoggedOncePerChannel)
{
    struct Case
    {
        uint8_t source;
        uint8_t dest;
    };
    const Case cases[] = {{kVertexFormatColor, kVertexFormatUNorm8}, {kVertexFormatFloat, kVertexFormatUNorm16},
        {kVertexFormatUInt8, kVertexFormatFloat}, {kVertexFormatSNorm16, kVertexFormatFloat}, {kVertexFormatFloat16, kVertexFormatUInt16}};
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        // Eight vertices at a stride of 8 fill the 64-byte buffers exactly; one stream description
        // serves both sides.
        StreamInfo streams[kMaxVertexStreams] = {{1u << kShaderChannelColor, 0, 8}};
        ChannelInfo source[kShaderChannelCount] = {};
        ChannelInfo dest[kShaderChannelCount] = {};
        source[kShaderChannelColor] = {0, 0, c.source, 2};
        dest[kShaderChannelColor] = {0, 0, c.dest, 4};
        std::vector<uint8_t> from(64, 1);
        std::vector<uint8_t> to(64, 0xCD);
        ConvertVertexChannels(8, 1u << kShaderChannelColor, streams, source, from.data(), streams, dest, to.data());
        const std::string expected = "Unsupported conversion of vertex data (format " + std::to_string(c.source) + " to " +
            std::to_string(c.dest) + ", dimensions 2 to 4)";
        EXPECT_EQ(log.FirstLines(), std::vector<std::string>{expected});
        EXPECT_EQ(to, std::vector<uint8_t>(64, 0xCD));
    }
}

// The table covers the edges of the half range. 65504 is the largest finite half, and 65520,
// midway to the next step, overflows to infinity. 2^-24 is the smallest subnormal: half of it
// rounds up to 0x0001, a quarter of it to zero. Rounding ties to even would instead give 0x0000
// for 2^-25 and 0x3C00 for the last row.
TEST(VertexDataConversion, HalfFloatRounding)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {65504.0f, 0x7BFF},
        {65519.0f, 0x7BFF},
        {65520.0f, 0x7C00},
        {1e30f, 0x7C00},
        {inf, 0x7C00},
        {-inf, 0xFC00},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -25), 0x0001},
        {std::ldexp(1.0f, -26), 0x0000},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -15), 0x0200},
        {1.0f + std::ldexp(1.0f, -11), 0x3C01}, // halfway rounds away from zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertFloatToHalf(c.value), c.half) << c.value;
    const uint16_t nan = ConvertFloatToHalf(std::numeric_limits<float>::quiet_NaN());
    // All exponent bits set means infinity or NaN; the mantissa bit checked next is what keeps the
    // result from being infinity.
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x100, 0);

    // The counter is wider than 16 bits because a uint16_t would wrap before reaching 0x10000. NaN
    // patterns are skipped, as their payload need not survive the round trip.
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        const float f = ConvertHalfToFloat(uint16_t(h));
        if (std::isnan(f))
            continue;
        ASSERT_EQ(ConvertFloatToHalf(f), h) << h; // widening is exact
    }
    EXPECT_EQ(FloatBits(ConvertHalfToFloat(0x0001)), FloatBits(std::ldexp(1.0f, -24)));
}

TEST(VertexDataConversion, BytesToHalvesAreNearest)
{
    ChannelPair pair(kShaderChannelColor, kVertexFormatUNorm8, 4, kVertexFormatFloat16, 4);
    const uint8_t bytes[4] = {0, 1, 128, 255};
    std::memcpy(pair.source, bytes, 4);
    pair.Convert(kShaderChannelColor);
    EXPECT_EQ(Load<uint16_t>(pair.dest, 0), 0x0000);
    EXPECT_EQ(Load<uint16_t>(pair.dest, 1), 0x1C04); // 1/255 = 0.0039216
    EXPECT_EQ(Load<uint16_t>(pair.dest, 2), 0x3804); // 128/255 = 0.50196
    EXPECT_EQ(Load<uint16_t>(pair.dest, 3), 0x3C00);
}

// The position takes 12 bytes as three floats and the texture coordinate 8 as two, hence offset 12
// and stride 20. The channel in the last mask adds nothing to the stride: it receives a copy of
// the last laid-out description. A channel in neither mask stays invalid.
TEST(VertexDataConversion, LayoutVertexStreamChannelsAliasesTheLastLaidOutChannel)
{
    ChannelInfo channels[kShaderChannelCount] = {};
    // Only the low bits of dimension take the component count, so 0x30 becomes 0x32.
    channels[kShaderChannelTexCoord0].dimension = 0x30; // upper bits survive
    const uint32_t laidOut = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    const uint32_t stride = LayoutVertexStreamChannels(channels, laidOut, 1u << kShaderChannelTexCoord1);
    EXPECT_EQ(stride, 20u);
    EXPECT_EQ(channels[kShaderChannelTexCoord0].offset, 12);
    EXPECT_EQ(channels[kShaderChannelTexCoord0].dimension, 0x32);
    EXPECT_EQ(std::memcmp(&channels[kShaderChannelTexCoord1], &channels[kShaderChannelTexCoord0], 4), 0);
    EXPECT_FALSE(channels[kShaderChannelNormal].IsValid());
}

TEST(VertexDataConversion, DeviceSupportedFormatsWalkTheFallbacks)
{
    GraphicsCaps caps{};
    // One mask per format, where bit n - 1 allows dimension n: 15 allows one to four, 10 two or
    // four, 8 four only, and 0 rules the format out.
    const uint32_t masks[kVertexFormatCount] = {15, 0, 15, 8, 8, 10, 10, 8, 8, 10, 10, 15, 15};
    std::memcpy(caps.vertexFormatDimensionMask, masks, sizeof(masks));
    caps.vertexFormatFlags = 0;
    VertexChannelsInfo channels{};
    channels.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat16, 4};  // no halves: Float32
    channels.channels[kShaderChannelColor] = {0, 8, kVertexFormatUNorm8, 3};    // dimension 3 -> 4
    channels.channels[kShaderChannelTexCoord0] = {0, 12, kVertexFormatSNorm8, 2}; // -> Float16 -> Float32
    channels.channels[kShaderChannelBlendIndices] = {1, 0, kVertexFormatUInt8, 1}; // -> UInt16 x2
    VertexData data;
    data.SetChannels(channels, 1);
    VertexChannelsLayout formats;
    uint32_t changed = 0;
    GetDeviceSupportedChannelFormats(caps, data, formats, changed);
    EXPECT_EQ(formats.channels[kShaderChannelVertex].format, kVertexFormatFloat);
    EXPECT_EQ(formats.channels[kShaderChannelVertex].dimension, 3); // skinned without the flag: float3
    EXPECT_EQ(formats.channels[kShaderChannelColor].format, kVertexFormatUNorm8);
    EXPECT_EQ(formats.channels[kShaderChannelColor].dimension, 4);
    EXPECT_EQ(formats.channels[kShaderChannelTexCoord0].format, kVertexFormatFloat);
    EXPECT_EQ(formats.channels[kShaderChannelBlendIndices].format, kVertexFormatUInt16);
    EXPECT_EQ(formats.channels[kShaderChannelBlendIndices].dimension, 2);
    // A channel counts as changed when only its dimension differs, as with the colour, which keeps
    // its format.
    EXPECT_EQ(changed, (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
            (1u << kShaderChannelBlendIndices));
}
