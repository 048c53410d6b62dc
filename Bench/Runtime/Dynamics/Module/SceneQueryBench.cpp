// What the engine's all-hits raycast costs over the kit's own: a ray through 200 spheres in a row, through
// the engine's filter, batches of 128 and its growing result, against one kit raycast into a buffer of 200.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Dynamics/Module/StartedPhysicsModule.h"
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/SceneQueries.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Builds a row of sphere colliders through the engine's objects, then casts the same ray through
// the same scene twice: once through the engine's query, once directly on the kit scene with a
// filter that accepts everything. This constant sizes both the row and the kit's hit buffer, so
// the buffer has room for one touch per sphere. The hit counts of the last run on each side are
// reported together, which shows whether both did equal work.
constexpr int kSpheres = 200;

// Every shape touches, as the engine's filter answers for the all-hits raycast.
class TouchEverything final : public physkit::QueryFilterCallback
{
public:
    physkit::QueryHitType preFilter(const physkit::FilterData&, const physkit::Shape*, const physkit::RigidActor*) override
    {
        return physkit::QueryHitType::eTOUCH;
    }
    physkit::QueryHitType postFilter(const physkit::FilterData&, const physkit::QueryHit&) override { return physkit::QueryHitType::eTOUCH; }
};

void BM_RaycastAllAgainstKitRaycast(benchmark::State& state)
{
    StartedPhysicsModule module;
    std::vector<GameObject*> objects;
    for (int i = 0; i < kSpheres; ++i)
    {
        // Centres run from x = 2 to x = 400, so the ray starts before the first sphere and its
        // length of 1000 passes the last.
        GameObject* gameObject = &MakeBenchObject(Vector3f(2.0f * static_cast<float>(i) + 2.0f, 0.0f, 0.0f));
        SphereCollider* sphere = CreateObject<SphereCollider>();
        sphere->Reset();
        gameObject->AppendComponent(*sphere);
        gameObject->Activate();
        objects.push_back(gameObject);
    }
    PhysicsScene& scene = StartedPhysicsModule::DefaultScene();
    TouchEverything filter;
    physkit::HitBuffer<physkit::RaycastHit, kSpheres> kitHits;
    using physkit::QueryFlag;
    // Both filter flags are set so that the kit side also pays for the two callbacks. The enum
    // values are cast to integers to be combined into one mask.
    const physkit::QueryFilterData filterData(physkit::FilterData(), static_cast<uint16_t>(static_cast<uint16_t>(QueryFlag::eSTATIC) |
        static_cast<uint16_t>(QueryFlag::eDYNAMIC) | static_cast<uint16_t>(QueryFlag::ePREFILTER) | static_cast<uint16_t>(QueryFlag::ePOSTFILTER)));
    size_t found = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            // Created inside the timed call on purpose: the array starts empty each time, so its
            // growth is part of the engine's cost. The kit's buffer lives outside and is reused.
            dynamic_array<RaycastHit> hits(kMemTempAlloc);
            RaycastAll(scene.handle, Vector3f(0, 0, 0), Vector3f(1, 0, 0), 1000.0f, -1, 0, hits);
            found = hits.size();
            benchmark::DoNotOptimize(hits.data());
        },
        [&] {
            scene.scene->raycast(physkit::Vec3(0, 0, 0), physkit::Vec3(1, 0, 0), 1000.0f, kitHits, filterData, &filter);
            benchmark::DoNotOptimize(kitHits.nbTouches);
        });
    state.counters["hits"] = static_cast<double>(found);
    state.counters["kit_hits"] = static_cast<double>(kitHits.nbTouches);
    // The colliders are cleaned up while the module is still running; its destructor shuts physics
    // down when the function returns.
    for (GameObject* gameObject : objects)
        gameObject->GetComponentAt(1).CleanupBeforeDestroy();
}
BENCHMARK(BM_RaycastAllAgainstKitRaycast);
}
