// A provider's frames played on a kit voice at the provider's rate, alone or adopted by a source, and the voices'
// kit objects released when the sound system shuts down.
#include "Modules/Audio/Public/AudioSampleProviderChannel.h"

#include <gtest/gtest.h>

#include <vector>

#include "Modules/Audio/Public/AudioSource.h"
#include "Tests/Modules/Audio/Public/AudioSceneFixture.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
using orvan::test::soundlayer::AudioSceneTest;

class AudioSampleProviderChannelTest : public AudioSceneTest
{
protected:
    void TearDown() override
    {
        for (AudioSampleProviderChannel* channel : channels)
            DestroyAudioSampleProviderChannel(channel);
        AudioSceneTest::TearDown();
    }
    std::vector<float> Mix(int blocks)
    {
        std::vector<float> out;
        EXPECT_EQ(audiokit::testing::MixBlocks(m_System, blocks, &out), audiokit::OK);
        return out;
    }
    std::vector<AudioSampleProviderChannel*> channels;
};

TEST_F(AudioSampleProviderChannelTest, AProviderChannelPlaysItsFramesBehindTheFadeInAtTheProvidersRate)
{
    const uint32_t id = RegisterAudioSampleProvider(2, 48000);
    AudioSampleProviderRef provider;
    ASSERT_TRUE(AcquireAudioSampleProvider(id, provider));
    AudioSampleProviderChannel* channel = nullptr;
    {
        // The voice and its place in the set of live provider voices are audio memory.
        orvan::test::AllocationCounter counter;
        channel = CreateAudioSampleProviderChannel(id);
        EXPECT_EQ(counter.Allocations(kMemNewDelete), 0);
        EXPECT_GE(counter.Allocations(kMemAudio), 1);
    }
    ASSERT_NE(channel, nullptr);
    channels.push_back(channel);
    ASSERT_NE(channel->GetChannel().Get(), nullptr);
    const std::vector<float> frames(4096 * 2, 0.5f);
    provider->QueueSampleFrames(frames.data(), 4096);
    unsigned int length = 0;
    int count = 0;
    ASSERT_EQ(m_System->getDSPBufferSize(&length, &count), audiokit::OK);
    const std::vector<float> out = Mix(1);
    ASSERT_EQ(out.size(), size_t(length) * 2);
    // 64 frames of silence, 64 fading in, then the frames as queued, on both sides at the centre gains.
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[64 * 2], 0.5f * SampleProviderFadeInGain(0, 64));
    EXPECT_EQ(out[200 * 2], 0.5f);
    EXPECT_EQ(out[200 * 2 + 1], 0.5f);
    EXPECT_EQ(CreateAudioSampleProviderChannel(0), nullptr);
}

TEST_F(AudioSampleProviderChannelTest, ASourceAdoptsTheChannelAndShutdownReleasesItsKitObjects)
{
    const uint32_t id = RegisterAudioSampleProvider(1, 24000);
    AudioSampleProviderChannel* channel = CreateAudioSampleProviderChannel(id);
    ASSERT_NE(channel, nullptr);
    channels.push_back(channel);
    float frequency = 0.0f;
    ASSERT_EQ(channel->GetChannel().Get()->GetFMODChannel()->getFrequency(&frequency), audiokit::OK);
    EXPECT_EQ(frequency, 24000.0f);
    GameObject& object = MakeObject();
    AudioSource& source = Add<AudioSource>(object);
    source.SetPlayOnAwake(false);
    object.Activate();
    source.AddExternalChannel(channel->GetChannel());
    EXPECT_EQ(source.ExternalChannelCount(), 1u);
    audiokit::ChannelGroup* group = nullptr;
    ASSERT_EQ(channel->GetChannel().Get()->GetFMODChannel()->getChannelGroup(&group), audiokit::OK);
    EXPECT_EQ(group, source.GetDryGroup());
    m_Manager->ShutdownSoundSystem();
    EXPECT_EQ(channel->GetDSP(), nullptr);
    EXPECT_EQ(channel->GetChannel().Get(), nullptr);
    EXPECT_NE(channel->GetProvider(), nullptr);
}
}
