// The director's level start in order, the choice of level by name, by setup and in the editor, the return to the
// map, and the element rules' switch order.
#include <gtest/gtest.h>

#include "Game/Framework/AdsManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelFileScreen.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/TagRegistry.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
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
using Game::LevelElementRules;
using Game::LevelProgressController;
using Game::LevelSetup;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Time;
using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;

Ref<String> Name(const char* text)
{
    return String::FromUtf8(text);
}

// The scene for the director: panels, settings and advertising on one root, three hidden levels, a
// map with four markers, and a listener that writes the events it is given into the journal. Tests
// act on the director and then compare the journal, the settings and the preferences.
class GameDirectorTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        binder = orvan::test::AddMessagePanel(root);
        orvan::test::AddMenuPanels(root);
        // The support code builds its pages through the fixture's own Make, handed over as a
        // lambda.
        orvan::test::AddHelpPages(root, [this](const char* name, const char* tag, Ref<GameObject> parent) { return Make(name, tag, parent); });
        settings = root->AddComponent<GameSettings>();
        settings->ClearAll();
        root->AddComponent<Game::TagRegistry>();
        // Every begun level asks the advertising whether to show.
        root->AddComponent<Game::AdsManager>();
        director = root->AddComponent<GameDirector>();
        // The fixed level stands apart from the levels array. The editor and a chosen setup run on
        // it, while a start by name picks from the array.
        director->fixedLevel = MakeLevel("Editor");
        director->levels = Array<Ref<GameObject>>::New(2);
        director->levels[0] = MakeLevel("First");
        director->levels[1] = MakeLevel("Second");
        // The level map with a marker per level, at 150, 300, 450 and 600.
        map = Make("Map", nullptr, root)->AddComponent<Game::SessionManager>();
        map->levelPrefab = Make("MarkerPrefab");
        map->levelPrefab->AddComponent<FakeMarker>();
        map->levelContainer = Make("Markers");
        // The order matters. It gives the markers numbers 1 to 4 and their places, makes each
        // level the follower of the one before, and leaves "FromFile" as the map's current level.
        // The tests below count on "Second" being number 2 at 300 and on "First" having exactly
        // one follower.
        for (const char* levelName : {"First", "Second", "Editor", "FromFile"})
        {
            Ref<Game::LevelEntry> entry = zorbel::New<Game::LevelEntry>();
            entry->name = Name(levelName);
            map->RegisterLevel(entry);
        }
        Ref<RecordingListener> listener = zorbel::New<RecordingListener>();
        // The label begins the listener's journal lines, and Events() picks lines by the text "hub
        // handles ", so the two must change together.
        listener->label = Name("hub");
        listener->acceptAll = true;
        Game::EventBroadcaster::get_Instance()->listeners[2] = Ref<Game::IGameEventListener>(listener.Get());
    }

    Ref<GameObject> MakeLevel(const char* levelName)
    {
        Ref<GameObject> level = Make(levelName);
        // Text messages sent to the level end up in the journal as "textA" and "textB" lines,
        // which Events() passes over.
        level->AddComponent<LevelTextProbe>();
        Ref<LevelProgressController> progress = level->AddComponent<LevelProgressController>();
        progress->levelName = Name(levelName);
        progress->firstCell = 0;
        level->AddComponent<LevelElementRules>();
        // Levels begin hidden, so an active level after a start shows that the start opened it.
        level->SetActive(false);
        return level;
    }

    // The events the hub was given, by name.
    static std::vector<std::string> Events()
    {
        std::vector<std::string> out;
        // A line counts only if it begins with this prefix, and the name runs up to the next
        // blank: "hub handles OnMapFocus [(300.0, 0.0, 0.0)]" gives "OnMapFocus". The arguments
        // are lost here, so a test that cares about them must search the journal itself. Where no
        // blank follows, the rest of the line is taken.
        const std::string prefix = "hub handles ";
        for (const std::string& line : Journal())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
        return out;
    }

    Ref<GameObject> root;

    Ref<Game::MenuEventBinder> binder;
    Ref<GameSettings> settings;
    Ref<GameDirector> director;
    Ref<Game::SessionManager> map;
    // Being a member, it exists before SetUp runs and is new for each test, so the keys read back
    // from it were written during that test.
    MemoryPreferences prefs;
};

