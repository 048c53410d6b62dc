/*
 * Checks the EXR encoder from two sides: bytes of the written file are compared at computed
 * offsets, and files are read back through OpenEXR and compared with the input pixels. Encode
 * turns a float buffer into file bytes, AttributeNames walks the header to find where the chunk
 * offset table starts, and ReadWithOpenEXR returns the size, the channels and one float plane per
 * channel. Two orders are reversed on the way: image buffers hold the bottom row first but the
 * file the top line, and input channels run R, G, B, A while the file lists them by name as A, B,
 * G, R. The option bits are 1 for float channels, 2 for ZIP, 4 for RLE and 8 for PIZ.
 */
#include <gtest/gtest.h>

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfCompressionAttribute.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Image/ExrEncoder.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/PixelFormats.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Feeds OpenEXR from a byte vector. It keeps a reference and no copy, so the vector must outlive
// the stream.
class MemoryStream : public Imf::IStream
{
public:
    explicit MemoryStream(const Bytes& bytes) : Imf::IStream("memory"), m_Bytes(bytes) {}
    bool read(char c[], int n) override
    {
        // The bounds test comes before the copy. IStream reports a short read by throwing, and the
        // exception travels out through ReadWithOpenEXR.
        if (m_Position + size_t(n) > m_Bytes.size())
            throw std::runtime_error("read past the end");
        std::memcpy(c, m_Bytes.data() + m_Position, size_t(n));
        m_Position += size_t(n);
        // IStream's contract: false means that this read, though complete, reached the end of the
        // data.
        return m_Position < m_Bytes.size();
    }
    uint64_t tellg() override { return m_Position; }
    void seekg(uint64_t position) override { m_Position = position; }

private:
    const Bytes& m_Bytes;
    size_t m_Position = 0;
};

struct ReadBack
{
    int width = 0, height = 0;
    Imf::Compression compression = Imf::NO_COMPRESSION;
    std::vector<std::string> channels;
    std::vector<Imf::PixelType> types;
    float screenWindowWidth = 0;
    // Per channel in file order, top line first.
    std::vector<std::vector<float>> planes;
};

// Reads a whole file with OpenEXR, whose exceptions pass through to the caller. All planes are
// float whatever type the file stores, since the library widens halves on reading without loss.
ReadBack ReadWithOpenEXR(const Bytes& file)
{
    ReadBack result;
    MemoryStream stream(file);
    Imf::InputFile input(stream);
    const Imf::Header& header = input.header();
    const Imath::Box2i window = header.dataWindow();
    // Both corners of a data window are inclusive, hence the + 1: a one-pixel image has min equal
    // to max.
    result.width = window.max.x - window.min.x + 1;
    result.height = window.max.y - window.min.y + 1;
    result.compression = header.compression();
    result.screenWindowWidth = header.screenWindowWidth();
    Imf::FrameBuffer frame;
    for (auto it = header.channels().begin(); it != header.channels().end(); ++it)
    {
        result.channels.push_back(it.name());
        result.types.push_back(it.channel().type);
    }
    // The planes get their final size before the next loop takes pointers into them; resizing
    // later could leave the slices dangling.
    result.planes.resize(result.channels.size(), std::vector<float>(size_t(result.width) * result.height));
    // OpenEXR addresses a sample as base + x * xStride + y * yStride with window coordinates. The
    // base is the plane's first float with no shift by window.min, so this works for data windows
    // that start at 0,0.
    for (size_t c = 0; c < result.channels.size(); ++c)
        frame.insert(result.channels[c], Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(result.planes[c].data()), sizeof(float),
                                                    sizeof(float) * result.width));
    input.setFrameBuffer(frame);
    input.readPixels(window.min.y, window.max.y);
    return result;
}

// Widens half bits to the float they stand for. Each half has an exact float, so no second
// rounding enters the comparisons.
float HalfValue(uint16_t bits)
{
    Imath::half h;
    h.setBits(bits);
    return float(h);
}

