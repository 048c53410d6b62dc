// The camera controller over the level's main camera (its follower added), and the follower's chase.
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Framework/DebugMenu.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Mechanics/CameraController.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"

namespace MechanicsTests {
namespace {

using Game::CameraController;
using Game::SmoothFollowCamera;
using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

class CameraControllerTest : public MechanicsPlayerTest
{
protected:
    void SetUp() override
    {
        MechanicsPlayerTest::SetUp();
        controller = CameraController::get_Instance();
        ASSERT_TRUE(controller);
        follower = Camera::get_main()->get_gameObject()->AddComponent<SmoothFollowCamera>();
        follower->following = false;
        controller->targetSize = 12.0f;
        controller->targetPosition = {0.0f, 0.0f, -10.0f};
        controller->moveFactor = 1.0f;
        controller->touchControl = false;
        controller->zoomLimit = CameraController::PinchMaxSize;
        controller->set_enabled(true);
    }
    void TearDown() override
    {
        controller->set_enabled(false);
        Managed::OrvanEngine::Object::DestroyImmediate(follower);
        for (Ref<Game::SessionManager> session : sessions)
            Managed::OrvanEngine::Object::DestroyImmediate(session);
        Game::GameSettings::get_Instance()->variantC = false;
        Game::GameSettings::get_Instance()->variantB = false;
        MechanicsPlayerTest::TearDown();
    }
    float Size() { return Camera::get_main()->get_orthographicSize(); }
    Vector3 Position() { return Camera::get_main()->get_transform()->get_position(); }

