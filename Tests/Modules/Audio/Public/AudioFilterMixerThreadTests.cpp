// A script filter's read runs on the mixer thread while the main thread enables and disables the filter's
// component: the read sees the component's state only through what the main thread handed over. A program of
// its own so the thread-sanitizer build runs it too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Modules/Audio/Public/AudioSceneFixture.h"

namespace
{
namespace kit = audiokit;
using orvan::test::soundlayer::AudioSceneTest;

class AudioFilterMixerThreadTest : public AudioSceneTest
{
protected:
    // One block through the filter's read, as the mixer calls it.
    static kit::Result Read(AudioCustomFilter& filter, std::vector<float>& in, std::vector<float>& out)
    {
        kit::DSPState state{};
        state.instance = filter.GetDSP();
        return AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), unsigned(in.size() / 2), 2, 2);
    }
};

TEST_F(AudioFilterMixerThreadTest, TheReadFollowsTheComponentsEnabledStateAsTheMainThreadHandsItOver)
{
    GameObject& object = MakeObject();
    MonoBehaviour& behaviour = Add<MonoBehaviour>(object);
    object.Activate();
    AudioCustomFilter filter(&behaviour);
    filter.Init();
    ASSERT_NE(filter.GetDSP(), nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread mixer([&] {
        std::vector<float> in(128, 0.5f), out(128, 0.0f);
        while (!stop.load())
        {
            EXPECT_EQ(Read(filter, in, out), kit::OK);
            reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 400 || reads.load() < 50; ++i)
    {
        behaviour.SetEnabled(i % 2 != 0);
        filter.RefreshOwnerEnabled();
        std::this_thread::yield();
    }
    stop.store(true);
    mixer.join();

    // Disabled, a block leaves the output as it was; enabled, the block passes (the component has no script to
    // call, so what comes in goes out).
    const struct
    {
        bool enabled;
        float expected;
    } cases[] = {{false, -1.0f}, {true, 0.25f}, {false, -1.0f}};
    for (const auto& c : cases)
    {
        behaviour.SetEnabled(c.enabled);
        filter.RefreshOwnerEnabled();
        std::vector<float> in(64, 0.25f), out(64, -1.0f);
        ASSERT_EQ(Read(filter, in, out), kit::OK);
        EXPECT_EQ(out, std::vector<float>(64, c.expected)) << c.enabled;
    }
    filter.Release();
}
}
