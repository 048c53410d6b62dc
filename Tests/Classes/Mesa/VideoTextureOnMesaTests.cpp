// A synthetic movie played into a texture on real Mesa: the frame due at the player's time lands
// in a GLES texture with its test pattern; whole-second seeks; readiness in either order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/DisplayManager.h"
#include "Classes/GlesHelper.h"
#include "Classes/OrvanAppController.h"
#include "Classes/ShellRendering.h"
#include "Classes/VideoPlayer.h"
#include "Host/AVFoundation/Media.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Window.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Tests/Support/GLES/EglTestContext.h"
#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;

template <typename Proc>
Proc VideoGL(const char* name)
{
    // The cast is unchecked, so Proc must be the type that belongs to the named function.
    return reinterpret_cast<Proc>(ResolveGlesProc(name));
}

// Its layer is a GlesLayer, which the main display's GLES surface is built on once SetUp hands
// over the window and view.
class VideoGlesView : public View
{
public:
    using View::View;

protected:
    std::shared_ptr<host::quartzcore::Layer> MakeLayer() const override { return std::make_shared<host::quartzcore::GlesLayer>(); }
};

// Keeps the callbacks as strings in arrival order, so one comparison with a whole vector also
// catches a missing, repeated or extra event.
class VideoEventRecorder : public VideoPlayerDelegate
{
public:
    void onPlayerReady() override { events.push_back("ready"); }
    void onPlayerDidFinishPlayingVideo() override { events.push_back("finished"); }
    void onPlayerError(const std::string& error) override { events.push_back("error:" + error); }
    std::vector<std::string> events;
};

class VideoTextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // With a virtual clock the amounts passed to Advance decide which frame is due, not the
        // speed of the machine.
        host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
        ASSERT_TRUE(EglTestContext::Open("3.0")) << EglTestContext::Error();
        EglTestContext::InstallResolver();
        ShellResetRenderingSelection();
        // The assignment replaces the whole fake, so the fields set below must come after it.
        FakeBridge() = FakeLifecycleBridge();
        FakeBridge().renderingAPIs = {apiOpenGLES3};
        FakeBridge().bindFramebuffersInGL = true;
        controller = std::make_shared<OrvanAppController>();
        // The application gets the same main run loop that Advance turns.
        app = std::make_unique<Application>(controller, host::foundation::RunLoop::Main(), notifications, profile);
        // The API is selected before rendering is initialised and before the display manager
        // builds anything on it.
        controller->selectRenderingAPI();
        InitRenderingGLES();
        DisplayManager::Initialize();
        view = std::make_shared<VideoGlesView>(Rect{{0, 0}, {64, 48}});
        window = std::make_shared<Window>(Rect{{0, 0}, {64, 48}});
        window->AddSubview(view);
        DisplayManager::Instance().mainDisplay()->createWithWindowAndView(window, view);
        RenderingSurfaceParams params;
        params.requestedSampleCount = 1;
        DisplayManager::Instance().mainDisplay()->recreateSurface(params);
        // The registry of movies is shared by the whole process, so it is emptied both here and in
        // TearDown.
        host::avfoundation::ClearSyntheticMovies();
        player = std::make_shared<VideoPlayer>();
        // The fixture holds the recorder itself, so a test can replace the player and attach the
        // same recorder to the next one.
        player->delegate = recorder;
    }
    void TearDown() override
    {
        // The player is released first, while the displays still exist.
        player.reset();
        host::avfoundation::ClearSyntheticMovies();
        DisplayManager::Shutdown();
        ShellResetRenderingSelection();
        FakeBridge() = FakeLifecycleBridge();
    }
    // Runs the main loop for `seconds` of virtual time, and lets the loading thread finish.
    void Advance(double seconds)
    {
        host::foundation::RunLoop& loop = host::foundation::RunLoop::Main();
        // The end time is fixed before any turn of the loop. Advance(0) therefore makes five turns
        // and asks for no time to pass.
        const double until = host::darwin::HostClock().Uptime() + seconds;
        // The loading thread has to finish first, because only then are its results there for the
        // loop to deliver. The four turns at the current time leave room for callbacks that queue
        // further callbacks.
        host::avfoundation::WaitForAssetLoading();
        for (int turn = 0; turn < 4; ++turn)
            loop.RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
        loop.RunOnce(host::foundation::kDefaultRunLoopMode, until);
    }
    // The texture's pixels as RGBA.
    std::vector<uint8_t> ReadTexture(GLuint texture, int width, int height)
    {
        // GLES has no call that reads a texture back directly, so the texture is attached to a
        // temporary framebuffer and read from there.
        GLuint framebuffer = 0;
        VideoGL<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &framebuffer);
        VideoGL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
        VideoGL<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D")(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // Four bytes per pixel, so 16 by 8 pixels take 512 bytes. Rows of whole RGBA pixels also
        // meet the default pack alignment of 4, which leaves no padding between them.
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4));
        VideoGL<PFNGLREADPIXELSPROC>("glReadPixels")(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Leaves framebuffer 0 bound, whatever was bound before the call.
        VideoGL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, 0);
        VideoGL<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")(1, &framebuffer);
        return pixels;
    }

    // Members are destroyed in reverse order, so the application goes before the controller,
    // profile and notification centre it was built with.
    host::foundation::NotificationCenter notifications;
    DeviceProfile profile = *FindDeviceProfile(kDefaultDeviceProfile);
    std::shared_ptr<OrvanAppController> controller;
    std::unique_ptr<Application> app;
    std::shared_ptr<View> view;
    std::shared_ptr<Window> window;
    std::shared_ptr<VideoEventRecorder> recorder = std::make_shared<VideoEventRecorder>();
    std::shared_ptr<VideoPlayer> player;
};

