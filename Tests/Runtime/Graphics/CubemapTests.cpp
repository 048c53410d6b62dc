/*
 * Fills cubemaps with a distinct colour per face and follows them through creation, upload, mip
 * rebuilding, storing and asynchronous load records. A recording device stands in for the real one
 * and copies the bytes it is sent, so uploads can be compared even after the cubemap has dropped
 * its pixels. Faces lie one after another, each with its own mips, which the hand-computed offsets
 * rely on. Wrap modes are expected to become 1 on every axis along both the upload and the record
 * path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace cubemap_tests
{
using Bytes = std::vector<uint8_t>;

class CubeRecordingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    void LoadTextureCube(TextureID texture, const TextureUploadDesc& desc) override
    {
        const uint8_t* data = static_cast<const uint8_t*>(desc.data);
        // The bytes are copied during the call because desc.data may be freed once it returns, as
        // happens for a non-readable cubemap.
        uploads.push_back({texture, desc, Bytes(data, data + desc.dataSize)});
    }
    // Sampler settings are kept in call order, so the last entry is the state the device was left
    // with.
    void ApplySamplerSettings(TextureID, const GfxSamplerDesc& sampler) override { samplers.push_back(sampler); }
    struct Upload
    {
        TextureID texture;
        TextureUploadDesc desc;
        Bytes bytes;
    };
    std::vector<Upload> uploads;
    std::vector<GfxSamplerDesc> samplers;
};

class CubemapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        savedNpot = GetGraphicsCaps().npotSupport;
        // With 2, sizes that are not powers of two are accepted even with mips, so size rules stay
        // out of the way unless a test sets another value.
        GetGraphicsCaps().npotSupport = 2;
        cubemap = CreateObject<Cubemap>();
    }
    void TearDown() override
    {
        // The cubemap goes first, while the device it was uploaded to is still the installed one.
        DeleteObject(cubemap);
        GetGraphicsCaps().npotSupport = savedNpot;
        SetGfxDeviceInstance(previous);
    }

    // Face f of a 4 x 4 RGBA32 cubemap without mips: every texel (40 f, 0, 0, 255).
    void MakeFaces()
    {
        // The ASSERT macros return from the function they stand in, so this helper has to return
        // void.
        ASSERT_TRUE(cubemap->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, 1, 0, kTexDimCUBE));
        for (int face = 0; face < 6; ++face)
        {
            ImageReference image;
            ASSERT_TRUE(cubemap->GetWritableImage(image, face, 0));
            for (int i = 0; i < 16; ++i)
            {
                // Rows are stepped by rowBytes, not by an assumed width: i = 6 is row 1, column 2,
                // so 8 bytes into the second row.
                uint8_t* texel = static_cast<uint8_t*>(image.data) + (i / 4) * image.rowBytes + (i % 4) * 4;
                // Stays within a byte: face 5 gets 200. The distinct values make a swapped or
                // repeated face visible after upload.
                texel[0] = uint8_t(40 * face);
                texel[1] = texel[2] = 0;
                texel[3] = 255;
            }
        }
    }

    CubeRecordingDevice device;
    GfxDevice* previous = nullptr;
    int32_t savedNpot = 0;
    Cubemap* cubemap = nullptr;
};

TEST_F(CubemapTest, FacesMustBeSquareAndPowersOfTwoUnlessTheDeviceAllowsOthers)
{
    struct Case
    {
        int32_t npot, width, height, flags, mips;
        const char* message;
    };
    // At 1, a 100 x 100 face passes without mips and fails with them; at 2 both are allowed and at
    // 0 neither. The last row shows that unequal sides are refused even when both are powers of
    // two and the device takes any size.
    const Case cases[] = {
        {1, 100, 100, 0, 1, nullptr},
        {1, 100, 100, Texture2D::kMipChain, -1, "NPOT Cubemaps are not supported"},
        {2, 100, 100, Texture2D::kMipChain, -1, nullptr},
        {0, 100, 100, 0, 1, "NPOT Cubemaps are not supported"},
        {2, 64, 32, 0, 1, "Cubemap faces must be square"},
    };
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npotSupport = c.npot;
        orvan::test::LogCapture log;
        // One image is asked for here, unlike the six passed in other tests, and the cubemap must
        // still end up with six.
        EXPECT_EQ(cubemap->InitTexture(c.width, c.height, kTexFormatRGBA32, c.flags, 1, c.mips, 0, kTexDimCUBE), c.message == nullptr);
        if (c.message != nullptr)
            EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{c.message}));
        else
            EXPECT_EQ(cubemap->GetImageCount(), 6);
    }
    // The final row fails, so these values come from the last row that succeeded.
    EXPECT_EQ(cubemap->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(cubemap->GetDataDepth(), 6);
}

TEST_F(CubemapTest, UploadSendsSixFacesClampedAndDropsThePixelsOfANonReadableCubemap)
{
    MakeFaces();
    // Starts from a different wrap mode, so the 1 found after the upload must have been set by it.
    cubemap->GetSettingsForWriting().m_WrapU = 0;
    cubemap->UploadTexture(false);
    ASSERT_EQ(device.uploads.size(), 1u);
    const CubeRecordingDevice::Upload& upload = device.uploads[0];
    EXPECT_EQ(upload.texture, cubemap->GetTextureID());
    EXPECT_EQ(upload.desc.dimension, kTexDimCUBE);
    EXPECT_EQ(upload.desc.sliceSize, 64u);
    EXPECT_EQ(upload.desc.dataSize, 6u * 64u);
    EXPECT_EQ(upload.desc.width, 4u);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(upload.bytes[size_t(face) * 64], uint8_t(40 * face));
    // The cubemap's own settings are changed, not just the copy sent to the device.
    EXPECT_EQ(cubemap->GetSettings().m_WrapU, 1);
    EXPECT_EQ(cubemap->GetSettings().m_WrapW, 1);
    ASSERT_FALSE(device.samplers.empty());
    EXPECT_EQ(device.samplers.back().wrapU, 1);
    EXPECT_NE(cubemap->GetTexData(), nullptr);
    EXPECT_EQ(FindTextureByID(cubemap->GetTextureID()), cubemap);

    // A copy, not another reference: the second upload may make the vector reallocate, which would
    // leave the reference above dangling.
    const Bytes firstBytes = upload.bytes;
    // Stored non-readable, the pixels go once they are uploaded.
    orvan::test::MemoryWriteTransfer write;
    cubemap->TransferWrite(write);
    Bytes bytes = write.Bytes();
    Cubemap* loaded = CreateObject<Cubemap>();
    {
        orvan::test::MemoryReadTransfer read(bytes);
        loaded->TransferRead(read);
        ASSERT_FALSE(read.HadError());
    }
    loaded->Apply(false, true);
    EXPECT_EQ(loaded->GetTexData(), nullptr);
    // One upload from each cubemap. The second is compared byte for byte with the first, which
    // covers the stored form as well as the upload.
    EXPECT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[1].bytes, firstBytes);
    // The pixels are gone once the call returns: the device is not told they outlive it, so a threaded device
    // copies them (it read freed memory on the graphics worker before).
    EXPECT_EQ(device.uploads[1].desc.flags & 1u, 0u);
    EXPECT_EQ(device.uploads[0].desc.flags & 1u, 0u);
    DeleteObject(loaded);
}

TEST_F(CubemapTest, CrunchFacesThatDoNotUnpackKeepThePreviousTexture)
{
    // The storage is created but never filled with crunched data, so unpacking has nothing valid
    // to read.
    ASSERT_TRUE(cubemap->InitTexture(8, 8, kTexFormatETC_RGB4Crunched, 0, 6, 1, 0, kTexDimCUBE));
    orvan::test::LogCapture log;
    cubemap->UploadTexture(false);
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Failed getting crunch texture info.", "Decrunching failed."}));
    // A failed unpack must stop before the device is reached, and the cubemap must not count as
    // uploaded.
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_FALSE(cubemap->IsUploaded());
}

TEST_F(CubemapTest, MipRebuildsNeedPlainFormatsAndSixFaces)
{
    // A mip count of -1 together with the flag asks for the full chain: 16 + 4 + 1 = 21 bytes per
    // Alpha8 face.
    ASSERT_TRUE(cubemap->InitTexture(4, 4, kTexFormatAlpha8, Texture2D::kMipChain, 6, -1, 0, kTexDimCUBE));
    ImageReference image;
    // The last face is used so that a rebuild which stopped early would be noticed.
    ASSERT_TRUE(cubemap->GetWritableImage(image, 5, 0));
    std::memset(image.data, 80, 16);
    cubemap->RebuildMipMap();
    // Face 5's second level averages its first.
    const uint64_t face5 = 5 * cubemap->GetImageSize();
    // Face 5 starts at 5 * 21 = 105, and its 2 x 2 level follows the 16 bytes of the first.
    // Averaging equal texels gives exactly 80, whatever the rounding.
    EXPECT_EQ(cubemap->GetTexData()->pixels[face5 + 16], 80);

    ASSERT_TRUE(cubemap->InitTexture(8, 8, kTexFormatETC2_RGBA8, Texture2D::kMipChain, 6, -1, 0, kTexDimCUBE));
    orvan::test::LogCapture log;
    cubemap->RebuildMipMap();
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Rebuilding mipmaps of compressed textures is not supported"}));
}

TEST_F(CubemapTest, SourceTexturesFollowTheTexture2DFieldsWhenStored)
{
    MakeFaces();
    cubemap->GetSourceTextures().push_back(17);
    cubemap->GetSourceTextures().push_back(23);
    orvan::test::MemoryWriteTransfer write;
    cubemap->TransferWrite(write);
    const Bytes bytes = write.Bytes();
    // Count 2, then {file ID, path ID} per reference, at the end.
    const Bytes tail(bytes.end() - 28, bytes.end());
    EXPECT_EQ(tail, (Bytes{2, 0, 0, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Cubemap* loaded = CreateObject<Cubemap>();
    orvan::test::MemoryReadTransfer read(bytes);
    loaded->TransferRead(read);
    EXPECT_FALSE(read.HadError());
    EXPECT_EQ(loaded->GetSourceTextures().size(), 2u);
    // Checking the second entry shows that the order is kept and that each reference was read at
    // its full 12 bytes; a wrong step would miss the 23.
    EXPECT_EQ(loaded->GetSourceTextures()[1], 23);
    EXPECT_EQ(loaded->GetImageCount(), 6);
    DeleteObject(loaded);
}

TEST_F(CubemapTest, AsyncRecordsDescribeFacesAndClampEveryWrap)
{
    MakeFaces();
    cubemap->GetStreamDataForWriting().path = "/data/sharedassets0.resS";
    cubemap->GetStreamDataForWriting().offset = 96;
    // The stream size has to agree with the faces made above, six of 64 bytes, as the record
    // reports both figures.
    cubemap->GetStreamDataForWriting().size = 6 * 64;
    AsyncTextureLoadRecord record;
    cubemap->FillAsyncLoadRecord(record, 0, false);
    EXPECT_EQ(record.path, "/data/sharedassets0.resS");
    EXPECT_EQ(record.fileOffset, 96u);
    EXPECT_EQ(record.perFaceSize, 64u);
    EXPECT_EQ(record.dataSize, 6u * 64u);
    // The six faces count as one image here, although GetImageCount gives 6 for a cubemap.
    EXPECT_EQ(record.imageCount, 1);
    EXPECT_EQ(packed_texture_settings::Dimension(record.packedSettings), int32_t(kTexDimCUBE));
    EXPECT_EQ(packed_texture_settings::WrapU(record.packedSettings), 1);
    EXPECT_EQ(packed_texture_settings::WrapV(record.packedSettings), 1);
    EXPECT_EQ(packed_texture_settings::WrapW(record.packedSettings), 1);
    // Only these three flags must be clear, for a single cubemap without mips; other bits are not
    // tested.
    EXPECT_EQ(record.flags & (kAsyncLoadSplit | kAsyncLoadHasSecondTexture | kAsyncLoadHasMips), 0);
    // Filling the record also changes the cubemap's own settings, as the upload path does.
    EXPECT_EQ(cubemap->GetSettings().m_WrapV, 1);
}
}
