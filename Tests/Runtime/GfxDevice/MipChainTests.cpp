#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/CubeFaceHarmonics.h"
#include "Runtime/GfxDevice/ImageFormatConversion.h"
#include "Runtime/GfxDevice/MipChain.h"
#include "Runtime/GfxDevice/TexelConversion.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace mip_chain_tests
{
using Bytes = std::vector<uint8_t>;

TEST(MipChain, CountsAndSizes)
{
    struct Count
    {
        int32_t width, height, depth, levels;
    };
    for (const Count& c : {Count{256, 64, 1, 9}, Count{1, 1, 1, 1}, Count{0, 0, 0, 0}, Count{3, 5, 17, 5}, Count{1, 1, 1024, 11}})
        EXPECT_EQ(CalculateMipMapCount(c.width, c.height, c.depth), c.levels) << c.width << "x" << c.height << "x" << c.depth;

    EXPECT_EQ(ComputeMipChainByteSize(4, 4, kTexFormatRGBA32, 3), 84u);
    EXPECT_EQ(ComputeMipChainByteSize(0, 4, kTexFormatRGBA32, 3), 0u);
    EXPECT_EQ(ComputeMipChainByteSize(8, 8, kTexFormatDXT1, 4), 32u + 8 + 8 + 8);
    EXPECT_EQ(ComputeFullMipChainByteSize(4, 1, kTexFormatR8), 4u + 2 + 1);
    EXPECT_EQ(ComputeMipLevelByteSize(16, 4, kTexFormatRGBA32, 3), 2u * 1 * 4);

    struct Fit
    {
        int32_t width, height, targetWidth, targetHeight, level;
    };
    for (const Fit& f : {Fit{256, 256, 60, 60, 2}, Fit{256, 256, 64, 64, 2}, Fit{256, 256, 65, 65, 1}, Fit{256, 64, 256, 1, 6},
                         Fit{16, 16, 32, 32, 0}, Fit{16, 16, 1, 1, 4}})
        EXPECT_EQ(FindMipLevelForSize(f.width, f.height, f.targetWidth, f.targetHeight), f.level) << f.targetWidth << "x" << f.targetHeight;
}

TEST(MipChain, PlaneChainsAverageEachLevel)
{
    // 4x2 R8: level 1 is 2x1, level 2 is 1x1.
    Bytes data = {10, 30, 50, 70, 30, 50, 70, 90, 0, 0, 0};
    BuildMipChainInPlace(data.data(), 4, 2, 1, kTexFormatR8);
    EXPECT_EQ(data, (Bytes{10, 30, 50, 70, 30, 50, 70, 90, 30, 70, 50}));

    orvan::test::LogCapture log;
    Bytes untouched(8, 7);
    BuildMipChainInPlace(untouched.data(), 0, 4, 1, kTexFormatR8);
    EXPECT_EQ(untouched, Bytes(8, 7));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid width (0) or height (4) used for creating mipmaps."});
}

TEST(MipChain, VolumeChainsAverageReducedSlicePairsWithOneTemporary)
{
    // 4x4x4 RGBA32 whose slice z holds the value 40 z + 8 everywhere, except texel (0, 0) of
    // slice 1, which holds 200: level 1 (2x2x2) averages slices 0 and 1, then 2 and 3.
    const size_t slice = 4 * 4 * 4;
    Bytes data(slice * 4 + 2 * 2 * 4 * 2 + 4, 0);
    for (size_t z = 0; z < 4; ++z)
        std::memset(&data[z * slice], int(40 * z + 8), slice);
    std::memset(&data[slice], 200, 4);
    orvan::test::AllocationCounter counter;
    BuildMipChainInPlace(data.data(), 4, 4, 4, kTexFormatRGBA32);
    EXPECT_EQ(counter.Allocations(kMemTempAlloc), 1);
    EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);

    const uint8_t* level1 = &data[slice * 4];
    // Slice 0 of level 1: (8 + reduced slice 1) / 2; texel (0, 0) of reduced slice 1 is
    // (200 + 3 x 48) / 4 = 86.
    EXPECT_EQ(level1[0], (8 + 86) >> 1);
    EXPECT_EQ(level1[4], (8 + 48) >> 1);
    EXPECT_EQ(level1[16], (88 + 128) >> 1); // slice 1 from slices 2 and 3
    const uint8_t* level2 = level1 + 2 * 2 * 4 * 2;
    // Level 2 from level 1's reduced slices: (47 + 3 x 28) / 4 rounds to 33, then (33 + 108) / 2.
    EXPECT_EQ(level2[1], (33 + 108) >> 1);

    // Half floats average as floats.
    Bytes halves(2 * 2 + 2 * 1, 0);
    const uint16_t one = 0x3C00, two = 0x4000;
    std::memcpy(&halves[0], &one, 2);
    std::memcpy(&halves[2], &two, 2);
    BuildMipChainInPlace(halves.data(), 1, 1, 2, kTexFormatRHalf);
    uint16_t mean;
    std::memcpy(&mean, &halves[4], 2);
    EXPECT_EQ(HalfToFloat(mean), 1.5f);
}

