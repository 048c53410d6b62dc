/*
 * Tints particle colours by a gradient over normalised age. ColorModuleUpdate turns the gradients
 * into key tables on its own stack, then picks a kernel by state and gradient mode; states without
 * a table kernel go through GenericKernel, which evaluates the parameter directly. Kernels write
 * whole groups of four, so the age, seed and colour arrays must extend to the next multiple of
 * four. Blended single-gradient tables take a vector path meant to match the scalar BlendAt and
 * MultiplyRounded. ColorModuleEvaluateParticle handles one particle with a slightly different
 * product.
 */
#include "Runtime/ParticleSystem/Modules/ColorModule.h"

#include <algorithm>

#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"

namespace color_module_detail
{
// White is the neutral factor: MultiplyRounded by it returns the colour unchanged, so an age with
// no table entry leaves the particle untinted.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The exactly rounded c × m / 255 per byte.
inline uint32_t MultiplyRounded(uint32_t c, uint32_t m)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Adding 128 and then folding in x >> 8 divides by 255 with rounding and no division. For
        // 200 × 128, x is 25728, x >> 8 is 100, and 25828 >> 8 gives 100, the rounded value of
        // 100.39.
        const uint32_t x = ((c >> shift) & 0xFFu) * ((m >> shift) & 0xFFu) + 128u;
        result |= ((x + (x >> 8)) >> 8) << shift;
    }
    return result;
}

// a + floor(((b − a) × w + 128) / 256) per byte.
inline uint32_t BlendModuleColorBytes(uint32_t a, uint32_t b, int w)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // The bytes are widened to signed ints because the difference can be negative. From 200 to
        // 100 at w = 128, (−12800 + 128) >> 8 is −50, which gives 150.
        const int from = static_cast<int>((a >> shift) & 0xFFu), to = static_cast<int>((b >> shift) & 0xFFu);
        result |= (static_cast<uint32_t>(from + (((to - from) * w + 128) >> 8)) & 0xFFu) << shift;
    }
    return result;
}

// Blends between the first key (from index 1 on) at or past the age and the key before it. Fewer
// than two keys, or an age past the last key, gives white.
inline uint32_t BlendAt(const OptimizedGradient& table, float age)
{
    const int n = table.keyCount;
    if (n < 2)
        return kWhite;
    int j = 1;
    while (j < n && table.times[j] < age)
        ++j;
    if (j >= n)
        return kWhite;
    // The lower clamp holds ages before the first key at that key's colour. With keys at 0 and 0.5
    // and a reciprocal of 2, age 0.25 gives 0.25 × 2 × 255 = 127.5, truncated to a weight of 127.
    const float along = std::min(std::max(age - table.times[j - 1], 0.0f), 1.0f);
    const int w = static_cast<int>(along * table.rcpDeltaTimes[j] * 255.0f);
    return BlendModuleColorBytes(table.colors[j - 1].rgba, table.colors[j].rgba, w);
}

// BlendAt's key index for four ages at once, without a branch per particle: the key times are
// sorted, so the first key at or past an age is one more than how many of keys 1..n − 1 lie below
// it (1 for a NaN age, as the search gives).
inline Int4Vector BlendKeyIndex4(const OptimizedGradient& table, const Float4Vector& ages)
{
    Int4Vector j = {1, 1, 1, 1};
    for (int k = 1; k < table.keyCount; ++k)
    {
        const float t = table.times[k];
        // A true lane compares as −1, so subtracting the mask adds one. With keys at 0, 0.5 and 1,
        // age 0.7 lies above only the key at 0.5, which gives index 2.
        j -= (Int4Vector)(Float4Vector{t, t, t, t} < ages);
    }
    return j;
}

// Steps to the first key whose time is strictly greater than the age. With keys at 0.5 and 1, age
// 0.5 already takes the second colour, and age 1 finds no key and gives white.
inline uint32_t FixedAt(const OptimizedGradient& table, float age)
{
    for (int j = 0; j < table.keyCount; ++j)
        if (table.times[j] > age)
            return table.colors[j].rgba;
    return kWhite;
}

template<bool kFixed>
inline uint32_t TableAt(const OptimizedGradient& table, float age)
{
    if constexpr (kFixed)
        return FixedAt(table, age);
    else
        return BlendAt(table, age);
}

