// The back action by game variant: the first ends the session (and sets the extra switch), the third shows the
// level again, the second alone closes the message panel and sends the back event, and none of them does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/GameDirector.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Mechanics/BackAction.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Support/Game/MessagePanelParts.h"

namespace GameTests {
namespace {

using zorbel::Ref;

// Puts an accept-all recording listener on the hub, so a test can run the back action and read
// from the journal which events went out and in what order.
class BackActionTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        settings = root->AddComponent<Game::GameSettings>();
        settings->ClearAll();
        root->AddComponent<Game::GameDirector>();
        orvan::test::AddMessagePanel(root);
        Ref<RecordingListener> listener = zorbel::New<RecordingListener>();
        listener->label = Managed::System::String::FromUtf8("hub");
        listener->acceptAll = true;
        Game::EventBroadcaster::get_Instance()->listeners[2] = Ref<Game::IGameEventListener>(listener.Get());
    }

    void TearDown() override
    {
        // The slot is emptied while the hub is still there to reach, before the base teardown, so
        // the listener does not outlast its test.
        Game::EventBroadcaster::get_Instance()->listeners[2] = nullptr;
        root = nullptr;
        settings = nullptr;
        GameTest::TearDown();
    }

    // Returns event names in journal order, keeping only lines written under the label "hub". The
    // name runs from the end of the prefix to the next space, so "hub handles OnBack x" gives
    // "OnBack". With no later space, find returns npos and substr takes the rest of the line.
    static std::vector<std::string> Events()
    {
        std::vector<std::string> out;
        const std::string prefix = "hub handles ";
        for (const std::string& line : Journal())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
        return out;
    }

    Ref<Managed::OrvanEngine::GameObject> root;
    Ref<Game::GameSettings> settings;
};

TEST_F(BackActionTest, EachVariantGoesBackItsOwnWay)
{
    struct Case
    {
        bool a, b, c;
        std::vector<std::string> events;
        bool extra;
    };
    // The rows also fix the precedence. With all three set only A acts; with B and C set the level
    // is shown again and OnBack is not sent, but B adds OnLevelReady after OnShowLevel.
    const Case cases[] = {
        {true, true, true, {"OnSessionEnd"}, true},
        {false, false, false, {}, false},
        {false, false, true, {"OnShowLevel"}, false},
        {false, true, true, {"OnShowLevel", "OnLevelReady"}, false},
        {false, true, false, {"OnBack"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.a) + std::to_string(c.b) + std::to_string(c.c));
        // The first case ends with variantExtra true and the later ones expect false, so each case
        // starts from cleared settings and an empty journal.
        settings->ClearAll();
        settings->variantA = c.a;
        settings->variantB = c.b;
        settings->variantC = c.c;
        Journal().clear();
        Game::BackAction::Run();
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(settings->variantExtra, c.extra);
    }
}

}  // namespace
}  // namespace GameTests
