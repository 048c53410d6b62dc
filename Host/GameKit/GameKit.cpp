/*
 * Answers game service calls from one in-memory state guarded by a mutex. Each load or report
 * reads or updates that state on the calling thread, then queues the completion with its own
 * copies of the results, so later state changes don't alter an answer already queued. Errors set
 * in the state make the achievement and score calls fail with that text. WaitForGameKit drains the
 * queue, which lets a caller see the completions' effects and lets a reset start with none
 * pending.
 */
#include "Host/GameKit/GameKit.h"

#include <algorithm>
#include <mutex>

#include "Host/Foundation/OperationQueue.h"

namespace host::gamekit
{
namespace
{
// The mutex is not recursive, so code that holds it must not call another function here that locks
// it.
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
    // Resetting assigns into this same object, so a reference kept by the caller stays valid and
    // sees the cleared state.
    return TheFake().state;
}

void ResetFakeGameKit()
{
    // Waits before locking: a queued leaderboard completion takes the mutex itself, so waiting
    // with it held could block forever.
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

// Only stores the handler; nothing is called until DriveAuthentication runs.
void SetAuthenticateHandler(AuthenticateHandler handler)
{
    std::lock_guard lock(TheFake().mutex);
    TheFake().handler = std::move(handler);
}

void DriveAuthentication(const std::optional<std::string>& viewController, bool authenticated, const std::string& error)
{
    // The handler is copied under the lock and queued after it is released. Replacing the handler
    // later does not affect a call already queued, and with no handler the signed-in flag still
    // changes.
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
        // Results follow the order of the identifiers asked for. Unknown ones are skipped, and a
        // repeated identifier yields its player again.
        for (const std::string& identifier : identifiers)
            for (const Player& player : TheFake().state.players)
                if (player.playerID == identifier)
                    found.push_back(player);
    }
    // Finding some of the players counts as success; the error is set only when none was found,
    // which includes an empty request.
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
        // The search does not stop at a match, so when a player is in both lists with a photo, the
        // one from the players list wins. Entries without a photo never replace one already found.
        for (const auto* list : {&state.friends, &state.players})
            for (const Player& player : *list)
                if (!playerID.empty() && player.playerID == playerID && player.photo)
                    photo = player.photo;
    }
    CompletionQueue().AddOperation([completion, photo] { completion(photo, photo ? "" : "The photo could not be loaded."); });
}

void LoadAchievements(std::function<void(std::vector<Achievement>, std::string)> completion)
{
    std::lock_guard lock(TheFake().mutex);
    // Counted before the error is looked at, so failed loads count too.
    ++TheFake().state.achievementLoads;
    const std::string error = TheFake().state.achievementError;
    const std::vector<Achievement> list = error.empty() ? TheFake().state.achievements : std::vector<Achievement>{};
    CompletionQueue().AddOperation([completion, list, error] { completion(list, error); });
}

void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>, std::string)> completion)
{
    std::lock_guard lock(TheFake().mutex);
    const std::string error = TheFake().state.achievementError;
    const std::vector<AchievementDescription> list = error.empty() ? TheFake().state.descriptions : std::vector<AchievementDescription>{};
    CompletionQueue().AddOperation([completion, list, error] { completion(list, error); });
}

void LoadAchievementImage(const std::string& identifier, std::function<void(std::optional<Photo>, std::string)> completion)
{
    std::optional<Photo> image;
    {
        std::lock_guard lock(TheFake().mutex);
        // With duplicate identifiers the last description decides, even if it has no image.
        for (const AchievementDescription& each : TheFake().state.descriptions)
            if (each.identifier == identifier)
                image = each.image;
    }
    CompletionQueue().AddOperation([completion, image] { completion(image, image ? "" : "The image could not be loaded."); });
}

void ReportAchievements(const std::vector<Achievement>& achievements, std::function<void(std::string)> completion)
{
    std::lock_guard lock(TheFake().mutex);
    const std::string error = TheFake().state.achievementError;
    // A failing report records nothing; a successful one appends, so repeated reports pile up in
    // call order.
    if (error.empty())
        TheFake().state.reportedAchievements.insert(TheFake().state.reportedAchievements.end(), achievements.begin(), achievements.end());
    CompletionQueue().AddOperation([completion, error] { completion(error); });
}