// Compares bits, so 0.0 and -0.0 differ, while any two NaNs count as equal whatever their payload.
bool SameFloat(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (std::isnan(a) && std::isnan(b)); }

// Encodes tightly packed rows: the pitch is exactly width times the pixel size. A failed encode is
// recorded with EXPECT, because ASSERT needs a function returning void, and the output up to then
// is still returned.
Bytes Encode(const std::vector<float>& pixels, int32_t width, int32_t height, int32_t format, uint32_t options)
{
    dynamic_array<uint8_t> output(kMemTempAlloc);
    ImageReference view;
    InitImageReference(view, width, height, width * int32_t(GetPixelBytes(format)), format, const_cast<float*>(pixels.data()));
    EXPECT_TRUE(EncodeImageToEXR(view, output, options));
    return Bytes(output.begin(), output.end());
}

// EXR stores integers little-endian, so the copied bytes are the value on a little-endian host.
// memcpy is used because file offsets need not be aligned. There is no bounds check; the offset
// must leave four bytes in the file.
int32_t ReadI32(const Bytes& bytes, size_t at)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

uint64_t ReadU64(const Bytes& bytes, size_t at)
{
    uint64_t v;
    std::memcpy(&v, bytes.data() + at, 8);
    return v;
}

// Attribute names in file order, and the offset just past the header's closing NUL.
std::vector<std::string> AttributeNames(const Bytes& file, size_t& end)
{
    std::vector<std::string> names;
    // The magic number and the version field take four bytes each; the first attribute follows
    // them.
    size_t at = 8;
    // An attribute name can't be empty, so a NUL where a name would begin ends the header.
    while (file[at] != 0)
    {
        const std::string name(reinterpret_cast<const char*>(&file[at]));
        at += name.size() + 1;
        const std::string type(reinterpret_cast<const char*>(&file[at]));
        at += type.size() + 1;
        names.push_back(name + "/" + type);
        // Skips the four-byte value size and the value itself. For compression/compression that is
        // 4 + 1 bytes, after 12 bytes for each of the two strings.
        at += 4 + size_t(ReadI32(file, at));
    }
    end = at + 1;
    return names;
}

// Repeatable pseudo-random floats from -2 up to, but not including, 6. The upper 24 bits of the
// state fit a float exactly and give a fraction in [0, 1); subtracting 0.25 and multiplying by 8
// does the rest, so a state of 0 gives -2.
std::vector<float> Pattern(size_t count, uint32_t seed)
{
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        values[i] = (float(seed >> 8) / float(1 << 24) - 0.25f) * 8.0f;
    }
    return values;
}
}

