// The getter of a created runtime static against a plain load of a global pointer.
#include <benchmark/benchmark.h>

#include <atomic>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/RuntimeStatic.h"

namespace
{
struct Payload
{
    int value = 1;
};

RuntimeStatic<Payload> s_Payload(kMemManager);
Payload g_Plain;
std::atomic<Payload*> g_PlainPointer{&g_Plain};

void BM_RuntimeStaticGet(benchmark::State& state)
{
    s_Payload.Get();
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [] { benchmark::DoNotOptimize(s_Payload.Get()); },
        [] { benchmark::DoNotOptimize(g_PlainPointer.load(std::memory_order_acquire)); });
}
BENCHMARK(BM_RuntimeStaticGet);
}
