/*
 * Gradients are filled with colour and alpha keys, then checked at three stages: the stored keys,
 * the breakpoint table made by BuildOptimized, and the colours evaluated at four times at once.
 * Colour and alpha keys have separate counts and times but share the entries read by GetKey, so
 * several tests change one kind and check that the other stays put. Times are stored as 16-bit
 * steps, which is why table times are expected as multiples of 1/65535. The last test compares the
 * prepared evaluator with the direct evaluation byte for byte.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/GradientEvaluate4.h"

namespace
{
// The fixed alpha of 0.25 is a marker: it would show up in a result if a colour key's alpha were
// taken over.
GradientColorKey ColorKey(float r, float g, float b, float time) { return { ColorRGBAf(r, g, b, 0.25f), time }; }

void ExpectGradientColor(const ColorRGBA32& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r(), r);
    EXPECT_EQ(c.g(), g);
    EXPECT_EQ(c.b(), b);
    EXPECT_EQ(c.a(), a);
}
}

TEST(Gradient, DefaultIsTwoWhiteKeysOfEachKind)
{
    const Gradient g;
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetMode(), Gradient::kModeBlend);
    EXPECT_EQ(g.GetKey(0), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(g.GetKey(1), ColorRGBAf(1, 1, 1, 1));
    // Index 2 lies beyond both counts, where a new gradient holds zeros.
    EXPECT_EQ(g.GetKey(2), ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetAlphaTime(1), 65535);
    EXPECT_EQ(g.GetColorTime(2), 0);
}

TEST(Gradient, TimesQuantiseToSixteenBits)
{
    // Times are clamped to 0..1, scaled by 65535 and rounded: 0.5 gives 32767.5 and so 32768. NaN
    // ends up at 0.
    const struct
    {
        float t;
        uint16_t q;
    } cases[] = { { 1.5f, 65535 }, { -2.0f, 0 }, { 0.5f, 32768 }, { 1.0f, 65535 }, { 0.0f, 0 }, { NAN, 0 },
                  { 1.0f / 65535.0f, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(QuantizeGradientTime(c.t), c.q) << c.t;
}

TEST(Gradient, OneColorKeyBecomesTwoAndLeavesAlphaAlone)
{
    Gradient g;
    const GradientAlphaKey alphas[] = { { 0.2f, 0.1f }, { 0.7f, 0.9f } };
    g.SetAlphaKeys(alphas, 2);
    const GradientColorKey one[] = { ColorKey(0.1f, 0.2f, 0.3f, 0.3f) };
    g.SetColorKeys(one, 1);
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    // A single key is spread over the whole range: its own time of 0.3 is dropped and its colour
    // is stored at both 0 and 65535.
    EXPECT_EQ(g.GetColorTime(0), 0);
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetKey(1).r, 0.1f);
    EXPECT_EQ(g.GetKey(1).b, 0.3f);
    // The colour key's alpha never reaches the entries.
    EXPECT_EQ(g.GetKey(0).a, 0.2f);
    EXPECT_EQ(g.GetKey(1).a, 0.7f);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
    EXPECT_EQ(g.GetAlphaTime(1), QuantizeGradientTime(0.9f));
}

TEST(Gradient, KeysAreSortedStablyAndLimitedToEight)
{
    Gradient g;
    // Red rises with the index while time falls, so the input is in reverse order and red
    // identifies each key after sorting.
    GradientColorKey keys[10];
    for (int i = 0; i < 10; ++i)
        keys[i] = ColorKey(i / 10.0f, 0, 0, 1.0f - i / 10.0f);
    keys[3].time = keys[2].time; // equal times keep their order
    g.SetColorKeys(keys, 10);
    ASSERT_EQ(g.GetNumColorKeys(), 8);
    // The first eight input keys are kept, before sorting by time. Key 7 at time 0.3 therefore
    // comes first, and keys 2 and 3, both at 0.8, stay in input order as 0.2, 0.3.
    const float expectedRed[8] = { 0.7f, 0.6f, 0.5f, 0.4f, 0.2f, 0.3f, 0.1f, 0.0f };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(g.GetKey(i).r, expectedRed[i]) << i;
        if (i > 0)
        {
            // Neighbouring times may be equal because of the duplicate made above.
            EXPECT_LE(g.GetColorTime(i - 1), g.GetColorTime(i));
        }
    }

    const GradientAlphaKey alphas[] = { { 0.9f, 0.8f }, { 0.5f, 0.2f }, { 0.1f, 0.5f } };
    g.SetAlphaKeys(alphas, 3);
    // Ordered by the times 0.2, 0.5 and 0.8, the alphas read 0.5, 0.1, 0.9.
    EXPECT_EQ(g.GetKey(0).a, 0.5f);
    EXPECT_EQ(g.GetKey(1).a, 0.1f);
    EXPECT_EQ(g.GetKey(2).a, 0.9f);
    // Sorting the alpha keys leaves the colours where they were.
    EXPECT_EQ(g.GetKey(0).r, 0.7f);
}

TEST(Gradient, NoKeysKeepTheFirstEntry)
{
    Gradient g;
    const GradientColorKey red[] = { ColorKey(1, 0, 0, 0.5f) };
    g.SetColorKeys(red, 1);
    // The previous call left two red entries. An empty set still ends with two keys, both taken
    // from entry 0, so red survives; the negative count below is treated as empty too.
    g.SetColorKeys(nullptr, 0);
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetKey(1).r, 1.0f);
    EXPECT_EQ(g.GetKey(1).g, 0.0f);
    g.SetAlphaKeys(nullptr, -3);
    EXPECT_EQ(g.GetNumAlphaKeys(), 2);
}

TEST(Gradient, EqualityLooksOnlyAtKeysInUse)
{
    Gradient a;
    const GradientColorKey colors[] = { ColorKey(1, 0, 0, 0), ColorKey(0, 1, 0, 0.5f), ColorKey(0, 0, 1, 1) };
    a.SetColorKeys(colors, 3);
    // With three colour keys and two alpha keys, entry 2 is half in use: its colour counts in the
    // comparison and its alpha does not.
    Gradient b = a;
    b.GetKey(2).a = 0.5f; // beyond the two alpha keys
    EXPECT_TRUE(a == b);
    b = a;
    b.GetKey(2).r = 0.5f; // a colour key beyond the alpha count
    EXPECT_FALSE(a == b);
    b = a;
    b.GetKey(3).r = 0.5f; // beyond every key
    EXPECT_TRUE(a == b);
    b = a;
    // The keys are identical here, so the mode alone must make the gradients differ.
    b.SetMode(Gradient::kModeFixed);
    EXPECT_FALSE(a == b);
}

TEST(Gradient, ValidationRepairsShortAndOverlongKeySets)
{
    Gradient g;
    // The setters keep the counts between 2 and 8, so the bad counts are written into a raw byte
    // copy of the object.
    unsigned char raw[sizeof(Gradient)];
    std::memcpy(raw, &g, sizeof g);
    // Counts as a damaged file could hold them: 0 colour keys, 200 alpha keys.
    const size_t countsOffset = sizeof(ColorRGBAf) * 8 + sizeof(uint16_t) * 16;
    // The colour count is the byte right after the eight colours and sixteen 16-bit times, and the
    // alpha count is the byte after it.
    raw[countsOffset] = 0;
    raw[countsOffset + 1] = 200;
    std::memcpy(static_cast<void*>(&g), raw, sizeof g);
    // Confirms that the offset hit the colour count; with a wrong offset the checks after the
    // repair would prove nothing.
    ASSERT_EQ(g.GetNumColorKeys(), 0);
    g.ValidateColorKeys();
    g.ValidateAlphaKeys();
    EXPECT_EQ(g.GetNumColorKeys(), 2);
    EXPECT_EQ(g.GetColorTime(1), 65535);
    EXPECT_EQ(g.GetNumAlphaKeys(), 8);
}

TEST(OptimizedGradient, DefaultGradientHasThreeBreakpoints)
{
    OptimizedGradient og;
    Gradient().BuildOptimized(og);
    // Both kinds of key share the times 0 and 1, which gives two breakpoints, and a closing one at
    // 1.0 is added.
    EXPECT_EQ(og.keyCount, 3);
    const float times[4] = { 0.0f, 1.0f, 1.0f, 1.0f };
    // The loop goes one entry past keyCount: the entry after the last breakpoint repeats its time
    // and colour.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(og.times[i], times[i]) << i;
        EXPECT_EQ(og.colors[i].rgba, 0xffffffffu) << i;
    }
    // Entry i holds the reciprocal of the gap before breakpoint i. The first has no gap and holds
    // 0; the last gap is 1 - 1 = 0, and the finite 1000000 corresponds to a smallest gap of 1e-6.
    EXPECT_EQ(og.rcpDeltaTimes[0], 0.0f);
    EXPECT_EQ(og.rcpDeltaTimes[1], 1.0f);
    EXPECT_NEAR(og.rcpDeltaTimes[2], 1000000.0f, 1.0f);
}

TEST(OptimizedGradient, SixteenDistinctTimesFillTheTableExactly)
{
    Gradient g;
    GradientColorKey colors[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        // Colour keys take the even sixteenths and alpha keys the odd ones, so no two times
        // coincide.
        colors[i] = ColorKey(i / 7.0f, 0, 0, (2 * i) / 16.0f);
        alphas[i] = { 1.0f - i / 7.0f, (2 * i + 1) / 16.0f };
    }
    g.SetColorKeys(colors, 8);
    g.SetAlphaKeys(alphas, 8);

    // The guard word follows the table in memory, so a write beyond its end would change it.
    struct Guarded
    {
        OptimizedGradient og;
        uint32_t guard = 0xdeadbeef;
    } out;
    g.BuildOptimized(out.og);
    EXPECT_EQ(out.og.keyCount, 16);
    // The sixteenth key time is 15/16, yet the last entry is 1.0: the closing breakpoint takes
    // that place, so the count stays at sixteen.
    EXPECT_EQ(out.og.times[15], 1.0f);
    EXPECT_EQ(out.og.times[14], QuantizeGradientTime(0.875f) * 1.52590219e-5f); // the last colour key
    EXPECT_EQ(out.guard, 0xdeadbeefu);
    for (int i = 1; i < 16; ++i)
        EXPECT_GT(out.og.times[i], out.og.times[i - 1]);
    // Colours at the breakpoints: colour keys land exactly on theirs, alpha halfway between
    // its keys 1/7 and 0.
    ExpectGradientColor(out.og.colors[0], 0, 0, 0, 255);
    // Time 14/16 lies midway between the last alpha keys at 13/16 and 15/16, so alpha is 1/14, and
    // 255 / 14 = 18.2 gives 18.
    ExpectGradientColor(out.og.colors[14], 255, 0, 0, 18);
}

TEST(OptimizedGradient, FixedModeSamplesJustBeforeEachKey)
{
    Gradient g;
    g.SetMode(Gradient::kModeFixed);
    const GradientColorKey colors[] = { ColorKey(1, 0, 0, 0.0f), ColorKey(0, 0, 1, 0.5f) };
    g.SetColorKeys(colors, 2);
    OptimizedGradient og;
    g.BuildOptimized(og);
    // Breakpoints 0 and 1 (shared by both kinds) and 0.5, shifted one step earlier, then 1.0.
    ASSERT_EQ(og.keyCount, 4);
    // One step is 1/65535. A stepped gradient changes colour at the key itself, so breakpoints sit
    // one step earlier, and the one for time 0 becomes negative.
    EXPECT_FLOAT_EQ(og.times[0], -1.52590219e-5f);
    EXPECT_FLOAT_EQ(og.times[1], 32768 * 1.52590219e-5f - 1.52590219e-5f);
    // Time 1 moves to 65534/65535, leaving room for the closing breakpoint at exactly 1.0.
    EXPECT_NEAR(og.times[2], 0.9999847f, 1e-7f);
    EXPECT_EQ(og.times[3], 1.0f);
    // Just before 0 the next key is red and just before 0.5 it is blue. At 1.0 no colour key
    // follows, so the last one, blue, holds.
    ExpectGradientColor(og.colors[0], 255, 0, 0, 255);
    ExpectGradientColor(og.colors[1], 0, 0, 255, 255);
    ExpectGradientColor(og.colors[3], 0, 0, 255, 255);
}

TEST(GradientEvaluate, BlendInterpolatesColourAndAlphaSeparately)
{
    Gradient g;
    const GradientColorKey colors[] = { ColorKey(1, 0, 0, 0.0f), ColorKey(0, 0, 1, 1.0f) };
    const GradientAlphaKey alphas[] = { { 1.0f, 0.0f }, { 0.0f, 0.5f } };
    g.SetColorKeys(colors, 2);
    g.SetAlphaKeys(alphas, 2);
    // Times -1 and 2 lie outside the keys and take the first and the last key's values.
    const float4 times(0.5f, -1.0f, 2.0f, 0.25f);
    ColorRGBA32 out[4];
    g.Evaluate4(times, out);
    ExpectGradientColor(out[0], 128, 0, 128, 0);
    ExpectGradientColor(out[1], 255, 0, 0, 255);
    ExpectGradientColor(out[2], 0, 0, 255, 0);
    // At 0.25 red is 0.75 * 255 = 191.25 and blue 63.75, giving 191 and 64. Alpha is halfway to
    // its key at 0.5, so 127.5 rounds to 128.
    ExpectGradientColor(out[3], 191, 0, 64, 128);
}

TEST(GradientEvaluate, FixedStepsToTheNextKey)
{
    Gradient g;
    g.SetMode(Gradient::kModeFixed);
    const GradientColorKey colors[] = { ColorKey(1, 0, 0, 0.0f), ColorKey(0, 1, 0, 0.5f), ColorKey(0, 0, 1, 0.75f) };
    g.SetColorKeys(colors, 3);
    const float4 times(0.0f, 0.25f, 0.5f, 0.9f);
    ColorRGBA32 out[4];
    g.Evaluate4(times, out);
    // A time exactly on a key gives that key's colour, so 0.5 is still green like 0.25. Time 0.9
    // is past the last key at 0.75 and keeps blue.
    ExpectGradientColor(out[0], 255, 0, 0, 255);
    ExpectGradientColor(out[1], 0, 255, 0, 255);
    ExpectGradientColor(out[2], 0, 255, 0, 255);
    ExpectGradientColor(out[3], 0, 0, 255, 255);
}

// The prepared evaluator must give GradientEvaluateColor32x4's bytes for every gradient: its own
// path for blended two-key gradients, the general one otherwise.
TEST(GradientColor32x4Evaluator, GivesTheFourWideEvaluationsBytes)
{
    struct EvaluatorCase
    {
        const char* name;
        int colorKeys;
        // Time of the second colour key. The value 0.2 puts it on the first key, so the span to
        // divide by is zero.
        float secondTime;
        int mode;
    };
    const EvaluatorCase cases[] = {
        {"two keys", 2, 0.7f, Gradient::kModeBlend},
        {"two keys at one time", 2, 0.2f, Gradient::kModeBlend},
        {"three keys", 3, 0.7f, Gradient::kModeBlend},
        {"two keys stepped", 2, 0.7f, Gradient::kModeFixed},
    };
    const float nan = std::nanf("");
    // The rows mix exact key times, times just beside them, values far out of range, NaN and
    // negative zero, since both paths must agree on these as well.
    const float times[][4] = {{0.0f, 0.2f, 0.45f, 1.0f}, {-1.0f, 2.0f, nan, -0.0f}, {1e30f, 0.7f, 0.69999f, 0.2001f}};
    for (const EvaluatorCase& c : cases)
    {
        Gradient g;
        // Channels above 1 and below 0 reveal when clamping happens: halfway between 1.5 and 0.1
        // is 0.8, but 0.55 if 1.5 is clamped first.
        const GradientColorKey colors[3] = {ColorKey(1.5f, 0.0f, -0.25f, 0.2f), ColorKey(0.1f, 0.9f, 0.5f, c.secondTime), ColorKey(0.3f, 0.3f, 1.0f, 0.9f)};
        g.SetColorKeys(colors, c.colorKeys);
        const GradientAlphaKey alphas[2] = {{0.75f, 0.1f}, {0.0f, 0.6f}};
        g.SetAlphaKeys(alphas, 2);
        g.SetMode(c.mode);
        // The evaluator is built after the keys and the mode are set, and one instance then serves
        // the three rows of times.
        const GradientColor32x4Evaluator evaluator(g);
        for (const auto& t : times)
        {
            ColorRGBA32 expected[4], prepared[4];
            GradientEvaluateColor32x4(g, t, expected);
            evaluator.Evaluate(t, prepared);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(prepared[k].rgba, expected[k].rgba) << c.name << ", lane " << k;
        }
    }
}
