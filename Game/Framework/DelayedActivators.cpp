/*
 * Shows, hides or reports objects in response to timers, board state and trigger contacts.
 * DelayedActivator runs two hints: A is checked once after a delay, while B's check reschedules
 * itself until the board qualifies. ComponentTicker objects form a chain in which each restarts
 * its own fader and later fires the next. Delayed calls go by method name, so the name constants
 * must match the registered methods.
 */
#include "Game/Framework/DelayedActivators.h"

#include <cmath>

#include "Game/Board/BoardText.h"
#include "Game/Board/GridBoard.h"
#include "Game/Flow/FlowText.h"
#include "Game/Framework/ColorFader.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/ActivationHelpers.h"
#include "Game/Mechanics/Spawners.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {
Ref<Managed::System::String> DelayedText(const char* text) { return Managed::System::String::FromUtf8(text); }

// Raises when there is no mode controller or no board, so callers test the game variant first.
Ref<GridBoard> HintBoard() {
    Ref<ModeController> mode = ModeController::get_Instance();
    if (zorbel::IsNull(mode)) zorbel::RaiseNullReference();
    Ref<GridBoard> board = mode->GetBoard();
    if (zorbel::IsNull(board)) zorbel::RaiseNullReference();
    return board;
}

bool IsPieceCollider(Ref<Managed::OrvanEngine::Collider2D> other) {
    if (zorbel::IsNull(other)) zorbel::RaiseNullReference();
    return other->get_tag() == DelayedText(GameText::PieceTag);
}
}  // namespace

void DelayedActivator::ctor() {
    delayA = 3.0f;
    delayB = 2.0f;
    MonoBehaviour::ctor();
}

// The hint must carry a DelayedReparent; without one this raises after the hint has already been
// switched on.
void DelayedActivator::ShowHint(Ref<Managed::OrvanEngine::GameObject> hint) {
    hint->SetActive(true);
    Ref<DelayedReparent> reparent = hint->GetComponent<DelayedReparent>();
    if (zorbel::IsNull(reparent)) zorbel::RaiseNullReference();
    reparent->ResumeReplacing();
}

// Replacing is stopped before the broadcasts are triggered. The hint object itself isn't
// deactivated here.
void DelayedActivator::HideHint(Ref<Managed::OrvanEngine::GameObject> hint) {
    Ref<DelayedReparent> reparent = hint->GetComponent<DelayedReparent>();
    if (zorbel::IsNull(reparent)) zorbel::RaiseNullReference();
    reparent->StopReplacing();
    for (Ref<DestroyBroadcast> broadcast : *hint->GetComponentsInChildren<DestroyBroadcast>()) broadcast->Trigger();
}

void DelayedActivator::ScheduleHintA() { Invoke(DelayedText(HintAMethod), delayA); }

// Checked once per schedule: if a player piece is on the board at that moment, hint A stays hidden
// until ScheduleHintA runs again.
void DelayedActivator::CheckHintA() {
    if (GameSettings::IsStandardVariant() && !HintBoard()->AnyPlayerPiece()) ShowHint(hintA);
}

// Polls until the board holds both a player piece and another piece. With delayB 2.0, the checks
// come at 0, 2, 4 seconds and so on. Outside the standard variant it returns without rescheduling,
// which ends the polling.
void DelayedActivator::CheckHintB() {
    if (!GameSettings::IsStandardVariant()) return;
    Ref<GridBoard> board = HintBoard();
    if (board->AnyPlayerPiece() && board->AnyOtherPiece())
        ShowHint(hintB);
    else
        Invoke(DelayedText(HintBMethod), delayB);
}

void DelayedActivator::HideHintB() {
    if (hintB->get_activeSelf()) HideHint(hintB);
}

// Moves on from hint A to waiting for hint B.
void DelayedActivator::RestartB() {
    HideHint(hintA);
    CheckHintB();
}

// Goes back to the first stage: hint B is taken away if active, and hint A is checked again after
// delayA.
void DelayedActivator::Reset() {
    Managed::OrvanEngine::Debug::Log(Ref<Managed::System::Object>(DelayedText(BoardText::SwitchRevertedEvent)));
    if (hintB->get_activeSelf()) HideHint(hintB);
    ScheduleHintA();
}

// Clears an earlier cancel. A delay of zero or less shows the target at once.
void DelayedToggleA::Begin() {
    cancelled = false;
    if (delay > 0.0f)
        Invoke(DelayedText(DelayedShowMethod), delay);
    else
        ShowNow();
}

void DelayedToggleA::ShowNow() {
    if (!cancelled) target->SetActive(true);
}

// The pending delayed call isn't removed; it still arrives, and ShowNow then finds the flag and
// does nothing.
void DelayedToggleA::Cancel() {
    cancelled = true;
    target->SetActive(false);
}

// A delay of -2 waits 2 seconds here, whereas DelayedToggleA would show at once. Nothing in this
// class cancels the wait.
void DelayedToggleB::Begin() { Invoke(DelayedText(DelayedShowMethod), std::fabs(delay)); }

