// Change gathers, a setter over a subtree and world queries at depth, each against a plain
// baseline of the same work done on flat arrays in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
// Hands out the one change dispatch, running the runtime init callbacks on the first call only. A
// benchmark that needs the dispatch goes through here, so it does not depend on which benchmark
// ran first.
TransformChangeDispatch& Dispatch()
{
    static bool started = [] {
        RunRuntimeInitCallbacks();
        return true;
    }();
    (void)started;
    return *GetTransformChangeDispatch();
}

// parents[i] for slots in depth-first order; every slot wants the given systems.
TransformHierarchy* MakeHierarchy(const std::vector<int>& parents, uint64_t interest)
{
    const uint32_t n = static_cast<uint32_t>(parents.size());
    TransformHierarchy* h = CreateTransformHierarchy(n, kMemTransform);
    // Every slot is filled below, so the free list is empty.
    h->firstFreeIndex = -1;
    for (uint32_t i = 0; i < n; ++i)
    {
        h->parentIndices[i] = parents[i];
        h->deepChildCount[i] = 0;
        h->transforms[i] = nullptr;
        h->systemChanged[i] = 0;
        h->systemInterested[i] = interest;
        h->hierarchySystemInterested[i] = 0;
        // The rotation is already of unit length (0.36 + 0.64 = 1). Each slot gets the same local
        // transform, which the matrix baselines repeat.
        WriteLocalTRS(*h, i, Vector3f(0.5f, 1, 0), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(1.5f, 1.5f, 1.5f));
    }
    // Each slot adds one to itself and to every ancestor, so a count includes the slot itself: a
    // chain of three gets 3, 2, 1. The counts must start at zero, as set above.
    for (uint32_t i = 0; i < n; ++i)
        for (int a = static_cast<int>(i); a != -1; a = parents[a])
            ++h->deepChildCount[a];
    // All slots share one mask, so the union over the hierarchy is that mask.
    h->combinedSystemInterest = interest;
    return h;
}

// Returns children + 1 parents: slot 0 is the root with parent -1, and the others keep the initial
// 0, which makes them its direct children.
std::vector<int> RootWithChildren(int children)
{
    std::vector<int> parents(children + 1, 0);
    parents[0] = -1;
    return parents;
}

// 10^4 transforms in 100 hierarchies, 10 % of them changed, gathered for one system on the
// job system's workers.
void BM_GetChangedTransformsAgainstFlagScan(benchmark::State& state)
{
    InitializeJobSystem();
    TransformChangeDispatch& dispatch = Dispatch();
    int system = dispatch.RegisterSystem("bench", 1u << kTransformChangeTranslation);
    // The system's index picks its bit in the 64-bit masks, so the hierarchies can only be built
    // after registration.
    const uint64_t bit = 1ull << system;
    std::vector<TransformHierarchy*> blocks;
    for (int b = 0; b < 100; ++b)
        blocks.push_back(MakeHierarchy(RootWithChildren(99), bit));
    // The result array lives outside the timed code and is handed to each gather again.
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    std::vector<uint64_t> flags(10000, 0);
    std::vector<uint32_t> flagged;
    flagged.reserve(10000);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            // Slots 1, 11, ... 91 are marked, 10 in each block and 1,000 in all. The marks and the
            // queueing are redone every round and are part of the measured time.
            for (TransformHierarchy* h : blocks)
            {
                for (uint32_t i = 1; i < 100; i += 10)
                    MarkTransformChanged(*h, i, bit, bit);
                dispatch.QueueHierarchy(*h);
            }
            benchmark::DoNotOptimize(dispatch.GetChangedTransforms(system, changed));
        },
        [&] {
            // The same share as above: 1, 11, ... 9991 gives 1,000 flags of 10,000.
            for (uint32_t i = 1; i < 10000; i += 10)
                flags[i] |= bit;
            // clear keeps the reserved capacity, so the pushes below never allocate.
            flagged.clear();
            for (uint32_t i = 0; i < 10000; ++i)
                if (flags[i] & bit)
                {
                    // Taking the bit off again makes the next round start from unset flags.
                    flags[i] &= ~bit;
                    flagged.push_back(i);
                }
            benchmark::DoNotOptimize(flagged.data());
        });
    // The hierarchies carry the system's bit in their interest masks, so they go before the system
    // is unregistered.
    for (TransformHierarchy* h : blocks)
        DestroyTransformHierarchy(h);
    dispatch.UnregisterSystem(system);
    ShutdownJobSystem();
    DestroyJobSystem();
}
BENCHMARK(BM_GetChangedTransformsAgainstFlagScan);

