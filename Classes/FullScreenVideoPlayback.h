#pragma once
// One movie shown full screen over the top-most view controller, with optional controls, a
// background colour, a gravity and cancel on touch. The engine is paused while it plays and
// resumed, once and only if this playback paused it, when it ends, fails or is dismissed. At most
// one playback is current. Main thread only.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Classes/VideoPlayer.h"
#include "Host/UIKit/GestureRecognizer.h"
#include "Host/UIKit/ViewController.h"

inline constexpr const char* kVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* kVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

// Ends at once when a touch goes down, so any touch on the movie sends its action.
class UICancelGestureRecognizer : public host::uikit::TapGestureRecognizer
{
public:
    void TouchesBegan() override { SetState(kEnded); }
};

// The full-screen player's controller.
class PlayerViewController : public host::uikit::ViewController
{
public:
    bool showsPlaybackControls = true;
    std::string backgroundColor;
    std::string videoGravity = kVideoGravityResizeAspect;
    bool allowsPictureInPicturePlayback = true;
    std::shared_ptr<host::avfoundation::Player> player;
    // The status bar hides while the current movie shows no controls.
    bool PrefersStatusBarHidden() const override;
};

class AVKitVideoPlayback : public VideoPlayerDelegate, public std::enable_shared_from_this<AVKitVideoPlayback>
{
public:
    ~AVKitVideoPlayback() override;

    void initAndPlay(const std::optional<host::foundation::Url>& url, const std::string& bgColor, bool showControls,
                     const std::string& videoGravity, bool cancelOnTouch);
    // A touch on the movie (gesture state 3: ended).
    void handleTap(int state);
    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override { finish(); }
    void onPlayerError(const std::string&) override { finish(); }
    void onPlayerTryResume();
    // The controller went away: the movie is over.
    void controllerDismissed();
    void finish();

    const std::shared_ptr<PlayerViewController>& videoViewController() const { return _videoViewController; }
    const std::shared_ptr<VideoPlayer>& videoPlayer() const { return _videoPlayer; }

    // Where the movie is presented and what size it is fitted to; the shell's by default.
    std::function<std::shared_ptr<host::uikit::ViewController>()> topMostController;
    std::function<host::quartzcore::Size()> rootViewSize;

private:
    void actuallyStartTheMovie(const std::optional<host::foundation::Url>& url);

    std::recursive_mutex _lock;
    std::shared_ptr<PlayerViewController> _videoViewController;
    std::shared_ptr<VideoPlayer> _videoPlayer;
    std::weak_ptr<host::uikit::ViewController> _presenter;
    std::string _bgColor;
    std::string _videoGravity;
    bool _showControls = true;
    bool _cancelOnTouch = false;
    bool _pausedEngine = false;
};

// Starts a movie as the current playback.
std::shared_ptr<AVKitVideoPlayback> ShellPlayFullScreenMovie(const std::optional<host::foundation::Url>& url, const std::string& bgColor,
                                                             bool showControls, const std::string& videoGravity, bool cancelOnTouch);
bool ShellFullScreenVideoPlaying();
// Asks the current playback to resume; false when there is none.
bool ShellResumeFullScreenVideo();
const std::shared_ptr<AVKitVideoPlayback>& ShellCurrentFullScreenVideo();
