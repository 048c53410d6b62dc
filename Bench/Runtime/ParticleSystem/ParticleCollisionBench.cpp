// The collision cache lookups and the birth sub-emitter scan over 10^4 particles, each timed
// against its baseline in the same loop; an iteration's time is both passes it runs, so the
// benchmark's iteration count fits its real run time:
// - FindCachedCollisions, half the particles finding a cached hit, against the same keys looked
//   up in an std::unordered_map: ratio_to_unordered_map (goal: at most 1.5);
// - SubModuleEmitBirthSubEmitters with no parent past its sub-emitter's start delay against a
//   plain scan of the same start test: ratio_to_plain_scan (goal: at most 2).
#include <cstdint>
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/Misc/CollisionCache.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace particle_collision_bench
{
// For the cache, both containers are filled with the same collisions beforehand, and the baseline
// rebuilds each particle's last step from its position and velocity to form the key. For the
// sub-emitters, a parent and a child system are built with a start delay that no particle has
// reached, so the pass measures the cost of finding nothing to emit. In both benchmarks the
// baseline and the subject run one after the other in each iteration, and the ratio counter comes
// from their separate sums rather than from the reported time.
constexpr size_t kCollisionBenchParticles = 10000;
// Used for storing, for the baseline's keys and for the lookup parameters; a different size in one
// of them could give keys that do not match.
constexpr float kCollisionBenchVoxel = 0.5f;
constexpr float kCollisionBenchStep = 0.02f;

// Spreads the particles over 100 columns and 100 rows in the plane z = 0, all falling with
// velocity (0.5, -3, 0). For example, i = 205 sits at (1.85, 0.58, 0).
void FillFallingParticles(ParticleBuffer& buffer)
{
    buffer.Reserve(kCollisionBenchParticles + 32);
    buffer.Resize(kCollisionBenchParticles);
    for (size_t i = 0; i < kCollisionBenchParticles + 4; ++i)
    {
        buffer.position.x.data()[i] = float(i % 100) * 0.37f;
        buffer.position.y.data()[i] = float(i / 100) * 0.29f;
        buffer.position.z.data()[i] = 0.0f;
        buffer.velocity.x.data()[i] = 0.5f;
        buffer.velocity.y.data()[i] = -3.0f;
        buffer.velocity.z.data()[i] = 0.0f;
        buffer.moduleVelocity.x.data()[i] = buffer.moduleVelocity.y.data()[i] = buffer.moduleVelocity.z.data()[i] = 0.0f;
        buffer.lifePercent.data()[i] = 10.0f;
        buffer.startLifetimeReciprocal.data()[i] = 0.2f;
        buffer.randomSeed.data()[i] = uint32_t(i * 2654435761u);
    }
}

void BM_FindCachedCollisionsAgainstUnorderedMap(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    FillFallingParticles(buffer);
    CollisionCache* cache = CreateCollisionCache();
    std::unordered_map<uint64_t, CollisionCacheEntry> map;
    // Only even indices are stored. The stored step must be the one a lookup works back to: over
    // 0.02 seconds it starts at (x - 0.01, y + 0.06) and moves by (0.01, -0.06).
    for (size_t i = 0; i < kCollisionBenchParticles; i += 2)
    {
        const Vector3f start(buffer.position.x[i] - 0.5f * kCollisionBenchStep, buffer.position.y[i] + 3.0f * kCollisionBenchStep, 0.0f);
        const Vector3f move(0.5f * kCollisionBenchStep, -3.0f * kCollisionBenchStep, 0.0f);
        StoreCollision(*cache, start, move, Vector3f(0.0f, 1.0f, 0.0f), start, 3, 4, kCollisionBenchVoxel);
        // Collisions with equal keys overwrite each other here, so the map may hold fewer than
        // 5,000 entries.
        map[CollisionCacheKey(start, move, kCollisionBenchVoxel)] = CollisionCacheEntry{Vector3f(0.0f, 1.0f, 0.0f), start, 3, 4};
    }
    CollisionParameters parameters;
    parameters.cache = cache;
    parameters.voxelSize = kCollisionBenchVoxel;
    ParticleUpdateContext context(nullptr, nullptr, nullptr, kCollisionBenchStep);
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    hits.reserve(kCollisionBenchParticles);
    std::vector<ParticleCollisionHit> baselineHits;
    // The baseline adds at most one hit per particle, so this capacity keeps push_back from
    // allocating while timed.
    baselineHits.reserve(kCollisionBenchParticles);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baselineHits.clear();
        const double baselinePass = TimedPass([&] {
            for (size_t p = 0; p < kCollisionBenchParticles; ++p)
            {
                const Vector3f current(buffer.position.x[p], buffer.position.y[p], buffer.position.z[p]);
                const Vector3f velocity(buffer.velocity.x[p], buffer.velocity.y[p], buffer.velocity.z[p]);
                // The buffer holds the position after the move, so the path's start is found by
                // stepping back, which matches how the entries were stored.
                const Vector3f start = current - velocity * kCollisionBenchStep;
                const Vector3f move = current - start;
                const auto found = map.find(CollisionCacheKey(start, move, kCollisionBenchVoxel));
                if (found == map.end())
                    continue;
                ParticleCollisionHit hit{};
                hit.index = uint32_t(p);
                hit.normal[1] = found->second.first.y;
                hit.point[0] = found->second.second.x;
                hit.colliderInstanceID = found->second.firstInt;
                baselineHits.push_back(hit);
            }
            benchmark::DoNotOptimize(baselineHits.data());
        });
        hits.clear();
        const double pass = TimedPass([&] {
            FindCachedCollisions(hits, context, buffer, parameters, 0, kCollisionBenchParticles, kCollisionBenchStep);
            benchmark::DoNotOptimize(hits.data());
        });
        baseline += baselinePass;
        elapsed += pass;
        state.SetIterationTime(baselinePass + pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kCollisionBenchParticles));
    // Holds the hits of the last pass. The ratio depends on the share of particles that hit, so a
    // change in that share shows up here.
    state.counters["hits"] = double(hits.size());
    state.counters["ratio_to_unordered_map"] = baseline > 0.0 ? elapsed / baseline : 0.0;
    // The cache was created by hand and has to be destroyed by hand; no path leaves the function
    // before this.
    DestroyCollisionCache(cache);
}

