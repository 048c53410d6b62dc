// Four-wide evaluation of a gradient: the one evaluation of Gradient, blended or stepped on its
// 16-bit key times; single-time callers broadcast their time and keep element 0.
#include "Runtime/Math/GradientEvaluate4.h"

#include <algorithm>

#include <emmintrin.h>

#include "Runtime/Math/Gradient.h"

namespace gradient_four_detail
{
// Scales a time from 0 to 1 into the 16-bit units of the stored key times, so that the keys need
// no conversion beyond a cast to float.
constexpr float kTimeScale = 65535.0f;
// A segment is never shorter than this, so keys at the same time do not divide by zero.
constexpr float kMinimumSegment = 1e-6f;

// Selects the colour or the alpha keys of a gradient, so the same search and blend code serves
// both. Time returns the stored 16-bit value as a float, from 0 to 65535.
struct KeyPart
{
    int count;
    bool alpha;
    float Time(const Gradient& g, int i) const { return static_cast<float>(alpha ? g.GetAlphaTime(i) : g.GetColorTime(i)); }
};

// Stored counts may exceed eight; only eight keys exist.
KeyPart ColorPart(const Gradient& g) { return {std::min<int>(g.GetNumColorKeys(), Gradient::kMaxNumKeys), false}; }
KeyPart AlphaPart(const Gradient& g) { return {std::min<int>(g.GetNumAlphaKeys(), Gradient::kMaxNumKeys), true}; }

// Stores one lane and touches only the channels of the given part, leaving the other part's result
// intact.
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

// The four lanes go through the vector unit with the scalar form's operations in its order:
// std::max(a, b) is _mm_max_ps(b, a) and std::min(a, b) is _mm_min_ps(b, a), NaN included.
void BlendPart(const Gradient& g, const KeyPart& part, const float times[4], GradientColor4& out)
{
    // With fewer than two keys the channels keep the white that the caller filled in.
    if (part.count < 2)
        return;
    // The keys must be sorted: the first and last times serve as the lower and upper limit.
    const float first = part.Time(g, 0), last = part.Time(g, part.count - 1);
    const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(times), _mm_set1_ps(kTimeScale));
    // Operand order matters: both intrinsics return the second operand when either is NaN, so a
    // NaN time stays NaN here instead of turning into a key time.
    const __m128 e = _mm_min_ps(_mm_set1_ps(last), _mm_max_ps(_mm_set1_ps(first), scaled));
    // Per lane: the segment's start and end times and key colours.
    __m128 t0, t1, fromR, fromG, fromB, fromA, toR, toG, toB, toA;
    if (part.count == 2)
    {
        // One segment: every lane blends between the two keys.
        const ColorRGBAf& from = g.GetKey(0);
        const ColorRGBAf& to = g.GetKey(1);
        t0 = _mm_set1_ps(first), t1 = _mm_set1_ps(last);
        fromR = _mm_set1_ps(from.r), fromG = _mm_set1_ps(from.g), fromB = _mm_set1_ps(from.b), fromA = _mm_set1_ps(from.a);
        toR = _mm_set1_ps(to.r), toG = _mm_set1_ps(to.g), toB = _mm_set1_ps(to.b), toA = _mm_set1_ps(to.a);
    }
    else
    {
        alignas(16) float ev[4];
        _mm_store_ps(ev, e);
        // One row per value and one column per lane, so that each row loads as a vector below.
        alignas(16) float lanes[10][4];
        for (int i = 0; i < 4; ++i)
        {
            // Finds the segment from key j - 1 to key j, where j is the first key not earlier than
            // the time. With keys at 0, 32768 and 65535, a time of 0.75 scales to 49151.25; key 1
            // is earlier, so j becomes 2 and the blend runs from key 1 to key 2, about half way.
            int j = 1;
            while (j < part.count - 1 && part.Time(g, j) < ev[i])
                ++j;
            const ColorRGBAf& from = g.GetKey(j - 1);
            const ColorRGBAf& to = g.GetKey(j);
            const float values[10] = {part.Time(g, j - 1), part.Time(g, j), from.r, from.g, from.b, from.a, to.r, to.g, to.b, to.a};
            for (int v = 0; v < 10; ++v)
                lanes[v][i] = values[v];
        }
        t0 = _mm_load_ps(lanes[0]), t1 = _mm_load_ps(lanes[1]);
        fromR = _mm_load_ps(lanes[2]), fromG = _mm_load_ps(lanes[3]), fromB = _mm_load_ps(lanes[4]), fromA = _mm_load_ps(lanes[5]);
        toR = _mm_load_ps(lanes[6]), toG = _mm_load_ps(lanes[7]), toB = _mm_load_ps(lanes[8]), toA = _mm_load_ps(lanes[9]);
    }
    // Stored times are whole numbers, so distinct keys are at least 1 apart and the minimum acts
    // on equal times alone. There e - t0 is 0, so the fraction is 0 and the earlier key's colour
    // results.
    const __m128 span = _mm_max_ps(_mm_set1_ps(kMinimumSegment), _mm_sub_ps(t1, t0));
    const __m128 f = _mm_min_ps(_mm_set1_ps(1.0f), _mm_div_ps(_mm_sub_ps(e, t0), span));
    const auto blend = [&](__m128 from, __m128 to, float* result) { _mm_storeu_ps(result, _mm_add_ps(from, _mm_mul_ps(f, _mm_sub_ps(to, from)))); };
    // Storing just this part's channels lets the colour and alpha passes share one output.
    if (part.alpha)
    {
        blend(fromA, toA, out.a);
        return;
    }
    blend(fromR, toR, out.r);
    blend(fromG, toG, out.g);
    blend(fromB, toB, out.b);
}

