// Four-wide evaluation of a gradient: the one evaluation of Gradient, blended or stepped on its
// 16-bit key times; single-time callers broadcast their time and keep element 0.
#include "Runtime/Math/GradientEvaluate4.h"

#include <algorithm>

#include "Runtime/Math/Gradient.h"

namespace gradient_four_detail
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

// Stored counts may exceed eight; only eight keys exist.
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

}

GradientColor4 GradientEvaluateBlend4(const Gradient& gradient, const float times[4])
{
    GradientColor4 out = gradient_four_detail::White4();
    gradient_four_detail::BlendPart(gradient, gradient_four_detail::ColorPart(gradient), times, out);
    gradient_four_detail::BlendPart(gradient, gradient_four_detail::AlphaPart(gradient), times, out);
    return out;
}

GradientColor4 GradientEvaluateFixed4(const Gradient& gradient, const float times[4])
{
    GradientColor4 out = gradient_four_detail::White4();
    gradient_four_detail::FixedPart(gradient, gradient_four_detail::ColorPart(gradient), times, out);
    gradient_four_detail::FixedPart(gradient, gradient_four_detail::AlphaPart(gradient), times, out);
    return out;
}

GradientColor4 GradientEvaluate4(const Gradient& gradient, const float times[4])
{
    return gradient_four_detail::EvaluateIn(gradient, gradient.GetMode() != Gradient::kModeBlend, times);
}

void GradientEvaluateColor32x4(const Gradient& gradient, const float times[4], ColorRGBA32 out[4])
{
    gradient_four_detail::Pack(GradientEvaluate4(gradient, times), out);
}

ColorRGBA32 ColorToColor32(float r, float g, float b, float a)
{
    return ColorRGBA32(gradient_four_detail::ChannelToByte(r), gradient_four_detail::ChannelToByte(g), gradient_four_detail::ChannelToByte(b), gradient_four_detail::ChannelToByte(a));
}

