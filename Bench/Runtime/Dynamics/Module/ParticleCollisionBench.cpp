// What one gather per call is worth to particle world collision: 10,000 particles swept against 50 spheres in one
// CollideParticles call, against 10,000 calls of one particle each (a scene query and its sweeps per particle).
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Dynamics/Module/StartedPhysicsModule.h"
#include "Runtime/Dynamics/ParticleQueries.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
// Lays out a row of static targets and a line of short downward particle paths packed four to a
// block, then times one call over all blocks against a loop that isolates each particle in a block
// of its own. Both sides fill the same hit array, cleared at the start of each run. The module is
// declared first, so it is destroyed after the arrays and after the colliders are cleaned up.
constexpr int kParticles = 10000;
constexpr int kParticleSpheres = 50;

void BM_CollideParticlesAgainstSeparateSweeps(benchmark::State& state)
{
    StartedPhysicsModule module;
    std::vector<GameObject*> objects;
    // A row of spheres the particles fall onto.
    for (int i = 0; i < kParticleSpheres; ++i)
    {
        GameObject* gameObject = &MakeBenchObject(Vector3f(2.0f * static_cast<float>(i), 0.0f, 0.0f));
        SphereCollider* sphere = CreateObject<SphereCollider>();
        sphere->Reset();
        gameObject->AppendComponent(*sphere);
        gameObject->Activate();
        objects.push_back(gameObject);
    }
    // Exactly 2500 blocks; a particle count not divisible by four would need one more block than
    // this division gives.
    std::vector<ParticleRayBlock> blocks(kParticles / 4);
    for (int p = 0; p < kParticles; ++p)
    {
        ParticleRayBlock& block = blocks[p / 4];
        // Particle 7 goes to block 1, lane 3, with x = 0.07; the paths cover x from 0 to 99.99,
        // over spheres centred at 0 to 98.
        const int k = p % 4;
        const float x = 100.0f * static_cast<float>(p) / kParticles;
        block.index[k] = p;
        block.startX[k] = x, block.startY[k] = 0.8f, block.startZ[k] = 0.0f;
        block.endX[k] = x, block.endY[k] = 0.4f, block.endZ[k] = 0.0f;
        block.radius[k] = 0.05f;
    }
    const int32_t handle = GetDefaultPhysicsSceneHandle();
    const ParticlePhysicsBlock settings;
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    dynamic_array<ParticleForce3D> forces(kMemTempAlloc);
    // Room for one hit per particle is taken up front, so growing to that size is not timed.
    hits.reserve(kParticles);
    size_t found = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            hits.clear();
            CollideParticles(handle, 0.02f, blocks.data(), blocks.size(), kParticles, settings, hits, forces);
            found = hits.size();
            benchmark::DoNotOptimize(hits.data());
        },
        [&] {
            hits.clear();
            for (int p = 0; p < kParticles; ++p)
            {
                // Copying the whole block keeps the particle in its original lane. The other three
                // lanes get index 10000, one past the last valid particle, so only lane p % 4
                // carries a real one.
                ParticleRayBlock one = blocks[p / 4];
                for (int k = 0; k < 4; ++k)
                    one.index[k] = k == p % 4 ? p : kParticles;
                CollideParticles(handle, 0.02f, &one, 1, kParticles, settings, hits, forces);
            }
            benchmark::DoNotOptimize(hits.data());
        });
    state.counters["hits"] = static_cast<double>(found);
    // Component 1 is the collider, since the transform was inserted first.
    for (GameObject* gameObject : objects)
        gameObject->GetComponentAt(1).CleanupBeforeDestroy();
}
BENCHMARK(BM_CollideParticlesAgainstSeparateSweeps);
}
