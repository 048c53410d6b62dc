/*
 * Handles achievements, scores, leaderboards and the system's Game Center screens on top of the
 * helpers in GameCenter. Loaded data goes to managed code at once, while most outcomes are queued
 * for a later frame. Progress reports are checked against gAchievementCache, which is loaded first
 * if no load has succeeded yet. Leaderboard loads are tied to records in gLeaderboards, so a
 * completion can tell whether its record still exists. The cache, the records and the shown screen
 * have no lock, so they belong to the main thread, and completions hop there first.
 */
#include "Classes/GameCenterAchievements.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Classes/OrvanAppController.h"
#include "Host/Foundation/Log.h"
#include "Host/GameKit/GameKit.h"

namespace
{
// From the first successful load on; replaced by every successful load.
std::optional<std::map<std::string, host::gamekit::Achievement>> gAchievementCache;
// Copied into an achievement when it is reported, so a change affects later reports, not ones
// already sent.
bool gShowCompletionBanner = false;

// The optional is set even for empty text, so managed code gets an empty string here, not a
// missing one.
std::optional<std::string> Text(const std::string& text)
{
    return text;
}

// Builds the managed array and a new cache in one pass, then swaps the cache in whole, so
// achievements absent from this load disappear from it. If an identifier came twice, the array
// would keep both entries and the cache the later one.
std::vector<GcAchievementData> FillAchievements(const std::vector<host::gamekit::Achievement>& achievements)
{
    std::map<std::string, host::gamekit::Achievement> cache;
    std::vector<GcAchievementData> array(achievements.size());
    for (size_t i = 0; i < achievements.size(); ++i)
    {
        const host::gamekit::Achievement& each = achievements[i];
        host::foundation::Log("Nr %d: %s - %d - %lld\n", static_cast<int>(i), each.identifier.c_str(), each.completed ? 1 : 0,
                              static_cast<long long>(each.lastReportedDate));
        cache[each.identifier] = each;
        array[i] = {Text(each.identifier), each.percentComplete, each.completed ? 1 : 0, each.hidden ? 1 : 0,
                    static_cast<int32_t>(each.lastReportedDate)};
    }
    gAchievementCache = std::move(cache);
    return array;
}

// Needs gAchievementCache to be set, since it is dereferenced unchecked. A refused report calls
// the handler right away with false and does not reach GameKit; an accepted one answers after
// GameKit has replied.
void ReportWithCache(const std::string& identifier, double percent, std::function<void(bool)> handler)
{
    auto& cache = *gAchievementCache;
    auto found = cache.find(identifier);
    if (found != cache.end())
    {
        // Progress must rise. With 40 stored, 30 and 40 are refused and 55 goes on; with 100
        // stored everything is refused. Writing the test as a negated greater-than also refuses
        // NaN, which a plain less-or-equal would let through.
        if (found->second.percentComplete >= 100.0 || !(percent > found->second.percentComplete))
            return handler(false);
        found->second.showsCompletionBanner = gShowCompletionBanner;
        found->second.percentComplete = percent;
    }
    else
    {
        host::gamekit::Achievement made;
        made.identifier = identifier;
        made.percentComplete = percent;
        made.showsCompletionBanner = gShowCompletionBanner;
        // An identifier not seen before is taken at any percentage, even 0. Pointing found at the
        // new entry lets both branches share the report below.
        found = cache.emplace(identifier, made).first;
    }
    host::gamekit::ReportAchievements({found->second}, [handler](std::string error) {
        GameCenterOnMain([handler, error] { handler(error.empty()); });
    });
}

GcScoreData ScoreRecord(const host::gamekit::Score& score)
{
    GcScoreData record;
    record.leaderboardIdentifier = score.leaderboardIdentifier;
    SplitScoreValue(score.value, record.valueLow, record.valueHigh);
    record.date = static_cast<int32_t>(score.date);
    record.formattedValue = score.formattedValue;
    record.playerID = score.playerID;
    record.rank = score.rank;
    return record;
}
}

