// Curve evaluation on a 1,000-key curve: sequential times stay in the cached segment or step a
// few keys, random times fall back to the binary search. The sequential run is the baseline;
// the random run reports its time relative to it.
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Math/AnimationCurve.h"

namespace
{
// Times AnimationCurve::Evaluate over batches of 4,096 sample times on a curve whose keys lie at
// whole numbers from 0 to 999. Each iteration runs a sequential pass and then the measured pass,
// so both meet similar machine conditions. Just the measured pass is reported as the iteration's
// time. In the sequential benchmark the two passes use the same times, so its ratio should stay
// near 1 and shows how noisy the comparison is.
constexpr int kKeyCount = 1000;
constexpr int kTimesPerPass = 4096;

AnimationCurve MakeCurve()
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < kKeyCount; ++i)
    {
        // Neighbouring keys get scattered values (0, 62, 27 for the first three), and the slopes
        // run from -2 to 2, so segments differ in shape.
        Keyframe key((float)i, (float)((i * 7919) % 97));
        key.inSlope = key.outSlope = (float)(i % 5) - 2.0f;
        keys.push_back(key);
    }
    AnimationCurve curve;
    curve.Assign(keys.data(), (int)keys.size());
    return curve;
}

std::vector<float> SequentialTimes()
{
    std::vector<float> times(kTimesPerPass);
    // The step is 999 / 4096, about 0.244, so roughly four samples fall between two keys and the
    // last stays below 999.
    for (int i = 0; i < kTimesPerPass; ++i)
        times[i] = (float)i * ((float)(kKeyCount - 1) / kTimesPerPass);
    return times;
}

std::vector<float> RandomTimes()
{
    std::vector<float> times(kTimesPerPass);
    // A constant seed gives the same sequence in every run, which keeps results comparable.
    uint32_t state = 12345;
    for (float& t : times)
    {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 gives a
        // fraction below 1, so the times stay inside the curve.
        t = (float)(state >> 8) / (float)(1u << 24) * (kKeyCount - 1);
    }
    return times;
}

double TimePass(const AnimationCurve& curve, const std::vector<float>& times)
{
    const auto start = std::chrono::steady_clock::now();
    float sum = 0.0f;
    for (float t : times)
        sum += curve.Evaluate(t);
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunCurveEvaluation(benchmark::State& state, bool random)
{
    const AnimationCurve curve = MakeCurve();
    const std::vector<float> sequential = SequentialTimes();
    const std::vector<float> measured = random ? RandomTimes() : sequential;
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimePass(curve, sequential);
        const double pass = TimePass(curve, measured);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * kTimesPerPass);
    state.counters["ratio_to_sequential"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}
}

static void BM_AnimationCurveEvaluateSequential(benchmark::State& state) { RunCurveEvaluation(state, false); }
static void BM_AnimationCurveEvaluateRandom(benchmark::State& state) { RunCurveEvaluation(state, true); }
// Without manual time the baseline pass inside the loop would be counted too.
BENCHMARK(BM_AnimationCurveEvaluateSequential)->UseManualTime();
BENCHMARK(BM_AnimationCurveEvaluateRandom)->UseManualTime();