TEST_F(VideoTextureTest, TheFrameDueReachesAGlesTextureWithItsTestPattern)
{
    // Two seconds at 10 frames per second, 16 by 8 pixels, which puts a new frame at every tenth
    // of a second.
    host::avfoundation::RegisterSyntheticMovie("file:///movies/intro.mp4", {2.0, 10.0, 16, 8, host::corevideo::kPixelFormat32BGRA, true, false, false, {}});
    ASSERT_TRUE(player->loadVideo(host::foundation::Url::Parse("file:///movies/intro.mp4")));
    Advance(0);
    ASSERT_EQ(recorder->events, std::vector<std::string>{"ready"});
    EXPECT_FLOAT_EQ(player->durationSeconds(), 2.0f);
    // Being ready is not enough: without playToTexture there is no texture, and the answer is 0.
    EXPECT_EQ(player->curFrameTexture(), 0u);
    ASSERT_TRUE(player->playToTexture());
    // At 0.25 s the player stands between frame 2 at 0.2 s and frame 3 at 0.3 s.
    Advance(0.25);

    // The engine renders in the main display's context.
    GLContextScope scope(DisplayManager::Instance().mainDisplay()->surfaceGLES()->context);
    // The texture name means something only in the context that made it, so the scope stays open
    // for the reads and the unloading below.
    const uintptr_t texture = player->curFrameTexture();
    ASSERT_NE(texture, 0u);
    // The same time again: the same texture, no sample read.
    EXPECT_EQ(player->curFrameTexture(), texture);
    EXPECT_EQ(player->videoSize().width, 16);
    const std::vector<uint8_t> pixels = ReadTexture(static_cast<GLuint>(texture), 16, 8);
    // The first frame after 0.25 s is frame 3.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 2}, std::pair{15, 7}})
    {
        // The pattern is written as BGRA and the texture is read as RGBA, so bytes 0 and 2 change
        // places in the comparison.
        uint8_t bgra[4];
        host::avfoundation::TestPatternPixel(3, x, y, bgra);
        // Rows are 16 pixels wide: (5, 2) starts at byte (2 * 16 + 5) * 4 = 148, and (15, 7) is
        // the last pixel, at byte 508.
        const uint8_t* rgba = &pixels[static_cast<size_t>((y * 16 + x) * 4)];
        EXPECT_EQ(rgba[0], bgra[2]) << x << "," << y;
        EXPECT_EQ(rgba[1], bgra[1]) << x << "," << y;
        EXPECT_EQ(rgba[2], bgra[0]) << x << "," << y;
        EXPECT_EQ(rgba[3], 255) << x << "," << y;
    }
    GLint filter = 0;
    VideoGL<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    VideoGL<PFNGLGETTEXPARAMETERIVPROC>("glGetTexParameteriv")(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    // The default minifying filter needs mipmaps, and a texture without them would sample as
    // incomplete. GL_LINEAR has no such need.
    EXPECT_EQ(filter, GL_LINEAR);
    VideoGL<PFNGLBINDTEXTUREPROC>("glBindTexture")(GL_TEXTURE_2D, 0);

    // Whole-second seeks.
    player->seekTo(1.7f);
    // The fraction is dropped, not rounded: 1.7 becomes 1.0, where rounding would give 2.0.
    EXPECT_EQ(player->player()->CurrentTime().Seconds(), 1.0);
    player->unloadPlayer();
    EXPECT_FALSE(player->readyToPlay());
    EXPECT_EQ(player->curFrameTexture(), 0u);
}

TEST_F(VideoTextureTest, ReadinessComesInEitherOrderAndErrorsReachTheDelegate)
{
    host::avfoundation::SyntheticMovie atOnce{1.0, 10.0, 4, 4, host::corevideo::kPixelFormat32BGRA, true, false, false, {}};
    // This movie and the stream share length, rate and size; they differ in this flag and in the
    // kind of URL.
    atOnce.readyAtOnce = true;
    host::avfoundation::RegisterSyntheticMovie("file:///a.mp4", atOnce);
    host::avfoundation::RegisterSyntheticMovie("https://example.org/stream.m3u8", {1.0, 10.0, 4, 4, host::corevideo::kPixelFormat32BGRA, true, false, false, {}});
    host::avfoundation::SyntheticMovie unplayable;
    unplayable.playable = false;
    host::avfoundation::RegisterSyntheticMovie("file:///bad.mp4", unplayable);

    // The order matters: the stream comes last, so it is the movie loaded in player when the
    // checks after the loop run.
    for (const char* url : {"file:///a.mp4", "https://example.org/stream.m3u8"})
    {
        recorder->events.clear();
        player = std::make_shared<VideoPlayer>();
        player->delegate = recorder;
        ASSERT_TRUE(player->loadVideo(host::foundation::Url::Parse(url)));
        Advance(0);
        EXPECT_EQ(recorder->events, std::vector<std::string>{"ready"}) << url;
    }
    // A stream plays, but not to a texture.
    testing::internal::CaptureStdout();
    // Reading frames into a texture needs a file URL, so this call fails and logs, while ordinary
    // playback of the same player still starts.
    EXPECT_FALSE(player->playToTexture());
    EXPECT_TRUE(player->playVideoPlayer());
    EXPECT_TRUE(player->isPlaying());

    recorder->events.clear();
    player = std::make_shared<VideoPlayer>();
    player->delegate = recorder;
    player->loadVideo(host::foundation::Url::Parse("file:///bad.mp4"));
    Advance(0);
    // The capture spans two players: the first message comes from the stream's refused texture
    // playback, the second from the unplayable movie.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[prepareReader]Error: non-file url. no video to texture.\n[prepareAsset]Error: Item cannot be played\n");
    // The error arrives with an empty text, and no "ready" comes before or after it.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"error:"});
    EXPECT_FALSE(player->playVideoPlayer());
}

TEST_F(VideoTextureTest, TheAudioVolumeReachesEveryAudioTrackOnceReady)
{
    // The last list holds the ids of the audio tracks, 2 and 5, which come back in the mix below.
    host::avfoundation::SyntheticMovie movie{1.0, 10.0, 4, 4, host::corevideo::kPixelFormat32BGRA, true, false, false, {2, 5}};
    host::avfoundation::RegisterSyntheticMovie("file:///voiced.mp4", movie);
    EXPECT_FALSE(player->setAudioVolume(0.5f)) << "nothing loaded";
    ASSERT_TRUE(player->loadVideo(host::foundation::Url::Parse("file:///voiced.mp4")));
    EXPECT_FALSE(player->setAudioVolume(0.5f)) << "not ready yet";
    Advance(0);
    ASSERT_TRUE(player->readyToPlay());
    EXPECT_TRUE(player->setAudioVolume(0.25f));
    const auto& mix = player->player()->CurrentItem()->GetAudioMix();
    ASSERT_TRUE(mix.has_value());
    // One entry per track, in track order and with the same volume. The two refused calls with 0.5
    // leave nothing behind.
    EXPECT_EQ(mix->inputParameters,
              (std::vector<host::avfoundation::AudioMixInputParameters>{{2, 0.25f}, {5, 0.25f}}));
}

TEST_F(VideoTextureTest, AnImageOfAnotherFormatGivesNoTexture)
{
    CMVideoSampling sampling;
    VideoSamplingInit(&sampling);
    auto image = host::corevideo::PixelBuffer::Create(4, 4, host::corevideo::kPixelFormatOneComponent16Half, {true, true, true});
    ASSERT_TRUE(image);
    testing::internal::CaptureStdout();
    int width = 0, height = 0;
    EXPECT_EQ(CMVideoSampling_SampleBuffer(&sampling, image, &width, &height), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CMVideoSampling_SampleBuffer: unexpected pixel format 'L00h'\n");
    // The size is reported even though no texture was made, so callers must test the returned
    // texture and not the width.
    EXPECT_EQ(width, 4);
    VideoSamplingRelease(&sampling);
    // Releasing also clears the cache reference.
    EXPECT_FALSE(sampling.cvTextureCache);
}
}
}
