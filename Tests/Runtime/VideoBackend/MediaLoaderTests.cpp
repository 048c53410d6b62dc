/*
 * Follows a media loader from opening through readiness or failure to shutdown, and checks its
 * getters, callbacks, frames and log output on the way. Clips come from a range inside a file, a
 * plain local file, or a canned HTTP exchange. A successful open only starts the load, so the
 * tests pump until the ready count or the error list changes, and read the results after that. One
 * test works without the fixture, sleeping in real time while the clip loads. Tests that change
 * the network mode restore it and reset the shared server when they finish.
 */
#include <gtest/gtest.h>

#include "Host/AVFoundation/MovieAsset.h"
#include "Host/Network/UrlConnection.h"
#include "Tests/Runtime/VideoBackend/VideoBackendFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
using MediaLoaderTest = MediaLoaderFixture;
}

TEST_F(MediaLoaderTest, BeforeReadinessTheGettersGiveTheirDefaults)
{
    EXPECT_FALSE(loader->IsReady());
    EXPECT_FALSE(loader->IsPlaying());
    EXPECT_FALSE(loader->IsTerminated());
    EXPECT_EQ(loader->GetTimeScale(), 1000000000);
    EXPECT_EQ(loader->GetWidth(), 0u);
    EXPECT_EQ(loader->GetDuration(), 0.0);
    EXPECT_EQ(loader->GetPixelFormat(), 0);
    // A ready clip at normal rate has multiplier 1, so 0 shows that there is no composition yet.
    EXPECT_EQ(loader->GetCompositionRateMultiplier(), 0);
    EXPECT_EQ(loader->GetAudioTrackCount(), 0);
    loader->SetLoop(true);    // no effect before readiness
    EXPECT_FALSE(loader->GetLoop());
    // The second argument turns on split alpha. It is reflected in the pixel format at once,
    // without a clip being opened.
    AVFoundationMediaLoader split(&priv, true);
    EXPECT_EQ(split.GetPixelFormat(), 1);
    EXPECT_TRUE(split.HasSplitAlpha());
}

TEST_F(MediaLoaderTest, AFileRangeOpensThroughTheCustomSchemeAndBecomesReady)
{
    ASSERT_TRUE(OpenSampleRange());
    loader->Play();    // before readiness: counts as playing, starts at readiness
    EXPECT_TRUE(loader->IsPlaying());
    ASSERT_TRUE(PumpUntil([this] { return readyCount > 0; }));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(loader->IsReady());
    EXPECT_EQ(loader->GetPlayer()->CurrentItem()->Asset()->GetUrl().scheme, "orvanvideo");
    EXPECT_EQ(loader->GetWidth(), 64u);
    EXPECT_EQ(loader->GetHeight(), 32u);
    EXPECT_DOUBLE_EQ(loader->GetFrameRate(), 10.0);
    EXPECT_NEAR(loader->GetDuration(), 2.0, 1e-9);
    EXPECT_GT(loader->GetTimeScale(), 0);
    EXPECT_EQ(loader->GetCompositionRateMultiplier(), 1);
    EXPECT_EQ(loader->GetReadChunkSize(), kVideoReadChunkMin);    // a tiny clip: the smallest chunk
    // The composition was scaled to half the clip, then back over the whole clip.
    EXPECT_EQ(loader->GetComposition()->ScaleCount(), 2);
    EXPECT_NEAR(loader->GetComposition()->Duration().Seconds(), 2.0, 1e-6);
    EXPECT_EQ(loader->GetPlayer()->Rate(), 1.0f);
    EXPECT_EQ(loader->GetAudioTrackCount(), 1);
    EXPECT_EQ(loader->GetAudioChannelCount(0), 1);
    EXPECT_EQ(loader->GetAudioSampleRate(0), 44100u);
    // The clip has one audio track; an index past it gives 0 rather than failing.
    EXPECT_EQ(loader->GetAudioChannelCount(5), 0);
    // A file clip asks for its duration as well; a clip over HTTP asks for the first two keys
    // only.
    EXPECT_EQ(loader->GetPlayerItem()->Asset()->RequestedKeys(), (std::vector<std::string>{"tracks", "playable", "duration"}));
}

TEST_F(MediaLoaderTest, FramesComeByClipTimeAndOnlyWhenNew)
{
    ASSERT_TRUE(OpenAndWaitReady());
    EXPECT_EQ(BlueFrameAt(0.0), 0);
    EXPECT_EQ(BlueFrameAt(0.05), -1);    // still frame 0: nothing new
    // The frame is the clip time times 10, rounded down: 0.55 gives 5, and 1.95 gives 19, the last
    // of the 20 frames.
    EXPECT_EQ(BlueFrameAt(0.55), 5);
    EXPECT_EQ(BlueFrameAt(1.95), 19);
    EXPECT_EQ(BlueFrameAt(0.3), 3);      // backwards: the output seeks
    std::shared_ptr<host::corevideo::PixelBuffer> frame = loader->CopyPixelBufferForItemTime(MediaTime::MakeWithSeconds(1.0, 600));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->PixelFormat(), host::corevideo::kPixelFormat32BGRA);
    EXPECT_TRUE(frame->Attributes().openGLESCompatible);
    EXPECT_TRUE(frame->Attributes().metalCompatible);
}