void ResetAchievements(std::function<void(std::string)> completion)
{
    std::lock_guard lock(TheFake().mutex);
    // Counts the call even when it fails, and leaves the achievement lists as they are.
    ++TheFake().state.resets;
    const std::string error = TheFake().state.achievementError;
    CompletionQueue().AddOperation([completion, error] { completion(error); });
}

void ReportScores(const std::vector<Score>& scores, std::function<void(std::string)> completion)
{
    std::lock_guard lock(TheFake().mutex);
    const std::string error = TheFake().state.scoreError;
    // Scores reported here go to their own list and do not show up in LoadScores, which reads the
    // state's scores.
    if (error.empty())
        TheFake().state.reportedScores.insert(TheFake().state.reportedScores.end(), scores.begin(), scores.end());
    CompletionQueue().AddOperation([completion, error] { completion(error); });
}

void LoadScores(const std::string& leaderboard, int rangeStart, int rangeLength, std::function<void(std::vector<Score>, std::string)> completion)
{
    std::lock_guard lock(TheFake().mutex);
    const std::string error = TheFake().state.scoreError;
    std::vector<Score> found;
    if (error.empty())
    {
        for (const Score& score : TheFake().state.scores)
            if (score.leaderboardIdentifier == leaderboard)
                found.push_back(score);
        // Equal values keep their stored order but still get different ranks.
        std::stable_sort(found.begin(), found.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
        // Ranks are given before the range is cut, so they are places in the whole leaderboard.
        // With five scores, start 2 and length 2, the result holds ranks 2 and 3.
        for (size_t i = 0; i < found.size(); ++i)
            found[i].rank = static_cast<int32_t>(i + 1);
        // A start below 1 counts as 1. A start past the end removes every score, and a zero or
        // negative length leaves none.
        const size_t first = static_cast<size_t>(std::max(rangeStart, 1) - 1);
        found.erase(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(std::min(first, found.size())));
        if (found.size() > static_cast<size_t>(std::max(rangeLength, 0)))
            found.resize(static_cast<size_t>(std::max(rangeLength, 0)));
    }
    CompletionQueue().AddOperation([completion, found, error] { completion(found, error); });
}

void LoadLeaderboard(const std::string& leaderboard, const std::vector<std::string>& playerIDs, int rangeStart, int rangeLength,
                     std::function<void(std::vector<Score>, LeaderboardResult, std::string)> completion)
{
    // Asks for practically the whole leaderboard, because the player filter must come before the
    // range. The scores keep their overall ranks: players ranked 2 and 5 stay 2 and 5 after
    // filtering.
    LoadScores(leaderboard, 1, 1 << 30, [=](std::vector<Score> all, std::string error) {
        LeaderboardResult result;
        std::vector<Score> kept;
        {
            std::lock_guard lock(TheFake().mutex);
            for (const auto& [identifier, title] : TheFake().state.leaderboardTitles)
                if (identifier == leaderboard)
                    result.title = title;
            for (const Score& score : all)
            {
                // Checked before the filter, so the local player's score is given even when the
                // identifiers leave that player out. With several scores the last, and so the
                // lowest, is kept.
                if (score.playerID == TheFake().state.playerID)
                    result.localPlayerScore = score;
                if (playerIDs.empty() || std::find(playerIDs.begin(), playerIDs.end(), score.playerID) != playerIDs.end())
                    kept.push_back(score);
            }
        }
        // Counts the scores that pass the filter, before the range is cut: seven matches with
        // length 3 give 7 here and three scores.
        result.maxRange = static_cast<int64_t>(kept.size());
        const size_t first = static_cast<size_t>(std::max(rangeStart, 1) - 1);
        kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(std::min(first, kept.size())));
        if (kept.size() > static_cast<size_t>(std::max(rangeLength, 0)))
            kept.resize(static_cast<size_t>(std::max(rangeLength, 0)));
        // Runs after the lock is released, so the completion may call back into these functions.
        // On a score error the list is empty, but the title is still filled in.
        completion(kept, result, error);
    });
}

void WaitForGameKit()
{
    CompletionQueue().WaitUntilAllOperationsAreFinished();
}
}
