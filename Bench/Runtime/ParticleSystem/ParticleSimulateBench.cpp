// Simulate with a restart over 1 to 1000 s of a long one-shot system: only the last lifetime is
// stepped, so the cost stays flat once t passes one window (Complexity), both for a system whose
// emissions are fast-forwarded in closed form and for one that is stepped. And a bound animation
// path read against reading the same field directly (goal: ratio at most 10).
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
struct SimulatedSystem
{
    Transform* root = nullptr;
    ParticleSystem* system = nullptr;

    explicit SimulatedSystem(bool procedural)
    {
        orvan::test::EnsureTransformSystemStarted();
        if (GetParticleSystemManagerPtr() == nullptr)
            CreateParticleSystemManager();
        root = orvan::test::MakeTransformObject("Simulated");
        system = CreateObject<ParticleSystem>();
        system->Reset();
        ParticleSystemReadOnlyState& ro = *system->readOnlyState;
        ro.playOnAwake = false;
        ro.looping = false;
        ro.lengthInSec = 2000.0f;
        ro.autoRandomSeed = false;
        // A stop action keeps the system out of the closed-form path.
        ro.stopAction = procedural ? kNoStopAction : kNotifyOnStop;
        system->modules->emission.emissionData.rateOverTime.scalar = 200.0f;
        root->GetGameObject().AppendComponentNoAwake(*system);
    }
    ~SimulatedSystem() { orvan::test::DestroyTransformTree(root); }
};

void SimulateWithRestart(benchmark::State& state, bool procedural)
{
    SimulatedSystem made(procedural);
    const float t = static_cast<float>(state.range(0));
    const ParticleFrameTimes times;
    for (auto _ : state)
    {
        Simulate(*made.system, kSimulateRestart | kSimulateFixedStep, t, times);
        benchmark::DoNotOptimize(made.system->GetParticleCount());
    }
    state.counters["particles"] = static_cast<double>(made.system->GetParticleCount());
    state.SetComplexityN(state.range(0));
}

void BM_SimulateRestartProcedural(benchmark::State& state) { SimulateWithRestart(state, true); }
void BM_SimulateRestartStepped(benchmark::State& state) { SimulateWithRestart(state, false); }

void BM_BoundPathAgainstFieldRead(benchmark::State& state)
{
    SimulatedSystem made(true);
    const ParticleSystemPropertyBinding binding;
    GenericBinding generic;
    binding.GenerateBinding(core::string("EmissionModule.rateOverTime.scalar"), false, generic);
    ResolvedBinding bound;
    binding.BindValue(*made.system, generic, bound);
    const MinMaxCurve& rate = made.system->modules->emission.emissionData.rateOverTime;
    orvan::bench::RunAgainstBaseline(
        state, 10, [&] { benchmark::DoNotOptimize(binding.GetFloatValue(bound)); },
        [&] {
            benchmark::DoNotOptimize(&rate);
            benchmark::DoNotOptimize(rate.scalar);
        });
}
}

BENCHMARK(BM_SimulateRestartProcedural)->RangeMultiplier(10)->Range(1, 1000)->Complexity();
BENCHMARK(BM_SimulateRestartStepped)->RangeMultiplier(10)->Range(1, 1000)->Complexity();
BENCHMARK(BM_BoundPathAgainstFieldRead);
