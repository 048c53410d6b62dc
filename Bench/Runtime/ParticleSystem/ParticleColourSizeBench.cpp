// The start-value, colour and size passes over 10^4 particles, each timed against its baseline in
// the same loop:
// - InitialStartValues with constant and with polynomial start curves against a loop writing
//   constants to the same channels: ratio_to_constant_writes (goal: at most 2 and 4);
// - ColorModuleUpdate blending from a 2-key and an 8-key gradient against a byte multiply by one
//   colour: ratio_to_byte_multiply (goal: at most 3);
// - SizeModuleUpdate on a polynomial curve against the same curve evaluated generically:
//   ratio_to_generic (goal: at most 0.5).
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace colour_size_bench
{
// Runs three kinds of per-particle pass on a buffer filled from a fixed random sequence, with
// shared run functions that let one loop serve two configurations. Each iteration times a
// baseline, then the module's pass over the same particles, and reports only the latter as
// iteration time. The passes write into arrays they share, so contents can carry over between
// iterations while the particle count and the settings stay fixed.
constexpr size_t kColourSizeParticles = 10000;

void FillColourSizeParticles(ParticleBuffer& buffer)
{
    buffer.Reserve(kColourSizeParticles + 32);
    // The currentSize channel has to be on before ConstantWritesPass and the size passes use it.
    buffer.EnableCurrentSize();
    buffer.Resize(kColourSizeParticles);
    uint32_t state = 23;
    // Fills four slots past the size, inside the reserved room, so that a pass reading whole
    // blocks of four finds set values.
    for (size_t i = 0; i < kColourSizeParticles + 4; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 stay below 1, so the percentage stays below 100, the end
        // of a particle's life.
        buffer.lifePercent.data()[i] = float(state >> 8) / float(1u << 24) * 100.0f;
        buffer.randomSeed.data()[i] = state;
        buffer.size.x.data()[i] = 1.0f + float(i % 7) * 0.25f;
        buffer.color.data()[i] = 0xFF8040C0u ^ state;
    }
}

// The channels InitialStartValues writes, each set to a constant.
double ConstantWritesPass(ParticleBuffer& b)
{
    return TimedPass([&] {
        for (size_t i = 0; i < kColourSizeParticles; ++i)
        {
            b.randomSeed[i] = uint32_t(i);
            b.position.x[i] = b.position.y[i] = b.position.z[i] = 0.0f;
            b.velocity.x[i] = b.velocity.y[i] = 0.0f;
            b.velocity.z[i] = 1.0f;
            b.moduleVelocity.x[i] = b.moduleVelocity.y[i] = b.moduleVelocity.z[i] = 0.0f;
            b.lifePercent[i] = 0.0f;
            b.startLifetimeReciprocal[i] = 0.2f;
            b.size.x[i] = 1.0f;
            b.currentSize.x[i] = 1.0f;
            b.rotation.z[i] = 0.0f;
            b.color[i] = 0xFFFFFFFFu;
        }
        benchmark::DoNotOptimize(b.color[kColourSizeParticles / 2]);
    });
}

// Both variants share this loop so that they differ only in the start curves; without the flag,
// the curves stay as the module's constructor set them.
void RunStartValues(benchmark::State& state, bool polynomial)
{
    ParticleBuffer buffer(kMemParticles);
    FillColourSizeParticles(buffer);
    InitialModule module(kMemParticles);
    InitialSeedRandom(module, 5);
    if (polynomial)
        for (MinMaxCurve* curve : {&module.startLifetime, &module.startSize, &module.startRotation})
            MinMaxCurveReset(*curve, kMinMaxStateCurve, 2.0f);
    const ParticleEmitterFrame frame;
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += ConstantWritesPass(buffer);
        const double pass = TimedPass([&] { InitialStartValues(module, buffer, frame, 0, 0.4f); });
        benchmark::DoNotOptimize(buffer.color[3]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kColourSizeParticles));
    state.counters["ratio_to_constant_writes"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void BM_InitialStartValuesConstant(benchmark::State& state)
{
    RunStartValues(state, false);
}
void BM_InitialStartValuesPolynomial(benchmark::State& state)
{
    RunStartValues(state, true);
}

// Every drawn colour times one colour, exactly rounded per byte.
double ByteMultiplyPass(std::vector<ColorRGBA32>& colors, uint32_t m)
{
    return TimedPass([&] {
        for (size_t i = 0; i < kColourSizeParticles; ++i)
        {
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                // Divides a product of two bytes by 255 with rounding and without a division. For
                // 128 * 128, x is 16512, and (16512 + 64) >> 8 gives 64, the rounding of 64.25.
                // The result never exceeds 255, so it cannot spill into the next byte when
                // shifted.
                const uint32_t x = ((colors[i].rgba >> shift) & 0xFFu) * ((m >> shift) & 0xFFu) + 128u;
                result |= ((x + (x >> 8)) >> 8) << shift;
            }
            colors[i].rgba = result;
        }
        benchmark::DoNotOptimize(colors[kColourSizeParticles / 2]);
    });
}

// keyCount must be from 2 to 8: the array holds eight keys, and a single key would make its time 0
// / 0.
void RunColourBlend(benchmark::State& state, int keyCount)
{
    ParticleBuffer buffer(kMemParticles);
    FillColourSizeParticles(buffer);
    ColorModule module(kMemParticles);
    GradientColorKey keys[8];
    // The times run evenly from 0 to 1: with eight keys they are 1/7 apart, with two they are the
    // ends.
    for (int i = 0; i < keyCount; ++i)
        keys[i] = {ColorRGBAf(float(i % 2), float(i) / float(keyCount), 1.0f - float(i % 3) * 0.5f, 1.0f), float(i) / float(keyCount - 1)};
    // Only the colour keys are replaced; the alpha keys stay as the module made them.
    module.gradient.maxGradient->SetColorKeys(keys, keyCount);
    // Starts white. ByteMultiplyPass reads and writes it in place, so its input changes between
    // iterations, but the number of operations does not depend on the values.
    std::vector<ColorRGBA32> colors(kColourSizeParticles + 4, ColorRGBA32(0xFFFFFFFFu));
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += ByteMultiplyPass(colors, 0xFF80C0A0u);
        const double pass = TimedPass([&] { ColorModuleUpdate(module, buffer, colors.data()); });
        benchmark::DoNotOptimize(colors[5]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kColourSizeParticles));
    state.counters["ratio_to_byte_multiply"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void BM_ColorModuleUpdateBlend2Keys(benchmark::State& state)
{
    RunColourBlend(state, 2);
}
void BM_ColorModuleUpdateBlend8Keys(benchmark::State& state)
{
    RunColourBlend(state, 8);
}

void BM_SizeModuleUpdatePolynomialAgainstGeneric(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillColourSizeParticles(buffer);
    // Two modules with the same curve settings, updated on one buffer over one range, so that the
    // way the curve is evaluated is what differs.
    SizeModule polynomial(kMemParticles), generic(kMemParticles);
    MinMaxCurveReset(polynomial.x, kMinMaxStateCurve, 1.5f);
    // The same ramp, its polynomial bit cleared: the full curve evaluation runs.
    MinMaxCurveReset(generic.x, kMinMaxStateCurve, 1.5f);
    // Comes after the reset, which could set the bit again.
    generic.x.SetPolynomial(false);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] { SizeModuleUpdate(generic, buffer, 0, kColourSizeParticles); });
        const double pass = TimedPass([&] { SizeModuleUpdate(polynomial, buffer, 0, kColourSizeParticles); });
        benchmark::DoNotOptimize(buffer.currentSize.x[9]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kColourSizeParticles));
    state.counters["ratio_to_generic"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

// UseManualTime makes the library count SetIterationTime alone; otherwise the baselines would be
// part of the reported time.
BENCHMARK(BM_InitialStartValuesConstant)->UseManualTime();
BENCHMARK(BM_InitialStartValuesPolynomial)->UseManualTime();
BENCHMARK(BM_ColorModuleUpdateBlend2Keys)->UseManualTime();
BENCHMARK(BM_ColorModuleUpdateBlend8Keys)->UseManualTime();
BENCHMARK(BM_SizeModuleUpdatePolynomialAgainstGeneric)->UseManualTime();
}
