// CopyFromScriptParticles of 10^4 particles (the plain channels, as scripts set them) against a
// memcpy of the same records' bytes, timed in the same loop; ratio_to_memcpy (goal: at most 3).
#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
// Times the copy of script particles into the buffer's separate channels against a byte copy of
// the same records. Both passes run in each iteration on input that does not change, and only the
// channel copy is reported as iteration time.
constexpr int kScriptParticles = 10000;

}

static void BM_CopyFromScriptParticles(benchmark::State& state)
{
    ParticleBuffer buffer(kMemParticles);
    buffer.Reserve(kScriptParticles);
    buffer.Resize(kScriptParticles);
    std::vector<ScriptParticle> records(kScriptParticles);
    for (int i = 0; i < kScriptParticles; ++i)
    {
        // Clears every byte, so fields not set below are zero.
        std::memset(&records[i], 0, sizeof(ScriptParticle));
        records[i].position = Vector3f((float)i, 1.0f, 2.0f);
        records[i].startLifetime = 4.0f;
        // Gives 0 to 3 left of a lifetime of 4, so a quarter of the records have none remaining.
        records[i].remainingLifetime = (float)(i % 4);
    }
    std::vector<ScriptParticle> copy(kScriptParticles);
    double baseline = 0.0, elapsed = 0.0;
    for (auto _ : state)
    {
        baseline += TimedPass([&] {
            std::memcpy(copy.data(), records.data(), sizeof(ScriptParticle) * kScriptParticles);
            // Keeps the compiler from removing the copy, since nothing else reads its result.
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
        const double pass = TimedPass([&] {
            buffer.CopyFromScriptParticles(records.data(), kScriptParticles, 0);
            benchmark::DoNotOptimize(buffer.position.x.data());
            benchmark::ClobberMemory();
        });
        elapsed += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(state.iterations() * kScriptParticles);
    state.counters["ratio_to_memcpy"] = baseline > 0.0 ? elapsed / baseline : 0.0;
}

BENCHMARK(BM_CopyFromScriptParticles)->UseManualTime();
