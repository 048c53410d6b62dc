#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
TEST(MetalTextureTest, LevelsAndSlicesAreImagesOfTheirOwn)
{
    auto device = Device::Create();
    TextureDescriptor descriptor = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 4, 2);
    descriptor.textureType = kTextureTypeCube;
    descriptor.height = 4;
    descriptor.mipmapLevelCount = 3;
    auto cube = device->NewTexture(descriptor);
    ASSERT_TRUE(cube);
    const uint32_t face5Level1[4] = {1, 2, 3, 4};
    ASSERT_TRUE(cube->ReplaceRegion(Region{0, 0, 0, 2, 2, 1}, 1, 5, face5Level1, 8, 16));
    uint32_t read[4] = {};
    ASSERT_TRUE(cube->GetBytes(read, 8, 16, Region{0, 0, 0, 2, 2, 1}, 1, 5));
    EXPECT_EQ(std::vector<uint32_t>(read, read + 4), std::vector<uint32_t>(face5Level1, face5Level1 + 4));
    ASSERT_TRUE(cube->GetBytes(read, 8, 16, Region{0, 0, 0, 2, 2, 1}, 1, 4));
    EXPECT_EQ(std::vector<uint32_t>(read, read + 4), std::vector<uint32_t>(4, 0)) << "another face";
    const std::string described = DescribeTexture(*cube);
    EXPECT_NE(described.find(" Cube "), std::string::npos) << described;
    EXPECT_NE(described.find(" levels 3"), std::string::npos) << described;
}

TEST(MetalTextureTest, RegionsOutsideTheirLevelOrOffTheBlocksAreRefused)
{
    auto device = Device::Create();
    TextureDescriptor plain = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 4, 4);
    plain.mipmapLevelCount = 2;
    auto rgba = device->NewTexture(plain);
    auto etc = device->NewTexture(TextureDescriptor::Texture2D(kPixelFormatETC2_RGB8, 8, 6));
    ASSERT_TRUE(rgba && etc);
    const std::vector<uint8_t> bytes(256, 7);
    struct Case
    {
        Texture* texture;
        Region region;
        uint32_t level;
        uint32_t slice;
        bool accepted;
    };
    const Case cases[] = {
        {rgba.get(), {0, 0, 0, 4, 4, 1}, 0, 0, true},
        {rgba.get(), {1, 1, 0, 2, 2, 1}, 1, 0, false},  // level 1 is 2x2
        {rgba.get(), {0, 0, 0, 2, 2, 1}, 2, 0, false},  // no level 2
        {rgba.get(), {0, 0, 0, 2, 2, 1}, 0, 1, false},  // no slice 1
        {rgba.get(), {0xFFFFFFFF, 0, 0, 2, 1, 1}, 0, 0, false},
        {rgba.get(), {0, 0, 0, 0, 1, 1}, 0, 0, false},
        {etc.get(), {4, 4, 0, 4, 2, 1}, 0, 0, true},   // the last block row ends at the edge
        {etc.get(), {2, 0, 0, 4, 4, 1}, 0, 0, false},  // off the block grid
        {etc.get(), {0, 0, 0, 3, 4, 1}, 0, 0, false},  // part of a block inside the image
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.region.x << "," << test.region.y << " " << test.region.width << "x"
                                        << test.region.height << " level " << test.level);
        EXPECT_EQ(test.texture->ReplaceRegion(test.region, test.level, test.slice, bytes.data(), 0, 0), test.accepted);
    }
    uint8_t block[8] = {};
    ASSERT_TRUE(etc->GetBytes(block, 0, 0, Region{4, 4, 0, 4, 2, 1}, 0, 0));
    EXPECT_EQ(block[7], 7);
}

