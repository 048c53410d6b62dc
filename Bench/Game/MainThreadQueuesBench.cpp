// The main thread's two queues: a post and the frame's run of it through the engine's synchronization context
// against calling the same delegate directly (goal: at most 5 times), and the dispatcher's drain of an empty queue
// against entering and leaving an uncontended monitor (goal: below 1, as it takes no lock then).
#include <benchmark/benchmark.h>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Framework/MainThreadDispatcher.h"
#include "Managed/Engine/CoreModule/OrvanSynchronizationContext.h"
#include "Zorbel/Corlib/Monitor.h"

namespace {

using zorbel::Ref;

void BM_PostAndExecuteTasksVsADirectDelegateCall(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    Managed::OrvanEngine::OrvanSynchronizationContext::InitializeSynchronizationContext();
    Ref<Managed::System::Threading::SynchronizationContext> context =
        Managed::System::Threading::SynchronizationContext::get_Current();
    int64_t calls = 0;
    Ref<Managed::System::Threading::SendOrPostCallback> callback =
        Managed::System::Threading::SendOrPostCallback::FromLambda([&calls](Ref<Managed::System::Object>) { ++calls; });
    orvan::bench::RunAgainstBaseline(state, 16,
        [&] {
            context->Post(callback, nullptr);
            Managed::OrvanEngine::OrvanSynchronizationContext::ExecuteTasks();
        },
        [&] {
            benchmark::DoNotOptimize(callback.Get());
            callback->Invoke(nullptr);
        });
    benchmark::DoNotOptimize(calls);
    if (calls != 2 * static_cast<int64_t>(state.iterations()) * 16)
        state.SkipWithError("a posted callback did not run in its frame");
}

void BM_EmptyDrainVsAnUncontendedMonitor(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    Game::MainThreadDispatcher::Drain();
    Ref<Managed::System::Object> guard = zorbel::New<Managed::System::Object>();
    orvan::bench::RunAgainstBaseline(state, 64, [] { Game::MainThreadDispatcher::Drain(); },
        [&] {
            Managed::System::Threading::Lock lock(guard);
            benchmark::DoNotOptimize(guard.Get());
        });
}

BENCHMARK(BM_PostAndExecuteTasksVsADirectDelegateCall);
BENCHMARK(BM_EmptyDrainVsAnUncontendedMonitor);

}  // namespace