void FixedPart(const Gradient& g, const KeyPart& part, const float times[4], GradientColor4& out)
{
    if (part.count < 2)
        return;
    const float first = part.Time(g, 0), last = part.Time(g, part.count - 1);
    for (int i = 0; i < 4; ++i)
    {
        // std::clamp requires first <= last, which the sorted keys provide.
        const float e = std::clamp(times[i] * kTimeScale, first, last);
        // Picks the first key not earlier than the time, so a key's colour covers the stretch
        // after the previous key up to and including its own time. With keys at 0, 32768 and
        // 65535, a time of 0.25 scales to 16383.75 and takes key 1. Times past the last key were
        // clamped and take the last one.
        int k = 0;
        while (k < part.count - 1 && part.Time(g, k) < e)
            ++k;
        Write(out, i, part, g.GetKey(k), g.GetKey(k), 0.0f);
    }
}

// The starting value for both evaluators: a part with fewer than two keys writes nothing, and its
// channels stay at 1.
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
    // Written as c >= 0 so that NaN fails the test and becomes 0. A channel of 0.5 gives 127.5 +
    // 0.5 = 128.
    const float clamped = c >= 0.0f ? std::min(c, 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// ChannelToByte on four lanes: c >= 0 ? std::min(c, 1) : 0, times 255, plus 0.5, truncated.
__m128i ChannelsToBytes(const float* c)
{
    const __m128 v = _mm_loadu_ps(c);
    // The comparison mask clears lanes that are negative or NaN, the vector form of the scalar
    // conditional.
    const __m128 clamped = _mm_and_ps(_mm_cmpge_ps(v, _mm_setzero_ps()), _mm_min_ps(_mm_set1_ps(1.0f), v));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

void Pack(const GradientColor4& c, ColorRGBA32 out[4])
{
    // Red goes into the lowest byte and alpha into the highest. Each channel is at most 255, so
    // the shifted values do not overlap and can be joined with OR: (1, 0.5, 0, 1) becomes
    // 0xFF0080FF.
    const __m128i packed = _mm_or_si128(_mm_or_si128(ChannelsToBytes(c.r), _mm_slli_epi32(ChannelsToBytes(c.g), 8)),
        _mm_or_si128(_mm_slli_epi32(ChannelsToBytes(c.b), 16), _mm_slli_epi32(ChannelsToBytes(c.a), 24)));
    alignas(16) uint32_t words[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(words), packed);
    for (int i = 0; i < 4; ++i)
        out[i].rgba = words[i];
}

GradientColor4 EvaluateIn(const Gradient& g, bool fixed, const float times[4])
{
    return fixed ? GradientEvaluateFixed4(g, times) : GradientEvaluateBlend4(g, times);
}

}

GradientColor4 GradientEvaluateBlend4(const Gradient& gradient, const float times[4])
{
    GradientColor4 out = gradient_four_detail::White4();
    // The two passes write separate channels and search their own key times, so colour and alpha
    // can have different key counts and positions.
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
    // Any mode value other than blend is evaluated as stepped.
    return gradient_four_detail::EvaluateIn(gradient, gradient.GetMode() != Gradient::kModeBlend, times);
}

void GradientEvaluateColor32x4(const Gradient& gradient, const float times[4], ColorRGBA32 out[4])
{
    gradient_four_detail::Pack(GradientEvaluate4(gradient, times), out);
}

ColorRGBA32 ColorToColor32(float r, float g, float b, float a)
{
    // Rounds each channel as Pack does, so single colours and four-wide results agree.
    return ColorRGBA32(gradient_four_detail::ChannelToByte(r), gradient_four_detail::ChannelToByte(g), gradient_four_detail::ChannelToByte(b), gradient_four_detail::ChannelToByte(a));
}


// Precomputes the segment constants when the gradient is blended and neither part has more than
// two keys. Any other gradient returns early without setting m_Prepared, and Evaluate then uses
// the general path. The constants are a snapshot: later changes to the gradient's keys do not
// reach them.
GradientColor32x4Evaluator::GradientColor32x4Evaluator(const Gradient& gradient) : m_Gradient(gradient)
{
    using namespace gradient_four_detail;
    if (gradient.GetMode() != Gradient::kModeBlend)
        return;
    const KeyPart parts[2] = {ColorPart(gradient), AlphaPart(gradient)};
    Segment* segments[2] = {&m_Color, &m_Alpha};
    for (int p = 0; p < 2; ++p)
    {
        const KeyPart& part = parts[p];
        // May return after the colour segment is already filled; that does no harm, because
        // Evaluate reads the segments only once m_Prepared is set.
        if (part.count > 2)
            return;
        Segment& segment = *segments[p];
        // False for a part with fewer than two keys, which Evaluate then outputs as 1.
        segment.blended = part.count == 2;
        if (!segment.blended)
            continue;
        const float first = part.Time(gradient, 0), last = part.Time(gradient, 1);
        segment.first = _mm_set1_ps(first);
        segment.last = _mm_set1_ps(last);
        // The same lower limit as in BlendPart, so two keys at one time do not divide by zero.
        segment.span = _mm_max_ps(_mm_set1_ps(kMinimumSegment), _mm_sub_ps(segment.last, segment.first));
        const ColorRGBAf& from = gradient.GetKey(0);
        const ColorRGBAf& to = gradient.GetKey(1);
        const float fromValues[4] = {from.r, from.g, from.b, from.a};
        const float toValues[4] = {to.r, to.g, to.b, to.a};
        for (int c = 0; c < 4; ++c)
        {
            // All four channels are filled for both segments; Evaluate reads 0 to 2 from the
            // colour segment and 3 from the alpha segment.
            segment.from[c] = _mm_set1_ps(fromValues[c]);
            segment.delta[c] = _mm_sub_ps(_mm_set1_ps(toValues[c]), segment.from[c]);
        }
    }
    // Set last, once both parts have proved simple enough.
    m_Prepared = true;
}

void GradientColor32x4Evaluator::Evaluate(const float times[4], ColorRGBA32 out[4]) const
{
    using namespace gradient_four_detail;
    if (!m_Prepared)
    {
        GradientEvaluateColor32x4(m_Gradient, times, out);
        return;
    }
    // BlendPart's one-segment operations, with the per-gradient values made once.
    const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(times), _mm_set1_ps(kTimeScale));
    // Keeps BlendPart's operand order, so NaN times give the same result on both paths.
    const auto fraction = [&](const Segment& segment) {
        const __m128 e = _mm_min_ps(segment.last, _mm_max_ps(segment.first, scaled));
        return _mm_min_ps(_mm_set1_ps(1.0f), _mm_div_ps(_mm_sub_ps(e, segment.first), segment.span));
    };
    GradientColor4 c;
    const __m128 white = _mm_set1_ps(1.0f);
    if (m_Color.blended)
    {
        // One fraction serves all three colour channels because they share their key times; alpha
        // computes its own from its own keys.
        const __m128 f = fraction(m_Color);
        _mm_storeu_ps(c.r, _mm_add_ps(m_Color.from[0], _mm_mul_ps(f, m_Color.delta[0])));
        _mm_storeu_ps(c.g, _mm_add_ps(m_Color.from[1], _mm_mul_ps(f, m_Color.delta[1])));
        _mm_storeu_ps(c.b, _mm_add_ps(m_Color.from[2], _mm_mul_ps(f, m_Color.delta[2])));
    }
    else
    {
        _mm_storeu_ps(c.r, white);
        _mm_storeu_ps(c.g, white);
        _mm_storeu_ps(c.b, white);
    }
    if (m_Alpha.blended)
        _mm_storeu_ps(c.a, _mm_add_ps(m_Alpha.from[3], _mm_mul_ps(fraction(m_Alpha), m_Alpha.delta[3])));
    else
        _mm_storeu_ps(c.a, white);
    Pack(c, out);
}