TEST(MipChain, WhiteCubeFacesAddEqualLightToEveryChannel)
{
    Bytes face(8 * 8 * 4, 255);
    ImageReference view;
    InitImageReference(view, 8, 8, 32, kTexFormatARGB32, face.data());
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    AddCubeFaceToSH(sh, view, Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, -1, 0), false);
    EXPECT_GT(sh.Get(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(sh.Get(0, 0), sh.Get(1, 0));
    EXPECT_FLOAT_EQ(sh.Get(0, 0), sh.Get(2, 0));
    // A uniform face contributes one sixth of a uniform sphere: 0.2820948 x 0.282095 x 4 pi / 6.
    EXPECT_NEAR(sh.Get(0, 0), 0.2820948f * 0.282095f * 12.566371f / 6.0f, 1e-5f);
    // Facing +z, the z term is positive and the x and y terms cancel.
    EXPECT_GT(sh.Get(0, 2), 0.0f);
    EXPECT_NEAR(sh.Get(0, 1), 0.0f, 1e-5f);
    EXPECT_NEAR(sh.Get(0, 3), 0.0f, 1e-5f);

    // Other formats add nothing.
    SphericalHarmonicsL2 untouched;
    untouched.SetZero();
    InitImageReference(view, 8, 8, 32, kTexFormatRGBA32, face.data());
    AddCubeFaceToSH(untouched, view, Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, -1, 0), false);
    EXPECT_EQ(untouched.Get(0, 0), 0.0f);
}

TEST(MipChain, ImageFormatConversionBlitsOrDecodes)
{
    // Two 2x1 RGB24 images into RGBA32 rows.
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes rgba(16, 0);
    ASSERT_TRUE(ConvertImageFormatTight(kFormatRGB8_UNorm, rgb.data(), kFormatRGBA8_UNorm, rgba.data(), 2, 1, 2));
    EXPECT_EQ(rgba, (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));

    // An EAC R11 block decodes into R8.
    const Bytes block = {0x64, 0x20, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00};
    Bytes r8(16, 0);
    ASSERT_TRUE(ConvertImageFormatTight(kFormatR_EAC_UNorm, block.data(), kFormatR8_UNorm, r8.data(), 4, 4, 1));
    EXPECT_EQ(r8[0], 94);
    EXPECT_EQ(r8[1], 128);

    // DXT has no software decoder; a format without a texture format cannot be described.
    Bytes dxt(8, 0);
    EXPECT_FALSE(ConvertImageFormatTight(kFormatRGB_DXT1_UNorm, dxt.data(), kFormatRGBA8_UNorm, rgba.data(), 4, 4, 1));
    EXPECT_FALSE(ConvertImageFormatTight(kFormatD32_SFloat, rgba.data(), kFormatRGBA8_UNorm, rgba.data(), 1, 1, 1));
}
}
