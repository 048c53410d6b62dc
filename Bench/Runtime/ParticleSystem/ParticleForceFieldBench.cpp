// Force fields and the external forces module, each against a baseline timed in the same run:
// - the four-lane force-field kernel (direction, gravity and drag over a turned box) against its
//   one-particle reference over the same particles: ratio (goal: at most 0.7);
// - the kernel with every particle outside the field against every particle inside: ratio (goal:
//   at most 0.3), without and with the random turn of each particle's frame (the turn comes before
//   the range test, so it is paid by outside particles too);
// - the four-lane turn cosine and sine against std::cos and std::sin: ratio (goal: at most 0.5);
// - the module update with 64 gathered fields that all miss the system's bounds against the update
//   with none: ratio (goal: at most 1.1); and the 64 beside one that hits against the one alone.
// The kernel benchmarks first check that the four-lane kernel gives the reference's bits on the
// particles they time, and stop with an error if it does not.
#include <cmath>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Runtime/ParticleSystem/Kernels/ForceFieldKernels.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
constexpr size_t kFieldParticles = 4096;
const Matrix4x4f kFieldIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
const float kFieldStep[4] = {0.016f, 0.016f, 0.016f, 0.016f};
const float kFieldMultiplier[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Particles in the cube [-offset - 1, -offset + 1]³ along x.
void FillFieldParticles(ParticleBuffer& b, float offset)
{
    b.Reserve(kFieldParticles);
    b.Resize(kFieldParticles);
    for (size_t i = 0; i < kFieldParticles; ++i)
    {
        b.position.x[i] = float(i % 17) / 8.5f - 1.0f + offset;
        b.position.y[i] = float(i % 13) / 6.5f - 1.0f;
        b.position.z[i] = float(i % 11) / 5.5f - 1.0f;
        b.velocity.x[i] = 0.5f;
        b.velocity.y[i] = b.velocity.z[i] = 0.0f;
        b.moduleVelocity.x[i] = b.moduleVelocity.y[i] = b.moduleVelocity.z[i] = 0.0f;
        b.size.x[i] = 0.1f;
        b.randomSeed[i] = uint32_t(i * 2654435761u);
    }
}

// turned: each particle's frame turned at random about x (computed before the range test).
void FillFieldParams(ForceFieldParams& params, bool turned = false)
{
    params.shape = kForceFieldShapeBox;
    params.endRange = 2.0f;
    params.rotationRandomness[0] = turned ? 0.1f : 0.0f;
    MinMaxCurveReset(params.directionY, kMinMaxStateConstant, 1.0f);
    MinMaxCurveReset(params.gravity, kMinMaxStateConstant, 0.01f);
    MinMaxCurveReset(params.drag, kMinMaxStateConstant, 0.5f);
}

// The reference's velocity for particle i of the buffer, written back into the buffer.
void ApplyFieldReferenceAt(ParticleBuffer& buffer, size_t i, const ForceFieldParams& params)
{
    ForceFieldParticle p{{buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]},
        {buffer.velocity.x[i], buffer.velocity.y[i], buffer.velocity.z[i]},
        {buffer.moduleVelocity.x[i], buffer.moduleVelocity.y[i], buffer.moduleVelocity.z[i]}, buffer.size.x[i], buffer.randomSeed[i]};
    ForceFieldReference(kForceFieldShapeBox, p, kFieldIdentity, kFieldIdentity, params, kFieldStep[0], kFieldMultiplier[0]);
    buffer.velocity.x[i] = p.velocity[0];
    buffer.velocity.y[i] = p.velocity[1];
    buffer.velocity.z[i] = p.velocity[2];
}

// One kernel pass and one reference pass over fresh particles at the offset give the same bits.
bool FieldKernelMatchesReference(const ForceFieldParams& params, float offset)
{
    ParticleBuffer kernel(kMemParticles), reference(kMemParticles);
    FillFieldParticles(kernel, offset);
    FillFieldParticles(reference, offset);
    ApplyForceFieldBox(kernel, 0, kFieldParticles, kFieldIdentity, kFieldIdentity, params, kFieldStep, kFieldMultiplier);
    for (size_t i = 0; i < kFieldParticles; ++i)
        ApplyFieldReferenceAt(reference, i, params);
    const size_t bytes = kFieldParticles * sizeof(float);
    return std::memcmp(kernel.velocity.x.data(), reference.velocity.x.data(), bytes) == 0 &&
        std::memcmp(kernel.velocity.y.data(), reference.velocity.y.data(), bytes) == 0 &&
        std::memcmp(kernel.velocity.z.data(), reference.velocity.z.data(), bytes) == 0;
}

void BM_ForceFieldKernelAgainstReference(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillFieldParticles(buffer, 0.0f);
    ForceFieldParams params(kMemParticles);
    FillFieldParams(params, true);
    if (!FieldKernelMatchesReference(params, 0.0f))
    {
        state.SkipWithError("the four-lane kernel differs from its reference");
        return;
    }
    orvan::bench::RunAgainstBaseline(
        state, 4,
        [&] {
            ApplyForceFieldBox(buffer, 0, kFieldParticles, kFieldIdentity, kFieldIdentity, params, kFieldStep, kFieldMultiplier);
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < kFieldParticles; ++i)
                ApplyFieldReferenceAt(buffer, i, params);
            benchmark::ClobberMemory();
        });
}

