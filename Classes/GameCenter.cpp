/*
 * Signs the local player in and loads friends and other players through GameKit, passing the
 * results to managed code by method name. State sits in one GameCenterState, reached through
 * GameCenterShared(). GameKit completions go through OnMain before they touch that state, make
 * textures or call managed code. Profile records and photos are sent at once with Invoke, while
 * the closing callback of a load is put in a queue. ExecuteGameCenterCallbacks takes one entry
 * from it per call, so scripts hear of the end after the data has arrived.
 */
#include "Classes/GameCenter.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <set>

#include "Classes/OrvanAppController.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/GameKit/GameKit.h"

namespace
{
constexpr int kPlaceholderSize = 76;
constexpr int kTextureFormatRGBA32 = 5;

struct QueuedCall
{
    // A bare pointer, so the text must outlive the entry; string literals do.
    const char* method;
    // Holds shared pointers to managed callbacks, which keeps them alive until the entry is
    // popped.
    std::vector<std::any> arguments;
};

struct GameCenterState
{
    GameCenterManagedSide managed;
    // Empty until the first Supported() call. A failed load is remembered too, so GameKit is not
    // tried again before ResetGameCenter().
    std::optional<bool> supported;
    GameCenterObject localPlayerImage;
    // True from the moment a sign-in view is shown until the handler is next called without one;
    // it tells whether the focus has to be given back.
    bool presenting = false;
    // The sign-in view and the controller it went on; with no root view controller the view is
    // not shown, but the focus still moves.
    std::shared_ptr<GameCenterSignInViewController> signInView;
    std::weak_ptr<host::uikit::ViewController> signInPresenter;
    // Recursive because ExecuteGameCenterCallbacks holds it while a managed call runs, and that
    // call may queue more on the same thread.
    std::recursive_mutex queueMutex;
    std::deque<QueuedCall> queue;
};

GameCenterState& GameCenterShared()
{
    static GameCenterState state;
    return state;
}

bool Supported()
{
    GameCenterState& state = GameCenterShared();
    if (!state.supported)
        state.supported = host::gamekit::LoadGameKit();
    return *state.supported;
}

// Drops the call when no managed side is installed.
void Invoke(const char* method, std::vector<std::any> arguments)
{
    if (GameCenterShared().managed.invoke)
        GameCenterShared().managed.invoke(method, arguments);
}

void Queue(const char* method, std::vector<std::any> arguments)
{
    std::lock_guard lock(GameCenterShared().queueMutex);
    GameCenterShared().queue.push_back({method, std::move(arguments)});
}

// GameKit may call back on any thread; managed code and textures belong to the main thread.
void OnMain(std::function<void()> work)
{
    host::foundation::RunLoop::Main().DispatchAsync(std::move(work));
}

// Null when the managed side offers no way to make textures, so users of the image must accept
// null.
GameCenterObject Placeholder()
{
    const auto& create = GameCenterShared().managed.createRuntimeTexture2D;
    return create ? create(kPlaceholderSize, kPlaceholderSize, kTextureFormatRGBA32) : nullptr;
}

GameCenterObject PhotoTexture(const host::gamekit::Photo& photo)
{
    const auto& create = GameCenterShared().managed.createRuntimeTexture2D;
    GameCenterObject texture = create ? create(photo.width, photo.height, kTextureFormatRGBA32) : nullptr;
    if (texture && GameCenterShared().managed.loadImageIntoTexture)
        GameCenterShared().managed.loadImageIntoTexture(texture, photo.png);
    return texture;
}

// A photo that came is used even when an error came with it; none leaves the placeholder.
GameCenterObject PhotoResult(const std::optional<host::gamekit::Photo>& photo)
{
    return photo ? PhotoTexture(*photo) : Placeholder();
}

using IsFriend = std::function<bool(const host::gamekit::Player&)>;

// Sends the player count, then one record per player with a placeholder image, and later each
// photo by its index. Photos may arrive in any order, since the index picks the slot. The
// completion runs once, after the last photo load has ended, whether or not it brought a picture.
void ProcessUsers(const std::vector<host::gamekit::Player>& players, bool friends, std::function<void()> completion, IsFriend isFriend)
{
    const int count = static_cast<int>(players.size());
    Invoke(friends ? "ClearFriends" : "ClearUsers", {count});
    // Shared because the photo callbacks can outlive this call.
    auto loaded = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < count; ++i)
    {
        const host::gamekit::Player& player = players[static_cast<size_t>(i)];
        GcUserProfileData record;
        // An empty alias or identifier leaves its optional unset, so managed code sees no value
        // instead of an empty one.
        if (!player.alias.empty())
            record.userName = player.alias;
        if (!player.playerID.empty())
            record.userID = player.playerID;
        record.isFriend = isFriend(player) ? 1 : 0;
        record.image = Placeholder();
        Invoke(friends ? "SetFriends" : "SetUser", {record, i});
        host::gamekit::LoadPhoto(player.playerID, [friends, i, count, loaded, completion](std::optional<host::gamekit::Photo> photo, std::string) {
            OnMain([friends, i, count, loaded, completion, photo] {
                Invoke(friends ? "SetFriendImage" : "SetUserImage", {PhotoResult(photo), i});
                // With three players fetch_add returns 0, 1 and 2 in turn; only 2 + 1 equals the
                // count, so the last photo to arrive fires the completion.
                if (loaded->fetch_add(1) + 1 == count)
                    completion();
            });
        });
    }
    // With no players no photo callback will come, so the completion has to be run here.
    if (count == 0)
        completion();
}

