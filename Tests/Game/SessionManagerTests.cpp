// The level map from the level list file: one marker per valid entry at 150, 300, 450 numbered 1, 2, 3, bad
// entries skipped before any marker, unlocks by the highest level and by completion, and the last level by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/TimestampLogger.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/MemoryPreferences.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Exception.h"

namespace GameTests {
namespace {

using Game::SessionManager;
using Managed::OrvanEngine::GameObject;
using Managed::System::String;
using zorbel::Ref;

// Each test writes a level list into its own folder, loads it and looks at the markers made from
// it. The markers are copies of a prefab that carries FakeMarker, which lets a test read what the
// map told them.
class SessionManagerTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Named after the running test, so two tests of this fixture do not read each other's
        // list.
        folder = std::filesystem::temp_directory_path() /
            ("orvan-levels-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
        root = MakeRoot();
        root->AddComponent<Game::GameSettings>()->ClearAll();
        map = Make("Map", nullptr, root)->AddComponent<SessionManager>();
        // The prefab and the container have to be in place before Load, which copies the one and
        // puts the copies under the other.
        map->levelPrefab = Make("MarkerPrefab");
        map->levelPrefab->AddComponent<FakeMarker>();
        map->levelContainer = Make("Markers");
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        GameTest::TearDown();
    }

    void WriteList(const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // Load reads it. Opening it replaces an earlier list, which lets a test write several in
        // turn.
        std::ofstream(folder / Game::GameConstants::LevelListFile) << text;
    }
    // Receives only the folder; the result shows up on map, so the manager must already exist.
    void Load() { Game::LevelDataStore::LoadFrom(String::FromUtf8(folder.string())); }

    FakeMarker* Marker(int32_t index)
    {
        // Indexes are zero-based while marker numbers start at 1: Marker(1) is number 2. The cast
        // gives null for a marker that is not a FakeMarker.
        return dynamic_cast<FakeMarker*>(map->markers->get_Item(index).Get());
    }

    std::filesystem::path folder;
    MemoryPreferences prefs;
    Ref<GameObject> root;
    Ref<SessionManager> map;
};

TEST_F(SessionManagerTest, TheListBecomesARowOfNumberedMarkers)
{
    // Five entries leave three markers. The second First is refused as a repeat and FirstRun is
    // refused although it is no repeat, which makes the two errors counted below.
    WriteList(R"({"entries":[{"name":"First"},{"name":"FirstRun"},{"name":"Second"},{"name":"First"},)"
              R"({"name":"Third"}]})");
    // Stored before Load, because the markers are already locked or unlocked when it returns. With
    // 2, numbers 1 and 2 are open and 3 is locked.
    prefs.ints[Game::GameConstants::HighestLevelKey] = 2;
    orvan::test::LogCapture log;
    Load();
    EXPECT_TRUE(map->IsLoaded());
    ASSERT_EQ(map->markers->get_Count(), 3);
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
    // Positions follow the marker number, 150 x 1, 2, 3, and not the place in the file: Third is
    // the fifth entry but stands at 450, so refused entries leave no gap.
    const float xs[] = {150.0f, 300.0f, 450.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        FakeMarker* marker = Marker(i);
        EXPECT_EQ(marker->number, i + 1);
        EXPECT_EQ(marker->get_transform()->get_position().x, xs[i]);
        EXPECT_EQ(marker->get_transform()->get_parent(), map->levelContainer->get_transform());
        EXPECT_TRUE(marker->entry->registered);
        EXPECT_EQ(marker->unlocked, i < 2) << i;
    }
    EXPECT_EQ(Marker(2)->entry->name->ToUtf8(), "Third");
    // Each marker is linked to the accepted one before it, and the first has none.
    EXPECT_EQ(Marker(2)->preceding.Get(), Marker(1));
    EXPECT_TRUE(zorbel::IsNull(Marker(0)->preceding));
    // The extent reaches the last marker: 3 x 150 = 450.
    EXPECT_EQ(map->MapExtent().x, 450.0f);
    map->HideLevels();
    EXPECT_FALSE(map->levelContainer->get_activeSelf());
    Ref<Game::LevelEntry> made = SessionManager::MakeEntry(String::FromUtf8("Fourth"), String::FromUtf8("Stone"));
    EXPECT_EQ(made->text2->ToUtf8(), "None");
    EXPECT_EQ(made->kind->ToUtf8(), "Stone");
}

TEST_F(SessionManagerTest, ACompletedLevelIsUnlockedOnlyByTheValueOne)
{
    WriteList(R"({"entries":[{"name":"First"},{"name":"Second"},{"name":"Third"}]})");
    // Not zero, but not the 1 that means completed, so Second stays locked.
    prefs.ints["Second"] = 2;
    prefs.ints["Third"] = 1;
    Load();
    // Nothing reached yet: only the completion flag unlocks.
    EXPECT_FALSE(Marker(0)->unlocked);
    EXPECT_FALSE(Marker(1)->unlocked);
    // Its own flag is enough, even with both markers before it locked.
    EXPECT_TRUE(Marker(2)->unlocked);
}

TEST_F(SessionManagerTest, AMissingOrEmptyListLeavesTheMapEmpty)
{
    orvan::test::LogCapture log;
    // No list has been written yet. A missing file leaves the map not loaded, whereas the empty
    // file further down counts as loaded with no markers.
    Load();
    EXPECT_FALSE(map->IsLoaded());
    EXPECT_TRUE(log.HasMessage(std::string(Game::TimestampLogger::LogPrefix) + Game::FlowText::MissingListMessage));
    WriteList("");
    Load();
    EXPECT_TRUE(map->IsLoaded());
    EXPECT_EQ(map->markers->get_Count(), 0);
    EXPECT_TRUE(log.HasMessage(Game::FlowText::EmptyLevelFileMessage));
}

// A list saved with a byte-order mark reads as without it; a list that is not JSON still raises the serializer's
// exception, after one error line that names the file and where the text stops being JSON.
TEST_F(SessionManagerTest, TheListFileIsReadPastItsByteOrderMarkAndNamedWhereItIsNotJson)
{
    // The three bytes before the brace are the UTF-8 byte-order mark. The brace is no hex digit,
    // so it ends the last escape.
    WriteList("\xEF\xBB\xBF{\"entries\":[{\"name\":\"First\"}]}");
    Load();
    EXPECT_EQ(map->markers->get_Count(), 1);

    const std::string file = (folder / Game::GameConstants::LevelListFile).string();
    const struct
    {
        // May hold a zero byte. The last case gives its length, 16, because a plain C string would
        // end at the zero and leave a valid list: 14 characters of JSON, then the zero at column
        // 15, then x.
        std::string text;
        // The case with an empty array is valid JSON of the wrong kind, so its message has no
        // position.
        std::string line;
    } cases[] = {
        {"{", "The level list file '" + file + "' is not valid JSON at line 1, column 2 (Missing a name for object member.)."},
        {"{\n\"entries\": [{\"name\": \"\xC3\xA9\" x}]}",
            "The level list file '" + file + "' is not valid JSON at line 2, column 26 (Missing a comma or '}' after an object member.)."},
        {"[]", "The level list file '" + file + "' does not hold a JSON object."},
        {std::string("{\"entries\":[]}\0x", 16),
            "The level list file '" + file + "' is not valid JSON at line 1, column 15 (The document root must not be followed by other values.)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        WriteList(c.text);
        // A new capture for each case, so the lines of the previous one are not compared again.
        orvan::test::LogCapture log;
        EXPECT_THROW(Load(), zorbel::ManagedException);
        // Compares the whole log: the loading line, then one error line and nothing more.
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{Game::FlowText::LoadingListMessage, c.line}));
    }
}

