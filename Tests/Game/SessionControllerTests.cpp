// Play sessions: a live copy of the field with its pieces' taps off and the device kept awake, the stop that
// restores the field and counts an attempt, the start event sent once, and the scheduled step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/SessionController.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Game::GameDirector;
using Game::GameSettings;
using Game::LevelProgressController;
using Game::SessionController;
using Managed::OrvanEngine::GameObject;
using Managed::System::String;
using zorbel::Ref;

// The scene has a current level that counts attempts, a field with one piece as the template, and
// a session under the root. Events and piece calls are checked as lines in Journal().
class SessionControllerTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The list is kept outside the fixture, so entries of an earlier test have to go.
        SleepTimeouts().clear();
        root = MakeRoot();
        settings = root->AddComponent<GameSettings>();
        settings->ClearAll();
        Ref<GameDirector> director = root->AddComponent<GameDirector>();
        Ref<GameObject> level = Make("Level");
        progress = level->AddComponent<LevelProgressController>();
        director->currentLevel = level;
        field = Make("Field");
        // The piece sits under the field, so a copy of the field brings its own piece along.
        Make("Piece", nullptr, field)->AddComponent<PieceBehaviourProbe>();
        session = Make("Session", nullptr, root)->AddComponent<SessionController>();
        session->template_ = field;
        Ref<RecordingListener> listener = zorbel::New<RecordingListener>();
        listener->label = String::FromUtf8("hub");
        // Accepts every event, so each one sent to the hub leaves a journal line that starts with
        // its label.
        listener->acceptAll = true;
        Game::EventBroadcaster::get_Instance()->listeners[2] = Ref<Game::IGameEventListener>(listener.Get());
    }

    static int32_t Count(const std::string& line)
    {
        // Compares whole lines, so the expected text must match to the last character, including
        // the empty brackets.
        return static_cast<int32_t>(std::count(Journal().begin(), Journal().end(), line));
    }

    Ref<GameObject> root;
    Ref<GameSettings> settings;
    Ref<LevelProgressController> progress;
    Ref<GameObject> field;
    Ref<SessionController> session;
};

TEST_F(SessionControllerTest, ASessionPlaysOnACopyAndKeepsTheDeviceAwake)
{
    orvan::test::LogCapture log;
    // Drops what SetUp may have written, so the counts below belong to the session alone.
    Journal().clear();
    session->StartSession();
    EXPECT_FALSE(field->get_activeSelf());
    ASSERT_TRUE(session->copy);
    EXPECT_TRUE(session->copy->get_activeSelf());
    EXPECT_EQ(session->copy->get_transform()->get_parent(), session->get_transform());
    // One line although the field and the copy hold a piece each: taps go off in only one of them.
    EXPECT_EQ(Count("tap off Piece"), 1);
    EXPECT_EQ(SleepTimeouts(), std::vector<int32_t>{-1});
    // Runs 15 x 0.1 = 1.5 seconds, within which the start event has to arrive once.
    Frames(15, 0.1);
    EXPECT_EQ(Count("hub handles OnSessionStart []"), 1);

    session->StopSession();
    // The copy is checked only after a frame has passed, so its removal need not be immediate.
    Frame();
    EXPECT_FALSE(session->copy);
    EXPECT_TRUE(field->get_activeSelf());
    EXPECT_EQ(progress->attempts, 1);
    // With no copy left, a second stop adds no attempt, but it still sets the sleep timeout, which
    // is why -2 is expected twice below.
    session->StopSession();
    EXPECT_EQ(progress->attempts, 1);
    EXPECT_EQ(SleepTimeouts(), (std::vector<int32_t>{-1, -2, -2}));
    log.Messages();
}

TEST_F(SessionControllerTest, TheStartEventGoesOutOnce)
{
    orvan::test::LogCapture log;
    Journal().clear();
    session->SendStartOnce();
    // The repeat sends nothing and leaves a log message instead.
    session->SendStartOnce();
    EXPECT_EQ(Count("hub handles OnSessionStart []"), 1);
    EXPECT_TRUE(log.HasMessage(Game::FlowText::StartTwiceMessage));
}

TEST_F(SessionControllerTest, TheStepIsScheduledOutsideTheEditorAndTestPlayOnly)
{
    Journal().clear();
    settings->EnterEditor();
    session->ScheduleStep();
    settings->LeaveEditor();
    // Set after leaving the editor, so each of the two flags has to block the step by itself.
    settings->testPlay = true;
    session->ScheduleStep();
    // 50 x 0.1 = 5 seconds, longer than the 4.5 within which the permitted step below arrives. A
    // count of 0 therefore means that it was not scheduled, not that it is late.
    Frames(50, 0.1);
    EXPECT_EQ(Count("hub handles OnSessionEventA []"), 0);
    settings->testPlay = false;
    session->ScheduleStep();
    // Brackets the delay: nothing after 3.0 seconds, exactly one event by 4.5.
    Frames(30, 0.1);
    EXPECT_EQ(Count("hub handles OnSessionEventA []"), 0);
    Frames(15, 0.1);
    EXPECT_EQ(Count("hub handles OnSessionEventA []"), 1);
}

TEST_F(SessionControllerTest, NotifyingWithoutACopyRaisesAndFinishClearsThePieces)
{
    EXPECT_EQ(Raised([&] { session->NotifyCopy(); }),
        std::string("OrvanException: ") + Game::FlowText::MissingCopyMessage);
    // Sets the flag so that Finish has something to clear.
    settings->MarkSetupChosen();
    orvan::test::LogCapture log;
    Journal().clear();
    session->Finish();
    // No session was started, so the piece destroyed is the field's own.
    EXPECT_EQ(Count("destroyed Piece"), 1);
    EXPECT_FALSE(settings->setupChosen);
    log.Messages();
}

}  // namespace
}  // namespace GameTests