// Pins the limits of the conversion. Halves near the top are 32 apart, so 65519 still falls to
// 65504 (0x7BFF), while the midpoint 65520 goes to infinity. At the bottom 2^-24 is the smallest
// half; its midpoint 2^-25 rounds up to 0x0001, where rounding ties to even would give 0.
TEST(ExrHalf, TheEncodersOwnRounding)
{
    struct Case
    {
        float value;
        uint16_t half;
    };
    const Case cases[] = {
        {1.0f, 0x3C00},         {-2.0f, 0xC000},          {65504.0f, 0x7BFF},         {65519.0f, 0x7BFF},        {65520.0f, 0x7C00},
        {0.1f, 0x2E66},         {std::ldexp(1.0f, -24), 0x0001}, {std::ldexp(1.0f, -25), 0x0001}, {std::ldexp(1.0f, -26), 0x0000},
        {70000.0f, 0x7C00},     {-70000.0f, 0xFC00},       {0.0f, 0x0000},            {-0.0f, 0x8000},           {1e-40f, 0x0000},
        {std::numeric_limits<float>::infinity(), 0x7C00}, {-std::numeric_limits<float>::infinity(), 0xFC00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToExrHalf(c.value), c.half) << c.value;
    // NaNs become the quiet pattern, exponent bits all set and the top mantissa bit, with the sign
    // kept: 0x7E00 or 0xFE00.
    EXPECT_EQ(FloatToExrHalf(std::numeric_limits<float>::quiet_NaN()), 0x7E00);
    EXPECT_EQ(FloatToExrHalf(-std::numeric_limits<float>::quiet_NaN()), 0xFE00);
}

// Option 0 means half channels and no compression, so each byte after the header can be predicted.
TEST(ExrEncoder, SmallestFileLayout)
{
    const Bytes file = Encode({0.5f, 1.0f, 2.0f}, 1, 1, kPixelRGBFloat, 0);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0}));
    size_t headerEnd = 0;
    EXPECT_EQ(AttributeNames(file, headerEnd),
              (std::vector<std::string>{"channels/chlist", "compression/compression", "dataWindow/box2i", "displayWindow/box2i",
                                        "lineOrder/lineOrder", "pixelAspectRatio/float", "screenWindowCenter/v2f", "screenWindowWidth/float"}));
    // One chunk right after the 8-byte offset table: y 0, six bytes of B, G, R halves.
    EXPECT_EQ(ReadU64(file, headerEnd), headerEnd + 8);
    // A chunk begins with its y coordinate and its data size, four bytes each.
    EXPECT_EQ(ReadI32(file, headerEnd + 8), 0);
    EXPECT_EQ(ReadI32(file, headerEnd + 12), 6);
    // After the header come 8 bytes of offset table, 8 of chunk header and 6 of pixel data, with
    // nothing behind them.
    EXPECT_EQ(file.size(), headerEnd + 8 + 8 + 6);
    // The input R 0.5, G 1.0, B 2.0 is written B first: 0x4000, 0x3C00, 0x3800, each with its low
    // byte first.
    EXPECT_EQ(Bytes(file.begin() + headerEnd + 16, file.end()), (Bytes{0x00, 0x40, 0x00, 0x3C, 0x00, 0x38}));
    const ReadBack back = ReadWithOpenEXR(file);
    EXPECT_EQ(back.channels, (std::vector<std::string>{"B", "G", "R"}));
    EXPECT_EQ(back.types[0], Imf::HALF);
    EXPECT_EQ(back.compression, Imf::NO_COMPRESSION);
}

// Covers which compression wins when several bits are set: 14 is ZIP, RLE and PIZ together and
// gives ZIP, 12 is RLE and PIZ and gives RLE.
TEST(ExrEncoder, OptionsChunksAndLineOrder)
{
    struct Case
    {
        uint32_t options;
        Imf::Compression compression;
        Imf::PixelType type;
        // Follows from the lines per chunk: 20 lines make two ZIP chunks of 16 and 4, one PIZ
        // chunk of up to 32, and 20 chunks when uncompressed or RLE.
        int chunks;
    };
    const std::vector<float> pixels = Pattern(64 * 20 * 4, 7);
    for (const Case& c : {Case{2, Imf::ZIP_COMPRESSION, Imf::HALF, 2}, Case{14, Imf::ZIP_COMPRESSION, Imf::HALF, 2},
                          Case{9, Imf::PIZ_COMPRESSION, Imf::FLOAT, 1}, Case{1, Imf::NO_COMPRESSION, Imf::FLOAT, 20},
                          Case{4, Imf::RLE_COMPRESSION, Imf::HALF, 20}, Case{12, Imf::RLE_COMPRESSION, Imf::HALF, 20}})
    {
        const Bytes file = Encode(pixels, 64, 20, kPixelRGBAFloat, c.options);
        size_t headerEnd = 0;
        // Called for headerEnd; the names themselves are not needed here.
        AttributeNames(file, headerEnd);
        const ReadBack back = ReadWithOpenEXR(file);
        EXPECT_EQ(back.compression, c.compression) << c.options;
        EXPECT_EQ(back.channels, (std::vector<std::string>{"A", "B", "G", "R"}));
        EXPECT_EQ(back.types[0], c.type) << c.options;
        // The encoder stores the image width here, not the customary 1.
        EXPECT_EQ(back.screenWindowWidth, 64.0f);
        // The offset table has one entry per chunk; the chunks follow it in increasing y.
        const size_t firstChunk = headerEnd + 8 * size_t(c.chunks);
        EXPECT_EQ(ReadU64(file, headerEnd), firstChunk) << c.options;
        if (c.chunks == 2)
        {
            EXPECT_EQ(ReadI32(file, size_t(ReadU64(file, headerEnd + 8))), 16);
        }
        // The file's first line is the image's last row: R of pixel 0 there.
        EXPECT_TRUE(SameFloat(back.planes[3][0], c.type == Imf::FLOAT ? pixels[19 * 64 * 4] : HalfValue(FloatToExrHalf(pixels[19 * 64 * 4]))));
    }
}