// Builds a parent with one birth sub-emitter and its child for one benchmark run. Destruction goes
// through the two root transforms, and the system pointers must not be used after it.
struct BirthBenchSystems
{
    Transform* parentRoot = nullptr;
    Transform* childRoot = nullptr;
    ParticleSystem* parent = nullptr;
    ParticleSystem* child = nullptr;

    BirthBenchSystems()
    {
        // The transform system and the manager are set up before the objects that use them. The
        // manager is created only if there is none, since the library may call the benchmark
        // several times and the destructor leaves the manager alive.
        orvan::test::EnsureTransformSystemStarted();
        if (GetParticleSystemManagerPtr() == nullptr)
            CreateParticleSystemManager();
        parentRoot = orvan::test::MakeTransformObject("BirthParent");
        childRoot = orvan::test::MakeTransformObject("BirthChild");
        parent = CreateObject<ParticleSystem>();
        child = CreateObject<ParticleSystem>();
        parent->Reset();
        child->Reset();
        parent->readOnlyState->playOnAwake = child->readOnlyState->playOnAwake = false;
        parentRoot->GetGameObject().AppendComponentNoAwake(*parent);
        childRoot->GetGameObject().AppendComponentNoAwake(*child);
        // Every parent is still inside its sub-emitter's start delay.
        MinMaxCurveReset(child->readOnlyState->startDelay, kMinMaxStateConstant, 100.0f);
        SubModule& sub = parent->modules->sub;
        sub.enabled = true;
        // The child is referred to by instance ID, so it has to be created first.
        sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
        SubModuleRefreshLists(sub);
        FillFallingParticles(*parent->particles);
    }
    ~BirthBenchSystems()
    {
        orvan::test::DestroyTransformTree(parentRoot);
        orvan::test::DestroyTransformTree(childRoot);
    }
};

void BM_EmitBirthSubEmittersWithNoActiveParentAgainstPlainScan(benchmark::State& state)
{
    BirthBenchSystems made;
    ParticleBuffer& buffer = *made.parent->particles;
    const float delay = made.child->readOnlyState->startDelay.scalar;
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        const double baselinePass = TimedPass([&] {
            size_t started = 0;
            for (size_t p = 0; p < kCollisionBenchParticles; ++p)
            {
                // With 10 percent of a 5 second life used and a delay of 100, progress is 0.1 -
                // 100 * 0.2 = -19.9, so started stays 0.
                const float progress = buffer.lifePercent[p] * 0.01f - delay * buffer.startLifetimeReciprocal[p];
                started += progress >= 0.0f && progress < 1.0f ? 1 : 0;
            }
            benchmark::DoNotOptimize(started);
        });
        const double pass = TimedPass([&] {
            SubModuleEmitBirthSubEmitters(made.parent->modules->sub, *made.parent, buffer, 0, kCollisionBenchParticles, kCollisionBenchStep);
        });
        benchmark::DoNotOptimize(made.child->GetParticleCount());
        baseline += baselinePass;
        elapsed += pass;
        state.SetIterationTime(baselinePass + pass);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kCollisionBenchParticles));
    state.counters["ratio_to_plain_scan"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

BENCHMARK(BM_FindCachedCollisionsAgainstUnorderedMap)->UseManualTime();
BENCHMARK(BM_EmitBirthSubEmittersWithNoActiveParentAgainstPlainScan)->UseManualTime();
}
