/*
 * Runs the pieces on the board, from being chosen and edited to a timed run, and creates them and
 * ties them to cells. A piece's kind picks one of its element fields, and the kind's behaviour is
 * handed to that element through GetKindElement. StartRun copies the edited times and notes the
 * start, after which Update takes the piece through its delay, its active span and its end.
 * Changes of kind and times are broadcast, the times together with the cell index that tells
 * pieces apart. ModeController spawns a piece already chosen, because SetKind ignores an unforced
 * change on a piece that is not.
 */
#include "Game/Board/BoardPiece.h"

#include <cmath>
#include <string>

#include "Game/Board/BoardText.h"
#include "Game/Board/GridBoard.h"
#include "Game/Board/GridCell.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Board/LevelElement.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/CameraController.h"
#include "Game/Mechanics/ForceFieldPlayer.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/Spawners.h"
#include "Managed/Engine/CoreModule/Camera.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::RaiseOrvanException;
using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector2;

namespace {

// The target tint while a started piece waits out its delay as well as after its end; WhiteTint is
// the target in between.
constexpr Managed::OrvanEngine::Color FinishedTint{1.0f, 0.5f, 0.5f, 1.0f};
constexpr Managed::OrvanEngine::Color WhiteTint{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Managed::OrvanEngine::Color EditingTint{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

void BoardPiece::ctor() {
    editable = true;
    // Minus 1 stands for no cell, as cell indices start at 0.
    cellIndex = -1;
    extraValueA = -1;
    extraValueB = -1;
    // Must start true: Update treats false as a run that is over and would never leave the delay
    // branch of a piece with a delay.
    withinDuration = true;
    tapEnabled = true;
    fadeColour = WhiteTint;
    TapDetector::ctor();
}

void BoardPiece::Place(int32_t newKind, int32_t newCellIndex) {
    kind = newKind;
    cellIndex = newCellIndex;
    // Refresh reads the kind stored above and assigns it again by force, so both fields have to be
    // set first.
    Refresh();
}

// Outside editor mode the piece also loses its editable and chosen states. The forced SetKind
// underneath still works then, although the piece is no longer chosen.
void BoardPiece::Refresh() {
    if (!GameSettings::get_Instance()->editorMode) {
        editable = false;
        chosen = false;
    }
    ShowForEditing(kind);
}

void BoardPiece::ShowForEditing(int32_t newKind) {
    // The overlay goes on before SetKind, which sends the edited-kind event only while the overlay
    // is active.
    editOverlay->SetActive(true);
    SetKind(newKind, true);
    kindIcon->GetComponent<Managed::OrvanEngine::SpriteRenderer>()->set_color(EditingTint);
}

// Takes back the overlay and tint of ShowForEditing; the kind assigned there stays.
void BoardPiece::ResetTint() {
    if (editOverlay->get_activeSelf()) editOverlay->SetActive(false);
    kindIcon->GetComponent<Managed::OrvanEngine::SpriteRenderer>()->set_color(WhiteTint);
}

// The change takes effect on a chosen piece alone, as it is not forced. The event depends on the
// director's playable sequence and not on whether the kind changed.
void BoardPiece::SetKindAndReport(int32_t newKind) {
    SetKind(newKind, false);
    if (GameDirector::get_Instance()->HasPlayableSequence())
        EventBroadcaster::Send(Lit(BoardText::PieceKindEvent), newKind);
}

void BoardPiece::Choose() {
    // Carries this piece's object, the value DropChoiceUnless compares with its own: the piece
    // that is passed its own object keeps its choice, and other editable pieces drop theirs.
    EventBroadcaster::Send(Lit(BoardText::PieceChosenEvent), get_gameObject());
    chosen = true;
    SendTimes();
}

void BoardPiece::TryChoose() {
    if (editable && GameSettings::IsNotVariantA()) Choose();
}

void BoardPiece::DropChoiceUnless(Ref<Managed::OrvanEngine::GameObject> chosenObject) {
    if (chosen && editable && chosenObject != get_gameObject()) chosen = false;
}

void BoardPiece::DeleteIfChosen() {
    if (!chosen) return;
    Destroy(get_gameObject());
    // Sends the cell index rather than the object, which is being destroyed.
    EventBroadcaster::Send(Lit(BoardText::PieceDeletedEvent), cellIndex);
}

void BoardPiece::DestroyIfEditable() {
    if (editable) Destroy(get_gameObject());
}

void BoardPiece::DestroySelf() { Destroy(get_gameObject()); }

void BoardPiece::ShowKindIcon() {
    if (!kindIcon->get_activeSelf()) kindIcon->SetActive(true);
}

void BoardPiece::HideKindIcon() {
    if (kindIcon->get_activeSelf()) kindIcon->SetActive(false);
}

void BoardPiece::ApplyHeavyGravity() { GetComponent<Managed::OrvanEngine::Rigidbody2D>()->set_gravityScale(2.0f); }

// The tag is tested first, so the component is looked up on tagged pieces alone and other objects
// give false. The object itself must not be null.
bool BoardPiece::IsPlayerObject(Ref<Managed::OrvanEngine::GameObject> object) {
    return object->CompareTag(Lit(GameText::PieceTag)) && object->GetComponent<BoardPiece>()->kind == PlayerKind;
}

bool BoardPiece::IsTapEnabledObject(Ref<Managed::OrvanEngine::GameObject> object) {
    return object->CompareTag(Lit(GameText::PieceTag)) && object->GetComponent<BoardPiece>()->tapEnabled;
}

// Maps kinds 1 to 11 to their fields and gives null for the rest. SetKind, BeginRun and Update use
// the result without a test, so a piece needs a kind in that range before it is assigned or run.
Ref<LevelElement> BoardPiece::GetKindElement() {
    switch (kind) {
        case 1: return elementKind1;
        case 2: return elementKind2;
        case 3: return elementKind3;
        case 4: return elementKind4;
        case 5: return elementKind5;
        case 6: return elementKind6;
        case 7: return elementKind7;
        case 8: return elementKind8;
        case 9: return elementKind9;
        case 10: return elementKind10;
        case 11: return elementKind11;
        default: return nullptr;
    }
}

bool BoardPiece::HasKindElement() { return !zorbel::IsNull(GetKindElement()); }

// Changing a chosen piece from kind 3 to 5 calls OnKindLeft on elementKind3, stores 5, calls
// OnKindAssigned on elementKind5 and shows sprite 5. Assigning the same kind again skips
// OnKindLeft but repeats OnKindAssigned. forced lets placement and editing set the kind of a piece
// that is not chosen.
void BoardPiece::SetKind(int32_t newKind, bool forced) {
    if (!chosen && !forced) return;
    // Fetched before kind is overwritten, since GetKindElement depends on it. It is null when the
    // old kind lies outside 1 to 11.
    Ref<LevelElement> current = GetKindElement();
    if (!zorbel::IsNull(current) && newKind != kind) current->OnKindLeft();
    kind = newKind;
    GetKindElement()->OnKindAssigned();
    kindIcon->GetComponent<SpriteOrienter>()->ShowSprite(kind);
    if (!zorbel::IsNull(editOverlay) && editOverlay->get_activeSelf())
        EventBroadcaster::Send(Lit(BoardText::EditedKindEvent), cellIndex);
    SendTimes();
}

void BoardPiece::SendTimes() {
    // Packs the cell index into x and the time into y, so cell 12 with a delay of 3 goes out as
    // (12, 3). ApplyTimes unpacks the cell the same way.
    EventBroadcaster::Send(Lit(BoardText::PieceDelayEvent), Vector2{static_cast<float>(cellIndex), startDelay});
    EventBroadcaster::Send(Lit(BoardText::PieceDurationEvent), Vector2{static_cast<float>(cellIndex), duration});
}

void BoardPiece::ApplyTimes(float cell, float delay, float newDuration) {
    // Time values may be meant for another piece; those whose cell number is not this piece's are
    // ignored. Cell numbers are small whole numbers, which a float holds exactly.
    if (static_cast<int32_t>(cell) != cellIndex) return;
    startDelay = delay;
    duration = newDuration;
}

// The limit is tested by equality, so it relies on delays that reach MaxTime in whole steps of 1.
// The player's piece does not take a longer delay.
void BoardPiece::IncreaseDelay() {
    if (!chosen || startDelay == MaxTime || kind == PlayerKind) return;
    startDelay += 1.0f;
    EventBroadcaster::Send(Lit(BoardText::PieceDelayEvent), Vector2{static_cast<float>(cellIndex), startDelay});
}

void BoardPiece::DecreaseDelay() {
    // Equivalent to testing for a delay of 0: a delay of 1 can still drop to 0, and then it stays
    // there.
    if (!chosen || startDelay - 1.0f == -1.0f || kind == PlayerKind) return;
    startDelay -= 1.0f;
    EventBroadcaster::Send(Lit(BoardText::PieceDelayEvent), Vector2{static_cast<float>(cellIndex), startDelay});
}

void BoardPiece::IncreaseDuration() {
    if (!chosen || duration == MaxTime || kind == PlayerKind) return;
    duration += 1.0f;
    EventBroadcaster::Send(Lit(BoardText::PieceDurationEvent), Vector2{static_cast<float>(cellIndex), duration});
}

void BoardPiece::DecreaseDuration() {
    if (!chosen || duration - 1.0f == -1.0f) return;
    duration -= 1.0f;
    EventBroadcaster::Send(Lit(BoardText::PieceDurationEvent), Vector2{static_cast<float>(cellIndex), duration});
}

// Prepares a run without starting its clock. Update keeps returning early until MarkRunning sets
// running, so a caller may put time between the two.
void BoardPiece::BeginRun() {
    // The run works on copies, so editing startDelay or duration later does not shift a run in
    // progress.
    runDelay = startDelay;
    runDuration = duration;
    ShowKindVisual();
    runVisualA->SetActive(true);
    runVisualB->SetActive(true);
    GetKindElement()->OnRunStart();
    // SpawnPiece made the body kinematic so that it stays on its cell; from here physics moves it.
    GetComponent<Managed::OrvanEngine::Rigidbody2D>()->set_isKinematic(false);
    fadeColour = FinishedTint;
    started = true;
}

void BoardPiece::MarkRunning() {
    running = true;
    if (kind == PlayerKind) {
        // BeginRun has already activated playerMarker for this kind through ShowKindVisual, so the
        // cooldown is looked up under an active object.
        Ref<TapCooldown> cooldown = playerMarker->GetComponentInChildren<TapCooldown>();
        cooldown->Restart();
    }
    // Unscaled time, so slowing or stopping the game's time scale does not stretch the delay or
    // the duration. Update and the remaining-time methods have to read the same clock.
    runStartTime = Time::get_unscaledTime();
}

void BoardPiece::StartRun() {
    BeginRun();
    MarkRunning();
}

// With a delay of 2 and a duration of 5, the piece only fades its tint until 2 s, ticks its
// element from 2 s up to 7 s, and switches it off at 7 s. A delay of 0 starts the element at once.
void BoardPiece::Update() {
    // The detector's own frame first: the piece's Update would otherwise hide it, and no tap would reach the piece.
    TapDetector::Update();
    if (!running) return;
    const float elapsed = Time::get_unscaledTime() - runStartTime;
    // withinDuration also brings a finished piece with a delay back here, so after its end it does
    // nothing but fade.
    if (runDelay != 0.0f && (elapsed < runDelay || !withinDuration)) {
        FadeTint();
        return;
    }
    // A duration of 0 means no end. A finished piece without a delay comes through here in each
    // later frame, which is harmless because DeactivateElement acts once.
    if (runDuration != 0.0f && runDelay + runDuration <= elapsed) {
        withinDuration = false;
        DeactivateElement();
        FadeTint();
        return;
    }
    ActivateElement();
    // The element may have failed to start and taken the piece with it.
    if (zorbel::IsNull(get_gameObject())) return;
    // Ticked in the same frame as its activation too, so the element must be ready once Activate
    // has returned.
    GetKindElement()->Tick();
    FadeTint();
}

void BoardPiece::ActivateElement() {
    // Update calls this in each frame of the active span; the flag makes the work below happen
    // once.
    if (elementOn) return;
    Ref<Managed::OrvanEngine::Renderer> renderer = GetComponent<Managed::OrvanEngine::Renderer>();
    if (!zorbel::IsNull(renderer) && !renderer->get_enabled()) renderer->set_enabled(true);
    fadeColour = WhiteTint;
    elementOn = true;
    Ref<LevelElement> element = GetKindElement();
    // The element's object is made active before Activate is called on it.
    element->get_gameObject()->SetActive(true);
    // An element that cannot start takes its whole piece with it, after leaving its name in the
    // log.
    if (!element->Activate()) {
        using Managed::System::String;
        PrintToLog(String::Concat(Lit(BoardText::ElementFailedPrefix),
            String::Concat(element->get_gameObject()->get_name(), Lit(BoardText::ElementFailedSuffix))));
        Destroy(get_gameObject());
    }
}

void BoardPiece::DeactivateElement() {
    if (elementOff) return;
    Ref<Managed::OrvanEngine::Renderer> renderer = GetComponent<Managed::OrvanEngine::Renderer>();
    if (!zorbel::IsNull(renderer) && renderer->get_enabled()) renderer->set_enabled(false);
    // The element is told to stop once, and the tint then fades towards the finished colour over
    // the following frames.
    fadeColour = FinishedTint;
    elementOff = true;
    GetKindElement()->Deactivate();
}

// Closes a fraction of the remaining gap equal to the frame time, so the fade slows as it nears
// its target. Going from green 1.0 to 0.5 with frames of 0.02 s gives 0.99, then 0.9802. It uses
// scaled time, unlike the run's clock.
void BoardPiece::FadeTint() {
    Ref<Managed::OrvanEngine::SpriteRenderer> tint = tintRenderer;
    tint->set_color(Managed::OrvanEngine::Color::Lerp(tint->get_color(), fadeColour, Time::get_deltaTime()));
}

// Not held at zero: a delay of 2 reads -1 three seconds into the run. Before the run it is the
// edited delay.
float BoardPiece::RemainingDelay() {
    return running ? runDelay - (Time::get_unscaledTime() - runStartTime) : startDelay;
}

// While running this counts the delay as well: with a delay of 2 and a duration of 5, it gives 4
// after 3 s. Before the run it is the duration alone.
float BoardPiece::RemainingTime() {
    return running ? runDuration + runDelay - (Time::get_unscaledTime() - runStartTime) : duration;
}

void BoardPiece::OnContact(Ref<Managed::OrvanEngine::GameObject> other, float fixedNow) {
    if (!other->CompareTag(Lit(GameText::ContactTag))) return;
    // The time is stored when a sound plays and not on contacts within the gap, so constant
    // bumping still sounds about once per gap.
    if (!(fixedNow - lastContactTime > ContactSoundGap)) return;
    lastContactTime = fixedNow;
    SoundController::get_Instance()->PlayContact(get_transform()->get_position());
}

// The other object is the body's when it has one, else the collider's.
void BoardPiece::OnCollisionEnter2D(Ref<Managed::OrvanEngine::Collision2D> collision) {
    OnContact(collision->get_gameObject(), Time::get_fixedTime());
}

void BoardPiece::MakeFixed() {
    editable = false;
    chosen = false;
}

void BoardPiece::SetFinishedTint() { fadeColour = FinishedTint; }
void BoardPiece::SetWhiteTint() { fadeColour = WhiteTint; }

// playerExtra is switched on for the player's kind and not switched off for others, so it keeps
// whatever state it had.
void BoardPiece::ShowKindVisual() {
    if (kind != PlayerKind) {
        playerMarker->SetActive(false);
        return;
    }
    playerMarker->SetActive(true);
    playerExtra->SetActive(true);
}

void BoardPiece::DestroyIfPlayer() {
    if (kind == PlayerKind) Destroy(get_gameObject());
}

void BoardPiece::SetPartsFlag(bool on) {
    for (Ref<DelayedReparent> part : {switchPartA, switchPartB, switchPartC, switchPartD}) SetPartFlag(part, on);
}

void BoardPiece::HideParts() {
    for (Ref<DelayedReparent> part : {switchPartA, switchPartB, switchPartC, switchPartD})
        part->get_gameObject()->SetActive(false);
}

// Decides by game variant: B, or a missing root object, ignores the tap; A reports the piece once
// and asks for confirmation, without looking at tapEnabled; otherwise the element gets the tap if
// taps are enabled.
void BoardPiece::OnTap() {
    if (GameSettings::NoRootObjectByName() || GameSettings::IsVariantB()) return;
    if (GameSettings::IsVariantA()) {
        ReportOnce();
        ModeController::get_Instance()->ConfirmPieceTap(kind == PlayerKind);
        return;
    }
    if (tapEnabled) GetKindElement()->OnPieceTapped();
}

void BoardPiece::ReportOnce() {
    if (reported) return;
    // Set before anything is sent, so a listener that leads back here does not cause a second
    // report.
    reported = true;
    if (kind == PlayerKind)
        EventBroadcaster::Send(Lit(GameText::PlayerReportedEvent), get_gameObject());
    else
        ForceFieldPlayer::get_Instance()->SpawnAt(get_transform()->get_position());
}

// The camera follows the player's piece alone, but the icon is shown for any kind.
void BoardPiece::FollowWithCamera() {
    if (kind == PlayerKind)
        Managed::OrvanEngine::Camera::get_main()->GetComponent<CameraController>()->followTarget = get_gameObject();
    ShowKindIcon();
}

void BoardPiece::AnnouncePlayer() {
    if (kind != PlayerKind) return;
    BroadcastMessage(Lit(GameText::PlayerStartMessage));
    // The follow-up is found by name after the delay, so the constant has to match the name of a
    // method that can be invoked.
    Invoke(Lit(PlayerFollowUpMethod), PlayerFollowUpDelay);
}

void BoardPiece::ScheduleFollowUp(float delay) { Invoke(Lit(PieceFollowUpMethod), delay); }

// Fills the places {0} to {7} of the format with the values in array order. Another brace, such as
// {8}, is copied as it stands.
Ref<Managed::System::String> BoardPiece::Describe() {
    const Vector2 velocity = GetComponent<Managed::OrvanEngine::Rigidbody2D>()->get_velocity();
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    const Ref<Managed::System::String> values[] = {TextOf(runDelay), TextOf(runDuration),
        TextOf(static_cast<int32_t>(speed)), TextOf(playerMarker->get_activeSelf()), TextOf(kind), TextOf(chosen),
        TextOf(editable), TextOf(cellIndex)};
    std::string text;
    for (const char* c = PieceDescriptionFormat; *c != '\0'; ++c) {
        // The tests run left to right and stop at the first mismatch, so a brace at the end of the
        // format does not read past its terminator.
        if (c[0] == '{' && c[1] >= '0' && c[1] <= '7' && c[2] == '}') {
            text += values[c[1] - '0']->ToUtf8();
            // Skips the digit and the closing brace's predecessor positions; together with the
            // loop's own step this moves past all three characters.
            c += 2;
        } else {
            text += *c;
        }
    }
    return Managed::System::String::FromUtf8(text);
}

Ref<Managed::OrvanEngine::Behaviour> BoardPiece::GetModeComponent() {
    // Kinds count from 1 and the array from 0, so kind 3 reads entry 2 and a kind equal to the
    // length is the last one allowed.
    if (zorbel::IsNull(modeComponents) || kind < 1 || kind > modeComponents->Length()) return nullptr;
    return modeComponents[kind - 1];
}

Ref<GridBoard> ModeController::GetBoard() { return boardObject->GetComponent<GridBoard>(); }

// Returns a piece that belongs to no cell yet; the callers set its kind, cell and position.
Ref<Managed::OrvanEngine::GameObject> ModeController::SpawnPiece() {
    Ref<Managed::OrvanEngine::GameObject> clone =
        Managed::OrvanEngine::StrictCast<Managed::OrvanEngine::GameObject>(Instantiate(piecePrefab));
    clone->get_transform()->SetParent(pieceContainer->get_transform());
    // Keeps physics from moving the piece until BeginRun releases it.
    clone->GetComponent<Managed::OrvanEngine::Rigidbody2D>()->set_isKinematic(true);
    // PlacePiece depends on this: its kind change is not forced and would be ignored on a piece
    // that is not chosen.
    clone->GetComponent<BoardPiece>()->Choose();
    return clone;
}

Ref<BoardPiece> ModeController::SpawnPieceComponent() { return SpawnPiece()->GetComponent<BoardPiece>(); }

// Without an empty selected cell nothing is spawned, and the rejected kind is broadcast instead.
void ModeController::RequestPiece(int32_t kind) {
    if (GetBoard()->AnySelectedEmpty())
        PlacePiece(kind);
    else
        EventBroadcaster::Send(Lit(BoardText::PlacementRejectedEvent), kind);
}

Ref<BoardPiece> ModeController::PlacePiece(int32_t kind) {
    // The cell first, so a board without a selection leaves no stray piece behind.
    Ref<GridBoard> grid = GetBoard();
    Ref<GridCell> target = grid->GetSelectedCell();
    Ref<BoardPiece> piece = SpawnPieceComponent();
    piece->SetKindAndReport(kind);
    // Piece and cell point at each other from here on; PieceOn reads the cell's side.
    piece->cell = target;
    target->piece = piece;
    piece->cellIndex = target->index;
    piece->get_transform()->set_position(target->get_transform()->get_position());
    // Done last, so the cell already holds its positioned piece when it is marked occupied.
    grid->MarkSelectedOccupied();
    return piece;
}

Ref<IBoardPiece> ModeController::PlaceAt(float cellValue, float kindValue) {
    return Ref<IBoardPiece>(PlacePieceAt(cellValue, kindValue).Get());
}

// Both values arrive as floats and lose their fraction, so 4.0 becomes kind 4. Unlike PlacePiece
// it needs no selection.
Ref<BoardPiece> ModeController::PlacePieceAt(float cellValue, float kindValue) {
    const int32_t index = static_cast<int32_t>(cellValue);
    // Tests the float itself: -0.5 is refused although it would be cut to 0, while 80.9 passes as
    // cell 80 of 81. Written as a negated range, it refuses a value that is not a number too.
    if (!(cellValue >= 0.0f && cellValue < static_cast<float>(GridBoard::CellCount)))
        RaiseOrvanException(
            (std::string(BoardText::BadCellIndexPrefix) + std::to_string(cellValue) + BoardText::BadCellIndexSuffix)
                .c_str());
    Ref<GridBoard> grid = GetBoard();
    Ref<GridCell> target = grid->GetCell(index);
    Ref<BoardPiece> piece = SpawnPieceComponent();
    piece->get_transform()->set_position(grid->GetCellPosition(index));
    // Stored directly rather than through SetKind. Refresh then assigns the same kind by force, so
    // the element hears OnKindAssigned without an OnKindLeft before it.
    piece->kind = static_cast<int32_t>(kindValue);
    piece->cellIndex = target->index;
    piece->Refresh();
    // The cell keeps its empty flag and the piece its null cell, as level data has always placed them.
    target->piece = piece;
    return piece;
}

// Sends the session-end event without a value; the mode is not part of it.
void ModeController::AnnounceMode() { EventBroadcaster::Send(Lit(FlowText::SessionEndEvent)); }

void ModeController::ConfirmPieceTap(bool isPlayer) {
    // Without a confirmation part there is nothing that holds the follow-up back.
    Ref<DelayedReparent> confirmation = GetComponentInChildren<DelayedReparent>();
    // A tap on the player's piece goes ahead even while the part is replacing; taps on other
    // pieces are dropped for that time.
    if (confirmation && confirmation->replacing && !isPlayer) return;
    Invoke(Lit(ModeFollowUpMethod), ModeFollowUpDelay);
}

void ModeController::AttachToContainer(Ref<Managed::OrvanEngine::GameObject> child) {
    child->get_transform()->SetParent(attachContainer->get_transform(), true);
}

Ref<IBoardPiece> ModeController::PieceOn(int32_t cellIndex) {
    Ref<BoardPiece> piece = GetBoard()->GetCell(cellIndex)->piece;
    // A cell without a piece gives an empty interface reference, so callers can test the result
    // for null.
    return zorbel::IsNull(piece) ? Ref<IBoardPiece>() : Ref<IBoardPiece>(piece.Get());
}

Ref<Managed::System::String> ModeController::ListFreeCells() { return GetBoard()->ListFreeCells(); }

Ref<Managed::System::Array<int32_t>> ModeController::ParseCellList(Ref<Managed::System::String> text) {
    return GridBoard::ParseCellList(text);
}

// The element fields are not listed in the order of their numbers; the switch in GetKindElement is
// what ties a kind to its field.
ZORBEL_CLASS_BEGIN(BoardPiece, "", "BoardPiece", GameImage)
    ZORBEL_IMPLEMENTS(IBoardPiece)
    ZORBEL_FIELD(playerMarker, zorbel::kPublic)
    ZORBEL_FIELD(kindIcon, zorbel::kPublic)
    ZORBEL_FIELD(playerExtra, zorbel::kPublic)
    ZORBEL_FIELD(runVisualA, zorbel::kPublic)
    ZORBEL_FIELD(runVisualB, zorbel::kPublic)
    ZORBEL_FIELD(editOverlay, zorbel::kPublic)
    ZORBEL_FIELD(tintRenderer, zorbel::kPublic)
    ZORBEL_FIELD(elementKind5, zorbel::kPublic)
    ZORBEL_FIELD(elementKind9, zorbel::kPublic)
    ZORBEL_FIELD(elementKind11, zorbel::kPublic)
    ZORBEL_FIELD(elementKind10, zorbel::kPublic)
    ZORBEL_FIELD(elementKind6, zorbel::kPublic)
    ZORBEL_FIELD(elementKind7, zorbel::kPublic)
    ZORBEL_FIELD(elementKind8, zorbel::kPublic)
    ZORBEL_FIELD(elementKind4, zorbel::kPublic)
    ZORBEL_FIELD(elementKind2, zorbel::kPublic)
    ZORBEL_FIELD(elementKind3, zorbel::kPublic)
    ZORBEL_FIELD(elementKind1, zorbel::kPublic)
    ZORBEL_FIELD(switchPartA, zorbel::kPublic)
    ZORBEL_FIELD(switchPartB, zorbel::kPublic)
    ZORBEL_FIELD(switchPartC, zorbel::kPublic)
    ZORBEL_FIELD(switchPartD, zorbel::kPublic)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(extraValueA, zorbel::kPrivate)
    ZORBEL_FIELD(extraValueB, zorbel::kPrivate)
    ZORBEL_FIELD(editable, zorbel::kPublic)
    ZORBEL_FIELD(cellIndex, zorbel::kPublic)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_FIELD(duration, zorbel::kPublic)
    ZORBEL_FIELD(running, zorbel::kPrivate)
    ZORBEL_FIELD(withinDuration, zorbel::kPrivate)
    ZORBEL_FIELD(elementOff, zorbel::kPrivate)
    ZORBEL_FIELD(elementOn, zorbel::kPrivate)
    ZORBEL_FIELD(chosen, zorbel::kPrivate)
    ZORBEL_FIELD(tapEnabled, zorbel::kPrivate)
    ZORBEL_FIELD(started, zorbel::kPrivate)
    ZORBEL_FIELD(reported, zorbel::kPrivate)
    ZORBEL_FIELD(fadeColour, zorbel::kPrivate)
    ZORBEL_FIELD(lastContactTime, zorbel::kPrivate)
    ZORBEL_FIELD(runDelay, zorbel::kPrivate)
    ZORBEL_FIELD(runDuration, zorbel::kPrivate)
    ZORBEL_FIELD(runStartTime, zorbel::kPrivate)
    ZORBEL_FIELD(cell, zorbel::kPrivate)
    ZORBEL_FIELD(modeComponents, zorbel::kPublic)
    ZORBEL_METHOD(DestroyIfPlayer, zorbel::kPublic)
    ZORBEL_METHOD(Refresh, zorbel::kPublic)
    ZORBEL_METHOD(Place, zorbel::kPublic)
    ZORBEL_METHOD(ShowForEditing, zorbel::kPublic)
    ZORBEL_METHOD(SetKindAndReport, zorbel::kPublic)
    ZORBEL_METHOD(Choose, zorbel::kPublic)
    ZORBEL_METHOD(TryChoose, zorbel::kPublic)
    ZORBEL_METHOD(DropChoiceUnless, zorbel::kPublic)
    ZORBEL_METHOD(DeleteIfChosen, zorbel::kPublic)
    ZORBEL_METHOD(DestroyIfEditable, zorbel::kPublic)
    ZORBEL_METHOD(DestroySelf, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ShowPlayerMarker, zorbel::kPublic)
    ZORBEL_METHOD(HidePlayerMarker, zorbel::kPublic)
    ZORBEL_METHOD(HidePlayerMarkerWhileRunning, zorbel::kPublic)
    ZORBEL_METHOD(ShowKindIcon, zorbel::kPublic)
    ZORBEL_METHOD(HideKindIcon, zorbel::kPublic)
    ZORBEL_METHOD(OnShowKindIcon, zorbel::kPublic)
    ZORBEL_METHOD(OnLevelShowKindIcon, zorbel::kPublic)
    ZORBEL_METHOD(OnHideKindIcon, zorbel::kPublic)
    ZORBEL_METHOD(ApplyHeavyGravity, zorbel::kPublic)
    ZORBEL_METHOD(GetExtraValueA, zorbel::kPublic)
    ZORBEL_METHOD(SetExtraValueA, zorbel::kPublic)
    ZORBEL_METHOD(GetExtraValueB, zorbel::kPublic)
    ZORBEL_METHOD(SetExtraValueB, zorbel::kPublic)
    ZORBEL_METHOD(IsPlayerObject, zorbel::kPublic)
    ZORBEL_METHOD(IsTapEnabledObject, zorbel::kPublic)
    ZORBEL_METHOD(SetCellIndex, zorbel::kPublic)
    ZORBEL_METHOD(SetCell, zorbel::kPublic)
    ZORBEL_METHOD(GetPieceCell, zorbel::kPublic)
    ZORBEL_METHOD(ResetTint, zorbel::kPublic)
    ZORBEL_METHOD(SetPartsFlag, zorbel::kPublic)
    ZORBEL_METHOD(SetPartsOff, zorbel::kPublic)
    ZORBEL_METHOD(SetPartsOn, zorbel::kPublic)
    ZORBEL_METHOD(SetPartFlag, zorbel::kPublic)
    ZORBEL_METHOD(SetPartOff, zorbel::kPublic)
    ZORBEL_METHOD(SetPartOn, zorbel::kPublic)
    ZORBEL_METHOD(HideParts, zorbel::kPublic)
    ZORBEL_METHOD(OnTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ReportOnce, zorbel::kPublic)
    ZORBEL_METHOD(FollowWithCamera, zorbel::kPublic)
    ZORBEL_METHOD(AnnouncePlayer, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleFollowUp, zorbel::kPublic)
    ZORBEL_METHOD(Describe, zorbel::kPublic)
    ZORBEL_METHOD(Idle, zorbel::kPublic)
    ZORBEL_METHOD(GetModeComponent, zorbel::kPublic)
    ZORBEL_METHOD(IsImpulseMode, zorbel::kPublic)
    ZORBEL_METHOD(PieceKind, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceStartDelay, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PieceDuration, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetKindElement, zorbel::kPublic)
    ZORBEL_METHOD(HasKindElement, zorbel::kPublic)
    ZORBEL_METHOD(SetKind, zorbel::kPublic)
    ZORBEL_METHOD(SendTimes, zorbel::kPublic)
    ZORBEL_METHOD(ApplyTimes, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(IncreaseDelay, zorbel::kPublic)
    ZORBEL_METHOD(DecreaseDelay, zorbel::kPublic)
    ZORBEL_METHOD(IncreaseDuration, zorbel::kPublic)
    ZORBEL_METHOD(DecreaseDuration, zorbel::kPublic)
    ZORBEL_METHOD(ClearDelay, zorbel::kPublic)
    ZORBEL_METHOD(BeginRun, zorbel::kPublic)
    ZORBEL_METHOD(MarkRunning, zorbel::kPublic)
    ZORBEL_METHOD(StartRun, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(RemainingDelay, zorbel::kPublic)
    ZORBEL_METHOD(RemainingTime, zorbel::kPublic)
    ZORBEL_METHOD(OnCollisionEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(MakeFixed, zorbel::kPublic)
    ZORBEL_METHOD(DisableTap, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetFinishedTint, zorbel::kPublic)
    ZORBEL_METHOD(SetWhiteTint, zorbel::kPublic)
    ZORBEL_METHOD(ShowKindVisual, zorbel::kPublic)
    ZORBEL_METHOD(GetKind, zorbel::kPublic)
    ZORBEL_METHOD(IsChosen, zorbel::kPublic)
    ZORBEL_METHOD(IsEditable, zorbel::kPublic)
    ZORBEL_METHOD(IsFixed, zorbel::kPublic)
    ZORBEL_METHOD(IsStarted, zorbel::kPublic)
    ZORBEL_METHOD(IsReported, zorbel::kPublic)
    ZORBEL_METHOD(IsKind6, zorbel::kPublic)
    ZORBEL_METHOD(IsKind11, zorbel::kPublic)
    ZORBEL_METHOD(IsTapEnabled, zorbel::kPublic)
    ZORBEL_METHOD(IsElementOff, zorbel::kPublic)
    ZORBEL_METHOD(IsPlayer, zorbel::kPublic)
    ZORBEL_METHOD(IsDirectional, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ModeController, "", "ModeController", GameImage)
    ZORBEL_IMPLEMENTS(ILevelBoard)
    ZORBEL_FIELD(piecePrefab, zorbel::kPublic)
    ZORBEL_FIELD(boardObject, zorbel::kPublic)
    ZORBEL_FIELD(pieceContainer, zorbel::kPublic)
    ZORBEL_FIELD(attachContainer, zorbel::kPublic)
    ZORBEL_FIELD(mode, zorbel::kPublic)
    ZORBEL_FIELD(stopped, zorbel::kPublic)
    ZORBEL_METHOD(IsModeOneToFour, zorbel::kPublic)
    ZORBEL_METHOD(IsModeFive, zorbel::kPublic)
    ZORBEL_METHOD(IsStopped, zorbel::kPublic)
    ZORBEL_METHOD(GetBoard, zorbel::kPublic)
    ZORBEL_METHOD(SpawnPiece, zorbel::kPublic)
    ZORBEL_METHOD(SpawnPieceComponent, zorbel::kPublic)
    ZORBEL_METHOD(RequestPiece, zorbel::kPublic)
    ZORBEL_METHOD(PlacePiece, zorbel::kPublic)
    ZORBEL_METHOD(PlaceAt, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PlacePieceAt, zorbel::kPublic)
    ZORBEL_METHOD(PieceOn, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ListFreeCells, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ParseCellList, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(AnnounceMode, zorbel::kPublic)
    ZORBEL_METHOD(ConfirmPieceTap, zorbel::kPublic)
    ZORBEL_METHOD(AttachToContainer, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
