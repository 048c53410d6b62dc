/*
 * Turns a MinMaxGradient into four packed colours per call, choosing between a single colour, one
 * gradient, two colours or two gradients by the stored state. MinMaxGradientEvaluate4 first
 * settles missing gradients and the mode of each gradient, then calls one of four
 * Evaluate4Instance forms in which those modes are compile-time constants. Nothing is kept between
 * calls apart from the constant default gradient.
 */
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"

#include <algorithm>

#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"

namespace
{
void PackMinMaxColors(const GradientColor4& c, ColorRGBA32 out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = ColorToColor32(c.r[i], c.g[i], c.b[i], c.a[i]);
}

GradientColor4 EvaluateMinMaxGradientIn(const Gradient& g, bool fixed, const float times[4])
{
    return fixed ? GradientEvaluateFixed4(g, times) : GradientEvaluateBlend4(g, times);
}

// a + floor(((b - a) * w + 128) / 256) per byte: never quite b unless a equals b.
uint32_t BlendBytes(uint32_t a, uint32_t b, int w)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int from = static_cast<int>((a >> shift) & 0xFFu), to = static_cast<int>((b >> shift) & 0xFFu);
        // Going from 0 to 255 at w = 255 gives (65025 + 128) >> 8 = 254. Going down, the shift
        // rounds towards negative infinity: 200 to 100 at w = 128 gives 200 + (-12672 >> 8) = 150.
        const int blended = from + (((to - from) * w + 128) >> 8);
        result |= (static_cast<uint32_t>(blended) & 0xFFu) << shift;
    }
    return result;
}

// Modes other than blend count as fixed. A missing gradient counts as blended, so the default one
// is evaluated that way.
bool IsFixed(const Gradient* g)
{
    return g != nullptr && g->GetMode() != Gradient::kModeBlend;
}

template<bool kMinFixed, bool kMaxFixed>
void Evaluate4Instance(const MinMaxGradient& p, const Gradient& minGradient, const Gradient& maxGradient, const float times[4],
                       const float randoms[4], ColorRGBA32 out[4])
{
    switch (p.minMaxState)
    {
        case kMinMaxGradientColor:
            // Neither times nor randoms matter here, so one packed colour fills all four slots.
            std::fill(out, out + 4, ColorToColor32(p.maxColor.r, p.maxColor.g, p.maxColor.b, p.maxColor.a));
            return;
        case kMinMaxGradientGradient:
            PackMinMaxColors(EvaluateMinMaxGradientIn(maxGradient, kMaxFixed, times), out);
            return;
        case kMinMaxGradientTwoColors:
            for (int i = 0; i < 4; ++i)
            {
                // Used unclamped, unlike in the two-gradient state below; 0 gives minColor and 1
                // gives maxColor.
                const float r = randoms[i];
                out[i] = ColorToColor32(p.minColor.r + r * (p.maxColor.r - p.minColor.r), p.minColor.g + r * (p.maxColor.g - p.minColor.g),
                    p.minColor.b + r * (p.maxColor.b - p.minColor.b), p.minColor.a + r * (p.maxColor.a - p.minColor.a));
            }
            return;
        case kMinMaxGradientTwoGradients:
        {
            ColorRGBA32 low[4], high[4];
            PackMinMaxColors(EvaluateMinMaxGradientIn(minGradient, kMinFixed, times), low);
            PackMinMaxColors(EvaluateMinMaxGradientIn(maxGradient, kMaxFixed, times), high);
            for (int i = 0; i < 4; ++i)
            {
                // The clamp keeps w within 0 to 255, so a blended byte stays between its two ends.
                // The cast truncates: 0.5 gives 127.
                const int w = static_cast<int>(std::clamp(randoms[i], 0.0f, 1.0f) * 255.0f);
                out[i] = ColorRGBA32(BlendBytes(low[i].rgba, high[i].rgba, w));
            }
            return;
        }
        default:
            // The random value takes the place of the time, so a particle's colour does not depend
            // on its age. States not listed above end here too.
            GradientEvaluateColor32x4(maxGradient, randoms, out);
            return;
    }
}
}

void MinMaxGradientEvaluate4(const MinMaxGradient& gradient, const float times[4], const float randoms[4], ColorRGBA32 out[4])
{
    // A gradient a state needs is made with the state; a missing one counts as the default.
    static const Gradient fallback;
    const Gradient& minGradient = gradient.minGradient != nullptr ? *gradient.minGradient : fallback;
    const Gradient& maxGradient = gradient.maxGradient != nullptr ? *gradient.maxGradient : fallback;
    const uint16_t state = gradient.minMaxState;
    // A flag is false wherever its gradient is missing or unused, so the plain colour states share
    // the form with both flags false.
    const bool minFixed = state == kMinMaxGradientTwoGradients && IsFixed(gradient.minGradient);
    const bool maxFixed = (state == kMinMaxGradientGradient || state == kMinMaxGradientTwoGradients) && IsFixed(gradient.maxGradient);
    if (minFixed)
        maxFixed ? Evaluate4Instance<true, true>(gradient, minGradient, maxGradient, times, randoms, out)
                 : Evaluate4Instance<true, false>(gradient, minGradient, maxGradient, times, randoms, out);
    else
        maxFixed ? Evaluate4Instance<false, true>(gradient, minGradient, maxGradient, times, randoms, out)
                 : Evaluate4Instance<false, false>(gradient, minGradient, maxGradient, times, randoms, out);
}