TEST_F(MediaLoaderTest, OpeningFailuresLeaveTheLoaderClosedWithStatus2)
{
    // An empty path, an empty URL and a missing file all fail in the call itself, with no pumping
    // needed.
    EXPECT_FALSE(loader->OpenWithFile("", 0, 0));
    EXPECT_EQ(loader->GetStatus(), 2);
    EXPECT_FALSE(loader->OpenWithURL(""));
    EXPECT_EQ(loader->GetStatus(), 2);
    EXPECT_FALSE(loader->OpenWithFile((temp.Path() / "missing.resource").string().c_str(), 0, 0));
    EXPECT_EQ(loader->GetStatus(), 2);

    // A second file open without Close fails and closes the first clip.
    SetCallbacks();
    ASSERT_TRUE(OpenAndWaitReady());
    // This file has just opened correctly, so the refusal comes from the clip that is still open,
    // not from the path.
    EXPECT_FALSE(loader->OpenWithFile(moviePath.c_str(), kPrefixSize, 0));
    EXPECT_EQ(loader->GetStatus(), 2);
    EXPECT_FALSE(loader->IsReady());
    EXPECT_EQ(loader->GetPlayer(), nullptr);
}

TEST_F(MediaLoaderTest, ADamagedClipReportsTheLoadFailureAfterFourReopens)
{
    std::vector<uint8_t> garbage(5000, 0x33);
    const std::string path = WriteRange("damaged.resource", garbage);
    // Opening succeeds because the range exists; that its bytes are no movie comes out only when
    // the tracks are loaded.
    ASSERT_TRUE(loader->OpenWithFile(path.c_str(), kPrefixSize, garbage.size()));
    ASSERT_TRUE(PumpUntil([this] { return !errors.empty(); }));
    // The five failed loads produce a single report, made after the last one.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Player failed to load \"orvanvideo://" + path + "\"");
    EXPECT_EQ(loader->GetStatus(), 2);
    // The first load and four reopens make five attempts.
    EXPECT_EQ(loader->GetFailedLoadTracksAttempts(), 5);
    EXPECT_EQ(readyCount, 0);
}

TEST_F(MediaLoaderTest, AClipWhoseTracksLoadOnTheFifthTryPlaysNormally)
{
    // The range holds garbage for the first four loads, then the clip (rewritten in place). Keys
    // load inline here, so three counted failures mean the fourth load has failed too.
    const std::vector<uint8_t>& movie = SampleMovie();
    // The garbage is as long as the movie, so the range given at opening still fits after the
    // rewrite.
    const std::string path = WriteRange("late.resource", std::vector<uint8_t>(movie.size(), 0x33));
    ASSERT_TRUE(loader->OpenWithFile(path.c_str(), kPrefixSize, movie.size()));
    // The rewrite has to land before the last try: a fifth failure would make the loader give up
    // and report an error.
    ASSERT_TRUE(PumpUntil([this] { return loader->GetFailedLoadTracksAttempts() == 3; }));
    WriteRange("late.resource", movie);
    ASSERT_TRUE(PumpUntil([this] { return readyCount > 0; }));
    EXPECT_TRUE(errors.empty());
    // A successful load sets the counter back to zero.
    EXPECT_EQ(loader->GetFailedLoadTracksAttempts(), 0);
    EXPECT_EQ(BlueFrameAt(0.25), 2);
}

TEST_F(MediaLoaderTest, LocalPathsAndBackslashesOpenAsFiles)
{
    const std::string path = temp.WriteFile("plain.mp4", std::string(SampleMovie().begin(), SampleMovie().end())).string();
    std::string backslashed = path;
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    {
        LogCapture log;
        // The URL form has '/' in place of '\'; the local path is resolved from the text as given,
        // which names no file here.
        ASSERT_TRUE(loader->OpenWithURL(backslashed.c_str()));
        // The log is captured only for this open, so the one message must come from the
        // backslashes.
        EXPECT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Messages()[0], "URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They were changed to '/'.\n" + backslashed + "\n");
        // Lets the failure of the wrongly named clip arrive now, so that it cannot run into the
        // second half. The result isn't checked; this only drains the load.
        PumpUntil([this] { return !errors.empty(); });
    }
    loader->Close();
    // Registered again for the next open, because the wait below depends on the ready callback
    // being counted.
    SetCallbacks();
    errors.clear();
    ASSERT_TRUE(loader->OpenWithURL(path.c_str()));
    ASSERT_TRUE(PumpUntil([this] { return readyCount > 0; }));
    // A local path passed as a URL is opened with the file scheme; the custom scheme is seen with
    // clips opened as a range.
    EXPECT_EQ(loader->GetPlayer()->CurrentItem()->Asset()->GetUrl().scheme, "file");
    EXPECT_EQ(BlueFrameAt(0.15), 1);
}

