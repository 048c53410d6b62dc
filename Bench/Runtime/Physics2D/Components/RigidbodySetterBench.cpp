// A rigid body with 8 box colliders: the drag setter writes one value through, the mass setter
// recomputes the mass from every fixture. The ratio shows that only the mass pays for a rebuild.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
constexpr int kColliders = 8;

void BM_SetDragAgainstSetMassWithEightFixtures(benchmark::State& state)
{
    EnsureGameObjectSystemStarted();
    InstallTransformHierarchyWalk();
    Physics2DModuleInitialize();
    Physics2DSettings::InitializeClass();
    GameObject* go = CreateGameObjectWithComponents("Body", "Transform", nullptr);
    Rigidbody2D* body = AddComponent<Rigidbody2D>(*go);
    for (int i = 0; i < kColliders; ++i)
        AddComponent<BoxCollider2D>(*go)->SetOffset(Vector2f(static_cast<float>(i), 0.0f));
    float value = 1.0f;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] { body->SetDrag(value); },
        [&] { body->SetMass(value); });
    state.counters["fixtures"] = static_cast<double>(body->GetBody()->GetFixtureCount());
    DestroyObjectImmediately(go);
    Physics2DSettings::CleanupClass();
    Physics2DModuleCleanup();
}
BENCHMARK(BM_SetDragAgainstSetMassWithEightFixtures);
}
