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
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/MemoryPreferences.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Game::SessionManager;
using Managed::OrvanEngine::GameObject;
using Managed::System::String;
using zorbel::Ref;

class SessionManagerTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
            ("orvan-levels-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
        root = MakeRoot();
        root->AddComponent<Game::GameSettings>()->ClearAll();
        map = Make("Map", nullptr, root)->AddComponent<SessionManager>();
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
        std::ofstream(folder / Game::GameConstants::LevelListFile) << text;
    }
    void Load() { Game::LevelDataStore::LoadFrom(String::FromUtf8(folder.string())); }

    FakeMarker* Marker(int32_t index)
    {
        return dynamic_cast<FakeMarker*>(map->markers->get_Item(index).Get());
    }

    std::filesystem::path folder;
    MemoryPreferences prefs;
    Ref<GameObject> root;
    Ref<SessionManager> map;
};

TEST_F(SessionManagerTest, TheListBecomesARowOfNumberedMarkers)
{
    WriteList(R"({"entries":[{"name":"First"},{"name":"FirstRun"},{"name":"Second"},{"name":"First"},)"
              R"({"name":"Third"}]})");
    prefs.ints[Game::GameConstants::HighestLevelKey] = 2;
    orvan::test::LogCapture log;
    Load();
    EXPECT_TRUE(map->IsLoaded());
    ASSERT_EQ(map->markers->get_Count(), 3);
    EXPECT_EQ(log.CountOfType(LogType_Error), 2u);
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
    EXPECT_EQ(Marker(2)->preceding.Get(), Marker(1));
    EXPECT_TRUE(zorbel::IsNull(Marker(0)->preceding));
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
    prefs.ints["Second"] = 2;
    prefs.ints["Third"] = 1;
    Load();
    // Nothing reached yet: only the completion flag unlocks.
    EXPECT_FALSE(Marker(0)->unlocked);
    EXPECT_FALSE(Marker(1)->unlocked);
    EXPECT_TRUE(Marker(2)->unlocked);
}

TEST_F(SessionManagerTest, AMissingOrEmptyListLeavesTheMapEmpty)
{
    orvan::test::LogCapture log;
    Load();
    EXPECT_FALSE(map->IsLoaded());
    EXPECT_TRUE(log.HasMessage(Game::FlowText::MissingListMessage));
    WriteList("");
    Load();
    EXPECT_TRUE(map->IsLoaded());
    EXPECT_EQ(map->markers->get_Count(), 0);
    EXPECT_TRUE(log.HasMessage(Game::FlowText::EmptyLevelFileMessage));
}

TEST_F(SessionManagerTest, SelectingALevelMakesItCurrentAndTheLastLevel)
{
    WriteList(R"({"entries":[{"name":"First"},{"name":"Second"}]})");
    Load();
    map->SelectLevel(String::FromUtf8("Second"));
    EXPECT_TRUE(Marker(1)->visited);
    EXPECT_EQ(map->CurrentLevel().Get(), static_cast<Game::ILevelMarker*>(Marker(1)));
    EXPECT_EQ(prefs.strings[Game::GameConstants::LevelNameKey], "Second");
    EXPECT_EQ(map->LastLevel()->ToUtf8(), "Second");
    prefs.strings[Game::GameConstants::LevelNameKey] = "Gone";
    orvan::test::LogCapture log;
    EXPECT_EQ(map->LastLevel()->ToUtf8(), Game::GameConstants::FirstLevelName);
    map->SelectLevel(nullptr);
    EXPECT_TRUE(log.HasMessage(Game::FlowText::EmptyLevelNameMessage));
}

}  // namespace
}  // namespace GameTests