// Every file the encoder writes reads back through OpenEXR with the input pixels: exactly for
// float channels, through the encoder's own rounding for half ones.
TEST(ExrEncoder, OpenEXRReadsEveryCompressionBack)
{
    struct Image
    {
        int32_t width, height, format;
        std::vector<float> pixels;
    };
    std::vector<Image> images;
    images.push_back({1, 1, kPixelRGBFloat, {0.25f, -3.0f, 1000.0f}});
    // PIZ never marks the value 0 in its bitmap, so an all-zero pixel leaves that bitmap empty.
    images.push_back({1, 1, kPixelRGBAFloat, {0.0f, 0.0f, 0.0f, 0.0f}});
    // Extreme values make the PIZ bitmap span almost all of its 8 KB in a 2 KB chunk.
    std::vector<float> extremes(16 * 16 * 4);
    // As halves, 1.0 is 0x3C00 and -65504 is 0xFBFF. With one bit per 16-bit value, the bitmap
    // bytes in use run from 0x3C00 / 8 = 1920 to 0xFBFF / 8 = 8063: 6144 bytes against 2048 bytes
    // of pixels.
    for (size_t i = 0; i < extremes.size(); ++i)
        extremes[i] = i % 3 == 0 ? 1.0f : -65504.0f;
    images.push_back({16, 16, kPixelRGBAFloat, extremes});
    // Heights that are no multiple of 16 or 32 leave a short last chunk: 45 lines are 16, 16 and
    // 13 for ZIP, 32 and 13 for PIZ.
    images.push_back({37, 45, kPixelRGBAFloat, Pattern(37 * 45 * 4, 3)});
    images.push_back({33, 70, kPixelRGBFloat, Pattern(33 * 70 * 3, 9)});
    // One constant value gives the longest runs, and 33 lines leave a last chunk of a single line
    // for both ZIP and PIZ.
    std::vector<float> flat(40 * 33 * 4, 0.5f);
    images.push_back({40, 33, kPixelRGBAFloat, flat});
    std::vector<float> gradient(50 * 40 * 4);
    // i / 4 is the pixel, i / 200 the row and i % 4 the channel, so the value is (x + 3y + c) /
    // 64. Its largest numerator is 49 + 117 + 3 = 169, which a half holds exactly.
    for (size_t i = 0; i < gradient.size(); ++i)
        gradient[i] = float((i / 4) % 50 + (i / 200) * 3 + i % 4) / 64.0f;
    images.push_back({50, 40, kPixelRGBAFloat, gradient});
    std::vector<float> special = Pattern(8 * 8 * 4, 5);
    // Values that change or need care as halves: 70000 becomes infinity and 2^-25 is the rounding
    // midpoint. As float channels they must come back unchanged.
    special[0] = std::numeric_limits<float>::quiet_NaN();
    special[1] = 70000.0f;
    special[2] = -std::numeric_limits<float>::infinity();
    special[5] = std::ldexp(1.0f, -25);
    images.push_back({8, 8, kPixelRGBAFloat, special});

    for (const Image& image : images)
        for (uint32_t compression : {0u, 2u, 4u, 8u})
            for (uint32_t floatBit : {0u, 1u})
            {
                const uint32_t options = compression | floatBit;
                const Bytes file = Encode(image.pixels, image.width, image.height, image.format, options);
                ReadBack back;
                // One unreadable file is reported and skipped, so the other combinations still
                // run.
                try
                {
                    back = ReadWithOpenEXR(file);
                }
                catch (const std::exception& e)
                {
                    ADD_FAILURE() << image.width << "x" << image.height << " options " << options << ": " << e.what();
                    continue;
                }
                const int32_t channels = image.format == kPixelRGBAFloat ? 4 : 3;
                // The planes are indexed by the input's dimensions below, so a mismatch has to
                // stop the test here.
                ASSERT_EQ(back.width, image.width);
                ASSERT_EQ(back.height, image.height);
                ASSERT_EQ(back.channels.size(), size_t(channels));
                int mismatches = 0;
                for (int32_t y = 0; y < image.height; ++y)
                    for (int32_t x = 0; x < image.width; ++x)
                        for (int32_t c = 0; c < channels; ++c)
                        {
                            const float input = image.pixels[(size_t(image.height - 1 - y) * image.width + x) * channels + c];
                            // The expected half comes from the encoder's own conversion, since a
                            // library rounding ties to even would turn 2^-25 into 0 instead of
                            // 0x0001.
                            const float expected = floatBit != 0 ? input : HalfValue(FloatToExrHalf(input));
                            // The alphabetical file order is the input order reversed: R, channel
                            // 0, is plane 3 with alpha and plane 2 without.
                            const float actual = back.planes[size_t(channels - 1 - c)][size_t(y) * image.width + x];
                            // At most three mismatches per file are printed; the first has already
                            // failed the test.
                            if (!SameFloat(expected, actual) && mismatches++ < 3)
                                ADD_FAILURE() << image.width << "x" << image.height << " options " << options << " at " << x << "," << y
                                              << " channel " << c << ": " << actual << " instead of " << expected;
                        }
            }
}

