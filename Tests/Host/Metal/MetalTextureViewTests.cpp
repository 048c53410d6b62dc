#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"

namespace host::metal
{
namespace
{
TextureDescriptor ArrayOfLevels(TextureType type, uint32_t arrayLength, uint32_t usage)
{
    TextureDescriptor descriptor = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 8, 8);
    descriptor.textureType = type;
    descriptor.arrayLength = arrayLength;
    descriptor.mipmapLevelCount = 3;
    descriptor.usage = usage;
    return descriptor;
}

TEST(MetalTextureViewTest, AViewSeesTheLevelsAndSlicesOfItsTextureInPlace)
{
    auto device = Device::Create();
    auto array = device->NewTexture(ArrayOfLevels(kTextureType2DArray, 3, kTextureUsageShaderRead | kTextureUsagePixelFormatView));
    ASSERT_TRUE(array);
    auto view = device->NewTextureView(array, kPixelFormatRGBA8Unorm_sRGB, kTextureType2D, 1, 1, 2, 1);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->IsView());
    EXPECT_EQ(view->Width(), 4u);
    EXPECT_EQ(view->MipmapLevelCount(), 1u);
    EXPECT_EQ(view->Format(), kPixelFormatRGBA8Unorm_sRGB);

    // Written through the view, read from the texture's slice 2, level 1; and back.
    const uint32_t pixels[2] = {0x11223344, 0x55667788};
    ASSERT_TRUE(view->ReplaceRegion(1, 3, 2, 1, pixels, sizeof(pixels)));
    uint32_t read[2] = {};
    ASSERT_TRUE(array->GetBytes(read, sizeof(read), 0, Region{1, 3, 0, 2, 1, 1}, 1, 2));
    EXPECT_EQ(std::vector<uint32_t>(read, read + 2), std::vector<uint32_t>(pixels, pixels + 2));
    ASSERT_TRUE(array->GetBytes(read, sizeof(read), 0, Region{1, 3, 0, 2, 1, 1}, 1, 1));
    EXPECT_EQ(read[0], 0u) << "another slice is untouched";
    const uint32_t other = 0xABCDEF01;
    ASSERT_TRUE(array->ReplaceRegion(Region{0, 0, 0, 1, 1, 1}, 1, 2, &other, 4, 4));
    ASSERT_TRUE(view->GetBytes(read, 4, 0, 0, 1, 1));
    EXPECT_EQ(read[0], other);
    // The view holds only its own level and slice.
    EXPECT_FALSE(view->GetBytes(read, 4, 0, Region{0, 0, 0, 1, 1, 1}, 1, 0));
    EXPECT_FALSE(view->GetBytes(read, 4, 0, Region{0, 0, 0, 1, 1, 1}, 0, 1));

    // A view of a view keeps counting from the first texture.
    auto levels = device->NewTextureView(array, kPixelFormatRGBA8Unorm, kTextureType2DArray, 1, 2, 1, 2);
    ASSERT_TRUE(levels);
    auto inner = device->NewTextureView(levels, kPixelFormatRGBA8Unorm, kTextureType2D, 0, 1, 1, 1);
    ASSERT_TRUE(inner);
    ASSERT_TRUE(inner->GetBytes(read, 4, 0, 0, 1, 1));
    EXPECT_EQ(read[0], other);
    EXPECT_EQ(device->ValidationErrors(), std::vector<std::string>{});
}

TEST(MetalTextureViewTest, CubeArraysHoldSixFacesPerCubeAndViewAsCubes)
{
    auto device = Device::Create();
    auto cubes = device->NewTexture(ArrayOfLevels(kTextureTypeCubeArray, 2, kTextureUsageShaderRead));
    ASSERT_TRUE(cubes);
    EXPECT_EQ(SliceCount(cubes->Descriptor()), 12u);
    const uint32_t face = 0x01020304;
    ASSERT_TRUE(cubes->ReplaceRegion(Region{7, 7, 0, 1, 1, 1}, 0, 11, &face, 4, 4));
    auto second = device->NewTextureView(cubes, kPixelFormatRGBA8Unorm, kTextureTypeCube, 0, 3, 6, 6);
    ASSERT_TRUE(second);
    uint32_t read = 0;
    ASSERT_TRUE(second->GetBytes(&read, 4, 0, Region{7, 7, 0, 1, 1, 1}, 0, 5));
    EXPECT_EQ(read, face);
    EXPECT_EQ(device->ValidationErrors(), std::vector<std::string>{});
}