    Ref<CameraController> controller;
    Ref<SmoothFollowCamera> follower;
    std::vector<Ref<Game::SessionManager>> sessions;
};

// Above 2:1 is class 2, above 1.7:1 class 1, anything else class 0: exactly 2:1 is class 1, exactly 1.7:1 class 0.
TEST_F(CameraControllerTest, TheAspectClassStepsAboveTwoAndAboveOnePointSeven)
{
    const struct
    {
        int width, height, aspectClass;
    } cases[] = {{1300, 640, 2}, {1280, 640, 1}, {1136, 640, 1}, {1088, 640, 0}, {960, 640, 0}, {640, 960, 0}};
    for (const auto& c : cases)
    {
        SetScreen(c.width, c.height);
        EXPECT_EQ(CameraController::AspectClass(), c.aspectClass) << c.width << " x " << c.height;
    }
    SetScreen(kScreenWidth, kScreenHeight);
}

// The reset send goes through the hub; the controller answers by leaving touch control for its home view.
TEST_F(CameraControllerTest, TheResetSendBringsTheControllerBackToItsHomeView)
{
    controller->touchControl = true;
    controller->targetPosition = {40.0f, -5.0f, -10.0f};
    controller->moveFactor = 0.25f;
    CameraController::SendReset();
    EXPECT_FALSE(controller->touchControl);
    EXPECT_EQ(controller->targetPosition.x, CameraController::HomePosition.x);
    EXPECT_EQ(controller->targetPosition.y, CameraController::HomePosition.y);
    EXPECT_EQ(controller->moveFactor, 1.0f);
}

TEST_F(CameraControllerTest, ZoomSizesTakeTheAspectBonusAndTheMinimumFollowsEightExactly)
{
    const struct
    {
        int width, height;
        float size;
        float target, minimum;
    } cases[] = {{960, 640, 8.0f, 9.76f, 8.0f}, {1344, 640, 10.0f, 10.0f, 40.0f}, {1136, 640, 8.0f, 8.0f, 8.0f}};
    for (const auto& c : cases)
    {
        SetScreen(c.width, c.height);
        EXPECT_FLOAT_EQ(controller->SetZoom(c.size), c.target) << c.width;
        EXPECT_EQ(controller->minSize, c.minimum) << c.width;
    }
    SetScreen(960, 640);
    controller->InitSizes();
    EXPECT_EQ(controller->baseSize, 5.0f);
    EXPECT_FLOAT_EQ(controller->targetSize, 6.76f);
    EXPECT_EQ(CameraController::GetExtraSize(), 29.0f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

// The debug menu's view resets: the first eases home and lets every tap through with the intro's alternate targets
// on, the second (after each view's broadcast) snaps home; both ask for the default size and bound a pinch 5 above
// the level view (29 more on a narrow screen), where before one it zooms out to 2000.
TEST_F(CameraControllerTest, TheDebugMenusViewResetsGoHomeAtTheDefaultSizeAndBoundThePinchAboveTheLevelView)
{
    Ref<Game::GameSettings> settings = Game::GameSettings::get_Instance();
    Ref<Game::TagRegistry> tags = Game::TagRegistry::get_Instance();
    const bool showIntro = settings->showIntro, altTargets = settings->altIntroTargets;
    Ref<Game::DebugMenu> menu = Make("DebugMenu")->AddComponent<Game::DebugMenu>();
    SetFlagA(true);
    const auto pinchOut = [&] {
        controller->touchControl = true;
        controller->zoomDelay = -1.0f;
        // Fingers 40 pixels closer: 0.5 x 40 larger every frame.
        SetTouches({MakeTouch(0, kMoved, 100.0f, 300.0f, 20.0f, 0.0f), MakeTouch(1, kMoved, 900.0f, 300.0f, -20.0f, 0.0f)});
        Frames(120);
        SetTouches({});
        controller->touchControl = false;
        return Size();
    };
    controller->SetSize(1990.0f);
    EXPECT_EQ(pinchOut(), 2000.0f);

    SetScreen(960, 640);
    controller->InitSizes();
    controller->touchControl = true;
    controller->SetTarget(40.0f, -5.0f, -10.0f, 0.25f);
    tags->DenyAll();
    settings->showIntro = true;
    settings->altIntroTargets = false;
    menu->ResetView();
    EXPECT_FALSE(controller->touchControl);
    EXPECT_EQ(controller->targetPosition, CameraController::HomePosition);
    EXPECT_EQ(controller->moveFactor, 1.0f);
    EXPECT_EQ(controller->targetSize, 5.0f);
    EXPECT_EQ(controller->zoomLimit, 39.0f);
    EXPECT_TRUE(tags->allowAll);
    EXPECT_TRUE(settings->altIntroTargets);
    EXPECT_FALSE(settings->showIntro);

    SetScreen(kScreenWidth, kScreenHeight);
    for (bool second : {false, true})
    {
        SCOPED_TRACE(second ? "view B" : "view A");
        controller->SetSize(20.0f);
        Camera::get_main()->get_transform()->set_position({30.0f, 7.0f, -10.0f});
        second ? menu->ViewB() : menu->ViewA();
        EXPECT_EQ(Size(), 5.0f);
        EXPECT_EQ(Position(), CameraController::HomePosition);
        EXPECT_EQ(controller->targetSize, 5.0f);
        EXPECT_EQ(controller->zoomLimit, 10.0f);
        EXPECT_EQ(pinchOut(), 10.0f);
    }
    settings->showIntro = showIntro;
    settings->altIntroTargets = altTargets;
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(CameraControllerTest, TheSizeEasesAtTheModesRateAndTheOverviewJumpsAtOnce)
{
    controller->SetTargetSize(22.0f);
    Frame();
    // Without flag A the rate is 9 a second: 12 + 10 x 9/60.
    EXPECT_NEAR(Size(), 13.5f, 1e-4f);
    SetFlagA(true);
    controller->SetSize(12.0f);
    controller->SetTargetSize(22.0f);
    Frame();
    EXPECT_NEAR(Size(), 12.5f, 1e-4f);
    controller->ShowOverview(3.0f, 4.0f);
    EXPECT_EQ(Size(), 100.0f);
    Frame();
    EXPECT_EQ(Position(), (Vector3{3.0f, 4.0f, -10.0f}));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(CameraControllerTest, UnderTouchControlAPinchZoomsAfterTheDelayAndModeBAboveTheGateReArmsIt)
{
    SetFlagA(true);
    controller->touchControl = true;
    controller->zoomDelay = 1.0f;
    // Spread by 20 pixels: 0.5 x -20 from the current size.
    SetTouches({MakeTouch(0, kMoved, 90.0f, 300.0f, -10.0f, 0.0f), MakeTouch(1, kMoved, 910.0f, 300.0f, 10.0f, 0.0f)});
    Frames(30);
    EXPECT_EQ(Size(), 12.0f);
    Frames(31);
    EXPECT_GE(Size(), 8.0f);
    EXPECT_LT(Size(), 12.0f);
    SetFlagA(false);
    Game::GameSettings::get_Instance()->variantB = true;
    controller->SetSize(450.0f);
    Frame();
    EXPECT_EQ(controller->zoomDelay, 1.0f);
    EXPECT_NEAR(Size(), 450.0f, 1e-3f);
    SetTouches({});
}

TEST_F(CameraControllerTest, ModeCPansStayOnTheStripAndANarrowLevelGivesTheMinimumOrTheWidth)
{
    Game::GameSettings::get_Instance()->variantC = true;
    Ref<Game::SessionManager> session = Game::GameRoot::Find()->AddComponent<Game::SessionManager>();
    sessions.push_back(session);
    const struct
    {
        int32_t levels;
        float fingerDx;
        float cameraX;
        float expectedX;
    } cases[] = {
        // Four levels are 600 wide: a pan to the left of 100 stops at 100.
        {4, 300.0f, 120.0f, 100.0f},
        {4, -200.0f, 300.0f, 300.0f + 200.0f * 12.0f / 123.123f},
        // Half a level is 75 wide: below 100 gives 100, any other x gives the width.
        {0, 10.0f, 50.0f, 100.0f},
        {0, -10.0f, 150.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        session->levelCount = c.levels;
        MainCamera(12.0f, c.cameraX, 5.0f);
        controller->SetSize(12.0f);
        controller->targetPosition = Position();
        SetTouches({MakeTouch(0, kMoved, 300.0f, 300.0f, c.fingerDx, 3.0f)});
        Frame();
        EXPECT_NEAR(controller->panTarget.x, c.expectedX, 1e-3f) << c.levels << " " << c.fingerDx;
        EXPECT_EQ(controller->panTarget.y, 0.0f);
        EXPECT_EQ(controller->moveFactor, 0.5f);
    }
    SetTouches({});
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(CameraControllerTest, TheIdleReturnFollowsThreeSecondsAfterTheLastMoveNotCountingTheFirstSecond)
{
    SetFlagA(true);
    controller->touchControl = true;
    controller->touchTime = 0.0f;
    follower->following = false;
    // One move at the start: the first second of touch control does not count it.
    SetTouches({MakeTouch(0, kMoved, 300.0f, 300.0f, 1.0f, 0.0f)});
    Frames(70);
    SetTouches({});
    EXPECT_EQ(controller->idleTime, 0.0f);
    Frames(179);
    EXPECT_FALSE(follower->following);
    Frames(2);
    EXPECT_TRUE(follower->following);
    EXPECT_EQ(controller->idleTime, 0.0f);
}

TEST_F(CameraControllerTest, TheFollowerChasesItsTargetWithARateThatGrowsToFifty)
{
    Ref<Managed::OrvanEngine::GameObject> target = Make("Target", 10.0f, -4.0f);
    controller->set_enabled(false);
    follower->SetTarget(target);
    follower->following = true;
    Frame();
    const Vector3 p = Position();
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.y, 0.0f);
    EXPECT_EQ(p.z, -10.0f);
    Frames(300);
    EXPECT_EQ(follower->followRate >= 50.0f, true);
    EXPECT_NEAR(Position().x, 10.0f, 1e-2f);
    EXPECT_NEAR(Position().y, -4.0f, 1e-2f);
    follower->clearTargetOnReset = true;
    follower->ResetFollow();
    EXPECT_FALSE(follower->target);
    EXPECT_EQ(follower->followRate, 1.0f);
    EXPECT_TRUE(Failures().empty());
}

// A director under the root whose current (and fixed) level holds a progress controller with a saved view.
class CameraLevelViewTest : public CameraControllerTest
{
protected:
    void SetUp() override
    {
        CameraControllerTest::SetUp();
        Ref<Managed::OrvanEngine::GameObject> holder = Make("Director");
        holder->get_transform()->SetParent(Game::GameRoot::Find()->get_transform(), false);
        Ref<Game::GameDirector> director = holder->AddComponent<Game::GameDirector>();
        Ref<Managed::OrvanEngine::GameObject> level = Make("Level");
        progress = level->AddComponent<Game::LevelProgressController>();
        progress->cameraPosition = {40.0f, 2.0f, -10.0f};
        director->fixedLevel = level;
        director->currentLevel = level;
        // The level's board carries the prefab loader whose root part the touch control shows.
        Ref<Managed::OrvanEngine::GameObject> board = Make("Board");
        board->get_transform()->SetParent(level->get_transform(), false);
        Ref<Managed::OrvanEngine::GameObject> skin = Make("Skin");
        skin->get_transform()->SetParent(board->get_transform(), false);
        // The loader fades its own sprite in.
        skin->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        loaderRoot = Make("LoaderRoot");
        loaderRoot->SetActive(false);
        skin->AddComponent<Game::PrefabLoader>()->rootPart = loaderRoot->get_transform();
    }
    void TearDown() override
    {
        Game::GameSettings::get_Instance()->editorMode = false;
        CameraControllerTest::TearDown();
    }
    Ref<Game::LevelProgressController> progress;
    Ref<Managed::OrvanEngine::GameObject> loaderRoot;
};

TEST_F(CameraLevelViewTest, TouchControlShowsTheSavedViewAndLeavingItSavesTheCamerasView)
{
    controller->EnterTouchControl();
    EXPECT_TRUE(loaderRoot->get_activeSelf());
    EXPECT_TRUE(controller->touchControl);
    EXPECT_EQ(controller->touchTime, 0.0f);
    EXPECT_EQ(controller->targetPosition, (Vector3{40.0f, 2.0f, -10.0f}));
    EXPECT_EQ(controller->moveFactor, 0.5f);
    Frame();
    EXPECT_EQ(Position(), (Vector3{20.0f, 1.0f, -10.0f}));
    // Leaving saves the view only where the settings allow it: in the editor, the size clamped to 110 and whole.
    Game::GameSettings::get_Instance()->editorMode = true;
    controller->LeaveTouchControl();
    EXPECT_FALSE(loaderRoot->get_activeSelf());
    EXPECT_FALSE(controller->touchControl);
    EXPECT_EQ(progress->cameraSize, 110);
    EXPECT_EQ(progress->cameraPosition, (Vector3{20.0f, 1.0f, -10.0f}));
    EXPECT_EQ(controller->targetPosition, (Vector3{0.0f, 0.0f, -10.0f}));
    EXPECT_EQ(controller->moveFactor, 1.0f);
}

TEST_F(CameraLevelViewTest, TheOneFingerDragDrawsTheCameraHalfwayAndHandsItBackToTheFollower)
{
    controller->set_enabled(false);
    Ref<Game::TouchCameraDrag> drag = Make("Drag")->AddComponent<Game::TouchCameraDrag>();
    Frame();
    EXPECT_EQ(drag->dragTarget, (Vector3{40.0f, 2.0f, -10.0f}));
    drag->EnableDrag();
    follower->following = true;
    // Nothing is dragged in the first second; without a touch the follower keeps the camera.
    SetTouches({MakeTouch(0, kMoved, 300.0f, 300.0f, -123.123f, 0.0f)});
    Frames(30);
    EXPECT_EQ(Position(), (Vector3{0.0f, 0.0f, -10.0f}));
    follower->following = false;
    Frames(31);
    // Each drag moves half way to the camera position a finger's move gives: 123.123 pixels are 12 units.
    EXPECT_GT(Position().x, 10.0f);
    EXPECT_FALSE(follower->following);
    SetTouches({});
    Frame();
    EXPECT_TRUE(follower->following);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
}  // namespace MechanicsTests
