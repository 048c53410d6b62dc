// Invoking a full callback array against calling the same 128 functions from a plain table.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/CallbackArray.h"

namespace
{
// Fills a callback array and a plain function table with the same counting function, then times
// calling through each. The function is kept out of line, so both sides make real calls.
__attribute__((noinline)) void Count(int& counter)
{
    benchmark::DoNotOptimize(++counter);
}

void BM_CallbackArrayInvoke(benchmark::State& state)
{
    // Static, because the library may enter this function several times; the count check below
    // then registers the callbacks only once.
    static CallbackArray<int&> array;
    using Function = void (*)(int&);
    static Function table[CallbackArrayBase::kMaxCallback];
    if (array.GetCount() == 0)
    {
        for (uint32_t i = 0; i < CallbackArrayBase::kMaxCallback; ++i)
        {
            array.Register(&Count);
            table[i] = &Count;
        }
    }
    int counter = 0;
    orvan::bench::RunAgainstBaseline(
        state, 10,
        [&] { array.Invoke(counter); },
        [&] {
            // The pointer is volatile and so is read again for each call, which keeps the compiler
            // from replacing the table calls with direct ones.
            Function* volatile functions = table;
            for (uint32_t i = 0; i < CallbackArrayBase::kMaxCallback; ++i)
                functions[i](counter);
        });
}
BENCHMARK(BM_CallbackArrayInvoke);
}