TEST_F(SessionManagerTest, SelectingALevelMakesItCurrentAndTheLastLevel)
{
    WriteList(R"({"entries":[{"name":"First"},{"name":"Second"}]})");
    Load();
    map->SelectLevel(String::FromUtf8("Second"));
    EXPECT_TRUE(Marker(1)->visited);
    // The marker is converted to the interface first, since an interface base can have another
    // address than the object itself.
    EXPECT_EQ(map->CurrentLevel().Get(), static_cast<Game::ILevelMarker*>(Marker(1)));
    // Selecting stores the name at once, without a separate save.
    EXPECT_EQ(prefs.strings[Game::GameConstants::LevelNameKey], "Second");
    EXPECT_EQ(map->LastLevel()->ToUtf8(), "Second");
    // Names a level that is not in the list, so LastLevel has to fall back to the first level's
    // name instead of returning the stored text.
    prefs.strings[Game::GameConstants::LevelNameKey] = "Gone";
    orvan::test::LogCapture log;
    EXPECT_EQ(map->LastLevel()->ToUtf8(), Game::GameConstants::FirstLevelName);
    // A null name is logged and does not raise.
    map->SelectLevel(nullptr);
    EXPECT_TRUE(log.HasMessage(Game::FlowText::EmptyLevelNameMessage));
}

// A point inside the second marker highlights it alone and marks the path from it onward; a point outside every
// marker leaves the highlight where it was; in the third variant the camera is sent to the marker.
TEST_F(SessionManagerTest, APointOnTheMapHighlightsTheMarkerUnderIt)
{
    WriteList(R"({"entries":[{"name":"First"},{"name":"Second"},{"name":"Third"}]})");
    Load();
    // Half a unit off the second marker's position at 300, so the hit is tested against an area
    // and not an exact point.
    map->SelectAt({300.5f, 0.5f, 0.0f});
    EXPECT_EQ(map->highlighted.Get(), static_cast<Game::ILevelMarker*>(Marker(1)));
    const bool selected[] = {false, true, false};
    const bool path[] = {false, true, true};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Marker(i)->selected, selected[i]) << i;
        EXPECT_EQ(Marker(i)->pathMark, path[i]) << i;
    }
    // A miss keeps highlighted and the path marks but clears the marker's selected flag, so
    // highlighted and selected may disagree afterwards.
    map->SelectAt({1000.0f, 0.0f, 0.0f});
    EXPECT_EQ(map->highlighted.Get(), static_cast<Game::ILevelMarker*>(Marker(1)));
    EXPECT_FALSE(Marker(1)->selected);
    EXPECT_TRUE(Marker(2)->pathMark);
    // A hit on the first marker moves the start of the path back, so all three are marked.
    map->SelectAt({150.0f, 0.0f, 0.0f});
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Marker(i)->pathMark) << i;
}