TEST_F(GameDirectorTest, StartLevelByNameRunsTheStartInOrderAndEndsOnTheMap)
{
    // Stopped on purpose, so that the scale of 1 checked at the end can only come from the start
    // itself.
    Time::set_timeScale(0.0f);
    orvan::test::LogCapture log;
    // Drops what the set-up wrote, so that the whole list of events can be compared.
    Journal().clear();
    director->StartLevelByName(Name("Second"));
    // Built up in the order of the start: 5 events, 3 from the tap helpers, 15 + 4 switches, 1
    // closed popup and 5 closing events, 33 in all. The comparison is exact, so an event that is
    // added, lost or moved fails the test.
    std::vector<std::string> expected = {"OnLevelStarting", "OnLevelBegin", "OnCameraSize", "OnCameraPosition",
        "OnFirstCell"};
    // The tap helpers' reset: the pair the other way round, then the named switch off.
    expected.insert(expected.end(), {"OnSwitchOn", "OnSwitchOff", "OnSwitchOff"});
    // The level's element rules: every switch off, then the four pair switches (off: neither pair is enabled).
    expected.insert(expected.end(), 15 + 4, "OnSwitchOff");
    // The level's help page is selected and its popup closed.
    expected.push_back("OnPopupClosed");
    for (const char* event : {"OnSequenceEnded", "OnNoticeEnd", "OnLevelStarted", "OnLevelReady", "OnMapFocus"})
        expected.push_back(event);
    EXPECT_EQ(Events(), expected);
    // The names alone do not show where the map went. 300 is the place of the second marker, so
    // the focus is on the level that was started and not on the map's last one.
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "hub handles OnMapFocus [(300.0, 0.0, 0.0)]"),
        Journal().end());
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
    // The number comes from the marker of "Second", the second one registered.
    EXPECT_EQ(prefs.ints[Game::GameConstants::HighestLevelKey], 2);
    EXPECT_EQ(prefs.strings[Game::GameConstants::LevelNameKey], "Second");
    // The level remains the current one even though it is hidden again, as the checks below show.
    EXPECT_EQ(director->GetCurrentLevel(), director->levels[1]);
    EXPECT_EQ(GameDirector::CurrentProgress()->levelName->ToUtf8(), "Second");
    // The map has the focus: the level itself is hidden again.
    EXPECT_FALSE(director->levels[1]->get_activeSelf());
    EXPECT_FALSE(director->levels[0]->get_activeSelf());
    log.Messages();
}

TEST_F(GameDirectorTest, WithTheVariantCTheLevelIsShownFirstAndStaysOpen)
{
    settings->SelectVariantC();
    // StartLevel takes no name, so the level to start has to be set beforehand.
    director->currentLevel = director->levels[0];
    orvan::test::LogCapture log;
    Journal().clear();
    director->StartLevel();
    const std::vector<std::string> events = Events();
    ASSERT_GE(events.size(), 2u);
    // Here the level is shown before its start is announced. The last event is OnLevelReady, with
    // no OnMapFocus after it, and that is why the level is still active at the end.
    EXPECT_EQ(events[0], "OnShowLevel");
    EXPECT_EQ(events[3], "OnLevelStarting");
    EXPECT_EQ(events.back(), "OnLevelReady");
    EXPECT_TRUE(director->levels[0]->get_activeSelf());
    log.Messages();
}

