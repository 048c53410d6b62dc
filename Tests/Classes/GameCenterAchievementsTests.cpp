// Achievements and scores over the GameKit fake, with the managed side recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/GameCenterAchievements.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/GameKit/GameKit.h"

namespace
{
// Managed calls arrive in two ways, and the tests tell them apart: some come while GameKit and the
// main loop settle, others wait in a queue until a frame executes them.
class GameCenterAchievementsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
        host::gamekit::ResetFakeGameKit();
        ResetGameCenter();
        ResetGameCenterAchievements();
        GameCenterManagedSide side;
        // Name and arguments are recorded together, so args[i] belongs to calls[i] as long as both
        // lists are cleared together.
        side.invoke = [this](const char* method, const std::vector<std::any>& arguments) {
            calls.emplace_back(method);
            args.push_back(arguments);
        };
        // Any non-null object will do as the texture; the image loader below looks at the size of
        // the data alone.
        side.createRuntimeTexture2D = [](int, int, int) { return std::make_shared<int>(1); };
        side.loadImageIntoTexture = [this](const GameCenterObject&, const std::vector<uint8_t>& png) {
            imageBytes += png.size();
            return true;
        };
        SetGameCenterManagedSide(side);
    }
    void TearDown() override
    {
        // Pending GameKit work is finished first, while the recorder still has a live fixture to
        // write to; the resets come after.
        Settle();
        ResetGameCenter();
        ResetGameCenterAchievements();
        host::gamekit::ResetFakeGameKit();
    }
    void Settle()
    {
        // A GameKit answer may put work on the main loop that asks GameKit again, so waiting and
        // running alternate for several rounds.
        for (int round = 0; round < 6; ++round)
        {
            host::gamekit::WaitForGameKit();
            host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
        }
    }
    // Runs every queued call, one per frame.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            ExecuteGameCenterCallbacks();
    }

    std::vector<std::string> calls;
    std::vector<std::vector<std::any>> args;
    size_t imageBytes = 0;
    // An opaque handle for the managed callback; its value 7 is not read by these tests.
    GameCenterObject callback = std::make_shared<int>(7);
};

