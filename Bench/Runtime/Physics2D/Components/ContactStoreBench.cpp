// The contact store against plain containers: a pair-map lookup against std::unordered_map of the
// same keys, ProcessPairs over 10^4 staying pairs (inline and in jobs) against a plain loop over
// the pair array, and a point effector's step with 10 to 1000 records against std::sort of as
// many pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/ContactPairMap2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsContacts2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

// Writes the job option straight into the settings object. BM_ProcessPairsAgainstAPlainLoop uses
// it to choose the inline or the job path once its scene has stepped, and turns the option off
// again before the scene is torn down.
struct Physics2DSettingsTestAccess
{
    static void SetMultithreading(Physics2DSettings& settings, bool on) { settings.m_JobOptions.useMultithreading = on; }
};

namespace
{
// The started module with loaded-like settings; objects made through it go when it ends.
class BenchScene
{
public:
    BenchScene()
    {
        EnsureGameObjectSystemStarted();
        InstallTransformHierarchyWalk();
        Physics2DModuleInitialize();
        Physics2DSettings::InitializeClass();
        m_Settings = CreateObject<Physics2DSettings>(kMemResource);
        m_Settings->Reset();
        SetGlobalManager(kPhysics2DSettingsIndex, m_Settings);
        // Without gravity the bodies do not start to fall during the setup step, so the layouts
        // below stay as placed.
        Scene().world->SetGravity(b2Vec2(0.0f, 0.0f));
    }
    ~BenchScene()
    {
        // Objects go in reverse order of creation, and before the module is cleaned up, while the
        // physics scene their components belong to still exists.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediately(*it);
        Physics2DSettings::CleanupClass();
        Physics2DModuleCleanup();
        // The manager slot is emptied before the object is deleted, so it never holds a dangling
        // pointer.
        SetGlobalManager(kPhysics2DSettingsIndex, nullptr);
        DeleteObject(m_Settings);
    }
    // The scene keeps the pointer and destroys the object itself, so a caller must not destroy
    // what it gets here.
    GameObject& Make(float x, float y)
    {
        GameObject* go = CreateGameObjectWithComponents("Object", "Transform", nullptr);
        go->GetTransformPtr<Transform>()->SetPosition(Vector3f(x, y, 0.0f));
        m_Objects.push_back(go);
        return *go;
    }
    // Looks the default scene up again on each call and dereferences the result, so it is usable
    // only between module start and cleanup.
    PhysicsScene2D& Scene() { return *GetPhysicsManager2D()->GetPhysicsScene(GetPhysicsManager2D()->GetDefaultPhysicsSceneHandle()); }
    Physics2DSettings& Settings() { return *m_Settings; }

private:
    Physics2DSettings* m_Settings;
    std::vector<GameObject*> m_Objects;
};

struct PointerPairHash
{
    // The order of the pair matters: hashes 2 and 5 give 62 ^ 5 = 59, swapped they give 155 ^ 2 =
    // 153. Pair equality is ordered as well, so a lookup must name the two colliders in the order
    // they were inserted.
    size_t operator()(const std::pair<const Behaviour*, const Behaviour*>& key) const
    {
        return std::hash<const void*>()(key.first) * 31u ^ std::hash<const void*>()(key.second);
    }
};

// The 1001 colliders form a chain of 1000 neighbouring pairs, (0, 1) to (999, 1000). They serve
// only as keys: this scene is never simulated.
void BM_PairMapLookupAgainstUnorderedMap(benchmark::State& state)
{
    BenchScene scene;
    constexpr int kColliders = 1001;
    std::vector<const Behaviour*> colliders;
    for (int i = 0; i < kColliders; ++i)
        colliders.push_back(AddComponent<CircleCollider2D>(scene.Make(static_cast<float>(3 * i), 100.0f)));
    ContactPairMap2D map(kMemTempAlloc);
    std::unordered_map<std::pair<const Behaviour*, const Behaviour*>, int32_t, PointerPairHash> baseline;
    for (int i = 0; i + 1 < kColliders; ++i)
    {
        map.Insert(colliders[i], colliders[i + 1], i);
        baseline[{colliders[i], colliders[i + 1]}] = i;
    }
    int64_t sum = 0;
    orvan::bench::RunAgainstBaseline(
        state, kColliders - 1,
        [&] {
            // The result is dereferenced unchecked because each key was inserted above. One pass
            // adds 0 + 1 + ... + 999 = 499500 to the sum, and the baseline pass adds the same.
            for (int i = 0; i + 1 < kColliders; ++i)
                sum += *map.Find(colliders[i], colliders[i + 1]);
        },
        [&] {
            for (int i = 0; i + 1 < kColliders; ++i)
                sum += baseline.find({colliders[i], colliders[i + 1]})->second;
        });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PairMapLookupAgainstUnorderedMap);

// 10^4 balls resting in one large trigger: as many staying pairs.
void BM_ProcessPairsAgainstAPlainLoop(benchmark::State& state)
{
    BenchScene scene;
    constexpr int kBalls = 10000;
    GameObject& zone = scene.Make(0.0f, 0.0f);
    BoxCollider2D* box = AddComponent<BoxCollider2D>(zone);
    // Centred on the origin, the zone reaches from -200 to 200 on both axes.
    box->SetSize(Vector2f(400.0f, 400.0f));
    box->SetIsTrigger(true);
    for (int i = 0; i < kBalls; ++i)
    {
        // A grid of 100 by 100: ball 250 is in column 50, row 2, at (0, -182.4). The last column
        // ends at 186.2, inside the zone, and balls of radius 0.5 set 3.8 apart do not touch each
        // other, so the only pairs are those with the zone.
        GameObject& ball = scene.Make(-190.0f + 3.8f * static_cast<float>(i % 100), -190.0f + 3.8f * static_cast<float>(i / 100));
        AddComponent<Rigidbody2D>(ball)->SetSleepingMode(Rigidbody2D::kNeverSleep);
        AddComponent<CircleCollider2D>(ball)->SetRadius(0.5f);
    }
    // One step creates the pairs before anything is timed. The timed passes then process the same
    // store again and again with no step between them.
    GetPhysicsManager2D()->Simulate(&scene.Scene(), 0.02f);
    PhysicsContacts2D& contacts = *scene.Scene().contacts;
    Physics2DSettingsTestAccess::SetMultithreading(scene.Settings(), state.range(0) != 0);
    int64_t staying = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] { contacts.ProcessPairs(nullptr, false); },
        [&] {
            // Reads one state per pair through the same accessors, the least work a walk over all
            // pairs can do.
            for (size_t i = 0; i < contacts.GetPairCount(); ++i)
                staying += contacts.GetPair(i)->state == ContactPair2D::kStaying;
        });
    benchmark::DoNotOptimize(staying);
    state.counters["pairs"] = static_cast<double>(contacts.GetPairCount());
    state.counters["blocks"] = static_cast<double>(contacts.GetPool().GetBlockCount());
    // The option is off again before the scene's destructor runs.
    Physics2DSettingsTestAccess::SetMultithreading(scene.Settings(), false);
}
BENCHMARK(BM_ProcessPairsAgainstAPlainLoop)->Arg(0)->Arg(1)->ArgName("jobs");