TEST(ExrEncoder, SmoothImagesCompressAndLargerChunksStayRaw)
{
    std::vector<float> gradient(64 * 64 * 4);
    // A diagonal ramp, (x + y) / 128, the same in all four channels.
    for (size_t i = 0; i < gradient.size(); ++i)
        gradient[i] = float((i / 4) % 64 + (i / 256)) / 128.0f;
    // Bytes of one uncompressed line with half channels: 64 pixels, 4 channels, 2 bytes.
    const size_t rawLine = 64 * 4 * 2;
    for (uint32_t options : {2u, 4u, 8u, 9u})
    {
        const Bytes file = Encode(gradient, 64, 64, kPixelRGBAFloat, options);
        size_t headerEnd = 0;
        AttributeNames(file, headerEnd);
        const int lines = options & 2 ? 16 : options & 4 ? 1 : 32;
        // Uncompressed size of the first chunk: 8192 bytes for ZIP, 512 for RLE, 16384 for PIZ,
        // and twice that for PIZ with float channels.
        const size_t raw = rawLine * lines * ((options & 1) ? 2 : 1);
        // The first table entry gives the chunk's position, and its size field lies 4 bytes in,
        // after y.
        EXPECT_LT(size_t(ReadI32(file, size_t(ReadU64(file, headerEnd)) + 4)), raw) << options;
    }
    // A single pixel compresses to more than its raw bytes and is stored as they are.
    const Bytes tiny = Encode({0.5f, 1.0f, 2.0f}, 1, 1, kPixelRGBFloat, kExrEncodeZIP);
    size_t headerEnd = 0;
    AttributeNames(tiny, headerEnd);
    // The size field of the only chunk lies past the 8-byte table and the 4-byte y. Six bytes are
    // three raw halves; a reader recognises uncompressed data by its size being equal to the raw
    // size, so no flag is needed.
    EXPECT_EQ(ReadI32(tiny, headerEnd + 8 + 4), 6);
}

