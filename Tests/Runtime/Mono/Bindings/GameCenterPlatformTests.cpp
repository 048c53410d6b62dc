// The scripts' Game Center platform, reached through the social interfaces, over its internal calls and the shell's
// glue on the GameKit fake: the records' conversions, the guarded operations that answer at once without a signed-in
// user, sign-in results, the profile arrays the glue fills, and a leaderboard loaded through the answer queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/GameCenter.h"
#include "Classes/GameCenterAchievements.h"
#include "Host/Darwin/Clock.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/GameKit/GameKit.h"
#include "Managed/Engine/GameCenterModule/GameCenterPlatform.h"
#include "Classes/GameCenterBindings/GameCenterBindings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Api.h"

namespace
{
namespace gc = Managed::OrvanEngine::SocialPlatforms::GameCenter;
namespace social = Managed::OrvanEngine::SocialPlatforms;
using gc::GameCenterPlatform;
using Managed::System::String;

// Gives each test a signed-out user, a fresh fake, a virtual clock and no platform objects. The
// glue, the fake, the graphics caps and the platform's static fields all outlive a single test, so
// they are reset or restored on both sides of it.
class GameCenterPlatformTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // Textures of every format can be made: the platform makes profile images and placeholders.
        GraphicsCaps& caps = GetGraphicsCaps();
        // The table belongs to the shared caps object, so it is copied before sampling is switched
        // on for each format, and TearDown copies it back.
        std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), std::begin(savedUsage));
        for (uint32_t& usage : caps.formatUsage)
            usage |= 1u << kUsageSample;
        // With a virtual clock, time does not follow the machine's clock, so waits and timestamps
        // do not depend on how fast the test runs.
        host::darwin::HostClock().Reset(host::darwin::ClockMode::Virtual);
        host::gamekit::ResetFakeGameKit();
        ResetGameCenter();
        ResetGameCenterAchievements();
        // The glue forgot its managed side with its state: the platform's is installed again.
        InstallGameCenterManagedSide();
        ForgetPlatformState();
    }
    void TearDown() override
    {
        // Completions still on their way are let in first, so that they do not arrive after the
        // state they write to has been reset, or during the next test.
        Settle();
        ForgetPlatformState();
        ResetGameCenter();
        ResetGameCenterAchievements();
        host::gamekit::ResetFakeGameKit();
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(savedUsage), std::end(savedUsage), std::begin(caps.formatUsage));
        BindingTest::TearDown();
    }
    // The platform scripts reach through the social interfaces.
    static zorbel::Ref<social::SocialPlatformInterface> Platform() { return social::SocialServices::get_Platform(); }
    // With these statics cleared, the next use of the social interfaces builds its platform and
    // local user anew. Only the managed references are dropped here; native state is reset by the
    // calls around it.
    static void ForgetPlatformState()
    {
        social::SocialServices::s_Platform = nullptr;
        GameCenterPlatform::m_LocalUser = nullptr;
        GameCenterPlatform::s_friends = nullptr;
        GameCenterPlatform::s_users = nullptr;
        GameCenterPlatform::s_adCache = nullptr;
        GameCenterPlatform::s_AuthenticateCallback = nullptr;
        GameCenterPlatform::m_GcBoards = nullptr;
    }
    // GameKit's completions, their hops to the main thread, then one queued answer per frame.
    static void Settle(int frames = 0)
    {
        // One completion can lead to further work, so waiting for GameKit and running the main
        // loop are repeated for a fixed six rounds. With frames left at 0 no queued answer is
        // handed out, which lets a test look at the state between the arrival of the data and the
        // script's callback.
        for (int round = 0; round < 6; ++round)
        {
            host::gamekit::WaitForGameKit();
            host::foundation::RunLoop::Main().RunOnce(host::foundation::kDefaultRunLoopMode, host::darwin::HostClock().Uptime());
        }
        for (int i = 0; i < frames; ++i)
            ExecuteGameCenterCallbacks();
    }
    // Changes only the fake's state. No Authenticate call is needed afterwards, because
    // GetLocalUser picks the sign-in up from there, as the leaderboard test relies on.
    static void SignInToFake()
    {
        host::gamekit::GameKitState& fake = host::gamekit::FakeGameKit();
        fake.authenticated = true;
        fake.alias = "Tester";
        fake.playerID = "G:1";
    }

    uint32_t savedUsage[kGraphicsFormatCount] = {};
};

