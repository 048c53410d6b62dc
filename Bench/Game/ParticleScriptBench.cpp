// The particle scripts' passes over real particle systems: an attractor's force pass over 10,000 particles against
// the particle read and write alone (the copy it cannot avoid), cohesion in grid mode against pair mode from 100 to
// 1,600 particles, and the link lines' pair test over the same counts (quadratic; the budget bounds the lines).
#include <benchmark/benchmark.h>

#include <cmath>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/EffectScripts/ParticleCohesion.h"
#include "Game/EffectScripts/ParticleFields.h"
#include "Game/EffectScripts/ParticleLinkLines.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::ParticleSystem;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

void EnsureParticles() {
    static bool started = [] {
        orvan::bench::EnsureGameBenchHost();
        ParticleSystemModuleInitialize();
        return true;
    }();
    (void)started;
}

// A world-space system holding `count` motionless particles on a grid of spacing `step`, on an object of its own.
class GridOfParticles {
public:
    GridOfParticles(int count, float step) {
        m_Object = zorbel::New<GameObject>(Managed::System::String::FromUtf8("Particles"));
        system = m_Object->AddComponent<ParticleSystem>();
        system->get_emission().set_rateOverTime(ParticleSystem::MinMaxCurve::op_Implicit(0.0f));
        system->get_main().set_maxParticles(count);
        static_cast<::ParticleSystem*>(GetCachedPtr(system.Object()))->readOnlyState->moveWithTransform = 1;
        const int side = 1 + static_cast<int>(std::cbrt(static_cast<float>(count)));
        for (int i = 0; i < count; ++i)
            system->Emit(Vector3{step * static_cast<float>(i % side - side / 2), step * static_cast<float>((i / side) % side - side / 2),
                                 step * static_cast<float>(i / (side * side) - side / 2)},
                         Vector3{0.0f, 0.0f, 0.0f}, 0.1f, 1000.0f, Managed::OrvanEngine::Color32{255, 255, 255, 255});
    }
    ~GridOfParticles() { DestroyObjectImmediately(GetCachedPtr(m_Object.Object())); }
    Ref<GameObject> Object() const { return m_Object; }
    Ref<ParticleSystem> system;

private:
    Ref<GameObject> m_Object;
};

void BM_AttractorPassVsParticleCopy(benchmark::State& state) {
    EnsureParticles();
    GridOfParticles grid(10000, 0.05f);
    Ref<Game::AttractorField> field = grid.Object()->AddComponent<Game::AttractorField>();
    field->ignoreVisibility = true;
    field->systems = zorbel::New<Game::ParticleFieldBase::SystemList>();
    field->systems->Add(grid.system);
    field->ApplyForces();
    auto buffer = Managed::System::Array<ParticleSystem::Particle>::New(10000);
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { field->ApplyForces(); },
        [&] {
            const int32_t n = grid.system->GetParticles(buffer);
            grid.system->SetParticles(buffer, n);
        });
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AttractorPassVsParticleCopy)->Unit(benchmark::kMicrosecond);

// Neighbours 0.3 apart, so pair mode finds some; the grid spans them all.
void BM_CohesionGridVsPairs(benchmark::State& state) {
    EnsureParticles();
    const int count = static_cast<int>(state.range(0));
    GridOfParticles grid(count, 0.3f);
    Ref<Game::ParticleCohesion> grid_ = grid.Object()->AddComponent<Game::ParticleCohesion>();
    grid_->Start();
    grid_->updateWhenHidden = true;
    grid_->gridSize = 8.0f;
    grid_->gridResolution = 5;
    GridOfParticles pairsGrid(count, 0.3f);
    Ref<Game::ParticleCohesion> pairs = pairsGrid.Object()->AddComponent<Game::ParticleCohesion>();
    pairs->Start();
    pairs->updateWhenHidden = true;
    pairs->useGrid = false;
    grid_->Update();
    pairs->Update();
    orvan::bench::RunAgainstBaseline(state, 1, [&] { grid_->Update(); }, [&] { pairs->Update(); });
    state.SetComplexityN(count);
}
BENCHMARK(BM_CohesionGridVsPairs)->RangeMultiplier(2)->Range(100, 1600)->Unit(benchmark::kMicrosecond);

void BM_LinkLines(benchmark::State& state) {
    EnsureParticles();
    const int count = static_cast<int>(state.range(0));
    GridOfParticles grid(count, 0.3f);
    Ref<Game::ParticleLinkLines> links = grid.Object()->AddComponent<Game::ParticleLinkLines>();
    links->Start();
    links->updateWhenHidden = true;
    // The template on an object of its own: a clone copies its whole object.
    Ref<GameObject> holder = zorbel::New<GameObject>(Managed::System::String::FromUtf8("LineTemplate"));
    Ref<Managed::OrvanEngine::LineRenderer> prototype = holder->AddComponent<Managed::OrvanEngine::LineRenderer>();
    prototype->set_positionCount(2);
    links->linePrototype = prototype;
    // No two particles near enough: the whole pair test runs (a reached budget would end it early).
    links->linkDistance = 0.1f;
    links->LateUpdate();
    for (auto _ : state) links->LateUpdate();
    state.SetComplexityN(count);
    DestroyObjectImmediately(GetCachedPtr(holder.Object()));
}
BENCHMARK(BM_LinkLines)->RangeMultiplier(2)->Range(100, 1600)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oNSquared);

}  // namespace
