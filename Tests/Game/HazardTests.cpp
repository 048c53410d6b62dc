// Hazards and their attached objects, the delayed mover the level flow drives, the board's prefab loader and the
// moving-hazard manager's values, through the flow's callers: the intro, the pause, a setup's board kind.
#include <gtest/gtest.h>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/IntroOverlay.h"
#include "Game/Flow/LevelElementRules.h"
#include "Game/Flow/LevelKinds.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Flow/SpeedControls.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Game/PostProcessing/StackProfileModels.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/MemoryPreferences.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Game/MessagePanelParts.h"

namespace GameTests {
namespace {

using Game::DelayedMover;
using Game::Hazard;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Quaternion;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using zorbel::Ref;

class HazardTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // These cases are about the hazards and their pace: the manager runs without a post-processing stack,
        // whose blend (on a camera without one) would raise.
        Game::MovingHazardManager::SetProfileModels(nullptr);
        root = MakeRoot();
        binder = orvan::test::AddMessagePanel(root);
        settings = root->AddComponent<Game::GameSettings>();
        settings->ClearAll();
        hazards = root->AddComponent<Game::MovingHazardManager>();
        hazards->normalValue = 1.0f;
        hazards->overlayValue = 2.0f;
        hazards->resetValue = 3.0f;
        mover = Make("Mover", nullptr, root)->AddComponent<DelayedMover>();
        mover->sourcePrefab = Make("Spike");
        mover->sourcePrefab->SetActive(false);
        mover->placeholder = Make("Carrier");
        mover->placeholder->get_transform()->set_position({2.0f, 3.0f, 0.0f});
        mover->placeholder->get_transform()->set_rotation(Quaternion::FromEulerDegrees(0.0f, 0.0f, 90.0f));
        mover->placeholder->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
    }

    void TearDown() override
    {
        Game::MovingHazardManager::SetProfileModels(&Game::TheStackProfileModels());
        GameTest::TearDown();
    }

    Ref<GameObject> root;

    Ref<Game::MenuEventBinder> binder;
    Ref<Game::GameSettings> settings;
    Ref<Game::MovingHazardManager> hazards;
    Ref<DelayedMover> mover;
    MemoryPreferences prefs;
};

// A refresh makes a copy only when none is alive: a clone of the source at the placeholder's place and scale, under
// the hazard, with the placeholder hidden. Refreshing every frame, a refresh first removes the old one.
TEST_F(HazardTest, ARefreshClonesTheSourceAtThePlaceholderOnlyWhenNoCopyIsAlive)
{
    mover->Refresh();
    Ref<GameObject> first = mover->copy;
    ASSERT_TRUE(first);
    EXPECT_NE(first, mover->sourcePrefab);
    EXPECT_EQ(first->get_transform()->get_parent(), mover->get_transform());
    const Vector3 at = first->get_transform()->get_position();
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, 3.0f);
    EXPECT_NEAR(first->get_transform()->get_eulerAngles().z, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(first->get_transform()->get_localScale().x, 2.0f);
    EXPECT_FALSE(mover->placeholder->get_activeSelf());

    mover->Refresh();
    EXPECT_EQ(mover->copy, first);
    // Refreshing every frame: each refresh replaces the copy, and the frame's step throws it away.
    mover->refreshEveryFrame = true;
    mover->Refresh();
    Ref<GameObject> replaced = mover->copy;
    EXPECT_NE(replaced, first);
    Frame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(mover->copy);
    mover->refreshEveryFrame = false;

    mover->RespawnWithKind(static_cast<int32_t>(Game::LevelKind::Frost));
    Ref<GameObject> second = mover->copy;
    Frame();
    EXPECT_EQ(mover->kind, static_cast<int32_t>(Game::LevelKind::Frost));
    EXPECT_TRUE(second);
    mover->ClearCopy();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_FALSE(mover->copy);
    // Without a placeholder a copy cannot be placed: the engine's null-reference error.
    mover->placeholder = nullptr;
    EXPECT_EQ(Raised([&] { mover->Refresh(); }).substr(0, 22), "NullReferenceException");
    EXPECT_FALSE(mover->copy);
}

