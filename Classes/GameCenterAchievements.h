#pragma once
// Game Center achievements and scores for the scripts: descriptions with their images, progress
// through a local cache that refuses reports that would not raise an achievement, reset, and
// scores reported and loaded with their 64-bit values split in two 32-bit halves. Main thread
// only; GameKit's completions hop to it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/GameCenter.h"
#include "Host/UIKit/ViewController.h"

struct GcAchievementDescriptionData
{
    std::optional<std::string> identifier;
    std::optional<std::string> title;
    GameCenterObject image;
    std::optional<std::string> achievedDescription;
    std::optional<std::string> unachievedDescription;
    int32_t hidden = 0;
    int32_t points = 0;
};

struct GcAchievementData
{
    std::optional<std::string> identifier;
    double percentComplete = 0;
    int32_t completed = 0;
    int32_t hidden = 0;
    int32_t lastReportedDate = 0;
};

struct GcScoreData
{
    std::optional<std::string> leaderboardIdentifier;
    int32_t valueLow = 0;
    int32_t valueHigh = 0;
    int32_t date = 0;
    std::optional<std::string> formattedValue;
    std::optional<std::string> playerID;
    int32_t rank = 0;
};

// The two halves of a score as managed code reads them.
void SplitScoreValue(int64_t value, int32_t& low, int32_t& high);

void GameCenterLoadAchievementDescriptions(GameCenterObject callback);
void GameCenterLoadAchievements(GameCenterObject callback);
void GameCenterReportProgress(const std::string& identifier, double percent, GameCenterObject callback);
void GameCenterResetAllAchievements();
void GameCenterShowDefaultAchievementBanner(bool show);
void GameCenterReportScore(int64_t score, const std::string& leaderboard, GameCenterObject callback);
void GameCenterLoadScores(const std::string& leaderboard, GameCenterObject callback);
// The native partner of a managed leaderboard: alive from its load to Dispose.
struct GcLeaderboardRecord
{
    GameCenterObject managed;
    bool created = false;
    bool loading = false;
};
GcLeaderboardRecord* GcLeaderboardLoadScores(GameCenterObject leaderboard, const std::string& identifier, int timeScope, int playerScope,
                                             const std::vector<std::string>* playerIDs, int rangeStart, int rangeLength,
                                             GameCenterObject callback);
bool GcLeaderboardLoading(const GcLeaderboardRecord* record);
// The record's load may still be running: it finds the record gone and calls nothing.
void GcLeaderboardDispose(GcLeaderboardRecord* record);

// Forgets the cache and the banner setting (tests).
void ResetGameCenterAchievements();

// GameKit's own screens, over the root view controller; the player loses the focus while one shows.
class GameCenterViewController : public host::uikit::ViewController
{
public:
    // 0 leaderboards, 1 achievements.
    int viewState = 0;
    std::string leaderboardIdentifier;
    int leaderboardTimeScope = 0;
};
void GameCenterShowAchievementsUI();
// No identifier: every leaderboard, all time (scope 2).
void GameCenterShowLeaderboardUI(const std::string& identifier, int timeScope);
// The screen's Done: it goes and the player has the focus again.
void GameCenterViewControllerDidFinish();
// The screen showing, if any.
std::shared_ptr<GameCenterViewController> GameCenterShownScreen();
