/*
 * Gives the tap detector's hooks their effects. In ScalePulse, OnTap only raises a flag and
 * LateUpdate does the scaling. LongPressMessenger forwards a long press as a message, while
 * TouchInputDispatcher leaves the hooks alone and acts when ShowAt is called.
 */
#include "Game/Mechanics/TapScripts.h"

#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;

void ScalePulse::ctor() {
    pulseScale = 0.4f;
    pulseSpeed = 10.0f;
    tapEventName = String::Empty();
    interactive = true;
    TapDetector::ctor();
}

void ScalePulse::Start() {
    // Both scales are read once here, so a later change of pulseScale does not move pulseTarget.
    pulseTarget = Vector3{pulseScale, pulseScale, pulseScale};
    restScale = get_transform()->get_localScale();
}

// With a rest scale of 1, a pulse scale of 0.4, speed 10 and a 0.02 s frame, t is 0.2: a tap takes
// the scale to 0.88 and, in the same frame, back to 0.904. Later frames each close a fifth of the
// remaining gap. This runs without a tap too, so a scale set by other code is also drawn back to
// restScale.
void ScalePulse::LateUpdate() {
    Ref<Managed::OrvanEngine::Transform> transform = get_transform();
    const float t = pulseSpeed * Time::get_deltaTime();
    if (pulsing) transform->set_localScale(Vector3::Lerp(transform->get_localScale(), pulseTarget, t));
    // Reaching the pulse scale exactly holds it there until something else changes the scale.
    if (transform->get_localScale().x == pulseScale) return;
    pulsing = false;
    transform->set_localScale(Vector3::Lerp(transform->get_localScale(), restScale, t));
}

void ScalePulse::OnTap() {
    // OnTrigger clears this flag, after which taps give no sound, pulse or event until the field
    // is set again.
    if (!interactive) return;
    if (tapSound) tapSound->Play();
    pulsing = true;
    if (!String::IsNullOrEmpty(tapEventName)) EventBroadcaster::get_Instance()->Broadcast(tapEventName);
}

void LongPressMessenger::ctor() {
    messageName = String::Empty();
    TapDetector::ctor();
}

void LongPressMessenger::OnLongPress() {
    // CheckLongPress returns before reaching this hook while longPressEnabled is off, so that
    // field must be on for the message to go out.
    if (!String::IsNullOrEmpty(messageName)) SendMessage(messageName);
}

void TouchInputDispatcher::ShowAt(Vector3 position) {
    if (shown) return;
    // Set before the message, so a handler that calls ShowAt again returns at once. The position
    // comes before activation, so the object does not appear at its old place first.
    shown = true;
    get_transform()->set_position(position);
    get_gameObject()->SetActive(true);
    SendMessage(Lit(ShownMessage));
}

ZORBEL_CLASS_BEGIN(ScalePulse, "", "ScalePulse", GameImage)
    ZORBEL_FIELD(tapSound, zorbel::kPublic)
    ZORBEL_FIELD(pulseScale, zorbel::kPublic)
    ZORBEL_FIELD(pulseSpeed, zorbel::kPublic)
    ZORBEL_FIELD(tapEventName, zorbel::kPublic)
    ZORBEL_FIELD(interactive, zorbel::kPublic)
    ZORBEL_FIELD(pulsing, zorbel::kPrivate)
    ZORBEL_FIELD(pulseTarget, zorbel::kPrivate)
    ZORBEL_FIELD(restScale, zorbel::kPrivate)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(LateUpdate, zorbel::kPrivate)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnLongPress, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTrigger, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LongPressMessenger, "", "LongPressMessenger", GameImage)
    ZORBEL_FIELD(messageName, zorbel::kPublic)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnLongPress, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTrigger, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TouchInputDispatcher, "", "TouchInputDispatcher", GameImage)
    ZORBEL_FIELD(shown, zorbel::kPublic)
    ZORBEL_METHOD(ShowAt, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterTapScripts(zorbel::ImageBuilder& b) {
    b.Add<ScalePulse>();
    b.Add<LongPressMessenger>();
    b.Add<TouchInputDispatcher>();
}

}  // namespace Game
