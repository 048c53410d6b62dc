// The engine's video playback object: an entry of the audio module's video-texture list that
// drains its loader once a frame and writes the frame of the current clip time into its texture.
#include <gtest/gtest.h>

#include "Modules/Audio/Public/VideoTextureList.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/VideoBackend/VideoPlayback.h"
#include "Tests/Runtime/VideoBackend/VideoBackendFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::test
{
namespace
{
// Holds one playback and its target texture, and turns each playback event into a line of the log,
// so a test can compare the order of events as plain strings. Time passes only when a test calls
// Frame with a number of seconds.
class VideoPlaybackTest : public VideoFileFixture
{
protected:
    void SetUp() override
    {
        VideoFileFixture::SetUp();
        EnsureObjectSystemStarted();
        // Deterministic mode is switched on before the playback exists, so that its player work
        // runs on this thread, inside Frame.
        host::avfoundation::SetMoviePlaybackDeterministic(true);
        texture = CreateObject<Texture2D>();
        playback = std::make_unique<VideoPlayback>();
        playback->SetTargetTexture(texture);
        VideoPlayback::Events events;
        events.ready = [this] { log.push_back("ready"); };
        events.reachedEnd = [this] { log.push_back("end"); };
        events.seekCompleted = [this] { log.push_back("seek completed"); };
        events.error = [this](const core::string& message) { log.push_back(message.c_str()); };
        playback->SetEvents(events);
    }

    void TearDown() override
    {
        // The playback goes before its texture. The frame after them runs what is still queued on
        // the main loop while deterministic mode is on.
        playback.reset();
        DeleteObject(texture);
        Frame();
        host::avfoundation::SetMoviePlaybackDeterministic(false);
        VideoFileFixture::TearDown();
    }

    // One frame: the host's queued callbacks, then the video-texture walk of the player loop.
    static void Frame(double seconds = 0)
    {
        host::darwin::Clock& clock = host::darwin::HostClock();
        clock.AdvanceTo(clock.Uptime() + seconds);
        // Callbacks run before the walk, so whatever they change is already visible to the texture
        // update of the same frame.
        host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime());
        WalkUpdateVideoTextures();
    }

    int BlueOfTexture() const
    {
        const TexturePixelStore* data = texture->GetTexData();
        // Until a clip frame has been written the texture may have no data or another size. The
        // width check also keeps the fixed pixel offset below valid.
        if (data == nullptr || texture->GetDataWidth() != 64)
            return -1;
        // The pixel at column 32 of row 16, the middle of a 64x32 frame, with four bytes a pixel
        // and blue first.
        const uint8_t* centre = data->pixels.data() + (16 * 64 + 32) * 4;
        return testing_video::FrameNumberFromBlue(centre[0]);
    }

    Texture2D* texture = nullptr;
    std::unique_ptr<VideoPlayback> playback;
    std::vector<std::string> log;
};
}

TEST_F(VideoPlaybackTest, PlaysIntoItsTextureFrameByFrameAndLoops)
{
    const std::vector<uint8_t>& movie = SampleMovie();
    const std::string path = WriteRange("clip.resource", movie);
    // The entry is in the list from construction on, before any clip is opened.
    EXPECT_EQ(VideoTextureEntryCount(), 1u);
    ASSERT_TRUE(playback->OpenFile(path.c_str(), kPrefixSize, movie.size()));
    playback->SetLooping(true);
    playback->Play();
    // Waits at most ten frames and stops at the first event of any kind, so an error would show up
    // in the comparison that follows.
    for (int i = 0; i < 10 && log.empty(); ++i)
        Frame();
    ASSERT_EQ(log, std::vector<std::string>{"ready"});
    Frame();
    EXPECT_EQ(texture->GetDataWidth(), 64);
    EXPECT_EQ(texture->GetDataHeight(), 32);
    EXPECT_EQ(BlueOfTexture(), 0);
    // Ten frames a second: the texture shows frame floor(10 t).
    for (int step = 1; step <= 5; ++step)
    {
        // The clip times are 0.25, 0.5, 0.75, 1.0 and 1.25 seconds, so the frames shown are 2, 5,
        // 7, 10 and 12.
        Frame(0.25);
        EXPECT_EQ(BlueOfTexture(), static_cast<int>(std::floor(2.5 * step + 1e-9))) << step;
    }
    playback->Seek(0.5);
    // These frames move no time. They only let the seek finish and its picture arrive, so the
    // texture shows frame 5 exactly.
    Frame();
    Frame();
    EXPECT_EQ(log.back(), "seek completed");
    EXPECT_EQ(BlueOfTexture(), 5);
    Frame(1.6);    // past the end: it loops
    Frame();
    Frame();
    // The whole log is searched because looping may add entries after the end.
    EXPECT_NE(std::find(log.begin(), log.end(), "end"), log.end());
    EXPECT_TRUE(playback->Loader().IsPlaying());
    EXPECT_LT(playback->GetTime(), 0.5);
}

