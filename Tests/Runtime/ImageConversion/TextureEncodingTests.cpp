/*
 * Checks encoding a texture to PNG, JPEG, TGA and EXR, and loading image bytes back into a
 * texture, down to single pixels. The fixture installs a device that counts uploads and a texture
 * that the tests fill with a computed pattern, encode, and reload. Results are compared with
 * independent decoders: the libpng and libjpeg helpers and a small DXT5 decoder written here.
 * Texture rows run bottom first while decoded files run top first, so many comparisons flip the
 * row index. Global device and caps settings are changed for a test and restored afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/ImageConversion/TextureEncoding.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/ImageWriters.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Runtime/Image/CodecTestFiles.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

using namespace codec_test;

namespace
{
// Counts LoadTexture2D calls, so a test can tell that new pixels were sent to the device and not
// merely stored in memory.
class UploadCountingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void LoadTexture2D(TextureID, const TextureUploadDesc&) override { ++uploads; }
    int uploads = 0;
};

class TextureEncodingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        m_Previous = GetGfxDeviceInstancePointer();
        // The device must be in place before the texture exists, and TearDown deletes the texture
        // before putting the old device back.
        SetGfxDeviceInstance(&device);
        m_SavedNpot = GetGraphicsCaps().npotSupport;
        GetGraphicsCaps().npotSupport = 2;
        texture = CreateObject<Texture2D>();
    }
    void TearDown() override
    {
        DeleteObject(texture);
        GetGraphicsCaps().npotSupport = m_SavedNpot;
        SetGfxDeviceInstance(m_Previous);
    }

    // Texel (x, y) of channel c is (x * 40 + y * 7 + c * 50) mod 256, alpha 255 - x * 10.
    void Fill(int32_t width, int32_t height, int32_t format, int32_t flags = 0)
    {
        // A fatal assertion here leaves only Fill, not the test that called it; the test is still
        // marked as failed.
        ASSERT_TRUE(texture->InitTexture(width, height, format, flags, 1));
        ImageReference image;
        ASSERT_TRUE(texture->GetWritableImage(image, 0, 0));
        // Bytes per texel come from the row size, so one loop serves R8, RGB24 and RGBA32. A
        // fourth byte follows the same formula as the others: texel (1, 2) has 40 + 14 + 150 = 204
        // in byte 3.
        const int32_t bytes = image.rowBytes / width;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                for (int32_t c = 0; c < bytes; ++c)
                    image.Row(y)[x * bytes + c] = uint8_t(x * 40 + y * 7 + c * 50);
    }
    // Copies whole rows in storage order, bottom row first, including any padding that rowBytes
    // covers. The const_cast is needed because GetWritableImage is not const; the pixels are only
    // read.
    Bytes Texels() const
    {
        ImageReference image;
        const_cast<Texture2D*>(texture)->GetWritableImage(image, 0, 0);
        Bytes texels;
        for (int32_t y = 0; y < image.height; ++y)
            texels.insert(texels.end(), image.Row(y), image.Row(y) + image.rowBytes);
        return texels;
    }
    // The meaning of options depends on the format: a quality for JPEG, flags such as
    // kExrEncodeZIP for EXR. A failed encode is recorded by EXPECT_TRUE, and whatever was written
    // is still returned.
    Bytes Encode(int32_t format, uint32_t options)
    {
        dynamic_array<uint8_t> output(kMemTempAlloc);
        EXPECT_TRUE(EncodeTo(*texture, output, format, options));
        return Bytes(output.begin(), output.end());
    }

    UploadCountingDevice device;
    Texture2D* texture = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
    int32_t m_SavedNpot = 0;
};

// Decodes DXT5 blocks (width and height multiples of 4) into RGBA32, as the format defines them.
Bytes DecodeDXT5(const uint8_t* blocks, int32_t width, int32_t height)
{
    Bytes out(size_t(width) * height * 4);
    // Each block takes 16 bytes and covers 4 by 4 texels: two alpha endpoints, six bytes of alpha
    // indices, two 5-6-5 colours, then four bytes of colour indices. Blocks are read left to
    // right, row by row.
    for (int32_t by = 0; by < height; by += 4)
        for (int32_t bx = 0; bx < width; bx += 4, blocks += 16)
        {
            int alphas[8] = {blocks[0], blocks[1]};
            // The order of the endpoints selects the palette. With 255 and 0 the six steps between
            // run from (6 * 255) / 7 = 218 down to 255 / 7 = 36. With 0 and 255 there are only
            // four steps, starting at 255 / 5 = 51, and entries 6 and 7 are fixed at 0 and 255.
            for (int k = 2; k < 8; ++k)
                alphas[k] = alphas[0] > alphas[1] ? ((8 - k) * alphas[0] + (k - 1) * alphas[1]) / 7
                                                  : (k < 6 ? ((6 - k) * alphas[0] + (k - 1) * alphas[1]) / 5 : (k == 6 ? 0 : 255));
            uint64_t alphaBits = 0;
            // Sixteen 3-bit indices fill 48 bits, low byte first, so they need a 64-bit value.
            for (int b = 0; b < 6; ++b)
                alphaBits |= uint64_t(blocks[2 + b]) << (8 * b);
            int colors[4][3];
            for (int e = 0; e < 2; ++e)
            {
                const int c = blocks[8 + 2 * e] | (blocks[9 + 2 * e] << 8);
                // Widens 5 and 6 bits to the full byte range: 31 becomes 255, and 15 becomes 15 *
                // 255 / 31 = 123.
                colors[e][0] = ((c >> 11) & 31) * 255 / 31;
                colors[e][1] = ((c >> 5) & 63) * 255 / 63;
                colors[e][2] = (c & 31) * 255 / 31;
            }
            for (int c = 0; c < 3; ++c)
            {
                // DXT5 colours use the four-colour palette whatever the order of the endpoints, so
                // the three-colour case of DXT1 has no branch here.
                colors[2][c] = (2 * colors[0][c] + colors[1][c]) / 3;
                colors[3][c] = (colors[0][c] + 2 * colors[1][c]) / 3;
            }
            const uint32_t colorBits = blocks[12] | (blocks[13] << 8) | (blocks[14] << 16) | (uint32_t(blocks[15]) << 24);
            for (int i = 0; i < 16; ++i)
            {
                // Texel i sits at column i % 4 and row i / 4 of its block. For i = 6 in the block
                // at bx = 4, by = 0 of a 16-wide image, that is texel (6, 1), byte (16 + 6) * 4 =
                // 88.
                uint8_t* texel = &out[(size_t(by + i / 4) * width + bx + i % 4) * 4];
                const int* color = colors[(colorBits >> (2 * i)) & 3];
                texel[0] = uint8_t(color[0]);
                texel[1] = uint8_t(color[1]);
                texel[2] = uint8_t(color[2]);
                texel[3] = uint8_t(alphas[(alphaBits >> (3 * i)) & 7]);
            }
        }
    return out;
}

void AppendBytes(void* output, const uint8_t* bytes, size_t count) { static_cast<Bytes*>(output)->insert(static_cast<Bytes*>(output)->end(), bytes, bytes + count); }
}

TEST_F(TextureEncodingTest, RefusalsAndTheirTexts)
{
    struct Case
    {
        int32_t textureFormat, encodeFormat;
        const char* message;
    };
    const Case cases[] = {
        {kTexFormatDXT5, kTextureEncodePNG, "Unsupported texture format - Texture2D::EncodeTo functions do not support compressed texture formats."},
        {kTexFormatRGBA32, kTextureEncodeEXR, "Unsupported texture format - Texture2D::EncodeToEXR needs an uncompressed HDR texture format."},
        {kTexFormatRGBA32, 7, "Failed to encode to <Unknown 'TextureEncodeFormat' value>"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(texture->InitTexture(4, 4, c.textureFormat, 0, 1));
        dynamic_array<uint8_t> output(kMemTempAlloc);
        // Created after InitTexture, so the capture holds only what EncodeTo logs.
        orvan::test::LogCapture log;
        EXPECT_FALSE(EncodeTo(*texture, output, c.encodeFormat, 0));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
        // The error carries the texture's instance ID, which ties the message to the object that
        // could not be encoded.
        EXPECT_EQ(log.Entries()[0].instanceID, texture->GetInstanceID());
        EXPECT_TRUE(output.empty());
    }
    // No pixels: the image reference text.
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kExternalTexture, 1));
    // An external texture initialises without pixels of its own, so a supported format still fails
    // once the encoder asks for the image.
    dynamic_array<uint8_t> output(kMemTempAlloc);
    orvan::test::LogCapture log;
    EXPECT_FALSE(EncodeTo(*texture, output, kTextureEncodePNG, 0));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unable to retrieve image reference"});
}

TEST_F(TextureEncodingTest, FormatsEncodedAndChannelsChosen)
{
    // R8 and RG16 are not among the refused formats.
    for (int32_t format : {62, 63})
    {
        Fill(4, 4, format);
        EXPECT_FALSE(Encode(kTextureEncodePNG, 0).empty()) << format;
    }
    Fill(2, 2, kTexFormatRGB24);
    // The first PNG chunk is the header, and its byte 9 is the colour type: 2 is RGB and 6 is RGB
    // with alpha. RGB24 must therefore not gain an alpha channel.
    EXPECT_EQ(ReadPngChunks(Encode(kTextureEncodePNG, 0))[0].data[9], 2);
    Fill(2, 2, kTexFormatARGB32);
    const Bytes argb = Encode(kTextureEncodePNG, 0);
    EXPECT_EQ(ReadPngChunks(argb)[0].data[9], 6);
    uint32_t width = 0, height = 0;
    const Bytes rgba = DecodePngWithLibrary(argb, PNG_FORMAT_RGBA, width, height);
    // Texel (0, 1), top-left in the file: A R G B stored, R G B A decoded.
    const Bytes texels = Texels();
    // With the fill pattern, the stored bytes 7, 57, 107, 157 must decode as 57, 107, 157, 7.
    EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 4), (Bytes{texels[8 + 1], texels[8 + 2], texels[8 + 3], texels[8 + 0]}));
    Fill(3, 1, kTexFormatRGBA32);
    const Bytes tga = Encode(kTextureEncodeTGA, 0);
    // An 18-byte TGA header plus 3 * 1 texels of 4 bytes: neither compressed nor followed by a
    // footer.
    EXPECT_EQ(tga.size(), 18u + 12u);
    // EXR of a float texture.
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBFloat, 0, 1));
    // 0x76 is the first byte of the OpenEXR magic number.
    EXPECT_EQ(Encode(kTextureEncodeEXR, kExrEncodeZIP)[0], 0x76);
}

TEST_F(TextureEncodingTest, EncodeAllocationsAndReservation)
{
    // RGBA32 already has the byte order PNG wants, so it is encoded from the texture's own pixels
    // with no image allocated. ARGB32 below needs one converted copy, which must be freed by the
    // time the encoder returns.
    Fill(16, 16, kTexFormatRGBA32);
    {
        orvan::test::AllocationCounter counter;
        Encode(kTextureEncodePNG, 0);
        EXPECT_EQ(counter.Allocations(kMemImage), 0);
    }
    Fill(16, 16, kTexFormatARGB32);
    {
        orvan::test::AllocationCounter counter;
        Encode(kTextureEncodePNG, 0);
        EXPECT_EQ(counter.Allocations(kMemImage), 1);
        EXPECT_EQ(counter.LiveBlocks(kMemImage), 0);
    }
    dynamic_array<uint8_t> output(kMemTempAlloc);
    ASSERT_TRUE(EncodeTo(*texture, output, kTextureEncodeTGA, 0));
    // The image needs about 18 + 16 * 16 * 4 = 1042 bytes, so a capacity of 4096 comes from space
    // reserved up front and not from growth to fit.
    EXPECT_EQ(output.capacity(), 4096u);
}

TEST_F(TextureEncodingTest, JpegQualityIsTheLibrarysRange)
{
    Fill(16, 16, kTexFormatRGB24);
    // Calls the writer directly with the given quality, to show that EncodeTo passes its options
    // value through as the JPEG quality.
    auto raw = [&](int32_t quality) {
        ImageReference image;
        texture->GetWritableImage(image, 0, 0);
        Bytes out;
        WriteJPEG(image.data, 16, 16, image.rowBytes, quality, &out, AppendBytes);
        return out;
    };
    EXPECT_EQ(Encode(kTextureEncodeJPG, 1), raw(1));
    EXPECT_EQ(Encode(kTextureEncodeJPG, 75), raw(75));
}

TEST_F(TextureEncodingTest, LoadSniffsAndReinitialisesOnlyOnChange)
{
    // A PNG into an ARGB32 texture of its size decodes straight into the same pixel block.
    Fill(4, 2, kTexFormatRGBA32);
    const Bytes png = Encode(kTextureEncodePNG, 0);
    const Bytes source = Texels();
    ASSERT_TRUE(texture->InitTexture(4, 2, kTexFormatARGB32, 0, 1));
    // Taken after the switch to ARGB32, so an equal pointer after the load proves that the load
    // itself did not reinitialise the texture.
    const TexturePixelStore* before = texture->GetTexData();
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), 0, false));
    EXPECT_EQ(texture->GetTexData(), before);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    const Bytes loaded = Texels();
    // Checks the alpha and red bytes of the 4 * 2 texels. Texel (1, 0) was stored as R 40, G 90, B
    // 140, A 190, so the loaded bytes must begin 190, 40.
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(loaded[i * 4 + 0], source[i * 4 + 3]);
        EXPECT_EQ(loaded[i * 4 + 1], source[i * 4 + 0]);
    }
    EXPECT_GE(device.uploads, 1);

    // A JPEG into that texture at another size: RGB24 at the JPEG's size.
    Fill(8, 6, kTexFormatRGB24);
    const Bytes jpeg = Encode(kTextureEncodeJPG, 90);
    // The mip chain is requested here so the check below can show that it survives a change of
    // both size and format.
    ASSERT_TRUE(texture->InitTexture(4, 2, kTexFormatARGB32, Texture2D::kMipChain, 1));
    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpeg.data(), jpeg.size(), 0, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetDataHeight(), 6);
    EXPECT_TRUE(texture->HasMipMaps());

    // A DXT1 texture on this device loads uncompressed too.
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatDXT1, 0, 1));
    // The 2 asks for compression. Without DXT5 support on the device, the PNG falls back to
    // ARGB32, just as an uncompressed load does.
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), 2, false));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
}

TEST_F(TextureEncodingTest, UndecodableBytesGiveTheErrorImage)
{
    // The four cases are no data, a broken PNG signature, an unrelated file type and a JPEG that
    // ends after its start marker. They cover failures both in recognising the type and in
    // decoding.
    const Bytes notPng = {0x89, 'P', 'N', 'G', 0, 0};
    const Bytes other = {'G', 'I', 'F', '8'};
    const Bytes cutJpegHeader = {0xFF, 0xD8};
    for (const Bytes& bytes : {Bytes{}, notPng, other, cutJpegHeader})
    {
        Fill(4, 4, kTexFormatRGBA32);
        // Undecodable data still returns true. A caller can recognise the failure only by the 8 by
        // 8 RGB24 picture that replaces the old contents.
        ASSERT_TRUE(LoadImageIntoTexture(*texture, bytes.data(), bytes.size(), 0, false));
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetDataHeight(), 8);
        EXPECT_FALSE(texture->HasMipMaps());
        const Bytes texels = Texels();
        ASSERT_EQ(texels.size(), 192u);
        EXPECT_EQ(0, std::memcmp(texels.data(), GetDecodeErrorImage(), 192));
    }
    // The question mark's red pixels, bottom row first.
    const std::vector<std::vector<int>> red = {{3, 4}, {3, 4}, {}, {3, 4}, {4, 5}, {1, 2, 5, 6}, {1, 2, 5, 6}, {2, 3, 4, 5}};
    // Each inner list holds the red columns of one row, and the other pixels must be white. Row 2
    // is empty: it is the gap between the dot and the stem.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* pixel = GetDecodeErrorImage() + (y * 8 + x) * 3;
            const bool isRed = std::find(red[y].begin(), red[y].end(), x) != red[y].end();
            EXPECT_EQ(Bytes(pixel, pixel + 3), isRed ? (Bytes{255, 0, 0}) : (Bytes{255, 255, 255})) << x << "," << y;
        }
    // A null pointer with a non-zero length must not be read; it counts as undecodable.
    EXPECT_EQ(LoadImageIntoTexture(*texture, nullptr, 10, 0, false), true);
}

TEST_F(TextureEncodingTest, NonReadableLoadsKeepNoScriptAccess)
{
    Fill(4, 4, kTexFormatRGB24);
    const Bytes png = Encode(kTextureEncodePNG, 0);
    // The last argument gives up the CPU copy after loading, so the texture is neither readable
    // nor still holding its data.
    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), 0, true));
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_TRUE(texture->IsDataDiscarded());
}

// A texture encoded by EncodeTo decodes with each library's own read calls at their defaults, and
// loading each file puts exactly those decoded pixels, bottom row first, into a texture.
TEST_F(TextureEncodingTest, EndToEndThroughTheLibrariesOwnDecoders)
{
    // Neither side is a multiple of 4 or 8, so the JPEG has partial blocks at its edges and an
    // RGB24 row is 37 * 3 = 111 bytes, which would expose mistakes in row size.
    const int32_t width = 37, height = 23;
    Fill(width, height, kTexFormatRGBA32);
    const Bytes source = Texels();
    const Bytes png = Encode(kTextureEncodePNG, 0);
    const Bytes jpeg = Encode(kTextureEncodeJPG, 75);

    uint32_t w = 0, h = 0;
    const Bytes pngPixels = DecodePngWithLibrary(png, PNG_FORMAT_RGBA, w, h);
    ASSERT_EQ(w, uint32_t(width));
    ASSERT_EQ(h, uint32_t(height));
    // The file's top row is the texture's last: texture row 0 is compared with decoded row 22.
    for (int32_t y = 0; y < height; ++y)
        ASSERT_EQ(0, std::memcmp(&pngPixels[size_t(height - 1 - y) * width * 4], &source[size_t(y) * width * 4], size_t(width) * 4)) << y;
    const Bytes jpegPixels = DecodeJpegWithLibrary(jpeg, w, h);
    ASSERT_EQ(w, uint32_t(width));
    ASSERT_EQ(h, uint32_t(height));

    ASSERT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), 0, false));
    ASSERT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    Bytes texels = Texels();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* decoded = &pngPixels[(size_t(height - 1 - y) * width + x) * 4];
            const uint8_t* texel = &texels[(size_t(y) * width + x) * 4];
            // The PNG load changed the texture from RGBA32 to ARGB32, so alpha moves from last
            // place to first.
            ASSERT_EQ(Bytes(texel, texel + 4), (Bytes{decoded[3], decoded[0], decoded[1], decoded[2]})) << x << "," << y;
        }

    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpeg.data(), jpeg.size(), 0, false));
    ASSERT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    texels = Texels();
    // The row size is worked out from the total because rows may be padded; only the 111 pixel
    // bytes of each row are compared.
    const size_t rowBytes = texels.size() / height;
    for (int32_t y = 0; y < height; ++y)
        ASSERT_EQ(0, std::memcmp(&texels[size_t(y) * rowBytes], &jpegPixels[size_t(height - 1 - y) * width * 3], size_t(width) * 3)) << y;
}

// On a device that samples DXT5, a compression request compresses the decoded pixels into the
// texture's blocks (every mip level) instead of leaving a DXT5 texture without them.
TEST_F(TextureEncodingTest, CompressedLoadsWriteTheirBlocks)
{
    ASSERT_TRUE(texture->InitTexture(16, 8, kTexFormatRGBA32, 0, 1));
    ImageReference image;
    ASSERT_TRUE(texture->GetWritableImage(image, 0, 0));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x)
        {
            uint8_t* texel = image.Row(y) + x * 4;
            // A ramp along one colour direction, which a four-colour block can follow.
            texel[0] = uint8_t(x * 12 + y * 4);
            texel[1] = uint8_t(x * 12 + y * 4);
            texel[2] = 128;
            texel[3] = uint8_t(255 - x * 8);
        }
    const Bytes source = Texels();
    const Bytes png = Encode(kTextureEncodePNG, 0);

    uint32_t& usage = GetGraphicsCaps().formatUsage[101];
    const uint32_t savedUsage = usage;
    usage |= 1u;
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatDXT1, Texture2D::kMipChain, 1));
    const int uploadsBefore = device.uploads;
    // EXPECT and not ASSERT, so a failed load still reaches the line that restores the global caps
    // entry.
    EXPECT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), 2, false));
    usage = savedUsage;
    ASSERT_EQ(texture->GetTextureFormat(), kTexFormatDXT5);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_GT(texture->GetMipCount(), 1);
    EXPECT_GT(device.uploads, uploadsBefore);
    const TexturePixelStore* store = texture->GetTexData();
    ASSERT_NE(store, nullptr);
    // Level 0 comes first and needs 4 * 2 blocks of 16 bytes, 128 in total, which is what the
    // decoder reads.
    ASSERT_GE(store->pixels.size(), 4u * 2u * 16u);
    const Bytes decoded = DecodeDXT5(store->pixels.data(), 16, 8);
    int worst = 0;
    // Both buffers are RGBA with the bottom row first, so they compare index by index. DXT5 loses
    // detail, so the largest error is limited instead of demanding equality.
    for (size_t i = 0; i < decoded.size(); ++i)
        worst = std::max(worst, std::abs(int(decoded[i]) - int(source[i])));
    EXPECT_LE(worst, 24);
    // The smallest level holds the image's average, not zeros.
    const uint8_t* last = store->pixels.data() + store->pixels.size() - 16;
    // The final 16 bytes are the smallest level's only block. Blue is 128 throughout the source,
    // and alpha averages 255 - 7.5 * 8 = 195, so an unwritten block of zeros fails both checks.
    const Bytes tiny = DecodeDXT5(last, 4, 4);
    EXPECT_NEAR(tiny[2], 128, 8);
    EXPECT_GT(tiny[3], 100);
}