TEST(GameCenterRecords, ConvertIntoTheResultObjects)
{
    // The score arrives as two 32-bit halves, and the low one must be joined as unsigned. Low 5
    // with high 2 gives 2 * 2^32 + 5 = 8589934597. Low -1 with high 0 gives 4294967295, where sign
    // extension would have given -1.
    const struct
    {
        int32_t low, high;
        int64_t value;
    } scores[] = {
        {5, 2, (int64_t{1} << 33) + 5},
        {-1, 0, 4294967295},
        {-1, -1, -1},
        {0, -2147483647 - 1, INT64_MIN},
    };
    for (const auto& c : scores)
    {
        gc::GcScoreData data{String::FromUtf8("board"), c.low, c.high, 0, String::FromUtf8("v"), String::FromUtf8("G:9"), 3};
        zorbel::Ref<social::SocialScore> score = gc::ToSocialScore(data);
        EXPECT_EQ(score->m_Value, c.value) << c.low << " " << c.high;
        EXPECT_EQ(score->m_UserID->ToUtf8(), "G:9");
        EXPECT_EQ(score->m_Rank, 3);
        // The record's date of 0 maps to the Unix epoch, not to the zero of the managed tick
        // count.
        EXPECT_EQ(score->m_Date.get_Ticks(), Managed::System::DateTime::kUnixEpochTicks);
    }
    // The completed flag is 7 and the progress only 50 percent, yet the result is completed. The
    // flag is therefore tested for being nonzero, and is not worked out from the percentage.
    gc::GcAchievementData achievement{String::FromUtf8("a"), 50.0, 7, 0, 0};
    zorbel::Ref<social::SocialAchievement> converted = gc::ToSocialAchievement(achievement);
    EXPECT_TRUE(converted->m_Completed);
    EXPECT_FALSE(converted->m_Hidden);
    EXPECT_EQ(converted->m_PercentCompleted, 50.0);
    EXPECT_EQ(converted->m_LastReportedDate.get_Ticks(), Managed::System::DateTime::kUnixEpochTicks);
    // Dates are in seconds: 86400 of them are one day, which must add exactly kTicksPerDay to the
    // epoch.
    achievement.m_LastReportedDate = 86400;
    EXPECT_EQ(gc::ToSocialAchievement(achievement)->m_LastReportedDate.get_Ticks(),
              Managed::System::DateTime::kUnixEpochTicks + Managed::System::DateTime::kTicksPerDay);
    // Only 1 marks a friend.
    for (const auto& [isFriend, expected] : {std::pair{1, true}, std::pair{2, false}, std::pair{0, false}})
    {
        gc::GcUserProfileData profile{String::FromUtf8("Ann"), String::FromUtf8("G:2"), isFriend, nullptr};
        EXPECT_EQ(gc::ToSocialUserProfile(profile)->m_IsFriend, expected) << isFriend;
        EXPECT_EQ(gc::ToSocialUserProfile(profile)->m_State, social::UserState::Offline);
    }
}

TEST_F(GameCenterPlatformTest, ANewLeaderboardAndAchievementHaveTheirDefaults)
{
    zorbel::Ref<social::SocialLeaderboard> board = Platform()->NewLeaderboard();
    EXPECT_EQ(board->rangeFrom, 1);
    EXPECT_EQ(board->rangeCount, 10);
    EXPECT_EQ(board->userScope, social::UserScope::Global);
    EXPECT_EQ(board->timeScope, social::TimeScope::AllTime);
    EXPECT_FALSE(board->m_Loading);
    // Before any load the board already has a score object for the local user, with value 0 and
    // rank -1, and an empty score array rather than null, so scripts can read both straight away.
    EXPECT_EQ(board->m_LocalUserScore->m_Value, 0);
    EXPECT_EQ(board->m_LocalUserScore->m_Rank, -1);
    EXPECT_EQ(board->m_Scores->Length(), 0);
    EXPECT_EQ(Platform()->NewAchievement()->m_PercentCompleted, 0.0);
    zorbel::Ref<social::SocialLocalUser> user = GameCenterPlatform::GetLocalUser();
    EXPECT_FALSE(user->m_Authenticated);
    EXPECT_EQ(user->m_State, social::UserState::Offline);
    EXPECT_EQ(user->m_Friends->Length(), 0);
}