void BM_ForceFieldAllOutsideAgainstAllInside(benchmark::State& state)
{
    ParticleBuffer inside(kMemParticles), outside(kMemParticles);
    FillFieldParticles(inside, 0.0f);
    FillFieldParticles(outside, 10.0f);
    ForceFieldParams params(kMemParticles);
    FillFieldParams(params, state.range(0) != 0);
    if (!FieldKernelMatchesReference(params, 0.0f) || !FieldKernelMatchesReference(params, 10.0f))
    {
        state.SkipWithError("the four-lane kernel differs from its reference");
        return;
    }
    orvan::bench::RunAgainstBaseline(
        state, 4,
        [&] {
            ApplyForceFieldBox(outside, 0, kFieldParticles, kFieldIdentity, kFieldIdentity, params, kFieldStep, kFieldMultiplier);
            benchmark::ClobberMemory();
        },
        [&] {
            ApplyForceFieldBox(inside, 0, kFieldParticles, kFieldIdentity, kFieldIdentity, params, kFieldStep, kFieldMultiplier);
            benchmark::ClobberMemory();
        });
}

void BM_TurnCosSinAgainstStd(benchmark::State& state)
{
    std::vector<float> angles(kFieldParticles), c(kFieldParticles), s(kFieldParticles);
    for (size_t i = 0; i < kFieldParticles; ++i)
        angles[i] = (float(i) / float(kFieldParticles) - 0.5f) * 6.2831855f;
    orvan::bench::RunAgainstBaseline(
        state, 8,
        [&] {
            for (size_t i = 0; i < kFieldParticles; i += 4)
                ForceFieldCosSin4(angles.data() + i, c.data() + i, s.data() + i);
            benchmark::DoNotOptimize(c.data());
            benchmark::DoNotOptimize(s.data());
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < kFieldParticles; ++i)
            {
                c[i] = std::cos(angles[i]);
                s[i] = std::sin(angles[i]);
            }
            benchmark::DoNotOptimize(c.data());
            benchmark::DoNotOptimize(s.data());
            benchmark::ClobberMemory();
        });
}

GatheredForce FieldEntryAt(float x, ForceFieldParams* params)
{
    GatheredForce entry{};
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
    std::memcpy(entry.matrix, m, sizeof(m));
    entry.kind = uint16_t(params->shape);
    entry.parameters = params;
    ForceFieldParamsRetain(params);
    return entry;
}

// The module update over the particles with the given gathered lists: 64 fields that all miss the
// system's bounds (with or without one at the centre that hits) against none or the hit alone.
void RunUpdateAgainstBaseline(benchmark::State& state, bool withHit)
{
    EnsureGameObjectSystemStarted();
    ParticleSystem* system = CreateObject<ParticleSystem>();
    system->Reset();
    system->readOnlyState->moveWithTransform = 1;
    system->state->boundsMin = Vector3f(-1, -1, -1);
    system->state->boundsMax = Vector3f(1, 1, 1);
    ParticleBuffer buffer(kMemParticles);
    FillFieldParticles(buffer, 0.0f);
    ForceFieldParams* params = ForceFieldParamsCreate(kMemParticles);
    FillFieldParams(*params);
    {
        ParticleUpdateContext missing(system, system->readOnlyState, system->state, 0.016f);
        ParticleUpdateContext baseline(system, system->readOnlyState, system->state, 0.016f);
        if (withHit)
        {
            missing.gatheredForces.push_back(FieldEntryAt(0.0f, params));
            baseline.gatheredForces.push_back(FieldEntryAt(0.0f, params));
        }
        for (int i = 0; i < 64; ++i)
            missing.gatheredForces.push_back(FieldEntryAt(20.0f + float(i), params));
        const ExternalForcesModule& module = system->modules->externalForces;
        orvan::bench::RunAgainstBaseline(
            state, 4,
            [&] {
                module.Update(missing, buffer, 0, kFieldParticles, kFieldStep);
                benchmark::ClobberMemory();
            },
            [&] {
                module.Update(baseline, buffer, 0, kFieldParticles, kFieldStep);
                benchmark::ClobberMemory();
            });
        ExternalForcesModule::ReleaseForces(missing);
        ExternalForcesModule::ReleaseForces(baseline);
    }
    ForceFieldParamsRelease(params);
    DeleteObject(system);
}

void BM_UpdateWithMissingFieldsAgainstNone(benchmark::State& state)
{
    RunUpdateAgainstBaseline(state, false);
}

void BM_UpdateWithMissingFieldsAgainstOneHit(benchmark::State& state)
{
    RunUpdateAgainstBaseline(state, true);
}
}

BENCHMARK(BM_ForceFieldKernelAgainstReference);
// 0: the field's frame as it is; 1: turned at random per particle.
BENCHMARK(BM_ForceFieldAllOutsideAgainstAllInside)->Arg(0)->Arg(1);
BENCHMARK(BM_TurnCosSinAgainstStd);
BENCHMARK(BM_UpdateWithMissingFieldsAgainstNone);
BENCHMARK(BM_UpdateWithMissingFieldsAgainstOneHit);