TEST(MetalTextureTest, TextureCopiesRunAtExecutionAndRefuseOtherLayoutsAndOutsideBoxes)
{
    auto device = Device::Create();
    auto source = device->NewTexture(TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 2, 2));
    auto same = device->NewTexture(TextureDescriptor::Texture2D(kPixelFormatBGRA8Unorm, 4, 4));
    auto narrower = device->NewTexture(TextureDescriptor::Texture2D(kPixelFormatR16Float, 4, 4));
    const uint32_t texels[4] = {1, 2, 3, 4};
    ASSERT_TRUE(source->ReplaceRegion(0, 0, 2, 2, texels, 8));
    auto commandBuffer = device->NewCommandQueue()->NewCommandBuffer();
    auto blit = commandBuffer->NewBlitEncoder();
    blit->CopyFromTexture(source, 0, 0, 0, 0, 0, 2, 2, 1, same, 0, 0, 2, 2, 0);
    blit->CopyFromTexture(source, 0, 0, 0, 0, 0, 2, 2, 1, narrower, 0, 0, 0, 0, 0);
    blit->CopyFromTexture(source, 0, 0, 1, 1, 0, 2, 2, 1, same, 0, 0, 0, 0, 0);
    blit->CopyFromTexture(source, 0, 0, 0, 0, 0, 2, 2, 1, same, 0, 0, 3, 3, 0);
    blit->EndEncoding();
    EXPECT_EQ(device->ValidationErrors().size(), 3u);
    commandBuffer->Commit();
    device->WaitUntilIdle();
    uint32_t read[4] = {};
    ASSERT_TRUE(same->GetBytes(read, 8, 2, 2, 2, 2));
    EXPECT_EQ(std::vector<uint32_t>(read, read + 4), std::vector<uint32_t>(texels, texels + 4));
}

TEST(MetalTextureTest, DescriptorsTheLayerCannotHoldAreRefused)
{
    auto device = Device::Create();
    TextureDescriptor tooManyLevels = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 4, 4);
    tooManyLevels.mipmapLevelCount = 4;
    TextureDescriptor flatWithDepth = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 4, 4);
    flatWithDepth.depth = 2;
    TextureDescriptor unknown = TextureDescriptor::Texture2D(static_cast<PixelFormat>(999), 4, 4);
    for (const TextureDescriptor& descriptor : {tooManyLevels, flatWithDepth, unknown})
        EXPECT_FALSE(device->NewTexture(descriptor));
    EXPECT_EQ(device->ValidationErrors().size(), 3u);
}
}
}

namespace host::metal
{
namespace
{
// Each level is the mean of the 2 x 2 texels above it; a texture of one level is refused.
TEST(MetalMipGenerationTest, LevelsAreBoxFilteredFromTheLevelAbove)
{
    std::shared_ptr<Device> device = Device::Create();
    TextureDescriptor descriptor = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 2, 2);
    descriptor.mipmapLevelCount = 2;
    std::shared_ptr<Texture> texture = device->NewTexture(descriptor);
    const uint8_t top[16] = {0, 10, 255, 1, 100, 10, 255, 2, 50, 10, 0, 3, 51, 10, 0, 4};
    ASSERT_TRUE(texture->ReplaceRegion({0, 0, 0, 2, 2, 1}, 0, 0, top, 0, 0));
    std::shared_ptr<CommandBuffer> commandBuffer = device->NewCommandQueue()->NewCommandBuffer();
    std::shared_ptr<CommandEncoder> blit = commandBuffer->NewBlitEncoder();
    blit->GenerateMipmaps(texture);
    TextureDescriptor single = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 2, 2);
    blit->GenerateMipmaps(device->NewTexture(single));
    blit->EndEncoding();
    commandBuffer->Commit();
    commandBuffer->WaitUntilCompleted();
    device->WaitUntilIdle();
    uint8_t level[4] = {};
    ASSERT_TRUE(texture->GetBytes(level, 0, 0, {0, 0, 0, 1, 1, 1}, 1, 0));
    EXPECT_EQ(std::vector<uint8_t>(level, level + 4), (std::vector<uint8_t>{50, 10, 128, 3}));
    ASSERT_EQ(device->ValidationErrors().size(), 1u);
    EXPECT_TRUE(device->ValidationErrors()[0].find("which has no levels to filter") != std::string::npos);
}
}
}