// Splits the 64-bit score into two 32-bit halves. 4294967298 gives low 2 and high 1, and -1 gives
// -1 in both. 4294967295 gives low -1 and high 0, so whoever joins the halves must read low as
// unsigned.
void SplitScoreValue(int64_t value, int32_t& low, int32_t& high)
{
    // Unsigned, so the shift below brings in zeros and not copies of the sign bit.
    const auto bits = static_cast<uint64_t>(value);
    low = static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu));
    high = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
}

// Sends the count, then each description with a null image, and later the images by index. The
// callback is queued once the last image load has ended.
void GameCenterLoadAchievementDescriptions(GameCenterObject callback)
{
    host::gamekit::LoadAchievementDescriptions([callback](std::vector<host::gamekit::AchievementDescription> list, std::string error) {
        GameCenterOnMain([callback, list, error] {
            if (!error.empty())
            {
                host::foundation::Log("Failed to load achievement descriptions %s\n", error.c_str());
                // Both calls are queued and run in this order on separate
                // ExecuteGameCenterCallbacks calls, so the list is cleared before the script hears
                // back.
                GameCenterQueue("ClearAchievementDescriptions", {0});
                return GameCenterQueue("TriggerAchievementDescriptionCallback", {callback});
            }
            const int count = static_cast<int>(list.size());
            GameCenterInvoke("ClearAchievementDescriptions", {count});
            auto finished = std::make_shared<std::atomic<int>>(0);
            for (int i = 0; i < count; ++i)
            {
                const host::gamekit::AchievementDescription& each = list[static_cast<size_t>(i)];
                GcAchievementDescriptionData record{Text(each.identifier), Text(each.title), nullptr, Text(each.achievedDescription),
                                                    Text(each.unachievedDescription), each.hidden ? 1 : 0, each.maximumPoints};
                GameCenterInvoke("SetAchievementDescription", {record, i});
                host::gamekit::LoadAchievementImage(each.identifier, [callback, i, count, finished](std::optional<host::gamekit::Photo> image, std::string error) {
                    GameCenterOnMain([callback, image, error, i, count, finished] {
                        if (error.empty() && image)
                            GameCenterInvoke("SetAchievementDescriptionImage", {GameCenterPhotoTexture(*image), i});
                        // Counted outside the image test, so a failed image still counts. With two
                        // descriptions and one failure, the second completion sees 1 + 1 == 2 and
                        // queues the callback.
                        if (finished->fetch_add(1) + 1 == count)
                            GameCenterQueue("TriggerAchievementDescriptionCallback", {callback});
                    });
                });
            }
            // An empty list starts no image load, so nothing else would queue the callback.
            if (count == 0)
                GameCenterQueue("TriggerAchievementDescriptionCallback", {callback});
        });
    });
}

// A failed load still calls back, with an empty array, and leaves an existing cache untouched.
void GameCenterLoadAchievements(GameCenterObject callback)
{
    host::gamekit::LoadAchievements([callback](std::vector<host::gamekit::Achievement> list, std::string error) {
        GameCenterOnMain([callback, list, error] {
            std::vector<GcAchievementData> array;
            if (!error.empty())
                host::foundation::Log("Failed to load achievements %s\n", error.c_str());
            else
                array = FillAchievements(list);
            GameCenterInvoke("AchievementCallbackWrapper", {callback, array});
        });
    });
}

// Reports directly when the cache exists. Otherwise the achievements are loaded first, because a
// rise can only be judged against the stored percentages.
void GameCenterReportProgress(const std::string& identifier, double percent, GameCenterObject callback)
{
    auto handler = [callback](bool success) { GameCenterQueue("ProgressCallbackWrapper", {callback, success ? 1 : 0}); };
    if (gAchievementCache)
        return ReportWithCache(identifier, percent, handler);
    host::gamekit::LoadAchievements([identifier, percent, handler](std::vector<host::gamekit::Achievement> list, std::string error) {
        GameCenterOnMain([identifier, percent, handler, list, error] {
            // The cache stays unset here, so the next report tries the load again.
            if (!error.empty())
                return handler(false);
            // Another load may have filled the cache while this one ran. If two first reports
            // start together, for A at 20 and B at 30, the first to finish fills the cache and
            // records its progress; refilling it from the second list could lose that.
            if (!gAchievementCache)
            {
                std::map<std::string, host::gamekit::Achievement> cache;
                for (const host::gamekit::Achievement& each : list)
                    cache[each.identifier] = each;
                gAchievementCache = std::move(cache);
            }
            ReportWithCache(identifier, percent, handler);
        });
    });
}

