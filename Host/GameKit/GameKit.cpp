#include "Host/GameKit/GameKit.h"

#include <mutex>

#include "Host/Foundation/OperationQueue.h"

namespace host::gamekit
{
namespace
{
struct Fake
{
    std::mutex mutex;
    GameKitState state;
    AuthenticateHandler handler;
};

Fake& TheFake()
{
    static Fake fake;
    return fake;
}

foundation::OperationQueue& CompletionQueue()
{
    static foundation::OperationQueue queue("host.gamekit.completions", 2);
    return queue;
}
}

GameKitState& FakeGameKit()
{
    return TheFake().state;
}

void ResetFakeGameKit()
{
    WaitForGameKit();
    std::lock_guard lock(TheFake().mutex);
    TheFake().state = {};
    TheFake().handler = nullptr;
}

bool LoadGameKit()
{
    std::lock_guard lock(TheFake().mutex);
    return TheFake().state.frameworkPresent;
}

void SetAuthenticateHandler(AuthenticateHandler handler)
{
    std::lock_guard lock(TheFake().mutex);
    TheFake().handler = std::move(handler);
}

void DriveAuthentication(const std::optional<std::string>& viewController, bool authenticated, const std::string& error)
{
    AuthenticateHandler handler;
    {
        std::lock_guard lock(TheFake().mutex);
        TheFake().state.authenticated = authenticated;
        handler = TheFake().handler;
    }
    if (handler)
        CompletionQueue().AddOperation([handler, viewController, error] { handler(viewController, error); });
}

void LoadFriendPlayers(std::function<void(std::vector<Player>)> completion)
{
    std::vector<Player> friends;
    {
        std::lock_guard lock(TheFake().mutex);
        friends = TheFake().state.friends;
    }
    CompletionQueue().AddOperation([completion, friends] { completion(friends); });
}

void LoadPlayersForIdentifiers(const std::vector<std::string>& identifiers, std::function<void(std::vector<Player>, std::string)> completion)
{
    std::vector<Player> found;
    {
        std::lock_guard lock(TheFake().mutex);
        for (const std::string& identifier : identifiers)
            for (const Player& player : TheFake().state.players)
                if (player.playerID == identifier)
                    found.push_back(player);
    }
    CompletionQueue().AddOperation([completion, found] { completion(found, found.empty() ? "No such players" : ""); });
}

void LoadPhoto(const std::string& playerID, std::function<void(std::optional<Photo>, std::string)> completion)
{
    std::optional<Photo> photo;
    {
        std::lock_guard lock(TheFake().mutex);
        const GameKitState& state = TheFake().state;
        if (playerID.empty())
            photo = state.localPhoto;
        for (const auto* list : {&state.friends, &state.players})
            for (const Player& player : *list)
                if (!playerID.empty() && player.playerID == playerID && player.photo)
                    photo = player.photo;
    }
    CompletionQueue().AddOperation([completion, photo] { completion(photo, photo ? "" : "The photo could not be loaded."); });
}

void WaitForGameKit()
{
    CompletionQueue().WaitUntilAllOperationsAreFinished();
}
}
