// The level list and setup texts: member names as written by the engine's JSON utility, entry defaults, the board
// kind check on import, and the export of the edited level with and without a board child.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelData.h"
#include "Game/Flow/LevelDataExporter.h"
#include "Game/Flow/LevelEditorScreens.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/Mechanics/ScreenPointSpawner.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Game::CellRecord;
using Game::GameDirector;
using Game::GameSettings;
using Game::JsonExportHelper;
using Game::LevelDataExporter;
using Game::LevelDataStore;
using Game::LevelEntry;
using Game::LevelProgressController;
using Game::LevelSetup;
using Managed::OrvanEngine::GameObject;
using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;

// Takes level data through its JSON forms and back: the level list, the setup of one level, and
// the anchor points inside it. The fixture puts settings and a director on the root and makes a
// separate level with a progress controller. Export code finds that level through the director, so
// currentLevel or fixedLevel has to be set before a board record is asked for. Import is strict
// about kind names, and the tests compare the raised error text as well as the parsed values.
Ref<String> Str(const char* text)
{
    return String::FromUtf8(text);
}

class LevelDataTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        root->AddComponent<GameSettings>()->ClearAll();
        director = root->AddComponent<GameDirector>();
        level = Make("Level");
        progress = level->AddComponent<LevelProgressController>();
        director->currentLevel = level;
    }

    Ref<GameObject> root;
    Ref<GameDirector> director;
    Ref<GameObject> level;
    Ref<LevelProgressController> progress;
};

TEST_F(LevelDataTest, TheLevelListReadsItsEntriesWithTheirDefaults)
{
    // The second entry leaves out most members to show that absent ones keep the defaults of a new
    // entry: text1 is empty, while kind and text3 hold the default literal.
    Ref<LevelDataStore> store = LevelDataStore::FromJson(
        Str(R"({"entries":[{"name":"First","kind":"Stone","flag":true},{"name":"Second","text2":"b"}]})"));
    ASSERT_EQ(store->entries->get_Count(), 2);
    Ref<LevelEntry> first = store->entries->get_Item(0);
    Ref<LevelEntry> second = store->entries->get_Item(1);
    EXPECT_EQ(first->kind->ToUtf8(), "Stone");
    EXPECT_TRUE(first->flag);
    EXPECT_EQ(second->kind->ToUtf8(), Game::GameText::DefaultLiteral);
    EXPECT_EQ(second->text1->ToUtf8(), "");
    EXPECT_EQ(second->text3->ToUtf8(), Game::GameText::DefaultLiteral);
    EXPECT_FALSE(second->registered);
    // The label text joins the name, text2, text3 and one boolean written as "False"; kind and
    // text1 do not appear in it.
    EXPECT_EQ(second->ToString()->ToUtf8(), std::string(Game::FlowText::EntryLabel1) + "Second" +
        Game::FlowText::EntryLabel2 + "b" + Game::FlowText::EntryLabel3 + Game::GameText::DefaultLiteral +
        Game::FlowText::EntryLabel4 + "False" + Game::FlowText::EntryLabel5);
    // Empty and null text both give a null store without raising, so a caller has to test the
    // result.
    EXPECT_TRUE(zorbel::IsNull(LevelDataStore::FromJson(Str(""))));
    EXPECT_TRUE(zorbel::IsNull(LevelDataStore::FromJson(nullptr)));

    Ref<LevelDataStore> written = zorbel::New<LevelDataStore>();
    Ref<LevelEntry> entry = zorbel::New<LevelEntry>();
    entry->name = Str("First");
    written->entries->Add(entry);
    // The whole string is compared, so renaming or reordering a member, or changing a default,
    // breaks this check. Files already written with the old names would no longer fill the renamed
    // member.
    EXPECT_EQ(JsonExportHelper::ToJson(written)->ToUtf8(),
        R"({"entries":[{"name":"First","kind":"None","text1":"","text2":"None","text3":"None","registered":false,"flag":false}]})");
}

