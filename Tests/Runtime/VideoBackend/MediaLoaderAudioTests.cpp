/*
 * Opens clips through the media loader and checks where their audio goes: through a processing tap
 * into a track's sample provider, or directly to the output at a volume held in the player item's
 * audio mix. Track settings are made on the playback before the clip is opened, since opening
 * decides which tracks get a tap. The helpers go from the loader's player item to a mix entry by
 * track ID, and from the entry to its tap. Some tests move the host clock so that playback feeds
 * the tap, others call the tap's Process themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "Runtime/VideoBackend/VideoAudioTap.h"
#include "Tests/Runtime/VideoBackend/VideoBackendFixture.h"
#include "Tests/Support/AllocationCounter.h"

namespace orvan::test
{
namespace
{
namespace avf = host::avfoundation;

class MediaLoaderAudioTest : public MediaLoaderFixture
{
protected:
    // Takes the playback's track index, not the media's track ID. Gives null when the track has no
    // record or its record has no provider.
    AudioSampleProvider* Provider(uint16_t track)
    {
        VideoPlaybackAudioTrack* record = playback.GetAudioTrack(track);
        return record != nullptr ? record->m_SampleProvider.Get() : nullptr;
    }

    std::shared_ptr<avf::MovieAudioMix> Mix() { return loader->GetPlayerItem()->AudioMix(); }

    // Needs a player item that has a mix. The entry belongs to that mix, so the tests look it up
    // again after each volume change instead of keeping the pointer.
    const avf::MovieAudioMixInputParameters* MixEntry(int32_t trackID)
    {
        for (const avf::MovieAudioMixInputParameters& p : Mix()->inputParameters)
            if (p.trackID == trackID)
                return &p;
        return nullptr;
    }

    // Turns a position among the asset's audio tracks into the ID that mix entries are keyed by.
    // The index must be below the number of audio tracks.
    int32_t AudioTrackID(size_t index)
    {
        return loader->GetPlayerItem()->Asset()->TracksWithMediaType(avf::kMediaTypeAudio)[index].trackID;
    }

    // One tapped track feeding only its provider; the tap is prepared by a start of playback.
    void OpenProviderOnlyAndPrepare()
    {
        playback.SetAudioTrackCount(1);
        playback.GetAudioTrack(0)->m_ProviderOnly = true;
        ASSERT_TRUE(OpenAndWaitReady());
        ASSERT_NE(TapOf(0), nullptr);
        loader->Play();
        loader->Pause();
    }

    // Null both for a track without a mix entry and for one whose entry carries no tap.
    std::shared_ptr<avf::AudioProcessingTap> TapOf(size_t index)
    {
        const avf::MovieAudioMixInputParameters* entry = MixEntry(AudioTrackID(index));
        return entry != nullptr ? entry->tap : nullptr;
    }
};
}

TEST_F(MediaLoaderAudioTest, AProviderOnlyTrackIsTappedIntoItsProviderWithoutAChannel)
{
    playback.SetAudioTrackCount(1);
    playback.GetAudioTrack(0)->m_ProviderOnly = true;
    ASSERT_TRUE(OpenAndWaitReady());
    EXPECT_EQ(loader->GetAudioTrackCount(), 1);
    ASSERT_NE(Provider(0), nullptr);
    EXPECT_EQ(Provider(0)->GetChannelCount(), 1);
    EXPECT_EQ(Provider(0)->GetSampleRate(), 44100u);
    EXPECT_NE(playback.GetTrackSampleProviderId(0), 0u);
    EXPECT_EQ(playback.GetAudioTrack(0)->m_Channel, nullptr);
    ASSERT_NE(TapOf(0), nullptr);
    EXPECT_TRUE(loader->GetDirectAudioInfos().empty());    // no track plays directly

    loader->Play();
    Advance(0.5);
    // Half a second of the sine and the render lead, interleaved into the provider.
    const uint64_t queued = Provider(0)->QueuedSamples();
    // 0.5 s played plus 0.1 s of lead is 0.6 * 44100 = 26460 samples, give or take 882. With one
    // channel, samples and frames are the same count.
    EXPECT_NEAR(static_cast<double>(queued), 0.6 * 44100, 0.02 * 44100);
    std::vector<float> block(static_cast<size_t>(queued));
    ASSERT_EQ(Provider(0)->ConsumeSampleFrames(block.data(), block.size()), queued);
    ASSERT_GE(block.size(), 4410u + 22050u);
    int crossings = 0;
    // Counts upward zero crossings, one per cycle, so 440 Hz over 22050 samples (0.5 s) gives 220.
    // Starting 0.1 s in keeps the beginning of the stream out of the count.
    for (size_t i = 4410; i < 4410 + 22050; ++i)
        crossings += block[i - 1] < 0 && block[i] >= 0;
    EXPECT_NEAR(crossings, 220, 2);    // 440 Hz over half a second

    // Pausing hands the tap an empty range: what was queued is discarded (by the consumer).
    Advance(0.1);
    EXPECT_GT(Provider(0)->QueuedSamples(), 0u);
    loader->Pause();
    Advance(0.1);
    // Room for a full second, far more than the last 0.1 s can have queued, so a small result
    // comes from the discard and not from the buffer's size.
    std::vector<float> rest(44100);
    EXPECT_LE(Provider(0)->ConsumeSampleFrames(rest.data(), rest.size()), AudioSampleProvider::kFadeFrames);    // a fade-out at most
}

TEST_F(MediaLoaderAudioTest, AfterStopOutputTappedTracksFeedNothing)
{
    playback.SetAudioTrackCount(1);
    playback.GetAudioTrack(0)->m_ProviderOnly = true;
    ASSERT_TRUE(OpenAndWaitReady());
    loader->Play();
    Advance(0.2);
    loader->StopOutput();
    const uint64_t queued = Provider(0)->QueuedSamples();
    host::darwin::Clock& clock = host::darwin::HostClock();
    // The loader was never paused, so this half second would raise the count if the tap still
    // queued.
    clock.AdvanceTo(clock.Uptime() + 0.5);
    EXPECT_EQ(Provider(0)->QueuedSamples(), queued);
}

TEST_F(MediaLoaderAudioTest, StopOutputWaitsForATapCallInFlight)
{
    OpenProviderOnlyAndPrepare();
    std::shared_ptr<avf::AudioProcessingTap> tap = TapOf(0);
    std::vector<float> samples(512, 0.25f);
    float* planar[1] = {samples.data()};
    std::atomic<bool> running{true};
    std::thread audio([&] {
        // Keeps calling the tap after StopOutput too, so a count that stands still shows that the
        // calls no longer queue.
        while (running.load())
            tap->Process(planar, 1, 512, {MediaTime::Make(0, 44100), MediaTime::Make(512, 44100)});
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // StopOutput must meet a tap that is already queueing, or the test would show nothing. The
    // deadline turns a tap that never queues into a failure instead of a hang.
    while (Provider(0)->QueuedSamples() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Not an ASSERT: returning here would destroy a thread that is still joinable, which
    // terminates the process.
    EXPECT_GT(Provider(0)->QueuedSamples(), 0u);
    loader->StopOutput();
    const uint64_t queued = Provider(0)->QueuedSamples();
    // Once StopOutput returned, no call is inside the tap's queueing any more.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Provider(0)->QueuedSamples(), queued);
    running.store(false);
    audio.join();
}

TEST_F(MediaLoaderAudioTest, TheTapAllocatesNothing)
{
    OpenProviderOnlyAndPrepare();
    std::shared_ptr<avf::AudioProcessingTap> tap = TapOf(0);
    std::vector<float> samples(avf::kAudioTapMaxFrames, 0.5f);
    float* planar[1] = {samples.data()};
    const uint64_t before = Provider(0)->QueuedSamples();
    // One call before the counter exists, so that work done only on the first call is not counted.
    tap->Process(planar, 1, 256, {MediaTime::Make(0, 44100), MediaTime::Make(256, 44100)});
    AllocationCounter counter;
    for (int i = 0; i < 8; ++i)
        tap->Process(planar, 1, avf::kAudioTapMaxFrames, {MediaTime::Make(0, 44100), MediaTime::Make(avf::kAudioTapMaxFrames, 44100)});
    // The empty range, as a pause sends it, must not allocate either.
    tap->Process(planar, 1, 0, {MediaTime::Make(0, 44100), MediaTime::Zero()});
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_GT(Provider(0)->QueuedSamples(), before);    // the calls did queue
}

TEST_F(MediaLoaderAudioTest, ADirectTracksVolumeChangeKeepsTheOtherTracksTap)
{
    playback.SetAudioTrackCount(2);
    playback.GetAudioTrack(0)->m_ProviderOnly = true;    // tapped
    ASSERT_TRUE(OpenAndWaitReady(2));                     // track 1 plays directly
    ASSERT_EQ(loader->GetAudioTrackCount(), 2);
    ASSERT_EQ(loader->GetDirectAudioInfos().size(), 2u);
    EXPECT_EQ(loader->GetDirectAudioVolume(1), 1.0f);
    EXPECT_FALSE(loader->GetDirectAudioMute(1));
    // A track index the clip does not have reads as silent, not as the default volume of 1.
    EXPECT_EQ(loader->GetDirectAudioVolume(7), 0.0f);

    loader->SetDirectAudioVolume(0.5f, 1);
    ASSERT_NE(MixEntry(AudioTrackID(1)), nullptr);
    EXPECT_EQ(MixEntry(AudioTrackID(1))->volume, 0.5f);
    ASSERT_NE(TapOf(0), nullptr);    // still diverted
    // Mute shows in the mix as volume 0 while the set volume is kept apart: 0.5 becomes 0, 0.25 is
    // stored unheard, and unmuting brings 0.25 into the mix.
    loader->SetDirectAudioMute(true, 1);
    EXPECT_EQ(MixEntry(AudioTrackID(1))->volume, 0.0f);
    loader->SetDirectAudioVolume(0.25f, 1);    // muted: only stored
    EXPECT_EQ(MixEntry(AudioTrackID(1))->volume, 0.0f);
    loader->SetDirectAudioMute(false, 1);
    EXPECT_EQ(MixEntry(AudioTrackID(1))->volume, 0.25f);
    EXPECT_NE(TapOf(0), nullptr);
    // Repeated changes update track 1's entry rather than adding more: one entry for each track.
    EXPECT_EQ(Mix()->inputParameters.size(), 2u);
}

TEST_F(MediaLoaderAudioTest, ClipsWithoutAudioOrWithDisabledTracksSetNoTap)
{
    playback.SetAudioTrackCount(1);
    playback.GetAudioTrack(0)->m_ProviderOnly = true;
    // Disabling wins over provider-only: the track gets neither a tap nor a provider.
    playback.GetAudioTrack(0)->m_Enabled = false;
    ASSERT_TRUE(OpenAndWaitReady());
    EXPECT_EQ(TapOf(0), nullptr);
    EXPECT_FALSE(loader->GetPlayerItem()->IsTrackEnabled(AudioTrackID(0)));
    EXPECT_EQ(Provider(0), nullptr);

    loader->Close();
    SetCallbacks();
    // The same loader opens a second clip, so the count left by the first must not satisfy the
    // next wait.
    readyCount = 0;
    ASSERT_TRUE(OpenAndWaitReady(0));
    EXPECT_EQ(loader->GetAudioTrackCount(), 0);
    // Without audio there is no mix at all, so the MixEntry and TapOf helpers cannot be used here.
    EXPECT_EQ(loader->GetPlayerItem()->AudioMix(), nullptr);
}
}
