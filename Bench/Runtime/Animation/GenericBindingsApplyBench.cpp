// Writing a controller's transform values back: 200 bound positions whose values the scene already holds against
// the same 200 with new values every call (each marked changed). Unchanged writes only compare.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/GenericBindings.h"
#include "Runtime/Animation/GenericBindingsApply.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
constexpr int kBoundTransforms = 200;

// Binds 200 children of one root to 200 position values and times the write-back. One side passes
// the bindings' own value array as it is, the other an array refilled before each call.
void BM_GenericBindingsApplyTransformsUnchangedVsChanged(benchmark::State& state)
{
    orvan::test::EnsureTransformSystemStarted();
    Transform* root = orvan::test::MakeTransformObject("Root");
    std::vector<ClipSetTransformBinding> transforms;
    for (int i = 0; i < kBoundTransforms; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Bone%d", i);
        orvan::test::MakeTransformObject(name, root);
        // The hash identifies the child by its path from the root. GetChild(i) has to be the child
        // made just above, which holds as long as children keep their creation order.
        transforms.push_back({ComputeTransformPathHash(*root, *root->GetChild(i)), 1});
    }
    stridel::memory::HeapAllocator heap(kMemAnimation);
    stridel::ClipSet clipSet;
    clipSet.m_ValueLayout = stridel::CreateValueArrayConstant(stridel::kPositionType, kBoundTransforms, heap);
    // Layout entry i carries the same path hash as transform binding i, which ties the value to
    // its transform. The last field is the index among the positions, so Bone7 uses position 7.
    for (uint32_t i = 0; i < kBoundTransforms; ++i)
        clipSet.m_ValueLayout->m_ValueArray[i] = {transforms[i].path, stridel::kPositionType, i};
    ClipSetBindings set;
    set.animatedTransformCount = kBoundTransforms;
    set.transformBindingCount = transforms.size();
    // The set only points at the vector's storage and at clipSet, so transforms must not grow from
    // here on.
    set.transformBindings = transforms.data();
    set.clipSet = &clipSet;
    GenericBindings* bindings = GenericBindingsCreate(set, *root, nullptr, false, heap);
    if (bindings == nullptr)
    {
        state.SkipWithError("the bindings could not be built");
        return;
    }
    // Created from the bindings' own value layout, so its position count and order match what the
    // apply call expects.
    stridel::ValueArray* changed = stridel::CreateValueArray(bindings->valueSet->values, heap);
    float step = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 16, [&] { GenericBindingsApplyTransforms(*bindings, *bindings->valueSet->valueArray, nullptr, 0); },
        [&] {
            // A new step on each call gives the positions an x they did not have in the call
            // before: 1, then 2, then 3.
            step += 1.0f;
            for (uint32_t i = 0; i < changed->m_PositionCount; ++i)
                changed->m_PositionValues[i] = stridel::float4{step, 0.0f, 0.0f, 0.0f};
            GenericBindingsApplyTransforms(*bindings, *changed, nullptr, 0);
        });
    // Teardown runs from the dependent to what it was built on: the bindings go before the layout
    // and the transforms.
    stridel::DestroyValueArray(changed, heap);
    GenericBindingsDestroy(bindings, heap);
    stridel::DestroyValueArrayConstant(clipSet.m_ValueLayout, heap);
    orvan::test::DestroyTransformTree(root);
}
BENCHMARK(BM_GenericBindingsApplyTransformsUnchangedVsChanged);
}
