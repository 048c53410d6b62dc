// The particle noise, each subject timed against its baseline in the same loop:
// - four-lane NoiseDerivatives3D against its one-particle reference over the same 4096 points:
//   ratio_to_scalar_reference (goal: at most 1.0; the results are checked equal bit for bit);
// - the four-lane three-dimensional fractal sum of 4 octaves against 1 octave:
//   ratio_to_one_octave (goal: at most 4.5);
// - ScheduleNoiseJobs (three-dimensional, 2 octaves) over 500, 501 and 10^5 particles against the
//   member's kernel called directly on the same range: ratio_to_direct_kernel (goal: at most 1.1).
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/Kernels/GradientNoise.h"
#include "Runtime/ParticleSystem/Kernels/NoiseJobs.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace noise_bench
{
// Must stay a multiple of four: the four-lane loops step by four without a tail, and Group would
// otherwise read past the end of an axis.
constexpr size_t kNoisePoints = 4096;

// Fixed pseudo-random points, stored as one array per axis so that four neighbours load as a lane
// group. The generator state runs on from axis to axis, which gives the three axes different
// values.
struct NoisePoints
{
    std::vector<float> c[3];
    NoisePoints()
    {
        uint32_t state = 7;
        for (std::vector<float>& axis : c)
        {
            axis.resize(kNoisePoints);
            for (float& v : axis)
            {
                state = state * 1664525u + 1013904223u;
                // Maps the high 24 bits to a range from -100 up to, but not including, 100. From
                // seed 7 the first state is 1025555898, its high bits are 4006077 and the
                // coordinate is about -52.24.
                v = float(state >> 8) / float(1u << 24) * 200.0f - 100.0f;
            }
        }
    }
    // Returns points i to i + 3 of one axis, so i + 4 must not exceed kNoisePoints.
    Lane4 Group(int axis, size_t i) const { return Lane4::Load(c[axis].data() + i); }
};

void BM_NoiseDerivatives3DAgainstScalarReference(benchmark::State& state)
{
    const NoisePoints points;
    // Both passes write the same interleaved layout, d1 at 2i and d2 at 2i + 1, so the two arrays
    // can be compared directly.
    std::vector<float> four(2 * kNoisePoints), one(2 * kNoisePoints);
    const Lane4 f = Lane4::Broadcast(0.5f);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] {
            for (size_t i = 0; i < kNoisePoints; ++i)
            {
                const NoiseDerivatives1 r = NoiseDerivatives3DReference(points.c[0][i], points.c[1][i], points.c[2][i], 0.5f);
                one[2 * i] = r.d1;
                one[2 * i + 1] = r.d2;
            }
        });
        const double pass = TimedPass([&] {
            for (size_t i = 0; i < kNoisePoints; i += 4)
            {
                const NoiseDerivatives4 r = NoiseDerivatives3D(points.Group(0, i), points.Group(1, i), points.Group(2, i), f);
                for (int l = 0; l < 4; ++l)
                {
                    // Unpacks the lanes inside the timed region, so storing the results counts for
                    // both sides. For i = 8 and l = 3 the results of point 11 go to entries 22 and
                    // 23.
                    four[2 * (i + l)] = r.d1[l];
                    four[2 * (i + l) + 1] = r.d2[l];
                }
            }
        });
        benchmark::DoNotOptimize(four.data());
        benchmark::DoNotOptimize(one.data());
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    // Checked once after the loop, outside both timings. The points never change, so the last pass
    // stands for the earlier ones, and a mismatch marks the run as an error.
    if (four != one)
        state.SkipWithError("the four-lane noise differs from its reference");
    state.SetItemsProcessed(state.iterations() * int64_t(kNoisePoints));
    state.counters["ratio_to_scalar_reference"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void BM_FractalNoiseFourOctavesAgainstOne(benchmark::State& state)
{
    const NoisePoints points;
    const Lane4 f = Lane4::Broadcast(0.5f), scale = Lane4::Broadcast(2.0f), multiplier = Lane4::Broadcast(0.5f);
    // The octave count is a run-time argument of one shared lambda, so both timings include the
    // same loading and summing and differ in the octaves computed.
    auto pass = [&](int32_t octaves) {
        Lane4 sum = Lane4::Broadcast(0.0f);
        for (size_t i = 0; i < kNoisePoints; i += 4)
        {
            const NoiseDerivatives4 r = FractalNoiseDerivatives<3>(points.Group(0, i), points.Group(1, i), points.Group(2, i), f, octaves, scale, multiplier);
            // Adds both derivatives into a sum that is used after the loop; without it the
            // compiler could drop the noise calls.
            sum = sum + r.d1 + r.d2;
        }
        benchmark::DoNotOptimize(sum);
    };
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] { pass(1); });
        const double four = TimedPass([&] { pass(4); });
        elapsed += four;
        state.SetIterationTime(four);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kNoisePoints));
    state.counters["ratio_to_one_octave"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void FillNoiseParticles(ParticleBuffer& buffer, size_t count)
{
    buffer.Reserve(count + 4);
    buffer.EnableNoiseTotal();
    buffer.EnableNoiseCurrent();
    buffer.Resize(count);
    uint32_t state = 3;
    // Fills the whole capacity, not just count entries. With 501 particles the last group of four
    // starts at 500 and covers 500 to 503, so the entries after the last particle need values too.
    for (size_t i = 0; i < buffer.GetCapacity(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The periods 97, 31 and 13 share no factor, so a position repeats only after 39091
        // particles. x runs from -2 to 2.8, y from -1.5 to 1.5 and z from 0 to 2.4.
        buffer.position.x.data()[i] = float(i % 97) * 0.05f - 2.0f;
        buffer.position.y.data()[i] = float(i % 31) * 0.1f - 1.5f;
        buffer.position.z.data()[i] = float(i % 13) * 0.2f;
        buffer.lifePercent.data()[i] = float(state >> 8) / float(1u << 24) * 100.0f;
        buffer.randomSeed.data()[i] = state;
    }
}

void BM_ScheduleNoiseJobsAgainstDirectKernel(benchmark::State& state)
{
    // The library may enter this function several times, for each argument and while it settles
    // the iteration count; the static makes the job system start once.
    static const bool started = [] {
        InitializeJobSystem();
        return true;
    }();
    (void)started;
    const size_t count = size_t(state.range(0));
    ParticleBuffer buffer(kMemParticles);
    FillNoiseParticles(buffer, count);
    NoiseModule module(kMemParticles);
    module.octaves = 2;
    ParticleSystemReadOnlyState ro(kMemParticles);
    const float dt[4] = {0.02f, 0.02f, 0.02f, 0.02f};
    // Describes the full range once, before the loop, so the baseline times the kernel without the
    // cost of building a job. The module, state and buffer it is made from stay alive and
    // unresized until the function ends.
    NoiseJob whole = NoiseJobForRange(module, ro, buffer, 0, count, dt);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] { NoiseKernel<3, true, false>(&whole); });
        // Uses the same template arguments, range and step as the direct call, so the ratio shows
        // what scheduling adds or what running in jobs saves.
        const double pass = TimedPass([&] { ScheduleNoiseJobs<3, true, false>(module, buffer, ro, 0, count, dt); });
        benchmark::DoNotOptimize(buffer.moduleVelocity.x[0]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
    state.counters["ratio_to_direct_kernel"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

// UseManualTime makes the library take the time given to SetIterationTime, which leaves the
// baseline passes out of the reported figure.
BENCHMARK(BM_NoiseDerivatives3DAgainstScalarReference)->UseManualTime();
BENCHMARK(BM_FractalNoiseFourOctavesAgainstOne)->UseManualTime();
// 500 particles make 125 full groups of four, while 501 leave one particle over; 100000 spreads
// any fixed scheduling cost over far more work.
BENCHMARK(BM_ScheduleNoiseJobsAgainstDirectKernel)->Arg(500)->Arg(501)->Arg(100000)->UseManualTime();
}
