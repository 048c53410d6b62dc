// The constraint manager's frame update per constraint: one update of 1,000 position constraints against 100
// updates of 10, each constraint on an object of its own following a source of its own.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/Constraints/ConstraintManager.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/Animation/TestConstraints.h"

namespace
{
// Builds a manager holding count constraints, each on an owner and a source created for it alone,
// so no two constraints share a transform. All setup happens in the constructor, which leaves only
// Update for the benchmark to time.
struct ConstraintScene
{
    ConstraintManager manager;
    std::vector<Transform*> roots;

    explicit ConstraintScene(int count)
    {
        manager.SetConstraintTypes(TestConstraintTypes());
        for (int i = 0; i < count; ++i)
        {
            Transform* source = orvan::test::MakeTransformObject("Source");
            source->SetLocalPosition(Vector3f(float(i), 1.0f, 0.0f));
            Transform* owner = orvan::test::MakeTransformObject("Owner");
            const TypeDescriptor* type = TestPositionConstraint::GetClassTypeStatic();
            auto* constraint = static_cast<TestPositionConstraint*>(CreateObjectOfType(type, type, 0, kMemBaseObject, kCreateObjectDefault));
            owner->GetGameObject().AppendComponent(*constraint);
            constraint->journal = false;
            constraint->AddSource(source->GetInstanceID(), 1.0f);
            manager.AddBehaviour(constraint->node, 0);
            // Source and owner are separate roots, so both are recorded for the destructor to
            // destroy.
            roots.push_back(source);
            roots.push_back(owner);
        }
    }
    ~ConstraintScene()
    {
        // A destructor body runs before the members are destroyed, so manager still exists while
        // the objects and their constraints go.
        for (Transform* root : roots)
            orvan::test::DestroyTransformTree(root);
    }
};

void BM_ConstraintManagerUpdatePerConstraint1000Vs10(benchmark::State& state)
{
    orvan::test::EnsureTransformSystemStarted();
    ConstraintScene large(1000);
    ConstraintScene small(10);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            large.manager.Update();
        },
        [&] {
            // 100 updates of 10 constraints make 1,000 constraint updates, as many as the one
            // large update. The ratio therefore exposes the fixed cost of an update, paid 100
            // times here and once there.
            for (int i = 0; i < 100; ++i)
                small.manager.Update();
        });
}
BENCHMARK(BM_ConstraintManagerUpdatePerConstraint1000Vs10);
}