TEST_F(LevelDataTest, BadListEntriesAreLoggedAndSkippedBeforeAnyMarker)
{
    // Seven entries go in and four are refused: the empty name, the two reserved names and the
    // second "First". That leaves three names in their original order and four logged errors.
    Ref<LevelDataStore> store = LevelDataStore::FromJson(Str(R"({"entries":[{"name":"First"},{"name":""},)"
        R"({"name":"HighestLevel"},{"name":"Second"},{"name":"First"},{"name":"IntroSeen"},{"name":"Third"}]})"));
    orvan::test::LogCapture log;
    auto valid = store->ValidEntries();
    std::vector<std::string> names;
    for (int32_t i = 0; i < valid->get_Count(); ++i)
        names.push_back(valid->get_Item(i)->name->ToUtf8());
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(log.CountOfType(LogType_Error), 4u);
    EXPECT_TRUE(log.HasMessage(std::string(Game::FlowText::ReservedNameMessage) + "HighestLevel"));
    EXPECT_TRUE(log.HasMessage(std::string(Game::FlowText::RepeatedNameMessage) + "First"));
    EXPECT_TRUE(log.HasMessage(Game::FlowText::UnnamedEntryMessage));
    // A null entry is skipped as well and does not stop the walk, so the count stays at three.
    store->entries->Add(nullptr);
    EXPECT_EQ(store->ValidEntries()->get_Count(), 3);
}

