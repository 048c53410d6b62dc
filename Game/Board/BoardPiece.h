// The piece a cell may hold: its kind (the player's is 5) choosing one of eleven elements, its start delay and
// duration in whole seconds, and the run that waits for the delay, drives the element for the duration and then
// switches it off and tints the piece.
#pragma once
#include <cstdint>

#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Framework/SingletonBehaviour.h"
#include "Game/Mechanics/MechanicsHelpers.h"
#include "Game/Mechanics/Spawners.h"
#include "Game/Mechanics/TapDetector.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/Physics2DModule/Collision2D.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

class GridBoard;
class GridCell;
class LevelElement;

class BoardPiece final : public TapDetector, public IBoardPiece {
    ZORBEL_CLASS(BoardPiece, TapDetector)
    static constexpr int32_t PlayerKind = 5;
    // The follow-ups scheduled by name: the player's after it is announced, any piece's after a given delay.
    static constexpr const char* PlayerFollowUpMethod = "HidePlayerMarkerWhileRunning";
    static constexpr const char* PieceFollowUpMethod = "StartRun";
    static constexpr float PlayerFollowUpDelay = 2.0f;
    static constexpr const char* PieceDescriptionFormat =
        "Piece delay={0} duration={1} speed={2} marker={3} kind={4} chosen={5} editable={6} cell={7}";

    static constexpr float MaxTime = 99.0f;
    static constexpr float ContactSoundGap = 0.5f;

    Ref<Managed::OrvanEngine::GameObject> playerMarker;
    Ref<Managed::OrvanEngine::GameObject> kindIcon;
    Ref<Managed::OrvanEngine::GameObject> playerExtra;
    Ref<Managed::OrvanEngine::GameObject> runVisualA;
    Ref<Managed::OrvanEngine::GameObject> runVisualB;
    Ref<Managed::OrvanEngine::GameObject> editOverlay;
    Ref<Managed::OrvanEngine::SpriteRenderer> tintRenderer;
    Ref<LevelElement> elementKind5;
    Ref<LevelElement> elementKind9;
    Ref<LevelElement> elementKind11;
    Ref<LevelElement> elementKind10;
    Ref<LevelElement> elementKind6;
    Ref<LevelElement> elementKind7;
    Ref<LevelElement> elementKind8;
    Ref<LevelElement> elementKind4;
    Ref<LevelElement> elementKind2;
    Ref<LevelElement> elementKind3;
    Ref<LevelElement> elementKind1;
    // The parts the force-field elements switch: each a component with an on flag.
    Ref<DelayedReparent> switchPartA;
    Ref<DelayedReparent> switchPartB;
    Ref<DelayedReparent> switchPartC;
    Ref<DelayedReparent> switchPartD;

    int32_t kind;
    int32_t extraValueA;
    int32_t extraValueB;
    bool editable;
    int32_t cellIndex;
    float startDelay;
    float duration;
    bool running;
    bool withinDuration;
    bool elementOff;
    bool elementOn;
    bool chosen;
    bool tapEnabled;
    bool started;
    bool reported;
    Managed::OrvanEngine::Color fadeColour;
    float lastContactTime;
    float runDelay;
    float runDuration;
    float runStartTime;
    // The cell ModeController placed the piece on; pieces placed from level data have none.
    Ref<GridCell> cell;
    // One component per kind, from kind 1 up: the piece's behaviour while it has that kind.
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Behaviour>>> modeComponents;

    void ctor();
    // Destroys the piece's object when it is the player's piece.
    void DestroyIfPlayer();
    void Refresh();
    void ResetTint();
    // Writes the on flag of the piece's four switch parts; a missing part raises.
    void SetPartsFlag(bool on);
    void SetPartsOff() { SetPartsFlag(false); }
    void SetPartsOn() { SetPartsFlag(true); }
    static void SetPartFlag(Ref<DelayedReparent> part, bool on) { part->replacing = on; }
    static void SetPartOff(Ref<DelayedReparent> part) { SetPartFlag(part, false); }
    static void SetPartOn(Ref<DelayedReparent> part) { SetPartFlag(part, true); }
    // Deactivates the four switch parts' objects.
    void HideParts();
    // Outside a root named as the game's and the second variant: the first variant reports the piece and asks the
    // controller to confirm the tap, the others hand the tap to the element while taps are enabled.
    void OnTap() override;
    // Once per piece: the player's piece announces itself, any other spawns the force-field effect where it stands.
    void ReportOnce();
    // The player's piece becomes the main camera's follow target; every piece shows its kind icon.
    void FollowWithCamera();
    // The player's piece tells its own hierarchy it starts, then follows up after two seconds.
    void AnnouncePlayer();
    void ScheduleFollowUp(float delay);
    Ref<Managed::System::String> Describe();
    // Does nothing.
    void Idle() {}
    // The component of the current kind; none for a kind without one.
    Ref<Managed::OrvanEngine::Behaviour> GetModeComponent();

