// The behaviours that follow the main camera's zoom and position, over the real camera and player loop.
#include <cmath>

#include "Game/Mechanics/CameraHelpers.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Vector3;
using zorbel::Ref;

// Each test sets a size, a position or the pointer, runs whole frames, then reads the result off
// the component or the MessageCounter beside it. A script's exception does not stop a frame: it
// ends up in Failures(), so a test that skipped that list could pass with a broken update.
class CameraHelperTest : public MechanicsPlayerTest
{
protected:
    // Writes the size alone and leaves the camera where it stands; MainCamera takes a position as
    // well.
    void Zoom(float size) { Camera::get_main()->set_orthographicSize(size); }
    static void Point(float x, float y) { GetInputManagerPtr()->SetMousePosition(Vector2f(x, y)); }
    // Compares axis by axis within 1e-4, since eased scales are float products that need not come
    // out exact; the label tells apart the checks that share a test.
    static void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
    }
};

TEST_F(CameraHelperTest, TheSizeBroadcasterSendsEachMessageOncePerCrossingAndNothingAtTheThreshold)
{
    Ref<GameObject> object = Make("Broadcaster");
    Ref<MessageCounter> counter = object->AddComponent<MessageCounter>();
    // The camera sits exactly on the threshold of 50 before the broadcaster exists, so the first
    // step can show that starting there sends nothing.
    Zoom(50.0f);
    object->AddComponent<Game::CameraSizeBroadcaster>();
    // The counts are running totals. 40 is the first size below 50 and sends one activation, and
    // 45 stays on that side, so it adds none. 60 crosses upwards and sends one deactivation. Going
    // from 70 to exactly 50 is no crossing yet; the second activation comes with 45.
    const struct
    {
        float size;
        int activations;
        int deactivations;
    } steps[] = {{50.0f, 0, 0}, {40.0f, 1, 0}, {45.0f, 1, 0}, {60.0f, 1, 1}, {70.0f, 1, 1}, {50.0f, 1, 1}, {45.0f, 2, 1},
        {49.0f, 2, 1}, {51.0f, 2, 2}, {49.0f, 3, 2}, {51.0f, 3, 3}};
    for (const auto& step : steps)
    {
        Zoom(step.size);
        Frame();
        EXPECT_EQ(counter->playerStarts, step.activations) << step.size;
        EXPECT_EQ(counter->introOpens, step.deactivations) << step.size;
    }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(CameraHelperTest, TheDrivenEnablerSwitchesOutsideAFiftyBandOnlyWhileArmed)
{
    Ref<GameObject> object = Make("Enabler");
    Ref<MessageCounter> counter = object->AddComponent<MessageCounter>();
    Ref<Game::CameraDrivenEnabler> enabler = object->AddComponent<Game::CameraDrivenEnabler>();
    EXPECT_EQ(enabler->referenceSize, -1.0f);
    // With a reference of 100 the band runs from 50 to 150. The size of 151 is already outside it,
    // so the three frames that follow would send a deactivation if the enabler watched before
    // being armed.
    enabler->referenceSize = 100.0f;
    Zoom(151.0f);
    Frames(3);
    EXPECT_EQ(counter->introOpens, 0) << "not armed";
    enabler->Arm();
    // 151 leaves the band and deactivates once, and 160 adds nothing because the state is
    // unchanged. 149 is back inside and activates; 49 is out at the lower end. 50 lies exactly 50
    // below the reference and still counts as inside, which gives the second activation.
    const struct
    {
        float size;
        bool disabled;
        int activations;
        int deactivations;
    } steps[] = {{151.0f, true, 0, 1}, {160.0f, true, 0, 1}, {149.0f, false, 1, 1}, {49.0f, true, 1, 2}, {50.0f, false, 2, 2}};
    for (const auto& step : steps)
    {
        Zoom(step.size);
        Frame();
        EXPECT_EQ(enabler->disabled, step.disabled) << step.size;
        EXPECT_EQ(counter->playerStarts, step.activations) << step.size;
        EXPECT_EQ(counter->introOpens, step.deactivations) << step.size;
    }
    // Without a game mode the reference stays; the watch resumes a second after a rearm.
    enabler->Rearm();
    EXPECT_FALSE(enabler->armed);
    EXPECT_EQ(enabler->referenceSize, 100.0f);
    // At 60 frames a second, 30 frames are half of the wait and the enabler is still unarmed; 40
    // more make about 1.17 seconds, past the full second.
    Frames(30);
    EXPECT_FALSE(enabler->armed);
    Frames(40);
    EXPECT_TRUE(enabler->armed);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(CameraHelperTest, TheDrivenEnablerWithoutItsAnimatorRaisesInTheUpdate)
{
    Ref<GameObject> object = Make("Enabler");
    object->AddComponent<MessageCounter>();
    Ref<Game::CameraDrivenEnabler> enabler = object->AddComponent<Game::CameraDrivenEnabler>();
    // The object carries no animator, yet the switch asks for one. A size of 200 against a
    // reference of 10 is far outside the band, so the first armed update tries to switch and
    // raises.
    enabler->toggleAnimator = true;
    enabler->referenceSize = 10.0f;
    enabler->Arm();
    Zoom(200.0f);
    Frame();
    // The flag is still false after the exception, so the raise comes before the new state is
    // recorded.
    EXPECT_FALSE(enabler->disabled);
    ASSERT_FALSE(Failures().empty());
    EXPECT_NE(Failures().front().find("NullReferenceException"), std::string::npos) << Failures().front();
}

TEST_F(CameraHelperTest, ScaleFittersFollowTheOrthographicSize)
{
    // At size 9 with the camera at (3, 4), the fitted object leaves (7, 7) for the camera's x and
    // y at z 0, and its scale becomes 2 on x and y and 0 on z, all in one frame.
    MainCamera(9.0f, 3.0f, 4.0f);
    Ref<GameObject> fitted = Make("Fitted", 7.0f, 7.0f);
    fitted->AddComponent<Game::FitToCamera>();
    Frame();
    ExpectNear(fitted->get_transform()->get_position(), Vector3{3.0f, 4.0f, 0.0f}, "fit position");
    ExpectNear(fitted->get_transform()->get_localScale(), Vector3{2.0f, 2.0f, 0.0f}, "fit scale");

    MainCamera(2.0f);
    Ref<GameObject> eased = Make("Eased");
    // The scale is set before the fitter is added, so that (1, 1, 1) is the start scale which
    // RestoreScale later goes back to.
    eased->get_transform()->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
    Ref<Game::CameraScaleFitter> fitter = eased->AddComponent<Game::CameraScaleFitter>();
    EXPECT_EQ(fitter->scaleRate, 50.0f);
    EXPECT_EQ(fitter->sizeToScale, 5.0f);
    Frame();
    // Goal (10, 10, 1) at a factor of 50 / 60 in one frame.
    const float k = 50.0f / 60.0f;
    ExpectNear(eased->get_transform()->get_localScale(), Vector3{1.0f + 9.0f * k, 1.0f + 9.0f * k, 1.0f}, "one frame");
    Frames(20);
    ExpectNear(eased->get_transform()->get_localScale(), Vector3{10.0f, 10.0f, 1.0f}, "settled");
    // Restoring puts back the start scale with z 0, only when allowed.
    fitter->set_enabled(false);
    fitter->RestoreScale();
    ExpectNear(eased->get_transform()->get_localScale(), Vector3{10.0f, 10.0f, 1.0f}, "not allowed");
    fitter->restoreScale = true;
    fitter->RestoreScale();
    ExpectNear(eased->get_transform()->get_localScale(), Vector3{1.0f, 1.0f, 0.0f}, "restored");
    EXPECT_TRUE(Failures().empty());
}

TEST_F(CameraHelperTest, HoldersKeepTheMainCameraAndTheFacingTurnLooksBackAtIt)
{
    Ref<GameObject> object = Make("Holders");
    Ref<Game::MainCameraBinder> binder = object->AddComponent<Game::MainCameraBinder>();
    Ref<Game::MainCameraTag> tag = object->AddComponent<Game::MainCameraTag>();
    object->AddComponent<Game::CameraFacing>();
    // These are read before the first frame, so they are the values the binder is created with;
    // its target is checked after a frame has run.
    EXPECT_TRUE(binder->clearTargetOnReset && binder->following);
    EXPECT_EQ(binder->followRate, 1.0f);
    Frame();
    const Ref<GameObject> cameraObject = Camera::get_main()->get_gameObject();
    EXPECT_EQ(binder->target, cameraObject);
    EXPECT_EQ(tag->cameraObject, cameraObject);
    // The object's forward has to be the exact opposite of the camera's, which is why all three
    // components are negated.
    const Vector3 view = Camera::get_main()->get_transform()->get_forward();
    ExpectNear(object->get_transform()->get_forward(), Vector3{-view.x, -view.y, -view.z}, "facing");
    EXPECT_TRUE(Failures().empty());
}

TEST_F(CameraHelperTest, ThePointerCountsAsStillWhenUnmovedOrOutsideTheFirstTwoModes)
{
    Ref<Game::MouseWorldPosition> watch = Make("Pointer")->AddComponent<Game::MouseWorldPosition>();
    watch->holdTime = 2.5f;
    SetFlagA(true);
    Point(300.0f, 200.0f);
    Frame();
    EXPECT_FALSE(watch->pointerStill) << "moved from the origin";
    EXPECT_EQ(watch->holdCountdown, 0.0f);
    // Nothing moves the pointer between the two frames, so the second one finds it where
    // lastPointer left it, reports it still and loads the countdown from holdTime.
    Frame();
    EXPECT_TRUE(watch->pointerStill);
    EXPECT_EQ(watch->holdCountdown, 2.5f);
    EXPECT_EQ(watch->lastPointer.x, 300.0f);
    // Outside flags A and B a moving pointer is still too.
    SetFlagA(false);
    // Cleared by hand, so that the 2.5 read after the next frame must have been written by that
    // frame and is not left from the earlier one. lastPointer follows to 500 as well, although the
    // pointer counts as still.
    watch->holdCountdown = 0.0f;
    Point(500.0f, 250.0f);
    Frame();
    EXPECT_TRUE(watch->pointerStill);
    EXPECT_EQ(watch->holdCountdown, 2.5f);
    EXPECT_EQ(watch->lastPointer.x, 500.0f);
    // The position lives in the input manager and not in this test's objects, so it goes back to
    // the origin, from which the first check measures its move.
    Point(0.0f, 0.0f);
    EXPECT_TRUE(Failures().empty());
}

}  // namespace
}  // namespace MechanicsTests
