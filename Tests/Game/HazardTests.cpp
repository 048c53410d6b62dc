// Hazards and their attached objects, the delayed mover the level flow drives, the board's prefab loader and the
// moving-hazard manager's values, through the flow's callers: the intro, the pause, a setup's board kind.
#include <gtest/gtest.h>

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
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/FlowTestScripts.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/MemoryPreferences.h"
#include "Tests/Support/LogCapture.h"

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
        root = MakeRoot();
        settings = root->AddComponent<Game::GameSettings>();
        settings->ClearAll();
        hazards = root->AddComponent<Game::MovingHazardManager>();
        hazards->normalValue = 1.0f;
        hazards->overlayValue = 2.0f;
        hazards->resetValue = 3.0f;
        mover = Make("Mover", nullptr, root)->AddComponent<DelayedMover>();
        mover->prefab = Make("Spike");
        mover->prefab->SetActive(false);
        mover->carrier = Make("Carrier");
        mover->carrier->get_transform()->set_position({2.0f, 3.0f, 0.0f});
        mover->carrier->get_transform()->set_rotation(Quaternion::FromEulerDegrees(0.0f, 0.0f, 90.0f));
        mover->carrier->get_transform()->set_localScale({2.0f, 2.0f, 1.0f});
    }

    Ref<GameObject> root;
    Ref<Game::GameSettings> settings;
    Ref<Game::MovingHazardManager> hazards;
    Ref<DelayedMover> mover;
    MemoryPreferences prefs;
};

// A release makes an attached object only when none is left: a clone of the prefab at the carrier's place and
// scale, under the hazard, with the carrier hidden. With its flag set, a release first removes the old one.
TEST_F(HazardTest, AReleaseClonesThePrefabAtTheCarrierOnlyWhenNothingIsAttached)
{
    mover->Release();
    Ref<GameObject> first = mover->attached;
    ASSERT_TRUE(first);
    EXPECT_NE(first, mover->prefab);
    EXPECT_EQ(first->get_transform()->get_parent(), mover->get_transform());
    const Vector3 at = first->get_transform()->get_position();
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, 3.0f);
    EXPECT_NEAR(first->get_transform()->get_eulerAngles().z, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(first->get_transform()->get_localScale().x, 2.0f);
    EXPECT_FALSE(mover->carrier->get_activeSelf());

    mover->Release();
    EXPECT_EQ(mover->attached, first);
    mover->releaseAttached = true;
    mover->Release();
    Frame();
    EXPECT_FALSE(first);
    EXPECT_TRUE(mover->attached);

    mover->RespawnWithKind(static_cast<int32_t>(Game::LevelKind::Frost));
    Ref<GameObject> second = mover->attached;
    Frame();
    EXPECT_EQ(mover->kind, static_cast<int32_t>(Game::LevelKind::Frost));
    EXPECT_TRUE(second);
    mover->DestroyAttached();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_FALSE(mover->attached);
    // Without a carrier there is nowhere to put a new one.
    mover->carrier = nullptr;
    mover->Release();
    EXPECT_FALSE(mover->attached);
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
        mover->Release();
        mover->CancelInvoke();
        mover->Begin();
        EXPECT_EQ(!mover->attached, c.removed) << c.level << " " << c.editor;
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
    mover->DestroyAttached();
    mover->DelayedStart();
    Frames(3, 0.1);
    EXPECT_FALSE(mover->attached);
    Frames(6, 0.1);
    ASSERT_TRUE(mover->attached);
    EXPECT_EQ(mover->attached->get_transform()->get_parent(), mover->get_transform());
    Ref<GameObject> first = mover->attached;
    mover->DelayedStart();
    Frames(8, 0.1);
    EXPECT_EQ(mover->attached, first);
}

// The pause takes the attached object away and the resume brings one back; the intro picks the overlay pace while
// it is open and releases its own mover; the map's focus picks the reset pace.
TEST_F(HazardTest, TheFlowDrivesTheMoverAndTheHazardPace)
{
    Ref<Game::TimeScaleTrigger> pause = Make("Pause")->AddComponent<Game::TimeScaleTrigger>();
    settings->variantA = true;
    mover->Release();
    orvan::test::LogCapture log;
    pause->ContactBegan(nullptr);
    EXPECT_FALSE(mover->attached);
    pause->Resume();
    EXPECT_TRUE(mover->attached);

    Ref<GameObject> panel = Make("IntroPanel");
    panel->SetActive(false);
    Ref<DelayedMover> own = Make("IntroMover", nullptr, panel)->AddComponent<DelayedMover>();
    own->prefab = mover->prefab;
    own->carrier = Make("IntroCarrier");
    Ref<Game::IntroOverlay> intro = Make("Intro")->AddComponent<Game::IntroOverlay>();
    intro->overlay = panel;
    intro->Open(nullptr);
    EXPECT_EQ(hazards->currentValue, 2.0f);
    EXPECT_TRUE(own->attached);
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
    loader->target = shown->get_transform();
    director->HideBoardLoader();
    EXPECT_FALSE(shown->get_activeSelf());
    director->ShowBoardLoader();
    EXPECT_TRUE(shown->get_activeSelf());
}

}  // namespace
}  // namespace GameTests
