/*
 * Drives an opened sample clip with a host clock that the tests move by hand, and checks how the
 * loader reacts to play, pause, stop, rate changes, seeks, steps, looping and host notifications.
 * SetUp waits for readiness, so the tests start with a usable player and composition. Seeks and
 * rate changes finish later, so the tests pump before they read the settled time. Notifications
 * take effect when the loader's update queue is flushed, hence the order Post, UpdateQueueFlush,
 * expectations.
 */
#include <gtest/gtest.h>

#include "Host/Foundation/NotificationCenter.h"
#include "Tests/Runtime/VideoBackend/VideoBackendFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
class MediaLoaderPlaybackTest : public MediaLoaderFixture
{
protected:
    void SetUp() override
    {
        MediaLoaderFixture::SetUp();
        // A fatal failure inside SetUp makes gtest skip the test body, so the tests can use the
        // player without a null check.
        ASSERT_TRUE(OpenAndWaitReady());
    }

    // Waits for the multiplier-change flag to clear, then pumps once more so that work queued by
    // the last step runs too. A failed assert leaves only this helper: the test is marked failed,
    // but its body goes on.
    void WaitSeekDone()
    {
        ASSERT_TRUE(PumpUntil([this] { return !loader->IsChangingCompositionRateMultiplier(); }));
        Pump();
    }

    // The seek callback is a plain function pointer, so the fixture has to come back through the
    // untyped target; SeekTo must be given `this`.
    static void CountSeek(void* target) { ++static_cast<MediaLoaderPlaybackTest*>(target)->seekCallbacks; }

    int seekCallbacks = 0;
};
}

TEST_F(MediaLoaderPlaybackTest, TimeFollowsTheHostClockWhilePlaying)
{
    loader->Play();
    EXPECT_EQ(loader->GetPlayer()->Rate(), 1.0f);
    Advance(0.5);
    EXPECT_NEAR(loader->GetCurrentTime().Seconds(), 0.5, 1e-3);
    // The clip has 10 frames a second, so 0.5 s falls on frame 5.
    EXPECT_EQ(BlueFrameAt(loader->GetCurrentTime().Seconds()), 5);
    loader->Pause();
    EXPECT_FALSE(loader->IsPlaying());
    Advance(0.5);
    EXPECT_NEAR(loader->GetCurrentTime().Seconds(), 0.5, 1e-3);
    loader->Stop();
    WaitSeekDone();
    EXPECT_NEAR(loader->GetCurrentTime().Seconds(), 0.0, 1e-9);
}

TEST_F(MediaLoaderPlaybackTest, TheRateSplitsIntoAMultiplierAndThePlayerRate)
{
    loader->Play();
    struct Case
    {
        float from;
        float rate;
        int32_t multiplier;
        float playerRate;
    };
    // In each row multiplier times playerRate gives rate: 2.5 is 2 x 1.25 and 3.0 is 4 x 0.75. A
    // reverse rate keeps multiplier 1. The last row starts from 3.0, so it covers the way back
    // from 4 to 1.
    const Case cases[] = {
        {1.0f, 1.5f, 1, 1.5f}, {1.0f, 2.5f, 2, 1.25f}, {1.0f, 3.0f, 4, 0.75f}, {1.0f, -2.0f, 1, -2.0f}, {3.0f, 0.5f, 1, 0.5f},
    };
    for (const Case& c : cases)
    {
        loader->SetPlaybackRate(c.from);
        WaitSeekDone();
        const int seeks = loader->GetPlayer()->SeekCount();
        const int scales = loader->GetComposition()->ScaleCount();
        const int32_t before = loader->GetCompositionRateMultiplier();
        loader->SetPlaybackRate(c.rate);
        // Checked before any pumping: the new multiplier and player rate are visible at once,
        // while the seek is still pending.
        EXPECT_EQ(loader->GetCompositionRateMultiplier(), c.multiplier) << c.rate;
        EXPECT_EQ(loader->GetPlayer()->Rate(), c.playerRate) << c.rate;
        // One rescale (only when the multiplier changes) and one seek.
        EXPECT_EQ(loader->GetComposition()->ScaleCount() - scales, before != c.multiplier ? 1 : 0) << c.rate;
        EXPECT_EQ(loader->GetPlayer()->SeekCount() - seeks, 1) << c.rate;
        WaitSeekDone();
        // The same rate again, with the player at it already, changes nothing.
        const int settled = loader->GetPlayer()->SeekCount();
        loader->SetPlaybackRate(c.rate);
        EXPECT_EQ(loader->GetPlayer()->SeekCount(), settled) << c.rate;
        // The composition shrinks by the multiplier alone: the 2-second clip lasts 1 s at
        // multiplier 2 and 0.5 s at 4, whatever the player's rate.
        EXPECT_NEAR(loader->GetComposition()->Duration().Seconds(), 2.0 / c.multiplier, 1e-6);
    }
}