TEST_F(MediaLoaderTest, AfterStopOutputNothingQueuedRunsAndNothingIsQueued)
{
    ASSERT_TRUE(OpenSampleRange());
    // Runs the host's side only and leaves the loader's own queue unflushed, so StopOutput has
    // something to discard.
    RunMainQueue();    // the host's callbacks queue closures on the loader
    EXPECT_GT(loader->UpdateQueueSize(), 0u);
    loader->StopOutput();
    EXPECT_TRUE(loader->IsTerminated());
    EXPECT_EQ(loader->UpdateQueueSize(), 0u);
    // Host callbacks that were still on their way get ten turns to try to queue something.
    for (int i = 0; i < 10; ++i)
        Pump();
    EXPECT_EQ(loader->UpdateQueueSize(), 0u);
    EXPECT_EQ(readyCount, 0);
}

TEST_F(MediaLoaderTest, FlushingOffTheMainThreadIsRefused)
{
    ASSERT_TRUE(OpenSampleRange());
    RunMainQueue();
    const size_t queued = loader->UpdateQueueSize();
    LogCapture log;
    // The join completes before the queue is read again, so the size is compared without a race.
    // The refusal must leave the closures in place for a later flush on the main thread.
    std::thread([this] { loader->UpdateQueueFlush(); }).join();
    EXPECT_EQ(loader->UpdateQueueSize(), queued);
    EXPECT_EQ(log.CountOfType(LogType_Assert), 1);
}

// With no fixture here, the test creates and destroys the file system itself and does not turn on
// deterministic playback. Loading goes on while the loop sleeps, and the ready callback arrives
// through the queue flushed on this thread, so a plain int is enough to count it.
TEST(MediaLoaderThreads, OnWorkerThreadsTheClipStillBecomesReadyThroughTheQueue)
{
    CreateFileSystem(nullptr);
    TempFolder temp;
    const std::vector<uint8_t>& movie = SampleMovie();
    // A hundred filler bytes come before the movie, matching the offset of 100 given to
    // OpenWithFile.
    std::string contents(100, 'x');
    contents.append(movie.begin(), movie.end());
    const std::string path = temp.WriteFile("threads.resource", contents).string();
    PlayerPriv priv;
    AVFoundationVideoPlayback playback;
    priv.playback = &playback;
    int ready = 0;
    {
        AVFoundationMediaLoader loader(&priv, false);
        loader.SetReadyCallback([](void* t) { ++*static_cast<int*>(t); }, &ready);
        ASSERT_TRUE(loader.OpenWithFile(path.c_str(), 100, movie.size()));
        // Up to ten seconds: sanitizer builds on two cores are slow.
        for (int i = 0; i < 10000 && ready == 0; ++i)
        {
            loader.UpdateQueueFlush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(ready, 1);
        EXPECT_EQ(loader.GetWidth(), 64u);
        loader.StopOutput();
    }
    // The order matters: the loader is gone at the end of the scope, then outstanding loads and
    // callbacks are finished, and the file system goes last because a load may still be reading
    // through it.
    host::avfoundation::WaitForMovieAssetLoading();
    host::avfoundation::DrainMoviePlaybackCallbacks();
    DestroyFileSystem();
}
}

namespace orvan::test
{
TEST_F(MediaLoaderTest, HttpClipsComeThroughTheHostNetworkWithoutTheDurationKey)
{
    namespace net = host::network;
    // The mode and the canned server are shared by the whole process, so both are put back at the
    // end for the tests that follow.
    const net::NetworkMode mode = net::GetNetworkMode();
    net::SetNetworkMode(net::NetworkMode::Canned);
    net::CannedExchange exchange;
    exchange.bodyPieces.push_back(SampleMovie());
    net::CannedServer::Shared().Add("http://127.0.0.1/clip.mp4", exchange);

    ASSERT_TRUE(loader->OpenWithURL("http://127.0.0.1/clip.mp4"));
    ASSERT_TRUE(PumpUntil([this] { return readyCount > 0; }));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(loader->GetPlayerItem()->Asset()->RequestedKeys(), (std::vector<std::string>{"tracks", "playable"}));
    EXPECT_EQ(BlueFrameAt(0.45), 4);

    // A missing clip fails its keys, after the reopens.
    loader->Close();
    SetCallbacks();
    // No exchange was added for this address, so the canned server has no clip to give.
    ASSERT_TRUE(loader->OpenWithURL("http://127.0.0.1/missing.mp4"));
    ASSERT_TRUE(PumpUntil([this] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], "Player failed to load \"http://127.0.0.1/missing.mp4\"");
    net::CannedServer::Shared().Reset();
    net::SetNetworkMode(mode);
}
}