// The switch holds taps off, starts the first level and lets taps through again two seconds later; the confirm
// prints its text after the menu prefix.
TEST_F(GameDirectorTest, TheSwitchToTheDefaultLevelHoldsTapsForTwoSeconds)
{
    Ref<Game::TagRegistry> gate = Game::TagRegistry::get_Instance();
    // Opened first, so that the closed gate seen after the switch is the switch's own doing.
    gate->AllowAll();
    orvan::test::LogCapture log;
    Journal().clear();
    director->SwitchToDefaultLevel();
    EXPECT_FALSE(gate->allowAll);
    EXPECT_EQ(director->GetCurrentLevel(), director->levels[0]);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front(), "OnLevelStarting");
    // The end of the two seconds is bracketed, not hit exactly: taps are still held after 95
    // frames and let through by frame 105. The gap leaves room for rounding in the summed frame
    // times.
    Frames(95);
    EXPECT_FALSE(gate->allowAll);
    Frames(10);
    EXPECT_TRUE(gate->allowAll);

    director->ConfirmWithMessage(Name("Quit the level?"));
    EXPECT_TRUE(log.HasMessage(std::string(Game::FlowText::MenuHandlerMessage) + "Quit the level?"));
}

TEST_F(GameDirectorTest, AnUnknownNameStartsNothingItself)
{
    orvan::test::LogCapture log;
    Journal().clear();
    // The name is in neither the levels array nor the map's markers. No event may be sent and no
    // current level set, and the name must appear in the message.
    director->StartLevelByName(Name("Elsewhere"));
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(zorbel::IsNull(director->GetCurrentLevel()));
    // With no level file screen under the root there is nowhere to read it from.
    EXPECT_TRUE(log.HasMessage(std::string(Game::FlowText::NoLevelFileScreenMessage) + "Elsewhere"));
    log.Messages();
}