void BM_ApplyEffectAgainstSortingAsManyPairs(benchmark::State& state)
{
    BenchScene scene;
    const int records = static_cast<int>(state.range(0));
    GameObject& field = scene.Make(0.0f, 0.0f);
    CircleCollider2D* circle = AddComponent<CircleCollider2D>(field);
    circle->SetRadius(100.0f);
    circle->SetIsTrigger(true);
    circle->SetUsedByEffector(true);
    PointEffector2D* effector = AddComponent<PointEffector2D>(field);
    for (int i = 0; i < records; ++i)
    {
        // Rows of 40, 3 apart. With 1000 balls the grid spans -60 to 57 by -60 to 12; its farthest
        // corner is about 85 from the origin, so each ball lies inside the field's radius of 100.
        GameObject& ball = scene.Make(-60.0f + 3.0f * static_cast<float>(i % 40), -60.0f + 3.0f * static_cast<float>(i / 40));
        AddComponent<Rigidbody2D>(ball);
        AddComponent<CircleCollider2D>(ball)->SetRadius(0.5f);
    }
    // The step lets the effector gather its contacts; ApplyEffect is then timed on that fixed set.
    GetPhysicsManager2D()->Simulate(&scene.Scene(), 0.02f);
    std::mt19937 random(3);
    std::vector<std::pair<int32_t, int32_t>> pairs(static_cast<size_t>(records));
    std::vector<std::pair<int32_t, int32_t>> sorted;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] { effector->ApplyEffect(0.02f); },
        [&] {
            // The pairs are drawn anew in each pass, since the sort would otherwise get input it
            // had already ordered. The cost of drawing them is therefore part of the baseline.
            for (auto& pair : pairs)
                pair = {static_cast<int32_t>(random()), static_cast<int32_t>(random())};
            std::sort(pairs.begin(), pairs.end());
        });
    // Reports how many contacts the effector really holds, to be compared with the number of balls
    // asked for.
    state.counters["records"] = static_cast<double>(effector->GetContacts().size());
}
BENCHMARK(BM_ApplyEffectAgainstSortingAsManyPairs)->Arg(10)->Arg(100)->Arg(1000);
}
