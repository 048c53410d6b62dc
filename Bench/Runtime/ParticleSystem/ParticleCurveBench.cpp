// Four-particle evaluation of a 3-key curve in its two-segment and piecewise forms against
// AnimationCurve::Evaluate of the same curve at the same (scattered) times. Each run times the
// key-search baseline in the same loop and reports ratio_to_curve_evaluate (goal: at most 0.5).
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/ParticleSystem/ParticleCurvePolynomials.h"

namespace
{
// Both benchmarks turn the same three-key curve into a polynomial form and give
// RunFourParticleEvaluation a callback that evaluates four times per call. The runner builds the
// curve and the times once, then runs a baseline pass and a callback pass in each iteration and
// sums their times separately. The callbacks capture their form by reference, so it must outlive
// the run. The count here must stay a multiple of four, since the runner steps by four: 4096 times
// make 1024 calls.
constexpr int kTimesPerPass = 4096;

AnimationCurve ThreeKeyCurve()
{
    Keyframe keys[3] = {Keyframe(0.0f, 0.0f), Keyframe(0.4f, 1.0f), Keyframe(1.0f, 0.25f)};
    keys[0].outSlope = 2.0f;
    keys[1].inSlope = keys[1].outSlope = 0.5f;
    keys[2].inSlope = -1.0f;
    AnimationCurve curve;
    curve.Assign(keys, 3);
    return curve;
}

std::vector<float> ScatteredTimes()
{
    std::vector<float> times(kTimesPerPass);
    uint32_t state = 7;
    for (float& t : times)
    {
        state = state * 1664525u + 1013904223u;
        // Dropping the low eight bits leaves 24, which a float holds exactly, so t stays in [0, 1)
        // and cannot round up to 1. The first state, 1025555898, gives 4006077 / 16777216, about
        // 0.2388.
        t = (float)(state >> 8) / (float)(1u << 24);
    }
    return times;
}

double CurveEvaluatePass(const AnimationCurve& curve, const std::vector<float>& times)
{
    return TimedPass([&] {
        float sum = 0.0f;
        for (float t : times)
            sum += curve.Evaluate(t);
        benchmark::DoNotOptimize(sum);
    });
}

template<class TEvaluate4>
void RunFourParticleEvaluation(benchmark::State& state, TEvaluate4&& evaluate4)
{
    const AnimationCurve curve = ThreeKeyCurve();
    const std::vector<float> times = ScatteredTimes();
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += CurveEvaluatePass(curve, times);
        const double pass = TimedPass([&] {
            float sum = 0.0f;
            float out[4];
            for (int i = 0; i < kTimesPerPass; i += 4)
            {
                evaluate4(times.data() + i, out);
                sum += out[0] + out[1] + out[2] + out[3];
            }
            benchmark::DoNotOptimize(sum);
        });
        elapsed += pass;
        // Only the four-at-a-time pass counts as the iteration's time, which is why both
        // registrations use manual time; the baseline shows up in the ratio alone.
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * kTimesPerPass);
    state.counters["ratio_to_curve_evaluate"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}
}

static void BM_TwoSegmentEvaluate4(benchmark::State& state)
{
    MinMaxCurve curve(kMemParticles);
    MinMaxCurveReset(curve, kMinMaxStateCurve, 1.0f);
    MinMaxCurveGetOrCreateCurve(curve)->curve = ThreeKeyCurve();
    // Refreshed after the keys are replaced and before the copy, so that pair is taken from the
    // new curve.
    MinMaxCurveRefreshPolynomialBit(curve);
    MinMaxPolynomialPair pair;
    CopyPolynomialPair(pair, curve);
    RunFourParticleEvaluation(state, [&pair](const float* t, float* out) { EvaluateTwoSegment4(pair.max, t, out); });
}

static void BM_PiecewiseEvaluate4(benchmark::State& state)
{
    PiecewisePolynomial form;
    BuildPiecewisePolynomial(form, ThreeKeyCurve(), 1.0f);
    RunFourParticleEvaluation(state, [&form](const float* t, float* out) { EvaluatePiecewise4(form, t, out); });
}

BENCHMARK(BM_TwoSegmentEvaluate4)->UseManualTime();
BENCHMARK(BM_PiecewiseEvaluate4)->UseManualTime();