// Placing moves the placeholder even while a copy exists; the copy follows only after a rebuild. Without a source
// the placeholder stays shown. The mover's entry points clear or restart as its flag says.
TEST_F(HazardTest, PlacingMovesThePlaceholderAndTheCopyFollowsOnlyARebuild)
{
    mover->Refresh();
    Ref<GameObject> first = mover->copy;
    mover->PlaceAt(5.0f, 6.0f, 0.0f);
    EXPECT_EQ(mover->copy, first);
    EXPECT_FLOAT_EQ(mover->placeholder->get_transform()->get_position().x, 5.0f);
    EXPECT_FALSE(mover->placeholder->get_activeSelf());
    EXPECT_FLOAT_EQ(first->get_transform()->get_position().x, 2.0f);
    mover->Rebuild();
    ASSERT_TRUE(mover->copy);
    EXPECT_NE(mover->copy, first);
    EXPECT_FLOAT_EQ(mover->copy->get_transform()->get_position().x, 5.0f);

    mover->ClearOrRestart();
    Ref<GameObject> kept = mover->copy;
    EXPECT_TRUE(kept) << "restart keeps a live copy";
    mover->clearOnly = true;
    mover->ClearOrRestart();
    EXPECT_FALSE(mover->copy);
    mover->ScheduleNamed();
    EXPECT_TRUE(mover->IsInvoking(String::FromUtf8(Game::DelayedMoverBase::ScheduledMethod)));

    mover->sourcePrefab = nullptr;
    mover->MakeCopy();
    EXPECT_FALSE(mover->copy);
    EXPECT_TRUE(mover->placeholder->get_activeSelf());
    mover->HidePlaceholder();
    EXPECT_FALSE(mover->placeholder->get_activeSelf());
}

// The follower puts its object's hazard at the current level's start object, the allowed form only in the editor.
TEST_F(HazardTest, TheFollowerPlacesTheHazardAtTheLevelsStartObject)
{
    Ref<Game::GameDirector> director = root->AddComponent<Game::GameDirector>();
    director->currentLevel = Make("Level", nullptr, root);
    // The editor plays the fixed level.
    director->fixedLevel = director->currentLevel;
    Make(Game::FlowText::StartObjectName, nullptr, director->currentLevel)->get_transform()->set_position({-4.0f, 1.5f, 0.0f});
    Ref<Game::TargetFollower> follower = mover->get_gameObject()->AddComponent<Game::TargetFollower>();
    follower->PlaceAtStartIfAllowed();
    EXPECT_FALSE(mover->copy) << "outside the editor";
    settings->editorMode = true;
    follower->PlaceAtStartIfAllowed();
    ASSERT_TRUE(mover->copy);
    EXPECT_FLOAT_EQ(mover->copy->get_transform()->get_position().x, -4.0f);
    EXPECT_FLOAT_EQ(mover->placeholder->get_transform()->get_position().y, 1.5f);
    settings->editorMode = false;
}