TEST_F(MediaLoaderPlaybackTest, ClipTimeAtADoubledRateMovesTwiceAsFast)
{
    loader->Play();
    loader->SetPlaybackRate(2.5f);
    WaitSeekDone();
    const double start = loader->GetCurrentTime().Seconds();
    Advance(0.4);
    // The player moves 0.4 x 1.25 = 0.5 s through the composition, which the multiplier 2 turns
    // into 1.0 s of the clip. GetCurrentTime therefore has to answer in clip time, not composition
    // time.
    EXPECT_NEAR(loader->GetCurrentTime().Seconds() - start, 1.0, 0.01);
}

TEST_F(MediaLoaderPlaybackTest, AnInterruptedSeekCallsNoCallbackAndStopDropsAStoredOne)
{
    loader->SeekTo(MediaTime::MakeWithSeconds(0.5, 600), true, &CountSeek, this, MediaTime::Zero(), MediaTime::Zero());
    // No pump comes between the two calls, so this seek overtakes the first one while it is
    // pending.
    loader->SeekTo(MediaTime::MakeWithSeconds(1.0, 600), true, &CountSeek, this, MediaTime::Zero(), MediaTime::Zero());
    PumpUntil([this] { return seekCallbacks > 0; });
    // A late callback from the first seek would show up here and raise the count to 2.
    Pump();
    EXPECT_EQ(seekCallbacks, 1);
    EXPECT_NEAR(loader->GetCurrentTime().Seconds(), 1.0, 1e-3);

    loader->SeekTo(MediaTime::MakeWithSeconds(0.5, 600), true, &CountSeek, this, MediaTime::Zero(), MediaTime::Zero());
    loader->Stop();
    // The dropped callback gets five turns to appear; the count must stay at the 1 left by the
    // first half of the test.
    for (int i = 0; i < 5; ++i)
        Pump();
    EXPECT_EQ(seekCallbacks, 1);
}

TEST_F(MediaLoaderPlaybackTest, StepsMoveOneFrame)
{
    ASSERT_TRUE(loader->CanStep());
    loader->StepForward();
    // One step is one frame, 0.1 s here, so the second step lands on 0.2 s and frame 2.
    EXPECT_NEAR(loader->GetCurrentTime().Seconds(), 0.1, 1e-3);
    loader->StepForward();
    EXPECT_EQ(BlueFrameAt(loader->GetCurrentTime().Seconds()), 2);
}

TEST_F(MediaLoaderPlaybackTest, TheEndPausesOrLoops)
{
    loader->Play();
    // Goes past the end of the 2-second clip, so the player reaches it without looping.
    Advance(2.5);
    ASSERT_TRUE(PumpUntil([this] { return endCount > 0; }));
    EXPECT_FALSE(loader->IsPlaying());
    EXPECT_EQ(loader->GetPlayer()->Rate(), 0.0f);

    loader->SetLoop(true);
    EXPECT_TRUE(loader->GetLoop());
    // The player still stands at the end from the first run; it has to go back before the looping
    // run can start.
    loader->SeekTo(MediaTime::Zero());
    loader->Play();
    Pump();
    Advance(2.05);
    ASSERT_TRUE(PumpUntil([this] { return endCount > 1; }));
    Pump();
    EXPECT_TRUE(loader->IsPlaying());
    EXPECT_NE(loader->GetPlayer()->Rate(), 0.0f);
    Advance(0.3);
    // The clip time would be near 2 s without the loop; after it, only the 0.3 s and a small
    // remainder have passed.
    EXPECT_LT(loader->GetCurrentTime().Seconds(), 0.6);    // back at the start and going on
}

