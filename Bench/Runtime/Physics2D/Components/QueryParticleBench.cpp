// The scene queries and the particle service against their raw forms: Raycast through 1,000
// colliders against the geometry library's dynamic-tree ray walk over the same proxies, and
// FindParticleCollisions for 10^4 particles against 50 colliders with the column masks against
// the variant that runs every time-of-impact test (the counts of both are reported).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include <box2d/b2_dynamic_tree.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsParticles2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

// The time-of-impact calls the geometry library counts.
extern int32_t b2_toiCalls;

namespace
{
// The started module with boxes on the ground body; everything goes when it ends.
class QueryBenchScene
{
public:
    // Gravity is left as the settings give it: the boxes have no Rigidbody2D and neither benchmark
    // here steps the scene.
    QueryBenchScene()
    {
        EnsureGameObjectSystemStarted();
        InstallTransformHierarchyWalk();
        Physics2DModuleInitialize();
        Physics2DSettings::InitializeClass();
        m_Settings = CreateObject<Physics2DSettings>(kMemResource);
        m_Settings->Reset();
        SetGlobalManager(kPhysics2DSettingsIndex, m_Settings);
    }
    ~QueryBenchScene()
    {
        // Boxes go before the module that holds their physics scene, the last one made first.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediately(*it);
        Physics2DSettings::CleanupClass();
        Physics2DModuleCleanup();
        // Cleared before the delete below, so the global slot does not point at a freed object.
        SetGlobalManager(kPhysics2DSettingsIndex, nullptr);
        DeleteObject(m_Settings);
    }
    void AddBox(float x, float y)
    {
        GameObject* go = CreateGameObjectWithComponents("Box", "Transform", nullptr);
        go->GetTransformPtr<Transform>()->SetPosition(Vector3f(x, y, 0.0f));
        AddComponent<BoxCollider2D>(*go);
        m_Objects.push_back(go);
    }
    PhysicsScene2D& Scene() { return *GetPhysicsManager2D()->GetPhysicsScene(GetPhysicsManager2D()->GetDefaultPhysicsSceneHandle()); }

private:
    Physics2DSettings* m_Settings;
    std::vector<GameObject*> m_Objects;
};

// The raw walk: every proxy the segment's box meets gets the shape's own ray cast.
struct RawRayWalk
{
    const orvan::physics2d::BroadPhase* broadPhase;
    int hits = 0;
    // The tree reads the returned value as the new length of the ray: 0 would end the walk and a
    // smaller fraction would shorten it. Returning the incoming maxFraction keeps the full length,
    // so the walk counts all hits instead of closing in on the nearest.
    float RayCastCallback(const b2RayCastInput& input, int32_t proxyId)
    {
        const auto* proxy = static_cast<const orvan::physics2d::FixtureProxy*>(broadPhase->GetUserData(proxyId));
        b2RayCastOutput output;
        // The hit point and normal are dropped; only whether the shape was hit counts. The child
        // index picks the part of the shape this proxy stands for.
        if (proxy->fixture->GetShape()->RayCast(&output, input, proxy->fixture->GetBody()->GetTransform(), proxy->childIndex))
            ++hits;
        return input.maxFraction;
    }
};

void BM_RaycastAgainstTheRawTreeWalk(benchmark::State& state)
{
    QueryBenchScene scene;
    constexpr int kColliders = 1000;
    // Box centres run from x = 2 to 2 + 1.5 * 999 = 1500.5, so a ray of length 2000 along the row
    // passes all of them.
    for (int i = 0; i < kColliders; ++i)
        scene.AddBox(2.0f + 1.5f * i, 0.0f);
    // Room for one hit per collider, so the query is not cut short by its output array.
    std::vector<RaycastHit2D> hits(kColliders);
    int reported = 0;
    // Points into the scene's world. The scene is declared first and so outlives the walk.
    RawRayWalk walk{&scene.Scene().world->GetBroadPhase()};
    b2RayCastInput input;
    // The same ray as the query's: from (0, 0.1) along +x for 2000 units, written as two end
    // points with the whole segment allowed.
    input.p1.Set(0.0f, 0.1f);
    input.p2.Set(2000.0f, 0.1f);
    input.maxFraction = 1.0f;
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            reported = PhysicsQuery2D::Raycast(&scene.Scene(), Vector2f(0.0f, 0.1f), Vector2f(1.0f, 0.0f), 2000.0f,
                ContactFilter2D(), nullptr, false, hits.data(), kColliders);
            benchmark::DoNotOptimize(reported);
        },
        [&] {
            // The callback only ever adds, so the count starts over for each pass.
            walk.hits = 0;
            scene.Scene().world->GetBroadPhase().GetTree().RayCast(&walk, input);
            benchmark::DoNotOptimize(walk.hits);
        });
    // This is the query's count; the raw walk's own count is not reported.
    state.counters["hits"] = reported;
}
BENCHMARK(BM_RaycastAgainstTheRawTreeWalk);

