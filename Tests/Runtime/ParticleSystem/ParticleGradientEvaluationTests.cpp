#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"

namespace
{
// Red at 0, green at the middle key time 32768, blue at 1; opaque.
Gradient ThreeKeys(int mode)
{
    Gradient g;
    const GradientColorKey keys[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 32768.0f / 65535.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    g.SetColorKeys(keys, 3);
    g.SetMode(mode);
    return g;
}

void SetTwoKeys(Gradient& g, const ColorRGBAf& from, const ColorRGBAf& to)
{
    const GradientColorKey keys[] = {{from, 0.0f}, {to, 1.0f}};
    g.SetColorKeys(keys, 2);
}
}

TEST(ParticleGradientEvaluation, GradientsBlendOrStepByKeyTimeAndHoldTheEndKeys)
{
    const Gradient fixed = ThreeKeys(Gradient::kModeFixed);
    const float fixedTimes[4] = {0.5f, 0.50001f, -1.0f, 2.0f};
    const GradientColor4 f = GradientEvaluate4(fixed, fixedTimes);
    // 0.5 x 65535 = 32767.5 lies before the middle key, so the middle key gives the colour.
    EXPECT_EQ(f.g[0], 1.0f);
    EXPECT_EQ(f.b[1], 1.0f);
    EXPECT_EQ(f.r[2], 1.0f);
    EXPECT_EQ(f.b[3], 1.0f);

    const Gradient blend = ThreeKeys(Gradient::kModeBlend);
    const float blendTimes[4] = {0.0f, 0.25f, 1.5f, -0.5f};
    const GradientColor4 b = GradientEvaluate4(blend, blendTimes);
    EXPECT_EQ(b.r[0], 1.0f);
    EXPECT_EQ(b.g[0], 0.0f);
    EXPECT_NEAR(b.r[1], 0.5f, 1e-4f);
    EXPECT_NEAR(b.g[1], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(b.b[2], 1.0f);
    EXPECT_EQ(b.r[3], 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.a[i], 1.0f);
}

TEST(ParticleGradientEvaluation, ColorsRoundOnceToBytes)
{
    struct Case
    {
        float in;
        uint8_t out;
    };
    const Case cases[] = {{0.2f, 51}, {0.5f, 128}, {-0.1f, 0}, {1.3f, 255}, {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ColorToColor32(c.in, 0.0f, 0.0f, 1.0f).r(), c.out) << c.in;
}

TEST(ParticleGradientEvaluation, EveryParameterStateGivesItsColours)
{
    const float times[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    const float randoms[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    struct Case
    {
        const char* label;
        uint16_t state;
        // Expected red bytes of the four particles.
        uint8_t red[4];
    };
    const Case cases[] = {
        {"one colour", kMinMaxGradientColor, {255, 255, 255, 255}},
        // max gradient black to red over time.
        {"gradient", kMinMaxGradientGradient, {0, 128, 255, 64}},
        // min colour black, max colour red, blended in float by r.
        {"two colours", kMinMaxGradientTwoColors, {0, 128, 255, 64}},
        // min gradient constant black, max constant red (as gradient keys), blended in bytes by
        // w = trunc(r x 255): never quite the max colour.
        {"two gradients", kMinMaxGradientTwoGradients, {0, 127, 254, 63}},
        // max gradient black to red read at the random values.
        {"random time", kMinMaxGradientRandomTime, {0, 128, 255, 64}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        MinMaxGradient p(kMemParticles);
        MinMaxGradientReset(p, c.state);
        p.minColor = ColorRGBAf(0, 0, 0, 1);
        p.maxColor = ColorRGBAf(1, 0, 0, 1);
        if (c.state == kMinMaxGradientTwoGradients)
        {
            SetTwoKeys(*p.minGradient, ColorRGBAf(0, 0, 0, 1), ColorRGBAf(0, 0, 0, 1));
            SetTwoKeys(*p.maxGradient, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(1, 0, 0, 1));
        }
        else if (p.maxGradient != nullptr)
            SetTwoKeys(*p.maxGradient, ColorRGBAf(0, 0, 0, 1), ColorRGBAf(1, 0, 0, 1));
        ColorRGBA32 out[4];
        MinMaxGradientEvaluate4(p, c.state == kMinMaxGradientRandomTime ? randoms : times, randoms, out);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(out[i].r(), c.red[i]) << i;
            EXPECT_EQ(out[i].a(), 255) << i;
        }
    }
}
