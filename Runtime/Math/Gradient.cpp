/*
 * Stores a gradient's colour and alpha keys and flattens them into a breakpoint table. Both key
 * sets share one array of colours: r, g and b of an entry belong to the colour key of that index
 * and a to the alpha key, each with its own time array and count. Setting keys quantises the
 * times, sorts and then validates, so that evaluation finds at least two keys in time order. The
 * table builder merges both time sets and samples the gradient at every resulting breakpoint.
 */
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/GradientEvaluate4.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "Runtime/Math/GradientTime.h"

namespace
{
constexpr uint16_t kGradientTimeEnd = 65535;
// Breakpoints closer than this still get a finite reciprocal span.
constexpr float kMinBreakpointDelta = 0.000001f;

// Stable in-place sort by exchanging neighbours: keys with equal times keep their order.
template<class TimeType, class Swap>
void SortByAdjacentSwaps(TimeType* times, int count, Swap swap)
{
    // After an exchange the index steps back one place, so a small time sinks until its left
    // neighbour is not larger. The callback moves whatever belongs to the times in step with them.
    int i = 0;
    while (i < count - 1)
    {
        if (times[i + 1] < times[i])
        {
            std::swap(times[i], times[i + 1]);
            swap(i, i + 1);
            if (i > 0)
                --i;
        }
        else
            ++i;
    }
}

int ClampKeyCount(int count)
{
    return std::clamp(count, 0, (int)Gradient::kMaxNumKeys);
}
}

uint16_t QuantizeGradientTime(float t)
{
    // The comparisons are arranged so that NaN fails the first one and yields 0. A time of 0.5
    // becomes 32767.5 + 0.5 = 32768.
    const float clamped = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    return (uint16_t)(clamped * 65535.0f + 0.5f);
}

Gradient::Gradient()
    : m_NumColorKeys(2)
    , m_NumAlphaKeys(2)
    , m_Mode(kModeBlend)
{
    for (int i = 0; i < kMaxNumKeys; ++i)
    {
        m_Keys[i] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_ColorTimes[1] = kGradientTimeEnd;
    m_AlphaTimes[1] = kGradientTimeEnd;
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    const int n = ClampKeyCount(count);
    for (int i = 0; i < n; ++i)
    {
        // Copies r, g and b one by one, because the entry's a belongs to the alpha key with the
        // same index.
        m_Keys[i].r = keys[i].color.r;
        m_Keys[i].g = keys[i].color.g;
        m_Keys[i].b = keys[i].color.b;
        m_ColorTimes[i] = QuantizeGradientTime(keys[i].time);
    }
    m_NumColorKeys = (uint8_t)n;
    SortByAdjacentSwaps(m_ColorTimes, n, [this](int a, int b) {
        std::swap(m_Keys[a].r, m_Keys[b].r);
        std::swap(m_Keys[a].g, m_Keys[b].g);
        std::swap(m_Keys[a].b, m_Keys[b].b);
    });
    // Needs the stored count and runs after the sort. With no keys given, entry 0 still holds its
    // earlier colour, and that colour is spread over the whole range.
    ValidateColorKeys();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = ClampKeyCount(count);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = keys[i].alpha;
        m_AlphaTimes[i] = QuantizeGradientTime(keys[i].time);
    }
    m_NumAlphaKeys = (uint8_t)n;
    SortByAdjacentSwaps(m_AlphaTimes, n, [this](int a, int b) { std::swap(m_Keys[a].a, m_Keys[b].a); });
    ValidateAlphaKeys();
}

void Gradient::ValidateColorKeys()
{
    // Damaged data may claim more keys than there are entries.
    if (m_NumColorKeys > kMaxNumKeys)
        m_NumColorKeys = kMaxNumKeys;
    if (m_NumColorKeys >= 2)
        return;
    // A lone key becomes a constant gradient: its value is repeated in entry 1 and its own time is
    // replaced by the two ends.
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = kGradientTimeEnd;
}

void Gradient::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys > kMaxNumKeys)
        m_NumAlphaKeys = kMaxNumKeys;
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = kGradientTimeEnd;
}

bool Gradient::operator==(const Gradient& other) const
{
    if (m_Mode != other.m_Mode || m_NumColorKeys != other.m_NumColorKeys || m_NumAlphaKeys != other.m_NumAlphaKeys)
        return false;
    // Bitwise, so a NaN key equals itself and 0 differs from -0.
    auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); };
    // Limits the loop to existing entries even if the stored count has not been validated yet.
    const int colorCount = ClampKeyCount(m_NumColorKeys);
    for (int i = 0; i < colorCount; ++i)
    {
        if (m_ColorTimes[i] != other.m_ColorTimes[i] || !same(m_Keys[i].r, other.m_Keys[i].r) ||
            !same(m_Keys[i].g, other.m_Keys[i].g) || !same(m_Keys[i].b, other.m_Keys[i].b))
            return false;
    }
    const int alphaCount = ClampKeyCount(m_NumAlphaKeys);
    for (int i = 0; i < alphaCount; ++i)
    {
        if (m_AlphaTimes[i] != other.m_AlphaTimes[i] || !same(m_Keys[i].a, other.m_Keys[i].a))
            return false;
    }
    return true;
}

void Gradient::BuildOptimized(OptimizedGradient& out) const
{
    GradientKeyTableBuild(*this, out);
}

void GradientKeyTableBuild(const Gradient& gradient, OptimizedGradient& out)
{
    // At most 8 + 8 = 16 times are gathered, exactly the capacity of the table.
    const int colorCount = ClampKeyCount(gradient.GetNumColorKeys());
    const int alphaCount = ClampKeyCount(gradient.GetNumAlphaKeys());
    float* times = out.times;
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = ColorKeyTimeToFloat(gradient.GetColorTime(i));
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = AlphaKeyTimeToFloat(gradient.GetAlphaTime(i));

    // Drop exact duplicates; the duplicate is replaced by the last time, which is examined next.
    for (int i = 0; i < count - 1; ++i)
    {
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }

    // Fixed mode steps at a key's time, so sample just before it to get the key's colour.
    if (gradient.GetMode() == Gradient::kModeFixed)
        for (int i = 0; i < count; ++i)
            times[i] -= kGradientTimeStep;

    // Must follow the duplicate removal, which moves times out of order. The callback is empty
    // because the colours are not sampled yet.
    SortByAdjacentSwaps(times, count, [](int, int) {});

    // Closes the table at 1.0. When all 16 entries are taken, the largest time is overwritten
    // instead; when the largest time is already 1.0 and there is room, 1.0 appears twice.
    if (count < OptimizedGradient::kMaxBreakpoints)
        times[count++] = 1.0f;
    else
        times[OptimizedGradient::kMaxBreakpoints - 1] = 1.0f;

    // Rounds up to a multiple of four for the four-wide evaluation: 5 becomes 8, and 16 stays 16,
    // so the arrays are not overrun.
    const int padded = (count + 3) & ~3;
    for (int i = count; i < padded; ++i)
        times[i] = 1.0f;

    for (int i = 0; i < padded; i += 4)
        GradientEvaluateColor32x4(gradient, times + i, out.colors + i);

    // Counts the closing 1.0 but not the padding after it.
    out.keyCount = count;
    out.rcpDeltaTimes[0] = 0.0f;
    // Each entry belongs to the span that ends at its breakpoint, so entry 0 has none. Equal
    // neighbours, as in the padding, give 1 / 0.000001, about one million, rather than infinity.
    for (int i = 1; i < padded; ++i)
        out.rcpDeltaTimes[i] = 1.0f / std::max(times[i] - times[i - 1], kMinBreakpointDelta);
}
