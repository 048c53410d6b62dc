/*
 * Checks the dilation that spreads covered texels into empty ones and the halving that shrinks the
 * result, for 8-bit and half-float RGBA images. Alpha decides coverage: a texel with alpha 0 is
 * empty and may be filled from its neighbours, within its own chart if a chart map is given.
 * Dilation runs at full size and the halving follows, so the expected numbers depend on that
 * order. The last test pins down where the scratch memory comes from.
 */
#include "Runtime/GI/Enlighten/GIDilation.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/Math/HalfFloatConversion.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Texel = std::array<uint8_t, 4>;

// A tightly packed RGBA8 image in rows, four bytes a texel. It starts all zero, which means empty
// everywhere, so a test sets only the texels it needs. Set and At do no range check: x and y must
// lie inside the image.
struct Image8
{
    Image8(int32_t w, int32_t h) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4, 0) {}
    void Set(int32_t x, int32_t y, Texel t) { std::copy(t.begin(), t.end(), bytes.begin() + (size_t(y) * width + x) * 4); }
    Texel At(int32_t x, int32_t y) const
    {
        const uint8_t* p = bytes.data() + (size_t(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Returns a new image and leaves this one as it is, so one source can be dilated several ways
    // and compared. Each halving shifts both sides right by one: 4 x 2 becomes 2 x 1.
    Image8 Dilated(int32_t passes, const GIImage* charts = nullptr, int32_t halvings = 0) const
    {
        Image8 out(width >> halvings, height >> halvings);
        EXPECT_TRUE(DilateAndDownsampleRGBA8(bytes.data(), width, height, halvings, passes, out.bytes.data(), charts));
        return out;
    }
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
};

constexpr Texel kRed{255, 0, 0, 255};
constexpr Texel kBlue{0, 0, 255, 255};
constexpr Texel kEmpty{0, 0, 0, 0};

TEST(GIDilation, EmptyTexelsTakeTheAlphaWeightedMeanOfCoveredNeighbours)
{
    Image8 image(5, 3);
    image.Set(1, 1, kRed);
    image.Set(3, 1, kBlue);
    // Alpha 51 of 255 is a weight of 0.2, which makes a weighted mean differ visibly from a plain
    // one.
    image.Set(0, 0, Texel{10, 20, 30, 51});
    // One pass looks at all eight neighbours. Texel (2, 1) lies between red and blue of equal
    // weight, so red is 255 / 2 = 127.5, cut to 127; (4, 2) touches blue only at a corner.
    const Image8 out = image.Dilated(1);
    // Covered texels never change.
    EXPECT_EQ(out.At(1, 1), kRed);
    EXPECT_EQ(out.At(0, 0), (Texel{10, 20, 30, 51}));
    // Between red and blue.
    EXPECT_EQ(out.At(2, 1), (Texel{127, 0, 127, 255}));
    // Only blue is next to it.
    EXPECT_EQ(out.At(4, 2), kBlue);
    // Red (alpha 1) and the faint texel (alpha 0.2) next to it: mean alpha 0.6, values truncated;
    // blue is 30 x 0.2 / 1.2 = 5 exactly.
    EXPECT_EQ(out.At(1, 0), (Texel{214, 3, 5, 153}));
}

TEST(GIDilation, EachPassGrowsTheCoveredAreaByOneTexelWithinItsChart)
{
    Image8 image(9, 9);
    image.Set(4, 4, kRed);
    // Two passes grow the single texel at (4, 4) to a 5 x 5 square, columns and rows 2 to 6.
    const Image8 two = image.Dilated(2);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(two.At(x, y)[3] != 0, x >= 2 && x <= 6 && y >= 2 && y <= 6) << x << "," << y;
    // With no passes and no halvings the call is a plain copy.
    EXPECT_EQ(image.Dilated(0).bytes, image.bytes);

    // Column 5 and right belong to another chart: the red texel at (4, 4) does not spread there.
    GIImage* charts = CreateGIImage(9, 9);
    ASSERT_NE(charts, nullptr);
    for (int32_t i = 0; i < 81; ++i)
        charts->pixels[i] = (i % 9) >= 5 ? 2u : 1u;
    const Image8 charted = image.Dilated(2, charts);
    EXPECT_EQ(charted.At(3, 4), kRed);
    // This texel touches the red one and would be filled in the first pass, but its chart id is 2
    // and not 1.
    EXPECT_EQ(charted.At(5, 4), kEmpty);
    EXPECT_EQ(charted.At(6, 6), kEmpty);

    // A chart map of another size is not used: logged, dilated as without one.
    GIImage* small = CreateGIImage(4, 4);
    orvan::test::LogCapture log;
    EXPECT_EQ(image.Dilated(2, small).bytes, two.bytes);
    EXPECT_NE(log.ConsoleText().find("GI chart map is 4x4 but the image is 9x9; dilating without it."), std::string::npos);
    DestroyGIImage(small);
    DestroyGIImage(charts);
}

TEST(GIDilation, HalvingTakesTheTruncatedMeanOfEachBlock)
{
    Image8 image(4, 2);
    image.Set(0, 0, Texel{255, 0, 1, 255});
    image.Set(1, 0, Texel{0, 0, 2, 255});
    image.Set(0, 1, Texel{0, 3, 0, 255});
    image.Set(1, 1, Texel{0, 0, 0, 254});
    image.Set(3, 1, Texel{100, 100, 100, 100});
    // No dilation pass, so the numbers show the halving alone. Left block: red 255 / 4 = 63.75
    // gives 63, green and blue 3 / 4 give 0, alpha 1019 / 4 = 254.75 gives 254. The mean is not
    // weighted by alpha, and empty texels count: on the right 100 / 4 = 25.
    const Image8 out = image.Dilated(0, nullptr, 1);
    ASSERT_EQ(out.bytes.size(), 8u);
    EXPECT_EQ(out.At(0, 0), (Texel{63, 0, 0, 254}));
    EXPECT_EQ(out.At(1, 0), (Texel{25, 25, 25, 25}));
}

TEST(GIDilation, HalfFloatImagesDilateAndHalveTheSameWay)
{
    const auto h = [](float v) { return ConvertFloatToHalf(v); };
    std::vector<uint16_t> image(4 * 2 * 4, 0);
    const uint16_t red[4] = {h(2.0f), h(0), h(0), h(1)};
    std::copy(red, red + 4, image.begin() + 4);
    std::vector<uint16_t> out(2 * 1 * 4);
    ASSERT_TRUE(DilateAndDownsampleRGBAHalf(image.data(), 4, 2, 1, 1, out.data(), nullptr));
    // Red at (1, 0): after one pass the left block is all red, the right one red in its left column.
    EXPECT_EQ(ConvertHalfToFloat(out[0]), 2.0f);
    EXPECT_EQ(ConvertHalfToFloat(out[3]), 1.0f);
    // Two of the four texels in the right block are red after the pass, so red is 2 x 2.0 / 4 =
    // 1.0 and alpha 2 / 4 = 0.5. Halving first would give other values.
    EXPECT_EQ(ConvertHalfToFloat(out[4]), 1.0f);
    EXPECT_EQ(ConvertHalfToFloat(out[7]), 0.5f);
    EXPECT_FALSE(DilateAndDownsampleRGBAHalf(image.data(), 0, 2, 1, 1, out.data(), nullptr));
}

TEST(GIDilation, ScratchComesFromTheStackOrTheThreadsTemporaryMemory)
{
    Image8 small(8, 7);
    small.Set(2, 2, kRed);
    Image8 large(64, 64);
    large.Set(2, 2, kRed);
    // Sized for the larger image before the counter starts, so the vector's own allocation is not
    // counted.
    std::vector<uint8_t> out(64 * 64 * 4);
    orvan::test::AllocationCounter counter;
    ASSERT_TRUE(DilateAndDownsampleRGBA8(small.bytes.data(), 8, 7, 0, 1, out.data(), nullptr));
    EXPECT_EQ(counter.Allocations(), 0);
    ASSERT_TRUE(DilateAndDownsampleRGBA8(large.bytes.data(), 64, 64, 1, 1, out.data(), nullptr));
    // The larger image may allocate, but only under the temporary label, and the next check wants
    // all of it given back.
    EXPECT_EQ(counter.Allocations() - counter.Allocations(kMemTempAlloc), 0);
    EXPECT_EQ(counter.LiveBlocks(kMemTempAlloc), 0);
}
}