TEST_F(LevelDataTest, ASetupsBoardKindIsCheckedOrSetToTheKindOfNoSkin)
{
    // An empty kind is not an error; it is replaced by "None" during parsing, so later code can
    // rely on a name being there.
    Ref<LevelSetup> plain = JsonExportHelper::ParseSetup(Str(R"({"cameraSize":300,"board":{"kind":""}})"));
    EXPECT_EQ(plain->board.kind->ToUtf8(), "None");
    EXPECT_EQ(plain->cameraSize, 300);
    // Kind names match by exact case: "Frost" passes and "frost" raises with the offending name at
    // the end of the message.
    EXPECT_EQ(JsonExportHelper::ParseSetup(Str(R"({"board":{"kind":"Frost"}})"))->board.kind->ToUtf8(), "Frost");
    EXPECT_EQ(Raised([] { JsonExportHelper::ParseSetup(Str(R"({"board":{"kind":"frost"}})")); }),
        std::string("OrvanException: ") + Game::GameText::UnknownEnumNamePrefix + "frost");
    // Empty text raises here, unlike the level list, which answers null for the same input.
    EXPECT_EQ(Raised([] { JsonExportHelper::ParseSetup(Str("")); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(LevelDataTest, AnExportWithoutABoardChildKeepsTheDefaultPosition)
{
    orvan::test::LogCapture log;
    // The level has no board child yet, so the position falls back to (193, -105) and two messages
    // are logged. The texts do not depend on the child: spaces, tabs and newlines at their ends
    // are trimmed.
    Game::BoardRecord board = LevelDataExporter::BoardRecordOf(Str("  left \t"), Str("\nright"));
    EXPECT_EQ(board.position.x, 193.0f);
    EXPECT_EQ(board.position.y, -105.0f);
    EXPECT_EQ(board.textA->ToUtf8(), "left");
    EXPECT_EQ(board.textB->ToUtf8(), "right");
    EXPECT_TRUE(log.HasMessage(Game::FlowText::MissingBoardMessage));
    EXPECT_TRUE(log.HasMessage(Game::FlowText::MissingChildMessage));

    // The child is found by its name under the director's current level, so both the name and the
    // parent matter here.
    Ref<GameObject> child = Make(Game::FlowText::BoardChildName, nullptr, level);
    child->get_transform()->set_position({12.5f, -3.0f, 4.0f});
    board = LevelDataExporter::BoardRecordOf(Str("a"), Str("b"));
    EXPECT_EQ(board.position.x, 12.5f);
    EXPECT_EQ(board.position.y, -3.0f);
    // A board child without a skin still gets a kind, "None", which import accepts.
    EXPECT_EQ(board.kind->ToUtf8(), "None");
}

// The editor exports the director's fixed level with the two default board texts.
TEST_F(LevelDataTest, TheEditorExportsTheFixedLevelWithTheDefaultTexts)
{
    Make(Game::FlowText::BoardChildName, nullptr, level);
    progress->cameraSize = 320;
    level->AddComponent<Game::LevelElementRules>();
    // The two levels differ on purpose: the fixed one has the board child and camera size 320, and
    // "Other" has neither. Finding 320 in the result shows that editor mode exports the fixed
    // level.
    director->fixedLevel = level;
    director->currentLevel = Make("Other");
    root->GetComponent<GameSettings>()->editorMode = true;
    orvan::test::LogCapture log;
    Ref<String> json;
    // Raised answers "nothing" when the call completes, so this stops the test before an unset
    // json is parsed.
    ASSERT_EQ(Raised([&] { json = Game::LevelEditorScreenBase::ExportCurrentLevel(); }), "nothing");
    Ref<LevelSetup> back;
    ASSERT_EQ(Raised([&] { back = JsonExportHelper::ParseSetup(json); }), "nothing") << json->ToUtf8();
    EXPECT_EQ(back->cameraSize, 320);
    EXPECT_EQ(back->board.textA->ToUtf8(), Game::FlowText::ExportDefaultTextA);
    EXPECT_EQ(back->board.textB->ToUtf8(), Game::FlowText::ExportDefaultTextB);
    log.Messages();
}

TEST_F(LevelDataTest, AnExportedSetupParsesBackToTheSameLevel)
{
    Make(Game::FlowText::BoardChildName, nullptr, level);
    progress->cameraSize = 640;
    // The z of -3 must not survive the export, since a setup stores the camera position as x and y
    // alone.
    progress->cameraPosition = {5.0f, 7.5f, -3.0f};
    progress->cellListText = Str("3,7");
    progress->category = Game::LevelCategory::Timing;
    Ref<Array<CellRecord>> cells = Array<CellRecord>::New(2);
    // Delays and durations are whole numbers in the setup, cut toward zero: 2.7 becomes 2, 4.9
    // becomes 4, and -1.5 becomes -1 where rounding down would give -2.
    cells[0] = CellRecord::Of(3, 5, 2.7f, 4.9f);
    cells[1] = CellRecord::Of(7, 11, 0.0f, -1.5f);
    progress->cells = cells;
    Ref<Game::LevelElementRules> rules = level->AddComponent<Game::LevelElementRules>();
    // Rules are set by number and exported by name, 3 as "SwitchC" and 12 as "SwitchL". The pair
    // switch for 12 belongs to the second pair, so pairBEnabled is the one that comes back true.
    rules->SetRule(3, true);
    rules->SetRule(12, false);
    rules->SetPair(12, true);

    orvan::test::LogCapture log;
    Ref<String> json = LevelDataExporter::BuildSetupJson(progress, Str("A"), Str("B"));
    const std::string text = json->ToUtf8();
    EXPECT_NE(text.find(R"("cells":[{"cellIndex":3,"kind":5,"startDelay":2,"duration":4},)"), std::string::npos) << text;
    // The closing brace straight after y proves that no z is written.
    EXPECT_NE(text.find(R"("cameraPosition":{"x":5.0,"y":7.5})"), std::string::npos) << text;
    // The name was never set, and it is written as an empty string at the start of the object
    // instead of being left out.
    EXPECT_NE(text.find(R"({"levelName":"","cameraSize":640,)"), std::string::npos) << text;

    Ref<LevelSetup> back = JsonExportHelper::ParseSetup(json);
    EXPECT_EQ(back->cameraSize, 640);
    // The caller supplies the z when the position turns back into a vector, here -10.
    EXPECT_EQ(back->cameraPosition.ToVector3(-10.0f).z, -10.0f);
    EXPECT_EQ(back->cellListText->ToUtf8(), "3,7");
    ASSERT_EQ(back->cells->get_Length(), 2);
    EXPECT_EQ(back->cells[1].cellIndex, 7);
    EXPECT_EQ(back->cells[1].kind, 11);
    EXPECT_EQ(back->cells[1].duration, -1);
    EXPECT_EQ(back->category->ToUtf8(), "Timing");
    EXPECT_FALSE(back->categoryFlag);
    EXPECT_EQ(back->board.textA->ToUtf8(), "A");
    // The check accepts null or empty, so it does not fix which of the two an unset hint comes
    // back as.
    EXPECT_TRUE(String::IsNullOrEmpty(back->hint));
    // The rules go out by kind name with the pair switches, and a level that takes the setup has them again.
    EXPECT_FALSE(back->pairAEnabled);
    EXPECT_TRUE(back->pairBEnabled);
    ASSERT_EQ(back->rules->get_Length(), 2);
    EXPECT_EQ(back->rules[0].kind->ToUtf8(), "SwitchC");
    EXPECT_TRUE(back->rules[0].enabled);
    EXPECT_EQ(back->rules[1].kind->ToUtf8(), "SwitchL");
    EXPECT_FALSE(back->rules[1].enabled);
    // A fresh component takes the parsed setup, and the two sequences are compared to cover order
    // and state together.
    Ref<Game::LevelElementRules> taken = Make("Taken")->AddComponent<Game::LevelElementRules>();
    taken->ApplySetup(back);
    EXPECT_EQ(taken->SwitchSequence(), rules->SwitchSequence());
    log.Messages();
}

// The level's anchor points go into a setup by kind name and place, in hierarchy order, and come back from it: each
// record moves the next point of its kind; a record with no point of its kind left is skipped, an unknown kind raises.
TEST_F(LevelDataTest, AnchorPointsGoIntoTheSetupAndComeBackFromIt)
{
    // The anchors hang under the spawner, two levels below the object given to AnchorsOf, so the
    // search has to go deeper than direct children.
    Ref<Game::ScreenPointSpawner> spawner = Make("Spawner", nullptr, level)->AddComponent<Game::ScreenPointSpawner>();
    const struct
    {
        Game::AnchorKind kind;
        float x, y;
    } points[] = {{Game::AnchorKind::Spawn, 1.0f, 2.0f}, {Game::AnchorKind::Target, -3.0f, 4.5f}, {Game::AnchorKind::Spawn, 6.0f, -1.0f}};
    std::vector<Ref<GameObject>> objects;
    for (const auto& p : points)
    {
        Ref<GameObject> object = Make("Anchor", nullptr, spawner->get_gameObject());
        object->AddComponent<Game::AnchorPoint>()->kind = p.kind;
        // The z of 7 is not part of a record; it is set so the end of the test can tell whether
        // applying a record leaves depth alone.
        object->get_transform()->set_position({p.x, p.y, 7.0f});
        objects.push_back(object);
    }
    Ref<Array<Game::NamedPosition>> records = LevelDataExporter::AnchorsOf(level);
    ASSERT_EQ(records->get_Length(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(records[i].name->ToUtf8(), i == 1 ? "Target" : "Spawn") << i;
        EXPECT_EQ(records[i].position.x, points[i].x) << i;
        EXPECT_EQ(records[i].position.y, points[i].y) << i;
    }
    // A level without anchors gives an empty array, not null, so callers can read its length
    // directly.
    EXPECT_EQ(LevelDataExporter::AnchorsOf(Make("Bare"))->get_Length(), 0);

    // Back in another order, with one Target too many: the Spawns keep their order among themselves.
    Ref<Array<Game::NamedPosition>> placed = Array<Game::NamedPosition>::New(4);
    // Traced by kind, the first Target moves the second object to (9, 9), the two Spawns move the
    // first and third objects to (10, 11) and (12, 13), and the second Target finds no point left
    // and is dropped.
    placed[0] = {Str("Target"), {9.0f, 9.0f}};
    placed[1] = {Str("Spawn"), {10.0f, 11.0f}};
    placed[2] = {Str("Target"), {-9.0f, -9.0f}};
    placed[3] = {Str("Spawn"), {12.0f, 13.0f}};
    spawner->ApplyAnchors(placed);
    const float expected[][2] = {{10.0f, 11.0f}, {9.0f, 9.0f}, {12.0f, 13.0f}};
    for (size_t i = 0; i < 3; ++i)
    {
        const Managed::OrvanEngine::Vector3 at = objects[i]->get_transform()->get_position();
        EXPECT_EQ(at.x, expected[i][0]) << i;
        EXPECT_EQ(at.y, expected[i][1]) << i;
        // Applying a record changes x and y and keeps the depth the point already had.
        EXPECT_EQ(at.z, 7.0f) << i;
    }
    Ref<Array<Game::NamedPosition>> unknown = Array<Game::NamedPosition>::New(1);
    // Differs from a known kind in case alone, so the lookup must be exact here too.
    unknown[0] = {Str("spawn"), {0.0f, 0.0f}};
    EXPECT_NE(Raised([&] { spawner->ApplyAnchors(unknown); }), "nothing");
}

}  // namespace
}  // namespace GameTests
