// Saved progress over the engine's preference calls: defaults of a first run, a highest level that only rises and
// is left alone in the editor, completion only for the value 1, and the current level's flag.
#include <gtest/gtest.h>

#include <string>

#include "Game/Flow/GameDirector.h"
#include "Game/Flow/SaveData.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameSettings.h"
#include "Managed/Engine/CoreModule/PlayerPrefs.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/MemoryPreferences.h"

namespace GameTests {
namespace {

using Game::GameConstants;
using Game::GameDirector;
using Game::GameSettings;
using Game::LevelProgressController;
using Game::SaveData;
using Game::SavedFlag;
using Managed::OrvanEngine::GameObject;
using Managed::System::String;
using zorbel::Ref;

// prefs is a member and so exists before SetUp runs and calls ClearAll. No director is added here;
// a test that needs a current level calls LevelNamed.
class SaveDataTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        root = MakeRoot();
        settings = root->AddComponent<GameSettings>();
        settings->ClearAll();
    }

    // A director whose level chosen by name is a new level object of that name.
    Ref<LevelProgressController> LevelNamed(const char* name)
    {
        Ref<GameDirector> director = root->AddComponent<GameDirector>();
        Ref<GameObject> level = Make("Level");
        Ref<LevelProgressController> progress = level->AddComponent<LevelProgressController>();
        // The name goes into the controller's levelName; the object itself is called Level
        // whatever name is passed.
        progress->levelName = String::FromUtf8(name);
        director->currentLevel = level;
        return progress;
    }

    MemoryPreferences prefs;
    Ref<GameObject> root;
    Ref<GameSettings> settings;
};

// Nothing is stored beforehand, so a missing key has to read as not set. IsFirstTime is the one
// flag here that is true in that state.
TEST_F(SaveDataTest, AFirstRunReadsTheDefaults)
{
    EXPECT_EQ(SaveData::HighestLevel(), 0);
    EXPECT_EQ(SaveData::LastLevel()->ToUtf8(), GameConstants::FirstLevelName);
    EXPECT_FALSE(SaveData::IntroSeen());
    EXPECT_FALSE(SaveData::IsEditorHelpDone());
    EXPECT_TRUE(SavedFlag::IsFirstTime());
    EXPECT_FALSE(SaveData::IsLevelDone(String::FromUtf8("Second")));
}

TEST_F(SaveDataTest, TheHighestLevelOnlyRisesAndNotInTheEditor)
{
    SaveData::RaiseHighestLevel(5);
    // 3 is below the stored 5 and must be ignored.
    SaveData::RaiseHighestLevel(3);
    EXPECT_EQ(SaveData::HighestLevel(), 5);
    settings->EnterEditor();
    ASSERT_TRUE(settings->editorMode);
    // 9 would raise the 5, so only editor mode can be what holds it back.
    SaveData::RaiseHighestLevel(9);
    SaveData::SetLastLevel(String::FromUtf8("Edited"));
    // Looks into the store itself, which shows that nothing was written and not merely that a
    // getter hides it.
    EXPECT_EQ(prefs.ints[GameConstants::HighestLevelKey], 5);
    // count is used because indexing the map would create the very key whose absence is checked.
    EXPECT_EQ(prefs.strings.count(GameConstants::LevelNameKey), 0u);
    settings->LeaveEditor();
    // The same call now writes, so it was the mode that blocked it before.
    SaveData::SetLastLevel(String::FromUtf8("Second"));
    EXPECT_EQ(SaveData::LastLevel()->ToUtf8(), "Second");
}

TEST_F(SaveDataTest, OnlyTheValueOneCountsAsSet)
{
    // 2 and -1 are the telling rows: neither is zero, yet neither counts as set.
    const struct
    {
        int32_t stored;
        bool set;
    } cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& c : cases)
    {
        // A level's completion flag is stored under the bare level name.
        prefs.ints["Second"] = c.stored;
        prefs.ints[GameConstants::IntroSeenKey] = c.stored;
        prefs.ints[GameConstants::FirstRunKey] = c.stored;
        EXPECT_EQ(SaveData::IsLevelDone(String::FromUtf8("Second")), c.set) << c.stored;
        EXPECT_EQ(SaveData::IntroSeen(), c.set) << c.stored;
        EXPECT_EQ(SaveData::IsEditorHelpDone(), c.set) << c.stored;
        // Reads the same key as IsEditorHelpDone but tests for 0 instead of 1. With 2 stored, the
        // help is not done and yet it is not the first time either.
        EXPECT_EQ(SavedFlag::IsFirstTime(), c.stored == 0) << c.stored;
    }
}

TEST_F(SaveDataTest, TheOnceOnlyFlagsAreWrittenAsOneAndReset)
{
    SaveData::MarkIntroSeen();
    // MarkDone writes the key that IsEditorHelpDone reads, so both answers below change with this
    // one call.
    SavedFlag::MarkDone();
    EXPECT_EQ(prefs.ints[GameConstants::IntroSeenKey], 1);
    EXPECT_TRUE(SaveData::IsEditorHelpDone());
    EXPECT_FALSE(SavedFlag::IsFirstTime());
    SaveData::ResetEditorHelp();
    EXPECT_EQ(prefs.ints[GameConstants::FirstRunKey], 0);
    EXPECT_TRUE(SavedFlag::IsFirstTime());
}

TEST_F(SaveDataTest, TheCurrentLevelIsMarkedDoneUnderItsOwnName)
{
    // Without a director there is no current level: marking quietly writes nothing, whereas asking
    // for the first level raises. Both must be checked before LevelNamed adds a director.
    SaveData::MarkCurrentLevelDone();
    EXPECT_TRUE(prefs.ints.empty());
    EXPECT_EQ(Raised([] { SaveData::IsFirstLevel(); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    Ref<LevelProgressController> progress = LevelNamed("Second");
    EXPECT_FALSE(SaveData::IsFirstLevel());
    SaveData::MarkCurrentLevelDone();
    EXPECT_EQ(prefs.ints["Second"], 1);
    // Renaming the live controller changes the next answer, so the name is read at each call and
    // not remembered.
    progress->levelName = String::FromUtf8(GameConstants::FirstLevelName);
    EXPECT_TRUE(SaveData::IsFirstLevel());
}

TEST_F(SaveDataTest, DeleteAllDoesNothingOutsideADebugBuild)
{
    // The stored 4 gives the call something to delete; otherwise an unchanged default would prove
    // nothing.
    SaveData::RaiseHighestLevel(4);
    SaveData::DeleteAllInDebug();
    EXPECT_EQ(SaveData::HighestLevel(), 4);
}

}  // namespace
}  // namespace GameTests
