#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"

#include <algorithm>

#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"

namespace
{
constexpr float kTimeScale = 65535.0f;
// A segment is never shorter than this, so keys at the same time do not divide by zero.
constexpr float kMinimumSegment = 1e-6f;

struct KeyPart
{
    int count;
    bool alpha;
    float Time(const Gradient& g, int i) const { return static_cast<float>(alpha ? g.GetAlphaTime(i) : g.GetColorTime(i)); }
};

KeyPart ColorPart(const Gradient& g) { return {std::min<int>(g.GetNumColorKeys(), Gradient::kMaxNumKeys), false}; }
KeyPart AlphaPart(const Gradient& g) { return {std::min<int>(g.GetNumAlphaKeys(), Gradient::kMaxNumKeys), true}; }

void Write(GradientColor4& out, int i, const KeyPart& part, const ColorRGBAf& from, const ColorRGBAf& to, float f)
{
    if (part.alpha)
    {
        out.a[i] = from.a + f * (to.a - from.a);
        return;
    }
    out.r[i] = from.r + f * (to.r - from.r);
    out.g[i] = from.g + f * (to.g - from.g);
    out.b[i] = from.b + f * (to.b - from.b);
}

void BlendPart(const Gradient& g, const KeyPart& part, const float times[4], GradientColor4& out)
{
    if (part.count < 2)
        return;
    const float first = part.Time(g, 0), last = part.Time(g, part.count - 1);
    for (int i = 0; i < 4; ++i)
    {
        const float e = std::clamp(times[i] * kTimeScale, first, last);
        int j = 1;
        while (j < part.count - 1 && part.Time(g, j) < e)
            ++j;
        const float t0 = part.Time(g, j - 1), t1 = part.Time(g, j);
        const float f = std::min((e - t0) / std::max(t1 - t0, kMinimumSegment), 1.0f);
        Write(out, i, part, g.GetKey(j - 1), g.GetKey(j), f);
    }
}

void FixedPart(const Gradient& g, const KeyPart& part, const float times[4], GradientColor4& out)
{
    if (part.count < 2)
        return;
    const float first = part.Time(g, 0), last = part.Time(g, part.count - 1);
    for (int i = 0; i < 4; ++i)
    {
        const float e = std::clamp(times[i] * kTimeScale, first, last);
        int k = 0;
        while (k < part.count - 1 && part.Time(g, k) < e)
            ++k;
        Write(out, i, part, g.GetKey(k), g.GetKey(k), 0.0f);
    }
}

GradientColor4 White4()
{
    GradientColor4 out;
    std::fill(out.r, out.r + 4, 1.0f);
    std::fill(out.g, out.g + 4, 1.0f);
    std::fill(out.b, out.b + 4, 1.0f);
    std::fill(out.a, out.a + 4, 1.0f);
    return out;
}

uint8_t ChannelToByte(float c)
{
    const float clamped = c >= 0.0f ? std::min(c, 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

void Pack(const GradientColor4& c, ColorRGBA32 out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = ColorToColor32(c.r[i], c.g[i], c.b[i], c.a[i]);
}

GradientColor4 EvaluateIn(const Gradient& g, bool fixed, const float times[4])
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
        const int blended = from + (((to - from) * w + 128) >> 8);
        result |= (static_cast<uint32_t>(blended) & 0xFFu) << shift;
    }
    return result;
}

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
            std::fill(out, out + 4, ColorToColor32(p.maxColor.r, p.maxColor.g, p.maxColor.b, p.maxColor.a));
            return;
        case kMinMaxGradientGradient:
            Pack(EvaluateIn(maxGradient, kMaxFixed, times), out);
            return;
        case kMinMaxGradientTwoColors:
            for (int i = 0; i < 4; ++i)
            {
                const float r = randoms[i];
                out[i] = ColorToColor32(p.minColor.r + r * (p.maxColor.r - p.minColor.r), p.minColor.g + r * (p.maxColor.g - p.minColor.g),
                    p.minColor.b + r * (p.maxColor.b - p.minColor.b), p.minColor.a + r * (p.maxColor.a - p.minColor.a));
            }
            return;
        case kMinMaxGradientTwoGradients:
        {
            ColorRGBA32 low[4], high[4];
            Pack(EvaluateIn(minGradient, kMinFixed, times), low);
            Pack(EvaluateIn(maxGradient, kMaxFixed, times), high);
            for (int i = 0; i < 4; ++i)
            {
                const int w = static_cast<int>(std::clamp(randoms[i], 0.0f, 1.0f) * 255.0f);
                out[i] = ColorRGBA32(BlendBytes(low[i].rgba, high[i].rgba, w));
            }
            return;
        }
        default:
            GradientEvaluateColor32x4(maxGradient, randoms, out);
            return;
    }
}
}

GradientColor4 GradientEvaluateBlend4(const Gradient& gradient, const float times[4])
{
    GradientColor4 out = White4();
    BlendPart(gradient, ColorPart(gradient), times, out);
    BlendPart(gradient, AlphaPart(gradient), times, out);
    return out;
}

GradientColor4 GradientEvaluateFixed4(const Gradient& gradient, const float times[4])
{
    GradientColor4 out = White4();
    FixedPart(gradient, ColorPart(gradient), times, out);
    FixedPart(gradient, AlphaPart(gradient), times, out);
    return out;
}

GradientColor4 GradientEvaluate4(const Gradient& gradient, const float times[4])
{
    return EvaluateIn(gradient, gradient.GetMode() != Gradient::kModeBlend, times);
}

void GradientEvaluateColor32x4(const Gradient& gradient, const float times[4], ColorRGBA32 out[4])
{
    Pack(GradientEvaluate4(gradient, times), out);
}

ColorRGBA32 ColorToColor32(float r, float g, float b, float a)
{
    return ColorRGBA32(ChannelToByte(r), ChannelToByte(g), ChannelToByte(b), ChannelToByte(a));
}

void MinMaxGradientEvaluate4(const MinMaxGradient& gradient, const float times[4], const float randoms[4], ColorRGBA32 out[4])
{
    // A gradient a state needs is made with the state; a missing one counts as the default.
    const Gradient fallback;
    const Gradient& minGradient = gradient.minGradient != nullptr ? *gradient.minGradient : fallback;
    const Gradient& maxGradient = gradient.maxGradient != nullptr ? *gradient.maxGradient : fallback;
    const uint16_t state = gradient.minMaxState;
    const bool minFixed = state == kMinMaxGradientTwoGradients && IsFixed(gradient.minGradient);
    const bool maxFixed = (state == kMinMaxGradientGradient || state == kMinMaxGradientTwoGradients) && IsFixed(gradient.maxGradient);
    if (minFixed)
        maxFixed ? Evaluate4Instance<true, true>(gradient, minGradient, maxGradient, times, randoms, out)
                 : Evaluate4Instance<true, false>(gradient, minGradient, maxGradient, times, randoms, out);
    else
        maxFixed ? Evaluate4Instance<false, true>(gradient, minGradient, maxGradient, times, randoms, out)
                 : Evaluate4Instance<false, false>(gradient, minGradient, maxGradient, times, randoms, out);
}