// A level without a built-in object is read from its setup file: the setup, named after the level, starts on the
// fixed level with its board found through the progress controller's board owner. A file that cannot be read is an
// error and starts nothing.
TEST_F(GameDirectorTest, ALevelFileIsReadBackAndStartsOnTheFixedLevel)
{
    // The folder has a fixed name under the system's temporary directory, so files left by a
    // broken run would be found again; the test overwrites them and removes the folder itself.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvan-level-files";
    std::filesystem::create_directories(folder);
    Ref<LevelSetup> written = zorbel::New<LevelSetup>();
    // Deliberately unlike the name in the file's path. The level must end up as "FromFile", which
    // shows that the requested name wins over the one stored in the setup.
    written->levelName = Name("Renamed");
    written->cameraSize = 640;
    written->cameraPosition = {1.0f, 2.0f};
    written->cellListText = Name("7,8");
    written->category = Name("Basics");
    written->board = Game::BoardRecord{Name("Stone"), Name("a"), Name("b"), {0.0f, 0.0f}};
    // Prefix, name and suffix give "level_FromFile.json". The stream is a temporary that closes at
    // the end of the statement, so the text is fully written before anything reads it.
    std::ofstream(folder / (std::string(Game::FlowText::LevelFilePrefix) + "FromFile" + Game::FlowText::LevelFileSuffix))
        << Game::JsonExportHelper::ToJson(written)->ToUtf8();
    Make(Game::FlowText::BoardChildName, nullptr, director->fixedLevel);
    Ref<GameObject> owner = Make("Owner");
    Ref<FakeBoard> board = owner->AddComponent<FakeBoard>();
    // The fake board does not parse "7,8", so the cells are given by hand. Only the first is set,
    // since it is what the progress controller takes as its first cell: 7 in place of the 0 from
    // MakeLevel.
    board->parsedCells = Array<int32_t>::New(2);
    board->parsedCells[0] = 7;
    // The board sits on an object of its own, outside the level, and is reached through this
    // reference.
    director->fixedLevel->GetComponent<LevelProgressController>()->boardOwner = owner;
    Ref<Game::LevelFileScreen> screen = Make("Files", nullptr, root)->AddComponent<Game::LevelFileScreen>();
    EXPECT_EQ(Game::LevelFileScreen::Find(), screen);
    EXPECT_TRUE(screen->textEvent);

    // The screen reads through the engine's file system, as in the player.
    const bool ownFileSystem = GetFileSystem() == nullptr;
    // A file system that already exists is used and left alone; only one made here is destroyed at
    // the end.
    if (ownFileSystem)
        CreateFileSystem();
    orvan::test::LogCapture log;
    Journal().clear();
    // No such file exists, which must cost one error and leave the settings untouched.
    screen->LoadFromFolder(Name(folder.string().c_str()), Name("Nowhere"));
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(settings->setupChosen);
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    // A name that would reach another folder is refused before any file is looked for, even one that exists there.
    std::filesystem::create_directories(folder / "inner");
    std::filesystem::copy_file(folder / "level_FromFile.json", folder / "inner" / "level_FromFile.json",
        std::filesystem::copy_options::overwrite_existing);
    // Both kinds of slash, a step to the parent folder, and two dots without any slash: the last
    // shows that the dots alone are enough for a refusal.
    for (const char* name : {"inner/FromFile", "inner\\FromFile", "../FromFile", "..FromFile"})
    {
        SCOPED_TRACE(name);
        screen->LoadFromFolder(Name(folder.string().c_str()), Name(name));
        EXPECT_TRUE(log.HasMessage(std::string(Game::LevelFileScreen::RefusedNameMessage) + name));
        EXPECT_FALSE(settings->setupChosen);
    }
    // One error from the missing file and one for each of the four refused names. A second line
    // for any of them would raise the count.
    EXPECT_EQ(log.CountOfType(LogType_Error), 5u);

    screen->LoadFromFolder(Name(folder.string().c_str()), Name("FromFile"));
    // The files are gone before the checks, so everything compared below was read and applied
    // within the call itself.
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(settings->setupChosen);
    EXPECT_EQ(Events().front(), "OnLevelStarting");
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    EXPECT_EQ(progress->get_gameObject(), director->fixedLevel);
    EXPECT_EQ(progress->levelName->ToUtf8(), "FromFile");
    EXPECT_EQ(progress->cameraSize, 640);
    // Comes from the board's answer, not from the level, whose own first cell was 0.
    EXPECT_EQ(progress->firstCell, 7);
    // The load is logged last, with the file it came from.
    EXPECT_TRUE(log.HasMessage(std::string(Game::LevelFileScreen::LoadLogPrefix) + "FromFile" +
        Game::LevelFileScreen::LoadLogMiddle + (folder / "level_FromFile.json").string()));
    log.Messages();
    if (ownFileSystem)
        DestroyFileSystem();
}

