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
}

void Gradient::Evaluate4(const float4& times, ColorRGBA32 out[4]) const
{
    KeyTimes colorKeys;
    KeyTimes alphaKeys;
    colorKeys.count = std::clamp((int)m_NumColorKeys, 1, (int)kMaxNumKeys);
    alphaKeys.count = std::clamp((int)m_NumAlphaKeys, 1, (int)kMaxNumKeys);
    for (int i = 0; i < colorKeys.count; ++i)
        colorKeys.times[i] = ColorKeyTimeToFloat(m_ColorTimes[i]);
    for (int i = 0; i < alphaKeys.count; ++i)
        alphaKeys.times[i] = AlphaKeyTimeToFloat(m_AlphaTimes[i]);

    for (int k = 0; k < 4; ++k)
    {
        const float t = times[k];
        ColorRGBAf color;
        if (m_Mode != kModeBlend)
        {
            const ColorRGBAf& c = m_Keys[FindFixed(colorKeys, t)];
            color = ColorRGBAf(c.r, c.g, c.b, m_Keys[FindFixed(alphaKeys, t)].a);
        }
        else
        {
            int from, to;
            float f;
            FindBlend(colorKeys, t, from, to, f);
            color.r = Lerp(m_Keys[from].r, m_Keys[to].r, f);
            color.g = Lerp(m_Keys[from].g, m_Keys[to].g, f);
            color.b = Lerp(m_Keys[from].b, m_Keys[to].b, f);
            FindBlend(alphaKeys, t, from, to, f);
            color.a = Lerp(m_Keys[from].a, m_Keys[to].a, f);
        }
        out[k] = ColorRGBA32(color);
    }
}
