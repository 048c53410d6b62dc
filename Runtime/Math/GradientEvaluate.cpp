// Evaluation of a gradient at given times: colour and alpha keys are looked up separately,
// each against its own times.
#include <algorithm>

#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/GradientTime.h"

namespace
{
struct KeyTimes
{
    float times[Gradient::kMaxNumKeys];
    int count;
};

// Blend: the index of the key at or after t and the fraction from the key before it.
// Before the first key and after the last one the end key holds.
void FindBlend(const KeyTimes& keys, float t, int& from, int& to, float& fraction)
{
    if (!(t > keys.times[0]))
    {
        from = to = 0;
        fraction = 0.0f;
        return;
    }
    for (int i = 1; i < keys.count; ++i)
    {
        if (t <= keys.times[i])
        {
            from = i - 1;
            to = i;
            // Equal key times were passed by the comparisons above, so the span is positive.
            fraction = (t - keys.times[i - 1]) / (keys.times[i] - keys.times[i - 1]);
            return;
        }
    }
    from = to = keys.count - 1;
    fraction = 0.0f;
}

// Fixed: the first key at or after t gives its value; after the last key, the last one.
int FindFixed(const KeyTimes& keys, float t)
{
    for (int i = 0; i < keys.count; ++i)
        if (t <= keys.times[i])
            return i;
    return keys.count - 1;
}

float Lerp(float a, float b, float f) { return a + (b - a) * f; }

ColorRGBAf EvaluateAt(const Gradient& gradient, const KeyTimes& colorKeys, const KeyTimes& alphaKeys, float t)
{
    if (gradient.GetMode() != Gradient::kModeBlend)
    {
        const ColorRGBAf& c = gradient.GetKey(FindFixed(colorKeys, t));
        return ColorRGBAf(c.r, c.g, c.b, gradient.GetKey(FindFixed(alphaKeys, t)).a);
    }
    ColorRGBAf color;
    int from, to;
    float f;
    FindBlend(colorKeys, t, from, to, f);
    const ColorRGBAf& a = gradient.GetKey(from);
    const ColorRGBAf& b = gradient.GetKey(to);
    color.r = Lerp(a.r, b.r, f);
    color.g = Lerp(a.g, b.g, f);
    color.b = Lerp(a.b, b.b, f);
    FindBlend(alphaKeys, t, from, to, f);
    color.a = Lerp(gradient.GetKey(from).a, gradient.GetKey(to).a, f);
    return color;
}

void GatherKeyTimes(const Gradient& gradient, KeyTimes& colorKeys, KeyTimes& alphaKeys)
{
    colorKeys.count = std::clamp(gradient.GetNumColorKeys(), 1, (int)Gradient::kMaxNumKeys);
    alphaKeys.count = std::clamp(gradient.GetNumAlphaKeys(), 1, (int)Gradient::kMaxNumKeys);
    for (int i = 0; i < colorKeys.count; ++i)
        colorKeys.times[i] = ColorKeyTimeToFloat(gradient.GetColorTime(i));
    for (int i = 0; i < alphaKeys.count; ++i)
        alphaKeys.times[i] = AlphaKeyTimeToFloat(gradient.GetAlphaTime(i));
}
}

void Gradient::Evaluate4(const float4& times, ColorRGBA32 out[4]) const
{
    KeyTimes colorKeys;
    KeyTimes alphaKeys;
    GatherKeyTimes(*this, colorKeys, alphaKeys);
    for (int k = 0; k < 4; ++k)
        out[k] = ColorRGBA32(EvaluateAt(*this, colorKeys, alphaKeys, times[k]));
}

ColorRGBAf Gradient::Evaluate(float time) const
{
    KeyTimes colorKeys;
    KeyTimes alphaKeys;
    GatherKeyTimes(*this, colorKeys, alphaKeys);
    return EvaluateAt(*this, colorKeys, alphaKeys, time);
}