namespace orvan::test
{
TEST_F(MediaLoaderTest, AClipWithoutVideoReportsIt)
{
    std::string error;
    testing_video::MovieSpec spec;
    spec.withVideo = false;
    // The error is an output parameter that stays empty on success, so it is checked before the
    // bytes are used.
    const std::vector<uint8_t> sound = testing_video::WriteMovie(spec, error);
    ASSERT_TRUE(error.empty()) << error;
    const std::string path = WriteRange("sound.resource", sound);
    ASSERT_TRUE(loader->OpenWithFile(path.c_str(), kPrefixSize, sound.size()));
    ASSERT_TRUE(PumpUntil([this] { return !errors.empty(); }));
    // The sound-only movie loads, so the message is about the absent video track and not the
    // general load failure.
    EXPECT_EQ(errors[0], "No video tracks found in orvanvideo://" + path);
    EXPECT_EQ(readyCount, 0);
    EXPECT_FALSE(loader->IsReady());
}
}

namespace orvan::test
{
TEST_F(MediaLoaderTest, StreamingDifficultyIsReportedOncePerStallForHttpClips)
{
    namespace net = host::network;
    const net::NetworkMode mode = net::GetNetworkMode();
    net::SetNetworkMode(net::NetworkMode::Canned);
    net::CannedExchange exchange;
    exchange.bodyPieces.push_back(SampleMovie());
    net::CannedServer::Shared().Add("http://127.0.0.1/stall.mp4", exchange);
    ASSERT_TRUE(loader->OpenWithURL("http://127.0.0.1/stall.mp4"));
    ASSERT_TRUE(PumpUntil([this] { return readyCount > 0; }));
    loader->Play();
    // Keeps the player from stopping by itself at the end of the clip, so the loader goes on
    // counting as playing.
    loader->GetPlayer()->SetActionAtItemEnd(host::avfoundation::MoviePlayer::ActionAtItemEnd::None);
    // Starting seeks to the current position; no check runs while a seek is pending.
    Pump();
    Pump();

    // The clock moves without the queue being drained, so the end of the clip is not handled and
    // the clip stays playing at its last frame.
    host::darwin::Clock& clock = host::darwin::HostClock();
    auto take = [this] { return loader->CopyPixelBufferForItemTime(loader->GetCurrentTime()); };
    // Takes the first frame, so that later calls are judged by whether a newer one has come.
    EXPECT_NE(take(), nullptr);
    clock.AdvanceTo(clock.Uptime() + 4.0);
    EXPECT_NE(take(), nullptr);    // the last frame, new
    // The wait is counted from the last new frame: 4.9 s is under the limit of 5, and the further
    // 0.2 s below makes 5.1 and triggers the report.
    clock.AdvanceTo(clock.Uptime() + 4.9);
    EXPECT_EQ(take(), nullptr);
    EXPECT_TRUE(errors.empty());    // not sooner than 5 seconds
    clock.AdvanceTo(clock.Uptime() + 0.2);
    EXPECT_EQ(take(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Player having difficulty streaming video \"http://127.0.0.1/stall.mp4\"");
    clock.AdvanceTo(clock.Uptime() + 10.0);
    EXPECT_EQ(take(), nullptr);
    EXPECT_EQ(errors.size(), 1u);    // once per stall
    net::CannedServer::Shared().Reset();
    net::SetNetworkMode(mode);
}

TEST_F(MediaLoaderTest, FileClipsNeverReportStreamingDifficulty)
{
    ASSERT_TRUE(OpenAndWaitReady());
    loader->Play();
    loader->GetPlayer()->SetActionAtItemEnd(host::avfoundation::MoviePlayer::ActionAtItemEnd::None);
    host::darwin::Clock& clock = host::darwin::HostClock();
    // Each step of 6 s is longer than the 5 s that triggers the report for an HTTP clip, and the
    // clip is past its end from the first step, so only its being a file keeps the list empty.
    for (int i = 0; i < 4; ++i)
    {
        clock.AdvanceTo(clock.Uptime() + 6.0);
        loader->CopyPixelBufferForItemTime(loader->GetCurrentTime());
    }
    EXPECT_TRUE(errors.empty());
}
}