void GameCenterResetAllAchievements()
{
    host::gamekit::ResetAchievements([](std::string error) {
        GameCenterOnMain([error] { GameCenterQueue("TriggerResetAchievementCallback", {error.empty() ? 1 : 0}); });
    });
}

void GameCenterShowDefaultAchievementBanner(bool show)
{
    gShowCompletionBanner = show;
}

void GameCenterReportScore(int64_t score, const std::string& leaderboard, GameCenterObject callback)
{
    host::gamekit::Score made;
    made.leaderboardIdentifier = leaderboard;
    made.value = score;
    host::gamekit::ReportScores({made}, [callback](std::string error) {
        GameCenterOnMain([callback, error] { GameCenterQueue("ScoreCallbackWrapper", {callback, error.empty() ? 1 : 0}); });
    });
}

// The callback runs on failure too, with an empty array.
void GameCenterLoadScores(const std::string& leaderboard, GameCenterObject callback)
{
    host::gamekit::LoadScores(leaderboard, 1, 1, [callback](std::vector<host::gamekit::Score> scores, std::string error) {
        GameCenterOnMain([callback, scores, error] {
            std::vector<GcScoreData> array;
            if (!error.empty())
                host::foundation::Log("Failed to load scores %s\n", error.c_str());
            else
                for (size_t i = 0; i < scores.size(); ++i)
                {
                    host::foundation::Log("Nr %d: %s - %s - %lld\n", static_cast<int>(i), scores[i].playerID.c_str(),
                                          scores[i].formattedValue.c_str(), static_cast<long long>(scores[i].date));
                    array.push_back(ScoreRecord(scores[i]));
                }
            GameCenterInvoke("ScoreLoaderCallbackWrapper", {callback, array});
        });
    });
}

namespace
{
// The records alive; a load's completion checks its record is still here.
std::set<GcLeaderboardRecord*> gLeaderboards;
}

// Returns a record at once and fills in the managed leaderboard when the load ends. The caller
// owns the record and must give it back through GcLeaderboardDispose. On an error the setters are
// skipped and the callback is queued with 0.
GcLeaderboardRecord* GcLeaderboardLoadScores(GameCenterObject leaderboard, const std::string& identifier, int, int,
                                             const std::vector<std::string>* playerIDs, int rangeStart, int rangeLength,
                                             GameCenterObject callback)
{
    // A null list counts as no identifiers.
    const std::vector<std::string> ids = playerIDs ? *playerIDs : std::vector<std::string>{};
    // With player identifiers the leaderboard exists only once the players are loaded.
    auto* record = new GcLeaderboardRecord{leaderboard, ids.empty(), true};
    // Registered before the load starts, as the completion drops its result for a record that is
    // not in the set.
    gLeaderboards.insert(record);
    host::gamekit::LoadLeaderboard(identifier, ids, rangeStart, rangeLength,
                                   [record, callback](std::vector<host::gamekit::Score> scores, host::gamekit::LeaderboardResult result, std::string error) {
        GameCenterOnMain([record, callback, scores, result, error] {
            // The pointer is looked up here before it is followed. Once the record is disposed,
            // nothing is sent, not even the callback.
            if (!gLeaderboards.count(record))
                return;
            record->created = true;
            record->loading = false;
            const GameCenterManagedSide& side = GameCenterManagedSideInUse();
            if (!error.empty())
            {
                host::foundation::Log("Failed to load scores %s\n", error.c_str());
                return GameCenterQueue("LeaderboardCallbackWrapper", {callback, 0});
            }
            std::vector<GcScoreData> array;
            for (size_t i = 0; i < scores.size(); ++i)
            {
                host::foundation::Log("Nr %d: %s - %s - %lld\n", static_cast<int>(i), scores[i].playerID.c_str(),
                                      scores[i].formattedValue.c_str(), static_cast<long long>(scores[i].date));
                array.push_back(ScoreRecord(scores[i]));
            }
            // The setters run now and the callback is queued after them, so the leaderboard holds
            // its scores by the time the script is told.
            if (side.invokeOn)
            {
                side.invokeOn(record->managed, "SetScores", {array});
                if (result.localPlayerScore)
                    side.invokeOn(record->managed, "SetLocalScore", {ScoreRecord(*result.localPlayerScore)});
                side.invokeOn(record->managed, "SetMaxRange", {result.maxRange});
                side.invokeOn(record->managed, "SetTitle", {std::optional<std::string>(result.title)});
            }
            GameCenterQueue("LeaderboardCallbackWrapper", {callback, 1});
        });
    });
    return record;
}