    void Place(int32_t newKind, int32_t newCellIndex);
    // Outside the editor the piece becomes fixed; it is always shown for editing.
    void ShowForEditing(int32_t newKind);
    void SetKindAndReport(int32_t newKind);
    void Choose();
    void TryChoose();
    // Other pieces drop their choice when one is chosen.
    void DropChoiceUnless(Ref<Managed::OrvanEngine::GameObject> chosenObject);
    void DeleteIfChosen();
    void DestroyIfEditable();
    void DestroySelf() override;
    void ShowPlayerMarker() { playerMarker->SetActive(true); }
    void HidePlayerMarker() { playerMarker->SetActive(false); }
    void HidePlayerMarkerWhileRunning() {
        if (running) HidePlayerMarker();
    }
    void ShowKindIcon();
    void OnShowKindIcon() { ShowKindIcon(); }
    void OnLevelShowKindIcon() { ShowKindIcon(); }
    void HideKindIcon();
    void OnHideKindIcon() { HideKindIcon(); }
    void ApplyHeavyGravity();
    int32_t GetExtraValueA() { return extraValueA; }
    void SetExtraValueA(int32_t value) { extraValueA = value; }
    int32_t GetExtraValueB() { return extraValueB; }
    void SetExtraValueB(int32_t value) { extraValueB = value; }
    // Tagged as a piece and holding the player's piece / a piece that takes taps; a tagged object without a piece
    // raises.
    static bool IsPlayerObject(Ref<Managed::OrvanEngine::GameObject> object);
    static bool IsTapEnabledObject(Ref<Managed::OrvanEngine::GameObject> object);
    void SetCellIndex(int32_t value) { cellIndex = value; }
    void SetCell(Ref<GridCell> value) { cell = value; }
    Ref<GridCell> GetPieceCell() { return cell; }

    // The element of the current kind; null for a kind outside 1..11.
    Ref<LevelElement> GetKindElement();
    bool HasKindElement();
    // Changes nothing unless the piece is chosen or the change is forced.
    void SetKind(int32_t newKind, bool forced);
    void SendTimes();
    void ApplyTimes(float cell, float delay, float newDuration) override;
    int32_t PieceKind() override { return kind; }
    float PieceStartDelay() override { return startDelay; }
    float PieceDuration() override { return duration; }
    // Each does nothing unless the piece is chosen; the player's piece only lets its duration go down.
    void IncreaseDelay();
    void DecreaseDelay();
    void IncreaseDuration();
    void DecreaseDuration();
    void ClearDelay() { startDelay = 0.0f; }
    void BeginRun();
    void MarkRunning();
    void StartRun();
    // The tap detector's frame, then the run.
    void Update();
    float RemainingDelay();
    float RemainingTime();
    // Plays the contact sound for an object of the contact tag, at most once in any half second of fixed time.
    void OnContact(Ref<Managed::OrvanEngine::GameObject> other, float fixedNow);
    void OnCollisionEnter2D(Ref<Managed::OrvanEngine::Collision2D> collision);
    void MakeFixed();
    void DisableTap() override { tapEnabled = false; }
    void SetFinishedTint();
    void SetWhiteTint();
    void ShowKindVisual();
    int32_t GetKind() { return kind; }
    bool IsChosen() { return chosen; }
    bool IsEditable() { return editable; }
    bool IsFixed() { return !editable; }
    bool IsStarted() { return started; }
    bool IsReported() { return reported; }
    bool IsKind6() { return kind == 6; }
    bool IsKind11() { return kind == 11; }
    bool IsTapEnabled() { return tapEnabled; }
    bool IsElementOff() { return elementOff; }
    bool IsPlayer() { return kind == PlayerKind; }
    bool IsDirectional() { return kind >= 1 && kind <= 4; }

    // Kinds 1 to 4 push the piece (their components are impulse bodies).
    bool IsImpulseMode() { return kind >= 1 && kind <= 4; }

private:
    void ActivateElement();
    void DeactivateElement();
    void FadeTint();
};

// Creates pieces from their prefab, places them on the board's cells and keeps the board's object; the level
// flow's view of the board.
class ModeController final : public SingletonBehaviour<ModeController>, public ILevelBoard {
    ZORBEL_CLASS(ModeController, SingletonBehaviour<ModeController>)
    Ref<Managed::OrvanEngine::GameObject> piecePrefab;
    Ref<Managed::OrvanEngine::GameObject> boardObject;
    Ref<Managed::OrvanEngine::GameObject> pieceContainer;
    Ref<Managed::OrvanEngine::GameObject> attachContainer;
    // The session's mode (1 to 11) and its one-shot stop flag, as the sound scripts read them.
    int32_t mode;
    bool stopped;

    bool IsModeOneToFour() { return mode >= 1 && mode <= 4; }
    bool IsModeFive() { return mode == 5; }
    bool IsStopped() { return stopped; }
    Ref<GridBoard> GetBoard();
    // A kinematic, chosen clone of the prefab under the piece container.
    Ref<Managed::OrvanEngine::GameObject> SpawnPiece();
    Ref<BoardPiece> SpawnPieceComponent();
    // Places the piece when the board has a selected empty cell, else tells the level the kind was refused.
    void RequestPiece(int32_t kind);
    // On the selected cell; raises before anything is spawned when no cell is selected.
    Ref<BoardPiece> PlacePiece(int32_t kind);
    // From level data; a cell index outside the board raises before anything is spawned.
    Ref<IBoardPiece> PlaceAt(float cellValue, float kindValue) override;
    Ref<BoardPiece> PlacePieceAt(float cellValue, float kindValue);
    // The piece on the cell; null when it holds none.
    Ref<IBoardPiece> PieceOn(int32_t cellIndex) override;
    Ref<Managed::System::String> ListFreeCells() override;
    Ref<Managed::System::Array<int32_t>> ParseCellList(Ref<Managed::System::String> text) override;
    // Tells the level the session ended.
    void AnnounceMode();
    // Unless a confirmation part under the controller is on and the tap is not the player's, the session ends two
    // seconds later.
    void ConfirmPieceTap(bool isPlayer);
    static constexpr const char* ModeFollowUpMethod = "AnnounceMode";
    static constexpr float ModeFollowUpDelay = 2.0f;
    // Parents the object under the attach container, keeping its world position.
    void AttachToContainer(Ref<Managed::OrvanEngine::GameObject> child);
};

}  // namespace Game
