/*
 * Tints packed particle colours by a gradient colour looked up from each particle's mapped speed,
 * four particles at a time. SelectColorBySpeedKernel reduces a gradient's state and modes to an
 * enum value, and RunColorBySpeedKernel turns that value into a template instance. The kernels
 * share ForEachColourGroup, which maps the speeds, asks a lambda for four colours and multiplies
 * them into the colour array. The lambdas read prebuilt key tables, or call the general evaluator
 * when no special form fits. The scalar functions apply the same rules to one value at a time with
 * the same integer arithmetic, so a change to a formula has to be made on both sides.
 */
#include "Runtime/ParticleSystem/Kernels/ColorBySpeedKernels.h"

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"

namespace color_by_speed_kernels_detail
{
// The colour for values no key covers. It is neutral in MultiplyRounded4: 200 × 255 + 128 = 51128,
// plus 199, shifted right by 8, is 200 again.
constexpr uint32_t kColorBySpeedWhite = 0xFFFFFFFFu;

// Comparison masks hold all ones or all zeros per lane, which is why plain OR and AND across the
// lanes answer the question.
inline bool AnyLane(const Mask4& m) { return (m.v[0] | m.v[1] | m.v[2] | m.v[3]) != 0; }
inline bool EveryLane(const Mask4& m) { return (m.v[0] & m.v[1] & m.v[2] & m.v[3]) != 0; }
// Computes a & ~b. The SSE and-not intrinsics negate their first operand instead, so swap the
// arguments if this is ever replaced by one.
inline Mask4 AndNot(const Mask4& a, const Mask4& b) { return Mask4{a.v & ~b.v}; }
inline UInt4 SelectBits(const Mask4& m, const UInt4& whenTrue, const UInt4& whenFalse)
{
    const UInt4Vector mask = (UInt4Vector)(m.v);
    return UInt4{(mask & whenTrue.v) | (~mask & whenFalse.v)};
}
inline UInt4 TruncateToUInt4(const Lane4& a)
{
    // Every lane is within [0, 255 × 1e6] here: the conversion cannot overflow.
    return UInt4{(UInt4Vector)__builtin_convertvector(a.v, Int4Vector)};
}

// Divides each byte product by 255 with rounding and no division. For 200 × 130, x = 26128, x >> 8
// = 102, and 26230 >> 8 = 102, where 26000 / 255 is 101.96. The largest x is 65153, which yields
// 255, so no byte spills into its neighbour when the results are OR-ed together.
inline UInt4 MultiplyRounded4(const UInt4& c, const UInt4& g)
{
    UInt4 result = UInt4::Broadcast(0u);
    for (int shift = 0; shift < 32; shift += 8)
    {
        const UInt4 x = ((c >> shift) & UInt4::Broadcast(0xFFu)) * ((g >> shift) & UInt4::Broadcast(0xFFu)) + UInt4::Broadcast(128u);
        result = UInt4{result.v | (((x + (x >> 8)) >> 8) << shift).v};
    }
    return result;
}

inline Color4 ToColor4(const UInt4& u) { return Color4{{u[0], u[1], u[2], u[3]}}; }

// Per byte from + ((to − from) × w + 128) >> 8, with a pair per lane: the span blend and the
// two-gradient mix.
inline UInt4 BlendLaneBytes4(const UInt4& from, const UInt4& to, const UInt4& w)
{
    UInt4 result = UInt4::Broadcast(0u);
    for (int shift = 0; shift < 32; shift += 8)
    {
        const UInt4 a = (from >> shift) & UInt4::Broadcast(0xFFu), b = (to >> shift) & UInt4::Broadcast(0xFFu);
        // The subtraction wraps when b is below a, which is harmless because the next line keeps
        // just bits 8 to 15. From 200 to 100 with w = 127, x stands for -12572, its kept byte is
        // 206, and 200 + 206 masked to eight bits is 150. The same masking gives a defined result
        // when a steep span makes w exceed 255.
        const UInt4 x = w * UInt4{b.v - a.v} + UInt4::Broadcast(128u);
        const UInt4 byte = (a + ((x >> 8) & UInt4::Broadcast(0xFFu))) & UInt4::Broadcast(0xFFu);
        result = UInt4{result.v | (byte << shift).v};
    }
    return result;
}

// The scan gives every open lane each span's colour until a key lies past its t, so a lane ends
// with the colour of the last span it was open for. The scan below only tracks that span per lane
// (a compare and an add per key, stopping once every lane is settled) and blends once.
inline UInt4 KeyTableBlend4(const OptimizedGradient& form, const Lane4& t)
{
    // Span k runs from key k - 1 to key k, hence the start at 1. Spans that all four lanes have
    // passed are skipped together.
    const int n = form.keyCount;
    int k = 1;
    if (n >= 2)
        while (k < n && EveryLane(t > Lane4::Broadcast(form.times[k])))
            ++k;
    // Reached with fewer than two keys, or when all lanes lie past the last key.
    if (k >= n)
        return UInt4::Broadcast(kColorBySpeedWhite);
    // An open lane's mask is -1, so subtracting the mask advances that lane's span by one. With
    // key times 0, 0.3, 0.6, 1 and t = 0.2, 0.5, 0.5, 0.9, the spans start at 1 and finish at 1,
    // 2, 2, 3. A lane exactly on a key stays open, moves to the next span and takes the key's own
    // colour there with weight 0.
    Int4Vector span = Int4Vector{k, k, k, k};
    Mask4 open{Int4Vector{-1, -1, -1, -1}};
    // The bound k + 1 < n keeps a span from growing past n - 1, the last valid index into the
    // keys.
    for (; k + 1 < n && AnyLane(open); ++k)
    {
        open = AndNot(open, Lane4::Broadcast(form.times[k]) > t);
        span -= open.v;
    }
    Lane4 start, reciprocal;
    uint32_t from[4], to[4];
    if (span[0] == span[1] && span[0] == span[2] && span[0] == span[3])
    {
        // One span for the whole group (the usual case for particles of like speeds).
        const int s = span[0];
        // The clamp at 0 gives a lane before the first key that key's colour.
        const Lane4 along = ParticleMin4(ParticleMax4(t - Lane4::Broadcast(form.times[s - 1]), 0.0f), 1.0f);
        // Multiply in this order, as the scalar reference does: float products are not
        // associative, and a changed last bit can move the truncated weight by one.
        const UInt4 w = TruncateToUInt4((along * Lane4::Broadcast(form.rcpDeltaTimes[s])) * Lane4::Broadcast(255.0f));
        return BlendLaneBytes4(UInt4::Broadcast(form.colors[s - 1].rgba), UInt4::Broadcast(form.colors[s].rgba), w);
    }
    // The lanes ended in different spans, so each one's keys are gathered before a single blend.
    for (int lane = 0; lane < 4; ++lane)
    {
        const int s = span[lane];
        start[lane] = form.times[s - 1];
        reciprocal[lane] = form.rcpDeltaTimes[s];
        from[lane] = form.colors[s - 1].rgba;
        to[lane] = form.colors[s].rgba;
    }
    const Lane4 along = ParticleMin4(ParticleMax4(t - start, 0.0f), 1.0f);
    const UInt4 w = TruncateToUInt4((along * reciprocal) * Lane4::Broadcast(255.0f));
    return BlendLaneBytes4(UInt4::Load(from), UInt4::Load(to), w);
}

inline UInt4 KeyTableFixed4(const OptimizedGradient& form, const Lane4& t)
{
    // A fixed colour belongs to one key rather than to a pair, so the scan starts at key 0.
    const int n = form.keyCount;
    int k = 0;
    while (k < n && EveryLane(t > Lane4::Broadcast(form.times[k])))
        ++k;
    UInt4 colour = UInt4::Broadcast(kColorBySpeedWhite);
    Mask4 open{Int4Vector{-1, -1, -1, -1}};
    for (; k < n && AnyLane(open); ++k)
    {
        // The colour is written before the lane may close, because a lane takes the colour of the
        // first key past its t. With keys at 0.4 and 1, t = 0.4 passes over key 0 and ends on key
        // 1. At t = 1 no key lies past it and the lane keeps the last key's colour.
        colour = SelectBits(open, UInt4::Broadcast(form.colors[k].rgba), colour);
        open = AndNot(open, Lane4::Broadcast(form.times[k]) > t);
    }
    return colour;
}

template<bool kFixed>
inline UInt4 KeyTableEvaluate4(const OptimizedGradient& form, const Lane4& t)
{
    if constexpr (kFixed)
        return KeyTableFixed4(form, t);
    else
        return KeyTableBlend4(form, t);
}

inline UInt4 MixFactor4(const Lane4& r)
{
    // r is in [0, 1]: r × 255 truncates to [0, 255].
    return TruncateToUInt4(r * Lane4::Broadcast(255.0f));
}

// The walk over all particles in whole groups of four, with the lane colours from colourOf.
template<class TColour>
inline void ForEachColourGroup(const SpeedScaleOffset& mapping, const ParticleBuffer& buffer, uint32_t* colors, TColour&& colourOf)
{
    const size_t count = buffer.GetParticleCount();
    const uint32_t* seeds = buffer.randomSeed.data();
    // The last group may run up to three entries past count, so the colours, the seeds and the
    // channels behind the speed need storage up to a multiple of four. With five particles,
    // entries 4 to 7 are read and written.
    for (size_t i = 0; i < count; i += 4)
    {
        const Lane4 t = MapSpeed4(mapping, ParticleSpeed4(buffer, i));
        const UInt4 g = colourOf(t, seeds + i);
        const UInt4 c = UInt4::Load(colors + i);
        const UInt4 product = MultiplyRounded4(c, g);
        __builtin_memcpy(colors + i, &product.v, sizeof(product.v));
    }
}

template<bool kFixed>
void ColorBySpeedGradientKernel(const OptimizedGradient& form, const SpeedScaleOffset& mapping, const ParticleBuffer& buffer, uint32_t* colors)
{
    ForEachColourGroup(mapping, buffer, colors, [&form](const Lane4& t, const uint32_t*) { return KeyTableEvaluate4<kFixed>(form, t); });
}

template<bool kMinFixed, bool kMaxFixed>
void ColorBySpeedTwoGradientsKernel(const OptimizedGradient& minForm, const OptimizedGradient& maxForm, const SpeedScaleOffset& mapping,
    const ParticleBuffer& buffer, uint32_t* colors)
{
    ForEachColourGroup(mapping, buffer, colors, [&](const Lane4& t, const uint32_t* seeds) {
        // The mix comes from the particle's seed and a constant offset, so it does not depend on
        // the order in which groups are processed.
        const Lane4 r = ParticleRandomFirst4(UInt4::Load(seeds), kColorBySpeedRandomOffset);
        return BlendLaneBytes4(KeyTableEvaluate4<kMinFixed>(minForm, t), KeyTableEvaluate4<kMaxFixed>(maxForm, t), MixFactor4(r));
    });
}

// Evaluates the gradient itself and uses no key table, which lets it serve the states and null
// gradients that the other kernels do not take.
void ColorBySpeedGenericKernel(const MinMaxGradient& gradient, const SpeedScaleOffset& mapping, const ParticleBuffer& buffer, uint32_t* colors)
{
    ForEachColourGroup(mapping, buffer, colors, [&gradient](const Lane4& t, const uint32_t* seeds) {
        const Lane4 r = ParticleRandomFirst4(UInt4::Load(seeds), kColorBySpeedRandomOffset);
        ColorRGBA32 out[4];
        MinMaxGradientEvaluate4(gradient, t.Data(), r.Data(), out);
        return UInt4{UInt4Vector{out[0].rgba, out[1].rgba, out[2].rgba, out[3].rgba}};
    });
}

// Null and each mode other than blend give false; the selector rules out null before asking.
bool IsColorBySpeedBlendMode(const Gradient* g) { return g != nullptr && g->GetMode() == Gradient::kModeBlend; }
}

