// The motion modules' kernels over 10^4 particles, per curve kind, each timed in the same loop as
// a baseline:
// - force, limit velocity (magnitude), inherit velocity (Current) and rotation against a plain
//   v += c·dt over the same three channels: ratio_to_add (goal for Constant: at most 2);
// - the same kernels with a polynomial curve against the same curve evaluated generically:
//   ratio_to_generic (goal: at most 0.5, that is at least twice the rate);
// - the noise size step against a copy of the start size: ratio_to_copy (goal: at most 2).
#include <cstdint>
#include <functional>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace motion_modules_bench
{
// One count sizes the buffer, bounds each pass and scales the items-processed figure, so a subject
// and its baseline cover the same range. It divides by four (2500 groups), which leaves no partial
// group for four-lane code.
constexpr size_t kMotionParticles = 10000;
// One step per lane. PlainAddPass reads element 0 alone, so the four values must stay equal for it
// to use the same dt as the kernels.
const float kMotionStep[4] = {1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 60.0f};

// The optional channels written below are enabled first. The fixed seed gives each benchmark the
// same starting particles.
void FillMotionParticles(ParticleBuffer& buffer)
{
    buffer.Reserve(kMotionParticles + 32);
    buffer.EnableAngularVelocity();
    buffer.EnableCurrentSize();
    buffer.EnableNoiseCurrent();
    buffer.Resize(kMotionParticles);
    uint32_t state = 41;
    // Runs four entries past the size, up to index 10003, so a group read that reaches beyond the
    // last particle finds set values. The writes go through data() and must stay inside the 10032
    // entries reserved above.
    for (size_t i = 0; i < kMotionParticles + 4; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // The high 24 bits fit a float exactly, so the quotient stays below 1 and the age below
        // 100. From seed 41 the first state is 1082149748, its high bits are 4227147 and the age
        // is about 25.2.
        buffer.lifePercent.data()[i] = float(state >> 8) / float(1u << 24) * 100.0f;
        buffer.randomSeed.data()[i] = state;
        // With y from 0 to 4 and z at 0.5, starting speeds run from 0.5 to about 6.4, so they lie
        // on both sides of the constant limit of 2.
        buffer.velocity.x.data()[i] = float(i % 11) - 5.0f;
        buffer.velocity.y.data()[i] = float(i % 5);
        buffer.velocity.z.data()[i] = 0.5f;
        buffer.moduleVelocity.x.data()[i] = buffer.moduleVelocity.y.data()[i] = buffer.moduleVelocity.z.data()[i] = 0.0f;
        buffer.angularVelocity.z.data()[i] = 0.0f;
        buffer.size.x.data()[i] = 1.0f + float(i % 7) * 0.25f;
        buffer.currentSize.x.data()[i] = buffer.size.x.data()[i];
        buffer.noiseCurrent.x.data()[i] = float(i % 3) - 1.0f;
    }
}

// v += c·dt on the velocity channels.
double PlainAddPass(ParticleBuffer& b)
{
    return TimedPass([&] {
        float* x = b.velocity.x.data();
        float* y = b.velocity.y.data();
        float* z = b.velocity.z.data();
        const float dt = kMotionStep[0];
        for (size_t i = 0; i < kMotionParticles; ++i)
        {
            x[i] += 0.5f * dt;
            y[i] += 0.25f * dt;
            z[i] += 0.125f * dt;
        }
        benchmark::DoNotOptimize(x[kMotionParticles / 2]);
    });
}

// Polynomial and Generic describe the same curve and differ in how it is evaluated, which is what
// makes their times comparable.
enum class MotionKind
{
    Constant,
    Polynomial,
    Generic,
};

// One curve of the kind: constant 2, or the 0-to-1 ramp times 2 with or without its polynomial form.
void SetMotionCurve(MinMaxCurve& curve, MotionKind kind)
{
    MinMaxCurveReset(curve, kind == MotionKind::Constant ? kMinMaxStateConstant : kMinMaxStateCurve, 2.0f);
    if (kind == MotionKind::Generic)
        curve.SetPolynomial(false);
}

// Carries the four modules with one curve kind, so each MotionPass can run on the same subject and
// picks the module it needs.
struct MotionSubject
{
    ParticleSystemReadOnlyState ro{kMemParticles};
    ParticleSystemState state;
    ForceModule force{kMemParticles};
    ClampVelocityModule limit{kMemParticles};
    InheritVelocityModule inherit{kMemParticles};
    RotationModule rotation{kMemParticles};

    explicit MotionSubject(MotionKind kind)
    {
        ro.moveWithTransform = 1;
        state.emitterVelocity = Vector3f(1.0f, 2.0f, 0.0f);
        // These are the curves the four kernels are timed with; a curve left out would keep its
        // module's own default and not follow the kind.
        for (MinMaxCurve* curve : {&force.x, &force.y, &force.z, &limit.magnitude, &inherit.m_Curve, &rotation.z})
            SetMotionCurve(*curve, kind);
        limit.dampen = 0.5f;
        inherit.mode = kInheritVelocityCurrent;
    }
};

using MotionPass = std::function<void(MotionSubject&, ParticleBuffer&)>;

// The std::function call falls inside the timed region, but it happens once per pass of 10000
// particles, so it adds next to nothing per particle.
const MotionPass kForcePass = [](MotionSubject& s, ParticleBuffer& b) { ForceModuleUpdate(s.force, s.ro, s.state, b, 0, kMotionParticles, kMotionStep); };
const MotionPass kLimitPass = [](MotionSubject& s, ParticleBuffer& b) {
    ClampVelocityModuleUpdate(s.limit, s.ro, s.state, b, 0, kMotionParticles, kMotionStep);
};
const MotionPass kInheritPass = [](MotionSubject& s, ParticleBuffer& b) { InheritVelocityModuleUpdate(s.inherit, s.ro, s.state, b, 0, kMotionParticles); };
const MotionPass kRotationPass = [](MotionSubject& s, ParticleBuffer& b) {
    // Unlike the force and limit kernels, this one takes a single value broadcast to four lanes
    // instead of the step array.
    RotationModuleUpdate(s.rotation, b, Lane4::Broadcast(0.5f), 0, kMotionParticles);
};

// Subject of the kind against the plain add (Constant, Generic) or the generic curve (Polynomial).
void RunMotionKernel(benchmark::State& state, const MotionPass& pass, MotionKind kind)
{
    ParticleBuffer buffer(kMemParticles);
    FillMotionParticles(buffer);
    MotionSubject subject(kind);
    // Built for each kind but run for Polynomial alone, where it serves as the baseline.
    MotionSubject generic(MotionKind::Generic);
    double baseline = 0.0, elapsed = 0.0;
    // Baseline and subject alternate within an iteration, so a change in machine load touches both
    // sums. The buffer is filled once, before the loop, and carries its values from one iteration
    // to the next.
    for (auto _ : state)
    {
        if (kind == MotionKind::Polynomial)
            baseline += TimedPass([&] { pass(generic, buffer); });
        else
            baseline += PlainAddPass(buffer);
        const double time = TimedPass([&] { pass(subject, buffer); });
        benchmark::DoNotOptimize(buffer.velocity.x[7]);
        elapsed += time;
        // Reports the subject's time alone; the baseline pass stays out of the benchmark's time
        // and appears only in the ratio.
        state.SetIterationTime(time);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kMotionParticles));
    // Divides the summed times, so long passes weigh more than in a mean of per-iteration ratios:
    // 0.3 s against 0.2 s gives 1.5. A baseline of zero yields 0 instead of a division by zero.
    state.counters[kind == MotionKind::Polynomial ? "ratio_to_generic" : "ratio_to_add"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void BM_NoiseSizeStepAgainstCopy(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillMotionParticles(buffer);
    NoiseModule noise(kMemParticles);
    MinMaxCurveReset(noise.sizeAmount, kMinMaxStateConstant, 0.5f);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        // Besides being the baseline, the copy puts currentSize back to the start size before each
        // noise step, so size changes cannot pile up over the iterations. It has to stay ahead of
        // the timed step.
        baseline += TimedPass([&] {
            const float* from = buffer.size.x.data();
            float* to = buffer.currentSize.x.data();
            for (size_t i = 0; i < kMotionParticles; ++i)
                to[i] = from[i];
            benchmark::DoNotOptimize(to[kMotionParticles / 2]);
        });
        const double time = TimedPass([&] { NoiseModuleUpdateSize(noise, buffer, false, 0, kMotionParticles); });
        benchmark::DoNotOptimize(buffer.currentSize.x[7]);
        elapsed += time;
        state.SetIterationTime(time);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kMotionParticles));
    state.counters["ratio_to_copy"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

// Registers four modules times three kinds, twelve benchmarks, with names such as
// BM_ForceUpdateConstant.
int RegisterMotionBenchmarks()
{
    const std::pair<const char*, const MotionPass*> passes[] = {
        {"Force", &kForcePass}, {"LimitVelocity", &kLimitPass}, {"InheritVelocity", &kInheritPass}, {"Rotation", &kRotationPass}};
    const std::pair<const char*, MotionKind> kinds[] = {
        {"Constant", MotionKind::Constant}, {"CurvePolynomial", MotionKind::Polynomial}, {"CurveGeneric", MotionKind::Generic}};
    for (const auto& [module, pass] : passes)
        for (const auto& [kindName, kind] : kinds)
        {
            const std::string name = std::string("BM_") + module + "Update" + kindName;
            // The benchmark runs long after this loop ends, so the lambda copies the pass pointer
            // and the kind. The pointer stays valid because it refers to a namespace-scope
            // constant.
            benchmark::RegisterBenchmark(name.c_str(), [pass = pass, kind = kind](benchmark::State& s) { RunMotionKernel(s, *pass, kind); })
                ->UseManualTime();
        }
    // The value carries no meaning; it lets the call initialise the constant below.
    return 0;
}
// Initialising this constant runs the registration during static initialisation, before the
// benchmarks are started.
const int kMotionBenchmarksRegistered = RegisterMotionBenchmarks();

BENCHMARK(BM_NoiseSizeStepAgainstCopy)->UseManualTime();
}
