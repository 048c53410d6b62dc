/*
 * Polls input and turns a press on the object's own collider into hook calls and a hold event.
 * Update passes frames with input to HandleInput, which checks the pointer and the gate, then acts
 * on the touch phase. Began records the time and place of the press, Moved may cancel it, and
 * Ended chooses between OnLongPress and OnTap. The hold event is separate: CheckHold sends it
 * while the finger still rests.
 */
#include "Game/Mechanics/TapDetector.h"

#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Displays.h"

namespace Game {

using Managed::OrvanEngine::Camera;
using Managed::OrvanEngine::Collider2D;
using Managed::OrvanEngine::Input;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::TouchPhase;
using Managed::OrvanEngine::Vector3;

namespace {
// Needs a touch to be down. HandleInput calls it only under Moved and Began, which GetPhase can
// return only with exactly one touch.
Vector3 TouchZeroPosition() {
    const Managed::OrvanEngine::Vector2 p = Input::GetTouch(0).get_position();
    return {p.x, p.y, 0.0f};
}
}  // namespace

void TapDetector::ctor() {
    holdDuration = 1.0f;
    holdEventName = Managed::System::String::Empty();
    inputGateKey = Managed::System::String::Empty();
    MonoBehaviour::ctor();
}

void TapDetector::Update() {
    if (IsInputActive()) HandleInput();
}

// A single touch counts in every frame it lasts, the mouse only in the frame its button goes down,
// so a click is handled once.
bool TapDetector::IsInputActive() { return Input::get_touchCount() == 1 || Input::GetMouseButtonDown(0); }

TouchPhase TapDetector::GetPhase() {
    if (Input::get_touchCount() != 1) return TouchPhase::Ended;
    return Input::GetTouch(0).get_phase();
}

Vector3 TapDetector::GetInputPosition() {
    if (Input::get_touchCount() == 1) return TouchZeroPosition();
    return Input::get_mousePosition();
}

void TapDetector::HandleInput() {
    if (!IsInputActive()) return;
    if (!IsPointerOver()) return;
    if (!TagRegistry::get_Instance()->IsAllowed(inputGateKey)) return;
    // With the mouse, or two fingers, this is Ended: a click counts as a release in its down frame.
    switch (GetPhase()) {
    case TouchPhase::Ended:
        // Stamped again on release, so a long press on release comes only from pressure.
        pressTime = Time::get_time();
        if (!cancelled && IsPointerOver()) {
            if (!CheckLongPress()) OnTap();
            // Re-arms the hold event after a release that was not cancelled.
            holdFired = false;
        }
        break;
    case TouchPhase::Moved:
        // A press at (100, 200) that is now at (101, 201) has moved about 1.41 pixels, over the
        // threshold of 1, and is cancelled. Moving back does not undo this; the next Began does.
        if (cancelOnMove && Vector3::Distance(pressPosition, TouchZeroPosition()) > moveThreshold) cancelled = true;
        break;
    case TouchPhase::Began:
        cancelled = false;
        pressTime = Time::get_time();
        pressPosition = TouchZeroPosition();
        break;
    default:
        break;
    }
    if (longPressEnabled) CheckHold();
}

void TapDetector::CheckHold() {
    if (!IsPointerOver() || Input::get_touchCount() != 1 || Input::GetTouch(0).get_phase() != TouchPhase::Stationary)
        return;
    // The time runs from Began, not from when the finger came to rest. Pressed at 5.0 s with a
    // hold of 1.0 s, nothing is sent at 6.0 s, only in a resting frame after it.
    if (!(Time::get_time() - pressTime > holdDuration)) return;
    if (holdFired || Managed::System::String::IsNullOrEmpty(holdEventName)) return;
    holdFired = true;
    EventBroadcaster::Send(holdEventName);
}

bool TapDetector::CheckLongPress() {
    if (!longPressEnabled) return false;
    bool forced = false;
    // The touch count is tested first because the pressure is read from touch 0; without a single
    // touch only the time test below remains.
    if (Input::get_touchCount() == 1 && Input::get_touchPressureSupported() && Input::GetTouch(0).get_pressure() > 1.0f) {
        Managed::OrvanEngine::Handheld::Vibrate();
        forced = true;
    }
    if (forced || Time::get_time() - pressTime > holdDuration) {
        OnLongPress();
        return true;
    }
    return false;
}

bool TapDetector::IsPointerOver() {
    const Vector3 screen = GetInputPosition();
    const Vector3 world = Camera::get_main()->ScreenToWorldPoint(Vector3{screen.x, screen.y, 0.0f});
    // The flag, not the reference, marks the lookup as done, so an object without a collider is
    // searched once and never counts as hit, even if one is added later.
    if (!colliderLookedUp) {
        tapCollider = GetComponent<Collider2D>();
        colliderLookedUp = true;
    }
    if (!tapCollider) return false;
    return tapCollider->OverlapPoint(Managed::OrvanEngine::Vector2{world.x, world.y});
}

ZORBEL_CLASS_BEGIN(TapDetector, "", "TapDetector", GameImage)
    ZORBEL_FIELD(longPressEnabled, zorbel::kPublic)
    ZORBEL_FIELD(holdDuration, zorbel::kPublic)
    ZORBEL_FIELD(holdEventName, zorbel::kPublic)
    ZORBEL_FIELD(cancelOnMove, zorbel::kPublic)
    ZORBEL_FIELD(inputGateKey, zorbel::kPublic)
    ZORBEL_FIELD(holdFired, zorbel::kPrivate)
    ZORBEL_FIELD(pressTime, zorbel::kPrivate)
    ZORBEL_FIELD(cancelled, zorbel::kPrivate)
    ZORBEL_FIELD(tapCollider, zorbel::kPrivate)
    ZORBEL_FIELD(colliderLookedUp, zorbel::kPrivate)
    ZORBEL_FIELD(pressPosition, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(HandleInput, zorbel::kPublic)
    ZORBEL_METHOD(IsInputActive, zorbel::kPublic)
    ZORBEL_METHOD(GetPhase, zorbel::kPublic)
    ZORBEL_METHOD(GetInputPosition, zorbel::kPublic)
    ZORBEL_METHOD(IsPointerOver, zorbel::kPublic)
    ZORBEL_METHOD(CheckHold, zorbel::kPublic)
    ZORBEL_METHOD(CheckLongPress, zorbel::kPublic)
    ZORBEL_METHOD(Trigger, zorbel::kPublic)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnLongPress, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTrigger, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Game