TEST(MetalTextureViewTest, ViewsOutsideTheTextureOrOfAnotherLayoutAreRefused)
{
    struct Case
    {
        const char* name;
        PixelFormat format;
        TextureType type;
        uint32_t levelStart, levelCount, sliceStart, sliceCount;
        const char* error;
    };
    const Case cases[] = {
        {"levels past the chain", kPixelFormatRGBA8Unorm, kTextureType2D, 2, 2, 0, 1, "levels 2+2 or slices 0+1 are outside it"},
        {"no level", kPixelFormatRGBA8Unorm, kTextureType2D, 0, 0, 0, 1, "are outside it"},
        {"slices past the array", kPixelFormatRGBA8Unorm, kTextureType2DArray, 0, 1, 3, 2, "levels 0+1 or slices 3+2 are outside it"},
        {"another texel size", kPixelFormatRGBA16Float, kTextureType2D, 0, 1, 0, 1, "does not share the texel layout"},
        {"another format without the usage", kPixelFormatBGRA8Unorm, kTextureType2D, 0, 1, 0, 1, "needs the pixel-format-view usage"},
        {"a 2D view of two slices", kPixelFormatRGBA8Unorm, kTextureType2D, 0, 1, 0, 2, "cannot see 2 slices"},
        {"a cube of four faces", kPixelFormatRGBA8Unorm, kTextureTypeCube, 0, 1, 0, 4, "cannot see 4 slices"},
        {"a 3D view of a 2D array", kPixelFormatRGBA8Unorm, kTextureType3D, 0, 1, 0, 1, "cannot see 1 slices"},
    };
    for (const Case& c : cases)
    {
        auto device = Device::Create();
        auto array = device->NewTexture(ArrayOfLevels(kTextureType2DArray, 4, kTextureUsageShaderRead));
        ASSERT_TRUE(array);
        EXPECT_EQ(device->NewTextureView(array, c.format, c.type, c.levelStart, c.levelCount, c.sliceStart, c.sliceCount), nullptr) << c.name;
        ASSERT_EQ(device->ValidationErrors().size(), 1u) << c.name;
        EXPECT_NE(device->ValidationErrors()[0].find(c.error), std::string::npos) << c.name << ": " << device->ValidationErrors()[0];
    }

    DeviceProfile without;
    without.optionalMethods = kMethodSetLabel;
    auto device = Device::Create(without);
    auto texture = device->NewTexture(TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 4, 4));
    EXPECT_EQ(device->NewTextureView(texture, kPixelFormatRGBA8Unorm, kTextureType2D, 0, 1, 0, 1), nullptr);
    TextureDescriptor multisampled = TextureDescriptor::Texture2D(kPixelFormatRGBA8Unorm, 4, 4);
    multisampled.textureType = kTextureType2DMultisample;
    multisampled.sampleCount = 4;
    auto other = Device::Create();
    EXPECT_EQ(other->NewTextureView(other->NewTexture(multisampled), kPixelFormatRGBA8Unorm, kTextureType2DMultisample, 0, 1, 0, 1), nullptr);
    ASSERT_EQ(device->ValidationErrors().size(), 1u);
    EXPECT_NE(device->ValidationErrors()[0].find("makes no texture views"), std::string::npos);
    ASSERT_EQ(other->ValidationErrors().size(), 1u);
    EXPECT_NE(other->ValidationErrors()[0].find("no levels of its own"), std::string::npos);
}
}
}