TEST_F(VideoPlaybackTest, ATextureDestroyedWhileTheClipPlaysGetsNoMoreFrames)
{
    const std::vector<uint8_t>& movie = SampleMovie();
    const std::string path = WriteRange("clip.resource", movie);
    ASSERT_TRUE(playback->OpenFile(path.c_str(), kPrefixSize, movie.size()));
    playback->Play();
    for (int i = 0; i < 10 && log.empty(); ++i)
        Frame();
    Frame(0.1);
    const uint64_t written = playback->FramesBlitted();
    ASSERT_GT(written, 0u);
    ASSERT_EQ(playback->GetTargetTexture(), texture);
    DeleteObject(texture);
    // Cleared so that neither BlueOfTexture nor TearDown can touch the deleted object.
    texture = nullptr;
    // Its frames go nowhere now, and the playback goes on.
    EXPECT_EQ(playback->GetTargetTexture(), nullptr);
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(playback->FramesBlitted(), written);
    EXPECT_TRUE(playback->Loader().IsPlaying());
    // A new texture is written again.
    texture = CreateObject<Texture2D>();
    playback->SetTargetTexture(texture);
    Frame(0.25);
    EXPECT_GT(playback->FramesBlitted(), written);
    // The clip kept running without a texture: 0.1 + 3 * 0.25 = 0.85 seconds, which is frame 8.
    EXPECT_EQ(BlueOfTexture(), 8);
}

// A render texture of another size than the clip's frames gets none of them, and the player hears it once.
TEST_F(VideoPlaybackTest, ARenderTextureOfAnotherSizeGetsNoFrameAndIsReportedOnce)
{
    RenderTexture* target = CreateObject<RenderTexture>();
    RenderTextureDesc desc;
    desc.width = 16;
    desc.height = 16;
    desc.depthFormat = 0;
    target->SetRenderTextureDesc(desc);
    playback->SetTargetTexture(target);
    const std::vector<uint8_t>& movie = SampleMovie();
    const std::string path = WriteRange("clip.resource", movie);
    ASSERT_TRUE(playback->OpenFile(path.c_str(), kPrefixSize, movie.size()));
    playback->Play();
    // Capturing starts after opening, so only messages from the frames count. The exact comparison
    // below fails on a second report.
    LogCapture capture;
    for (int i = 0; i < 10 && log.empty(); ++i)
        Frame();
    // Each tenth of a second brings a new clip frame, and with it another chance to repeat the
    // message.
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"VideoPlayer: the target render texture is 16x16 but the clip's frames are 64x32; no frame is written into it."});
    EXPECT_EQ(playback->FramesBlitted(), 0u);
    // Released while its target still exists. TearDown's own reset then finds an empty pointer and
    // does nothing.
    playback.reset();
    DeleteObject(target);
}

TEST_F(VideoPlaybackTest, AnOpenFailureIsReportedAndNothingIsUpdated)
{
    EXPECT_FALSE(playback->OpenFile("", 0, 0));
    EXPECT_FALSE(playback->IsPlayingVideo());
    // The playback is still listed after the failed open, so this walk visits it with no clip.
    Frame();
    EXPECT_EQ(playback->FramesBlitted(), 0u);
    playback.reset();
    EXPECT_EQ(VideoTextureEntryCount(), 0u);
}
}