TEST_F(GameCenterAchievementsTest, ProgressGoesThroughTheCacheAndOnlyRaisesAnAchievement)
{
    host::gamekit::FakeGameKit().achievements = {{"first", 50.0, false, false, 1700000000, false}, {"done", 100.0, true, false, 0, false}};
    host::foundation::LogCaptureScope capture;
    // Before any load: the achievements are loaded first, then the report runs.
    GameCenterShowDefaultAchievementBanner(true);
    GameCenterReportProgress("first", 60.0, callback);
    Settle();
    // The report itself caused this load, and the later reports must reuse its result.
    EXPECT_EQ(host::gamekit::FakeGameKit().achievementLoads, 1);
    ASSERT_EQ(host::gamekit::FakeGameKit().reportedAchievements.size(), 1u);
    EXPECT_EQ(host::gamekit::FakeGameKit().reportedAchievements[0].percentComplete, 60.0);
    EXPECT_TRUE(host::gamekit::FakeGameKit().reportedAchievements[0].showsCompletionBanner);

    // At or below the cached value, or cached at 100: failure with no GameKit call.
    GameCenterReportProgress("first", 60.0, callback);
    // The cache now holds 60 for "first", so 60 and 20 do not raise it, and "done" is already
    // complete.
    GameCenterReportProgress("first", 20.0, callback);
    GameCenterReportProgress("done", 100.0, callback);
    // A new one is made and reported.
    GameCenterReportProgress("new", 5.0, callback);
    Settle();
    // Of five reports, "first" at 60 and "new" at 5 reached GameKit.
    EXPECT_EQ(host::gamekit::FakeGameKit().reportedAchievements.size(), 2u);
    EXPECT_EQ(host::gamekit::FakeGameKit().achievementLoads, 1);
    // Five callbacks are queued, so the sixth frame finds an empty queue.
    Frames(6);
    std::vector<int> results;
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i], "ProgressCallbackWrapper");
        results.push_back(std::any_cast<int>(args[i][1]));
    }
    // In order of the reports: 60 accepted, then 60, 20 and the completed one refused, then the
    // new one accepted. Refusals use the same callback and keep their place.
    EXPECT_EQ(results, (std::vector<int>{1, 0, 0, 0, 1}));
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(GameCenterAchievementsTest, LoadedAchievementsAndDescriptionsReachManagedCode)
{
    host::gamekit::FakeGameKit().achievements = {{"a", 25.0, false, true, 1234, false}};
    host::foundation::LogCaptureScope capture;
    GameCenterLoadAchievements(callback);
    Settle();
    // No frame has run: this callback comes directly from settling, unlike the progress callbacks.
    ASSERT_EQ(calls, std::vector<std::string>{"AchievementCallbackWrapper"});
    // A reference into the recorded arguments, valid until args is cleared or grows.
    const auto& array = std::any_cast<const std::vector<GcAchievementData>&>(args[0][1]);
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(*array[0].identifier, "a");
    EXPECT_EQ(array[0].hidden, 1);
    EXPECT_EQ(array[0].lastReportedDate, 1234);
    // The log holds index, identifier, a flag and the date. The flag is not the hidden one, which
    // is 1 here.
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Nr 0: a - 0 - 1234"});

    // The argument list is not cleared, so from here on its indexes no longer match those of
    // calls.
    calls.clear();
    // Two descriptions but one photo of three bytes, hence two description calls, a single image
    // call and a total of 3.
    host::gamekit::FakeGameKit().descriptions = {{"a", "Alpha", "got it", "not yet", false, 10, host::gamekit::Photo{2, 2, {1, 2, 3}}},
                                                 {"b", "Beta", "", "", true, 5, std::nullopt}};
    GameCenterLoadAchievementDescriptions(callback);
    Settle();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "ClearAchievementDescriptions");
    EXPECT_EQ(calls[1], "SetAchievementDescription");
    EXPECT_EQ(calls[2], "SetAchievementDescription");
    EXPECT_EQ(calls[3], "SetAchievementDescriptionImage");
    // Exactly four so far: the trigger is still queued and shows up after the next frame, when
    // managed code already has all descriptions and the image.
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(imageBytes, 3u);
    Frames(1);
    EXPECT_EQ(calls.back(), "TriggerAchievementDescriptionCallback");

    // None defined: cleared with 0 and the trigger queued at once.
    calls.clear();
    host::gamekit::FakeGameKit().descriptions.clear();
    GameCenterLoadAchievementDescriptions(callback);
    Settle();
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"ClearAchievementDescriptions", "TriggerAchievementDescriptionCallback"}));
}

TEST_F(GameCenterAchievementsTest, ScoresCarryTheirSixtyFourBitValueInTwoHalves)
{
    int32_t low = 0, high = 0;
    // 2^33 + 5 is 8589934597. Its lower 32 bits are 5, and the upper half is 2^33 / 2^32 = 2.
    SplitScoreValue((int64_t(1) << 33) + 5, low, high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 2);
    // A negative value keeps its sign bits: -1 has all 64 bits set, so both halves read as -1.
    SplitScoreValue(-1, low, high);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -1);

    GameCenterReportScore((int64_t(1) << 33) + 5, "board", callback);
    Settle();
    Frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"ScoreCallbackWrapper"});
    // What was reported becomes what the fake returns, so the load below checks the round trip
    // through both halves.
    host::gamekit::FakeGameKit().scores = host::gamekit::FakeGameKit().reportedScores;
    host::gamekit::FakeGameKit().scores[0].formattedValue = "8589934597";

    calls.clear();
    args.clear();
    host::foundation::LogCaptureScope capture;
    GameCenterLoadScores("board", callback);
    Settle();
    ASSERT_EQ(calls, std::vector<std::string>{"ScoreLoaderCallbackWrapper"});
    const auto& scores = std::any_cast<const std::vector<GcScoreData>&>(args[0][1]);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].valueLow, 5);
    EXPECT_EQ(scores[0].valueHigh, 2);
    EXPECT_EQ(scores[0].rank, 1);

    // A failed load still answers, with an empty array.
    calls.clear();
    // Cleared with calls, so that index 0 of both lists is again the same call.
    args.clear();
    host::gamekit::FakeGameKit().scoreError = "offline";
    GameCenterLoadScores("board", callback);
    Settle();
    ASSERT_EQ(calls, std::vector<std::string>{"ScoreLoaderCallbackWrapper"});
    EXPECT_TRUE(std::any_cast<const std::vector<GcScoreData>&>(args[0][1]).empty());
    EXPECT_EQ(capture.Messages().back(), "Failed to load scores offline");
}