TEST_F(MediaLoaderPlaybackTest, TheEndIsIgnoredWhileTheMultiplierChanges)
{
    loader->Play();
    loader->SetPlaybackRate(2.5f);
    // Nothing has been pumped since the rate was set, so the change is still under way; the end
    // notification must arrive in this window for the test to mean anything.
    ASSERT_TRUE(loader->IsChangingCompositionRateMultiplier());
    host::foundation::DefaultNotificationCenter().Post(host::avfoundation::kPlayerItemDidPlayToEndTimeNotification,
                                                       loader->GetPlayerItem().get());
    loader->UpdateQueueFlush();
    EXPECT_EQ(endCount, 0);
    EXPECT_TRUE(loader->IsPlaying());
}

TEST_F(MediaLoaderPlaybackTest, StallsAndRouteChangesRestartPlayback)
{
    loader->Play();
    Advance(0.5);
    {
        LogCapture log;
        host::foundation::DefaultNotificationCenter().Post(host::avfoundation::kPlayerItemPlaybackStalledNotification,
                                                           loader->GetPlayerItem().get());
        // Read after Post and before the flush: posting only queues the restart, and the flush
        // performs its one seek.
        const int seeks = loader->GetPlayer()->SeekCount();
        loader->UpdateQueueFlush();
        EXPECT_EQ(loader->GetPlayer()->SeekCount(), seeks + 1);
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Messages()[0], "Video playback stalled at 0.50s. Forcing resume.\n\nUnable to maintain real-time playback of clip.");
    }
    // Of these three reasons only 2 restarts playback, with one message and one seek. Each round
    // has its own LogCapture, so its counts start from zero.
    for (int reason : {1, 3, 2})
    {
        LogCapture log;
        host::foundation::DefaultNotificationCenter().Post(host::avfoundation::kAudioSessionRouteChangeNotification, nullptr,
                                                           {{host::avfoundation::kAudioSessionRouteChangeReasonKey, reason}});
        const int seeks = loader->GetPlayer()->SeekCount();
        loader->UpdateQueueFlush();
        EXPECT_EQ(log.Count(), reason == 2 ? 1 : 0) << reason;
        EXPECT_EQ(loader->GetPlayer()->SeekCount() - seeks, reason == 2 ? 1 : 0) << reason;
        if (reason == 2)
        {
            EXPECT_EQ(log.Messages()[0], "Restarting video playback after audio device change");
        }
    }
    // Not playing: ignored.
    loader->Pause();
    LogCapture quiet;
    // Reason 2 is the one that restarted playback above, so only the paused state can explain the
    // silence.
    host::foundation::DefaultNotificationCenter().Post(host::avfoundation::kAudioSessionRouteChangeNotification, nullptr,
                                                       {{host::avfoundation::kAudioSessionRouteChangeReasonKey, 2}});
    loader->UpdateQueueFlush();
    EXPECT_EQ(quiet.Count(), 0);
}

TEST_F(MediaLoaderPlaybackTest, AFailedPlayToTheEndIsReported)
{
    host::foundation::DefaultNotificationCenter().Post(
        host::avfoundation::kPlayerItemFailedToPlayToEndTimeNotification, loader->GetPlayerItem().get(),
        {{host::avfoundation::kPlayerItemFailedToPlayToEndTimeErrorKey, std::string("Invalid data found when processing input")}});
    loader->UpdateQueueFlush();
    ASSERT_EQ(errors.size(), 1u);
    // The message is built from the clip's URL, which is the custom scheme followed by the file
    // path, and the error text passed with the notification.
    EXPECT_EQ(errors[0], "Player failed to play to end \"orvanvideo://" + moviePath + "\"\nInvalid data found when processing input");
}
}