TEST_F(SessionManagerTest, RegisteringAnEntryGivesItsMarkerAndALookNumberedByTheCount)
{
    WriteList(R"({"entries":[{"name":"First"}]})");
    Load();
    Ref<Game::LevelEntry> entry = SessionManager::MakeEntry(String::FromUtf8("Extra"), String::FromUtf8("Meadow"));
    // An entry can also be added after loading; it continues the numbering at 2, behind the marker
    // from the file.
    Ref<Game::ILevelMarker> marker = map->RegisterEntry(entry);
    EXPECT_TRUE(entry->registered);
    EXPECT_EQ(marker.Get(), static_cast<Game::ILevelMarker*>(Marker(1)));
    EXPECT_EQ(marker->MarkerNumber(), 2);
    // Repeated because the look may differ from call to call: each must lie from 0 up to but not
    // including MarkerLookCount. The number stays 2, so asking for a look does not advance the
    // count.
    for (int i = 0; i < 20; ++i)
    {
        const Game::LevelLook look = map->NewLevelLook();
        EXPECT_EQ(look.number, 2);
        EXPECT_GE(look.look, 0);
        EXPECT_LT(look.look, Game::MarkerLookCount);
    }
    // A repeated name is refused before a marker is copied or counted.
    EXPECT_EQ(Raised([&] { map->RegisterEntry(SessionManager::MakeEntry(String::FromUtf8("Extra"), nullptr)); }),
        "ArgumentException: An item with the same key has already been added.");
    // The list, the counter and the container's children have to agree. A copy made before the
    // refusal would show as a third child.
    EXPECT_EQ(map->markers->get_Count(), 2);
    EXPECT_EQ(map->levelCount, 2);
    EXPECT_EQ(map->levelContainer->get_transform()->get_childCount(), 2);
}

// Distances 1.5, 1.9, 5 and 0.5 truncate to the keys 1, 1, 5 and 0, so four points give three
// entries.
TEST_F(SessionManagerTest, TheDistanceTableKeepsTheFirstPointOfEachTruncatedDistance)
{
    auto points = Managed::System::Array<Managed::OrvanEngine::Vector3>::New(4);
    points[0] = {1.5f, 0.0f, 0.0f};
    points[1] = {0.0f, 1.9f, 0.0f};
    points[2] = {3.0f, 4.0f, 0.0f};
    points[3] = {-0.5f, 0.0f, 0.0f};
    auto table = SessionManager::DistanceTable(points, {0.0f, 0.0f, 0.0f});
    ASSERT_EQ(table->get_Count(), 3);
    Managed::OrvanEngine::Vector3 found{};
    ASSERT_TRUE(table->TryGetValue(1, found));
    // Key 1 was claimed by the point with x 1.5; the later one, whose x is 0, neither replaces it
    // nor raises.
    EXPECT_EQ(found.x, 1.5f);
    ASSERT_TRUE(table->TryGetValue(5, found));
    EXPECT_EQ(found.y, 4.0f);
    ASSERT_TRUE(table->TryGetValue(0, found));
    // Distance has no sign: the point at -0.5 is 0.5 away and lands under 0.
    EXPECT_EQ(found.x, -0.5f);
}

// The map is a tap target, and its instance is kept: a map added later on the root itself, which a fresh look-up
// would find first, is not seen until the kept one is destroyed.
TEST_F(SessionManagerTest, TheInstanceIsKeptUntilItIsDestroyed)
{
    EXPECT_NE(dynamic_cast<Game::TapDetector*>(map.Get()), nullptr);
    // This first call finds the map and keeps it, which has to happen before the second one is
    // added.
    EXPECT_EQ(SessionManager::get_Instance(), map);
    Ref<SessionManager> later = root->AddComponent<SessionManager>();
    EXPECT_EQ(SessionManager::get_Instance(), map);
    // Destroyed at once, so the next call can be checked without running a frame.
    Managed::OrvanEngine::Object::DestroyImmediate(map);
    // The kept instance is gone, so the look-up runs again and finds the one on the root.
    EXPECT_EQ(SessionManager::get_Instance(), later);
    EXPECT_EQ(SessionManager::get_Instance(), later);
}

}  // namespace
}  // namespace GameTests
