// Taps, holds and firm presses on a 2D collider through the tap detector, its pulse script and the long-press
// messenger, over the real 2D physics point test and scripted touches.
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Mechanics/TapScripts.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Game/Player/Mechanics/MechanicsPlayerFixture.h"
#include "Tests/Game/Player/Mechanics/MechanicsTestScripts.h"

namespace MechanicsTests {
namespace {

using Managed::OrvanEngine::BoxCollider2D;
using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using zorbel::Ref;

class TapDetectorTest : public MechanicsPlayerTest
{
protected:
    // A 1 by 1 box collider without a body at (x, y) with the component.
    template<class T>
    Ref<T> MakeTarget(float x = 4.0f, float y = 3.0f)
    {
        Ref<GameObject> go = Make("Target", x, y);
        go->AddComponent<BoxCollider2D>();
        return go->AddComponent<T>();
    }
    void Touch(Phase phase, float x = 4.0f, float y = 3.0f, float pressure = 1.0f)
    {
        const Vector2 s = ScreenOf(x, y);
        SetTouches({MakeTouch(0, phase, s.x, s.y, 0.0f, 0.0f, pressure)});
        Frame();
    }
    void Lift()
    {
        SetTouches({});
        Frame();
    }
};

TEST_F(TapDetectorTest, AQuickTapCallsTheTapHookOnceOnTheEndedFrame)
{
    Ref<TapCounter> tap = MakeTarget<TapCounter>();
    Touch(kBegan);
    Touch(kStationary);
    EXPECT_EQ(tap->taps, 0);
    Touch(kEnded);
    EXPECT_EQ(tap->taps, 1);
    EXPECT_EQ(tap->tapFrame, Time::get_frameCount());
    Lift();
    EXPECT_EQ(tap->taps, 1);
    // Away from the collider nothing is seen.
    Touch(kBegan, -4.0f, 3.0f);
    Touch(kEnded, -4.0f, 3.0f);
    EXPECT_EQ(tap->taps, 1);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(TapDetectorTest, MovingMoreThanAPixelCancelsOnlyWithCancelOnMove)
{
    const float pixel = 12.0f * 2.0f / static_cast<float>(kScreenHeight);
    for (bool cancelOnMove : {false, true})
    {
        Ref<TapCounter> tap = MakeTarget<TapCounter>();
        tap->cancelOnMove = cancelOnMove;
        Touch(kBegan);
        Touch(kMoved, 4.0f + 2.0f * pixel);
        Touch(kEnded, 4.0f + 2.0f * pixel);
        Lift();
        EXPECT_EQ(tap->taps, cancelOnMove ? 0 : 1) << cancelOnMove;
        Managed::OrvanEngine::Object::DestroyImmediate(tap->get_gameObject());
    }
}

TEST_F(TapDetectorTest, ACancelledPressStaysCancelledWhenTheNextBeginsOutside)
{
    Ref<TapCounter> tap = MakeTarget<TapCounter>();
    tap->cancelOnMove = true;
    Touch(kBegan);
    Touch(kMoved, 4.4f);
    Touch(kEnded, 4.4f);
    Lift();
    // Began off the collider is not seen: the old cancel holds, and the release over it is no tap.
    Touch(kBegan, -4.0f);
    Touch(kEnded);
    Lift();
    EXPECT_EQ(tap->taps, 0);
    // A Began over it clears the cancel.
    Touch(kBegan);
    Touch(kEnded);
    EXPECT_EQ(tap->taps, 1);
}

// Two fingers spreading over the target are no tap, whether the touch script's frames leave a gap before the next
// finger or not; the one-finger tap that follows is seen on its ended frame.
TEST_F(TapDetectorTest, ATwoFingerSpreadIsNoTapAndTheTapRightAfterItIs)
{
    for (int gapFrames : {0, 1, 20})
    {
        Ref<TapCounter> tap = MakeTarget<TapCounter>();
        const Vector2 left = ScreenOf(3.8f, 3.0f), right = ScreenOf(4.2f, 3.0f);
        for (Phase phase : {kBegan, kMoved, kMoved, kEnded})
        {
            SetTouches({MakeTouch(2, phase, left.x, left.y), MakeTouch(3, phase, right.x, right.y)});
            Frame();
        }
        for (int i = 0; i < gapFrames; ++i)
            Lift();
        EXPECT_EQ(tap->taps, 0) << gapFrames;
        const Vector2 at = ScreenOf(4.0f, 3.0f);
        SetTouches({MakeTouch(10, kBegan, at.x, at.y)});
        Frame();
        SetTouches({MakeTouch(10, kEnded, at.x, at.y)});
        Frame();
        EXPECT_EQ(tap->taps, 1) << gapFrames;
        EXPECT_EQ(tap->tapFrame, Time::get_frameCount()) << gapFrames;
        Lift();
        Managed::OrvanEngine::Object::DestroyImmediate(tap->get_gameObject());
    }
}

TEST_F(TapDetectorTest, AHoldSendsItsEventOnceAndTheLiftStillTaps)
{
    Ref<TapCounter> tap = MakeTarget<TapCounter>();
    // The hub sends from the game root down.
    Ref<GameObject> listener = Make("Listener");
    listener->get_transform()->set_parent(Game::GameRoot::Find()->get_transform());
    Ref<MessageCounter> receiver = listener->AddComponent<MessageCounter>();
    tap->longPressEnabled = true;
    tap->holdEventName = String::FromUtf8("OnTestHold");
    Touch(kBegan);
    for (int frame = 0; frame < 59; ++frame) Touch(kStationary);
    EXPECT_FALSE(tap->holdFired);
    for (int frame = 0; frame < 30; ++frame) Touch(kStationary);
    EXPECT_TRUE(tap->holdFired);
    EXPECT_EQ(receiver->holds, 1);
    Touch(kEnded);
    EXPECT_EQ(tap->taps, 1);
    EXPECT_EQ(tap->longPresses, 0);
    EXPECT_FALSE(tap->holdFired);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(TapDetectorTest, OnlyAFirmPressIsALongPressWithOneVibration)
{
    Ref<TapCounter> tap = MakeTarget<TapCounter>();
    tap->longPressEnabled = true;
    const int vibrations = Vibrations();
    // Pressure without a pressure-capable device, then a soft press: taps.
    Touch(kBegan);
    Touch(kEnded, 4.0f, 3.0f, 2.0f);
    SetPressureSupported(true);
    Touch(kBegan);
    Touch(kEnded, 4.0f, 3.0f, 1.0f);
    EXPECT_EQ(tap->taps, 2);
    Touch(kBegan);
    Touch(kEnded, 4.0f, 3.0f, 1.5f);
    EXPECT_EQ(tap->taps, 2);
    EXPECT_EQ(tap->longPresses, 1);
    EXPECT_EQ(Vibrations(), vibrations + 1);
}

TEST_F(TapDetectorTest, AClosedGateOrAMissingColliderSeesNothing)
{
    Ref<TapCounter> tap = MakeTarget<TapCounter>();
    SetGateOpen(false);
    Touch(kBegan);
    Touch(kEnded);
    EXPECT_EQ(tap->taps, 0);
    // The gate's one allowed name opens it for a detector with that key.
    Game::TagRegistry::get_Instance()->AllowOnly(String::FromUtf8("Target"));
    tap->inputGateKey = String::FromUtf8("Target");
    Touch(kBegan);
    Touch(kEnded);
    EXPECT_EQ(tap->taps, 1);
    Game::TagRegistry::get_Instance()->allowOnlyOne = false;
    SetGateOpen(true);
    Ref<TapCounter> bare = Make("Bare", 4.0f, 3.0f)->AddComponent<TapCounter>();
    Touch(kBegan);
    Touch(kEnded);
    EXPECT_EQ(bare->taps, 0);
    EXPECT_TRUE(bare->colliderLookedUp);
}

TEST_F(TapDetectorTest, APulseTapMovesOneFrameTowardThePulseScaleThenEasesBack)
{
    Ref<Game::ScalePulse> pulse = MakeTarget<Game::ScalePulse>();
    Frame();
    EXPECT_EQ(pulse->pulseTarget, (Vector3{0.4f, 0.4f, 0.4f}));
    Touch(kBegan);
    Touch(kEnded);
    // The tap's own frame: 1 + (0.4 - 1) x 10/60, then back toward 1 by the same factor.
    const float toward = 1.0f + (0.4f - 1.0f) * (10.0f / 60.0f);
    const float back = toward + (1.0f - toward) * (10.0f / 60.0f);
    EXPECT_NEAR(pulse->get_transform()->get_localScale().x, back, 1e-5f);
    EXPECT_FALSE(pulse->pulsing);
    Lift();
    Frames(60);
    EXPECT_NEAR(pulse->get_transform()->get_localScale().x, 1.0f, 1e-3f);
    // After its trigger it no longer pulses.
    pulse->Trigger();
    Touch(kBegan);
    Touch(kEnded);
    EXPECT_NEAR(pulse->get_transform()->get_localScale().x, 1.0f, 1e-3f);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

TEST_F(TapDetectorTest, AFirmPressSendsTheMessengersMessageAndTheDispatcherShowsOnce)
{
    SetPressureSupported(true);
    Ref<Game::LongPressMessenger> messenger = MakeTarget<Game::LongPressMessenger>();
    Ref<MessageCounter> receiver = messenger->get_gameObject()->AddComponent<MessageCounter>();
    messenger->longPressEnabled = true;
    messenger->messageName = String::FromUtf8("OnPressedHard");
    Touch(kBegan);
    Touch(kEnded, 4.0f, 3.0f, 3.0f);
    EXPECT_EQ(receiver->pressed, 1);

    Ref<GameObject> shown = Make("Dispatcher");
    Ref<Game::TouchInputDispatcher> dispatcher = shown->AddComponent<Game::TouchInputDispatcher>();
    Ref<MessageCounter> shows = shown->AddComponent<MessageCounter>();
    shown->SetActive(false);
    dispatcher->ShowAt(Vector3{1.0f, 2.0f, 0.0f});
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_EQ(shown->get_transform()->get_position(), (Vector3{1.0f, 2.0f, 0.0f}));
    dispatcher->ShowAt(Vector3{5.0f, 5.0f, 0.0f});
    EXPECT_EQ(shown->get_transform()->get_position(), (Vector3{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(shows->shows, 1);
    EXPECT_TRUE(Failures().empty()) << Failures()[0];
}

}  // namespace
}  // namespace MechanicsTests