// A setup file the level cannot start from is refused with one error line that names the file (and the field), and
// nothing starts: the map stays as it was. A byte-order mark before the text is skipped.
TEST_F(GameDirectorTest, ADamagedLevelFileIsRefusedWithOneLineNamingTheFileAndTheField)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvan-damaged-level-files";
    std::filesystem::create_directories(folder);
    // One path for all cases; each case writes its own text over the last.
    const std::filesystem::path file = folder / (std::string(Game::FlowText::LevelFilePrefix) + "Damaged" + Game::FlowText::LevelFileSuffix);
    Ref<LevelSetup> written = zorbel::New<LevelSetup>();
    written->cellListText = Name("7,8");
    written->category = Name("Basics");
    written->board = Game::BoardRecord{Name("Stone"), Name("a"), Name("b"), {0.0f, 0.0f}};
    const std::string good = Game::JsonExportHelper::ToJson(written)->ToUtf8();
    // Makes a damaged text by replacing the first place where a fragment occurs in the good one. A
    // fragment that is not there fails the test instead of quietly trying the undamaged text, so a
    // change in how the setup is written out shows up here. The fragments must match that writing
    // exactly, as in "cells":[] without blanks.
    const auto with = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The shared beginnings of the expected lines. With the second one, a bad category reads: The
    // level file '...' is refused: its field 'category' is missing or damaged.
    const std::string named = "The level file '" + file.string() + "'";
    const std::string refused = named + " is refused: its field '";
    const struct
    {
        const char* what;
        // The exact bytes of the file. Where a hex escape is followed by "cs", the literal is
        // split in two, because the letter c would otherwise be read as one more hex digit of the
        // escape.
        std::string text;
        std::string line;
    } cases[] = {
        {"empty", "", named + " is empty."},
        {"a mark and blanks", "\xEF\xBB\xBF \r\n", named + " is empty."},
        {"a trailing comma", "{\n\"cameraSize\": 3,\n}", named + " is not valid JSON at line 3, column 1 (Missing a name for object member.)."},
        {"no object", "[1]", named + " does not hold a JSON object."},
        {"a renamed key", with("\"cellListText\"", "\"cellListTaxt\""), refused + "cellListText' is missing or damaged."},
        {"a letter in the cells", with("\"7,8\"", "\"7,x\""), refused + "cellListText' is missing or damaged."},
        {"a cell off the board", with("\"7,8\"", "\"7,999\""), refused + "cellListText' is missing or damaged."},
        {"an unknown category", with("\"Basics\"", "\"Bas\xC3\xAF" "cs\""), refused + "category' is missing or damaged."},
        {"no category", with("\"category\"", "\"kategory\""), refused + "category' is missing or damaged."},
        {"an unknown board kind", with("\"Stone\"", "\"Stome\""), refused + "board.kind' is missing or damaged."},
        {"a piece of no kind", with("\"cells\":[]", "\"cells\":[{\"cellIndex\":3,\"kind\":14,\"startDelay\":0,\"duration\":0}]"),
            named + " is refused: it places a piece of unknown kind 14 on cell 3."},
        {"a piece off the board", with("\"cells\":[]", "\"cells\":[{\"cellIndex\":81,\"kind\":2,\"startDelay\":0,\"duration\":0}]"),
            named + " is refused: it places a piece of unknown kind 2 on cell 81."},
        {"a rule for no element", with("\"rules\":[]", "\"rules\":[{\"kind\":\"Sparkle\",\"enabled\":true}]"),
            named + " is refused: its rule 'Sparkle' names no element."},
    };
    Ref<Game::LevelFileScreen> screen = Make("Files", nullptr, root)->AddComponent<Game::LevelFileScreen>();
    const bool ownFileSystem = GetFileSystem() == nullptr;
    if (ownFileSystem)
        CreateFileSystem();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Binary mode keeps the line ends and the byte-order mark as written on every platform,
        // and truncating removes a longer text left by the case before.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        orvan::test::LogCapture log;
        screen->LoadFromFolder(Name(folder.string().c_str()), Name("Damaged"));
        // The capture is new for each case and the whole list is compared, so a second message
        // fails the test as surely as a wrong one.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.line});
        EXPECT_FALSE(settings->setupChosen);
    }
    // The board's parts are added only now: a refused file must not get far enough to need them.
    Make(Game::FlowText::BoardChildName, nullptr, director->fixedLevel);
    Ref<GameObject> owner = Make("Owner");
    owner->AddComponent<FakeBoard>()->parsedCells = Array<int32_t>::New(0);
    director->fixedLevel->GetComponent<LevelProgressController>()->boardOwner = owner;
    // The same text the cases were made from, with only the mark in front. That it starts shows
    // the refusals came from the damage and not from the base text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "\xEF\xBB\xBF" << good;
    orvan::test::LogCapture log;   // the level, started off the map, says it has no marker there
    screen->LoadFromFolder(Name(folder.string().c_str()), Name("Damaged"));
    EXPECT_TRUE(settings->setupChosen);
    log.Messages();
    std::filesystem::remove_all(folder);
    if (ownFileSystem)
        DestroyFileSystem();
}

