// What a parameter change costs on a voice that has no kit channel yet: the setter stores the value
// and marks it for the replay, against a plain store of the same value.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"

namespace
{
void BM_UnattachedPanSetterVsPlainStore(benchmark::State& state)
{
    SoundChannel channel = SoundChannel::Create(SoundHandle(), true);
    SoundChannelInstance* instance = channel.Get();
    volatile float store = 0.0f;
    float pan = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            pan = pan < 1.0f ? pan + 0.001f : -1.0f;
            instance->setPan(pan);
        },
        [&] {
            pan = pan < 1.0f ? pan + 0.001f : -1.0f;
            store = pan;
        });
    benchmark::DoNotOptimize(instance->GetParameterBuffer().pan);
    instance->Stop();
}
}

BENCHMARK(BM_UnattachedPanSetterVsPlainStore);
