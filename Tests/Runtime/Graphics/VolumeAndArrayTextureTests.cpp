/*
 * Exercises volume and 2D-array textures from creating storage through mips, pixel reads and
 * upload to the stored form and back. The fixture installs a graphics device that records uploads,
 * so a test creates storage, calls Apply and then inspects the descriptor that reached the device.
 * Refusals are checked by return value or read error and by the captured log text. The storage
 * round trips write a texture to bytes, patch single bytes at computed offsets and read the result
 * into a fresh object. The last test builds an old layout by hand and reads it through the
 * converting transfer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Runtime/Graphics/LayeredTextureCaps.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace volume_array_tests
{
using Bytes = std::vector<uint8_t>;

// Stands in for the real device and keeps a copy of the descriptor, since the reference passed in
// need not outlive the call. Tests look at its sizes and counts and not at pixels, which a
// non-readable texture drops during Apply.
class VolumeRecordingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void LoadTexture3D(TextureID texture, const TextureUploadDesc& desc) override { uploads.push_back({texture, desc}); }
    void LoadTexture2DArray(TextureID texture, const TextureUploadDesc& desc) override { uploads.push_back({texture, desc}); }
    struct Upload
    {
        TextureID texture;
        TextureUploadDesc desc;
    };
    std::vector<Upload> uploads;
};

// Gives each test a new volume and a new array, both without storage, and a device with an empty
// upload list. The global device pointer is shared state, so it is saved and put back around the
// test.
class VolumeTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before CreateObject below, which needs the object system running.
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        volume = CreateObject<Texture3D>();
        array = CreateObject<Texture2DArray>();
    }
    // The textures are deleted while the recording device is still installed. The previous device
    // is put back before the `device` member is destroyed, so the global pointer never refers to a
    // dead object.
    void TearDown() override
    {
        DeleteObject(volume);
        DeleteObject(array);
        SetGfxDeviceInstance(previous);
    }

    LayeredTextureCaps caps;
    VolumeRecordingDevice device;
    GfxDevice* previous = nullptr;
    Texture3D* volume = nullptr;
    Texture2DArray* array = nullptr;
};

TEST_F(VolumeTextureTest, VolumeStorageChecksInOrderAndFillsAllLevelsPlusOneTexel)
{
    struct Case
    {
        int32_t width, height, depth, format, npot;
        const char* message;
    };
    // A null message marks a row that must succeed. The same 3x4x4 volume is refused at support
    // level 0 and accepted at 1, here without mips. The other rows use level 2, so that the size
    // restriction cannot hide the error they are after.
    const Case cases[] = {
        {3, 4, 4, kTexFormatRGBA32, 0, "NPOT Texture3D is not supported (3x4x4)"},
        {3, 4, 4, kTexFormatRGBA32, 1, nullptr},
        {4, 4, 4, 60, 2, "Invalid texture format (60) for Texture3D"},
        {4, 4, 4, 10, 2, "Texture3D does not support compressed formats (format 10)"},
        {4, 4, 4, 45, 2, "Texture3D does not support compressed formats (format 45)"},
        {4, 4, 4, 62, 2, nullptr},
        {4, 4, 4, 63, 2, nullptr},
        {2049, 1, 1, kTexFormatRGBA32, 2, "Texture3D has out of range width / height / depth (2049x1x1, max allowed 2048)"},
        {4, -4, 4, kTexFormatRGBA32, 2, "Texture3D has out of range width / height / depth (4x-4x4, max allowed 2048)"},
    };
    for (const Case& c : cases)
    {
        // Set for each row before the call, as CreateStorage consults the global caps.
        GetGraphicsCaps().npotSupport = c.npot;
        orvan::test::LogCapture log;
        EXPECT_EQ(volume->CreateStorage(c.width, c.height, c.depth, c.format, false), c.message == nullptr) << c.width << " " << c.format;
        if (c.message != nullptr)
        {
            ASSERT_EQ(log.Count(), 1u) << c.message;
            EXPECT_NE(log.ConsoleText().find(c.message), std::string::npos) << log.ConsoleText();
        }
    }
    GetGraphicsCaps().npotSupport = 2;
    ASSERT_TRUE(volume->CreateStorage(4, 4, 4, kTexFormatRGBA32, false));
    // 4 x 4 x 4 texels of 4 bytes. The loop reads on to byte 260: the buffer holds one more texel
    // than GetDataSize reports, and that one is filled as well.
    ASSERT_EQ(volume->GetDataSize(), 256u);
    for (uint64_t i = 0; i < 260; ++i)
        ASSERT_EQ(volume->GetImageData()[i], 0xCD) << i;
    EXPECT_EQ(volume->GetMipCount(), 1);
    ASSERT_TRUE(volume->CreateStorage(8, 8, 8, kTexFormatAlpha8, true));
    EXPECT_EQ(volume->GetMipCount(), 4);
    // Levels of 8, 4, 2 and 1 texels a side at one byte each, 585 in all. The extra texel is again
    // not counted.
    EXPECT_EQ(volume->GetDataSize(), 512u + 64u + 8u + 1u);
    orvan::test::LogCapture log;
    // Each side is within the limit of 2048, but the product is 2^33 bytes. It does not fit 32
    // bits, so the size has to be computed in 64 bits for the check to work.
    ASSERT_FALSE(volume->CreateStorage(2048, 2048, 2048, kTexFormatAlpha8, false));
    EXPECT_NE(log.ConsoleText().find("Texture3D (2048x2048x2048) is too large, currently up to 2GB is allowed"), std::string::npos);
    EXPECT_EQ(volume->GetDataSize(), 585u) << "the old buffer stays";
}

TEST_F(VolumeTextureTest, VolumeMipsPixelsAndUpload)
{
    ASSERT_TRUE(volume->CreateStorage(8, 8, 8, kTexFormatRGBA32, true));
    // Level 1 starts right behind the 2048 bytes of level 0 and has 4 x 4 x 4 = 64 texels. Red
    // counts up through them, so the last texel must read back as 63 / 255.
    const uint64_t mip1 = 8 * 8 * 8 * 4;
    uint8_t* data = volume->GetImageData();
    for (int i = 0; i < 64; ++i)
    {
        data[mip1 + i * 4 + 0] = uint8_t(i);
        data[mip1 + i * 4 + 1] = 0;
        data[mip1 + i * 4 + 2] = 255;
        data[mip1 + i * 4 + 3] = 255;
    }
    std::vector<ColorRGBAf> colors(64);
    ASSERT_TRUE(volume->GetPixels(colors.data(), 1));
    EXPECT_FLOAT_EQ(colors[63].r, 63.0f / 255.0f);
    EXPECT_FLOAT_EQ(colors[0].b, 1.0f);
    orvan::test::LogCapture log;
    // Four levels are numbered 0 to 3, which makes 4 the first invalid one.
    EXPECT_FALSE(volume->GetPixels(colors.data(), 4));
    EXPECT_NE(log.ConsoleText().find("Invalid mip level"), std::string::npos);
    EXPECT_FALSE(volume->GetPixels(nullptr, 0));

    // Must precede Apply, which uploads and then frees the pixels of a texture that is not
    // readable.
    volume->SetReadable(false);
    volume->Apply(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureUploadDesc& desc = device.uploads[0].desc;
    EXPECT_EQ(desc.dimension, kTexDim3D);
    // All four levels travel in one upload: 585 texels of 4 bytes, 2340 bytes.
    EXPECT_EQ(desc.dataSize, ComputeTexture3DByteSize(8, 8, 8, kTexFormatRGBA32, 4));
    EXPECT_EQ(desc.depth, 8u);
    EXPECT_EQ(desc.mipCount, 4u);
    EXPECT_TRUE(volume->IsUploaded());
    EXPECT_EQ(volume->GetImageData(), nullptr) << "a non-readable volume drops its pixels";
    // The log still holds the mip level error from above; clearing it leaves the next search with
    // the new message alone.
    log.Clear();
    // `colors` has room for 64 texels while level 0 has 512. The call must be refused before it
    // writes anything.
    EXPECT_FALSE(volume->GetPixels(colors.data(), 0));
    EXPECT_NE(log.ConsoleText().find("Texture has no data"), std::string::npos);
}

TEST_F(VolumeTextureTest, ArrayStorageChecksFillsExactlyAndRefusesCompressedMipRebuilds)
{
    struct Case
    {
        int32_t width, height, depth, format;
        const char* message;
    };
    // The messages quote the limits in force: 1024 for width and height, 16 for the slice count.
    // Zero is out of range as well, and 17 is the first count too many.
    const Case cases[] = {
        {4, 4, 2, 60, "Invalid texture format (60) for Texture2DArray"},
        {0, 4, 2, kTexFormatRGBA32, "Texture2DArray has out of range width (got 0 max supported 1024)"},
        {4, 2048, 2, kTexFormatRGBA32, "Texture2DArray has out of range height (got 2048 max supported 1024)"},
        {4, 4, 0, kTexFormatRGBA32, "Texture2DArray has out of range depth (got 0 max supported 16)"},
        {4, 4, 17, kTexFormatRGBA32, "Texture2DArray has out of range depth (got 17 max supported 16)"},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(array->CreateStorage(c.width, c.height, c.depth, c.format, false));
        EXPECT_NE(log.ConsoleText().find(c.message), std::string::npos) << log.ConsoleText();
    }
    ASSERT_TRUE(array->CreateStorage(4, 4, 3, kTexFormatRGBA32, true));
    // A slice holds its whole mip chain, 16 + 4 + 1 texels of 4 bytes or 84 bytes. Three slices
    // make 252.
    EXPECT_EQ(array->GetSliceSize(), (16u + 4u + 1u) * 4u);
    ASSERT_EQ(array->GetDataSize(), array->GetSliceSize() * 3);
    // Arrays start out as 0xFF where volumes start as 0xCD, and the check stops at the data size,
    // as no extra texel is expected here.
    for (uint64_t i = 0; i < array->GetDataSize(); ++i)
        ASSERT_EQ(array->GetImageData()[i], 0xFF);
    {
        orvan::test::LogCapture log;
        array->RebuildMips();
        EXPECT_EQ(log.Count(), 0u);
    }
    // Format 10 is refused for volumes but accepted for arrays, even with mips. What is refused is
    // rebuilding those mips afterwards.
    ASSERT_TRUE(array->CreateStorage(8, 8, 2, 10, true));
    orvan::test::LogCapture log;
    array->RebuildMips();
    EXPECT_NE(log.ConsoleText().find("Rebuilding mipmaps of compressed 2DArray textures is not supported"), std::string::npos);

    // With this capability bit cleared, a size and format that worked before must fail.
    GetGraphicsCaps().shaderCaps &= ~0x400u;
    log.Clear();
    EXPECT_FALSE(array->CreateStorage(4, 4, 2, kTexFormatRGBA32, false));
    EXPECT_NE(log.ConsoleText().find("Texture2DArray is not supported on this platform/GPU"), std::string::npos);
}

TEST_F(VolumeTextureTest, ArrayUploadCarriesItsSlicesAndDataSize)
{
    // One slice is 4 x 2 texels of 4 bytes, 32 bytes, and three slices give the 96 of the upload.
    // The descriptor carries the slice count as its depth.
    ASSERT_TRUE(array->CreateStorage(4, 2, 3, kTexFormatRGBA32, false));
    {
        orvan::test::LogCapture log;
        volume->RebuildMips();
        EXPECT_EQ(log.Count(), 0u) << "one mip, nothing to do";
    }
    array->Apply(true);
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureUploadDesc& desc = device.uploads[0].desc;
    EXPECT_EQ(desc.dimension, kTexDim2DArray);
    EXPECT_EQ(desc.sliceSize, 32u);
    EXPECT_EQ(desc.dataSize, 96u);
    EXPECT_EQ(desc.depth, 3u);
}

TEST_F(VolumeTextureTest, StoredVolumesRoundTripAndDamagedOnesAreRefused)
{
    ASSERT_TRUE(volume->CreateStorage(2, 2, 2, kTexFormatAlpha8, false));
    // The last of the eight bytes, so a read that stops short would lose the marker.
    volume->GetImageData()[7] = 42;
    orvan::test::MemoryWriteTransfer write;
    volume->TransferWrite(write);
    const Bytes bytes = write.Bytes();

    Texture3D* loaded = CreateObject<Texture3D>();
    {
        orvan::test::MemoryReadTransfer read(bytes);
        loaded->TransferRead(read);
        EXPECT_FALSE(read.HadError());
    }
    EXPECT_EQ(loaded->GetDataDepth(), 2);
    ASSERT_NE(loaded->GetImageData(), nullptr);
    EXPECT_EQ(loaded->GetDataSize(), 8u) << "the stored count";
    EXPECT_EQ(loaded->GetImageData()[7], 42);

    // A format number the tables do not hold: loaded without pixels.
    Bytes damaged = bytes;
    // The base fields take 4 + 8 bytes, then width, height and depth take 4 each, which puts the
    // format at byte 24. The assertion below guards this sum: if a field is added in front, the
    // test stops there instead of damaging some other value.
    const size_t formatAt = 4 + 8 + 12;
    ASSERT_EQ(damaged[formatAt], kTexFormatAlpha8);
    damaged[formatAt] = 200;
    orvan::test::LogCapture log;
    {
        orvan::test::MemoryReadTransfer read(damaged);
        loaded->TransferRead(read);
        EXPECT_TRUE(read.HadError());
    }
    // `loaded` held good pixels from the first read, so null shows that a failed read also drops
    // what was there before.
    EXPECT_EQ(loaded->GetImageData(), nullptr);
    EXPECT_NE(log.ConsoleText().find("Texture3D data (2x2x2, format 200, 1 mips, 8 bytes) is damaged"), std::string::npos) << log.ConsoleText();
    DeleteObject(loaded);
}

TEST_F(VolumeTextureTest, StoredArraysWithFewerBytesThanTheirSlicesAreRefused)
{
    ASSERT_TRUE(array->CreateStorage(2, 2, 2, kTexFormatAlpha8, false));
    // With 4 bytes to a slice, byte 5 is the second texel of the second slice.
    array->GetImageData()[5] = 42;
    // Stored as 3, the value has to come back as 1 after the round trip.
    array->SetStoredColorSpace(3);
    orvan::test::MemoryWriteTransfer write;
    array->TransferWrite(write);
    Bytes bytes = write.Bytes();
    Texture2DArray* loaded = CreateObject<Texture2DArray>();
    {
        orvan::test::MemoryReadTransfer read(bytes);
        loaded->TransferRead(read);
        EXPECT_FALSE(read.HadError());
    }
    EXPECT_EQ(loaded->GetSliceSize(), 4u);
    EXPECT_EQ(loaded->GetStoredColorSpace(), 1);
    ASSERT_NE(loaded->GetImageData(), nullptr);
    EXPECT_EQ(loaded->GetImageData()[5], 42);

    // Three slices claimed where the bytes hold two.
    const size_t depthAt = 4 + 8 + 8;
    ASSERT_EQ(bytes[depthAt], 2);
    // Three slices of 4 bytes need 12, and the stored data has 8. The read must notice this before
    // a buffer is used for slices it cannot fill.
    bytes[depthAt] = 3;
    orvan::test::LogCapture log;
    {
        orvan::test::MemoryReadTransfer read(bytes);
        loaded->TransferRead(read);
        EXPECT_TRUE(read.HadError());
    }
    EXPECT_EQ(loaded->GetImageData(), nullptr);
    EXPECT_NE(log.ConsoleText().find("its pixel bytes are fewer than its slices"), std::string::npos) << log.ConsoleText();
    DeleteObject(loaded);
}
}

namespace volume_array_tests
{
TEST_F(VolumeTextureTest, EmptyStoredPixelsGiveAReadableVolumeOneTexelAndANonReadableOneNoBuffer)
{
    ASSERT_TRUE(volume->CreateStorage(2, 2, 2, kTexFormatRGBA32, false));
    // Dropping the pixels through Apply is how the test gets a stored volume with sizes but a data
    // count of 0.
    volume->SetReadable(false);
    volume->Apply(false);
    ASSERT_EQ(volume->GetImageData(), nullptr);
    orvan::test::MemoryWriteTransfer write;
    volume->TransferWrite(write);
    const Bytes bytes = write.Bytes();

    Texture3D* streamed = CreateObject<Texture3D>();
    {
        orvan::test::MemoryReadTransfer read(bytes, kReadWriteFromSerializedFile);
        streamed->TransferRead(read);
        EXPECT_FALSE(read.HadError());
    }
    EXPECT_EQ(streamed->GetImageData(), nullptr);
    EXPECT_FALSE(streamed->IsReadable());
    DeleteObject(streamed);

    Bytes readableBytes = bytes;
    // The readable byte follows the base fields, five sizes, the data size and six settings words.
    const size_t readableAt = 4 + 8 + 20 + 4 + 24;
    // Confirms both the offset, 60, and that SetReadable(false) was stored, before the byte is
    // turned into 1.
    ASSERT_EQ(readableBytes[readableAt], 0);
    readableBytes[readableAt] = 1;
    Texture3D* readable = CreateObject<Texture3D>();
    {
        orvan::test::MemoryReadTransfer read(readableBytes, kReadWriteFromSerializedFile);
        readable->TransferRead(read);
        EXPECT_FALSE(read.HadError());
    }
    // A readable volume gets a buffer even for zero stored bytes, so callers may have a valid
    // pointer together with a data size of 0. Code using it must go by the size.
    EXPECT_NE(readable->GetImageData(), nullptr);
    EXPECT_EQ(readable->GetDataSize(), 0u);
    DeleteObject(readable);
}
}

#include "Runtime/Serialize/TypelessData.h"
#include "Tests/Support/StoredObject.h"

namespace volume_array_tests
{
TEST_F(VolumeTextureTest, AVersionOneVolumeTakesItsMipCountFromItsMipFlag)
{
    // Describes the old field order: four integers, a one-byte mip flag padded to four, then the
    // image data. The bytes below have to be laid out the same way.
    auto oldLayout = [](TypeTreeBuilderTransfer& builder) {
        builder.SetVersion(1);
        for (const char* name : {"m_Width", "m_Height", "m_Depth", "m_Format"})
            builder.TransferValue(name, "int", nullptr, 4, 0);
        builder.TransferValue("m_MipMap", "bool", nullptr, 1, 0);
        builder.Align();
        int32_t count = 0;
        TransferTypeless(builder, "image data", count);
    };
    const TypeTree tree = orvan::test::DescribedTypeTree("Texture3D", oldLayout);
    Bytes bytes;
    auto word = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    for (uint32_t v : {2u, 2u, 2u, uint32_t(kTexFormatAlpha8)})
        word(v);
    // The flag and the three padding bytes that Align asks for.
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    // Eight bytes for the 2 x 2 x 2 level and one for the 1 x 1 x 1 level. The count says 9; the
    // padding added after the data is not part of it.
    word(9);
    for (int i = 0; i < 9; ++i)
        bytes.push_back(uint8_t(10 + i));
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    orvan::test::StoredObject stored(tree, bytes);
    Texture3D* read = CreateObject<Texture3D>();
    orvan::test::LogCapture log;
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { read->TransferConvertingRead(transfer); }, "Texture3D");
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    // The old layout has no mip count. With the flag set the chain runs down to one texel, so a
    // side of 2 gives two levels.
    EXPECT_EQ(read->GetMipCount(), 2);
    EXPECT_EQ(read->GetDataDepth(), 2);
    ASSERT_NE(read->GetImageData(), nullptr);
    // Byte 8 is the single texel of level 1, written as 10 + 8. It shows that the second level was
    // read too.
    EXPECT_EQ(read->GetImageData()[8], 18);
    DeleteObject(read);
}
}
