// One simulation step of 10^4 particles (modules off) against a plain scalar loop doing the same
// ageing and movement on the same arrays (goal: ratio at most 1), and the bounds of 10^4
// particles against std::minmax_element over the three position arrays (goal: at most 1.5).
#include <algorithm>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
constexpr size_t kParticles = 10000;

// Particles that outlive the run: nothing is removed, so every step does the same work.
ParticleSystem* MakeSystem()
{
    EnsureGameObjectSystemStarted();
    ParticleSystem* system = CreateObject<ParticleSystem>();
    system->Reset();
    // The box of the particles themselves, not the one a procedural system's settings give.
    system->state->proceduralInvalid = true;
    ParticleBuffer& b = *system->particles;
    b.Reserve(kParticles);
    b.Resize(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        b.position.x[i] = static_cast<float>(i % 97);
        b.position.y[i] = static_cast<float>(i % 89);
        b.position.z[i] = static_cast<float>(i % 83);
        b.velocity.x[i] = b.velocity.y[i] = b.velocity.z[i] = 1.0f;
        b.moduleVelocity.x[i] = b.moduleVelocity.y[i] = b.moduleVelocity.z[i] = 0.0f;
        b.lifePercent[i] = 0.0f;
        b.startLifetimeReciprocal[i] = 1e-9f;
    }
    return system;
}

void BM_SimulateRangeAgainstScalarLoop(benchmark::State& state)
{
    ParticleSystem* system = MakeSystem();
    ParticleBuffer& b = *system->particles;
    const float dt = 0.001f;
    orvan::bench::RunAgainstBaseline(
        state, 10, [&] {
            SimulateRange(*system, 0, kParticles, dt);
            benchmark::DoNotOptimize(b.position.x.data());
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < kParticles; ++i)
            {
                b.lifePercent[i] = std::min(b.lifePercent[i] + dt * 100.0f * b.startLifetimeReciprocal[i], 100.00001f);
                b.position.x[i] += (b.velocity.x[i] + b.moduleVelocity.x[i]) * dt;
                b.position.y[i] += (b.velocity.y[i] + b.moduleVelocity.y[i]) * dt;
                b.position.z[i] += (b.velocity.z[i] + b.moduleVelocity.z[i]) * dt;
            }
            benchmark::DoNotOptimize(b.position.x.data());
            benchmark::ClobberMemory();
        });
    DeleteObject(system);
}

void BM_UpdateBoundsAgainstMinMaxElement(benchmark::State& state)
{
    ParticleSystem* system = MakeSystem();
    ParticleBuffer& b = *system->particles;
    orvan::bench::RunAgainstBaseline(
        state, 10, [&] {
            UpdateBounds(*system);
            benchmark::DoNotOptimize(system->state->boundsMax);
        },
        [&] {
            for (const ParticleFloatChannel* channel : {&b.position.x, &b.position.y, &b.position.z})
            {
                auto range = std::minmax_element(channel->begin(), channel->end());
                benchmark::DoNotOptimize(range);
            }
        });
    DeleteObject(system);
}
}

BENCHMARK(BM_SimulateRangeAgainstScalarLoop);
BENCHMARK(BM_UpdateBoundsAgainstMinMaxElement);
