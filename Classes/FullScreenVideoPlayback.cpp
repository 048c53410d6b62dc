/*
 * Plays one movie over the shell's top view controller and holds the engine paused meanwhile.
 * ShellPlayFullScreenMovie stores the playback in gCurrentPlayback and calls initAndPlay, which
 * pauses the engine and defers the real start to the main run loop. The player then reports back
 * through the delegate calls: ready presents the controller, while end, error, touch and dismissal
 * lead to finish(). That one method undoes the rest, so it must cope with a movie that was never
 * loaded or presented.
 */
#include "Classes/FullScreenVideoPlayback.h"

#include "Classes/OrvanAppController.h"
#include "Host/Foundation/RunLoop.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
std::shared_ptr<AVKitVideoPlayback> gCurrentPlayback;

std::shared_ptr<host::uikit::ViewController> ShellTopMost()
{
    OrvanAppController* controller = ShellAppController();
    return controller ? controller->topMostController() : nullptr;
}
}

bool PlayerViewController::PrefersStatusBarHidden() const
{
    if (gCurrentPlayback && gCurrentPlayback->videoViewController())
        return !gCurrentPlayback->videoViewController()->showsPlaybackControls;
    // Reached when no movie controller exists. The test against this stops a root that is itself a
    // PlayerViewController from calling itself without end.
    std::shared_ptr<host::uikit::ViewController> root = ShellRootViewController();
    return root && root.get() != this ? root->PrefersStatusBarHidden() : false;
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    finish();
}

void AVKitVideoPlayback::initAndPlay(const std::optional<host::foundation::Url>& url, const std::string& bgColor, bool showControls,
                                     const std::string& videoGravity, bool cancelOnTouch)
{
    // Defaults fill only what is empty, so a caller that wants another presenter or size must set
    // these before this call.
    if (!topMostController)
        topMostController = ShellTopMost;
    if (!rootViewSize)
        rootViewSize = [] {
            OrvanAppController* controller = ShellAppController();
            return controller && controller->rootView() ? controller->rootView()->Bounds().size : host::quartzcore::Size{};
        };
    // If the engine is already paused, _pausedEngine stays false and finish() leaves that pause in
    // place.
    if (!BridgeIsPaused())
    {
        OrvanPause(1);
        _pausedEngine = true;
    }
    _bgColor = bgColor;
    _showControls = showControls;
    _videoGravity = videoGravity;
    _cancelOnTouch = cancelOnTouch;
    // Weak, so a waiting start does not keep a dropped playback alive. The request is keyed by
    // this, the same key finish() uses to cancel it.
    std::weak_ptr<AVKitVideoPlayback> self = weak_from_this();
    host::foundation::RunLoop::Main().PerformAfterDelay(this, 0.0, [self, url] {
        if (std::shared_ptr<AVKitVideoPlayback> playback = self.lock())
            playback->actuallyStartTheMovie(url);
    });
}

void AVKitVideoPlayback::actuallyStartTheMovie(const std::optional<host::foundation::Url>& url)
{
    _videoViewController = std::make_shared<PlayerViewController>();
    _videoViewController->showsPlaybackControls = _showControls;
    _videoViewController->backgroundColor = _bgColor;
    _videoViewController->videoGravity = _videoGravity;
    _videoViewController->allowsPictureInPicturePlayback = false;
    if (_cancelOnTouch)
    {
        auto cancel = std::make_shared<UICancelGestureRecognizer>();
        cancel->action = [weak = weak_from_this()](host::uikit::GestureRecognizer& recognizer) {
            if (std::shared_ptr<AVKitVideoPlayback> playback = weak.lock())
                playback->handleTap(recognizer.state);
        };
        _videoViewController->GetView()->AddGestureRecognizer(std::move(cancel));
    }
    _videoPlayer = std::make_shared<VideoPlayer>();
    _videoPlayer->delegate = weak_from_this();
    // A failed load ends the playback at once, which also lifts the pause taken in initAndPlay.
    if (!_videoPlayer->loadVideo(url))
        finish();
}

void AVKitVideoPlayback::handleTap(int state)
{
    if (_cancelOnTouch && state == 3)
        finish();
}

void AVKitVideoPlayback::onPlayerReady()
{
    // finish() drops both pointers, so a ready report that comes after it is ignored.
    if (!_videoViewController || !_videoPlayer)
        return;
    _videoViewController->player = _videoPlayer->player();
    // Only the aspect-fit gravity is switched to fill; any other gravity the caller chose stays.
    if (VideoPlayer::CheckScalingModeAspectFill(_videoPlayer->videoSize(), rootViewSize()) &&
        _videoViewController->videoGravity == kVideoGravityResizeAspect)
        _videoViewController->videoGravity = kVideoGravityResizeAspectFill;
    _videoPlayer->playVideoPlayer();
    std::shared_ptr<host::uikit::ViewController> top = topMostController();
    // The movie controller must not be presented on itself. With no top controller the player
    // still runs, but nothing is presented and _presenter stays empty.
    if (top && top != _videoViewController)
    {
        top->SetPresentedViewController(_videoViewController);
        _presenter = top;
    }
}

void AVKitVideoPlayback::onPlayerTryResume()
{
    if (_videoPlayer && !_videoPlayer->isPlaying())
        _videoPlayer->resume();
}

void AVKitVideoPlayback::controllerDismissed()
{
    finish();
}

void AVKitVideoPlayback::finish()
{
    std::lock_guard lock(_lock);
    host::foundation::RunLoop::Main().CancelPerformRequests(this);
    // Dismisses only while the movie is on top and its presenter still shows it, so a controller
    // that has since taken its place is not closed.
    if (_videoViewController && topMostController && topMostController() == _videoViewController)
        if (std::shared_ptr<host::uikit::ViewController> presenter = _presenter.lock();
            presenter && presenter->PresentedViewController() == _videoViewController)
            presenter->SetPresentedViewController(nullptr);
    _presenter.reset();
    if (_videoPlayer)
        _videoPlayer->unloadPlayer();
    _videoPlayer.reset();
    _videoViewController.reset();
    if (gCurrentPlayback.get() == this)
        gCurrentPlayback.reset();
    // Resumed once, and only when this playback paused it: a pause the player asked for since stays.
    if (_pausedEngine)
    {
        // Cleared before resuming, so a further finish(), such as the destructor's, does not
        // resume the engine again.
        _pausedEngine = false;
        if (BridgeIsPaused())
            OrvanPause(0);
    }
}

std::shared_ptr<AVKitVideoPlayback> ShellPlayFullScreenMovie(const std::optional<host::foundation::Url>& url, const std::string& bgColor,
                                                             bool showControls, const std::string& videoGravity, bool cancelOnTouch)
{
    if (gCurrentPlayback)
        gCurrentPlayback->finish();
    auto playback = std::make_shared<AVKitVideoPlayback>();
    // The run loop request and the player's delegate hold weak pointers, so this global keeps the
    // movie alive when the caller drops the returned pointer.
    gCurrentPlayback = playback;
    playback->initAndPlay(url, bgColor, showControls, videoGravity, cancelOnTouch);
    return playback;
}

bool ShellFullScreenVideoPlaying()
{
    return gCurrentPlayback != nullptr;
}

bool ShellResumeFullScreenVideo()
{
    if (!gCurrentPlayback)
        return false;
    gCurrentPlayback->onPlayerTryResume();
    return true;
}

const std::shared_ptr<AVKitVideoPlayback>& ShellCurrentFullScreenVideo()
{
    // This refers to the global itself and turns null once finish() clears it; copy it to hold on
    // to the playback.
    return gCurrentPlayback;
}
