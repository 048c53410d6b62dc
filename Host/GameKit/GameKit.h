#pragma once
// A GameKit fake for the host: whether the framework is present, a local player whose sign-in
// the test or script drives, and players with photos. Completions run on a worker thread, as the
// platform's may, so callers must hop to the main thread themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host::gamekit
{
struct Photo
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> png;
};

struct Player
{
    std::string alias;
    std::string playerID;
    bool isFriend = false;
    // None: the photo load fails.
    std::optional<Photo> photo;
};

// The sign-in handler gets a view controller to show (a name here), or none, and an error text.
using AuthenticateHandler = std::function<void(const std::optional<std::string>& viewController, const std::string& error)>;

struct GameKitState
{
    bool frameworkPresent = true;
    bool authenticated = false;
    std::string alias;
    std::string playerID;
    bool underage = false;
    std::optional<Photo> localPhoto;
    bool supportsFriendPlayers = true;
    std::vector<Player> friends;
    // Players any identifier lookup may find.
    std::vector<Player> players;
};

GameKitState& FakeGameKit();
void ResetFakeGameKit();
// Whether the framework and its "GKLocalPlayer" class load.
bool LoadGameKit();

void SetAuthenticateHandler(AuthenticateHandler handler);
// The fake's side of a sign-in: calls the installed handler (on a worker thread).
void DriveAuthentication(const std::optional<std::string>& viewController, bool authenticated, const std::string& error);

void LoadFriendPlayers(std::function<void(std::vector<Player>)> completion);
void LoadPlayersForIdentifiers(const std::vector<std::string>& identifiers, std::function<void(std::vector<Player>, std::string)> completion);
// The photo of a player (or of the local player when `playerID` is empty).
void LoadPhoto(const std::string& playerID, std::function<void(std::optional<Photo>, std::string)> completion);
// Returns once every completion started so far has run.
void WaitForGameKit();
}
