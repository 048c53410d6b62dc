/*
 * Keeps one cell's state (disabled, selected, empty, recorded, and its piece) and turns it into
 * looks, effects and events. Select moves the selection here and resets the pulse timer; Update
 * then makes the board spread from this cell at each pulse. The spread comes back to the cells as
 * Trigger and Touch, where the flags pick the effect to play. Start must run before effects are
 * requested, as it fills the effect maps and the list StopEffects walks. A coroutine chain
 * separately counts idle seconds and shows a hint when the board stays unoccupied.
 */
#include "Game/Board/GridCell.h"

#include <string>

#include "Game/Board/BoardText.h"
#include "Game/Board/GridBoard.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameConstants.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Coroutines.h"

namespace Game {

using Managed::OrvanEngine::Animator;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::WaitForSeconds;
using Managed::System::String;

namespace {

// The spelling follows the managed runtime's text for booleans.
std::string Flag(bool b) { return b ? "True" : "False"; }

}  // namespace

// A new cell is disabled and has no place; index stays -1 until GridBoard::BuildGrid assigns one.
void GridCell::ctor() {
    disabled = true;
    index = -1;
    pulseTimer = PulsePeriod;
    emptyEffectByMode = zorbel::New<EffectMap>();
    disabledEffectByMode = zorbel::New<EffectMap>();
    allEffects = zorbel::New<CellEffectList>();
    TapDetector::ctor();
}

// Asked for on each use instead of being stored, so the cell follows whatever board the mode
// controller holds.
Ref<GridBoard> GridCell::Board() {
    return ModeController::get_Instance()->GetBoard();
}

void GridCell::Start() {
    // A cell already selected when Start runs keeps the look its selection gave it.
    if (!selected) ShowDisabledLook();
    // A piece attached before Start learns its place here.
    if (piece) piece->cellIndex = index;
    services = GameServices::get_Instance();
    for (Ref<GameObject> effect : {emptyEffectUp, emptyEffectDown, emptyEffectLeft, emptyEffectRight, emptyEffectAll})
        allEffects->Add(effect);
    // The keys are the modes GridBoard::Spread passes: 0 up, 1 down, 2 left, 3 right, 4 all
    // directions. Both maps need the same five keys, because PlayEffect expects to find each mode.
    emptyEffectByMode->Add(4, emptyEffectAll);
    emptyEffectByMode->Add(0, emptyEffectUp);
    emptyEffectByMode->Add(1, emptyEffectDown);
    emptyEffectByMode->Add(2, emptyEffectLeft);
    emptyEffectByMode->Add(3, emptyEffectRight);
    for (Ref<GameObject> effect :
        {disabledEffectAll, disabledEffectUp, disabledEffectDown, disabledEffectLeft, disabledEffectRight})
        allEffects->Add(effect);
    disabledEffectByMode->Add(4, disabledEffectAll);
    disabledEffectByMode->Add(0, disabledEffectUp);
    disabledEffectByMode->Add(1, disabledEffectDown);
    disabledEffectByMode->Add(2, disabledEffectLeft);
    disabledEffectByMode->Add(3, disabledEffectRight);
    // The occupied effect has no mode, so it is in the list for StopEffects but in neither map.
    allEffects->Add(occupiedEffect);
    RestartIdleCounter();
}

void GridCell::Update() {
    // The detector's own frame first: the cell's Update would otherwise hide it, and no tap would reach the cell.
    TapDetector::Update();
    // The timer runs only while the cell is selected, so unselected cells start no spread.
    if (!selected) return;
    pulseTimer -= Time::get_deltaTime();
    // Select leaves the timer at 0, so the first frame with a positive delta makes it negative and
    // spreads at once; later spreads follow a PulsePeriod apart. While game time stands still the
    // delta is 0 and nothing fires.
    if (pulseTimer < 0.0f) {
        pulseTimer = PulsePeriod;
        Board()->Spread(index);
    }
}

// Long presses are reported only in editor mode of the standard variant; elsewhere they do
// nothing.
void GridCell::OnLongPress() {
    if (GameSettings::get_Instance()->editorMode && GameSettings::IsStandardVariant())
        EventBroadcaster::Send(Lit(BoardText::CellLongPressEvent), index);
}

// A disabled cell refuses: it shows the denied feedback, with a notice if it is also locked, and
// the current selection stays. An enabled cell takes over the selection and reports its state.
void GridCell::Select() {
    if (disabled) {
        if (IsLocked()) MenuEventBinder::get_Instance()->ShowMessage(Lit(BoardText::LockedCellNotice), 48);
        ShowDeniedFeedback();
    } else {
        // Skipped when this cell is already selected, as its highlight would be cleared and not
        // set again below.
        if (!selected) Board()->ClearHighlights();
        // Goes out before selected is set: Deselect answers this event and clears the flag, so
        // setting it earlier could lose the new selection.
        AnnounceSelection();
        if (!disabled && !selected) Highlight();
        selected = true;
        SendEmptinessEvent(empty);
        // Tests the piece, not the empty flag; the two can differ, for instance after
        // GridBoard::MarkAllEmpty.
        if (!piece) EventBroadcaster::Send(Lit(BoardText::EmptyCellSelectedEvent));
    }
    pulseTimer = 0.0f;
}

// Resets the selection and the empty flag but leaves piece and recorded alone, so a recorded cell
// is still locked after it.
void GridCell::Enable() {
    disabled = false;
    selected = false;
    empty = true;
    ShowEnabledLook();
}

void GridCell::Disable() {
    disabled = true;
    selected = false;
    // A disabled cell does not count as empty, so code that reads empty or the piece tests
    // disabled first.
    empty = false;
    ShowDisabledLook();
    idleHint->HideBoth();
}

// Does nothing without a piece. Otherwise the cell becomes occupied and, through recorded, locked.
void GridCell::Record() {
    if (!piece) return;
    piece->Refresh();
    MarkOccupied();
    recorded = true;
}

void GridCell::Unrecord() {
    recorded = false;
    if (piece) piece->ResetTint();
}

// Forgets the piece without destroying it; a caller that wants it gone destroys it first, as
// GridBoard::RemovePlayerPieces does.
void GridCell::RemovePiece() {
    empty = true;
    // Sent while the reference is still set, so piece is dropped only after the event has gone
    // out.
    SendEmptinessEvent(true);
    piece = nullptr;
}

void GridCell::MarkOccupied() {
    empty = false;
    SendEmptinessEvent(false);
}

// Locked means recorded, or holding a piece that may not be edited. An empty cell can thus be
// locked by its record alone.
bool GridCell::IsLocked() { return recorded || (piece && !piece->editable); }

// Picks the effect by state. The selected cell stays quiet, so the origin of a pulse does not play
// its own wave.
void GridCell::Trigger(int32_t mode, float delay) {
    if (selected) return;
    // Must come before the test of empty: Disable clears that flag, and a disabled cell would
    // otherwise play the occupied effect.
    if (disabled) {
        PlayEffect(disabledEffectByMode, mode, delay);
    } else if (empty) {
        PlayEffect(emptyEffectByMode, mode, delay);
    } else {
        // An occupied cell has one effect for every direction, so mode is ignored.
        occupiedEffect->GetComponent<ColorFader>()->RestartAfter(delay);
    }
}

// The side cells of a directed spread: only enabled, occupied, unselected cells react.
void GridCell::Touch(float delay) {
    if (selected || disabled || empty) return;
    occupiedEffect->GetComponent<ColorFader>()->RestartAfter(delay);
}

// The mode must be one of the keys 0..4 added in Start, because the found effect is used without a
// check.
void GridCell::PlayEffect(Ref<EffectMap> map, int32_t mode, float delay) {
    Ref<GameObject> effect;
    map->TryGetValue(mode, effect);
    effect->GetComponent<ColorFader>()->RestartAfter(delay);
}

void GridCell::Highlight() {
    // A holder whose children carry no Animator shows only the look.
    if (Ref<Animator> animator = animatorHolder->GetComponentInChildren<Animator>())
        animator->SetBool(Lit(BoardText::HighlightParameter), true);
    highlight->SetActive(true);
}

void GridCell::Unhighlight() {
    if (Ref<Animator> animator = animatorHolder->GetComponentInChildren<Animator>())
        animator->SetBool(Lit(BoardText::HighlightParameter), false);
    highlight->SetActive(false);
}

// Also drops the highlight, so a cell disabled while selected does not keep it. ShowEnabledLook
// leaves the highlight alone.
void GridCell::ShowDisabledLook() {
    disabledLook->SetActive(true);
    enabledLook->SetActive(false);
    highlight->SetActive(false);
}

void GridCell::ShowEnabledLook() {
    disabledLook->SetActive(false);
    enabledLook->SetActive(true);
}

void GridCell::ShowDeniedFeedback() {
    Ref<ColorFader> fader = deniedFeedback->GetComponent<ColorFader>();
    // The fader may have left the colour changed after an earlier showing, so it is restored
    // before the object appears.
    fader->SetColour(fader->originalColour);
    deniedFeedback->SetActive(true);
    SoundController::get_Instance()->PlayClip9();
    // Scheduled by name: HideDeniedFeedbackMethod must match the method that hides the object a
    // second later.
    Invoke(Lit(BoardText::HideDeniedFeedbackMethod), 1.0f);
}

void GridCell::HideDeniedFeedback() { deniedFeedback->SetActive(false); }

// Brings the effects registered in Start to rest. The timer is set to 0, so a cell that is still
// selected pulses again on its next running frame.
void GridCell::StopEffects() {
    for (int32_t i = 0; i < allEffects->get_Count(); ++i) allEffects->get_Item(i)->GetComponent<ColorFader>()->SnapToRest();
    pulseTimer = 0.0f;
}

// The cell is a TapDetector too, so the search can include it along with the detectors below it.
void GridCell::SetChildInputEnabled(bool on) {
    for (Ref<TapDetector> input : *GetComponentsInChildren<TapDetector>()) input->set_enabled(on);
}

// Answers the selection event. The effects stop even in cells that were not selected, so the old
// wave ends across the board before the new one starts.
void GridCell::Deselect() {
    if (selected && !disabled) selected = false;
    StopEffects();
}

// The index limits only the clearing of the record; effects stop in whichever cell receives the
// call.
void GridCell::ClearRecordFor(int32_t i) {
    if (recorded && i == index) recorded = false;
    StopEffects();
}

// Restores the highlight of the selected cell; HighlightIfUnselected covers the other enabled
// cells.
void GridCell::RefreshHighlight() {
    if (!disabled && selected) Highlight();
}

void GridCell::HighlightIfUnselected() {
    if (!disabled && !selected) Highlight();
}

// Lets a call sent to many cells switch on the input of just one.
void GridCell::EnableChildInputFor(int32_t i) {
    if (i == index) SetChildInputEnabled(true);
}

// One counter chain per cell: a restart resets the count and starts a chain only when none runs, so restarts
// cannot pile up chains that each count the same seconds.
void GridCell::RestartIdleCounter() {
    idleSeconds = 0;
    if (idleCounterRunning) return;
    idleCounterRunning = true;
    StartCoroutine(Lit(BoardText::IdleCounterMethod));
}

// Each run waits one second, counts, and starts its successor. It starts it directly, because
// RestartIdleCounter would reset the count and return while idleCounterRunning is set.
zorbel::Enumerator GridCell::IdleCounter() {
    Ref<WaitForSeconds> wait = zorbel::New<WaitForSeconds>(1.0f);
    co_yield Ref<Managed::System::Object>(wait);
    // In other variants the chain keeps running but the count stands still.
    if (GameSettings::IsStandardVariant()) {
        idleSeconds += 1;
        CheckIdleHint();
    }
    StartCoroutine(Lit(BoardText::IdleCounterMethod));
}

// The hint needs enough idle seconds, a cell that is enabled and unlocked, and no occupied enabled
// cell on the board. The board scan comes last, so it runs only when the cheaper tests pass.
void GridCell::CheckIdleHint() {
    if (idleSeconds >= GameConstants::IdleThreshold && !disabled && !IsLocked() && !Board()->AnyEnabledOccupied()) {
        idleHint->ShowBoth();
        // Starts the count anew, so the hint can return after another full threshold instead of on
        // the next second.
        idleSeconds = 0;
    }
}

// Carries the flag without an index, so receivers cannot tell which cell it concerns. The board
// also sends it, with false, after applying a pattern.
void GridCell::SendEmptinessEvent(bool isEmpty) { EventBroadcaster::Send(Lit(BoardText::CellEmptinessEvent), isEmpty); }

void GridCell::AnnounceSelection() { EventBroadcaster::Send(Lit(BoardText::CellSelectedEvent)); }

// For a selected empty cell 40 the text reads "Cell disabled=False selected=True empty=True
// index=40 recorded=False".
Ref<String> GridCell::Describe() {
    return String::FromUtf8("Cell disabled=" + Flag(disabled) + " selected=" + Flag(selected) + " empty=" + Flag(empty) +
                            " index=" + std::to_string(index) + " recorded=" + Flag(recorded));
}

ZORBEL_CLASS_BEGIN(GridCell, "", "GridCell", GameImage)
    ZORBEL_FIELD(selected, zorbel::kPrivate)
    ZORBEL_FIELD(empty, zorbel::kPrivate)
    ZORBEL_FIELD(disabled, zorbel::kPrivate)
    ZORBEL_FIELD(recorded, zorbel::kPrivate)
    ZORBEL_FIELD(index, zorbel::kPrivate)
    ZORBEL_FIELD(piece, zorbel::kPrivate)
    ZORBEL_FIELD(pulseTimer, zorbel::kPrivate)
    ZORBEL_FIELD(idleSeconds, zorbel::kPrivate)
    ZORBEL_FIELD(services, zorbel::kPrivate)
    ZORBEL_FIELD(animatorHolder, zorbel::kPublic)
    ZORBEL_FIELD(highlight, zorbel::kPublic)
    ZORBEL_FIELD(disabledLook, zorbel::kPublic)
    ZORBEL_FIELD(enabledLook, zorbel::kPublic)
    ZORBEL_FIELD(deniedFeedback, zorbel::kPublic)
    ZORBEL_FIELD(emptyEffectUp, zorbel::kPublic)
    ZORBEL_FIELD(emptyEffectDown, zorbel::kPublic)
    ZORBEL_FIELD(emptyEffectLeft, zorbel::kPublic)
    ZORBEL_FIELD(emptyEffectRight, zorbel::kPublic)
    ZORBEL_FIELD(emptyEffectAll, zorbel::kPublic)
    ZORBEL_FIELD(disabledEffectUp, zorbel::kPublic)
    ZORBEL_FIELD(disabledEffectDown, zorbel::kPublic)
    ZORBEL_FIELD(disabledEffectLeft, zorbel::kPublic)
    ZORBEL_FIELD(disabledEffectRight, zorbel::kPublic)
    ZORBEL_FIELD(disabledEffectAll, zorbel::kPublic)
    ZORBEL_FIELD(occupiedEffect, zorbel::kPublic)
    ZORBEL_FIELD(idleHint, zorbel::kPublic)
    ZORBEL_FIELD(emptyEffectByMode, zorbel::kPrivate)
    ZORBEL_FIELD(disabledEffectByMode, zorbel::kPrivate)
    ZORBEL_FIELD(allEffects, zorbel::kPrivate)
    ZORBEL_FIELD(idleCounterRunning, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(PulsePeriod, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnDisable, zorbel::kPrivate)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnLongPress, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Select, zorbel::kPublic)
    ZORBEL_METHOD(Enable, zorbel::kPublic)
    ZORBEL_METHOD(Disable, zorbel::kPublic)
    ZORBEL_METHOD(Record, zorbel::kPublic)
    ZORBEL_METHOD(Unrecord, zorbel::kPublic)
    ZORBEL_METHOD(RemovePiece, zorbel::kPublic)
    ZORBEL_METHOD(MarkOccupied, zorbel::kPublic)
    ZORBEL_METHOD(SetEmpty, zorbel::kPublic)
    ZORBEL_METHOD(IsLocked, zorbel::kPublic)
    ZORBEL_METHOD(IsSelected, zorbel::kPublic)
    ZORBEL_METHOD(IsEmpty, zorbel::kPublic)
    ZORBEL_METHOD(IsDisabled, zorbel::kPublic)
    ZORBEL_METHOD(IsEnabled, zorbel::kPublic)
    ZORBEL_METHOD(SetIndex, zorbel::kPublic)
    ZORBEL_METHOD(SetPiece, zorbel::kPublic)
    ZORBEL_METHOD(GetPiece, zorbel::kPublic)
    ZORBEL_METHOD(Trigger, zorbel::kPublic)
    ZORBEL_METHOD(Touch, zorbel::kPublic)
    ZORBEL_METHOD(Highlight, zorbel::kPublic)
    ZORBEL_METHOD(Unhighlight, zorbel::kPublic)
    ZORBEL_METHOD(OnUnhighlight, zorbel::kPublic)
    ZORBEL_METHOD(ShowDisabledLook, zorbel::kPublic)
    ZORBEL_METHOD(ShowEnabledLook, zorbel::kPublic)
    ZORBEL_METHOD(ShowDeniedFeedback, zorbel::kPublic)
    ZORBEL_METHOD(HideDeniedFeedback, zorbel::kPublic)
    ZORBEL_METHOD(StopEffects, zorbel::kPublic)
    ZORBEL_METHOD(SetChildInputEnabled, zorbel::kPublic)
    ZORBEL_METHOD(Deselect, zorbel::kPublic)
    ZORBEL_METHOD(OnDeselect, zorbel::kPublic)
    ZORBEL_METHOD(ClearRecordFor, zorbel::kPublic)
    ZORBEL_METHOD(StopAllEffects, zorbel::kPublic)
    ZORBEL_METHOD(RefreshHighlight, zorbel::kPublic)
    ZORBEL_METHOD(OnRefreshHighlight, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelRefreshHighlight, zorbel::kPublic)
    ZORBEL_METHOD(HighlightIfUnselected, zorbel::kPublic)
    ZORBEL_METHOD(DisableChildInput, zorbel::kPublic)
    ZORBEL_METHOD(EnableChildInput, zorbel::kPublic)
    ZORBEL_METHOD(EnableChildInputFor, zorbel::kPublic)
    ZORBEL_METHOD(RestartIdleCounter, zorbel::kPublic)
    ZORBEL_METHOD(IdleCounter, zorbel::kPrivate)
    ZORBEL_METHOD(CheckIdleHint, zorbel::kPublic)
    ZORBEL_METHOD(SendEmptinessEvent, zorbel::kPublic)
    ZORBEL_METHOD(AnnounceSelection, zorbel::kPublic)
    ZORBEL_METHOD(Describe, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
