// The progress controller: the level start's events and board calls in order, setup import, the editor's
// recording of pieces, the camera clamp and the attempts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SessionController.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/GameTestScripts.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Game/MessagePanelParts.h"

namespace GameTests {
namespace {

using Game::CellRecord;
using Game::GameDirector;
using Game::GameSettings;
using Game::LevelProgressController;
using Game::LevelSetup;
using Managed::OrvanEngine::GameObject;
using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;

Ref<String> Text(const char* text)
{
    return String::FromUtf8(text);
}

// Only the cell index varies; kind 1 and the zero times are the same in each record, so tests
// compare these lists by index. An empty list gives an array of length 0, not null.
Ref<Array<CellRecord>> Records(std::vector<int32_t> indices)
{
    Ref<Array<CellRecord>> out = Array<CellRecord>::New(static_cast<int32_t>(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        out[static_cast<int32_t>(i)] = CellRecord{indices[i], 1, 0, 0};
    return out;
}

// Keeps the array's order, which the removal cases depend on. The array must not be null, so the
// null case is checked with IsNull instead.
std::vector<int32_t> IndicesOf(Ref<Array<CellRecord>> cells)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < cells->get_Length(); ++i)
        out.push_back(cells[i].cellIndex);
    return out;
}

// The controller works between the director's level, which holds the text probe and the two named
// children, and a board on a separate owner object. Tests set the controller's public fields, call
// one method, and then compare fields, board data or the journal. The journal is shared with
// set-up work, so a test that compares it clears it just before the call under test.
class LevelProgressTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        settings = root->AddComponent<GameSettings>();
        settings->ClearAll();
        director = root->AddComponent<GameDirector>();
        orvan::test::AddMenuPanels(root);
        level = Make("Level");
        Make(Game::FlowText::BoardChildName, nullptr, level);
        // The panel starts inactive so that its activation by Begin can be seen.
        Make(Game::FlowText::PanelChildName, nullptr, level)->SetActive(false);
        level->AddComponent<LevelTextProbe>();
        progress = level->AddComponent<LevelProgressController>();
        director->currentLevel = level;
        Ref<GameObject> owner = Make("BoardOwner");
        board = owner->AddComponent<FakeBoard>();
        // The ten slots start out null, and only PutPiece fills them. Cell numbers passed to
        // PutPiece must therefore lie between 0 and 9, and a slot left null is what the failing
        // AddCell case relies on.
        board->pieces = Array<Ref<FakePiece>>::New(10);
        // The controller reaches the board through this field, not by searching the level.
        progress->boardOwner = owner;
        // The hub's passive slot records every event it is offered, with its argument.
        Ref<RecordingListener> listener = zorbel::New<RecordingListener>();
        listener->label = Text("hub");
        listener->acceptAll = true;
        Game::EventBroadcaster::get_Instance()->listeners[2] = Ref<Game::IGameEventListener>(listener.Get());
    }

    // Replaces whatever piece the slot held. The times are floats here, while the controller's
    // records hold whole seconds, so fractions passed in show how they are cut.
    void PutPiece(int32_t cell, int32_t kind, float delay, float duration)
    {
        Ref<FakePiece> piece = zorbel::New<FakePiece>();
        piece->kind = kind;
        piece->startDelay = delay;
        piece->duration = duration;
        board->pieces[cell] = piece;
    }

    // The journal without the hub's questions.
    static std::vector<std::string> Calls()
    {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start of the line, which makes this a prefix
        // test; "hub handles" lines stay in the result.
        for (const std::string& line : Journal())
            if (line.rfind("hub asked ", 0) != 0)
                out.push_back(line);
        return out;
    }

    Ref<GameObject> root;
    Ref<GameSettings> settings;
    Ref<GameDirector> director;
    Ref<GameObject> level;
    Ref<LevelProgressController> progress;
    Ref<FakeBoard> board;
};

