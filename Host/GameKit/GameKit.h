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

struct Achievement
{
    std::string identifier;
    double percentComplete = 0;
    bool completed = false;
    bool hidden = false;
    int64_t lastReportedDate = 0;
    bool showsCompletionBanner = false;
};

struct AchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    std::optional<Photo> image;
};

struct Score
{
    std::string leaderboardIdentifier;
    int64_t value = 0;
    int64_t date = 0;
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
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
    // Achievements and scores the server holds; a set error fails that kind of call.
    std::vector<Achievement> achievements;
    std::vector<AchievementDescription> descriptions;
    std::vector<Score> scores;
    std::string achievementError;
    std::string scoreError;
    // What the app reported, and how many calls reached the server.
    std::vector<Achievement> reportedAchievements;
    std::vector<Score> reportedScores;
    int achievementLoads = 0;
    int resets = 0;
    // Leaderboard titles by identifier.
    std::vector<std::pair<std::string, std::string>> leaderboardTitles;
};

// What a leaderboard load gives besides its scores.
struct LeaderboardResult
{
    std::optional<Score> localPlayerScore;
    int64_t maxRange = 0;
    std::string title;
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
void LoadAchievements(std::function<void(std::vector<Achievement>, std::string)> completion);
void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescription>, std::string)> completion);
// The image of an achievement description.
void LoadAchievementImage(const std::string& identifier, std::function<void(std::optional<Photo>, std::string)> completion);
void ReportAchievements(const std::vector<Achievement>& achievements, std::function<void(std::string)> completion);
void ResetAchievements(std::function<void(std::string)> completion);
void ReportScores(const std::vector<Score>& scores, std::function<void(std::string)> completion);
// The scores of a leaderboard, best first, ranks from 1, within `rangeStart` and `rangeLength`.
void LoadScores(const std::string& leaderboard, int rangeStart, int rangeLength, std::function<void(std::vector<Score>, std::string)> completion);
// A leaderboard's scores, optionally only those of `playerIDs`, with the local player's score,
// the number of scores and the title.
void LoadLeaderboard(const std::string& leaderboard, const std::vector<std::string>& playerIDs, int rangeStart, int rangeLength,
                     std::function<void(std::vector<Score>, LeaderboardResult, std::string)> completion);
// Returns once every completion started so far has run.
void WaitForGameKit();
}
