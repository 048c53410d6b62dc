/*
 * Exercises a 2D texture from creation to destruction: filling its pixels, uploading them, storing
 * and loading them, streaming them from a file and reloading. A recording device stands in for the
 * global one, so uploads, sampler changes and releases land in vectors that the tests inspect. A
 * typical test sizes the texture, writes texels through a writable image, calls Apply or starts a
 * stream, and compares the recorded calls with expected IDs, sizes and bytes. The device, its caps
 * and the upload manager are global state, so they are put back before a test ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxPluginEvents.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureUploadRequest.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Math/HDRDecodeValues.h"
#include "Runtime/Graphics/TextureIdRegistry.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/Shaders/PropertySheetTesting.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialize/TypelessData.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"
#include "Tests/Support/Graphics/SynchronousAsyncUploadManager.h"
#include "Tests/Support/TempFolder.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace texture2d_tests
{
using Bytes = std::vector<uint8_t>;

// Keeps the texture calls that reach the device.
class TextureCallDevice final : public orvan::test::RecordingGfxDevice
{
public:
    // The bytes are copied during the call because the caller may free its buffer right after it,
    // as happens with padded copies. Tests must therefore read the stored bytes and not follow the
    // pointer kept in the stored description.
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override
    {
        const uint8_t* data = static_cast<const uint8_t*>(desc.data);
        uploads.push_back({texture, desc, Bytes(data, data + desc.dataSize)});
    }
    // The two vectors grow together, so entry i of both belongs to the same call.
    void ApplySamplerSettings(TextureID texture, const GfxSamplerDesc& sampler) override
    {
        samplerTextures.push_back(texture);
        samplers.push_back(sampler);
    }
    void ReleaseTexture(TextureID texture) override { released.push_back(texture); }
    // Keeps the description without copying its pixels, so tests may rely on its sizes but not on
    // its data pointer.
    void LoadTexture2DRegion(TextureID texture, const TextureRegionUploadDesc& desc) override { regions.push_back({texture, desc}); }
    std::vector<std::pair<TextureID, TextureRegionUploadDesc>> regions;
    struct Upload
    {
        TextureID texture;
        TextureUploadDesc desc;
        Bytes bytes;
    };
    std::vector<Upload> uploads;
    std::vector<TextureID> samplerTextures;
    std::vector<GfxSamplerDesc> samplers;
    std::vector<TextureID> released;
};

// Gives each test a texture and a recording device. The device is installed before the texture is
// created and removed after it is deleted, so calls made at either end of its life are recorded
// too.
class Texture2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        savedNpot = GetGraphicsCaps().npotSupport;
        // Set here so that results do not depend on what an earlier test or the platform left.
        // Tests that want odd sizes padded set it to 0 themselves.
        GetGraphicsCaps().npotSupport = 2;
        texture = CreateObject<Texture2D>();
    }
    void TearDown() override
    {
        // A test that deletes the texture itself must set the pointer to null, or it would be
        // deleted twice. This has to run while the recording device is still installed.
        if (texture != nullptr)
            DeleteObject(texture);
        GetGraphicsCaps().npotSupport = savedNpot;
        SetGfxDeviceInstance(previous);
    }

    // A 4 x 2 RGBA32 texture whose texel i has bytes (i, 2i, 3i, 255).
    static void MakeChecker(Texture2D& target)
    {
        // An ASSERT in a helper leaves the helper alone, so the calling test would carry on after
        // a failure here.
        ASSERT_TRUE(target.InitTexture(4, 2, kTexFormatRGBA32, 0, 1));
        ImageReference image;
        ASSERT_TRUE(target.GetWritableImage(image, 0, 0));
        for (int i = 0; i < 8; ++i)
        {
            // Rows are stepped by the image's own row size. Texel 5 is row 1, column 1; with
            // 16-byte rows it starts at byte 20 and its third byte holds 15, a value that later
            // tests look up.
            uint8_t* texel = static_cast<uint8_t*>(image.data) + (i / 4) * image.rowBytes + (i % 4) * 4;
            texel[0] = uint8_t(i);
            texel[1] = uint8_t(2 * i);
            texel[2] = uint8_t(3 * i);
            texel[3] = 255;
        }
    }

    TextureCallDevice device;
    // The device that was global before the test, handed back in TearDown.
    GfxDevice* previous = nullptr;
    int32_t savedNpot = 0;
    Texture2D* texture = nullptr;
};

TEST_F(Texture2DTest, InitTextureRulesAndTexts)
{
    // A null message marks a case that must succeed silently. The mip count is compared for those
    // cases alone.
    struct Case
    {
        int32_t width, height, format, flags, mips;
        bool ok;
        const char* message;
        int32_t mipCount;
    };
    // 16384 is the largest side accepted. A count of -1 with the mip flag asks for the full chain:
    // 256 x 64 goes 256, 128, 64, 32, 16, 8, 4, 2, 1, which is 9 levels. Asking for 20, more than
    // exist, gives a single level, and so does -1 without the flag.
    const Case cases[] = {
        {16384, 1, kTexFormatAlpha8, 0, 1, true, nullptr, 1},
        {16385, 1, kTexFormatAlpha8, 0, 1, false, "Texture has out of range width / height", 0},
        {-1, 4, kTexFormatRGBA32, 0, 1, false, "Texture has out of range width / height", 0},
        {4, 4, 999, 0, 1, false, "Invalid texture format (999) for Texture2D", 0},
        {256, 64, kTexFormatRGBA32, Texture2D::kMipChain, -1, true, nullptr, 9},
        {256, 64, kTexFormatRGBA32, Texture2D::kMipChain, 20, true, nullptr, 1},
        {256, 64, kTexFormatRGBA32, 0, -1, true, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        // The same texture is initialised again for each case, so a success also has to replace
        // the pixels of the one before.
        EXPECT_EQ(texture->InitTexture(c.width, c.height, c.format, c.flags, c.mips), c.ok) << c.width;
        if (c.message != nullptr)
            EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{c.message}));
        else
        {
            EXPECT_EQ(log.Count(), 0u);
            EXPECT_EQ(texture->GetMipCount(), c.mipCount) << c.width << " " << c.mips;
            ASSERT_NE(texture->GetTexData(), nullptr);
            // New pixels are filled with 0xCD, one texel more than the images need.
            EXPECT_EQ(texture->GetTexData()->pixels.size(), texture->GetImageSize() + GetTextureFormatBytesPerPixel(c.format));
            // For 16384 x 1 Alpha8 the store holds 16385 bytes, and the fill shows that new pixels
            // are not zero: callers have to write them before use.
            EXPECT_EQ(texture->GetTexData()->pixels[0], 0xCD);
        }
    }
    // A failed init leaves the texture as it was.
    EXPECT_EQ(texture->GetDataWidth(), 256);
}

TEST_F(Texture2DTest, SamplerSettersSendOnlyChanges)
{
    MakeChecker(*texture);
    // Drops what creating the texture may have sent, so the counts below start from zero.
    device.samplerTextures.clear();
    // These four values are the ones a new texture already has, so none of the setters may reach
    // the device.
    texture->SetFilterMode(1);
    texture->SetAnisoLevel(1);
    texture->SetMipMapBias(0.0f);
    texture->SetWrapMode(0);
    EXPECT_TRUE(device.samplerTextures.empty());
    // The first call changes the filter and is sent; the second finds it already set and is not.
    texture->SetFilterMode(0);
    texture->SetFilterMode(0);
    EXPECT_EQ(device.samplerTextures.size(), 1u);
    // U and V match but W differs: re-applied.
    texture->GetSettingsForWriting().m_WrapU = texture->GetSettingsForWriting().m_WrapV = 1;
    // The fields were written directly, which sends nothing. The setter has to compare all three
    // axes: looking at U and V alone, it would see 1 already there and leave W at 0.
    texture->SetWrapMode(1);
    EXPECT_EQ(device.samplerTextures.size(), 2u);
    EXPECT_EQ(texture->GetSettings().m_WrapW, 1);
    ASSERT_FALSE(device.samplers.empty());
    EXPECT_EQ(device.samplers.back().filter, 0);
    // The sampler must be set on the ID the texture is bound by, so the latest call is checked
    // against it.
    EXPECT_EQ(device.samplerTextures.back(), texture->GetTextureID());
}

TEST_F(Texture2DTest, ApplyUploadsThePixelsAndDiscardingKeepsTheDeviceTexture)
{
    MakeChecker(*texture);
    // The second argument says whether to drop the CPU pixels after the upload; here they stay.
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureCallDevice::Upload& upload = device.uploads[0];
    EXPECT_EQ(upload.texture, texture->GetTextureID());
    EXPECT_EQ(upload.desc.width, 4u);
    EXPECT_EQ(upload.desc.height, 2u);
    EXPECT_EQ(upload.desc.mipCount, 1u);
    // 4 * 2 * 4 bytes: the spare texel at the end of the store is not sent.
    EXPECT_EQ(upload.bytes.size(), 32u);
    // The third byte of texel 5, which is 3 * 5.
    EXPECT_EQ(upload.bytes[4 * 5 + 2], 15);
    EXPECT_TRUE(texture->IsUploaded());
    EXPECT_EQ(FindTextureByID(texture->GetTextureID()), texture);
    EXPECT_NE(texture->GetTexData(), nullptr);
    EXPECT_FLOAT_EQ(texture->GetTexelSize().x, 0.25f);

    // The upload has to come before the discard, since these pixels are its source. A second
    // upload is recorded and the store is gone afterwards.
    texture->Apply(false, true);
    EXPECT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(texture->GetTexData(), nullptr);
    // Neither tells the device its pixels stay: the discarded ones are freed, and a readable texture's may be
    // written again by a script before a device that reads later has read them.
    EXPECT_EQ(device.uploads[0].desc.flags & kTextureUploadAlways, 0u);
    EXPECT_EQ(device.uploads[1].desc.flags & kTextureUploadAlways, 0u);
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_TRUE(texture->IsDataDiscarded());
    // With no CPU pixels and no file behind it, the device now holds the last copy of the image.
    EXPECT_FALSE(texture->CanReloadData());
    device.released.clear();
    // Without being forced, the release must leave such a texture alone, because nothing could
    // fill it again. A forced release is covered by the padded-texture test.
    texture->ReleaseFromDevice(false);
    EXPECT_TRUE(device.released.empty());
    EXPECT_TRUE(texture->IsUploaded());

    orvan::test::LogCapture log;
    // There are no pixels to send, so the call ends in a message.
    texture->UploadTexture(false);
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"No texture data available to upload"}));
}

TEST_F(Texture2DTest, TheCpuCopyGoesIntoAnImageAndWithoutOneTheTextureIsNotAccessible)
{
    MakeChecker(*texture);
    std::vector<uint8_t> pixels(32, 0);
    ImageReference image;
    // The image wraps the caller's vector and does not own it: 4 texels of 4 bytes give rows of
    // 16, two rows fill the 32 bytes.
    InitImageReference(image, 4, 2, 16, kTexFormatRGBA32, pixels.data());
    // Called through the base type and as const, so the copy must work without write access to the
    // texture.
    const Texture& asTexture = *texture;
    EXPECT_TRUE(asTexture.CopyToImage(image, 0, false, 0));
    // Texels 5 and 7 lie in the second row, so they also show that rows keep their order: 3 * 5 =
    // 15 and 2 * 7 = 14.
    EXPECT_EQ(pixels[4 * 5 + 2], 15);
    EXPECT_EQ(pixels[4 * 7 + 1], 14);

    // Discarding the pixels leaves the copy without a source, and the same call now refuses.
    texture->Apply(false, true);
    orvan::test::LogCapture log;
    EXPECT_FALSE(asTexture.CopyToImage(image, 0, false, 0));
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Texture is not accessible."}));
}

TEST_F(Texture2DTest, SharedPixelsAreCopiedBeforeTheFirstWrite)
{
    MakeChecker(*texture);
    Texture2D* copy = CreateObject<Texture2D>();
    ASSERT_TRUE(copy->InitTexture(4, 2, kTexFormatRGBA32, 0, 1));
    ASSERT_TRUE(copy->SetSharedTextureData(texture->GetTexData()));
    // Both textures point at one store at this stage; sharing alone copies nothing.
    EXPECT_EQ(copy->GetTexData(), texture->GetTexData());
    ImageReference image;
    // This call has to make the copy, before it hands out the pointer: a later write through a raw
    // pointer cannot be noticed by the texture.
    ASSERT_TRUE(copy->GetWritableImage(image, 0, 0));
    static_cast<uint8_t*>(image.data)[0] = 200;
    EXPECT_NE(copy->GetTexData(), texture->GetTexData());
    // Texel 0 was written with a red of 0, so 200 here would mean the write had reached the shared
    // store.
    EXPECT_EQ(texture->GetTexData()->pixels[0], 0);
    EXPECT_EQ(copy->GetUpdateCount(), 1);
    DeleteObject(copy);
}

TEST_F(Texture2DTest, RebuildMipMapAveragesLevelsAndRefusesCompressedFormats)
{
    // A 2 x 2 Alpha8 chain is 4 bytes of level 0 followed by the single byte of level 1.
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatAlpha8, Texture2D::kMipChain, -1));
    ImageReference image;
    ASSERT_TRUE(texture->GetWritableImage(image, 0, 0));
    uint8_t* level0 = static_cast<uint8_t*>(image.data);
    level0[0] = 0;
    level0[1] = 100;
    level0[image.rowBytes] = 100;
    level0[image.rowBytes + 1] = 200;
    texture->RebuildMipMap();
    // Byte 4 is the 1 x 1 level: (0 + 100 + 100 + 200) / 4 = 100.
    EXPECT_EQ(texture->GetTexData()->pixels[4], 100);

    // Initialising the same texture again replaces its format. Averaging works on texels, which
    // block-compressed data does not expose, so the rebuild is refused with a message.
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatETC2_RGBA8, Texture2D::kMipChain, -1));
    orvan::test::LogCapture log;
    texture->RebuildMipMap();
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Rebuilding mipmaps of compressed textures is not supported"}));
}

// The stored bytes of a 2 x 1 RGBA32 texture named "t", written by hand.
Bytes HandMadeTexture(int32_t colorSpace, int32_t storedBytes = 8)
{
    Bytes bytes;
    // Low byte first, so 1 becomes 1, 0, 0, 0. The words have to follow the stored field order
    // exactly, as nothing in the data names them.
    auto word = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    // The length of the name. Its one character is then padded with three zeros to a multiple of
    // 4.
    word(1);
    bytes.insert(bytes.end(), {'t', 0, 0, 0}); // "m_Name", padded
    word(4);                                   // m_ForcedFallbackFormat
    bytes.insert(bytes.end(), {0, 0, 0, 0});   // m_DownscaleFallback, align
    word(2);                                   // m_Width
    word(1);                                   // m_Height
    // 2 * 1 texels of 4 bytes.
    word(8);                                   // m_CompleteImageSize
    word(4);                                   // m_TextureFormat
    word(1);                                   // m_MipCount
    // Two one-byte flags, then two zeros that bring the next word back to a multiple of 4.
    bytes.insert(bytes.end(), {1, 0, 0, 0});   // m_IsReadable, m_StreamingMipmaps, align
    word(0);                                   // m_StreamingMipmapsPriority
    word(1);                                   // m_ImageCount
    word(2);                                   // m_TextureDimension
    word(0);                                   // m_FilterMode
    word(1);                                   // m_Aniso
    word(0);                                   // m_MipBias
    word(1);                                   // m_WrapU
    word(1);                                   // m_WrapV
    word(1);                                   // m_WrapW
    word(0);                                   // m_LightmapFormat
    word(uint32_t(colorSpace));                // m_ColorSpace
    // Just this length changes with the parameter; the eight pixel bytes below are written
    // regardless, which lets a test store a length that disagrees with the image size.
    word(uint32_t(storedBytes));               // image data
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    // An empty stream reference: the pixels are the ones stored inline above.
    word(0);                                   // m_StreamData offset
    word(0);                                   // size
    word(0);                                   // path
    return bytes;
}

TEST_F(Texture2DTest, BinaryTransfersMatchAHandMadeFixture)
{
    {
        orvan::test::MemoryReadTransfer read(HandMadeTexture(2));
        texture->TransferRead(read);
        EXPECT_FALSE(read.HadError());
    }
    EXPECT_STREQ(texture->GetName(), "t");
    EXPECT_EQ(texture->GetDataWidth(), 2);
    EXPECT_EQ(texture->GetDataHeight(), 1);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(texture->GetSettings().m_WrapW, 1);
    // A stored colour space of 2 reads back as 1.
    EXPECT_EQ(texture->GetStoredColorSpace(), 1);
    ASSERT_NE(texture->GetTexData(), nullptr);
    // The store may be longer than the image, so the comparison stops after the 8 stored bytes.
    EXPECT_EQ(Bytes(texture->GetTexData()->pixels.begin(), texture->GetTexData()->pixels.begin() + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

    orvan::test::MemoryWriteTransfer write;
    texture->TransferWrite(write);
    // The fixture was read with colour space 2, which became 1 on the way in. Writing therefore
    // gives the fixture for 1, with the other bytes unchanged.
    EXPECT_EQ(write.Bytes(), HandMadeTexture(1));
}

TEST_F(Texture2DTest, DamagedStoredSizesLoadWithoutPixels)
{
    orvan::test::LogCapture log;
    // One image of 8 bytes is declared but the length says 6. The loader must notice before it
    // uses the bytes as pixels, and leave the texture without a store.
    orvan::test::MemoryReadTransfer read(HandMadeTexture(0, 6));
    texture->TransferRead(read);
    EXPECT_TRUE(read.HadError());
    EXPECT_EQ(texture->GetTexData(), nullptr);
    // The failed read also reports the stream as corrupted.
    EXPECT_EQ(log.FirstLines(),
              (std::vector<std::string>{"Texture2D data (2x1, format 4, 1 mips, 1 images of 8 bytes, 6 bytes stored) is damaged: its pixel "
                                        "bytes do not match its image size and count; it is loaded without pixels",
                                        "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!"}));
}
}

namespace texture2d_tests
{
TEST_F(Texture2DTest, TexturesTheDeviceCannotHoldAtTheirSizeAreUploadedPadded)
{
    // From here the device counts as unable to hold 3 x 2, so the reported width becomes 4 while
    // the height, already a power of two, stays 2.
    GetGraphicsCaps().npotSupport = 0;
    ASSERT_TRUE(texture->InitTexture(3, 2, kTexFormatRGBA32, 0, 1));
    EXPECT_EQ(texture->GetWidth(), 4);
    EXPECT_EQ(texture->GetHeight(), 2);
    ImageReference image;
    ASSERT_TRUE(texture->GetWritableImage(image, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            uint8_t* texel = static_cast<uint8_t*>(image.data) + y * image.rowBytes + x * 4;
            // Greys of 0, 10, 20 in the first row and 30, 40, 50 in the second, so a texel that
            // lands in the wrong place shows at once.
            texel[0] = texel[1] = texel[2] = uint8_t(10 * (y * 3 + x));
            texel[3] = 255;
        }
    // Must be read before Apply: once the unscaled copy is in use, GetTextureID returns that
    // copy's ID instead.
    const TextureID own = texture->GetTextureID();
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 2u);
    // The filtered copy under the texture's own id, the unscaled one padded by its edges under the second.
    EXPECT_EQ(device.uploads[0].texture, own);
    EXPECT_EQ(device.uploads[0].desc.width, 4u);
    EXPECT_TRUE(texture->IsUnscaledInUse());
    EXPECT_NE(texture->GetTextureID(), own);
    EXPECT_EQ(device.uploads[1].texture, texture->GetTextureID());
    EXPECT_EQ(device.uploads[1].desc.width, 4u);
    // Both are copies freed once handed over: neither tells the device its data stays.
    EXPECT_EQ(device.uploads[0].desc.flags & kTextureUploadAlways, 0u);
    EXPECT_EQ(device.uploads[1].desc.flags & kTextureUploadAlways, 0u);
    const Bytes& unscaled = device.uploads[1].bytes;
    // Guards the indexing below, which reaches into the second 16-byte row.
    ASSERT_GE(unscaled.size(), 32u);
    // The third texel is repeated in the added column: 0, 10, 20 becomes 0, 10, 20, 20.
    const uint8_t row0[4] = {0, 10, 20, 20};
    const uint8_t row1[4] = {30, 40, 50, 50};
    for (int x = 0; x < 4; ++x)
    {
        // Steps of 4 bytes compare the red channel alone, which is enough as the texels are grey.
        EXPECT_EQ(unscaled[size_t(x) * 4], row0[x]) << x;
        EXPECT_EQ(unscaled[16 + size_t(x) * 4], row1[x]) << x;
    }
    // Measured against the 3 real texels and not the padded 4, so shaders stepping by it move by
    // one real texel.
    EXPECT_FLOAT_EQ(texture->GetTexelSize().x, 1.0f / 3.0f);
    EXPECT_EQ(FindTextureByID(texture->GetTextureID()), texture);

    // Deleting the device textures releases both.
    device.released.clear();
    // Forced, unlike the earlier call with false. Both device textures go, the texture's own
    // first, and it returns to using its own ID.
    texture->ReleaseFromDevice(true);
    EXPECT_EQ(device.released, (std::vector<TextureID>{own, device.uploads[1].texture}));
    EXPECT_FALSE(texture->IsUnscaledInUse());
}

TEST_F(Texture2DTest, CompressedTexturesOffTheirBlockGridArePaddedByBlocksAndDecodedForTheFilteredCopy)
{
    // The caps still allow odd sizes here, so the padding comes from the 4 x 4 blocks: 6 is
    // rounded up to 8. The pixels keep their initial fill because formats and sizes are what is
    // compared.
    ASSERT_TRUE(texture->InitTexture(6, 6, kTexFormatETC2_RGBA8, 0, 1));
    EXPECT_EQ(texture->GetWidth(), 8);
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 2u);
    // Scaling needs single texels, so the filtered copy is decoded to RGBA32. The unscaled one can
    // stay compressed, as whole blocks are added at its edges.
    EXPECT_EQ(device.uploads[0].desc.format, GetGraphicsFormatForTextureFormat(kTexFormatRGBA32, false));
    EXPECT_EQ(device.uploads[0].desc.width, 8u);
    EXPECT_EQ(device.uploads[1].desc.format, GetGraphicsFormatForTextureFormat(kTexFormatETC2_RGBA8, false));
    EXPECT_EQ(device.uploads[1].desc.width, 8u);
    // 8 x 8 is 2 * 2 blocks of 16 bytes, 64 in total.
    EXPECT_EQ(device.uploads[1].bytes.size(), ComputeImageByteSize(8, 8, kTexFormatETC2_RGBA8));
}
}

namespace texture2d_tests
{
TEST_F(Texture2DTest, StreamUploadsNeedStreamDataAndARequest)
{
    MakeChecker(*texture);
    // The stream data has no path yet, so there is nothing to start from.
    EXPECT_FALSE(texture->TryAsyncStreamUpload());
    // A path alone is not enough: PrepareLoadedAsset, which the streaming tests below call first,
    // has not run, so no request exists to finish.
    texture->GetStreamDataForWriting().path = "/nowhere/sharedassets0.resS";
    orvan::test::LogCapture log;
    EXPECT_FALSE(texture->TryAsyncStreamUpload());
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"No texture data available. Please mark the texture readable or don't instantiate it."}));
    // The message carries the texture's instance ID, which ties it to the object at fault.
    EXPECT_EQ(log.Entries()[0].instanceID, texture->GetInstanceID());
}

TEST_F(Texture2DTest, GlobalSettingsReachEveryLiveTexture)
{
    // The hooks go in before the global setters are called, as the setters have to reach textures
    // that already exist.
    InstallLoadedTextureHooks();
    // 64, 32, 16, 8, 4, 2, 1: all 7 levels.
    ASSERT_TRUE(texture->InitTexture(64, 64, kTexFormatRGBA32, Texture2D::kMipChain, 7));
    texture->SetAnisoLevel(1);
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);

    device.samplerTextures.clear();
    device.samplers.clear();
    SetAnisoFilteringMode(2);
    ASSERT_FALSE(device.samplers.empty());
    // Mode 2 raises the texture's level of 1 to 9 on the device. Going back to mode 1 sends 1
    // again, so the texture's own setting was never overwritten.
    EXPECT_EQ(device.samplers.back().anisoLevel, 9);
    SetAnisoFilteringMode(1);
    EXPECT_EQ(device.samplers.back().anisoLevel, 1);

    // A new master limit releases the textures with mips and uploads them again without their top levels.
    device.released.clear();
    // Two top levels are skipped: 64 becomes 16 and 7 levels become 5. The upload can be repeated
    // because Apply kept the CPU pixels.
    SetMasterTextureLimit(2, true);
    EXPECT_EQ(device.released, (std::vector<TextureID>{texture->GetTextureID()}));
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[1].desc.width, 16u);
    EXPECT_EQ(device.uploads[1].desc.mipCount, 5u);
    // Unchanged, nothing happens even with reload.
    SetMasterTextureLimit(2, true);
    EXPECT_EQ(device.uploads.size(), 2u);
    // The limit is global, so it goes back to 0 for the tests that follow, without asking for a
    // reload.
    SetMasterTextureLimit(0, false);
}

TEST_F(Texture2DTest, ARestoredDeviceGetsEveryTextureAgain)
{
    InstallLoadedTextureHooks();
    MakeChecker(*texture);
    // Keeping the CPU pixels gives the restore something to upload from.
    texture->Apply(false, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    device.released.clear();
    RestoreDeviceResources(4);
    // The ID is read after the restore and still equals the released one, so whoever holds that ID
    // need not be told of the restore.
    EXPECT_EQ(device.released, (std::vector<TextureID>{texture->GetTextureID()}));
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[1].desc.width, 4u);
    EXPECT_TRUE(texture->IsUploaded());
}
}

namespace texture2d_tests
{
// Big- or little-endian 32-bit words.
void PutWord(Bytes& bytes, uint32_t value, bool bigEndian)
{
    // The value 1 becomes 0, 0, 0, 1 in big-endian order and 1, 0, 0, 0 in little-endian.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

TEST_F(Texture2DTest, ConvertingReadsTakeTheCurrentLayout)
{
    MakeChecker(*texture);
    texture->SetName("checker");
    // The tree describes the layout that the bytes below are written in. A converting read finds
    // its fields through such a tree, so the two must come from the same layout.
    const TypeTree tree = orvan::test::DescribedTypeTree("Texture2D", [&](TypeTreeBuilderTransfer& builder) { texture->TransferTypeTree(builder); });
    orvan::test::MemoryWriteTransfer write;
    texture->TransferWrite(write);
    orvan::test::StoredObject stored(tree, write.Bytes());
    Texture2D* read = CreateObject<Texture2D>();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { read->TransferConvertingRead(transfer); }, "Texture2D");
    EXPECT_STREQ(read->GetName(), "checker");
    EXPECT_EQ(read->GetDataWidth(), 4);
    EXPECT_EQ(read->GetDataHeight(), 2);
    EXPECT_EQ(read->GetMipCount(), 1);
    ASSERT_NE(read->GetTexData(), nullptr);
    // Limited to the 8 texels of 4 bytes; what lies past the image in either store is not part of
    // the data.
    EXPECT_EQ(Bytes(read->GetTexData()->pixels.begin(), read->GetTexData()->pixels.begin() + 32),
              Bytes(texture->GetTexData()->pixels.begin(), texture->GetTexData()->pixels.begin() + 32));
    DeleteObject(read);
}

TEST_F(Texture2DTest, ConvertingReadsOfVersionOneAndBigEndianData)
{
    // Version 1 kept a "m_MipMap" flag instead of a count.
    auto oldLayout = [](TypeTreeBuilderTransfer& builder) {
        builder.SetVersion(1);
        // The image size comes before the format in this layout, and the loop that writes the
        // bytes has to use the same order.
        for (const char* name : {"m_Width", "m_Height", "m_CompleteImageSize", "m_TextureFormat"})
            builder.TransferValue(name, "int", nullptr, 4, 0);
        builder.TransferValue("m_MipMap", "bool", nullptr, 1, 0);
        // Pads the one-byte flag to 4 bytes, matching the three zeros written after it below.
        builder.Align();
        builder.TransferValue("m_ImageCount", "int", nullptr, 4, 0);
        int32_t count = 0;
        TransferTypeless(builder, "image data", count);
    };
    const TypeTree tree = orvan::test::DescribedTypeTree("Texture2D", oldLayout);
    // The last field is the mip count expected after the flag has been turned into a count: 1
    // means a full chain, 0 a single level.
    struct Case
    {
        bool bigEndian;
        int32_t width, height, format, imageSize;
        uint8_t mipMap;
        Bytes pixels, expected;
        int32_t mips;
    };
    const Case cases[] = {
        // A 4 x 4 Alpha8 chain: 16 + 4 + 1 bytes, three levels.
        {false, 4, 4, kTexFormatAlpha8, 21, 1, Bytes(21, 7), Bytes(21, 7), 3},
        // 16-bit texels swap their bytes.
        {true, 2, 1, kTexFormatRGB565, 4, 0, Bytes{0x12, 0x34, 0x56, 0x78}, Bytes{0x34, 0x12, 0x78, 0x56}, 1},
        // The 32-bit float words of format 6 are reversed.
        {true, 1, 1, kTexFormatARGBFloat, 16, 0, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         Bytes{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}, 1},
    };
    for (const Case& c : cases)
    {
        Bytes bytes;
        for (int32_t v : {c.width, c.height, c.imageSize, c.format})
            PutWord(bytes, uint32_t(v), c.bigEndian);
        // The flag and its padding are single bytes, so they are the same in either byte order.
        bytes.insert(bytes.end(), {c.mipMap, 0, 0, 0});
        PutWord(bytes, 1, c.bigEndian);
        PutWord(bytes, uint32_t(c.pixels.size()), c.bigEndian);
        bytes.insert(bytes.end(), c.pixels.begin(), c.pixels.end());
        // Seven 4-byte fields come before the pixels. With 21 pixel bytes that makes 49, padded
        // here to 52.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        orvan::test::StoredObject stored(tree, bytes, c.bigEndian);
        Texture2D* read = CreateObject<Texture2D>();
        orvan::test::LogCapture log;
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { read->TransferConvertingRead(transfer); }, "Texture2D");
        // Reading an old layout is normal, so the conversion must not log.
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        EXPECT_EQ(read->GetDataWidth(), c.width);
        EXPECT_EQ(read->GetTextureFormat(), c.format);
        EXPECT_EQ(read->GetMipCount(), c.mips) << c.format;
        ASSERT_NE(read->GetTexData(), nullptr);
        // The swap follows the size of the texel's parts: pairs for RGB565, groups of four for
        // floats. Treating a 16-bit texel as a 32-bit word would also exchange neighbouring
        // texels.
        EXPECT_EQ(Bytes(read->GetTexData()->pixels.begin(), read->GetTexData()->pixels.begin() + c.expected.size()), c.expected) << c.format;
        DeleteObject(read);
    }
}
}

namespace texture2d_tests
{
TEST_F(Texture2DTest, BindingInfoSnapshotsTheTexture)
{
    TextureBindingInfo info;
    // A leftover ID, to show that a null texture clears it rather than leaving the previous
    // binding in place.
    info.textureID = 99;
    FillTextureBindingInfo(info, nullptr, true);
    EXPECT_EQ(info.textureID, 0u);
    MakeChecker(*texture);
    // The usage mode has to be set before the snapshot, which derives the HDR decode values from
    // it.
    texture->SetUsageMode(2);
    FillTextureBindingInfo(info, texture, true);
    EXPECT_EQ(info.textureID, texture->GetTextureID());
    EXPECT_EQ(info.dimension, int32_t(kTexDim2D));
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 2);
    // 1 / 4 and 1 / 2, from the 4 x 2 size.
    EXPECT_FLOAT_EQ(info.texelSizeX, 0.25f);
    EXPECT_FLOAT_EQ(info.texelSizeY, 0.5f);
    EXPECT_EQ(info.hdrDecode, GetTextureHDRDecodeValues(2, false));
}

TEST_F(Texture2DTest, ExternalImagesGoStraightToTheDeviceOnlyWithoutCpuPixels)
{
    MakeChecker(*texture);
    Bytes pixels(32, 9);
    ImageReference image;
    InitImageReference(image, 4, 2, 16, kTexFormatRGBA32, pixels.data());
    // While the texture has CPU pixels the call refuses, since writing to the device alone would
    // leave the two copies different.
    EXPECT_FALSE(texture->UploadExternalImage(image, 1));
    texture->Apply(false, true);
    ASSERT_EQ(device.uploads.size(), 1u);
    // Sent as a region of the existing device texture, so it appears among the regions and the
    // upload count is not touched.
    EXPECT_TRUE(texture->UploadExternalImage(image, 1));
    ASSERT_EQ(device.regions.size(), 1u);
    EXPECT_EQ(device.regions[0].first, texture->GetTextureID());
    EXPECT_EQ(device.regions[0].second.dataSize, 32u);
    ImageReference wrongSize;
    InitImageReference(wrongSize, 2, 2, 8, kTexFormatRGBA32, pixels.data());
    // 2 x 2 does not match the 4 x 2 texture, so the image is turned down although its format
    // fits.
    EXPECT_FALSE(texture->UploadExternalImage(wrongSize, 1));
}
}

namespace texture2d_tests
{
TEST_F(Texture2DTest, OnlyTexture2DObjectsHavePendingUploads)
{
    // A null pointer, a texture with no load running and another texture type all give the invalid
    // handle, so callers can ask without checking first.
    EXPECT_EQ(GetPendingUpload(nullptr), kInvalidAsyncUploadHandle);
    EXPECT_EQ(GetPendingUpload(texture), kInvalidAsyncUploadHandle);
    Cubemap* cubemap = CreateObject<Cubemap>();
    EXPECT_EQ(GetPendingUpload(cubemap), kInvalidAsyncUploadHandle);
    DeleteObject(cubemap);
}
}

namespace texture2d_tests
{
TEST_F(Texture2DTest, StreamedTexturesTheDeviceCannotHoldAtTheirSizeArePaddedByTheLoad)
{
    GetGraphicsCaps().npotSupport = 0;
    orvan::test::TempFolder folder;
    const std::string path = (folder / "sharedassets0.resS").string();
    {
        std::ofstream out(path, std::ios::binary);
        // Six grey texels from 0 to 50, 24 bytes. The enclosing block closes the file, so the
        // bytes are on disk before the load starts.
        for (int i = 0; i < 6; ++i)
        {
            const char texel[4] = {char(10 * i), char(10 * i), char(10 * i), char(255)};
            out.write(texel, 4);
        }
    }
    ASSERT_TRUE(texture->InitTexture(3, 2, kTexFormatRGBA32, 0, 1));
    // Offset 0 and 3 * 2 * 4 = 24 bytes: the file holds the real image, and the padding has to be
    // added during the load.
    texture->GetStreamDataForWriting() = serialize::StreamingInfo{0, 24, core::string(path.c_str())};
    // Works without a background thread, so the upload can be complete by the time
    // TryAsyncStreamUpload returns.
    orvan::test::SynchronousAsyncUploadManager uploads(device);
    SetAsyncUploadManager(&uploads);
    const TextureID own = texture->GetTextureID();
    orvan::test::LogCapture log;
    // Starts the request that the next call completes; without it there would be nothing to
    // finish.
    texture->PrepareLoadedAsset();
    EXPECT_TRUE(texture->TryAsyncStreamUpload());
    // The manager is a local, so the global pointer to it must be cleared before it goes out of
    // scope.
    SetAsyncUploadManager(nullptr);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();

    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].texture, own);
    EXPECT_EQ(device.uploads[0].desc.width, 4u);
    EXPECT_TRUE(texture->IsUnscaledInUse());
    EXPECT_EQ(device.uploads[1].texture, texture->GetTextureID());
    const Bytes& unscaled = device.uploads[1].bytes;
    ASSERT_GE(unscaled.size(), 32u);
    // The real texels sit unscaled at the top left of the padded image.
    for (int x = 0; x < 3; ++x)
    {
        EXPECT_EQ(unscaled[size_t(x) * 4], uint8_t(10 * x)) << x;
        EXPECT_EQ(unscaled[16 + size_t(x) * 4], uint8_t(30 + 10 * x)) << x;
    }
    // Both IDs lead back to the texture, the padded copy's and its own.
    EXPECT_EQ(FindTextureByID(texture->GetTextureID()), texture);
    EXPECT_EQ(FindTextureByID(own), texture);
}
}

namespace texture2d_tests
{
TEST_F(Texture2DTest, ATextureDestroyedWhileItsLoadIsInFlightWaitsForTheLoad)
{
    orvan::test::TempFolder folder;
    const std::string path = (folder / "sharedassets0.resS").string();
    {
        std::ofstream out(path, std::ios::binary);
        // 4 * 4 texels of 4 bytes, one repeated value that is easy to recognise in the upload.
        const std::vector<char> texels(64, char(77));
        out.write(texels.data(), std::streamsize(texels.size()));
    }
    // The read manager is created after the file system and destroyed before it. The inner block
    // makes the upload manager go first of the three.
    CreateFileSystem();
    CreateAsyncReadManager();
    {
        TimeSlicedUploadManager uploads;
        SetAsyncUploadManager(&uploads);
        // Nothing is queued yet, so this pass uploads nothing and the one upload counted later
        // must come from the destruction.
        uploads.ProcessUploads(device, 2, AsyncUploadSettings{1, false});
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        texture->GetStreamDataForWriting() = serialize::StreamingInfo{0, 64, core::string(path.c_str())};
        texture->PrepareLoadedAsset();
        ASSERT_NE(texture->GetAsyncUploadHandle(), kInvalidAsyncUploadHandle);
        // Kept in a local, since the texture can no longer be asked once it is deleted.
        const AsyncUploadHandle handle = texture->GetAsyncUploadHandle();
        EXPECT_EQ(GetPendingUpload(texture), handle);
        // Nothing has been uploaded yet; destruction waits for the upload instead of leaving the load
        // to write into a freed texture.
        DeleteObject(texture);
        // Keeps TearDown from deleting it again.
        texture = nullptr;
        EXPECT_TRUE(TimeSlicedUploadManager::IsFinished(handle));
        ASSERT_EQ(device.uploads.size(), 1u);
        // The bytes match the file, so the wait saw the load through to its upload instead of
        // cancelling it.
        EXPECT_EQ(device.uploads[0].bytes, Bytes(64, 77));
        SetAsyncUploadManager(nullptr);
    }
    DestroyAsyncReadManager();
    DestroyFileSystem();
}
}

namespace texture2d_tests
{
TEST_F(Texture2DTest, OnlyTexturesWithoutCpuPixelsReloadFromTheirFile)
{
    MakeChecker(*texture);
    // The CPU pixels may hold changes that no file has, so a texture that still owns them is not
    // reloaded.
    EXPECT_FALSE(texture->ReloadFromFile());
    EXPECT_FALSE(texture->HasReloadableFile());
    texture->SetFilterMode(0);
    texture->Apply(false, true);
    // Drops the calls made by the filter change and Apply, so the one expected below can come from
    // the reload alone.
    device.samplerTextures.clear();
    // Made at run time, the texture has no file to read again; its settings are applied again.
    EXPECT_TRUE(texture->ReloadFromFile());
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(device.samplerTextures, (std::vector<TextureID>{texture->GetTextureID()}));
    EXPECT_FALSE(texture->CanReloadData());
}

// A texture used through its padded copy is bound by that copy's ID: destroying the texture
// empties global properties holding either ID.
TEST_F(Texture2DTest, DestroyingAPaddedTextureEmptiesGlobalPropertiesHoldingEitherID)
{
    // Has to exist before the property names are made further down.
    PropertyNameRegistryScope names;
    CreateSharedPassContext();
    GetGraphicsCaps().npotSupport = 0;
    ASSERT_TRUE(texture->InitTexture(3, 2, kTexFormatRGBA32, 0, 1));
    // Read on either side of Apply, GetTextureID gives the two different IDs that this test needs.
    const TextureID own = texture->GetTextureID();
    texture->Apply(false, false);
    ASSERT_TRUE(texture->IsUnscaledInUse());
    const TextureID unscaled = texture->GetTextureID();
    ShaderPropertySheet& globals = GetSharedPassContext()->properties;
    const FastPropertyName ownName = MakePropertyName("_OwnID");
    const FastPropertyName unscaledName = MakePropertyName("_UnscaledID");
    // One property for each ID, so clearing just the texture's current ID would leave the other
    // pointing at a released texture.
    globals.SetTextureId(ownName, own, kTexDim2D, 0);
    globals.SetTextureId(unscaledName, unscaled, kTexDim2D, 0);
    DeleteObject(texture);
    texture = nullptr;
    for (FastPropertyName name : {ownName, unscaledName})
    {
        // The properties themselves stay in the sheet; it is the ID in them that becomes 0.
        const int position = globals.FindProperty(name, kShaderPropTexture);
        ASSERT_GE(position, 0);
        EXPECT_EQ(globals.GetTextureValue(position).textureID, 0);
    }
    DestroySharedPassContext();
}
}

namespace texture2d_tests
{
// A streaming re-upload asks for no completion notice; it still counts as done once the manager has uploaded it.
TEST_F(Texture2DTest, AStreamingReuploadWithoutItsTopLevelCountsAsDoneOnceUploaded)
{
    orvan::test::TempFolder folder;
    const std::string path = (folder / "sharedassets0.resS").string();
    {
        std::ofstream out(path, std::ios::binary);
        // Five levels of RGBA32 from 16 x 16 to 1 x 1, 1364 bytes, the length given to the stream
        // data below.
        const std::vector<char> chain(1024 + 256 + 64 + 16 + 4, char(33));
        out.write(chain.data(), std::streamsize(chain.size()));
    }
    CreateFileSystem();
    CreateAsyncReadManager();
    {
        TimeSlicedUploadManager uploads;
        SetAsyncUploadManager(&uploads);
        const AsyncUploadSettings settings{1, false};
        uploads.ProcessUploads(device, 2, settings);
        ASSERT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kMipChain));
        ASSERT_EQ(texture->GetMipCount(), 5);
        // Describes the whole chain even though the top level is skipped, so the request itself
        // must start 1024 bytes further in.
        texture->GetStreamDataForWriting() = serialize::StreamingInfo{0, 1364, core::string(path.c_str())};
        ASSERT_TRUE(texture->RequestAsyncUploadWithSkip(1));
        const AsyncUploadHandle handle = texture->GetAsyncUploadHandle();
        // Nothing has driven the manager since the request, so the upload cannot have happened
        // yet.
        EXPECT_FALSE(texture->IsAsyncUploadDone()) << "not uploaded yet";
        // Drives the manager until this handle is finished, which makes the result independent of
        // how fast the file is read.
        uploads.WaitForUpload(device, handle, settings);
        EXPECT_TRUE(texture->IsAsyncUploadDone());
        // The flag is set by a notice, and none was asked for. The answer above must therefore
        // come from the manager's view of the handle, or a streaming re-upload would seem to run
        // forever.
        EXPECT_FALSE(texture->IsAsyncUploadDoneFlagSet()) << "no notice was asked for";
        ASSERT_EQ(device.uploads.size(), 1u);
        // One level skipped: 16 becomes 8.
        EXPECT_EQ(device.uploads[0].desc.width, 8u);
        SetAsyncUploadManager(nullptr);
    }
    DestroyAsyncReadManager();
    DestroyFileSystem();
}
}
