// Assigning a common name (shared, no allocation) against an uncommon one (a counted heap copy),
// and copying against assigning.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/CommonStrings.h"
#include "Runtime/Core/ConstantString.h"

namespace
{
// Times ConstantString in two pairs: assigning a name from the common table against one outside
// it, and copying a string against assigning the same text. Both benchmarks call
// CommonStringTableInitialize before they create a string. Each lambda keeps writing to its own
// target, so after the first call the target already holds that text.
void BM_ConstantStringAssignCommonAgainstUncommon(benchmark::State& state)
{
    CommonStringTableInitialize();
    ConstantString common, uncommon;
    orvan::bench::RunAgainstBaseline(
        state, 32,
        [&] {
            common.ConstantStringAssign("m_Name", kMemString);
            benchmark::DoNotOptimize(common.GetRaw());
        },
        [&] {
            uncommon.ConstantStringAssign("m_PlayerShipName", kMemString);
            benchmark::DoNotOptimize(uncommon.GetRaw());
        });
}
BENCHMARK(BM_ConstantStringAssignCommonAgainstUncommon);

void BM_ConstantStringCopyAgainstAssign(benchmark::State& state)
{
    CommonStringTableInitialize();
    // Built before the timing, so the copy side starts from a finished string while the assign
    // side starts from the characters.
    ConstantString source("m_PlayerShipName", kMemString);
    ConstantString copy, assigned;
    orvan::bench::RunAgainstBaseline(
        state, 32,
        [&] {
            copy.ConstantStringCopy(source);
            benchmark::DoNotOptimize(copy.GetRaw());
        },
        [&] {
            assigned.ConstantStringAssign("m_PlayerShipName", kMemString);
            benchmark::DoNotOptimize(assigned.GetRaw());
        });
}
BENCHMARK(BM_ConstantStringCopyAgainstAssign);
}
