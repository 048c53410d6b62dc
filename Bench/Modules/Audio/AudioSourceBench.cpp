// Audio sources' refresh costs: the manager's update with a thousand enabled sources of which ten play, against
// the same sources all silent (only sources with live channels are refreshed); and one source's refresh with eight
// live channels against one (the parameters are worked out once per source, each channel only receives them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Tests/Modules/Audio/Public/AudioSceneFixture.h"

namespace
{
// The tests' scene of objects beside the audio manager on the kit's manual output, which mixes only when asked, so
// the voices never end while the benchmark runs.
class SourceBenchScene : public orvan::test::soundlayer::AudioSceneTest
{
public:
    SourceBenchScene()
    {
        SetUp();
        m_Cue = CreateObject<AudioClip>(kMemResource);
        m_Cue->SetResource(m_First);
        m_Cue->SetChannels(1);
        m_Cue->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ListenerOn(MakeObject());
    }
    ~SourceBenchScene() override { TearDown(); }
    void AfterObjectsDeleted() override { DeleteObject(m_Cue); }
    void TestBody() override {}

    AudioSource& LoopingSource(float x)
    {
        GameObject& object = MakeObject();
        TransformOf(object).SetPosition(Vector3f(x, 0.0f, 2.0f));
        AudioSource& source = Add<AudioSource>(object);
        source.SetAudioClip(m_Cue);
        source.SetPlayOnAwake(false);
        source.SetLoop(true);
        object.Activate();
        return source;
    }
    AudioManager& Manager() { return *m_Manager; }
    AudioClip& Cue() { return *m_Cue; }

private:
    AudioClip* m_Cue = nullptr;
};

using BenchClock = std::chrono::steady_clock;

template<class Step>
double SecondsFor(int count, Step step)
{
    const BenchClock::time_point start = BenchClock::now();
    for (int i = 0; i < count; ++i)
        step();
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// ratio = the update's time with 10 of 1,000 enabled sources playing / with none playing (goal: at most 2).
void BM_UpdateWithTenOfAThousandSourcesPlaying(benchmark::State& state)
{
    SourceBenchScene scene;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 1000; ++i)
        sources.push_back(&scene.LoopingSource(static_cast<float>(i % 50)));
    constexpr int kUpdates = 50;
    double silent = 0.0, playing = 0.0;
    for (auto _ : state)
    {
        silent += SecondsFor(kUpdates, [&] { scene.Manager().Update(); });
        state.PauseTiming();
        for (int i = 0; i < 10; ++i)
            sources[i * 100]->Play(0.0);
        scene.Manager().Update();
        state.ResumeTiming();
        playing += SecondsFor(kUpdates, [&] { scene.Manager().Update(); });
        state.PauseTiming();
        for (int i = 0; i < 10; ++i)
            sources[i * 100]->Stop(true);
        scene.Manager().Update();
        state.ResumeTiming();
    }
    state.counters["ratio"] = playing / std::max(silent, 1e-12);
}

// ratio = one source's refresh with its main channel and 7 one-shots live / with its main channel alone (goal: at
// most 2).
void BM_RefreshEightChannelsAgainstOne(benchmark::State& state)
{
    SourceBenchScene scene;
    AudioSource& alone = scene.LoopingSource(1.0f);
    AudioSource& crowded = scene.LoopingSource(-1.0f);
    alone.Play(0.0);
    crowded.Play(0.0);
    scene.Manager().Update();
    constexpr int kRefreshes = 1000;
    double one = 0.0, eight = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 7; ++i)
            crowded.PlayOneShot(scene.Cue(), 1.0f);
        state.ResumeTiming();
        one += SecondsFor(kRefreshes, [&] { alone.Update(); });
        eight += SecondsFor(kRefreshes, [&] { crowded.Update(); });
        state.PauseTiming();
        if (crowded.OneShotCount() != 7)
            state.SkipWithError("the one-shots ended");
        crowded.Stop(true);
        crowded.Play(0.0);
        scene.Manager().Update();
        state.ResumeTiming();
    }
    state.counters["ratio"] = eight / std::max(one, 1e-12);
}
}

BENCHMARK(BM_UpdateWithTenOfAThousandSourcesPlaying)->Iterations(3);
BENCHMARK(BM_RefreshEightChannelsAgainstOne)->Iterations(5);