TEST_F(GameCenterPlatformTest, ScriptsReachGameCenterThroughTheSocialInterfaces)
{
    zorbel::Ref<social::SocialPlatformInterface> platform = Platform();
    ASSERT_FALSE(zorbel::IsNull(platform));
    EXPECT_TRUE(zorbel::Is<GameCenterPlatform>(platform.Object()));
    // A second read returns the same object, so the default platform is created once and then
    // kept.
    EXPECT_EQ(Platform().Object(), platform.Object());
    EXPECT_EQ(social::SocialServices::get_localUser().Get(), GameCenterPlatform::GetLocalUser().Get());

    // What the platform reads of the local user and of a leaderboard comes through their interfaces.
    zorbel::Ref<social::SocialLocalUser> user = GameCenterPlatform::GetLocalUser();
    zorbel::Ref<social::LocalUserInterface> signIn(user);
    EXPECT_FALSE(signIn->get_authenticated());
    // Written through the concrete object and read back through the interface, which shows that
    // both references lead to one object and the getter keeps no copy.
    user->m_Authenticated = true;
    EXPECT_TRUE(signIn->get_authenticated());
    zorbel::Ref<social::SocialLeaderboard> board = platform->NewLeaderboard();
    board->id = String::FromUtf8("best");
    board->rangeFrom = 11;
    board->rangeCount = 5;
    board->userScope = social::UserScope::FriendsOnly;
    board->timeScope = social::TimeScope::Week;
    // The two separate fields come back through the interface as one range, from 11 with a count
    // of 5.
    zorbel::Ref<social::LeaderboardInterface> query(board);
    EXPECT_EQ(query->get_id()->ToUtf8(), "best");
    EXPECT_EQ(query->get_range().from, 11);
    EXPECT_EQ(query->get_range().count, 5);
    EXPECT_EQ(query->get_userScope(), social::UserScope::FriendsOnly);
    EXPECT_EQ(query->get_timeScope(), social::TimeScope::Week);

    // The platform fills only its own leaderboards: another implementation of the interface is refused.
    SignInToFake();
    // The user has to be signed in here. Otherwise LoadScores could answer through its sign-in
    // guard, and the test would say nothing about the type of the leaderboard.
    ASSERT_TRUE(GameCenterPlatform::GetLocalUser()->m_Authenticated);
    zorbel::Ref<social::LeaderboardInterface> foreign(zorbel::New<BindingScripts::ScriptLeaderboard>());
    // Only managed exceptions are caught and compared by class name. A call that raises nothing
    // gives false, and any other C++ exception fails the test.
    auto raisedInvalidCast = [](auto&& call) {
        try {
            call();
        } catch (const zorbel::ManagedException& e) {
            return std::string(zorbel::ClassName(zorbel::ObjectClass(e.Get()))) == "InvalidCastException";
        }
        return false;
    };
    EXPECT_TRUE(raisedInvalidCast([&] { platform->LoadScores(foreign, gc::SuccessCallback::FromLambda([](bool) {})); }));
    EXPECT_TRUE(raisedInvalidCast([&] { (void)platform->IsLeaderboardLoading(foreign); }));
    // The refusal comes before the platform has recorded a load, so its list has not even been
    // created.
    EXPECT_TRUE(zorbel::IsNull(GameCenterPlatform::m_GcBoards));

    // A platform set by the game replaces the default until it is cleared.
    social::SocialServices::set_Platform(nullptr);
    EXPECT_FALSE(zorbel::IsNull(Platform()));
    // The variable still refers to the first platform, so a different object here means that
    // clearing led to a new default and not to the old one again.
    EXPECT_NE(Platform().Object(), platform.Object());
}

