// The colour-by-speed and texture-sheet kernels over 10^4 particles, each timed against its
// baseline in the same loop:
// - the four-lane blend kernel on a 16-key gradient against the one-particle reference (exact
//   speed form, key search, rounded multiply): ratio_to_scalar_reference (goal: at most 0.7 with
//   every t in the first span, at most 1.0 with random t); the results are compared bit for bit
//   first;
// - the sheet's shared value (lifetime mode, both curves constant) against std::fill of the output:
//   ratio_to_fill (goal: at most 1.2);
// - the sheet with "frameOverTime" of kind CurvePolynomial against CurveGeneric (a five-key curve):
//   ratio_to_generic (goal: at most 0.5).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/Kernels/ColorBySpeedKernels.h"
#include "Runtime/ParticleSystem/Kernels/TextureSheetKernels.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace colour_sheet_bench
{
// Each benchmark fills a particle buffer from a fixed random sequence, selects its kernels from
// module or gradient settings, and checks that choice or the output before timing; a failed check
// skips the run instead of timing the wrong path. Inside the loop the baseline and the subject run
// back to back on the same buffer, and their times are summed separately. The subject's time alone
// goes to the library, while the two sums give the ratio counter. Output arrays hold four slots
// beyond the particle count, which leaves room for a loop that works in whole blocks of four.
constexpr size_t kColourSheetParticles = 10000;
constexpr float kTopSpeed = 5.0f;

// Where the mapped t falls on the gradient, which can decide how far a key search has to go. The
// values travel through the benchmark's Arg as integers and are cast back there.
enum SpeedSpread
{
    kFirstSpan,
    kLastSpan,
    kRandomSpeed,
};

// Colour keys sit at i / 7 and alpha keys at (i + 0.5) / 8.5, so no two of the 16 times coincide:
// in order they begin 0, 0.059, 0.143, 0.176. Shared times would leave fewer distinct spans to
// search.
Gradient SixteenKeyBenchGradient()
{
    Gradient g;
    GradientColorKey colours[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        colours[i] = {ColorRGBAf(float(i) / 7.0f, 1.0f - float(i) / 7.0f, float(i % 3) / 2.0f, 1.0f), float(i) / 7.0f};
        alphas[i] = {float((i * 5) % 8) / 7.0f, (float(i) + 0.5f) / 8.5f};
    }
    g.SetColorKeys(colours, 8);
    g.SetAlphaKeys(alphas, 8);
    return g;
}

// Particles along x at speeds whose mapped t lies in [low, high).
void FillSpeeds(ParticleBuffer& buffer, float low, float high)
{
    // The loop below writes four slots past the size through data(), and the larger reservation
    // keeps them inside the allocation.
    buffer.Reserve(kColourSheetParticles + 32);
    buffer.Resize(kColourSheetParticles);
    uint32_t state = 23;
    for (size_t i = 0; i < kColourSheetParticles + 4; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so u stays below 1: its largest value is 16777215 /
        // 16777216.
        const float u = float(state >> 8) / float(1u << 24);
        buffer.velocity.x.data()[i] = (low + (high - low) * u) * kTopSpeed;
        buffer.velocity.y.data()[i] = buffer.velocity.z.data()[i] = 0.0f;
        buffer.moduleVelocity.x.data()[i] = buffer.moduleVelocity.y.data()[i] = buffer.moduleVelocity.z.data()[i] = 0.0f;
        buffer.lifePercent.data()[i] = u * 100.0f;
        buffer.startLifetimeReciprocal.data()[i] = 0.5f;
        buffer.randomSeed.data()[i] = state;
        buffer.color.data()[i] = 0xFF808080u ^ (state & 0x00FF00FFu);
    }
}

// Multiplies the blended gradient colour into the array in place, so a repeated call starts from
// the previous result. A comparison with the kernel therefore needs both arrays to have had the
// same number of passes.
void ReferencePass(const OptimizedGradient& form, const SpeedScaleOffset& mapping, const ParticleBuffer& buffer, uint32_t* colours)
{
    for (size_t i = 0; i < kColourSheetParticles; ++i)
    {
        const float x = buffer.velocity.x[i] + buffer.moduleVelocity.x[i], y = buffer.velocity.y[i] + buffer.moduleVelocity.y[i],
                    z = buffer.velocity.z[i] + buffer.moduleVelocity.z[i];
        // The x and y squares are added first, then z, because float addition depends on grouping;
        // another order could change the last bit of the speed and upset the bit for bit
        // comparison.
        const float t = MapSpeed(mapping, ParticleSpeedBlockReference((x * x + y * y) + z * z));
        colours[i] = MultiplyColorRounded(colours[i], OptimizedGradientBlendReference(form, t));
    }
}

void BM_ColorBySpeedBlend16Keys(benchmark::State& state)
{
    MinMaxGradient gradient(kMemParticles);
    MinMaxGradientReset(gradient, kMinMaxGradientGradient);
    *MinMaxGradientGetOrCreateMaxGradient(gradient) = SixteenKeyBenchGradient();
    OptimizedGradient forms[2];
    MinMaxGradientBuildOptimized(gradient, forms);
    const SpeedSpread spread = SpeedSpread(state.range(0));
    const float firstEnd = forms[0].times[1], lastStart = forms[0].times[forms[0].keyCount - 2];
    ParticleBuffer buffer(kMemParticles);
    // The factor 0.999 and the offset 1e-4 keep t off the inner key itself, so that no particle
    // drops into the neighbouring span.
    if (spread == kFirstSpan)
        FillSpeeds(buffer, 0.0f, firstEnd * 0.999f);
    else if (spread == kLastSpan)
        FillSpeeds(buffer, lastStart + 1e-4f, 1.0f);
    else
        FillSpeeds(buffer, 0.0f, 1.0f);
    const SpeedScaleOffset mapping = SpeedRangeToScaleOffset(Vector2f(0.0f, kTopSpeed));
    const ColorBySpeedKernel kernel = SelectColorBySpeedKernel(gradient);
    std::vector<uint32_t> reference(buffer.color.data(), buffer.color.data() + kColourSheetParticles + 4);
    std::vector<uint32_t> lanes = reference;
    ReferencePass(forms[0], mapping, buffer, reference.data());
    RunColorBySpeedKernel(kernel, gradient, forms[0], forms[1], mapping, buffer, lanes.data());
    // Only the real particles are compared; the four spare slots are left out, since ReferencePass
    // does not write them.
    if (!std::equal(reference.begin(), reference.begin() + kColourSheetParticles, lanes.begin()))
    {
        state.SkipWithError("the four-lane kernel differs from the one-particle reference");
        return;
    }
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] { ReferencePass(forms[0], mapping, buffer, reference.data()); });
        benchmark::DoNotOptimize(reference[kColourSheetParticles / 2]);
        const double pass = TimedPass([&] { RunColorBySpeedKernel(kernel, gradient, forms[0], forms[1], mapping, buffer, lanes.data()); });
        benchmark::DoNotOptimize(lanes[kColourSheetParticles / 2]);
        elapsed += pass;
        // The reference's time is kept out of the reported time; it enters only through the ratio.
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kColourSheetParticles));
    state.counters["ratio_to_scalar_reference"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void BM_TextureSheetUniform(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillSpeeds(buffer, 0.0f, 1.0f);
    UVModule module(kMemParticles);
    module.enabled = true;
    module.tilesX = module.tilesY = 4;
    MinMaxCurveReset(module.frameOverTime, kMinMaxStateConstant, 0.3f);
    const TextureSheetSelection selection = SelectTextureSheetKernel(module);
    // Without this test, a change in kernel selection could time a per-particle path against the
    // fill.
    if (!selection.uniform)
    {
        state.SkipWithError("constant curves in lifetime mode should share one value");
        return;
    }
    std::vector<float> frames(kColourSheetParticles + 4);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] { std::fill(frames.begin(), frames.end(), 0.3f); });
        benchmark::DoNotOptimize(frames.data());
        // Makes the stores count as visible, so the compiler cannot drop a pass whose output the
        // next one overwrites.
        benchmark::ClobberMemory();
        const double pass = TimedPass([&] { RunTextureSheetKernel(selection, module, buffer, frames.data()); });
        benchmark::DoNotOptimize(frames.data());
        benchmark::ClobberMemory();
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kColourSheetParticles));
    state.counters["ratio_to_fill"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void BM_TextureSheetCurvePolynomialAgainstGeneric(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillSpeeds(buffer, 0.0f, 1.0f);
    // The polynomial module keeps the frameOverTime curve it was constructed with; the check of
    // the kinds below confirms that it selects the polynomial evaluation.
    UVModule polynomial(kMemParticles), generic(kMemParticles);
    for (UVModule* m : {&polynomial, &generic})
    {
        m->enabled = true;
        m->tilesX = m->tilesY = 4;
    }
    AnimationCurve fiveKeys;
    const float keys[5][2] = {{0.0f, 0.0f}, {0.2f, 0.5f}, {0.45f, 0.3f}, {0.7f, 0.9f}, {1.0f, 0.6f}};
    for (const auto& key : keys)
        fiveKeys.AddKey(Keyframe(key[0], key[1]));
    MinMaxCurveGetOrCreateCurve(generic.frameOverTime)->curve = fiveKeys;
    // The curve was replaced through a pointer, so the bit has to be brought in line with the five
    // keys before a kernel is selected.
    MinMaxCurveRefreshPolynomialBit(generic.frameOverTime);
    const TextureSheetSelection fast = SelectTextureSheetKernel(polynomial), slow = SelectTextureSheetKernel(generic);
    if (fast.frameKind != CurveEvalKind::CurvePolynomial || slow.frameKind != CurveEvalKind::CurveGeneric)
    {
        state.SkipWithError("the curves do not have the kinds compared");
        return;
    }
    std::vector<float> frames(kColourSheetParticles + 4);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] { RunTextureSheetKernel(slow, generic, buffer, frames.data()); });
        benchmark::DoNotOptimize(frames[5]);
        const double pass = TimedPass([&] { RunTextureSheetKernel(fast, polynomial, buffer, frames.data()); });
        benchmark::DoNotOptimize(frames[5]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kColourSheetParticles));
    state.counters["ratio_to_generic"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

// Each Arg becomes state.range(0). UseManualTime makes the library use the times given to
// SetIterationTime; without it the baseline passes would count as well.
BENCHMARK(BM_ColorBySpeedBlend16Keys)->Arg(kFirstSpan)->Arg(kLastSpan)->Arg(kRandomSpeed)->UseManualTime();
BENCHMARK(BM_TextureSheetUniform)->UseManualTime();
BENCHMARK(BM_TextureSheetCurvePolynomialAgainstGeneric)->UseManualTime();
}
