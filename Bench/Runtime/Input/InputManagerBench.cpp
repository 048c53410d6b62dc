// Reading an axis by name against a plain string-compare scan of the same axes, and the end-of-frame
// clear against zeroing the same words by hand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Both benchmarks work on one InputManager that is created on first use and kept for the rest of
// the process, so an axis value written by one is still set for whatever runs next. They pair a
// call on that manager with a hand-written equivalent and pass the two to RunAgainstBaseline. The
// object system has to be started and the class initialised before the manager can be created.
InputManager& DefaultInputManager()
{
    EnsureObjectSystemStarted();
    InputManager::InitializeClass();
    static InputManager* manager = [] {
        InputManager* created = CreateObject<InputManager>(kMemResource);
        created->Reset();
        return created;
    }();
    return *manager;
}

float ScanByStrcmp(const dynamic_array<InputAxis>& axes, const char* name)
{
    // Several axes may carry the same name, so the scan cannot stop at the first match. It keeps
    // the value furthest from zero with its sign: 0.2 and -0.5 give -0.5, and no match gives 0.
    float best = 0.0f;
    for (const InputAxis& axis : axes)
        if (std::strcmp(axis.GetName().c_str(), name) == 0 && std::fabs(axis.value) > std::fabs(best))
            best = axis.value;
    return best;
}

void BM_InputGetAxisAgainstStrcmpScan(benchmark::State& state)
{
    InputManager& manager = DefaultInputManager();
    // Index 9 relies on Reset having left at least ten axes.
    manager.GetAxes()[9].value = 0.5f;
    const char* name = "Horizontal";
    // Hides the pointer's value from the compiler, which could otherwise fold the string
    // comparisons.
    benchmark::DoNotOptimize(name);
    orvan::bench::RunAgainstBaseline(
        state, 64, [&] { benchmark::DoNotOptimize(manager.GetAxis(name)); },
        [&] { benchmark::DoNotOptimize(ScanByStrcmp(manager.GetAxes(), name)); });
}
BENCHMARK(BM_InputGetAxisAgainstStrcmpScan);

void BM_InputEndFrameAgainstMemset(benchmark::State& state)
{
    InputManager& manager = DefaultInputManager();
    // The keys-down and keys-up sets, and the mouse and scroll deltas.
    struct EndOfFrameWords
    {
        // Rounds up to whole 32-bit words, so 33 key codes would take two words per set.
        uint32_t keys[2][(kKeyCodeCount + 31) / 32];
        float deltas[4];
    } words;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            manager.InputEndFrame();
            benchmark::ClobberMemory();
        },
        [&] {
            std::memset(&words, 0, sizeof(words));
            benchmark::DoNotOptimize(&words);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_InputEndFrameAgainstMemset);
}
