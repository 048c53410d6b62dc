// The particle kernels over 10^4 particles, each timed against its baseline in the same loop:
// - curve kinds (one curve written to a channel) against a per-particle switch on the state that
//   calls AnimationCurve::Evaluate: ratio_to_state_switch (goal: CurvePolynomial at most 0.3,
//   CurveGeneric at most 1.2);
// - OrbitalVelocityIntegrate4 against a one-particle integrator on std::sin, std::cos and
//   std::sqrt: ratio_to_library_scalar (goal: at most 0.5); also the Constant³ and CurveGeneric³
//   orbit kernels against each other;
// - a velocity module that sets only a speed factor against a full one: ratio_to_full_module
//   (goal: at most 0.5).
#include <cmath>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/ParticleSystem/Kernels/VelocityKernels.h"
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace kernel_bench
{
// Each benchmark fills one buffer and, in every iteration, times a baseline pass and then the
// kernel or module under test on that same buffer. The two times are summed separately; the second
// alone is reported as the iteration's time, and their quotient becomes the ratio counter. Curve
// kinds write the speedModifier channel, while the orbit steps add to moduleVelocity and take
// their input from positions, which are filled once. The count must stay a multiple of four for
// the loop that calls the integrator in steps of four.
constexpr size_t kKernelParticles = 10000;

// Fills each channel the kernels here work on with repeatable values. Positions cycle with periods
// 97 and 31, so x runs from -2 to 2.8 and y from -1.5 to 1.5. The constant z of 0.25 keeps each
// particle away from the origin, so the radial part of the orbit step always has a direction to
// push along.
void FillKernelParticles(ParticleBuffer& buffer)
{
    buffer.Reserve(kKernelParticles + 32);
    buffer.Resize(kKernelParticles);
    buffer.EnableSpeedModifier();
    uint32_t state = 11;
    // Runs four past the particle count, through data(), so a block of lanes that reaches beyond
    // the last particle finds ordinary values. The extra room reserved above must stay at least
    // that large.
    for (size_t i = 0; i < kKernelParticles + 4; ++i)
    {
        state = state * 1664525u + 1013904223u;
        buffer.position.x.data()[i] = float(i % 97) * 0.05f - 2.0f;
        buffer.position.y.data()[i] = float(i % 31) * 0.1f - 1.5f;
        buffer.position.z.data()[i] = 0.25f;
        buffer.moduleVelocity.x.data()[i] = buffer.moduleVelocity.y.data()[i] = buffer.moduleVelocity.z.data()[i] = 0.0f;
        // The top 24 bits of the state give a percentage in [0, 100). The first state, 1032213998,
        // gives about 24.03, which StateSwitchPass turns into t of about 0.2403. Scattered ages
        // keep neighbouring particles in different curve segments.
        buffer.lifePercent.data()[i] = float(state >> 8) / float(1u << 24) * 100.0f;
        buffer.startLifetimeReciprocal.data()[i] = 0.5f;
        buffer.randomSeed.data()[i] = state;
        buffer.speedModifier.data()[i] = 1.0f;
    }
}

AnimationCurve FiveKeyCurve()
{
    AnimationCurve curve;
    const float keys[5][2] = {{0.0f, 0.0f}, {0.2f, 1.5f}, {0.45f, -0.5f}, {0.7f, 2.0f}, {1.0f, 0.25f}};
    for (const auto& key : keys)
        curve.AddKey(Keyframe(key[0], key[1]));
    return curve;
}

// The per-particle form the kinds replace: the state tested and the curves searched for each one.
double StateSwitchPass(const MinMaxCurve& curve, ParticleBuffer& buffer)
{
    return TimedPass([&] {
        float* out = buffer.speedModifier.data();
        for (size_t i = 0; i < kKernelParticles; ++i)
        {
            const float t = buffer.lifePercent[i] * 0.01f;
            // The state is tested inside the loop on purpose: this per-particle branch is part of
            // the cost that the kinds are measured against.
            switch (curve.minMaxState)
            {
                case kMinMaxStateConstant: out[i] = curve.scalar; break;
                case kMinMaxStateTwoConstants:
                {
                    const float r = ParticleRandomReference(buffer.randomSeed[i], kSpeedModifierRandomOffset, 0);
                    out[i] = curve.minScalar + r * (curve.scalar - curve.minScalar);
                    break;
                }
                case kMinMaxStateCurve: out[i] = curve.maxCurve->curve.Evaluate(t) * curve.scalar; break;
                default:
                {
                    // One random number per particle blends the two curve values, so the result
                    // stays between them. With a scalar of 1.5, curve values of 0.2 and 1.0 and r
                    // = 0.5, a is 0.3, the upper value is 1.5 and the result is 0.9.
                    const float r = ParticleRandomReference(buffer.randomSeed[i], kSpeedModifierRandomOffset, 0);
                    const float a = curve.minCurve->curve.Evaluate(t) * curve.scalar;
                    out[i] = a + r * (curve.maxCurve->curve.Evaluate(t) * curve.scalar - a);
                }
            }
        }
        // Making one element observable keeps the compiler from dropping the writes as unused.
        benchmark::DoNotOptimize(out[kKernelParticles / 2]);
    });
}

// Times one curve in the given state. With polynomial set, the curve stays as MinMaxCurveReset
// leaves it; otherwise the five-key curve replaces the maximum curve. The minimum curve is not
// replaced, so a generic run in the two-curves state would mix the two.
void RunCurveKind(benchmark::State& state, uint16_t minMaxState, bool polynomial)
{
    ParticleBuffer buffer(kMemParticles);
    FillKernelParticles(buffer);
    MinMaxCurve curve(kMemParticles);
    MinMaxCurveReset(curve, minMaxState, 1.5f);
    if (!polynomial)
    {
        MinMaxCurveGetOrCreateCurve(curve)->curve = FiveKeyCurve();
        MinMaxCurveRefreshPolynomialBit(curve);
    }
    // Chosen after the polynomial bit is refreshed, so that the kind fits the keys now in the
    // curve, and chosen once, outside the timed pass, whereas the baseline pays for its choice at
    // each particle.
    const CurveEvalKind kind = SelectGroupKind({&curve});
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += StateSwitchPass(curve, buffer);
        const double pass = TimedPass([&] { SpeedModifierKernel(kind, curve, buffer, 0, kKernelParticles); });
        benchmark::DoNotOptimize(buffer.speedModifier[7]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kKernelParticles));
    state.counters["ratio_to_state_switch"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

// The orbit step for one particle with library sine, cosine and square root.
void LibraryOrbitStep(ParticleBuffer& b, size_t i, float dt, const float w[3], float radial)
{
    const float cx = std::cos(w[0] * dt), sx = std::sin(w[0] * dt);
    const float cy = std::cos(w[1] * dt), sy = std::sin(w[1] * dt);
    const float cz = std::cos(w[2] * dt), sz = std::sin(w[2] * dt);
    const float q[3] = {b.position.x[i], b.position.y[i], b.position.z[i]};
    // The rotation about z is applied first, then x, then y, written out as one matrix product.
    // Changing the order changes the result whenever more than one angle is non-zero.
    float n[3] = {(cy * cz + sx * sy * sz) * q[0] + (sy * sx * cz - cy * sz) * q[1] + cx * sy * q[2],
        cx * sz * q[0] + cx * cz * q[1] - sx * q[2], cx * cy * q[2] + (cy * sx * sz - cz * sy) * q[0] + (sx * cy * cz + sy * sz) * q[1]};
    const float d2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // A particle at the centre has no outward direction, and dividing by its zero length would
    // give infinities, so it gets no radial push.
    if (d2 > 1e-30f)
    {
        const float k = 1.0f / std::sqrt(d2);
        for (float& c : n)
            c += dt * radial * c * k;
    }
    const float inv = 1.0f / dt;
    // The displacement becomes a velocity and is added to what is there; the position itself is
    // left alone, so repeated passes do the same work. Without rotation, a particle at (3, 0, 4)
    // with radial 0.7 gains (0.42, 0, 0.56), a speed of 0.7. dt must not be zero.
    b.moduleVelocity.x[i] += (n[0] - q[0]) * inv;
    b.moduleVelocity.y[i] += (n[1] - q[1]) * inv;
    b.moduleVelocity.z[i] += (n[2] - q[2]) * inv;
}

void BM_CurveKindCurvePolynomial(benchmark::State& state)
{
    RunCurveKind(state, kMinMaxStateCurve, true);
}
void BM_CurveKindTwoCurvesPolynomial(benchmark::State& state)
{
    RunCurveKind(state, kMinMaxStateTwoCurves, true);
}
void BM_CurveKindCurveGeneric(benchmark::State& state)
{
    RunCurveKind(state, kMinMaxStateCurve, false);
}

void BM_OrbitalVelocityIntegrate4(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillKernelParticles(buffer);
    // LibraryOrbitStep applies no speed factor, so the buffer's flag for it is cleared before the
    // two are compared.
    buffer.usesSpeedModifier = false;
    const OrbitalSpaceTransform identity = OrbitalSpaceFromMatrix(kParticleIdentityMatrix);
    const float w[3] = {0.4f, 1.1f, 2.3f};
    const Lane4 orbital[3] = {Lane4::Broadcast(w[0]), Lane4::Broadcast(w[1]), Lane4::Broadcast(w[2])};
    // Zero offsets and identity spaces leave the same rotation and radial push that
    // LibraryOrbitStep computes, from the same rates, radial speed and step.
    const Lane4 offset[3] = {Lane4::Broadcast(0.0f), Lane4::Broadcast(0.0f), Lane4::Broadcast(0.0f)};
    // invDt is passed in beside dt rather than derived from it, so the two must be changed
    // together: 30 goes with 1/30.
    const Lane4 radial = Lane4::Broadcast(0.7f), dt = Lane4::Broadcast(1.0f / 30.0f), invDt = Lane4::Broadcast(30.0f);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] {
            for (size_t i = 0; i < kKernelParticles; ++i)
                LibraryOrbitStep(buffer, i, 1.0f / 30.0f, w, 0.7f);
        });
        const double pass = TimedPass([&] {
            for (size_t i = 0; i < kKernelParticles; i += 4)
                OrbitalVelocityIntegrate4(buffer, i, identity, identity, dt, invDt, orbital, offset, radial);
        });
        benchmark::DoNotOptimize(buffer.moduleVelocity.x[5]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kKernelParticles));
    state.counters["ratio_to_library_scalar"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

// The generic orbit kernel against the all-constant one.
void BM_OrbitalKernelGenericAgainstConstant(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillKernelParticles(buffer);
    const OrbitalSpaceTransform identity = OrbitalSpaceFromMatrix(kParticleIdentityMatrix);
    MinMaxCurve curves[7] = {MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles),
        MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles), MinMaxCurve(kMemParticles)};
    for (MinMaxCurve& c : curves)
        MinMaxCurveReset(c, kMinMaxStateConstant, 0.5f);
    // The group holds pointers, so the curves can still be given new states and keys below and
    // both kernels will see them.
    const OrbitalVelocityCurves group = {{&curves[0], &curves[1], &curves[2]}, {&curves[3], &curves[4], &curves[5]}, &curves[6]};
    const float dt[4] = {1.0f / 30.0f, 1.0f / 30.0f, 1.0f / 30.0f, 1.0f / 30.0f};
    double baseline = 0.0, elapsed = 0.0;
    // The kinds are named outright instead of being selected from the curves, so both kernels run
    // over the same group and buffer. The ratio therefore compares their cost, not their results.
    const CurveEvalKind c = CurveEvalKind::Constant, g = CurveEvalKind::CurveGeneric;
    for (MinMaxCurve& curve : curves)
    {
        MinMaxCurveReset(curve, kMinMaxStateCurve, 0.5f);
        MinMaxCurveGetOrCreateCurve(curve)->curve = FiveKeyCurve();
        MinMaxCurveRefreshPolynomialBit(curve);
    }
    for (auto _ : state)
    {
        baseline += TimedPass([&] { OrbitalVelocityKernel(c, c, c, group, buffer, 0, kKernelParticles, identity, identity, dt); });
        const double pass = TimedPass([&] { OrbitalVelocityKernel(g, g, g, group, buffer, 0, kKernelParticles, identity, identity, dt); });
        benchmark::DoNotOptimize(buffer.moduleVelocity.x[5]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kKernelParticles));
    state.counters["ratio_to_constant_kernel"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

void BM_SpeedModifierOnlyModule(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillKernelParticles(buffer);
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState systemState;
    VelocityModule speedOnly(kMemParticles), full(kMemParticles);
    // Both modules get the same speed factor, a random value between 0.5 and 1.5 per particle, so
    // the difference in time comes from the velocity, orbital and radial curves that are set on
    // the full one alone.
    for (VelocityModule* m : {&speedOnly, &full})
    {
        MinMaxCurveReset(m->speedModifier, kMinMaxStateTwoConstants, 1.5f);
        m->speedModifier.minScalar = 0.5f;
    }
    MinMaxCurveReset(full.x, kMinMaxStateConstant, 1.0f);
    MinMaxCurveReset(full.orbitalZ, kMinMaxStateConstant, 1.0f);
    MinMaxCurveReset(full.radial, kMinMaxStateConstant, 0.5f);
    const float dt[4] = {1.0f / 30.0f, 1.0f / 30.0f, 1.0f / 30.0f, 1.0f / 30.0f};
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] { full.Update(ro, systemState, buffer, 0, kKernelParticles, dt); });
        const double pass = TimedPass([&] { speedOnly.Update(ro, systemState, buffer, 0, kKernelParticles, dt); });
        benchmark::DoNotOptimize(buffer.speedModifier[5]);
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kKernelParticles));
    state.counters["ratio_to_full_module"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

// Manual time is needed on each registration here, because the loops also run the baseline and
// report just the measured pass through SetIterationTime.
BENCHMARK(BM_CurveKindCurvePolynomial)->UseManualTime();
BENCHMARK(BM_CurveKindTwoCurvesPolynomial)->UseManualTime();
BENCHMARK(BM_CurveKindCurveGeneric)->UseManualTime();
BENCHMARK(BM_OrbitalVelocityIntegrate4)->UseManualTime();
BENCHMARK(BM_OrbitalKernelGenericAgainstConstant)->UseManualTime();
BENCHMARK(BM_SpeedModifierOnlyModule)->UseManualTime();
}