TEST_F(GameDirectorTest, TheCurrentLevelFollowsTheSettingsAtEachCall)
{
    // Nothing is current until a level is started or set, and the progress is then null as well.
    EXPECT_TRUE(zorbel::IsNull(director->GetCurrentLevel()));
    EXPECT_TRUE(zorbel::IsNull(director->GetProgress()));
    director->currentLevel = director->levels[0];
    EXPECT_EQ(director->GetCurrentLevel(), director->levels[0]);
    settings->EnterEditor();
    // The editor takes precedence over currentLevel, which still holds the first level and is
    // returned again once the editor and the chosen setup are both cleared.
    EXPECT_EQ(director->GetCurrentLevel(), director->fixedLevel);
    settings->LeaveEditor();
    settings->MarkSetupChosen();
    EXPECT_EQ(director->GetCurrentLevel(), director->fixedLevel);
    settings->ClearSetupChosen();
    // The director still refers to the first level, but once destroyed it no longer counts as a
    // current level.
    GameObject::DestroyImmediate(director->levels[0]);
    EXPECT_FALSE(director->GetCurrentLevel());
}

TEST_F(GameDirectorTest, RestartInTheEditorRestartsTheFixedLevel)
{
    // No current level is set in this test, so the restart can find the fixed level only through
    // the editor setting.
    settings->EnterEditor();
    Time::set_timeScale(0.0f);
    orvan::test::LogCapture log;
    Journal().clear();
    director->Restart();
    EXPECT_EQ(Events().front(), "OnLevelStarting");
    EXPECT_EQ(GameDirector::CurrentProgress()->levelName->ToUtf8(), "Editor");
    EXPECT_EQ(Time::get_timeScale(), 1.0f);
    log.Messages();
}

TEST_F(GameDirectorTest, AChosenSetupStartsOnTheFixedLevel)
{
    Ref<LevelSetup> setup = zorbel::New<LevelSetup>();
    setup->levelName = Name("FromFile");
    setup->cameraSize = 720;
    setup->cameraPosition = {3.0f, 4.0f};
    setup->category = Name("Basics");
    setup->board = Game::BoardRecord{Name("None"), Name("a"), Name("b"), {0.0f, 0.0f}};
    setup->pairAEnabled = true;
    Make(Game::FlowText::BoardChildName, nullptr, director->fixedLevel);
    Ref<GameObject> owner = Make("Owner");
    // Has no parsed cells, so it answers an empty array, which suits a setup without a cell list.
    owner->AddComponent<FakeBoard>();
    director->fixedLevel->GetComponent<LevelProgressController>()->boardOwner = owner;
    orvan::test::LogCapture log;
    // Called without a director: the static call has to find the one in the scene and start its
    // fixed level.
    GameDirector::ChooseLevelStatic(setup);
    EXPECT_TRUE(settings->setupChosen);
    Ref<LevelProgressController> progress = GameDirector::CurrentProgress();
    EXPECT_EQ(progress->levelName->ToUtf8(), "FromFile");
    EXPECT_EQ(progress->cameraSize, 720);
    // The setup gives only x and y, 3 and 4; the depth of -10 is added when it is applied.
    EXPECT_EQ(progress->cameraPosition.z, -10.0f);
    // The map's current level when the setup is applied: the one registered last.
    EXPECT_EQ(progress->levelNumber, 4);
    // The setup's pair flag must reach the rules on the fixed level, not just the progress
    // controller.
    EXPECT_TRUE(director->fixedLevel->GetComponent<LevelElementRules>()->pairAEnabled);
    log.Messages();
}

