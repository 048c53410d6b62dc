// The draw-item sort on 10,000 forward pass entries against std::sort with the same order, for
// random, sorted, reversed and adversarial inputs. The adversarial input is the one an adversary
// that fixes item values as late as possible builds against this sort's pivot choice.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/RenderPaths/IntroSort.h"
#include "Runtime/RenderPaths/RenderItemOrders.h"

namespace
{
// Sorts forward entries that differ by material key, once with SortForwardOpaqueItems and once
// with std::sort under ForwardOpaqueItemLess. SortInput builds the keys, objects and entries for
// one of four patterns before timing. Each run first copies the untouched entries into scratch, so
// it never starts from an earlier result and both sides pay for the same copy. The adversarial
// keys come from running IntroSort itself on a comparison that makes up values as it is asked.
constexpr int kItemCount = 10000;

// Each item starts undecided at count, above any decided value. When two undecided items meet, one
// is fixed at the next smallest number, preferably the candidate, the undecided item seen last and
// so a likely pivot. Pivots thus tend to turn out small and split the range badly.
std::vector<uint32_t> AdversarialKeys(int count)
{
    std::vector<int> values(static_cast<size_t>(count), count);
    const int gas = count;
    int solid = 0, candidate = 0;
    std::vector<int> items(static_cast<size_t>(count));
    std::iota(items.begin(), items.end(), 0);
    IntroSort(items.data(), items.size(), [&](int x, int y) {
        int& vx = values[static_cast<size_t>(x)];
        int& vy = values[static_cast<size_t>(y)];
        // With candidate 0, comparing 3 and 7 fixes item 7 at 0 and makes 3 the candidate.
        // Comparing 3 and 9 next fixes item 3 at 1 and makes 9 the candidate. The references see
        // the new value at once, so the result agrees with later comparisons.
        if (vx == gas && vy == gas)
            values[static_cast<size_t>(x == candidate ? x : y)] = solid++;
        if (vx == gas)
            candidate = x;
        else if (vy == gas)
            candidate = y;
        return vx < vy;
    });
    // Items still undecided keep the value count and tie as the largest keys.
    return std::vector<uint32_t>(values.begin(), values.end());
}

struct SortInput
{
    std::vector<RenderObject> objects;
    std::vector<RenderNodeSortKeys> nodes;
    std::vector<ForwardPassEntry> entries;
    std::vector<ForwardPassEntry> scratch;
    RenderItemSortContext context;

    explicit SortInput(int pattern) : objects(kItemCount), nodes(1), entries(kItemCount), scratch(kItemCount)
    {
        std::vector<uint32_t> keys(kItemCount);
        std::iota(keys.begin(), keys.end(), 0u);
        // Pattern 1 has no branch and keeps the ascending keys from iota.
        if (pattern == 0)
            std::shuffle(keys.begin(), keys.end(), std::mt19937(1));
        else if (pattern == 2)
            std::reverse(keys.begin(), keys.end());
        else if (pattern == 3)
            keys = AdversarialKeys(kItemCount);
        for (int i = 0; i < kItemCount; ++i)
        {
            objects[static_cast<size_t>(i)].materialSortKey = keys[static_cast<size_t>(i)];
            // An entry holds the object's index, not its key; the comparison reaches the key
            // through the context.
            entries[static_cast<size_t>(i)] = {nullptr, i, 0};
        }
        // The context points into objects and nodes, so neither vector may reallocate afterwards,
        // and a copied SortInput would still refer to the original's data.
        context = {objects.data(), RenderNodeSortView(nodes.data(), 0), false};
    }
};

void BM_IntroSortForwardEntriesAgainstStdSort(benchmark::State& state)
{
    SortInput input(static_cast<int>(state.range(0)));
    // Indexed by the benchmark argument, so the order must follow the pattern numbers and the
    // length must match DenseRange(0, 3).
    static const char* const kNames[] = {"random", "sorted", "reversed", "adversarial"};
    state.SetLabel(kNames[state.range(0)]);
    const auto less = [&](const ForwardPassEntry& a, const ForwardPassEntry& b) { return ForwardOpaqueItemLess(input.context, a, b); };
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            input.scratch = input.entries;
            SortForwardOpaqueItems(input.scratch.data(), input.scratch.size(), input.context);
            benchmark::DoNotOptimize(input.scratch.data());
        },
        [&] {
            input.scratch = input.entries;
            std::sort(input.scratch.begin(), input.scratch.end(), less);
            benchmark::DoNotOptimize(input.scratch.data());
        });
}
BENCHMARK(BM_IntroSortForwardEntriesAgainstStdSort)->DenseRange(0, 3);
}
