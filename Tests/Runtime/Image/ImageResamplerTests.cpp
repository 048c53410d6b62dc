/*
 * Exercises ResizeImage and the sRGB lookup tables, with exact bytes where the result is certain
 * and bounds where rounding or the filter's shape decides. Most tests go through Resize8 or
 * ResizeFloat, which allocate a tightly packed output, run one resize with the same filter and
 * edge mode on both axes and return the pixels. Resize8 also checks that the call made one
 * allocation and gave it back. The tests for refused arguments and for strides call ResizeImage
 * directly, because they need control over single arguments or over the return value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <cstring>
#include <vector>

#include "Runtime/Image/ImageResampler.h"

namespace
{
// Counts the allocations and frees made through one set of callbacks. The callbacks hold a pointer
// to this object, so it must stay alive and in place until the resize has returned.
struct CountingAllocator
{
    int allocations = 0;
    int frees = 0;
    bool fail = false;

    ResizeAllocationCallbacks Callbacks()
    {
        ResizeAllocationCallbacks callbacks;
        // The lambdas capture nothing and reach their counters through the user pointer, which is
        // the userData set below.
        callbacks.allocate = [](size_t size, void* user) -> void* {
            auto* self = static_cast<CountingAllocator*>(user);
            ++self->allocations;
            // A refused request has already been counted, so allocations counts attempts and not
            // blocks handed out.
            return self->fail ? nullptr : std::malloc(size);
        };
        callbacks.free = [](void* block, void* user) {
            // Counted before freeing and even for a null block, so handing back a failed
            // allocation would show in frees.
            ++static_cast<CountingAllocator*>(user)->frees;
            std::free(block);
        };
        callbacks.userData = this;
        return callbacks;
    }
};

using Bytes = std::vector<uint8_t>;

// 8-bit linear resize with clamped edges and premultiplied (untouched) alpha.
Bytes Resize8(const Bytes& input, int32_t w, int32_t h, int32_t ow, int32_t oh, int32_t channels, int32_t filter,
              int32_t edge = kResizeEdgeClamp, int32_t alpha = -1, int32_t flags = kResizeAlphaPremultiplied,
              int32_t colorSpace = kResizeLinear)
{
    CountingAllocator allocator;
    // The 0xEE fill makes bytes the resize left unwritten stand out. Casting ow first keeps the
    // whole product in size_t.
    Bytes output(size_t(ow) * oh * channels, 0xEE);
    // The two zeros after the sizes are the row strides and mean tightly packed rows, which is how
    // both vectors are laid out.
    const bool ok = ResizeImage(input.data(), w, h, 0, output.data(), ow, oh, 0, kResizeUInt8, channels, alpha, flags, edge, edge, filter,
                                filter, colorSpace, allocator.Callbacks());
    EXPECT_TRUE(ok);
    // All working memory must come from a single block, released before the call returns.
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(allocator.frees, 1);
    return output;
}

std::vector<float> ResizeFloat(const std::vector<float>& input, int32_t w, int32_t h, int32_t ow, int32_t oh, int32_t filter)
{
    CountingAllocator allocator;
    // No test input comes near -1000, so a sample that was never written would break the checks
    // for a minimum of at least zero.
    std::vector<float> output(size_t(ow) * oh, -1000.0f);
    EXPECT_TRUE(ResizeImage(input.data(), w, h, 0, output.data(), ow, oh, 0, kResizeFloat, 1, -1, 0, kResizeEdgeClamp, kResizeEdgeClamp,
                            filter, filter, kResizeLinear, allocator.Callbacks()));
    return output;
}

// Pixels whose x + y is odd are 200 and the others 40, eight of each, so the mean is 120. Pixel 1
// is 200, while pixel 5 at (1, 1) is 40.
Bytes Checker4x4()
{
    Bytes image(16);
    for (int i = 0; i < 16; ++i)
        image[i] = ((i % 4) + (i / 4)) % 2 ? 200 : 40;
    return image;
}
}

TEST(ImageResampler, SameSizeBoxIsTheIdentityAndBSplineBlurs)
{
    const Bytes checker = Checker4x4();
    EXPECT_EQ(Resize8(checker, 4, 4, 4, 4, 1, kResizeFilterBox), checker);
    // A cubic B-spline does not pass through its samples: at the same size it weighs a pixel 4/6
    // and each neighbour 1/6 per axis. On the checkerboard an inner pixel keeps (4/6 - 2/6)^2 =
    // 1/9 of its distance to the mean, so 40 becomes about 111, still below 120.
    const Bytes blurred = Resize8(checker, 4, 4, 4, 4, 1, kResizeFilterCubicBSpline);
    EXPECT_NE(blurred, checker);
    for (int i = 0; i < 16; ++i)
    {
        // Each sample moves towards the mean but keeps its side of it.
        if (checker[i] == 200)
            EXPECT_TRUE(blurred[i] < 200 && blurred[i] > 120) << i << " " << int(blurred[i]);
        else
            EXPECT_TRUE(blurred[i] > 40 && blurred[i] < 120) << i << " " << int(blurred[i]);
    }
}

TEST(ImageResampler, UpsamplingOnePixelGivesAConstantImage)
{
    // Filters 0 to 6 are the accepted values; 7 and -1 are refused in the next test. With clamped
    // edges every tap reads the same pixel, so the result is constant only if the weights add up
    // to one.
    for (int32_t filter = 0; filter <= 6; ++filter)
        EXPECT_EQ(Resize8({10, 20, 30}, 1, 1, 3, 3, 3, filter), (Bytes{10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30,
                                                                     10, 20, 30, 10, 20, 30, 10, 20, 30}))
            << filter;
}

TEST(ImageResampler, RefusesBadArgumentsWithoutTouchingTheOutput)
{
    struct Case
    {
        const char* name;
        // The rows below fill these fields by position, so their order must not change without the
        // table.
        int32_t width, channels, alpha, filterH, filterV, edge, pixelType, colorSpace;
    };
    // Each row spoils one argument of a call that is otherwise acceptable, so a refusal can be
    // traced to that argument. Alpha is a zero-based channel index, which makes 4 one too many for
    // four channels.
    const Case cases[] = {
        {"65 channels", 4, 65, -1, 1, 1, 1, 0, 0},     {"filter 7", 4, 1, -1, 7, 1, 1, 0, 0},     {"vertical filter 7", 4, 1, -1, 1, 7, 1, 0, 0},
        {"alpha = channels", 4, 4, 4, 1, 1, 1, 0, 0}, {"no channels", 4, 0, -1, 1, 1, 1, 0, 0},   {"negative channels", 4, -3, -1, 1, 1, 1, 0, 0},
        {"edge 0", 4, 1, -1, 1, 1, 0, 0, 0},           {"edge 5", 4, 1, -1, 1, 1, 5, 0, 0},        {"pixel type 4", 4, 1, -1, 1, 1, 1, 4, 0},
        {"colour space 2", 4, 1, -1, 1, 1, 1, 0, 2},   {"zero width", 0, 1, -1, 1, 1, 1, 0, 0},    {"negative filter", 4, 1, -1, -1, 1, 1, 0, 0},
    };
    // Much larger than needed: even 65 channels take 4 * 4 * 65 = 1040 bytes at one byte each. A
    // call that wrongly went ahead would then show up in the comparison.
    std::vector<uint8_t> input(4096, 7);
    for (const Case& c : cases)
    {
        CountingAllocator allocator;
        std::vector<uint8_t> output(4096, 0xEE);
        EXPECT_FALSE(ResizeImage(input.data(), c.width, 4, 0, output.data(), 2, 2, 0, c.pixelType, c.channels, c.alpha, 0, c.edge, c.edge,
                                 c.filterH, c.filterV, c.colorSpace, allocator.Callbacks()))
            << c.name;
        // Arguments have to be checked before any memory is requested.
        EXPECT_EQ(allocator.allocations, 0) << c.name;
        EXPECT_EQ(output, std::vector<uint8_t>(4096, 0xEE)) << c.name;
    }
    // A failed allocation refuses too.
    CountingAllocator failing;
    failing.fail = true;
    std::vector<uint8_t> output(16, 0xEE);
    // Every argument is acceptable here, so the null block is the only reason to refuse.
    EXPECT_FALSE(ResizeImage(input.data(), 8, 8, 0, output.data(), 4, 4, 0, kResizeUInt8, 1, -1, 0, 1, 1, 0, 0, 0, failing.Callbacks()));
    // A null block must not be passed to the free callback, and the untouched output shows that
    // memory is obtained before the first write.
    EXPECT_EQ(failing.frees, 0);
    EXPECT_EQ(output, std::vector<uint8_t>(16, 0xEE));
}

TEST(ImageResampler, ZeroEdgesDarkenTheBorderOfADownsampledConstantImage)
{
    const Bytes constant(16 * 16, 200);
    const Bytes clamped = Resize8(constant, 16, 16, 8, 8, 1, kResizeFilterMitchell, kResizeEdgeClamp);
    EXPECT_EQ(clamped, Bytes(64, 200));
    // Pixels outside the image count as black but keep their weight. Halving the size stretches
    // Mitchell's radius from 2 to 4 source pixels, so output 0, centred at 1, reaches from -3 to 5
    // and loses light.
    const Bytes zero = Resize8(constant, 16, 16, 8, 8, 1, kResizeFilterMitchell, kResizeEdgeZero);
    EXPECT_LT(zero[0], 200);
    EXPECT_LT(zero[7], 200);
    EXPECT_LT(zero[63], 200);
    // Output pixel 3 is centred at source position 7 and reaches from 3 to 11 on both axes, wholly
    // inside the image, so it stays at 200.
    EXPECT_EQ(zero[3 * 8 + 3], 200);
}

TEST(ImageResampler, EdgeModesGiveDifferentBordersOnAGradient)
{
    Bytes ramp(8);
    for (int i = 0; i < 8; ++i)
        ramp[i] = uint8_t(i * 30);
    // Output 0 is centred at source position 0.25, between sample 0 and the one before it.
    // Clamping repeats the value 0 there, while wrapping brings in 210 with a Catmull-Rom weight
    // of about 0.23.
    const Bytes clamp = Resize8(ramp, 8, 1, 16, 1, 1, kResizeFilterCatmullRom, kResizeEdgeClamp);
    const Bytes reflect = Resize8(ramp, 8, 1, 16, 1, 1, kResizeFilterCatmullRom, kResizeEdgeReflect);
    const Bytes wrap = Resize8(ramp, 8, 1, 16, 1, 1, kResizeFilterCatmullRom, kResizeEdgeWrap);
    // Wrapping pulls the bright far end into the first sample.
    EXPECT_GT(wrap[0], clamp[0]);
    // At the far end it is the other way round: wrapping puts the dark first sample next to 210.
    EXPECT_LT(wrap[15], clamp[15]);
    EXPECT_NE(reflect[0], wrap[0]);
}

TEST(ImageResampler, SRGBTables)
{
    const float* decode = GetSRGBToLinearTable8();
    // The lowest values lie on the straight part of the sRGB curve: 1 / 255 / 12.92 is about
    // 0.0003035.
    EXPECT_NEAR(decode[1], 0.000304f, 0.0000005f);
    EXPECT_EQ(decode[0], 0.0f);
    EXPECT_EQ(decode[255], 1.0f);
    const uint32_t* encode = GetLinearToSRGBTable8();
    EXPECT_EQ(encode[0], 0x0073000Du);
    EXPECT_EQ(encode[103], 0x7C330723u);
    EXPECT_EQ(LinearToSRGB8(1.0f), 255);
    EXPECT_EQ(LinearToSRGB8(0.0f), 0);
    // Input below the range goes to 0, and so does NaN. NaN compares false with every number, so a
    // change to the order of the range tests can let it through.
    EXPECT_EQ(LinearToSRGB8(-1.0f), 0);
    EXPECT_EQ(LinearToSRGB8(std::numeric_limits<float>::quiet_NaN()), 0);
    // Every 8-bit value survives decode then encode.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(LinearToSRGB8(decode[i]), i) << i;
}

TEST(ImageResampler, SRGBResizeAveragesInLinearLight)
{
    // Black and white halves averaged in linear light give sRGB 188, not the stored mean 128.
    const Bytes srgb = Resize8({0, 255}, 2, 1, 1, 1, 1, kResizeFilterBox, kResizeEdgeClamp, -1, 0, kResizeSRGB);
    EXPECT_NEAR(srgb[0], 188, 1);
    const Bytes linear = Resize8({0, 255}, 2, 1, 1, 1, 1, kResizeFilterBox, kResizeEdgeClamp, -1, 0, kResizeLinear);
    // The exact mean is 127.5, so the tolerance accepts either rounding.
    EXPECT_NEAR(linear[0], 128, 1);
}

TEST(ImageResampler, PremultiplicationKeepsTransparentColourOut)
{
    // An opaque red pixel beside a transparent green one: averaged with premultiplication the
    // colour stays red; treated as premultiplied already, the green bleeds in.
    const Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 0};
    // Channel 3 is alpha and the flags are 0, so colours are multiplied by alpha before filtering
    // and divided by it afterwards. Red averages to 127.5 with alpha at one half, and the division
    // restores 255.
    const Bytes straight = Resize8(pixels, 2, 1, 1, 1, 4, kResizeFilterBox, kResizeEdgeClamp, 3, 0);
    EXPECT_EQ(straight[0], 255);
    EXPECT_EQ(straight[1], 0);
    EXPECT_NEAR(straight[3], 128, 1);
    // With the flag set the channels are averaged independently, so the hidden green counts in
    // full: (0 + 255) / 2.
    const Bytes premultiplied = Resize8(pixels, 2, 1, 1, 1, 4, kResizeFilterBox, kResizeEdgeClamp, 3, kResizeAlphaPremultiplied);
    EXPECT_NEAR(premultiplied[0], 128, 1);
    EXPECT_NEAR(premultiplied[1], 128, 1);
    // A fully transparent integer image keeps its colour (alpha gets 2^-80 before multiplying).
    const Bytes clear = Resize8({10, 20, 30, 0, 10, 20, 30, 0}, 2, 1, 1, 1, 4, kResizeFilterBox, kResizeEdgeClamp, 3, 0);
    // The tiny alpha cancels out in the division, which brings back 10, 20 and 30, and it rounds
    // to 0 when stored.
    EXPECT_EQ(clear, (Bytes{10, 20, 30, 0}));
}

TEST(ImageResampler, NonNegativeMitchellNeverRingsBelowZero)
{
    std::vector<float> step(16 * 4, 0.0f);
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < 16; ++x)
            step[y * 16 + x] = 4.0f;
    auto minimum = [](const std::vector<float>& values) { return *std::min_element(values.begin(), values.end()); };
    // Mitchell has negative lobes, so the dark side of the step undershoots. Widths 40 and 7 cover
    // enlarging and shrinking.
    EXPECT_LT(minimum(ResizeFloat(step, 16, 4, 40, 4, kResizeFilterMitchell)), 0.0f);
    EXPECT_LT(minimum(ResizeFloat(step, 16, 4, 7, 4, kResizeFilterMitchell)), 0.0f);
    EXPECT_GE(minimum(ResizeFloat(step, 16, 4, 40, 4, kResizeFilterNonNegativeMitchell)), 0.0f);
    EXPECT_GE(minimum(ResizeFloat(step, 16, 4, 7, 4, kResizeFilterNonNegativeMitchell)), 0.0f);
    // Floats are copied unclamped.
    EXPECT_GT(*std::max_element(step.begin(), step.end()), 1.0f);
    // The bright half is 4.0, so any clamping to 1 would make this comparison fail.
    const std::vector<float> kept = ResizeFloat(step, 16, 4, 16, 4, kResizeFilterBox);
    EXPECT_EQ(kept, step);
}

TEST(ImageResampler, DefaultFilterIsCatmullRomUpAndMitchellDown)
{
    // Uneven values are needed because a flat image would look the same through every filter.
    Bytes noise(9 * 7);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t((i * 73 + 11) % 251);
    EXPECT_EQ(Resize8(noise, 9, 7, 20, 15, 1, kResizeFilterDefault), Resize8(noise, 9, 7, 20, 15, 1, kResizeFilterCatmullRom));
    EXPECT_EQ(Resize8(noise, 9, 7, 4, 3, 1, kResizeFilterDefault), Resize8(noise, 9, 7, 4, 3, 1, kResizeFilterMitchell));
    // Shows that this input can tell the two filters apart, which gives the equality above its
    // meaning.
    EXPECT_NE(Resize8(noise, 9, 7, 4, 3, 1, kResizeFilterDefault), Resize8(noise, 9, 7, 4, 3, 1, kResizeFilterCatmullRom));
}

TEST(ImageResampler, WidePixelTypesStridesAndManyChannels)
{
    // 16- and 32-bit constants survive a resize exactly; strides skip padding bytes.
    std::vector<uint16_t> wide(6 * 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            wide[y * 6 + x] = 40000;
    std::vector<uint16_t> out16(3 * 3, 0);
    CountingAllocator allocator;
    // The source stride is 12 bytes, six 16-bit values, although a row has only five pixels. The
    // sixth is 0, so reading it would pull the result below 40000.
    ASSERT_TRUE(ResizeImage(wide.data(), 5, 5, 12, out16.data(), 3, 3, 0, kResizeUInt16, 1, -1, 0, 1, 1, kResizeFilterMitchell,
                            kResizeFilterMitchell, kResizeLinear, allocator.Callbacks()));
    EXPECT_EQ(out16, std::vector<uint16_t>(9, 40000));
    std::vector<uint32_t> in32(4, 3000000000u), out32(6, 0);
    ASSERT_TRUE(ResizeImage(in32.data(), 2, 2, 0, out32.data(), 3, 2, 0, kResizeUInt32, 1, -1, 0, 1, 1, kResizeFilterTriangle,
                            kResizeFilterTriangle, kResizeLinear, allocator.Callbacks()));
    // Floats near three billion are 256 apart, so the tolerance is four such steps.
    for (uint32_t v : out32)
        EXPECT_NEAR(double(v), 3000000000.0, 1024.0);
    // Seven channels take the general loops.
    Bytes seven(4 * 4 * 7);
    // Every channel is constant over the image, from 0 to 180 in steps of 30, so mixing up
    // channels would change the output.
    for (size_t i = 0; i < seven.size(); ++i)
        seven[i] = uint8_t(i % 7 * 30);
    Bytes expected(2 * 2 * 7);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = uint8_t(i % 7 * 30);
    EXPECT_EQ(Resize8(seven, 4, 4, 2, 2, 7, kResizeFilterCubicBSpline), expected);
}
