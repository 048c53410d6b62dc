/*
 * Feeds small texture chains to UploadTexture2DRequest and checks the description and bytes that
 * reach the device. The recording device copies each 2D upload, and MakeChain fills each level
 * with its own byte value, so the first uploaded byte tells at which level the upload starts. The
 * cases cover dropped top levels, the one-texel fallback, unpacking of crunched data and requests
 * refused before they reach the device. The maximum texture size is a global capability, so the
 * fixture pins it and restores it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Crunch/CrunchContainer.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/TextureUploadRequest.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace texture_upload_request_tests
{
using Bytes = std::vector<uint8_t>;

// Keeps every 2D upload with a copy of its bytes.
class RequestRecordingDevice final : public orvan::test::RecordingGfxDevice
{
public:
    struct Upload
    {
        TextureID texture;
        TextureUploadDesc desc;
        Bytes bytes;
    };
    // Records the upload instead of passing it to the base class. The bytes are copied because
    // unpacked or fallback data may live only during the call, so tests should compare bytes and
    // not follow desc.data later.
    void LoadTexture2D(TextureID texture, const TextureUploadDesc& desc) override
    {
        const uint8_t* data = static_cast<const uint8_t*>(desc.data);
        uploads.push_back({texture, desc, Bytes(data, data + desc.dataSize)});
    }
    std::vector<Upload> uploads;
};

// A mip chain whose level l is filled with the byte l + 1.
Bytes MakeChain(int32_t width, int32_t height, int32_t format, int32_t mips)
{
    Bytes bytes;
    // For 64x64 RGBA32 this gives 16384 bytes of 1, then 4096 bytes of 2, then 1024 bytes of 3.
    // Sides stop at 1, so no level comes out empty.
    for (int32_t level = 0; level < mips; ++level)
    {
        const uint64_t size = ComputeImageByteSize(std::max(1, width >> level), std::max(1, height >> level), format);
        bytes.insert(bytes.end(), size, uint8_t(level + 1));
    }
    return bytes;
}

class TextureUploadRequestTest : public ::testing::Test
{
protected:
    // 4096 is far above the 64 texels used here, so the device limit plays no part unless a test
    // lowers it.
    void SetUp() override { savedMaxSize = GetGraphicsCaps().maxTextureSize; GetGraphicsCaps().maxTextureSize = 4096; }
    void TearDown() override { GetGraphicsCaps().maxTextureSize = savedMaxSize; }

    // The request points into data without owning it, so the vector must outlive the upload call.
    // Fields not set here, such as mipsToSkip and uploadFlags, keep their defaults.
    TextureUploadRequest Request(const Bytes& data, int32_t width, int32_t height, int32_t format, int32_t mips)
    {
        TextureUploadRequest request;
        request.textureID = 21;
        request.data = data.data();
        request.dataSize = data.size();
        request.width = width;
        request.height = height;
        request.format = format;
        request.mipCount = mips;
        request.device = &device;
        return request;
    }

    RequestRecordingDevice device;
    int32_t savedMaxSize = 0;
};

TEST_F(TextureUploadRequestTest, TheMasterLimitDropsTopLevelsThatLeaveAtLeastEightTexels)
{
    struct Case
    {
        int32_t size, mips, limit;
        bool padded;
        int32_t width, levels;
    };
    // A limit of 2 turns 64 into 16 and 7 levels into 5. Padding makes the same limit drop one
    // level fewer. The 4x4 chain stays whole because its smaller levels are under eight texels,
    // and a texture with a single level has nothing to drop.
    const Case cases[] = {
        {64, 7, 2, false, 16, 5},
        {64, 7, 2, true, 32, 6},
        {4, 3, 2, false, 4, 3},
        {64, 7, 0, false, 64, 7},
        {64, 1, 3, false, 64, 1},
    };
    for (const Case& c : cases)
    {
        const Bytes chain = MakeChain(c.size, c.size, kTexFormatRGBA32, c.mips);
        TextureUploadRequest request = Request(chain, c.size, c.size, kTexFormatRGBA32, c.mips);
        request.mipsToSkip = c.limit;
        request.padded = c.padded;
        device.uploads.clear();
        TextureUploadResult result;
        ASSERT_TRUE(UploadTexture2DRequest(request, &result)) << c.size << " " << c.limit;
        ASSERT_EQ(device.uploads.size(), 1u);
        const RequestRecordingDevice::Upload& upload = device.uploads[0];
        EXPECT_EQ(upload.texture, 21u);
        EXPECT_EQ(upload.desc.width, uint32_t(c.width)) << c.size << " " << c.limit;
        EXPECT_EQ(upload.desc.height, uint32_t(c.width));
        EXPECT_EQ(upload.desc.mipCount, uint32_t(c.levels));
        EXPECT_EQ(upload.desc.format, GetGraphicsFormatForTextureFormat(kTexFormatRGBA32, false));
        // With 5 of 7 levels kept, the levels from 16x16 down to 1x1 take 4 * 341 = 1364 bytes,
        // and the first byte is 7 - 5 + 1 = 3, the filler of level 2.
        EXPECT_EQ(upload.desc.dataSize, ComputeMipChainSize(c.width, c.width, kTexFormatRGBA32, c.levels));
        // The first byte uploaded belongs to the first level kept.
        EXPECT_EQ(upload.bytes.front(), uint8_t(c.mips - c.levels + 1));
        EXPECT_FALSE(result.fallback);
    }
}

TEST_F(TextureUploadRequestTest, ATextureTooLargeForTheDeviceBecomesOneGreyTexel)
{
    GetGraphicsCaps().maxTextureSize = 32;
    const Bytes chain = MakeChain(64, 64, kTexFormatRGBA32, 1);
    TextureUploadResult result;
    // The call still returns true when it sends the substitute texel; result.fallback tells the
    // caller that its own data was not used.
    ASSERT_TRUE(UploadTexture2DRequest(Request(chain, 64, 64, kTexFormatRGBA32, 1), &result));
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].bytes, (Bytes{0xff, 0x80, 0x80, 0xff}));
    EXPECT_EQ(device.uploads[0].desc.width, 1u);
    EXPECT_EQ(device.uploads[0].desc.mipCount, 1u);
    // The format describes the substitute and not the request, which was RGBA32.
    EXPECT_EQ(device.uploads[0].desc.format, GetGraphicsFormatForTextureFormat(kTexFormatARGB32, false));
    EXPECT_TRUE(result.fallback);

    // With mips the limit first gives levels back until one fits.
    device.uploads.clear();
    const Bytes mipped = MakeChain(64, 64, kTexFormatRGBA32, 7);
    ASSERT_TRUE(UploadTexture2DRequest(Request(mipped, 64, 64, kTexFormatRGBA32, 7), &result));
    // No mipsToSkip is set: dropping one level brings 64 down to 32, which just meets the limit,
    // and leaves 6 of 7 levels.
    EXPECT_EQ(device.uploads[0].desc.width, 32u);
    EXPECT_EQ(device.uploads[0].desc.mipCount, 6u);
}

TEST_F(TextureUploadRequestTest, CrunchDataIsUnpackedFirst)
{
    crunch::TextureInfo info;
    info.width = 8;
    info.height = 8;
    info.levels = 4;
    info.faces = 1;
    info.format = crunch::kFormatETC1;
    info.userData[0] = 1;
    // Indexed by level, then by face; with one face, each level gets a single block of bytes.
    std::vector<std::vector<Bytes>> levels(4);
    for (uint32_t level = 0; level < 4; ++level)
        levels[level].push_back(Bytes(crunch::GetLevelByteSize(info, level), uint8_t(level + 1)));
    const Bytes container = crunch::WriteContainer(info, levels);

    TextureUploadRequest request = Request(container, 8, 8, kTexFormatETC_RGB4Crunched, 4);
    // Of these two flags, kTextureUploadAlways must be gone after unpacking and
    // kTextureUploadReadable must survive.
    request.uploadFlags = kTextureUploadAlways | kTextureUploadReadable;
    orvan::test::LogCapture log;
    ASSERT_TRUE(UploadTexture2DRequest(request));
    ASSERT_EQ(device.uploads.size(), 1u);
    const RequestRecordingDevice::Upload& upload = device.uploads[0];
    EXPECT_EQ(upload.desc.format, GetGraphicsFormatForTextureFormat(kTexFormatETC_RGB4, false));
    EXPECT_EQ(upload.desc.mipCount, 4u);
    // In 4x4 blocks of 8 bytes the levels take 32 + 8 + 8 + 8 = 56 bytes. A first byte of 1 and a
    // last byte of 4 show that the chain runs from the largest level to the smallest.
    EXPECT_EQ(upload.desc.dataSize, ComputeMipChainSize(8, 8, kTexFormatETC_RGB4, 4));
    EXPECT_EQ(upload.bytes.front(), 1);
    EXPECT_EQ(upload.bytes.back(), 4);
    // Unpacked data no longer asks for bit 0.
    EXPECT_EQ(upload.desc.flags, uint32_t(kTextureUploadReadable));
    EXPECT_EQ(log.Count(), 0u);

    // The same through flag bit 2 with damaged data, and without data.
    Bytes damaged = container;
    damaged[0] = 'X';
    // The format is the plain one here, so the flag alone marks the data as crunched.
    TextureUploadRequest broken = Request(damaged, 8, 8, kTexFormatETC_RGB4, 4);
    broken.uploadFlags |= kTextureUploadCrunched;
    EXPECT_FALSE(UploadTexture2DRequest(broken));
    // Unpacking may log lines of its own first, so only the last line is compared.
    const std::vector<std::string> lines = log.FirstLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Failed to decompress Crunch texture data (size 8x8 format 34 mips 4)");
    broken.data = nullptr;
    EXPECT_FALSE(UploadTexture2DRequest(broken));
    // Neither failed request reached the device: the one upload is still that of the good
    // container.
    EXPECT_EQ(device.uploads.size(), 1u);
}

TEST_F(TextureUploadRequestTest, DataShorterThanItsLevelsIsRefused)
{
    const Bytes chain = MakeChain(8, 8, kTexFormatRGBA32, 4);
    // The four levels need 256 + 64 + 16 + 4 = 340 bytes, so this copy is one byte short.
    const Bytes shorter(chain.begin(), chain.end() - 1);
    orvan::test::LogCapture log;
    EXPECT_FALSE(UploadTexture2DRequest(Request(shorter, 8, 8, kTexFormatRGBA32, 4)));
    EXPECT_EQ(log.FirstLines(), (std::vector<std::string>{"Texture upload of 8x8 format 4 with 4 mips has 339 bytes of data, too few"}));
    // Uses the complete chain, so the null device is the reason left to refuse.
    TextureUploadRequest noDevice = Request(chain, 8, 8, kTexFormatRGBA32, 4);
    noDevice.device = nullptr;
    EXPECT_FALSE(UploadTexture2DRequest(noDevice));
    EXPECT_TRUE(device.uploads.empty());
}
}