TEST_F(GameDirectorTest, BeginLevelStartsTheOnlyFollowingLevelOrAsksForOne)
{
    orvan::test::LogCapture log;
    // The map's current level is the last one registered, which no marker follows.
    Journal().clear();
    // "FromFile" has no follower, so there is nothing to start and the single event asks for a
    // choice.
    director->BeginLevel();
    EXPECT_EQ(Events(), std::vector<std::string>{"OnChooseLevel"});
    // "First" is followed by "Second" only.
    EXPECT_FALSE(GameDirector::IsFirstLevelNumber());
    // Moves the map to number 1, whose one follower can be started without asking.
    map->SelectLevel(Name("First"));
    EXPECT_TRUE(GameDirector::IsFirstLevelNumber());
    Journal().clear();
    director->BeginLevel();
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front(), "OnLevelStarting");
    EXPECT_EQ(GameDirector::CurrentProgress()->levelName->ToUtf8(), "Second");
    log.Messages();
}

TEST_F(GameDirectorTest, AttemptsAreCountedOnTheCurrentLevel)
{
    director->currentLevel = director->levels[1];
    GameDirector::CountAttempt();
    GameDirector::CountAttempt();
    // The count is kept on the level's own progress controller, so two calls leave 2 there.
    EXPECT_EQ(director->levels[1]->GetComponent<LevelProgressController>()->attempts, 2);
    // Without a current level there is no progress to count on. The error must come out as the
    // managed null reference exception, whose text the helper returns for comparison.
    EXPECT_EQ(Raised([&] {
        director->currentLevel = nullptr;
        GameDirector::CountAttempt();
    }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

// Needs none of the director's scene; each test makes its own rules and, where switches are to be
// seen, a probe under a root.
class ElementRulesTest : public GameTest
{
};

TEST_F(ElementRulesTest, RulesSwitchInOrderThenThePairs)
{
    Ref<LevelElementRules> rules = Make("Rules")->AddComponent<LevelElementRules>();
    rules->SetRule(3, true);
    rules->SetRule(7, false);
    // The rules come first in the order they were set, then the four pair switches, present even
    // when both pairs are off. The pair order is 10, 11, 13, 12, with 13 ahead of 12.
    const std::vector<std::pair<int32_t, bool>> expected = {{3, true}, {7, false}, {10, false}, {11, false},
        {13, false}, {12, false}};
    EXPECT_EQ(rules->SwitchSequence(), expected);
    // A pair is named by one of its switches: 11 turns on the first pair and 12 the second.
    rules->SetPair(11, true);
    rules->SetPair(12, true);
    EXPECT_TRUE(rules->pairAEnabled);
    EXPECT_TRUE(rules->pairBEnabled);
}

// Everything switched off first, every value of the identifiers in order, then the rules in order and the pairs.
TEST_F(ElementRulesTest, ApplyingSwitchesEverythingOffThenSendsTheRulesAndThePairs)
{
    Ref<GameObject> root = MakeRoot();
    Make("Switches", nullptr, root)->AddComponent<SwitchProbe>();
    Ref<LevelElementRules> rules = Make("Rules", nullptr, root)->AddComponent<LevelElementRules>();
    rules->SetRule(3, true);
    rules->SetRule(7, false);
    rules->ApplyAll();
    // The probe writes "on" or "off" and the switch's name. The 15 names run from 0 for SwitchNone
    // to 14 for SwitchN, so this also fixes the value of each name.
    std::vector<std::string> expected;
    for (const char* name : {"SwitchNone", "SwitchA", "SwitchB", "SwitchC", "SwitchD", "SwitchE", "SwitchF", "SwitchG",
             "SwitchH", "SwitchI", "SwitchJ", "SwitchK", "SwitchL", "SwitchM", "SwitchN"})
        expected.push_back(std::string("off ") + name);
    // Rules 3 and 7 arrive as SwitchC and SwitchG, and the pairs 10, 11, 13, 12 as J, K, M, L.
    // SwitchC was switched off in the first pass and must end up on, so that pass has to run
    // before the rules.
    for (const char* sent : {"on SwitchC", "off SwitchG", "off SwitchJ", "off SwitchK", "off SwitchM", "off SwitchL"})
        expected.push_back(sent);
    EXPECT_EQ(Journal(), expected);
}

// A chosen setup's records name their kinds; an unknown name raises and leaves the rules as they were.
TEST_F(ElementRulesTest, ASetupsRuleRecordsBecomeRulesOfTheNamedKinds)
{
    Ref<LevelElementRules> rules = Make("Rules")->AddComponent<LevelElementRules>();
    Ref<LevelSetup> setup = zorbel::New<LevelSetup>();
    setup->rules = Array<Game::RuleRecord>::New(2);
    setup->rules[0].kind = String::FromUtf8("SwitchM");
    setup->rules[0].enabled = true;
    // Its enabled flag is left alone and must come out as false.
    setup->rules[1].kind = String::FromUtf8("SwitchB");
    rules->ApplySetup(setup);
    // Switch 13 appears twice, on by its rule and off by its pair. The sequence does not merge
    // them, so the pair's value is sent last.
    EXPECT_EQ(rules->SwitchSequence(),
        (std::vector<std::pair<int32_t, bool>>{{13, true}, {2, false}, {10, false}, {11, false}, {13, false}, {12, false}}));
    // Differs from a known name only in case, which is enough to make it unknown. The first record
    // is still valid, so the checks below also show that a failed setup replaces nothing.
    setup->rules[1].kind = String::FromUtf8("switchb");
    EXPECT_EQ(Raised([&] { rules->ApplySetup(setup); }).rfind("OrvanException: ", 0), 0u);
    EXPECT_EQ(rules->rules->get_Length(), 2);
    EXPECT_EQ(rules->rules[1]->kind, 2);
}

TEST_F(ElementRulesTest, SetRuleAppendsOnceOrChangesEveryMatch)
{
    Ref<LevelElementRules> rules = Make("Rules")->AddComponent<LevelElementRules>();
    rules->SetRule(4, true);
    ASSERT_EQ(rules->rules->get_Length(), 1);
    rules->SetRule(5, true);
    // SetRule changes an existing kind instead of adding it again, so the duplicate has to be made
    // by hand. The next call must then switch both entries off and append none.
    rules->rules[1]->kind = 4;
    rules->SetRule(4, false);
    ASSERT_EQ(rules->rules->get_Length(), 2);
    EXPECT_FALSE(rules->rules[0]->enabled);
    EXPECT_FALSE(rules->rules[1]->enabled);
}

TEST_F(ElementRulesTest, ASetupWithoutRulesLeavesNoneAndApplyWarns)
{
    Ref<GameObject> root = MakeRoot();
    Make("Switches", nullptr, root)->AddComponent<SwitchProbe>();
    Ref<LevelElementRules> rules = Make("Rules")->AddComponent<LevelElementRules>();
    // Set so that the empty list afterwards shows the setup removed it.
    rules->SetRule(2, true);
    Ref<LevelSetup> setup = zorbel::New<LevelSetup>();
    setup->pairBEnabled = true;
    rules->ApplySetup(setup);
    // The setup has no rules array at all, yet the result is an empty array and not null.
    EXPECT_EQ(rules->rules->get_Length(), 0);
    EXPECT_TRUE(rules->pairBEnabled);
    orvan::test::LogCapture log;
    rules->Apply();
    EXPECT_TRUE(log.HasMessage(Game::FlowText::NoRulesMessage));
    // Only the four pair switches are left.
    EXPECT_EQ(rules->SwitchSequence().size(), 4u);
    // The warning does not stop the work: all 15 switches still go off and the four pair switches
    // are still sent.
    ASSERT_EQ(Journal().size(), 15u + 4u);
    // The first pair, J and K, is off; the second, M and L, is on from the setup's flag.
    EXPECT_EQ(std::vector<std::string>(Journal().end() - 4, Journal().end()),
        (std::vector<std::string>{"off SwitchJ", "off SwitchK", "on SwitchM", "on SwitchL"}));
}

}  // namespace
}  // namespace GameTests
