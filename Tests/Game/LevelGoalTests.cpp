// The goal zone: the player piece completes the level once, the first level shows its message instead of the goal
// event, and the finish two seconds later sends the limit and the optional level end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelGoal.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Game/MemoryPreferences.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Game/MessagePanelParts.h"

namespace GameTests {
namespace {

using Game::GameDirector;
using Game::GameSettings;
using Game::LevelGoal;
using Game::LevelProgressController;
using Managed::OrvanEngine::Component;
using Managed::OrvanEngine::GameObject;
using Managed::System::String;
using zorbel::Ref;

// Each test drives the goal by calling ContactBegan directly and then reads the outcome from three
// places: the integers kept in prefs, the journal lines written by the listener labelled "hub",
// and the goal's own reached flag. The goal finds its progress controller through the director's
// currentLevel, so changing that level or its name is how a test picks another path.
class LevelGoalTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        binder = orvan::test::AddMessagePanel(root);
        root->AddComponent<GameSettings>()->ClearAll();
        Ref<GameDirector> director = root->AddComponent<GameDirector>();
        Ref<GameObject> level = Make("Level");
        progress = level->AddComponent<LevelProgressController>();
        // The name and the limit reappear in the expectations: completion is stored under the key
        // "Second", and the finish is journalled as "hub handles OnLimit [7]".
        progress->levelName = String::FromUtf8("Second");
        progress->limit = 7;
        director->currentLevel = level;
        goal = Make("Goal", nullptr, level)->AddComponent<LevelGoal>();
        Ref<RecordingListener> listener = zorbel::New<RecordingListener>();
        listener->label = String::FromUtf8("hub");
        listener->acceptAll = true;
        Game::EventBroadcaster::get_Instance()->listeners[2] = Ref<Game::IGameEventListener>(listener.Get());
    }

    // Returns the text probe, not the kind probe, so the goal is handed a component that doesn't
    // hold the kind itself. It has to get from there to the tag and the kind of the object they
    // share.
    Ref<Component> PieceOfKind(int32_t kind, const char* tag = "Piece")
    {
        Ref<GameObject> object = Make("Piece", tag);
        object->AddComponent<PieceKindProbe>()->kind = kind;
        return object->AddComponent<LevelTextProbe>();
    }

    // Only whole-line matches count, argument included: "hub handles OnLimit [7]" would not match
    // a limit event carrying another number.
    static int32_t Count(const std::string& line)
    {
        return static_cast<int32_t>(std::count(Journal().begin(), Journal().end(), line));
    }

    MemoryPreferences prefs;
    Ref<GameObject> root;
    Ref<Game::MenuEventBinder> binder;
    Ref<LevelProgressController> progress;
    Ref<LevelGoal> goal;
};

// Both contacts arrive before a frame runs, so the second one must be stopped by state that the
// first sets at once. The two runs of 20 frames at 0.1 add up to 4 seconds, well past the finish
// at 2, and the counts must still be 1, which also rules out a second finish.
TEST_F(LevelGoalTest, ThePlayerPieceCompletesTheLevelOnce)
{
    Ref<Component> player = PieceOfKind(5);
    orvan::test::LogCapture log;
    Journal().clear();
    goal->ContactBegan(player);
    goal->ContactBegan(player);
    EXPECT_EQ(prefs.ints["Second"], 1);
    EXPECT_EQ(Count("hub handles OnGoalReached []"), 1);
    // The limit isn't sent during the contact; it appears only once frames have advanced the
    // clock.
    EXPECT_EQ(Count("hub handles OnLimit [7]"), 0);
    Frames(20, 0.1);
    Frames(20, 0.1);
    EXPECT_EQ(Count("hub handles OnLimit [7]"), 1);
    EXPECT_EQ(Count("hub handles OnLevelEnd []"), 1);
    log.Messages();
}