// Four particles' colours times the blend at their ages, as MultiplyRounded(c, BlendAt(age)) per
// particle: the keys are looked up lane by lane, every byte blend and product runs on all four.
inline void BlendMultiply4(const OptimizedGradient& table, const Float4Vector& ages, uint32_t* colors)
{
    const Int4Vector j = BlendKeyIndex4(table, ages);
    const int last = table.keyCount - 1;
    Float4Vector from, span;
    Int4Vector low, high;
    for (int k = 0; k < 4; ++k)
    {
        // An age past the last key yields an index one beyond the table, so it is clamped to keep
        // the reads in bounds; the white select further down replaces that lane's result. The
        // table must have at least two keys, or key − 1 would be negative.
        const int key = std::min(int(j[k]), last);
        from[k] = table.times[key - 1];
        span[k] = table.rcpDeltaTimes[key];
        low[k] = int32_t(table.colors[key - 1].rgba);
        high[k] = int32_t(table.colors[key].rgba);
    }
    const Float4Vector zero = {0.0f, 0.0f, 0.0f, 0.0f}, one = {1.0f, 1.0f, 1.0f, 1.0f};
    Float4Vector along = ages - from;
    along = (along < zero) ? zero : along;
    along = (one < along) ? one : along;
    const Int4Vector w = __builtin_convertvector(along * span * 255.0f, Int4Vector);
    Int4Vector blend = {0, 0, 0, 0};
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Shifting signed lanes pulls in copies of the sign bit when the top byte is 128 or more,
        // and the mask removes them.
        const Int4Vector a = (low >> shift) & 0xFF, b = (high >> shift) & 0xFF;
        blend |= ((a + (((b - a) * w + 128) >> 8)) & 0xFF) << shift;
    }
    // The unclamped index still tells which lanes ran past the last key; those take white through
    // the mask instead of a branch.
    const Int4Vector past = j > last;
    UInt4Vector m = (UInt4Vector)((past & int32_t(kWhite)) | (~past & blend));
    UInt4Vector c, result = {0, 0, 0, 0};
    // The copy in and out through memcpy asks no vector alignment of the colour array.
    __builtin_memcpy(&c, colors, sizeof(c));
    for (int shift = 0; shift < 32; shift += 8)
    {
        const UInt4Vector x = ((c >> shift) & 0xFFu) * ((m >> shift) & 0xFFu) + 128u;
        result |= ((x + (x >> 8)) >> 8) << shift;
    }
    __builtin_memcpy(colors, &result, sizeof(result));
}

inline float NormalisedAge(float agePercent) { return agePercent * kAgePercentToTime; }

template<bool kFixed>
void OneTableKernel(const OptimizedGradient& table, const ParticleBuffer& buffer, ColorRGBA32* colors)
{
    const float* age = buffer.lifePercent.data();
    const size_t count = buffer.GetParticleCount();
    if constexpr (!kFixed)
    {
        // The vector path reads a key and its predecessor, so shorter tables drop to the scalar
        // loop, where BlendAt returns white.
        if (table.keyCount >= 2)
        {
            for (size_t i = 0; i < count; i += 4)
            {
                BlendMultiply4(table, (Lane4::Load(age + i) * Lane4::Broadcast(kAgePercentToTime)).v, &colors[i].rgba);
            }
            return;
        }
    }
    // The inner loop always finishes its group: a count of 5 processes indices 0 to 7.
    for (size_t i = 0; i < count; i += 4)
        for (size_t k = i; k < i + 4; ++k)
            colors[k].rgba = MultiplyRounded(colors[k].rgba, TableAt<kFixed>(table, NormalisedAge(age[k])));
}

template<bool kMinFixed, bool kMaxFixed>
void TwoTableKernel(const OptimizedGradient& maxTable, const OptimizedGradient& minTable, const ParticleBuffer& buffer, ColorRGBA32* colors)
{
    const float* age = buffer.lifePercent.data();
    const uint32_t* seeds = buffer.randomSeed.data();
    const size_t count = buffer.GetParticleCount();
    for (size_t i = 0; i < count; i += 4)
    {
        const Lane4 r = ParticleRandomFirst4(UInt4::Load(seeds + i), kColorRandomOffset);
        for (size_t k = 0; k < 4; ++k)
        {
            const float a = NormalisedAge(age[i + k]);
            // One random weight per particle, from 0 at the min colour towards 255 at the max
            // colour, is shared by all four bytes; 0.5 becomes 127.
            const int w = static_cast<int>(r[static_cast<int>(k)] * 255.0f);
            const uint32_t m = BlendModuleColorBytes(TableAt<kMinFixed>(minTable, a), TableAt<kMaxFixed>(maxTable, a), w);
            colors[i + k].rgba = MultiplyRounded(colors[i + k].rgba, m);
        }
    }
}