// Not signed in, each guarded operation answers at once, logs once and reaches no service.
TEST_F(GameCenterPlatformTest, GuardedOperationsAnswerAtOnceWithoutASignedInUser)
{
    // Each callback adds its own name and outcome, so one comparison at the end checks the answers
    // and their order. Settle is not called before it, which means an answer that went through the
    // queue would be absent.
    std::vector<std::string> answers;
    auto success = [&](const char* name) {
        return gc::SuccessCallback::FromLambda([&answers, name](bool ok) { answers.push_back(std::string(name) + (ok ? " yes" : " no")); });
    };
    orvan::test::LogCapture log;
    Platform()->LoadAchievements(gc::AchievementsCallback::FromLambda(
        [&](zorbel::Ref<gc::AchievementArray> list) { answers.push_back("achievements " + std::to_string(list->Length())); }));
    // A null list of IDs gets the same empty answer, since no sign-in means no lookup.
    Platform()->LoadUsers(nullptr, gc::ProfilesCallback::FromLambda(
        [&](zorbel::Ref<gc::ProfileArray> list) { answers.push_back("users " + std::to_string(list->Length())); }));
    Platform()->LoadScores(String::FromUtf8("b"), gc::ScoresCallback::FromLambda(
        [&](zorbel::Ref<gc::ScoreArray> list) { answers.push_back("scores " + std::to_string(list->Length())); }));
    Platform()->ReportScore(5, String::FromUtf8("b"), success("score"));
    Platform()->ReportProgress(String::FromUtf8("a"), 50.0, success("progress"));
    Platform()->LoadFriends(GameCenterPlatform::GetLocalUser(), success("friends"));
    zorbel::Ref<social::SocialLeaderboard> board = Platform()->NewLeaderboard();
    Platform()->LoadScores(board, success("board"));
    EXPECT_FALSE(Platform()->IsLeaderboardLoading(board));
    EXPECT_EQ(answers, (std::vector<std::string>{"achievements 0", "users 0", "scores 0", "score no", "progress no", "friends no", "board no"}));
    // Seven operations with a callback and the IsLeaderboardLoading question make eight refusals,
    // each logged once.
    EXPECT_EQ(log.Count(), 8u);
    EXPECT_EQ(host::gamekit::FakeGameKit().achievementLoads, 0);
    EXPECT_TRUE(host::gamekit::FakeGameKit().reportedScores.empty());
    // A refused load must not leave a partner behind, so the list stays uncreated.
    EXPECT_TRUE(zorbel::IsNull(GameCenterPlatform::m_GcBoards));
}

TEST_F(GameCenterPlatformTest, SignInSucceedsOnlyWithResultOneAndFillsTheLocalUser)
{
    std::vector<std::string> heard;
    auto callback = gc::AuthenticateCallback::FromLambda([&](bool ok, zorbel::Ref<String> error) {
        heard.push_back((ok ? "yes " : "no ") + (zorbel::IsNull(error) ? std::string("-") : error->ToUtf8()));
    });
    // No service: the answer comes at once.
    host::gamekit::FakeGameKit().frameworkPresent = false;
    Platform()->Authenticate(GameCenterPlatform::GetLocalUser(), callback);
    // There is no Settle before this check, so the failure and its text were delivered inside
    // Authenticate itself.
    EXPECT_EQ(heard, std::vector<std::string>{"no GameCenter is not supported"});
    // Any result but 1 is a failure; the pending callback is used once.
    heard.clear();
    // The callback is put in place by hand so that the wrapper can be fed results directly. Result
    // 2 gives "no -" and uses the callback up. Result 1 would have added "yes -", but by then
    // nobody is waiting.
    GameCenterPlatform::s_AuthenticateCallback = callback;
    GameCenterPlatform::AuthenticateCallbackWrapper(2, nullptr);
    GameCenterPlatform::AuthenticateCallbackWrapper(1, nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{"no -"});

    // Resetting the glue also drops its managed side, so that is installed again before the next
    // sign-in. The fake is reset too, because its framework was marked absent above, and this
    // happens before SignInToFake so that the new values stay.
    ResetGameCenter();
    InstallGameCenterManagedSide();
    host::gamekit::ResetFakeGameKit();
    SignInToFake();
    heard.clear();
    Platform()->Authenticate(GameCenterPlatform::GetLocalUser(), callback);
    // The fake user is signed in already, so the answer is heard during the call, again without a
    // Settle.
    EXPECT_EQ(heard, std::vector<std::string>{"yes -"});
    zorbel::Ref<social::SocialLocalUser> user = GameCenterPlatform::GetLocalUser();
    EXPECT_TRUE(user->m_Authenticated);
    EXPECT_EQ(user->m_UserName->ToUtf8(), "Tester");
    EXPECT_EQ(user->m_ID->ToUtf8(), "G:1");
    // SignInToFake sets no picture, and the image is still not null. Making it needs the texture
    // formats enabled in SetUp.
    EXPECT_FALSE(zorbel::IsNull(user->m_Image));
}