// The value -1 marks both the camera size and the first cell as not set, but Begin treats them
// differently: it still sends a size of -1, while a first cell of -1 makes it select a cell and
// warn.
TEST_F(LevelProgressTest, TheDefaultsOfANewController)
{
    EXPECT_EQ(progress->cameraSize, -1);
    EXPECT_EQ(progress->cameraPosition.z, -10.0f);
    EXPECT_EQ(progress->firstCell, -1);
    EXPECT_EQ(progress->limit, 100);
    EXPECT_EQ(progress->category, Game::LevelCategory::Basics);
    EXPECT_EQ(progress->textB->ToUtf8(), "None");
    EXPECT_EQ(progress->levelNumber, 0);
}

// The whole sequence is compared, so moving, adding or dropping a single event or board call in
// Begin fails this test. Each field gets a distinct value so that a mix-up between two of them
// shows in the journal.
TEST_F(LevelProgressTest, BeginSendsTheLevelStartInOrder)
{
    progress->cameraSize = 500;
    progress->cameraPosition = {1.0f, 2.0f, -10.0f};
    progress->cellListText = Text("3,7");
    progress->firstCell = 3;
    progress->textACopy = Text("copyA");
    progress->textB = Text("textB");
    Ref<Array<CellRecord>> cells = Array<CellRecord>::New(1);
    // The record's fields are cell, kind, start delay and duration. It comes out as two board
    // calls, "place 7 4 0" and then "times 7 2 6".
    cells[0] = CellRecord{7, 4, 2, 6};
    progress->cells = cells;
    // Leftovers from an earlier run: Begin must bring the attempts back to 0 and the hint flag
    // back to false.
    progress->attempts = 5;
    progress->hintShown = true;
    // Moves the clock off zero; otherwise the check that startTime is greater than 0 could not
    // tell a recorded time from an untouched field.
    Frames(5);

    orvan::test::LogCapture log;
    Journal().clear();
    progress->Begin();
    const std::vector<std::string> expected = {
        "hub handles OnLevelBegin []",
        "hub handles OnCameraSize [500]",
        "hub handles OnCameraPosition [(1.0, 2.0, -10.0)]",
        "hub handles OnCellList [3,7]",
        "hub handles OnFirstCell [3]",
        // The tap helpers' reset: the second of the pair on, the first off, then the named switch off.
        "hub handles OnSwitchOn [PairB]",
        "hub handles OnSwitchOff [PairA]",
        "hub handles OnSwitchOff [SwitchOff]",
        "place 7 4 0",
        "times 7 2 6",
        "textA copyA",
        "textB textB",
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(level->get_transform()->Find(Text(Game::FlowText::PanelChildName))->get_gameObject()->get_activeSelf());
    EXPECT_EQ(progress->attempts, 0);
    EXPECT_FALSE(progress->hintShown);
    EXPECT_GT(progress->startTime, 0.0f);
    EXPECT_EQ(progress->startTime, Managed::OrvanEngine::Time::get_time());
    log.Messages();
}

// With allCells set, the list "1,2" is not sent at all: OnAllCells takes the place of OnCellList.
// The unset first cell turns OnFirstCell into OnCellSelected, and since no records were given, no
// place or times calls follow.
TEST_F(LevelProgressTest, BeginWithAllCellsAndNoFirstCellSelectsAndWarns)
{
    progress->allCells = true;
    progress->cellListText = Text("1,2");
    // The board text comes from textACopy, which is left unset here, so the journal shows "textA
    // None". The value "Intro" turns up only in the warning, next to the level object's name.
    progress->textA = Text("Intro");
    orvan::test::LogCapture log;
    Journal().clear();
    progress->Begin();
    const std::vector<std::string> expected = {
        "hub handles OnLevelBegin []",
        "hub handles OnCameraSize [-1]",
        "hub handles OnCameraPosition [(0.0, 0.0, -10.0)]",
        "hub handles OnAllCells []",
        "hub handles OnCellSelected []",
        "hub handles OnSwitchOn [PairB]",
        "hub handles OnSwitchOff [PairA]",
        "hub handles OnSwitchOff [SwitchOff]",
        "textA None",
        "textB None",
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(log.HasMessage(std::string(Game::FlowText::NoFirstCellPrefix) + "Level" +
        Game::FlowText::NoFirstCellMiddle + "Intro" + Game::FlowText::NoFirstCellSuffix));
}

// The old pieces hang under the session's template_ object and must go before the level start is
// announced, so the destruction comes ahead of OnLevelBegin. Only the first journal entry is
// compared; the test makes no statement about the inactive PieceB.
TEST_F(LevelProgressTest, BeginClearsTheSessionsPieces)
{
    Ref<GameObject> field = Make("Field");
    root->AddComponent<Game::SessionController>()->template_ = field;
    Make("PieceA", nullptr, field)->AddComponent<PieceBehaviourProbe>();
    Make("PieceB", nullptr, field)->AddComponent<PieceBehaviourProbe>()->get_gameObject()->SetActive(false);
    orvan::test::LogCapture log;
    Journal().clear();
    progress->Begin();
    // Stops the test here if the list is empty, because front() on an empty vector is undefined.
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().front(), "destroyed PieceA");
    log.Messages();
}

// Outside the editor the call changes nothing, so the size stays at -1 even though 500 is within
// range.
TEST_F(LevelProgressTest, SetCameraClampsAndTruncatesInTheEditorOnly)
{
    progress->SetCamera(500.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(progress->cameraSize, -1);
    settings->EnterEditor();
    // Sizes are held between 110 and 2000 and lose their fraction: 333.9 is stored as 333, not
    // 334, 2500.7 becomes 2000, and both 50 and -4 become 110.
    const struct
    {
        float size;
        int32_t stored;
    } cases[] = {{50.0f, 110}, {2500.7f, 2000}, {333.9f, 333}, {110.0f, 110}, {-4.0f, 110}};
    for (const auto& c : cases)
    {
        progress->SetCamera(c.size, 4.0f, 5.0f, -10.0f);
        EXPECT_EQ(progress->cameraSize, c.stored) << c.size;
    }
    EXPECT_EQ(progress->cameraPosition.y, 5.0f);
}

// Removal doesn't keep the order. Taking 3 out of 3, 7, 9 gives 9, 7, the result of moving the
// last record into the gap and shortening the array. A cell that isn't listed leaves the array as
// it was, even when it holds a single record.
TEST_F(LevelProgressTest, RemoveCellRemovesOnlyTheRecordOfThatCell)
{
    const struct
    {
        std::vector<int32_t> before;
        int32_t removed;
        std::vector<int32_t> after;
    } cases[] = {
        {{3, 7, 9}, 3, {9, 7}},
        {{3, 7, 9}, 9, {3, 7}},
        {{3, 7, 9}, 4, {3, 7, 9}},
        {{5}, 4, {5}},
        {{5}, 5, {}},
        {{}, 5, {}},
    };
    for (const auto& c : cases)
    {
        progress->cells = Records(c.before);
        progress->RemoveCell(c.removed);
        EXPECT_EQ(IndicesOf(progress->cells), c.after) << c.removed;
    }
    // A missing array stays null; removal doesn't create an empty one.
    progress->cells = nullptr;
    progress->RemoveCell(3);
    EXPECT_TRUE(zorbel::IsNull(progress->cells));
}

// The first AddCell runs outside the editor and leaves the array null. The same call in the editor
// creates it, with 2.7 and 3.2 cut down to 2 and 3.
TEST_F(LevelProgressTest, TheEditorRecordsPiecesInWholeSeconds)
{
    PutPiece(2, 6, 2.7f, 3.2f);
    progress->AddCell(2);
    EXPECT_TRUE(zorbel::IsNull(progress->cells));
    settings->EnterEditor();
    progress->AddCell(2);
    ASSERT_EQ(progress->cells->get_Length(), 1);
    EXPECT_EQ(progress->cells[0].kind, 6);
    EXPECT_EQ(progress->cells[0].startDelay, 2);
    EXPECT_EQ(progress->cells[0].duration, 3);
    PutPiece(2, 6, 5.9f, 1.0f);
    // The recorded delay goes from 2 to 5, which is 5.9 without its fraction. The piece and the
    // argument both carry 5.9, so the expectation holds whichever of them is read.
    progress->UpdateCellFromDelay({2.9f, 5.9f});
    EXPECT_EQ(progress->cells[0].startDelay, 5);
    // Cell 8 has no record and its slot is empty; updating it neither adds a record nor raises.
    progress->UpdateCell(8);
    EXPECT_EQ(progress->cells->get_Length(), 1);
    // Adding, unlike updating, needs a piece in the slot, and slot 4 is null.
    EXPECT_EQ(Raised([&] { progress->AddCell(4); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    board->freeCells = Text("0,1,4");
    progress->RefreshCellList();
    EXPECT_EQ(progress->cellListText->ToUtf8(), "0,1,4");
    // Clearing leaves an array of length 0, not null, so its length can still be read.
    progress->ClearCells();
    EXPECT_EQ(progress->cells->get_Length(), 0);
}

// The setup is applied twice, first with no parsed cells on the board and then with some, to show
// when firstCell is replaced. In between, the checks follow the setup's values to where they end
// up: the board record's "A" becomes textACopy, and its position moves the director's board child.
TEST_F(LevelProgressTest, ApplySetupTakesTheSetupsLevelAndKeepsTheFirstCellOfAnEmptyList)
{
    Ref<LevelSetup> setup = zorbel::New<LevelSetup>();
    setup->levelName = Text("Second");
    setup->cameraSize = 400;
    setup->cameraPosition = {8.0f, 9.0f};
    setup->cellListText = Text("");
    setup->cells = Records({1, 2});
    setup->category = Text("Switches");
    setup->categoryFlag = true;
    setup->board = Game::BoardRecord{Text("Stone"), Text("A"), Text("B"), {20.0f, -30.0f}};
    setup->hint = Text("Tap twice");
    progress->firstCell = 6;
    orvan::test::LogCapture log;
    progress->ApplySetup(setup);
    EXPECT_EQ(progress->levelName->ToUtf8(), "Second");
    // The setup's camera position has only x and y, so the controller's depth of -10 must survive.
    EXPECT_EQ(progress->cameraPosition.z, -10.0f);
    EXPECT_EQ(progress->cameraPosition.x, 8.0f);
    EXPECT_EQ(progress->firstCell, 6);
    EXPECT_EQ(IndicesOf(progress->cells), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(progress->category, Game::LevelCategory::Switches);
    EXPECT_TRUE(progress->categoryFlag);
    EXPECT_EQ(progress->textACopy->ToUtf8(), "A");
    EXPECT_EQ(progress->hint->ToUtf8(), "Tap twice");
    // Applying a setup changes the level number from its default of 0 to -1.
    EXPECT_EQ(progress->levelNumber, -1);
    const auto at = director->BoardChild()->get_transform()->get_position();
    EXPECT_EQ(at.x, 20.0f);
    EXPECT_EQ(at.y, -30.0f);

    // The first cell comes from the board's parsed array, not from the text directly: entry 0 is
    // 12, so firstCell changes from 6 to 12. The second entry plays no part.
    board->parsedCells = Array<int32_t>::New(2);
    board->parsedCells[0] = 12;
    setup->cellListText = Text("12,13");
    progress->ApplySetup(setup);
    EXPECT_EQ(progress->firstCell, 12);
    setup->category = Text("Nope");
    // The category text must name a known category. Only the start of the exception text is
    // compared, so its wording may change.
    EXPECT_EQ(Raised([&] { progress->ApplySetup(setup); }).rfind("OrvanException: ", 0), 0u);
    log.Messages();
}

// Begin isn't called here, so the count runs from the new controller's zero; the reset itself is
// checked with the ordered level start.
TEST_F(LevelProgressTest, AttemptsCountFromTheLastBegin)
{
    progress->IncrementAttempts();
    progress->IncrementAttempts();
    EXPECT_EQ(progress->get_attempts(), 2);
}

}  // namespace
}  // namespace GameTests