Color4 OptimizedGradientBlend4(const OptimizedGradient& form, const Lane4& t)
{
    return color_by_speed_kernels_detail::ToColor4(color_by_speed_kernels_detail::KeyTableBlend4(form, t));
}

Color4 OptimizedGradientFixed4(const OptimizedGradient& form, const Lane4& t)
{
    return color_by_speed_kernels_detail::ToColor4(color_by_speed_kernels_detail::KeyTableFixed4(form, t));
}

template<bool kMinFixed, bool kMaxFixed>
Color4 OptimizedGradientPairEvaluate4(const OptimizedGradient& minForm, const OptimizedGradient& maxForm, const Lane4& t, const Lane4& random)
{
    using namespace color_by_speed_kernels_detail;
    return ToColor4(BlendLaneBytes4(KeyTableEvaluate4<kMinFixed>(minForm, t), KeyTableEvaluate4<kMaxFixed>(maxForm, t), MixFactor4(random)));
}
// The template is declared in the header but defined here, so these four instances are what other
// translation units link against.
template Color4 OptimizedGradientPairEvaluate4<false, false>(const OptimizedGradient&, const OptimizedGradient&, const Lane4&, const Lane4&);
template Color4 OptimizedGradientPairEvaluate4<false, true>(const OptimizedGradient&, const OptimizedGradient&, const Lane4&, const Lane4&);
template Color4 OptimizedGradientPairEvaluate4<true, false>(const OptimizedGradient&, const OptimizedGradient&, const Lane4&, const Lane4&);
template Color4 OptimizedGradientPairEvaluate4<true, true>(const OptimizedGradient&, const OptimizedGradient&, const Lane4&, const Lane4&);