// The object needs a ColorFader beside the ticker. Firing again while armed restarts the fader but
// not the elapsed count.
void ComponentTicker::Fire() {
    Ref<ColorFader> fader = GetComponent<ColorFader>();
    if (zorbel::IsNull(fader)) zorbel::RaiseNullReference();
    fader->Restart();
    armed = true;
}

void ComponentTicker::Update() {
    if (!armed) return;
    elapsed += Managed::OrvanEngine::Time::get_deltaTime();
    // The interval must be exceeded, not just reached: with interval 1.0 and frames of 0.5 s, the
    // third update fires.
    if (elapsed <= interval) return;
    Ref<ComponentTicker> following = next->GetComponent<ComponentTicker>();
    if (zorbel::IsNull(following)) zorbel::RaiseNullReference();
    following->Fire();
    // Disarmed until fired again, so each Fire passes the signal on once. Tickers linked in a ring
    // therefore keep going round.
    elapsed = 0.0f;
    armed = false;
}

void ActivationWatcher::Update() {
    ShowCountdown(delayCounter, piece->RemainingDelay());
    ShowCountdown(timeCounter, piece->RemainingTime());
}

// The active state is tested first, so SetActive is called only when it changes, not on every
// frame. At 0.5 seconds the counter is still shown.
void ActivationWatcher::ShowCountdown(Ref<TwoDigitSpriteCounter> counter, float seconds) {
    Ref<Managed::OrvanEngine::GameObject> shown = counter->get_gameObject();
    if (seconds <= 0.0f) {
        if (shown->get_activeSelf()) shown->SetActive(false);
        return;
    }
    if (!shown->get_activeSelf()) shown->SetActive(true);
    counter->SetValue(TruncatedCount(seconds));
}

// The collider is tested first, so a null one raises in every variant.
void TaggedPositionReporter::OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) {
    if (IsPieceCollider(other) && GameSettings::IsVariantA())
        EventBroadcaster::Send(DelayedText(PiecePositionEvent), other->get_transform()->get_position());
}

void TaggedSelfDestroy::OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) {
    if (IsPieceCollider(other)) Managed::OrvanEngine::Object::Destroy(other->get_gameObject());
}

// OnLevelBegin is registered under the text of FlowText::LevelBeginEvent instead of its C++ name.
// CheckHintA and CheckHintB must stay listed under the names that HintAMethod and HintBMethod
// hold.
ZORBEL_CLASS_BEGIN(DelayedActivator, "", "DelayedActivator", GameImage)
    ZORBEL_FIELD(hintA, zorbel::kPublic)
    ZORBEL_FIELD(delayA, zorbel::kPublic)
    ZORBEL_FIELD(delayB, zorbel::kPublic)
    ZORBEL_FIELD(hintB, zorbel::kPublic)
    ZORBEL_METHOD(ShowHint, zorbel::kPublic)
    ZORBEL_METHOD(HideHint, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleHintA, zorbel::kPublic)
    ZORBEL_METHOD_NAMED(OnLevelBegin, FlowText::LevelBeginEvent, zorbel::kPublic)
    ZORBEL_METHOD(CheckHintA, zorbel::kPublic)
    ZORBEL_METHOD(CheckHintB, zorbel::kPublic)
    ZORBEL_METHOD(HideHintB, zorbel::kPublic)
    ZORBEL_METHOD(RestartB, zorbel::kPublic)
    ZORBEL_METHOD(Reset, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedToggleA, "", "DelayedToggleA", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(delay, zorbel::kPublic)
    ZORBEL_FIELD(cancelled, zorbel::kPrivate)
    ZORBEL_METHOD(Begin, zorbel::kPublic)
    ZORBEL_METHOD(ShowNow, zorbel::kPublic)
    ZORBEL_METHOD(Cancel, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedToggleB, "", "DelayedToggleB", GameImage)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_FIELD(delay, zorbel::kPublic)
    ZORBEL_METHOD(Begin, zorbel::kPublic)
    ZORBEL_METHOD(Hide, zorbel::kPublic)
    ZORBEL_METHOD(Show, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ComponentTicker, "", "ComponentTicker", GameImage)
    ZORBEL_FIELD(next, zorbel::kPublic)
    ZORBEL_FIELD(interval, zorbel::kPublic)
    ZORBEL_FIELD(elapsed, zorbel::kPrivate)
    ZORBEL_FIELD(armed, zorbel::kPrivate)
    ZORBEL_METHOD(Fire, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ActivationWatcher, "", "ActivationWatcher", GameImage)
    ZORBEL_FIELD(piece, zorbel::kPublic)
    ZORBEL_FIELD(delayCounter, zorbel::kPublic)
    ZORBEL_FIELD(timeCounter, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(ShowCountdown, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TaggedPositionReporter, "", "TaggedPositionReporter", GameImage)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TaggedSelfDestroy, "", "TaggedSelfDestroy", GameImage)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterDelayedActivators(zorbel::ImageBuilder& b) {
    // A new component class in this group needs its own Add here besides its member table.
    b.Add<DelayedActivator>();
    b.Add<DelayedToggleA>();
    b.Add<DelayedToggleB>();
    b.Add<ComponentTicker>();
    b.Add<ActivationWatcher>();
    b.Add<TaggedPositionReporter>();
    b.Add<TaggedSelfDestroy>();
}

}  // namespace Game
