// The hub's analytics listeners over the real runtime and the engine's analytics calls: a listed event becomes a
// custom event of the same name with the running level's parameters (and the help page for the popup's events).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/Analytics/RecordingAnalyticsInstance.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Game::EventBroadcaster;
using Game::Lit;
using Managed::OrvanEngine::GameObject;
using Managed::System::String;
using zorbel::Ref;
namespace GameText = Game::GameText;

constexpr const char* kOutsideALevel =
    "{\"level_text\":\"none\",\"level_name\":\"none\",\"level_number\":0,\"level_attempts\":0,\"level_time\":0.0}";

class AnalyticsListenerTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        root->AddComponent<Game::GameSettings>()->ClearAll();
    }

    // A director whose current level is running, begun at startTime.
    Ref<Game::LevelProgressController> RunLevel(float startTime)
    {
        Ref<Game::GameDirector> director = root->AddComponent<Game::GameDirector>();
        Ref<GameObject> level = Make("Level", nullptr, root);
        Ref<Game::LevelProgressController> progress = level->AddComponent<Game::LevelProgressController>();
        progress->textA = String::FromUtf8("Go \"up\"");
        progress->levelName = String::FromUtf8("Second");
        progress->levelNumber = 2;
        progress->attempts = 3;
        progress->startTime = startTime;
        director->currentLevel = level;
        return progress;
    }

    Ref<GameObject> root;
};

TEST_F(AnalyticsListenerTest, AListedEventIsSentUnderItsNameWithTheNoLevelParametersOutsideALevel)
{
    orvan::test::RecordingAnalyticsInstance analytics;
    EventBroadcaster::Send(Lit(GameText::SessionStartEvent));
    // A director without a current level is no level either.
    root->AddComponent<Game::GameDirector>();
    EventBroadcaster::Send(Lit(GameText::GoalReachedEvent));
    // Neither listener takes an event that is not listed, nor one that differs only in case.
    EventBroadcaster::Send(Lit(GameText::NoticeBeginEvent));
    EventBroadcaster::Send(String::FromUtf8("onsessionstart"));
    ASSERT_EQ(analytics.sent.size(), 2u);
    EXPECT_EQ(analytics.sent[0].name, GameText::SessionStartEvent);
    EXPECT_EQ(analytics.sent[1].name, GameText::GoalReachedEvent);
    for (const auto& sent : analytics.sent)
    {
        EXPECT_TRUE(sent.withRecord);
        EXPECT_EQ(sent.params, kOutsideALevel);
    }
}

TEST_F(AnalyticsListenerTest, InALevelTheParametersComeFromItsProgressController)
{
    RunLevel(0.25f);
    Frames(10, 0.1);
    const float elapsed = Managed::OrvanEngine::Time::get_time() - 0.25f;
    ASSERT_GT(elapsed, 0.5f);
    orvan::test::RecordingAnalyticsInstance analytics;
    EventBroadcaster::Send(Lit(GameText::LevelReadyEvent));
    ASSERT_EQ(analytics.sent.size(), 1u);
    // Seconds go out with seven significant digits.
    char time[32];
    std::snprintf(time, sizeof time, "%.7g", static_cast<double>(elapsed));
    const std::string expected = std::string("{\"level_text\":\"Go \\\"up\\\"\",\"level_name\":\"Second\",\"level_number\":2,"
                                             "\"level_attempts\":3,\"level_time\":") + time + "}";
    EXPECT_EQ(analytics.sent[0].params, expected);
}

TEST_F(AnalyticsListenerTest, ThePopupsEventsAlsoNameTheCurrentHelpPage)
{
    Ref<Game::ProgressManager> pages = Make("Help", nullptr, root)->AddComponent<Game::ProgressManager>();
    Ref<Game::ProgressRecord> timing = zorbel::New<Game::ProgressRecord>();
    timing->kind = Game::LevelCategory::Timing;
    pages->pages = Managed::System::Array<Ref<Game::ProgressRecord>>::New(1);
    pages->pages[0] = timing;
    orvan::test::RecordingAnalyticsInstance analytics;
    // Before any page was shown the page is category 0's.
    EventBroadcaster::Send(Lit(GameText::PageShownEvent));
    pages->index = 0;
    EventBroadcaster::Send(Lit(GameText::PopupOpenedEvent));
    ASSERT_EQ(analytics.sent.size(), 2u);
    const std::string common(kOutsideALevel, std::strlen(kOutsideALevel) - 1);
    EXPECT_EQ(analytics.sent[0].name, GameText::PageShownEvent);
    EXPECT_EQ(analytics.sent[0].params, common + ",\"help_page\":\"Intro\"}");
    EXPECT_EQ(analytics.sent[1].name, GameText::PopupOpenedEvent);
    EXPECT_EQ(analytics.sent[1].params, common + ",\"help_page\":\"Timing\"}");
}

TEST_F(AnalyticsListenerTest, WithoutAnAnalyticsInstanceTheEventStillReachesTheRootQuietly)
{
    orvan::test::LogCapture log;
    EXPECT_EQ(Raised([] { EventBroadcaster::Send(Lit(GameText::SessionStartEvent)); }), "nothing");
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    // The listeners never hand on an empty name; the custom-event call they use refuses one.
    EXPECT_EQ(Raised([] { EventBroadcaster::get_Instance()->listeners[0]->Handle(String::FromUtf8(""), nullptr); }),
        "ArgumentException: Cannot send a custom event with a null or empty name");
}

}  // namespace
}  // namespace GameTests