uint32_t MixColorBytes(uint32_t m, uint32_t M, int32_t F)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int32_t a = int32_t((m >> shift) & 0xFFu), b = int32_t((M >> shift) & 0xFFu);
        // Narrowing to 16 bits drops the high part of the product. From 0 to 255 with F = 255 the
        // sum 65153 becomes -383, the arithmetic shift gives -2, and the masked byte is 254, the
        // same as in the four-lane blend.
        const int16_t x = int16_t(uint16_t(uint32_t((b - a) * F + 128)));
        result |= (uint32_t(a + (x >> 8)) & 0xFFu) << shift;
    }
    return result;
}

int32_t ColorMixFactor(float r)
{
    return SaturatingFloatToInt(r * 255.0f);
}

uint32_t MultiplyColorRounded(uint32_t c, uint32_t g)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t x = ((c >> shift) & 0xFFu) * ((g >> shift) & 0xFFu) + 128u;
        result |= ((x + (x >> 8)) >> 8) << shift;
    }
    return result;
}

uint32_t MultiplyColorSingle(uint32_t c, uint32_t g)
{
    // Adding 1 to g makes 255 a factor of 256, which leaves c unchanged. The result is truncated,
    // so it can differ from the rounded form: 1 × 254 gives 0 here and 1 there.
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= ((((c >> shift) & 0xFFu) * (((g >> shift) & 0xFFu) + 1u)) >> 8) << shift;
    return result;
}

