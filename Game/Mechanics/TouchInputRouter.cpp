/*
 * Decides when an active screen-level handler gives way and when a resting finger is reported.
 * Update runs the touch checks in a fixed order, tap, then hold time, then hold event, and after
 * them the idle clock. The tap, the key and the idle timeout all end in Dismiss, which turns the
 * router off and moves the game variant on. The On... handlers in the class switch active from
 * outside, and those that switch it on also restart the idle clock.
 */
#include "Game/Mechanics/TouchInputRouter.h"

#include "Game/Flow/GameDirector.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Collider2D;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Touch;
using Managed::OrvanEngine::TouchPhase;
using Managed::OrvanEngine::Vector2;
using Managed::OrvanEngine::Vector3;

namespace {
// The switch that gates pointer dragging and saving the camera view.
bool DragAndViewFlag() { return GameSettings::get_Instance()->editorMode; }
}  // namespace

void TouchInputRouter::Update() {
    if (active) {
        // The active flag is read once per frame: after a dismissal in CheckTap the remaining
        // checks of that frame still run.
        if (Input::get_touchSupported() && Input::get_touchCount() == 1 && !GameSettings::IsVariantC()) {
            CheckTap();
            AccumulateHold();
            CheckHoldEvent();
        }
        UpdateIdle();
    }
    // A hold at or below the threshold carries into the next press.
    if (Input::get_touchCount() == 0 && holdTime > holdThreshold) {
        // Both are cleared together. A latch left set would stop the next press from counting, and
        // a time left above the threshold would fire the event as soon as the next press began.
        holdFired = false;
        holdTime = 0.0f;
    }
}

void TouchInputRouter::CheckTap() {
    const Touch t = Input::GetTouch(0);
    // A press held past the threshold no longer counts as a tap when it lifts; one of exactly the
    // threshold still does.
    if (t.get_tapCount() == 1 && t.get_phase() == TouchPhase::Ended && !(holdTime > holdThreshold) &&
        IsOverSelf(t.get_position())) {
        Dismiss();
        return;
    }
    if (Input::GetKey(DismissKey)) Dismiss();
}

void TouchInputRouter::AccumulateHold() {
    const Touch t = Input::GetTouch(0);
    // Only still frames count. Moving pauses the clock without clearing it, so rests of 0.6 s and
    // 0.5 s in one press add up to 1.1 s and pass the threshold.
    if (t.get_tapCount() == 1 && t.get_phase() == TouchPhase::Stationary && !holdFired) holdTime += Time::get_deltaTime();
}

void TouchInputRouter::CheckHoldEvent() {
    if (holdTime > holdThreshold && !holdFired && DragAndViewFlag()) {
        // The latch limits a press to one event and also stops AccumulateHold from adding more
        // time.
        holdFired = true;
        EventBroadcaster::Send(Lit(HoldEvent), Input::GetTouch(0).get_position());
    }
}

void TouchInputRouter::UpdateIdle() {
    // The reset comes before the addition, so during a touch the clock never holds more than one
    // frame's time. In variant A or with the flag on it stands still instead of running.
    if (Input::get_touchCount() > 0) idleTime = 0.0f;
    if (!GameSettings::IsVariantA() && !DragAndViewFlag()) idleTime += Time::get_deltaTime();
    if (idleTime > idleTimeout) Dismiss();
}

bool TouchInputRouter::IsOverSelf(Vector2 screen) {
    const Vector3 world = Camera::get_main()->ScreenToWorldPoint(Vector3{screen.x, screen.y, 0.0f});
    return GetComponent<Collider2D>()->OverlapPoint(Vector2{world.x, world.y});
}

void TouchInputRouter::Dismiss() {
    // With the flag on, every way of dismissing is ignored and the router stays active.
    if (DragAndViewFlag()) return;
    active = false;
    GameSettings::SetVariantExtra();
    // Asked after SetVariantExtra, so the test sees the variant as that call left it.
    if (GameSettings::IsVariantC())
        if (Ref<GameDirector> director = GameDirector::get_Instance()) director->StartLevel();
}

ZORBEL_CLASS_BEGIN(TouchInputRouter, "", "TouchInputRouter", GameImage)
    ZORBEL_FIELD(idleTime, zorbel::kPublic)
    ZORBEL_FIELD(active, zorbel::kPublic)
    ZORBEL_FIELD(holdTime, zorbel::kPublic)
    ZORBEL_FIELD(holdFired, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(CheckTap, zorbel::kPublic)
    ZORBEL_METHOD(AccumulateHold, zorbel::kPublic)
    ZORBEL_METHOD(CheckHoldEvent, zorbel::kPublic)
    ZORBEL_METHOD(UpdateIdle, zorbel::kPublic)
    ZORBEL_METHOD(IsOverSelf, zorbel::kPublic)
    ZORBEL_METHOD(Dismiss, zorbel::kPublic)
    ZORBEL_METHOD(OnRouterOff, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelShown, zorbel::kPublic)
    ZORBEL_METHOD(OnMenuShown, zorbel::kPublic)
    ZORBEL_METHOD(OnPanelShown, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelFinished, zorbel::kPublic)
    ZORBEL_METHOD(OnEditorEntered, zorbel::kPublic)
    ZORBEL_METHOD(OnRouterOn, zorbel::kPublic)
    ZORBEL_METHOD(OnIntroShown, zorbel::kPublic)
    ZORBEL_METHOD(OnMapShown, zorbel::kPublic)
    ZORBEL_METHOD(OnRouterReset, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterTouchInputRouter(zorbel::ImageBuilder& b) { b.Add<TouchInputRouter>(); }

}  // namespace Game
