/*
 * Changes how fast the game runs by writing the engine's one time scale, from buttons, from a
 * trigger zone and from a one-time pause with a message. The zone and the pause get their
 * colliders through the engine's trigger messages, and both react to a contact only while the
 * settings' variantA flag is set. The pause keeps the scale it found, and Resume puts that value
 * back. The classes share no state but the scale itself, so the last write counts.
 */
#include "Game/Flow/SpeedControls.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/MenuEventBinder.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/Hazard.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"

namespace Game {

using Managed::OrvanEngine::Time;

namespace {

bool InVariantA() { return GameSettings::get_Instance()->variantA; }

}  // namespace

// An object without a board piece counts as not the player; the null test has to stay ahead of the
// PieceKind call.
bool IsPlayerCollider(Ref<Component> other) {
    Ref<IBoardPiece> piece = FindImplementer<IBoardPiece>(other->get_gameObject());
    return !zorbel::IsNull(piece) && piece->PieceKind() == 5;
}

// The buttons set absolute scales and do not multiply: 4 pressed after 2 gives 4, not 8.
void TimeScaleButtons::SetSpeed1() { Time::set_timeScale(1.0f); }
void TimeScaleButtons::SetSpeed2() { Time::set_timeScale(2.0f); }
void TimeScaleButtons::SetSpeed4() { Time::set_timeScale(4.0f); }
void TimeScaleButtons::SetSpeed6() { Time::set_timeScale(6.0f); }

void TimeScaleSwitch::ctor() {
    insideScale = 0.5f;
    outsideScale = 1.0f;
    MonoBehaviour::ctor();
}

// The collider is examined only when playerOnly is set; otherwise whatever touches the zone
// counts, as long as the variant is on.
bool TimeScaleSwitch::Applies(Ref<Component> other) {
    if (!InVariantA()) return false;
    if (!playerOnly) return true;
    return IsPlayerCollider(other);
}

// The inside flag makes entry and exit take turns: a further entry changes nothing until an exit
// has cleared it.
void TimeScaleSwitch::ContactBegan(Ref<Component> other) {
    if (inside || !Applies(other)) return;
    Time::set_timeScale(insideScale);
    inside = true;
}

void TimeScaleSwitch::ContactEnded(Ref<Component> other) {
    if (!inside || !Applies(other)) return;
    Time::set_timeScale(outsideScale);
    inside = false;
}

void TimeScaleTrigger::ctor() {
    message = Lit(FlowText::PauseMessageText);
    fontSize = 42;
    // Normal speed is what Resume restores if it is called before a pause has stored a scale.
    savedScale = 1.0f;
    MonoBehaviour::ctor();
}

void TimeScaleTrigger::ContactBegan(Ref<Component> other) {
    if (fired || !InVariantA()) return;
    if (playerOnly && !IsPlayerCollider(other)) return;
    // Read before the zero is written; the other way round Resume would restore 0 and time would
    // stay stopped. Paused at 2, the game goes on at 2.
    savedScale = Time::get_timeScale();
    Time::set_timeScale(0.0f);
    // Paired with ReleaseAttached in Resume; without a DelayedMover both steps are skipped.
    if (Ref<DelayedMover> mover = DelayedMover::Find()) mover->RemoveAttached();
    Ref<MenuEventBinder> binder = MenuEventBinder::get_Instance();
    binder->ShowConfirm(message, fontSize, Managed::OrvanEngine::Events::EventAction<>::Bind<&TimeScaleTrigger::Resume>(this));
    // Back would only close the panel and leave the time standing with nothing on the screen to resume it: the pause's
    // panel stays until its primary button goes on.
    binder->secondaryEnabled = false;
    // Nothing here clears the flag, so later contacts no longer pause.
    fired = true;
}

void TimeScaleTrigger::Resume() {
    Time::set_timeScale(savedScale);
    if (Ref<DelayedMover> mover = DelayedMover::Find()) mover->ReleaseAttached();
}

void FrameRateSetup::Start() {
    Managed::OrvanEngine::Application::set_targetFrameRate(30);
    // On a 60 Hz display, two refreshes per frame give 60 / 2 = 30 frames a second, the same rate
    // as the target above.
    Managed::OrvanEngine::QualitySettings::set_vSyncCount(2);
}

ZORBEL_CLASS_BEGIN(TimeScaleButtons, "", "TimeScaleButtons", GameImage)
    ZORBEL_METHOD(SetSpeed1, zorbel::kPublic)
    ZORBEL_METHOD(SetSpeed2, zorbel::kPublic)
    ZORBEL_METHOD(SetSpeed4, zorbel::kPublic)
    ZORBEL_METHOD(SetSpeed6, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TimeScaleSwitch, "", "TimeScaleSwitch", GameImage)
    ZORBEL_FIELD(insideScale, zorbel::kPublic)
    ZORBEL_FIELD(outsideScale, zorbel::kPublic)
    ZORBEL_FIELD(playerOnly, zorbel::kPublic)
    ZORBEL_FIELD(inside, zorbel::kPrivate)
    ZORBEL_METHOD(Applies, zorbel::kPublic)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TimeScaleTrigger, "", "TimeScaleTrigger", GameImage)
    ZORBEL_FIELD(message, zorbel::kPublic)
    ZORBEL_FIELD(fontSize, zorbel::kPublic)
    ZORBEL_FIELD(playerOnly, zorbel::kPublic)
    ZORBEL_FIELD(fired, zorbel::kPrivate)
    ZORBEL_FIELD(savedScale, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(Resume, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FrameRateSetup, "", "FrameRateSetup", GameImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Game