uint32_t OptimizedGradientBlendReference(const OptimizedGradient& form, float t)
{
    // From the first key t does not exceed, each span's colour until a key lies past t.
    const int n = form.keyCount;
    int k = 1;
    if (n >= 2)
        while (k < n && t > form.times[k])
            ++k;
    uint32_t colour = 0xFFFFFFFFu;
    for (; k < n; ++k)
    {
        const float along = ParticleMin(ParticleMax(t - form.times[k - 1], 0.0f), 1.0f);
        const int32_t w = SaturatingFloatToInt((along * form.rcpDeltaTimes[k]) * 255.0f);
        // Cleared for each span, since the bytes are OR-ed in and the previous span's bits would
        // otherwise remain.
        colour = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const int32_t a = int32_t((form.colors[k - 1].rgba >> shift) & 0xFFu), b = int32_t((form.colors[k].rgba >> shift) & 0xFFu);
            // The product is taken unsigned because w can be far above 255 on a steep span, and
            // signed overflow would be undefined.
            const int16_t x = int16_t(uint16_t(uint32_t(b - a) * uint32_t(w) + 128u));
            colour |= (uint32_t(a + (x >> 8)) & 0xFFu) << shift;
        }
        if (form.times[k] > t)
            break;
    }
    return colour;
}

