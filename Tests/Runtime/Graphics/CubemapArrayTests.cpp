/*
 * Creates cubemap arrays against a recording device with small, fixed limits and checks storage
 * validation, sizes, mip rebuilding, upload and the stored form. The fixture swaps in the device
 * and its caps before the array is created, and puts the old ones back after it is deleted. Pixels
 * are laid out face after face, six per cubemap, so the tests reach into GetImageData with offsets
 * worked out by hand. Failures are observed through return values and the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace cubemap_array_tests
{
using Bytes = std::vector<uint8_t>;

// Keeps the descriptor of each upload but not the pixels behind its data pointer. Tests may look
// at sizes and dimensions afterwards, but must not follow that pointer, since the array can
// release its pixels after an upload.
class CubeArrayRecordingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void LoadTextureCubeArray(TextureID texture, const TextureUploadDesc& desc) override
    {
        uploads.push_back({texture, desc});
    }
    struct Upload
    {
        TextureID texture;
        TextureUploadDesc desc;
    };
    std::vector<Upload> uploads;
};

class CubemapArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        // The caps are global to the process, so the ones changed here are saved for TearDown,
        // which reads them back by position: size, slices, shader caps.
        saved = {caps.maxTextureSize, caps.maxTextureArraySlices, int32_t(caps.shaderCaps)};
        caps.maxTextureSize = 1024;
        // Sixteen slices hold two whole cubemaps, as 16 / 6 = 2 with four slices left over.
        caps.maxTextureArraySlices = 16;
        // CreateStorage depends on this bit: StorageRulesAndTexts clears it and then gets the "not
        // supported" message.
        caps.shaderCaps |= 1u << 13;
        array = CreateObject<CubemapArray>();
    }
    void TearDown() override
    {
        // Deleted while the recording device is still installed, so whatever the destruction asks
        // of a device goes to the one the array was created with.
        DeleteObject(array);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureSize = saved[0];
        caps.maxTextureArraySlices = saved[1];
        caps.shaderCaps = uint32_t(saved[2]);
        SetGfxDeviceInstance(previous);
    }

    CubeArrayRecordingDevice device;
    GfxDevice* previous = nullptr;
    std::vector<int32_t> saved;
    CubemapArray* array = nullptr;
};

TEST_F(CubemapArrayTest, StorageRulesAndTexts)
{
    struct Case
    {
        int32_t width, height, count, format;
        // Null means the storage must be created; otherwise this is the whole first line expected
        // in the log.
        const char* message;
    };
    // Sizes are tried on both sides of the limits: 1024 passes and 1025 fails, two cubemaps pass
    // and three fail because they need 18 slices of 16. At 1025 x 1025 both sides are too large,
    // yet only the width is reported.
    const Case cases[] = {
        {1024, 1024, 1, kTexFormatAlpha8, nullptr},
        {1025, 1025, 1, kTexFormatAlpha8, "TextureCubeArray has out of range width (got 1025 max supported 1024)"},
        {0, 4, 1, kTexFormatAlpha8, "TextureCubeArray has out of range width (got 0 max supported 1024)"},
        {4, 0, 1, kTexFormatAlpha8, "TextureCubeArray has out of range height (got 0 max supported 1024)"},
        {4, 4, 2, kTexFormatAlpha8, nullptr},
        {4, 4, 3, kTexFormatAlpha8, "TextureCubeArray has out of range cubemap count (got 3 max supported 2)"},
        {4, 4, 1, 999, "Invalid texture format (999) for TextureCubeArray"},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(array->CreateStorage(c.width, c.height, c.count, c.format, false), c.message == nullptr) << c.width;
        if (c.message != nullptr)
        {
            EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{c.message}));
        }
    }
    GetGraphicsCaps().shaderCaps &= ~(1u << 13);
    orvan::test::LogCapture log;
    EXPECT_FALSE(array->CreateStorage(4, 4, 1, kTexFormatAlpha8, false));
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"TextureCubeArray is not supported on this platform/GPU"}));
    // The failures left the last good storage in place.
    EXPECT_EQ(array->GetCubemapCount(), 2);
}

TEST_F(CubemapArrayTest, AMipChainedArrayIsSizedAndFilled)
{
    GetGraphicsCaps().maxTextureSize = 256;
    ASSERT_TRUE(array->CreateStorage(256, 256, 2, kTexFormatRGBA32, true));
    // From 256 down to 1 by halving gives nine levels.
    EXPECT_EQ(array->GetMipCount(), 9);
    EXPECT_EQ(array->GetDataSize(), 6u * 2u * ComputeMipChainSize(256, 256, kTexFormatRGBA32, 9));
    // New storage is expected to be filled with 0xFF. The step samples about a thousand places in
    // some 4 MB, and as 4099 leaves 3 when divided by 4, successive samples fall on different
    // channels of a texel.
    for (uint32_t i = 0; i < array->GetDataSize(); i += 4099)
        ASSERT_EQ(array->GetImageData()[i], 0xFF);
    EXPECT_FLOAT_EQ(array->GetTexelSize().x, 1.0f / 256.0f);
}

TEST_F(CubemapArrayTest, MipRebuilds)
{
    ASSERT_TRUE(array->CreateStorage(4, 4, 1, kTexFormatETC2_RGBA8, true));
    orvan::test::LogCapture log;
    array->RebuildMips();
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Rebuilding mipmaps of compressed CubemapArray textures is not supported"}));

    ASSERT_TRUE(array->CreateStorage(2, 2, 1, kTexFormatAlpha8, true));
    // The face size includes its mips, here 4 bytes for 2 x 2 and 1 for 1 x 1, so face 3 starts at
    // byte 15.
    uint8_t* face3 = array->GetImageData() + 3 * array->GetFaceSize();
    face3[0] = 0;
    face3[1] = 100;
    face3[2] = 100;
    face3[3] = 200;
    array->RebuildMips();
    // The single texel of the second level is the mean of the four above: (0 + 100 + 100 + 200) /
    // 4 = 100.
    EXPECT_EQ(face3[4], 100);
}

TEST_F(CubemapArrayTest, UploadAndANonReadableArrayLosesItsPixels)
{
    ASSERT_TRUE(array->CreateStorage(4, 4, 2, kTexFormatRGBA32, false));
    array->Apply(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureUploadDesc& desc = device.uploads[0].desc;
    EXPECT_EQ(desc.dimension, kTexDimCubeArray);
    // A 4 x 4 RGBA32 face takes 64 bytes. Depth counts cubemaps, not faces, so it is 2 while the
    // data covers all 12 faces.
    EXPECT_EQ(desc.sliceSize, 64u);
    EXPECT_EQ(desc.depth, 2u);
    EXPECT_EQ(desc.dataSize, 12u * 64u);
    EXPECT_TRUE(array->IsUploaded());
    EXPECT_EQ(FindTextureByID(array->GetTextureID()), array);

    // Making the array non-readable does not drop the pixels by itself in this sequence; the next
    // upload sends them once more and then releases them. That makes two uploads in total, and the
    // third call adds none.
    array->SetReadable(false);
    array->UploadToDevice();
    EXPECT_FALSE(array->HasImageData());
    ImageReference image;
    EXPECT_FALSE(array->CopyToImage(image, 0));
    // Without pixels nothing more is uploaded.
    array->UploadToDevice();
    EXPECT_EQ(device.uploads.size(), 2u);
}

TEST_F(CubemapArrayTest, StoredArraysRoundTripAndDamagedSizesAreRefused)
{
    ASSERT_TRUE(array->CreateStorage(2, 2, 1, kTexFormatAlpha8, false));
    // Byte 5 is the second texel of face 1, as each face takes 4 bytes. A value other than the
    // 0xFF fill shows that the pixels were really read back.
    array->GetImageData()[5] = 42;
    // A stored colour space of 3 is expected to end up as 1, both in this array after writing and
    // in the loaded one.
    array->SetStoredColorSpace(3);
    orvan::test::MemoryWriteTransfer write;
    array->TransferWrite(write);
    const Bytes bytes = write.Bytes();
    EXPECT_EQ(array->GetStoredColorSpace(), 1);

    CubemapArray* loaded = CreateObject<CubemapArray>();
    {
        orvan::test::MemoryReadTransfer read(bytes);
        loaded->TransferRead(read);
        EXPECT_FALSE(read.HadError());
    }
    EXPECT_EQ(loaded->GetDataWidth(), 2);
    EXPECT_EQ(loaded->GetCubemapCount(), 1);
    EXPECT_EQ(loaded->GetFaceSize(), 4u);
    ASSERT_TRUE(loaded->HasImageData());
    EXPECT_EQ(loaded->GetImageData()[5], 42);
    EXPECT_EQ(loaded->GetStoredColorSpace(), 1);

    // A data size the stored faces do not fill: loaded without pixels.
    Bytes damaged = bytes;
    // An empty name, the two base fields, then width, count, format and mip count.
    const size_t dataSizeAt = 4 + 8 + 16;
    // Checks the computed offset, 28, before damaging it: the intact size is 6 faces * 4 bytes =
    // 24. If the field order changes, the test stops here instead of corrupting another field.
    ASSERT_EQ(damaged[dataSizeAt], 24);
    damaged[dataSizeAt] = 5;
    orvan::test::LogCapture log;
    {
        orvan::test::MemoryReadTransfer read(damaged);
        // Read into the object that already holds good pixels, so the check below also shows that
        // a refused read does not leave the earlier ones behind.
        loaded->TransferRead(read);
        EXPECT_TRUE(read.HadError());
    }
    EXPECT_FALSE(loaded->HasImageData());
    ASSERT_FALSE(log.FirstLines().empty());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message is left open.
    EXPECT_EQ(log.FirstLines()[0].rfind("CubemapArray data (2 x 1 cubemaps, format 1, 1 mips, 5 bytes, 24 stored) is damaged", 0), 0u)
        << log.FirstLines()[0];
    DeleteObject(loaded);
}
}