TEST_F(GameCenterPlatformTest, TheProfileArraysKeepTheirEntriesAtTheSameSizeAndRefuseIndicesOutside)
{
    // The name doubles as the ID, which is enough to tell the entries apart.
    auto profile = [](const char* name) { return gc::GcUserProfileData{String::FromUtf8(name), String::FromUtf8(name), 1, nullptr}; };
    GameCenterPlatform::ClearFriends(2);
    GameCenterPlatform::SetFriends(profile("a"), 0);
    GameCenterPlatform::SetFriends(profile("b"), 1);
    // Clearing to the same size keeps the array and its entries. Only index 0 is written
    // afterwards, so index 1 must still hold "b" from the first round.
    GameCenterPlatform::ClearFriends(2);
    GameCenterPlatform::SetFriends(profile("c"), 0);
    EXPECT_EQ(GameCenterPlatform::s_friends[0]->m_UserName->ToUtf8(), "c");
    EXPECT_EQ(GameCenterPlatform::s_friends[1]->m_UserName->ToUtf8(), "b");
    // Another size brings a new array, whose entry is null until it is set.
    GameCenterPlatform::ClearFriends(1);
    EXPECT_TRUE(zorbel::IsNull(GameCenterPlatform::s_friends[0]));

    GameCenterPlatform::ClearUsers(1);
    GameCenterPlatform::SetUser(profile("u"), 0);
    orvan::test::LogCapture log;
    // The array has one entry, so index 1 is the first one outside. Refusing the image takes two
    // log entries and refusing the user below takes one, which gives counts of 2 and then 3. The
    // entry at index 0 is left alone.
    GameCenterPlatform::SetUserImage(zorbel::New<Managed::OrvanEngine::Texture2D>(4, 4), 1);
    EXPECT_EQ(log.Count(), 2u);
    GameCenterPlatform::SetUser(profile("v"), 1);
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(GameCenterPlatform::s_users[0]->m_UserName->ToUtf8(), "u");
}

// A leaderboard load goes through the glue: its scores and local score land on the board, the callback comes from
// the answer queue a frame later, and the platform keeps the load's partner.
TEST_F(GameCenterPlatformTest, ALeaderboardLoadsThroughTheAnswerQueueAndItsPartnerIsKept)
{
    SignInToFake();
    // The first score belongs to "G:1", the ID SignInToFake gives the local user, so it must also
    // become the board's local score. Its value, 2^33 + 5, is too large for 32 bits and shows that
    // both halves survive the trip.
    host::gamekit::FakeGameKit().scores = {{"best", (int64_t{1} << 33) + 5, 1700000000, "big", "G:1", 0}, {"best", 7, 0, "7", "G:2", 0}};
    host::gamekit::FakeGameKit().leaderboardTitles = {{"best", "Best"}};
    ASSERT_TRUE(GameCenterPlatform::GetLocalUser()->m_Authenticated);
    zorbel::Ref<social::SocialLeaderboard> board = Platform()->NewLeaderboard();
    board->id = String::FromUtf8("best");
    std::vector<bool> heard;
    Platform()->LoadScores(board, gc::SuccessCallback::FromLambda([&](bool ok) { heard.push_back(ok); }));
    // With no frames asked for, the completions have run but the answer is still queued, so the
    // callback has heard nothing. Settle(1) then hands out that one answer.
    Settle();
    EXPECT_TRUE(heard.empty());
    Settle(1);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(board->m_Title->ToUtf8(), "Best");
    ASSERT_EQ(board->m_Scores->Length(), 2);
    EXPECT_EQ(board->m_Scores[0]->m_Value, (int64_t{1} << 33) + 5);
    EXPECT_EQ(board->m_LocalUserScore->m_Value, (int64_t{1} << 33) + 5);
    // Matches the two scores the fake holds for this board.
    EXPECT_EQ(board->m_MaxRange, 2u);
    // The partner stays in the list after its load has finished, so being listed does not mean
    // loading: the next check is false for this same board.
    EXPECT_EQ(GameCenterPlatform::m_GcBoards->get_Count(), 1);
    EXPECT_FALSE(Platform()->IsLeaderboardLoading(board));
    // A board that never started a load has no partner, and is reported as not loading instead of
    // raising an error.
    EXPECT_FALSE(Platform()->IsLeaderboardLoading(Platform()->NewLeaderboard()));
    // TearDown only drops the reference to the list, so the partner is disposed by hand while the
    // glue's state is still in place.
    GameCenterPlatform::m_GcBoards->get_Item(0)->Dispose();
}
}
