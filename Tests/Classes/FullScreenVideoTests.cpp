// A full-screen movie over a synthetic asset: the engine paused while it plays and resumed once
// when it ends, aspect-fill for a movie of the screen's shape, cancel on touch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/FullScreenVideoPlayback.h"
#include "Host/AVFoundation/Media.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Input/InputEvent.h"
#include "Host/UIKit/ScriptedTouches.h"
#include "Host/UIKit/Window.h"
#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

namespace
{
class FullScreenVideoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
        // Assigning a new bridge replaces the whole object, so the recorder has to be installed
        // after this line or it would be lost.
        orvan::test::FakeBridge() = orvan::test::FakeLifecycleBridge();
        orvan::test::FakeBridge().record = [this](const std::string& call) {
            // rfind with position 0 matches at the start alone, so this is a prefix test; other
            // bridge calls are dropped and the tests can compare the list exactly.
            if (call.rfind("OrvanPause", 0) == 0)
                calls.push_back(call);
        };
        host::avfoundation::ClearSyntheticMovies();
        host::avfoundation::SyntheticMovie movie;
        // 750 by 1334 is twice the 375 by 667 root view, which gives movie and screen the same
        // shape; the aspect-fill check depends on it.
        movie.width = 750;
        movie.height = 1334;
        host::avfoundation::RegisterSyntheticMovie("file:///intro.mp4", movie);
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave its movie current. Finish it while
        // the recorder and its list still exist, before the bridge is replaced and the hook that
        // captures this fixture goes away.
        if (ShellCurrentFullScreenVideo())
            ShellCurrentFullScreenVideo()->finish();
        host::avfoundation::ClearSyntheticMovies();
        orvan::test::FakeBridge() = orvan::test::FakeLifecycleBridge();
    }
    std::shared_ptr<AVKitVideoPlayback> Play(bool cancelOnTouch, bool showControls = true)
    {
        auto playback = std::make_shared<AVKitVideoPlayback>();
        // Both hooks are in place before the run loop turns below, whose work asks for the
        // controller to present over and the size to compare with.
        playback->topMostController = [this] { return root->PresentedViewController() ? root->PresentedViewController() : root; };
        playback->rootViewSize = [] { return host::quartzcore::Size{375, 667}; };
        playback->initAndPlay(host::foundation::Url::Parse("file:///intro.mp4"), "black", showControls, kVideoGravityResizeAspect,
                              cancelOnTouch);
        // Loading ends outside the main loop and continues on it, so a turn waits for the asset
        // and then runs the loop. Several turns let work queued by one be picked up by the next.
        for (int turn = 0; turn < 4; ++turn)
        {
            host::avfoundation::WaitForAssetLoading();
            host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
        }
        return playback;
    }

    std::vector<std::string> calls;
    std::shared_ptr<host::uikit::ViewController> root = std::make_shared<host::uikit::ViewController>();
};

TEST_F(FullScreenVideoTest, TheMoviePausesTheEngineFillsTheScreenAndATouchEndsIt)
{
    std::shared_ptr<AVKitVideoPlayback> playback = Play(true, false);
    ASSERT_TRUE(playback->videoViewController());
    EXPECT_EQ(root->PresentedViewController(), playback->videoViewController());
    // The movie has the screen's shape: aspect becomes aspect-fill.
    EXPECT_EQ(playback->videoViewController()->videoGravity, kVideoGravityResizeAspectFill);
    EXPECT_TRUE(playback->videoPlayer()->isPlaying());
    EXPECT_FALSE(playback->videoViewController()->allowsPictureInPicturePlayback);

    // The argument 1 leaves the movie running and 3 ends it, so the tap takes effect at one point
    // and not at its first report.
    playback->handleTap(1);
    EXPECT_TRUE(playback->videoPlayer());
    playback->handleTap(3);
    EXPECT_FALSE(playback->videoPlayer());
    EXPECT_EQ(root->PresentedViewController(), nullptr);
    // Finishing again (dismissal, then destruction) resumes nothing more.
    playback->controllerDismissed();
    playback.reset();
    // One pause and one resume, although the movie was ended by the tap, then dismissed, then
    // released.
    EXPECT_EQ(calls, (std::vector<std::string>{"OrvanPause(1)", "OrvanPause(0)"}));
}