// A root with 100 descendants: store and mark the whole subtree, against ORing one bit per slot.
void BM_SetLocalPositionOnRootAgainstBitLoop(benchmark::State& state)
{
    TransformChangeDispatch& dispatch = Dispatch();
    int system = dispatch.RegisterSystem("bench", 1u << kTransformChangeTranslation);
    const uint64_t bit = 1ull << system;
    // 100 children and the root make 101 slots, the length of the baseline's bit array.
    TransformHierarchy* h = MakeHierarchy(RootWithChildren(100), bit);
    // MakeHierarchy writes the interest masks straight into the arrays, so this comes after it and
    // before the first setter call.
    RefreshCachedKindMasks(*h);
    std::vector<uint64_t> bits(101, 0);
    float x = 0.0f;
    Vector4f stored(0, 0, 0, 0);
    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] {
            // The position moves between calls; with a constant one, a setter that compares old
            // and new values could return without marking anything.
            x += 1.0f;
            SetLocalPosition(*h, 0, Vector3f(x, 0, 0));
        },
        [&] {
            x += 1.0f;
            stored = Vector4f(x, 0, 0, 0);
            for (uint64_t& b : bits)
                b |= bit;
            benchmark::DoNotOptimize(bits.data());
            benchmark::DoNotOptimize(stored);
        });
    DestroyTransformHierarchy(h);
    dispatch.UnregisterSystem(system);
}
BENCHMARK(BM_SetLocalPositionOnRootAgainstBitLoop);

// Each slot's parent is the slot before it, and slot 0 gets -1 as the root. Slot i therefore lies
// at depth i, and depth 10 needs 11 slots.
std::vector<int> Chain(int count)
{
    std::vector<int> parents(count);
    for (int i = 0; i < count; ++i)
        parents[i] = i - 1;
    return parents;
}

// World queries at depth 10 against multiplying ten ready-made local matrices.
void BM_GetPositionAtDepth10AgainstMatrixProduct(benchmark::State& state)
{
    // No system is interested in these slots: the queries only read, so the change dispatch is not
    // needed here.
    TransformHierarchy* h = MakeHierarchy(Chain(11), 0);
    std::vector<Matrix4x4f> locals(11);
    // The same values MakeHierarchy stores, so both sides combine equal transforms.
    for (Matrix4x4f& m : locals)
        m.SetTRS(Vector3f(0.5f, 1, 0), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(1.5f, 1.5f, 1.5f));
    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] { benchmark::DoNotOptimize(GetPosition(*h, 10)); },
        [&] {
            Matrix4x4f m = locals[0];
            // Starting from the root's matrix, ten products reach slot 10. The left operand is a
            // copy because m is also the output.
            for (int i = 1; i < 11; ++i)
                MultiplyMatrices3x4(Matrix4x4f(m), locals[i], m);
            // The baseline forms the whole matrix although only its position is used; the query is
            // free to compute less.
            benchmark::DoNotOptimize(m.GetPosition());
        });
    DestroyTransformHierarchy(h);
}
BENCHMARK(BM_GetPositionAtDepth10AgainstMatrixProduct);

// Same chain and baseline as the position query, but here the full matrix is the result on both
// sides.
void BM_GetLocalToWorldMatrixAtDepth10AgainstMatrixProduct(benchmark::State& state)
{
    TransformHierarchy* h = MakeHierarchy(Chain(11), 0);
    std::vector<Matrix4x4f> locals(11);
    for (Matrix4x4f& m : locals)
        m.SetTRS(Vector3f(0.5f, 1, 0), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(1.5f, 1.5f, 1.5f));
    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] { benchmark::DoNotOptimize(GetLocalToWorldMatrix(*h, 10)); },
        [&] {
            // Parent first, child on the right: the order decides the result, since each local
            // also rotates and scales.
            Matrix4x4f m = locals[0];
            for (int i = 1; i < 11; ++i)
                MultiplyMatrices3x4(Matrix4x4f(m), locals[i], m);
            benchmark::DoNotOptimize(m);
        });
    DestroyTransformHierarchy(h);
}
BENCHMARK(BM_GetLocalToWorldMatrixAtDepth10AgainstMatrixProduct);
}