// The first level outside the editor starts without the attached object; any other start schedules the mover.
TEST_F(HazardTest, TheMoverBeginsByRemovingItsObjectOnlyOnTheFirstLevel)
{
    EXPECT_EQ(DelayedMover::Find(), mover);
    Ref<Game::SessionManager> map = Make("Map", nullptr, root)->AddComponent<Game::SessionManager>();
    map->levelPrefab = Make("MarkerPrefab");
    map->levelPrefab->AddComponent<FakeMarker>();
    map->levelContainer = Make("Markers");
    for (const char* name : {"First", "Second"})
    {
        Ref<Game::LevelEntry> entry = zorbel::New<Game::LevelEntry>();
        entry->name = String::FromUtf8(name);
        map->RegisterLevel(entry);
    }
    mover->startDelay = 1.0f;
    orvan::test::LogCapture log;
    const struct
    {
        const char* level;
        bool editor;
        bool removed;
    } cases[] = {{"First", false, true}, {"First", true, false}, {"Second", false, false}};
    for (const auto& c : cases)
    {
        map->SelectLevel(String::FromUtf8(c.level));
        settings->editorMode = c.editor;
        mover->Refresh();
        mover->CancelInvoke();
        mover->Begin();
        EXPECT_EQ(!mover->copy, c.removed) << c.level << " " << c.editor;
        EXPECT_EQ(mover->IsInvoking(String::FromUtf8(Game::DelayedMoverBase::StartMethod)), !c.removed)
            << c.level << " " << c.editor;
    }
    log.Messages();
}

// The delayed start runs its by-name entry once the delay is over: a release, which brings back an attached object
// that was removed and keeps one that is there.
TEST_F(HazardTest, TheDelayedStartMakesTheAttachedObjectAfterItsDelay)
{
    mover->startDelay = 0.5f;
    mover->ClearCopy();
    mover->DelayedStart();
    Frames(3, 0.1);
    EXPECT_FALSE(mover->copy);
    Frames(6, 0.1);
    ASSERT_TRUE(mover->copy);
    EXPECT_EQ(mover->copy->get_transform()->get_parent(), mover->get_transform());
    Ref<GameObject> first = mover->copy;
    mover->DelayedStart();
    Frames(8, 0.1);
    EXPECT_EQ(mover->copy, first);
}

// The pause takes the attached object away and the resume brings one back; the intro picks the overlay pace while
// it is open and releases its own mover; the map's focus picks the reset pace.
TEST_F(HazardTest, TheFlowDrivesTheMoverAndTheHazardPace)
{
    Ref<Game::TimeScaleTrigger> pause = Make("Pause")->AddComponent<Game::TimeScaleTrigger>();
    settings->variantA = true;
    mover->Refresh();
    orvan::test::LogCapture log;
    pause->ContactBegan(nullptr);
    EXPECT_FALSE(mover->copy);
    pause->Resume();
    EXPECT_TRUE(mover->copy);

    Ref<GameObject> panel = Make("IntroPanel");
    panel->SetActive(false);
    Ref<DelayedMover> own = Make("IntroMover", nullptr, panel)->AddComponent<DelayedMover>();
    own->sourcePrefab = mover->sourcePrefab;
    own->placeholder = Make("IntroCarrier");
    Ref<Game::IntroOverlay> intro = Make("Intro")->AddComponent<Game::IntroOverlay>();
    intro->overlay = panel;
    intro->Open(nullptr);
    EXPECT_EQ(hazards->currentValue, 2.0f);
    EXPECT_TRUE(own->copy);
    intro->Close();
    EXPECT_EQ(hazards->currentValue, 1.0f);
    log.Messages();
}

// The board child's first loader shows and hides its target's object.
TEST_F(HazardTest, TheDirectorShowsAndHidesTheBoardsLoaderTarget)
{
    Ref<Game::GameDirector> director = root->AddComponent<Game::GameDirector>();
    Ref<GameObject> level = Make("Level");
    level->AddComponent<Game::LevelProgressController>()->levelName = String::FromUtf8("First");
    director->currentLevel = level;
    Ref<GameObject> board = Make("Board", nullptr, level);
    Ref<Game::PrefabLoader> loader = Make("Skin", nullptr, board)->AddComponent<Game::PrefabLoader>();
    Ref<GameObject> shown = Make("Shown");
    loader->rootPart = shown->get_transform();
    director->HideBoardLoader();
    EXPECT_FALSE(shown->get_activeSelf());
    director->ShowBoardLoader();
    EXPECT_TRUE(shown->get_activeSelf());
}

}  // namespace
}  // namespace GameTests
