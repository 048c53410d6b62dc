// A clip's audio track diverted into an AudioSource of the scene: the tap queues the track into a
// provider whose channel the source adopts, and the kit's mix carries the sine. A source that
// belongs to an asset is refused with the warning, and no track of the clip is diverted.
#include <gtest/gtest.h>

#include <cmath>

#include "Host/Foundation/RunLoop.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Tests/Modules/Audio/Public/AudioSceneFixture.h"
#include "Tests/Runtime/VideoBackend/VideoBackendFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
// Joins the audio scene of the base class with a loader that has its own playback object. Tests
// set up the tracks on `playback` before OpenAndWaitReady, because the routing is settled by the
// time the clip is ready.
class VideoAudioSourceTest : public soundlayer::AudioSceneTest
{
protected:
    void SetUp() override
    {
        soundlayer::AudioSceneTest::SetUp();
        // A process-wide switch: it is turned on before the loader exists and off again only after
        // the loader has been destroyed.
        host::avfoundation::SetMoviePlaybackDeterministic(true);
        priv.playback = &playback;
        loader = std::make_unique<AVFoundationMediaLoader>(&priv, false);
        loader->SetReadyCallback([](void* t) { ++*static_cast<int*>(t); }, &ready);
        const std::vector<uint8_t>& movie = SampleMovie();
        path = temp.WriteFile("clip.resource", std::string(movie.begin(), movie.end())).string();
    }

    // The loader is stopped and destroyed before the tracks are removed, since it reaches them
    // through priv. One run loop turn then handles callbacks that are still waiting, while the
    // deterministic mode is on.
    void AfterObjectsDeleted() override
    {
        loader->StopOutput();
        loader.reset();
        playback.SetAudioTrackCount(0);
        host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
        host::avfoundation::SetMoviePlaybackDeterministic(false);
    }

    bool OpenAndWaitReady()
    {
        if (!loader->OpenWithFile(path.c_str(), 0, 0))
            return false;
        // Each turn runs the host's callbacks first and then flushes what they queued on the
        // loader. The limit of 50 turns makes a clip that never gets ready return false instead of
        // hanging the test.
        for (int i = 0; i < 50 && ready == 0; ++i)
        {
            host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
            loader->UpdateQueueFlush();
        }
        return ready > 0;
    }

    AudioSource& SceneSource()
    {
        GameObject& object = MakeObject();
        AudioSource& source = Add<AudioSource>(object);
        // Switched off before Activate, so that activation does not start the source by itself.
        source.SetPlayOnAwake(false);
        object.Activate();
        return source;
    }

    TempFolder temp;
    PlayerPriv priv;
    AVFoundationVideoPlayback playback;
    // Declared after priv and playback, so it is destroyed before them even if the teardown hook
    // did not reset it.
    std::unique_ptr<AVFoundationMediaLoader> loader;
    std::string path;
    int ready = 0;
};
}

TEST_F(VideoAudioSourceTest, ATrackRoutedToASceneSourcePlaysThroughItsChannel)
{
    AudioSource& source = SceneSource();
    playback.SetAudioTrackCount(1);
    playback.GetAudioTrack(0)->m_UseAudioSource = true;
    // The track names its source by instance ID and not by pointer, so the source can be missing
    // when the ID is looked up.
    playback.GetAudioTrack(0)->m_TargetAudioSource = source.GetInstanceID();
    ASSERT_TRUE(OpenAndWaitReady());
    ASSERT_NE(playback.GetAudioTrack(0)->m_Channel, nullptr);
    EXPECT_TRUE(playback.GetAudioTrack(0)->m_OutputReady);
    EXPECT_EQ(source.ExternalChannelCount(), 1u);

    loader->Play();
    host::darwin::Clock& clock = host::darwin::HostClock();
    // Half a second of playback gives the tap audio to queue before the mix pulls from the
    // channel.
    clock.AdvanceTo(clock.Uptime() + 0.5);
    std::vector<float> out;
    ASSERT_EQ(audiokit::testing::MixBlocks(m_System, 8, &out), audiokit::OK);
    // Only the second half of the mix is measured, which leaves out the start of the output.
    EXPECT_GT(SecondHalfRms(out), 0.05);    // the sine is heard
}

TEST_F(VideoAudioSourceTest, ASourceOfAnAssetIsRefusedAndNoTrackIsDiverted)
{
    AudioSource& source = SceneSource();
    // The persistent flag is what makes the source count as part of an asset. It is cleared at the
    // end, before the fixture tears the scene down.
    SetPersistentFlag(source, true);
    playback.SetAudioTrackCount(1);
    playback.GetAudioTrack(0)->m_UseAudioSource = true;
    playback.GetAudioTrack(0)->m_TargetAudioSource = source.GetInstanceID();
    LogCapture log;
    ASSERT_TRUE(OpenAndWaitReady());    // the loader still becomes ready
    EXPECT_TRUE(log.HasMessage("Invalid AudioSource for VideoPlayback. Use an instance of an AudioSource in the scene."));
    EXPECT_EQ(playback.GetAudioTrack(0)->m_Channel, nullptr);
    EXPECT_FALSE(playback.GetAudioTrack(0)->m_OutputReady);
    // Without an audio mix on the item no tap is in place, so the refusal leaves the clip's own
    // audio path untouched.
    EXPECT_EQ(loader->GetPlayerItem()->AudioMix(), nullptr);
    SetPersistentFlag(source, false);
}

TEST_F(VideoAudioSourceTest, ATrackWhoseSourceIsGonePlaysDirectly)
{
    playback.SetAudioTrackCount(1);
    playback.GetAudioTrack(0)->m_UseAudioSource = true;
    playback.GetAudioTrack(0)->m_TargetAudioSource = 987654;    // no such object
    ASSERT_TRUE(OpenAndWaitReady());
    // An ID that finds no object counts as no target: the track needs no tap, is listed for direct
    // output, and gets no sample provider.
    EXPECT_FALSE(playback.NeedsAudioTap(0));
    EXPECT_EQ(loader->GetDirectAudioInfos().size(), 1u);
    EXPECT_EQ(playback.GetAudioTrack(0)->m_SampleProvider.Get(), nullptr);
}
}