// Tag and kind must both fit. Kind 3 with the tag and kind 5 without it are ignored without an
// exception, and nothing is stored.
TEST_F(LevelGoalTest, OtherObjectsLeaveTheGoalOpen)
{
    Journal().clear();
    goal->ContactBegan(PieceOfKind(3));
    goal->ContactBegan(PieceOfKind(5, nullptr));
    EXPECT_TRUE(prefs.ints.empty());
    EXPECT_FALSE(goal->reached);
    // This object has the right tag but no kind component, so the contact raises instead of being
    // ignored.
    Ref<Component> bare = Make("Bare", "Piece")->AddComponent<LevelTextProbe>();
    EXPECT_EQ(Raised([&] { goal->ContactBegan(bare); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(LevelGoalTest, TheFirstLevelShowsItsMessageInsteadOfTheGoalEvent)
{
    // The level name alone selects the message path, so it has to be changed before the contact.
    progress->levelName = String::FromUtf8(Game::GameConstants::FirstLevelName);
    orvan::test::LogCapture log;
    Journal().clear();
    goal->ContactBegan(PieceOfKind(5));
    EXPECT_EQ(Count("hub handles OnGoalReached []"), 0);
    // Progress is stored at the contact, before the player answers the panel; only the goal event
    // waits for the button.
    EXPECT_EQ(prefs.ints[Game::GameConstants::FirstLevelName], 1);
    // The message panel shows the goal's message; its primary button sends the goal event after all.
    ASSERT_TRUE(binder->IsOpen());
    EXPECT_EQ(binder->messageText->GetText()->ToUtf8(), Game::FlowText::GoalMessageText);
    EXPECT_EQ(binder->messageText->FontSize(), Game::FlowText::GoalMessageFontSize);
    binder->OnPrimaryButton();
    EXPECT_FALSE(binder->IsOpen());
    EXPECT_EQ(Count("hub handles OnGoalReached []"), 1);
    log.Messages();
}

// The first contact raises because there is no level to complete, yet reached is already set by
// then. The second contact therefore returns early, and Raised reports "nothing".
TEST_F(LevelGoalTest, AGoalWithoutAProgressControllerIsStillReachedOnce)
{
    GameDirector::get_Instance()->currentLevel = nullptr;
    Ref<Component> player = PieceOfKind(5);
    EXPECT_EQ(Raised([&] { goal->ContactBegan(player); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_TRUE(goal->reached);
    EXPECT_EQ(Raised([&] { goal->ContactBegan(player); }), "nothing");
}

// The summary goes to the on-screen log under the root, newest line on top; with no such log, to the engine log.
TEST_F(LevelGoalTest, TheSummaryNamesTheLevelTimeAndAttempts)
{
    // The summary puts the time before the attempts, while LogSummary takes the attempts (3)
    // before the time (1.5).
    const std::string summary = std::string(Game::FlowText::SummaryLabel1) + "Bridge" + Game::FlowText::SummaryLabel2 +
        "1.5" + Game::FlowText::SummaryLabel3 + "3" + Game::FlowText::SummaryLabel4;
    {
        // The inner scope ends this capture before the next one starts, so the zero count at the
        // end covers only the calls made with a logger present.
        orvan::test::LogCapture log;
        LevelGoal::LogSummary(String::FromUtf8("Bridge"), 3, 1.5f);
        EXPECT_TRUE(log.HasMessage(summary));
    }
    orvan::test::LogCapture log;
    Ref<Game::TimestampLogger> logger = Make("Log", nullptr, root)->AddComponent<Game::TimestampLogger>();
    logger->logText = logger->get_gameObject()->AddComponent<Managed::OrvanEngine::UI::UiText>();
    Game::TimestampLogger::LogLine(String::FromUtf8("earlier"));
    LevelGoal::LogSummary(String::FromUtf8("Bridge"), 3, 1.5f);
    const std::string shown = logger->logText->get_text()->ToUtf8();
    // "<seconds> <summary>\n<seconds> earlier\n": each line starts with the time since start-up, two decimals.
    const size_t split = shown.find('\n') + 1;
    // The split falls just after the first newline, so top keeps its line ending and below starts
    // with the older line's time.
    const std::string top = shown.substr(0, split), below = shown.substr(split);
    EXPECT_EQ(top.substr(top.find(' ')), " " + summary + "\n") << shown;
    EXPECT_EQ(below.substr(below.find(' ')), " earlier\n") << shown;
    // The time itself varies, so only its shape is checked: in "0.02 Level" the point is at 1 and
    // the space at 4, and 4 - 3 = 1.
    EXPECT_EQ(top.find('.'), top.find(' ') - 3) << shown;
    EXPECT_EQ(log.CountOfType(LogType_Log), 0u);
}

}  // namespace
}  // namespace GameTests