uint32_t OptimizedGradientFixedReference(const OptimizedGradient& form, float t)
{
    int k = 0;
    while (k < form.keyCount && t > form.times[k])
        ++k;
    uint32_t colour = 0xFFFFFFFFu;
    for (; k < form.keyCount; ++k)
    {
        colour = form.colors[k].rgba;
        if (form.times[k] > t)
            break;
    }
    return colour;
}

ColorBySpeedKernel SelectColorBySpeedKernel(const MinMaxGradient& gradient)
{
    using namespace color_by_speed_kernels_detail;
    // A null gradient falls through to Generic, so the specialised kernels run just for states
    // whose gradients exist.
    if (gradient.minMaxState == kMinMaxGradientGradient && gradient.maxGradient != nullptr)
        return IsColorBySpeedBlendMode(gradient.maxGradient) ? ColorBySpeedKernel::GradientBlend : ColorBySpeedKernel::GradientFixed;
    if (gradient.minMaxState == kMinMaxGradientTwoGradients && gradient.maxGradient != nullptr && gradient.minGradient != nullptr)
    {
        const bool minBlend = IsColorBySpeedBlendMode(gradient.minGradient), maxBlend = IsColorBySpeedBlendMode(gradient.maxGradient);
        if (minBlend)
            return maxBlend ? ColorBySpeedKernel::TwoGradientsBlendBlend : ColorBySpeedKernel::TwoGradientsBlendFixed;
        return maxBlend ? ColorBySpeedKernel::TwoGradientsFixedBlend : ColorBySpeedKernel::TwoGradientsFixedFixed;
    }
    return ColorBySpeedKernel::Generic;
}

void RunColorBySpeedKernel(ColorBySpeedKernel kernel, const MinMaxGradient& gradient, const OptimizedGradient& maxForm,
    const OptimizedGradient& minForm, const SpeedScaleOffset& mapping, const ParticleBuffer& buffer, uint32_t* colors)
{
    using namespace color_by_speed_kernels_detail;
    // Pass the kernel selected for this same gradient: the specialised cases read the key tables
    // alone, and Generic reads the gradient alone.
    switch (kernel)
    {
        case ColorBySpeedKernel::GradientBlend: return ColorBySpeedGradientKernel<false>(maxForm, mapping, buffer, colors);
        case ColorBySpeedKernel::GradientFixed: return ColorBySpeedGradientKernel<true>(maxForm, mapping, buffer, colors);
        // The two-gradient kernels take the min table first, the reverse of this function's own
        // parameter order, and their flags follow the same min, max order.
        case ColorBySpeedKernel::TwoGradientsBlendBlend: return ColorBySpeedTwoGradientsKernel<false, false>(minForm, maxForm, mapping, buffer, colors);
        case ColorBySpeedKernel::TwoGradientsBlendFixed: return ColorBySpeedTwoGradientsKernel<false, true>(minForm, maxForm, mapping, buffer, colors);
        case ColorBySpeedKernel::TwoGradientsFixedBlend: return ColorBySpeedTwoGradientsKernel<true, false>(minForm, maxForm, mapping, buffer, colors);
        case ColorBySpeedKernel::TwoGradientsFixedFixed: return ColorBySpeedTwoGradientsKernel<true, true>(minForm, maxForm, mapping, buffer, colors);
        case ColorBySpeedKernel::Generic: return ColorBySpeedGenericKernel(gradient, mapping, buffer, colors);
    }
}
