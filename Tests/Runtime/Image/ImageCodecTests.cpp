/*
 * Tests the PNG, TGA and JPEG writers and the PNG and JPEG decoders against files made or read by
 * libpng and libjpeg, and against bytes written out by hand. Writers send their output through a
 * callback into Pieces, which keeps each call separate so that buffering can be checked as well as
 * content. Decoders run through DecodeWith, which calls Start to learn the size, allocates the
 * pixels and then calls Decode. The engine's rows run bottom-up: the PNG and JPEG writers reverse
 * them, TGA keeps them as stored, and the decoders reverse them back when flip is set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageWriters.h"
#include "Runtime/Image/PixelFormats.h"
#include "Tests/Runtime/Image/CodecTestFiles.h"

using namespace codec_test;

namespace
{
// A sink that keeps every piece apart.
struct Pieces
{
    std::vector<Bytes> pieces;
    // Joins the pieces in the order they arrived, which gives the complete file.
    Bytes All() const
    {
        Bytes all;
        for (const Bytes& piece : pieces)
            all.insert(all.end(), piece.begin(), piece.end());
        return all;
    }
    // Has the writers' callback signature; output must be the address of a Pieces. The bytes are
    // copied, so the writer may reuse its buffer after the call.
    static void Sink(void* output, const uint8_t* bytes, size_t count) { static_cast<Pieces*>(output)->pieces.emplace_back(bytes, bytes + count); }
};

// Counts up from start and wraps after 255, so from 1 the byte at index 255 is 0.
Bytes SequenceBytes(size_t size, uint8_t start = 1)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

// Repeatable noise: the state starts at a fixed value and the top byte of each step is used. Noise
// compresses badly, which the JPEG size test relies on.
Bytes NoiseBytes(size_t size)
{
    Bytes bytes(size);
    uint32_t state = 12345;
    for (uint8_t& b : bytes)
    {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return bytes;
}

struct Decoded
{
    bool failed;
    uint32_t width, height;
    Bytes pixels;
};

// Runs both decoder steps on a file in memory. bytesPerPixel must fit format, since the buffer
// size and the pitch come from it. Decode is called even if Start failed, so the decoders must
// cope with that order.
template<class TDecoder>
Decoded DecodeWith(const Bytes& file, int32_t format, int32_t bytesPerPixel, bool flip = true)
{
    TDecoder decoder;
    MemoryImageReader reader{file.data(), file.size()};
    decoder.Start(&reader, MemoryImageReader::Read);
    Decoded result{decoder.failed, decoder.width, decoder.height, {}};
    // The 0xCD fill makes pixels that the decoder never wrote stand out in comparisons. A width or
    // height of 0 gives an empty buffer.
    result.pixels.assign(size_t(decoder.width) * decoder.height * bytesPerPixel, 0xCD);
    decoder.Decode(result.pixels.data(), int32_t(decoder.width) * bytesPerPixel, flip, format);
    // Read again after Decode, because a decode that fails also sets the size back to 0.
    result.failed = decoder.failed;
    result.width = decoder.width;
    result.height = decoder.height;
    return result;
}

// A 2 by 2 image with twelve different bytes, so a swapped row, pixel or channel changes the
// result.
PngSpec RgbSpec()
{
    PngSpec spec;
    spec.rows = {{10, 20, 30, 40, 50, 60}, {70, 80, 90, 100, 110, 120}};
    return spec;
}
}

TEST(PngWriter, WritesColourTypeDepthLevelAndBottomRowFirst)
{
    for (int32_t channels : {3, 4})
    {
        // Rows padded to 16 bytes: the writer steps by the pitch.
        Bytes pixels(2 * 16, 0xEE);
        // The bytes after the 2 * channels used in each row stay 0xEE. They would appear in the
        // decoded pixels if the writer took rows as tightly packed.
        for (int y = 0; y < 2; ++y)
            for (int i = 0; i < 2 * channels; ++i)
                pixels[y * 16 + i] = uint8_t(y * 100 + i);
        Pieces out;
        ASSERT_TRUE(WritePNG(pixels.data(), 2, 2, 16, channels, &out, Pieces::Sink));
        const Bytes file = out.All();
        const std::vector<PngChunk> chunks = ReadPngChunks(file);
        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(chunks[0].type, "IHDR");
        // IHDR data is width and height in four bytes each, then depth at 8, colour type at 9,
        // compression at 10, filter at 11 and interlace at 12.
        EXPECT_EQ(chunks[0].data[8], 8) << "depth";
        // PNG's colour type 2 is RGB and 6 is RGB with alpha.
        EXPECT_EQ(chunks[0].data[9], channels == 3 ? 2 : 6) << "colour type";
        EXPECT_EQ(chunks[0].data[12], 0) << "interlace";
        const auto idat = std::find_if(chunks.begin(), chunks.end(), [](const PngChunk& c) { return c.type == "IDAT"; });
        // Stops the test before idat is dereferenced below.
        ASSERT_NE(idat, chunks.end());
        // zlib header of level 1: FLEVEL 0.
        EXPECT_EQ(idat->data[0] & 0x0F, 8);
        // The top two bits of the second zlib byte hold the level class; the low four bits of the
        // first are 8 for deflate.
        EXPECT_EQ(idat->data[1] >> 6, 0);

        uint32_t width = 0, height = 0;
        const Bytes decoded = DecodePngWithLibrary(file, channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA, width, height);
        // Also catches a failed library decode, which returns an empty vector.
        ASSERT_EQ(decoded.size(), size_t(2 * 2 * channels));
        // The file's top row is the image's last row.
        for (int i = 0; i < 2 * channels; ++i)
        {
            EXPECT_EQ(decoded[i], pixels[16 + i]);
            EXPECT_EQ(decoded[2 * channels + i], pixels[i]);
        }
    }
    Pieces none;
    // One channel is refused before anything reaches the sink, so no partial file is left behind.
    EXPECT_FALSE(WritePNG(Bytes(4).data(), 1, 1, 1, 1, &none, Pieces::Sink));
    EXPECT_TRUE(none.pieces.empty());
}

TEST(TgaWriter, HeaderSwappedRowsInStoredOrderNoFooter)
{
    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Pieces out;
    ASSERT_TRUE(WriteTGA(rgba.data(), 3, 1, 12, 4, &out, Pieces::Sink));
    const Bytes file = out.All();
    // 18 bytes of header and 3 pixels of 4 bytes. A TGA 2.0 footer would add 26 more.
    ASSERT_EQ(file.size(), 18u + 12u);
    const Bytes header(file.begin(), file.begin() + 18);
    // Type 2 at byte 2 is uncompressed true colour, 3 and 1 at bytes 12 and 14 are the size, and
    // 32 is the bits per pixel. The final 0 puts the origin at the bottom left, which is why rows
    // can stay in the engine's order.
    EXPECT_EQ(header, (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 32, 0}));
    // Red and blue trade places and alpha stays put: 1, 2, 3, 4 becomes 3, 2, 1, 4.
    EXPECT_EQ(Bytes(file.begin() + 18, file.end()), (Bytes{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));

    // Three channels, two rows with padding, row 0 first; sizes truncated to 16 bits little-endian.
    const Bytes rgb = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};
    Pieces three;
    ASSERT_TRUE(WriteTGA(rgb.data(), 1, 2, 4, 3, &three, Pieces::Sink));
    const Bytes small = three.All();
    EXPECT_EQ(small[16], 24);
    // The 0xEE byte that pads each row to the pitch of 4 must not reach the file.
    EXPECT_EQ(Bytes(small.begin() + 18, small.end()), (Bytes{3, 2, 1, 6, 5, 4}));
    Pieces wide;
    // Height 0 leaves no rows to write, so the tiny buffer is enough for this width. The low 16
    // bits of 0x10102 are 0x0102, stored as 02 01.
    ASSERT_TRUE(WriteTGA(rgb.data(), 0x10102, 0, 0, 3, &wide, Pieces::Sink));
    EXPECT_EQ(wide.All()[12], 0x02);
    EXPECT_EQ(wide.All()[13], 0x01);

    for (int32_t channels : {1, 2, 5})
    {
        Pieces refused;
        EXPECT_FALSE(WriteTGA(rgba.data(), 3, 1, 12, channels, &refused, Pieces::Sink));
        EXPECT_TRUE(refused.pieces.empty());
    }
}

TEST(JpegWriter, SendsWholeBuffersThenTheRest)
{
    const int32_t size = 256;
    const Bytes pixels = NoiseBytes(size_t(size) * size * 3);
    Pieces out;
    ASSERT_TRUE(WriteJPEG(pixels.data(), size, size, size * 3, 95, &out, Pieces::Sink));
    const Bytes file = out.All();
    // These two bounds are the premise of the piece count: a file of more than one but less than
    // two buffers must arrive in exactly two calls. If a change in compression moves the size out
    // of this range, the image has to change, not the count.
    ASSERT_GT(file.size(), 65535u);
    ASSERT_LT(file.size(), 2u * 65535u);
    ASSERT_EQ(out.pieces.size(), 2u);
    EXPECT_EQ(out.pieces[0].size(), 65535u);
    EXPECT_EQ(out.pieces[1].size(), file.size() - 65535u);
    // 0xFF 0xD8 is JPEG's start-of-image marker.
    EXPECT_EQ(file[0], 0xFF);
    EXPECT_EQ(file[1], 0xD8);
}

TEST(JpegWriter, BottomRowFirstQualityKeptInRangeAndErrorsReturnFalse)
{
    // Top half white, bottom half black in the engine's bottom-up rows: the file starts black.
    Bytes pixels(16 * 16 * 3, 0);
    // Rows 8 to 15 turn white. The edge falls on a boundary of JPEG's 8 by 8 blocks, so each block
    // is flat and the halves do not bleed into each other.
    std::fill(pixels.begin() + 8 * 16 * 3, pixels.end(), uint8_t(255));
    Pieces out;
    ASSERT_TRUE(WriteJPEG(pixels.data(), 16, 16, 48, 90, &out, Pieces::Sink));
    uint32_t width = 0, height = 0;
    const Bytes decoded = DecodeJpegWithLibrary(out.All(), width, height);
    ASSERT_EQ(width, 16u);
    // The last buffer row, white, is the first row of the file, and the black row 0 is its last.
    // The margins allow for lossy coding.
    EXPECT_GT(decoded[0], 240);
    EXPECT_LT(decoded[decoded.size() - 1], 15);

    // Repeats the encode with nothing but the quality changed, so whole files can be compared.
    auto encode = [&](int32_t quality) {
        Pieces pieces;
        EXPECT_TRUE(WriteJPEG(pixels.data(), 16, 16, 48, quality, &pieces, Pieces::Sink));
        return pieces.All();
    };
    // Quality below 1 acts as 1 and above 100 as 100, shown by identical files. The last
    // comparison proves that quality matters at all; without it the first two could pass with the
    // value ignored.
    EXPECT_EQ(encode(-5), encode(1));
    EXPECT_EQ(encode(250), encode(100));
    EXPECT_NE(encode(1), encode(100));

    // An empty image is a library error: false, and the process goes on.
    Pieces empty;
    EXPECT_FALSE(WriteJPEG(pixels.data(), 0, 0, 0, 75, &empty, Pieces::Sink));
    EXPECT_TRUE(empty.pieces.empty());
}

TEST(ByteSink, AppendGrowsByHalfTheCapacity)
{
    dynamic_array<uint8_t> output(kMemDynamicArray);
    output.reserve(100);
    const Bytes bytes = SequenceBytes(300);
    // 60 bytes fit the reserved 100, so the capacity stays.
    AppendToByteArray(&output, bytes.data(), 60);
    EXPECT_EQ(output.capacity(), 100u);
    // 120 bytes no longer fit: 100 plus half of it gives 150.
    AppendToByteArray(&output, bytes.data() + 60, 60);
    EXPECT_EQ(output.capacity(), 150u);
    // Half as much again would be 225, short of the 300 bytes needed, so the capacity becomes
    // exactly 300.
    AppendToByteArray(&output, bytes.data() + 120, 180);
    EXPECT_EQ(output.capacity(), 300u);
    EXPECT_EQ(Bytes(output.begin(), output.end()), bytes);
}

TEST(PngDecoder, ChannelOrdersAndFlip)
{
    const Bytes file = MakePng(RgbSpec());
    struct Case
    {
        int32_t format;
        Bytes firstPixelOfLastRow;
    };
    for (const Case& c : {Case{kPixelRGBA32, {10, 20, 30, 255}}, Case{kPixelARGB32, {255, 10, 20, 30}}, Case{kPixelBGRA32, {30, 20, 10, 255}}})
    {
        const Decoded decoded = DecodeWith<PngDecoder>(file, c.format, 4);
        ASSERT_FALSE(decoded.failed) << c.format;
        EXPECT_EQ(decoded.width, 2u);
        // Flipping puts the file's first row last. Rows are 2 * 4 = 8 bytes, so its first pixel
        // sits at bytes 8 to 11, and the missing alpha is filled with 255.
        EXPECT_EQ(Bytes(decoded.pixels.begin() + 8, decoded.pixels.begin() + 12), c.firstPixelOfLastRow) << c.format;
    }
    const Decoded topDown = DecodeWith<PngDecoder>(file, kPixelRGBA32, 4, false);
    EXPECT_EQ(Bytes(topDown.pixels.begin(), topDown.pixels.begin() + 4), (Bytes{10, 20, 30, 255}));

    // RGBA files keep their alpha, moved first for ARGB32.
    PngSpec rgba;
    rgba.width = 1;
    rgba.height = 1;
    rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba.rows = {{1, 2, 3, 4}};
    EXPECT_EQ(DecodeWith<PngDecoder>(MakePng(rgba), kPixelARGB32, 4).pixels, (Bytes{4, 1, 2, 3}));
    EXPECT_EQ(DecodeWith<PngDecoder>(MakePng(rgba), kPixelBGRA32, 4).pixels, (Bytes{3, 2, 1, 4}));
}

TEST(PngDecoder, ExpandsGreyPaletteTransparencyAndDepths)
{
    PngSpec grey;
    grey.width = 2;
    grey.height = 1;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {{77, 200}};
    EXPECT_EQ(DecodeWith<PngDecoder>(MakePng(grey), kPixelRGBA32, 4).pixels, (Bytes{77, 77, 77, 255, 200, 200, 200, 255}));

    PngSpec greyAlpha = grey;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {{77, 10, 200, 20}};
    EXPECT_EQ(DecodeWith<PngDecoder>(MakePng(greyAlpha), kPixelRGBA32, 4).pixels, (Bytes{77, 77, 77, 10, 200, 200, 200, 20}));

    PngSpec bits = grey;
    bits.bitDepth = 1;
    bits.rows = {{0x40}}; // 0, 1
    // One-bit samples are scaled to the full range, so 1 becomes 255 and not 1.
    EXPECT_EQ(DecodeWith<PngDecoder>(MakePng(bits), kPixelRGBA32, 4).pixels, (Bytes{0, 0, 0, 255, 255, 255, 255, 255}));

    PngSpec palette = grey;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{200, 100, 50}, {1, 2, 3}};
    // Gives an alpha for palette entry 0 alone; entry 1 has none and decodes as opaque.
    palette.transparency = {128};
    palette.rows = {{1, 0}};
    EXPECT_EQ(DecodeWith<PngDecoder>(MakePng(palette), kPixelRGBA32, 4).pixels, (Bytes{1, 2, 3, 255, 200, 100, 50, 128}));

    PngSpec deep = grey;
    deep.colorType = PNG_COLOR_TYPE_RGB;
    deep.bitDepth = 16;
    // 16-bit samples keep their high byte and are not rounded: 0xFF00 gives 0xFF and 0x00FF gives
    // 0x00, where scaling would give 0xFE and 0x01.
    deep.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x80}};
    EXPECT_EQ(DecodeWith<PngDecoder>(MakePng(deep), kPixelRGBA32, 4).pixels, (Bytes{0x12, 0x56, 0x9A, 255, 0xFF, 0x00, 0x80, 255}));

    // Interlaced files decode to the same pixels.
    PngSpec laced;
    // At 9 by 9, one more than the 8 by 8 Adam7 tile, each of the seven passes holds pixels and
    // the pattern starts to repeat.
    laced.width = 9;
    laced.height = 9;
    laced.interlace = PNG_INTERLACE_ADAM7;
    // 27 bytes are nine RGB pixels, and the next row goes on counting. The last byte is 242, so no
    // value repeats and a misplaced pixel shows.
    for (int y = 0; y < 9; ++y)
        laced.rows.push_back(SequenceBytes(27, uint8_t(y * 27)));
    PngSpec plain = laced;
    plain.interlace = PNG_INTERLACE_NONE;
    const Decoded a = DecodeWith<PngDecoder>(MakePng(laced), kPixelRGBA32, 4);
    ASSERT_FALSE(a.failed);
    EXPECT_EQ(a.pixels, DecodeWith<PngDecoder>(MakePng(plain), kPixelRGBA32, 4).pixels);
}

TEST(PngDecoder, GammaAgainstScreenGammaTwo)
{
    PngSpec spec = RgbSpec();
    // File gamma 0.5 against screen gamma 2.0 is no correction at all.
    spec.gamma = 0.5;
    EXPECT_EQ(DecodeWith<PngDecoder>(MakePng(spec), kPixelRGBA32, 4).pixels, DecodeWith<PngDecoder>(MakePng(RgbSpec()), kPixelRGBA32, 4).pixels);
    spec.gamma = 1.0;
    // The exponent is 1 / (1.0 * 2.0) = 0.5, which lifts the red value 10 to about 50.5. Byte 8 is
    // that pixel after the flip, and the tolerance of 1 covers rounding.
    const Bytes corrected = DecodeWith<PngDecoder>(MakePng(spec), kPixelRGBA32, 4).pixels;
    // Linear file data brightened by 1 / 2.0.
    EXPECT_NEAR(corrected[8], 255.0 * std::sqrt(10.0 / 255.0), 1.0);
}

TEST(PngDecoder, FailuresAndIgnoredCrc)
{
    const Bytes file = MakePng(RgbSpec());
    // The PNG decoder does not offer RGB24 output, even for a file without alpha.
    EXPECT_TRUE(DecodeWith<PngDecoder>(file, kPixelRGB24, 3).failed);

    // Cut inside the image data: the header reads, the decode fails with the short-read text.
    const Bytes cut(file.begin(), file.end() - 20);
    // Used directly instead of through DecodeWith, to see that Start succeeds and to read the
    // error text after Decode.
    PngDecoder decoder;
    MemoryImageReader reader{cut.data(), cut.size()};
    decoder.Start(&reader, MemoryImageReader::Read);
    ASSERT_FALSE(decoder.failed);
    Bytes pixels(16);
    decoder.Decode(pixels.data(), 8, true, kPixelRGBA32);
    EXPECT_TRUE(decoder.failed);
    EXPECT_EQ(decoder.width, 0u);
    EXPECT_EQ(decoder.height, 0u);
    EXPECT_STREQ(decoder.LastError(), "Read Error");

    // 8 bytes of signature, 8 of chunk header and the 4-byte width: the data ends inside IHDR,
    // before the size is complete.
    const Bytes headerOnly(file.begin(), file.begin() + 20);
    const Decoded early = DecodeWith<PngDecoder>(headerOnly, kPixelRGBA32, 4);
    EXPECT_TRUE(early.failed);
    EXPECT_EQ(early.width, 0u);
    EXPECT_TRUE(DecodeWith<PngDecoder>(Bytes{0x89, 'P', 'N', 'X', 1, 2, 3}, kPixelRGBA32, 4).failed);

    // A wrong CRC on every chunk passes silently.
    Bytes damaged = file;
    size_t at = 8;
    while (at + 12 <= damaged.size())
    {
        const uint32_t length = (uint32_t(damaged[at]) << 24) | (uint32_t(damaged[at + 1]) << 16) | (uint32_t(damaged[at + 2]) << 8) | damaged[at + 3];
        // The CRC follows the chunk data, and the XOR changes its first byte whatever that was.
        // Length, type and data stay intact, so the pixels can still be compared.
        damaged[at + 8 + length] ^= 0x5A;
        at += 12 + length;
    }
    const Decoded tolerant = DecodeWith<PngDecoder>(damaged, kPixelRGBA32, 4);
    EXPECT_FALSE(tolerant.failed);
    EXPECT_EQ(tolerant.pixels, DecodeWith<PngDecoder>(file, kPixelRGBA32, 4).pixels);
}

TEST(JpegDecoder, FiveColourSpacesFromOneFile)
{
    const int32_t size = 16;
    Bytes pixels = NoiseBytes(size_t(size) * size * 3);
    Pieces out;
    ASSERT_TRUE(WriteJPEG(pixels.data(), size, size, size * 3, 90, &out, Pieces::Sink));
    const Bytes file = out.All();
    uint32_t width = 0, height = 0;
    const Bytes reference = DecodeJpegWithLibrary(file, width, height);
    const Decoded rgb = DecodeWith<JpegDecoder>(file, kPixelRGB24, 3, false);
    ASSERT_FALSE(rgb.failed);
    // Exact equality although JPEG is lossy: the decoder has to give the same result as libjpeg at
    // its defaults.
    EXPECT_EQ(rgb.pixels, reference);
    struct Case
    {
        // r, g, b and a are byte positions within a pixel; -1 means that the format has no alpha.
        int32_t format, bytes, r, g, b, a;
    };
    for (const Case& c : {Case{kPixelRGBA32, 4, 0, 1, 2, 3}, Case{kPixelARGB32, 4, 1, 2, 3, 0}, Case{kPixelBGR24, 3, 2, 1, 0, -1},
                          Case{kPixelBGRA32, 4, 2, 1, 0, 3}})
    {
        const Decoded decoded = DecodeWith<JpegDecoder>(file, c.format, c.bytes, false);
        ASSERT_FALSE(decoded.failed) << c.format;
        for (size_t p = 0; p < size_t(size) * size; ++p)
        {
            const uint8_t* px = &decoded.pixels[p * c.bytes];
            ASSERT_EQ(px[c.r], reference[p * 3]) << c.format;
            ASSERT_EQ(px[c.g], reference[p * 3 + 1]);
            ASSERT_EQ(px[c.b], reference[p * 3 + 2]);
            if (c.a >= 0)
            {
                ASSERT_EQ(px[c.a], 255);
            }
        }
    }
    const Decoded flipped = DecodeWith<JpegDecoder>(file, kPixelRGB24, 3, true);
    // With flip set, the first output row is the last row of the top-down reference.
    EXPECT_TRUE(std::equal(flipped.pixels.begin(), flipped.pixels.begin() + size * 3, reference.end() - size * 3));
    // A format the JPEG decoder doesn't support makes the decode fail.
    EXPECT_TRUE(DecodeWith<JpegDecoder>(file, kPixelRGBAFloat, 16).failed);
}

TEST(JpegDecoder, ShortReadsEndInAnEndMarkerAndGarbageFails)
{
    // The two extra bytes leave room for an end marker even behind a completely filled buffer.
    Bytes buffer(kJpegInputBufferSize + 2, 0);
    const Bytes thousand = SequenceBytes(1000);
    MemoryImageReader reader{thousand.data(), thousand.size()};
    // The 1000 bytes read are followed by 0xFF 0xD9, JPEG's end-of-image marker, and the returned
    // count includes it.
    EXPECT_EQ(FillJpegInputBuffer(&reader, MemoryImageReader::Read, buffer.data()), 1002u);
    EXPECT_EQ(buffer[999], thousand[999]);
    EXPECT_EQ(buffer[1000], 0xFF);
    EXPECT_EQ(buffer[1001], 0xD9);

    Bytes pixels = NoiseBytes(32 * 32 * 3);
    Pieces out;
    ASSERT_TRUE(WriteJPEG(pixels.data(), 32, 32, 96, 90, &out, Pieces::Sink));
    const Bytes file = out.All();
    const Bytes truncated(file.begin(), file.begin() + file.size() * 2 / 3);
    const Decoded partial = DecodeWith<JpegDecoder>(truncated, kPixelRGB24, 3);
    // The appended marker ends the cut file in an orderly way, so a truncated JPEG still counts as
    // decoded, at its full size.
    EXPECT_FALSE(partial.failed);
    EXPECT_EQ(partial.width, 32u);

    // These bytes lack the start marker 0xFF 0xD8, so the header is refused and the size stays 0.
    const Decoded garbage = DecodeWith<JpegDecoder>(Bytes{0xFF, 0x00, 0x12, 0x34}, kPixelRGB24, 3);
    EXPECT_TRUE(garbage.failed);
    EXPECT_EQ(garbage.width, 0u);
    // Empty input fails as well: an end marker with no image before it is no JPEG.
    EXPECT_TRUE(DecodeWith<JpegDecoder>(Bytes{}, kPixelRGB24, 3).failed);
}