// False for null, and also while created is unset, so a load still waiting for its players does
// not read as loading.
bool GcLeaderboardLoading(const GcLeaderboardRecord* record)
{
    return record && record->created && record->loading;
}

void GcLeaderboardDispose(GcLeaderboardRecord* record)
{
    // erase returns 0 for a pointer that is not registered, so null and an already disposed record
    // are ignored. Removing it also makes a pending completion give up.
    if (record && gLeaderboards.erase(record))
        delete record;
}

// Leaderboard records and a shown screen are left as they are.
void ResetGameCenterAchievements()
{
    gAchievementCache.reset();
    gShowCompletionBanner = false;
}

namespace
{
// The screen showing and the controller it was presented on.
std::shared_ptr<GameCenterViewController> gShownScreen;
// Weak, so a shown screen does not keep its presenter alive.
std::weak_ptr<host::uikit::ViewController> gScreenPresenter;

void ShowScreen(std::shared_ptr<GameCenterViewController> screen)
{
    // The old screen must be finished first: that call empties both globals and gives the focus
    // back, which would undo the steps below if it came after them.
    if (gShownScreen)
        GameCenterViewControllerDidFinish();
    std::shared_ptr<host::uikit::ViewController> root = ShellRootViewController();
    if (root)
        root->SetPresentedViewController(screen);
    // With no root controller the screen is not presented, yet it is still stored and the focus
    // still taken, so GameCenterViewControllerDidFinish() is needed to return it.
    gScreenPresenter = root;
    gShownScreen = std::move(screen);
    if (const auto& focus = GameCenterManagedSideInUse().setPlayerFocus)
        focus(false);
}
}

void GameCenterShowAchievementsUI()
{
    auto screen = std::make_shared<GameCenterViewController>();
    screen->viewState = 1;
    ShowScreen(std::move(screen));
}

void GameCenterShowLeaderboardUI(const std::string& identifier, int timeScope)
{
    auto screen = std::make_shared<GameCenterViewController>();
    screen->viewState = 0;
    // Without an identifier the time scope is ignored as well, and both fields keep their
    // defaults.
    if (!identifier.empty())
    {
        screen->leaderboardIdentifier = identifier;
        screen->leaderboardTimeScope = timeScope;
    }
    ShowScreen(std::move(screen));
}

void GameCenterViewControllerDidFinish()
{
    // Moving the screen out first makes a repeated call return early, so the focus is given back
    // once per screen.
    std::shared_ptr<GameCenterViewController> screen = std::move(gShownScreen);
    if (!screen)
        return;
    // Another controller that the presenter has shown since then is not dismissed.
    if (std::shared_ptr<host::uikit::ViewController> presenter = gScreenPresenter.lock();
        presenter && presenter->PresentedViewController() == screen)
        presenter->SetPresentedViewController(nullptr);
    gScreenPresenter.reset();
    if (const auto& focus = GameCenterManagedSideInUse().setPlayerFocus)
        focus(true);
}

std::shared_ptr<GameCenterViewController> GameCenterShownScreen()
{
    return gShownScreen;
}