// The host's touches, as the game view would receive them, while the movie is presented over the root.
TEST_F(FullScreenVideoTest, ATouchOnTheMovieEndsItOnlyWithCancelOnTouch)
{
    auto window = std::make_shared<host::uikit::Window>(host::uikit::Rect{{0, 0}, {375, 667}});
    auto gameView = std::make_shared<host::uikit::View>(host::uikit::Rect{{0, 0}, {375, 667}});
    window->AddSubview(gameView);
    // The fixture's root controller goes into this window, so the movie it presents lies over the
    // game view and competes with it for touches.
    window->SetRootViewController(root);
    int gameTouches = 0;
    // Adds up changed touches, so a finger that goes down and up counts 2.
    host::uikit::HostTouches().SetReceiver(gameView, [&](auto changed, auto) { gameTouches += static_cast<int>(changed.size()); });
    auto touch = [](const char* phase) {
        host::input::InputEvent event;
        event.touches.push_back({1, phase, 100, 200, false, {}});
        host::uikit::HostTouches().Deliver(event, 0.0);
    };

    for (const bool cancelOnTouch : {false, true})
    {
        SCOPED_TRACE(cancelOnTouch ? "cancel on touch" : "no cancel on touch");
        gameTouches = 0;
        std::shared_ptr<AVKitVideoPlayback> playback = Play(cancelOnTouch);
        ASSERT_EQ(root->PresentedViewController(), playback->videoViewController());
        touch("began");
        touch("ended");
        EXPECT_EQ(playback->videoPlayer() == nullptr, cancelOnTouch) << "the touch down ends the movie";
        EXPECT_EQ(root->PresentedViewController() == nullptr, cancelOnTouch);
        // The movie covers the game only while its recogniser watches it.
        EXPECT_EQ(gameTouches, cancelOnTouch ? 0 : 2) << "the finger that ended the movie stays the movie's";
        // For the cancelling round the movie is already over, and this second finish changes
        // nothing.
        playback->finish();
        touch("began");
        // One more "began" on top of the earlier count: 0 + 1 or 2 + 1.
        EXPECT_EQ(gameTouches, cancelOnTouch ? 1 : 3) << "with the movie gone the game gets touches again";
        // Lifts the finger so that the next round does not start with a touch still down.
        touch("ended");
    }
    // The receiver refers to the local counter, so it is removed before that goes out of scope.
    host::uikit::HostTouches().SetReceiver(nullptr, nullptr);
}

TEST_F(FullScreenVideoTest, AnEnginePausedBeforeTheMovieStaysPausedAfterIt)
{
    orvan::test::FakeBridge().paused = true;
    std::shared_ptr<AVKitVideoPlayback> playback = Play(false);
    // Without cancel on touch, the same tap that ends a movie elsewhere is ignored.
    playback->handleTap(3);
    EXPECT_TRUE(playback->videoPlayer());
    playback->onPlayerDidFinishPlayingVideo();
    // Neither a pause nor a resume was sent: the movie leaves alone a pause that it did not make.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(orvan::test::FakeBridge().paused);
}

TEST_F(FullScreenVideoTest, TheCurrentMovieResumesWhenTheAppIsActiveAgain)
{
    // With no current movie there is nothing to resume, and the answer is false.
    EXPECT_FALSE(ShellResumeFullScreenVideo());
    std::shared_ptr<AVKitVideoPlayback> playback = ShellPlayFullScreenMovie(host::foundation::Url::Parse("file:///intro.mp4"), "black",
                                                                            true, kVideoGravityResizeAspect, false);
    // The movie starts through the shell here, which makes it the current one. The hooks can be
    // set after the call because the loop has not turned yet.
    playback->topMostController = [this] { return root; };
    playback->rootViewSize = [] { return host::quartzcore::Size{375, 667}; };
    for (int turn = 0; turn < 4; ++turn)
    {
        host::avfoundation::WaitForAssetLoading();
        host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
    }
    ASSERT_TRUE(ShellFullScreenVideoPlaying());
    // Pausing the player directly imitates an interruption; the movie stays current, so the shell
    // can find it and start it again.
    playback->videoPlayer()->pause();
    EXPECT_TRUE(ShellResumeFullScreenVideo());
    EXPECT_TRUE(playback->videoPlayer()->isPlaying());
    playback->finish();
    EXPECT_FALSE(ShellFullScreenVideoPlaying());
}
}