void BM_FindParticleCollisionsMasksAgainstEveryTest(benchmark::State& state)
{
    QueryBenchScene scene;
    // Box centres lie 10 apart, from (5, 5) to (95, 45), spread evenly over the 100 by 50 area the
    // particles are drawn from.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 10; ++column)
            scene.AddBox(5.0f + 10.0f * column, 5.0f + 10.0f * row);
    constexpr int kParticles = 10000;
    std::vector<ParticleBlock2D> blocks(kParticles / 4);
    // A fixed seed gives the same particles in each run. Both distributions share the generator,
    // so changing the order of the x and y draws would change the layout.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, 100.0f), y(0.0f, 50.0f);
    for (int i = 0; i < kParticles; ++i)
    {
        // Four particles share a block, one per lane: particle 7 goes to block 1, lane 3. The
        // particle count must stay a multiple of four for the block array to hold them all.
        ParticleBlock2D& block = blocks[i / 4];
        const int c = i % 4;
        block.index[c] = i;
        block.positionX[c] = x(random);
        block.positionY[c] = y(random);
        block.positionZ[c] = 0.0f;
        // Each particle moves by (0.1, -0.4) in the step, for example from (12, 8) to (12.1, 7.6).
        // That is about 0.41 units, short against the 10 between boxes, so a particle can come
        // near few of them.
        block.nextX[c] = block.positionX[c] + 0.1f;
        block.nextY[c] = block.positionY[c] - 0.4f;
        block.unused[c] = 0.0f;
        block.radius[c] = 0.05f;
    }
    ParticleCollisionSettings2D settings{};
    // All bits set, so no layer is filtered out.
    settings.layerMask = -1;
    settings.maxCollisionShapes = 64;
    settings.colliderForce = 0.0f;
    settings.collidesWithDynamic = true;
    const ParticleTimeValues2D times{0.02f};
    dynamic_array<ParticleCollision2D> collisions(kMemTempAlloc);
    dynamic_array<ParticleForce2D> forces(kMemTempAlloc);
    const int handle = GetPhysicsManager2D()->GetDefaultPhysicsSceneHandle();
    int64_t maskedTests = 0, everyTests = 0;
    size_t records = 0;
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            // Both passes share these arrays and empty them first, so neither sees records of the
            // other and the record count is that of a single pass.
            collisions.clear();
            forces.clear();
            // The counter is global and keeps running, so each pass adds only its own difference:
            // 1200 before and 1500 after counts as 300 tests.
            const int32_t before = b2_toiCalls;
            PhysicsParticles2D::FindParticleCollisions(handle, times, blocks.data(), blocks.size(), kParticles, settings,
                collisions, forces, PhysicsParticles2D::ColumnPruning::kColumnMasks);
            maskedTests += b2_toiCalls - before;
            // Overwritten by each pass, so the last masked pass is the one reported.
            records = collisions.size();
        },
        [&] {
            collisions.clear();
            forces.clear();
            const int32_t before = b2_toiCalls;
            // Same particles, settings and output arrays as above; only the pruning mode differs,
            // so a gap between the two test counts comes from the masks.
            PhysicsParticles2D::FindParticleCollisions(handle, times, blocks.data(), blocks.size(), kParticles, settings,
                collisions, forces, PhysicsParticles2D::ColumnPruning::kEveryCandidate);
            everyTests += b2_toiCalls - before;
        });
    // Turns the summed tests into tests per iteration; the lower bound of 1 avoids a division by
    // zero.
    const double iterations = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["toi_masks"] = static_cast<double>(maskedTests) / iterations;
    state.counters["toi_every"] = static_cast<double>(everyTests) / iterations;
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_FindParticleCollisionsMasksAgainstEveryTest)->Unit(benchmark::kMillisecond);
}