void LoadFriends(std::function<void()> completion)
{
    host::gamekit::LoadFriendPlayers([completion](std::vector<host::gamekit::Player> players) {
        OnMain([completion, players] { ProcessUsers(players, true, completion, [](const host::gamekit::Player&) { return true; }); });
    });
}

// Every path ends in the completion, so a script is not left waiting. With no identifiers, an
// error or an empty result, it runs without a Clear call, and the managed list stays as it was.
void LoadUserIds(const std::vector<std::string>& identifiers, bool friends, std::function<void()> completion)
{
    if (identifiers.empty())
        return completion();
    host::gamekit::LoadPlayersForIdentifiers(identifiers, [friends, completion](std::vector<host::gamekit::Player> players, std::string error) {
        OnMain([friends, completion, players, error] {
            if (!error.empty() || players.empty())
                return completion();
            if (friends)
                return ProcessUsers(players, true, completion, [](const host::gamekit::Player&) { return true; });
            // Without friend-player support the flag each player carries decides. Otherwise the
            // friend list is loaded as a second step and players are matched by identifier.
            if (!host::gamekit::FakeGameKit().supportsFriendPlayers)
                return ProcessUsers(players, false, completion, [](const host::gamekit::Player& player) { return player.isFriend; });
            host::gamekit::LoadFriendPlayers([players, completion](std::vector<host::gamekit::Player> friendList) {
                OnMain([players, completion, friendList] {
                    std::set<std::string> friendIDs;
                    for (const host::gamekit::Player& each : friendList)
                        friendIDs.insert(each.playerID);
                    ProcessUsers(players, false, completion,
                                 [friendIDs](const host::gamekit::Player& player) { return friendIDs.count(player.playerID) != 0; });
                });
            });
        });
    });
}
}

void GameCenterInvoke(const char* method, std::vector<std::any> arguments)
{
    Invoke(method, std::move(arguments));
}

void GameCenterQueue(const char* method, std::vector<std::any> arguments)
{
    Queue(method, std::move(arguments));
}

void GameCenterOnMain(std::function<void()> work)
{
    OnMain(std::move(work));
}

GameCenterObject GameCenterPhotoTexture(const host::gamekit::Photo& photo)
{
    return PhotoTexture(photo);
}

const GameCenterManagedSide& GameCenterManagedSideInUse()
{
    return GameCenterShared().managed;
}

// Replaces the whole table. References from GameCenterManagedSideInUse() see the new functions,
// and there is no lock, so call it on the main thread.
void SetGameCenterManagedSide(GameCenterManagedSide side)
{
    GameCenterShared().managed = std::move(side);
}

namespace
{
void CloseSignInView()
{
    GameCenterState& state = GameCenterShared();
    // Moving the pointer out empties the state first, so a second close finds nothing to dismiss.
    // The presenter is touched only if it still shows this very view.
    std::shared_ptr<GameCenterSignInViewController> view = std::move(state.signInView);
    if (std::shared_ptr<host::uikit::ViewController> presenter = state.signInPresenter.lock();
        view && presenter && presenter->PresentedViewController() == view)
        presenter->SetPresentedViewController(nullptr);
    state.signInPresenter.reset();
}

void ShowSignInView(const std::string& name)
{
    GameCenterState& state = GameCenterShared();
    // There is room for one view and one presenter, so the previous pair must be closed before
    // both are overwritten.
    CloseSignInView();
    state.signInView = std::make_shared<GameCenterSignInViewController>(name);
    std::shared_ptr<host::uikit::ViewController> root = ShellRootViewController();
    if (root)
        root->SetPresentedViewController(state.signInView);
    state.signInPresenter = root;
}
}