TEST(ExrEncoder, HalfFormatsAreConvertedAndBadDescriptionsRefused)
{
    // An RGBAHalf image goes through RGBAFloat.
    const std::vector<uint16_t> halves = {0x3C00, 0x4000, 0x4200, 0x3800};
    dynamic_array<uint8_t> output(kMemTempAlloc);
    ImageReference view;
    // The pitch of 8 is one pixel of four halves. The values are 1, 2, 3 and 0.5 for R, G, B and
    // A, so a swapped channel shows.
    InitImageReference(view, 1, 1, 8, kPixelRGBAHalf, const_cast<uint16_t*>(halves.data()));
    ASSERT_TRUE(EncodeImageToEXR(view, output, kExrEncodeFloat));
    const ReadBack back = ReadWithOpenEXR(Bytes(output.begin(), output.end()));
    EXPECT_EQ(back.planes[3][0], 1.0f);
    EXPECT_EQ(back.planes[2][0], 2.0f);
    EXPECT_EQ(back.planes[1][0], 3.0f);
    EXPECT_EQ(back.planes[0][0], 0.5f);

    // Zero initialisation terminates the name after the single letter set below.
    ExrChannelInfo channel{};
    channel.name[0] = 'R';
    const float value = 1.0f;
    const float* planes[] = {&value};
    const int32_t types[] = {kExrPixelHalf};
    ExrImageDescription description;
    description.width = 1;
    description.height = 1;
    description.channelCount = 1;
    description.channels = &channel;
    description.outputPixelTypes = types;
    description.planes = planes;
    description.compression = 2; // not a method the encoder writes
    // A non-null start value, never dereferenced here, so that the nullptr check proves the
    // refused call cleared the pointer.
    uint8_t* buffer = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(SaveEXRToMemory(description, &buffer), 0u);
    EXPECT_EQ(buffer, nullptr);
    // From here one field at a time is wrong, and the final call succeeds with the same
    // description, which ties each refusal to its field.
    description.compression = kExrCompressionNone;
    description.width = 0;
    EXPECT_EQ(SaveEXRToMemory(description, &buffer), 0u);
    description.width = 1;
    ASSERT_GT(SaveEXRToMemory(description, &buffer), 0u);
    // On success the caller owns the buffer and releases it with free.
    std::free(buffer);
}

TEST(ExrEncoder, FloatImagesAreReadInPlaceAndEveryTemporaryIsFreed)
{
    const std::vector<float> rgba = Pattern(32 * 40 * 4, 11);
    {
        orvan::test::AllocationCounter counter;
        // Encode's own output array is gone once it returns, so temporary blocks still alive
        // afterwards would have been left by the encoder.
        Encode(rgba, 32, 40, kPixelRGBAFloat, kExrEncodePIZ);
        // No image allocation means that the float pixels were not copied into a converted image
        // first.
        EXPECT_EQ(counter.Allocations(kMemImage), 0);
        EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
    }
    std::vector<uint16_t> halves(8 * 8 * 4, 0x3C00);
    ImageReference view;
    InitImageReference(view, 8, 8, 64, kPixelRGBAHalf, halves.data());
    {
        orvan::test::AllocationCounter counter;
        dynamic_array<uint8_t> output(kMemTempAlloc);
        EXPECT_TRUE(EncodeImageToEXR(view, output, kExrEncodeZIP));
        // The single image allocation is the RGBAFloat copy of the half pixels. Temporary blocks
        // are not counted here because output still holds its own.
        EXPECT_EQ(counter.Allocations(kMemImage), 1);
        EXPECT_EQ(counter.LiveBlocks(kMemImage), 0);
    }
    // A refused description frees what it made too.
    ExrChannelInfo channel{};
    channel.name[0] = 'R';
    const float value = 1.0f;
    const float* planes[] = {&value};
    // EXR's pixel types are 0, 1 and 2, so 7 cannot be written.
    const int32_t types[] = {7};
    ExrImageDescription description;
    description.width = 1;
    description.height = 1;
    description.channelCount = 1;
    description.channels = &channel;
    description.outputPixelTypes = types;
    description.planes = planes;
    orvan::test::AllocationCounter counter;
    uint8_t* buffer = nullptr;
    EXPECT_EQ(SaveEXRToMemory(description, &buffer), 0u);
    EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
}
