/*
 * Checks four sizing and choice rules against tables and single cases: shader model from
 * requirement bits, aspect-preserving fit, mip skipping and the format to decode into. The last
 * two read limits from the global GraphicsCaps, so their tests save the entry they change, set it,
 * and put it back at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/GfxSizingRules.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
TEST(GfxSizingRulesTest, ShaderModelAndLevelOfRequirementMasks)
{
    struct Case
    {
        uint32_t mask;
        int index;
        int level;
    };
    // A single high bit decides even when lower ones are missing: 0x21 alone gives index 1, and
    // adding 0x1000 lifts it to 4.
    const Case cases[] = {
        {0x0, 2, 30},           // no requirement: index -1 answers 2
        {0x1, 0, 20},           {0x21, 1, 25},       {0xE3, 2, 30},     {0xEEB, 3, 35},
        {0x1EEB, 4, 40},        {0x13DEEB, 7, 50},   {0x10CEEB, 5, 45}, {0x131EEB, 6, 46},
        {0x21 | 0x1000, 4, 40}, {0x24000, 7, 50},    {0x8, 2, 30},      {0x21 | 0x400, 3, 35},
        {0x100000, 5, 45},      {0x20000, 6, 46},    {0x40000, 7, 50},  {0x1 | 0x8, 2, 30},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ShaderModelIndexForRequirements(c.mask), c.index) << std::hex << c.mask;
        EXPECT_EQ(ShaderLevelForRequirements(c.mask), c.level) << std::hex << c.mask;
    }
}

TEST(GfxSizingRulesTest, FitRectKeepsTheSourceAspectCentred)
{
    struct Case
    {
        int sw, sh, dw, dh;
        RectInt expected;
    };
    // For 1920x1080 in 1000x1000 the width is the limit: 1000 * 1080 / 1920 = 562.5, cut to 562,
    // and (1000 - 562) / 2 = 219 centres it. A zero source side gives an empty rectangle.
    const Case cases[] = {
        {1920, 1080, 1000, 1000, {0, 219, 1000, 562}},
        {1080, 1920, 1000, 1000, {219, 0, 562, 1000}},
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {0, 1080, 1000, 1000, {0, 0, 0, 0}},
        {1920, 0, 1000, 1000, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectKeepingAspect(c.sw, c.sh, c.dw, c.dh), c.expected) << c.sw << "x" << c.sh;
}

TEST(GfxSizingRulesTest, MipSkipStopsAtEightPixelsAndSkipsToFitTheMaximumSize)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t savedMax = caps.maxTextureSize;
    caps.maxTextureSize = 4096;
    // Of the two levels asked for only one is skipped, since 16 >> 1 is already 8.
    EXPECT_EQ(ComputeMipSkip(2, 10, 16, 16, false), 1);
    // With the last argument true one level fewer is skipped, 2 instead of 3, but a request of 0
    // stays 0.
    EXPECT_EQ(ComputeMipSkip(3, 10, 1024, 1024, true), 2);
    EXPECT_EQ(ComputeMipSkip(3, 10, 1024, 1024, false), 3);
    EXPECT_EQ(ComputeMipSkip(5, 3, 1024, 1024, false), 2); // never past the last level
    EXPECT_EQ(ComputeMipSkip(0, 10, 1024, 1024, true), 0);

    caps.maxTextureSize = 1024;
    // 4096 >> 2 = 1024 is the first width that fits, so two levels go although none was asked for.
    EXPECT_EQ(ComputeMipSkip(0, 12, 4096, 2048, false), 2);
    EXPECT_EQ(ComputeMipSkip(0, 2, 4096, 4096, false), 1); // stops at level n - 1 even if too large
    caps.maxTextureSize = savedMax;
}

TEST(GfxSizingRulesTest, DecodedFormatDependsOnGraphicsFormat48)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t saved = caps.formatUsage[48];
    caps.formatUsage[48] = 1u << kUsageSample;
    EXPECT_EQ(PickDecodedFormat(static_cast<TextureFormat>(24)), static_cast<TextureFormat>(17));
    EXPECT_EQ(PickDecodedFormat(static_cast<TextureFormat>(25)), static_cast<TextureFormat>(4));
    caps.formatUsage[48] = 0;
    EXPECT_EQ(PickDecodedFormat(static_cast<TextureFormat>(24)), static_cast<TextureFormat>(4));
    caps.formatUsage[48] = saved;
}
}