std::shared_ptr<GameCenterSignInViewController> GameCenterShownSignInView()
{
    return GameCenterShared().signInView;
}

// Answers at once when GameKit is unavailable or the player is already signed in. Otherwise it
// installs a handler that may run several times: a call with a view shows it and reports nothing
// yet, and a later call without one queues the outcome.
void GameCenterAuthenticate()
{
    if (!Supported())
        return Invoke("AuthenticateCallbackWrapper", {0, std::optional<std::string>("GameCenter is not supported")});
    if (host::gamekit::FakeGameKit().authenticated)
        return Invoke("AuthenticateCallbackWrapper", {1, std::optional<std::string>()});
    host::gamekit::SetAuthenticateHandler([](const std::optional<std::string>& viewController, const std::string& error) {
        OnMain([viewController, error] {
            GameCenterState& state = GameCenterShared();
            if (viewController)
            {
                ShowSignInView(*viewController);
                state.presenting = true;
                if (state.managed.setPlayerFocus)
                    state.managed.setPlayerFocus(false);
                return;
            }
            // Focus is given back only if a view took it; a sign-in that needed no view leaves the
            // focus alone.
            if (state.presenting)
            {
                // The sign-in is over: the system has closed its view.
                CloseSignInView();
                if (state.managed.setPlayerFocus)
                    state.managed.setPlayerFocus(true);
                state.presenting = false;
            }
            if (!host::gamekit::FakeGameKit().authenticated)
                return Queue("AuthenticateCallbackWrapper", {0, std::optional<std::string>(error)});
            // Success is queued after the photo load ends, so localPlayerImage has been assigned
            // before scripts hear of the sign-in.
            host::gamekit::LoadPhoto("", [](std::optional<host::gamekit::Photo> photo, std::string) {
                OnMain([photo] {
                    GameCenterShared().localPlayerImage = PhotoResult(photo);
                    Queue("AuthenticateCallbackWrapper", {1, std::optional<std::string>()});
                });
            });
        });
    });
}

bool GameCenterGetAuthenticated()
{
    return Supported() && host::gamekit::FakeGameKit().authenticated;
}

std::string GameCenterUserName()
{
    return Supported() ? host::gamekit::FakeGameKit().alias : std::string();
}

std::string GameCenterUserID()
{
    return Supported() ? host::gamekit::FakeGameKit().playerID : std::string();
}

bool GameCenterIsUnderage()
{
    return Supported() && host::gamekit::FakeGameKit().underage;
}

// The stored image is used only while the player is signed in. Otherwise a new placeholder is made
// and replaces it.
GameCenterObject GameCenterGetUserImage()
{
    if (GameCenterGetAuthenticated() && GameCenterShared().localPlayerImage)
        return GameCenterShared().localPlayerImage;
    GameCenterShared().localPlayerImage = Placeholder();
    return GameCenterShared().localPlayerImage;
}

void GameCenterLoadFriends(GameCenterObject callback)
{
    LoadFriends([callback] { Queue("TriggerFriendsCallbackWrapper", {callback, 1}); });
}

void GameCenterLoadUsers(const std::vector<std::string>& identifiers, GameCenterObject callback)
{
    LoadUserIds(identifiers, false, [callback] { Queue("TriggerUsersCallbackWrapper", {callback}); });
}

void ExecuteGameCenterCallbacks()
{
    GameCenterState& state = GameCenterShared();
    std::lock_guard lock(state.queueMutex);
    if (state.queue.empty())
        return;
    // The call may queue more; it runs with the lock held, and its entry goes after it.
    QueuedCall call = state.queue.front();
    Invoke(call.method, call.arguments);
    // If the queue holds A and A queues B, it is now A, B; popping the front removes A, and B
    // waits for the next call.
    state.queue.pop_front();
}

// Lets go of the sign-in view without dismissing it. Completions still under way afterwards find
// no managed functions, so Invoke does nothing, but they can still add to the queue.
void ResetGameCenter()
{
    GameCenterState& state = GameCenterShared();
    std::lock_guard lock(state.queueMutex);
    state.queue.clear();
    state.supported.reset();
    state.localPlayerImage.reset();
    state.presenting = false;
    state.signInView.reset();
    state.signInPresenter.reset();
    state.managed = {};
}
