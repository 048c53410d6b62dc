#pragma once
// The native half of the scripts' Game Center platform: sign-in, the local player, and friends
// and other players with their photos, over GameKit. Results reach the managed platform class by
// method name: at once, or queued and run one per frame by ExecuteGameCenterCallbacks. GameKit's
// completions may come on any thread; each hops to the main thread before it makes a texture or
// calls managed code. Main thread only, but for those completions.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/UIKit/ViewController.h"

// A managed object (texture, callback); held strongly while an entry needs it.
using GameCenterObject = std::shared_ptr<void>;

struct GcUserProfileData
{
    std::optional<std::string> userName;
    std::optional<std::string> userID;
    int32_t isFriend = 0;
    GameCenterObject image;
};

// What the managed side offers this part.
struct GameCenterManagedSide
{
    // Runs the named static method of the platform class with its arguments (int, optional
    // string, GameCenterObject or GcUserProfileData).
    std::function<void(const char* method, const std::vector<std::any>& arguments)> invoke;
    // Runs the named method of a managed object (a leaderboard).
    std::function<void(const GameCenterObject& object, const char* method, const std::vector<std::any>& arguments)> invokeOn;
    std::function<GameCenterObject(int width, int height, int format)> createRuntimeTexture2D;
    std::function<bool(const GameCenterObject& texture, const std::vector<uint8_t>& png)> loadImageIntoTexture;
    std::function<void(bool focused)> setPlayerFocus;
};
void SetGameCenterManagedSide(GameCenterManagedSide side);
const GameCenterManagedSide& GameCenterManagedSideInUse();

namespace host::gamekit
{
struct Photo;
}
// For the achievement and leaderboard half: the immediate call, the queued call, the hop to the
// main thread, and a texture from a photo.
void GameCenterInvoke(const char* method, std::vector<std::any> arguments);
void GameCenterQueue(const char* method, std::vector<std::any> arguments);
void GameCenterOnMain(std::function<void()> work);
GameCenterObject GameCenterPhotoTexture(const host::gamekit::Photo& photo);

// The system's sign-in view, as GameKit hands it to the sign-in handler (the host names it). It is
// presented on the shell's root view controller while it shows.
class GameCenterSignInViewController : public host::uikit::ViewController
{
public:
    explicit GameCenterSignInViewController(std::string viewName) : name(std::move(viewName)) {}
    std::string name;
};
// The sign-in view showing, if any.
std::shared_ptr<GameCenterSignInViewController> GameCenterShownSignInView();

void GameCenterAuthenticate();
bool GameCenterGetAuthenticated();
std::string GameCenterUserName();
std::string GameCenterUserID();
bool GameCenterIsUnderage();
GameCenterObject GameCenterGetUserImage();
void GameCenterLoadFriends(GameCenterObject callback);
void GameCenterLoadUsers(const std::vector<std::string>& identifiers, GameCenterObject callback);
// Runs the oldest queued call, if any (once per frame).
void ExecuteGameCenterCallbacks();
// Forgets the state and the queue (tests).
void ResetGameCenter();