// Serves the states that have no table kernel, and also gradient states whose gradient pointer is
// null.
void GenericKernel(const MinMaxGradient& parameter, const ParticleBuffer& buffer, ColorRGBA32* colors)
{
    const float* age = buffer.lifePercent.data();
    const uint32_t* seeds = buffer.randomSeed.data();
    const size_t count = buffer.GetParticleCount();
    for (size_t i = 0; i < count; i += 4)
    {
        const Lane4 r = ParticleRandomFirst4(UInt4::Load(seeds + i), kColorRandomOffset);
        const float ages[4] = {NormalisedAge(age[i]), NormalisedAge(age[i + 1]), NormalisedAge(age[i + 2]), NormalisedAge(age[i + 3])};
        ColorRGBA32 m[4];
        MinMaxGradientEvaluate4(parameter, ages, r.Data(), m);
        for (size_t k = 0; k < 4; ++k)
            colors[i + k].rgba = MultiplyRounded(colors[i + k].rgba, m[k].rgba);
    }
}

// A null gradient counts as blended.
bool ModeIsFixed(const Gradient* g) { return g != nullptr && g->GetMode() != Gradient::kModeBlend; }
}

ColorModule::ColorModule(MemLabelId label) : gradient(label)
{
    Reset();
}

void ColorModule::Reset()
{
    enabled = false;
    MinMaxGradientReset(gradient, kMinMaxGradientGradient);
    *MinMaxGradientGetOrCreateMaxGradient(gradient) = Gradient();
    if (gradient.minGradient != nullptr)
        *gradient.minGradient = Gradient();
}

void ColorModuleUpdate(const ColorModule& module, const ParticleBuffer& buffer, ColorRGBA32* colors)
{
    using namespace color_module_detail;
    const MinMaxGradient& p = module.gradient;
    OptimizedGradient tables[2];
    MinMaxGradientBuildOptimized(p, tables);
    // State and mode are settled once here, so the chosen kernel has no mode test per particle.
    // The pointers are checked as well, since ModeIsFixed alone would let a null gradient through.
    if (p.minMaxState == kMinMaxGradientGradient && p.maxGradient != nullptr)
        return ModeIsFixed(p.maxGradient) ? OneTableKernel<true>(tables[0], buffer, colors) : OneTableKernel<false>(tables[0], buffer, colors);
    if (p.minMaxState == kMinMaxGradientTwoGradients && p.maxGradient != nullptr && p.minGradient != nullptr)
    {
        const bool minFixed = ModeIsFixed(p.minGradient), maxFixed = ModeIsFixed(p.maxGradient);
        if (minFixed)
            return maxFixed ? TwoTableKernel<true, true>(tables[0], tables[1], buffer, colors)
                            : TwoTableKernel<true, false>(tables[0], tables[1], buffer, colors);
        return maxFixed ? TwoTableKernel<false, true>(tables[0], tables[1], buffer, colors)
                        : TwoTableKernel<false, false>(tables[0], tables[1], buffer, colors);
    }
    GenericKernel(p, buffer, colors);
}

ColorRGBA32 ColorModuleEvaluateParticle(const ColorModule& module, const ScriptParticle& particle, ColorRGBA32& color)
{
    // A zero start lifetime would divide by zero, so its age is taken as 0. Otherwise a lifetime
    // of 5 with 4 remaining gives 0.2.
    const float a = particle.startLifetime == 0.0f ? 0.0f : (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime;
    const float r = ParticleRandomReference(particle.randomSeed, kColorRandomOffset, 0);
    const float ages[4] = {a, a, a, a};
    const float randoms[4] = {r, r, r, r};
    ColorRGBA32 m[4];
    MinMaxGradientEvaluate4(module.gradient, ages, randoms, m);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t c = (color.rgba >> shift) & 0xFFu, f = (m[0].rgba >> shift) & 0xFFu;
        // Using f + 1 makes 255 an exact identity, as c × 256 >> 8 is c. The result is truncated,
        // so it can fall below the bulk path's: c = 1 with f = 200 gives 0 here but 1 from
        // MultiplyRounded.
        result |= ((c * (f + 1u)) >> 8) << shift;
    }
    color.rgba = result;
    return m[0];
}

void ColorKeyTableBlend4(const OptimizedGradient& table, const float ages[4], uint32_t out[4])
{
    for (int k = 0; k < 4; ++k)
        out[k] = color_module_detail::BlendAt(table, ages[k]);
}

void ColorKeyTableFixed4(const OptimizedGradient& table, const float ages[4], uint32_t out[4])
{
    for (int k = 0; k < 4; ++k)
        out[k] = color_module_detail::FixedAt(table, ages[k]);
}