TEST_F(GameCenterAchievementsTest, ALeaderboardGetsItsScoresLocalScoreRangeAndTitle)
{
    // Starts from a copy of the side in use, so the fixture's recorder stays and calls on a
    // leaderboard object are added to it.
    GameCenterManagedSide side = GameCenterManagedSideInUse();
    std::vector<std::string> onBoard;
    side.invokeOn = [&onBoard](const GameCenterObject&, const char* method, const std::vector<std::any>&) { onBoard.emplace_back(method); };
    SetGameCenterManagedSide(side);
    host::gamekit::FakeGameKit().playerID = "me";
    host::gamekit::FakeGameKit().leaderboardTitles = {{"board", "Best"}};
    // One score belongs to the local player "me", which gives SetLocalScore something to report.
    host::gamekit::FakeGameKit().scores = {{"board", 10, 0, "10", "me", 0}, {"board", 30, 0, "30", "you", 0}, {"board", 20, 0, "20", "them", 0}};

    GcLeaderboardRecord* record = GcLeaderboardLoadScores(std::make_shared<int>(1), "board", 2, 0, nullptr, 1, 2, callback);
    EXPECT_TRUE(GcLeaderboardLoading(record));
    Settle();
    EXPECT_FALSE(GcLeaderboardLoading(record));
    // The leaderboard is filled completely while settling; its completion callback waits for a
    // frame, so managed code finds the data ready.
    EXPECT_EQ(onBoard, (std::vector<std::string>{"SetScores", "SetLocalScore", "SetMaxRange", "SetTitle"}));
    Frames(1);
    EXPECT_EQ(calls.back(), "LeaderboardCallbackWrapper");
    EXPECT_EQ(std::any_cast<int>(args.back()[1]), 1);
    // The record is a plain pointer that the test must hand back itself.
    GcLeaderboardDispose(record);

    // With player identifiers the leaderboard exists only once they are loaded; a record disposed
    // before its load ends hears nothing.
    const std::vector<std::string> ids = {"you"};
    record = GcLeaderboardLoadScores(std::make_shared<int>(2), "board", 2, 0, &ids, 1, 10, callback);
    // False does not mean finished here: the leaderboard that could be loading does not exist yet.
    EXPECT_FALSE(GcLeaderboardLoading(record));
    GcLeaderboardDispose(record);
    // Drops the four calls of the first leaderboard, so anything found after settling would come
    // from the disposed record.
    onBoard.clear();
    Settle();
    EXPECT_TRUE(onBoard.empty());
}
TEST_F(GameCenterAchievementsTest, AScreenTakesTheFocusUntilItIsDone)
{
    GameCenterManagedSide side = GameCenterManagedSideInUse();
    std::vector<bool> focus;
    side.setPlayerFocus = [&focus](bool focused) { focus.push_back(focused); };
    SetGameCenterManagedSide(side);
    GameCenterShowLeaderboardUI("board", 1);
    ASSERT_TRUE(GameCenterShownScreen());
    EXPECT_EQ(GameCenterShownScreen()->viewState, 0);
    EXPECT_EQ(GameCenterShownScreen()->leaderboardIdentifier, "board");
    // Opened while the leaderboard is still up, the achievements screen takes its place, and the
    // view state goes from 0 to 1.
    GameCenterShowAchievementsUI();
    EXPECT_EQ(GameCenterShownScreen()->viewState, 1);
    GameCenterViewControllerDidFinish();
    EXPECT_FALSE(GameCenterShownScreen());
    // The leaderboard takes the focus (false), replacing it returns and takes it again (true,
    // false), and finishing gives it back (true).
    EXPECT_EQ(focus, (std::vector<bool>{false, true, false, true}));
}
}
