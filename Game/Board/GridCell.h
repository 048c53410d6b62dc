// One cell of the board: its flags (selected, empty, disabled, recorded), the piece it holds, the looks that show
// its state, the colour-fade effects a spread plays on it, the pulse that spreads from the selected cell every
// PulsePeriod seconds, and the idle counter behind the hint.
#pragma once
#include <cstdint>

#include "Game/Board/BoardPiece.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/TagRegistry.h"
#include "Game/Mechanics/TapDetector.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/List.h"

namespace Game {

using EffectMap = Managed::System::Collections::Generic::Dictionary<int32_t, Ref<GameObject>>;
using CellEffectList = Managed::System::Collections::Generic::List<Ref<GameObject>>;
class GridBoard;

class GridCell final : public TapDetector {
    ZORBEL_CLASS(GridCell, TapDetector)
    bool selected;
    bool empty;
    bool disabled;
    bool recorded;
    int32_t index;
    Ref<BoardPiece> piece;
    float pulseTimer;
    int32_t idleSeconds;
    Ref<GameServices> services;

    Ref<GameObject> animatorHolder;
    Ref<GameObject> highlight;
    Ref<GameObject> disabledLook;
    Ref<GameObject> enabledLook;
    Ref<GameObject> deniedFeedback;
    Ref<GameObject> emptyEffectUp;
    Ref<GameObject> emptyEffectDown;
    Ref<GameObject> emptyEffectLeft;
    Ref<GameObject> emptyEffectRight;
    Ref<GameObject> emptyEffectAll;
    Ref<GameObject> disabledEffectUp;
    Ref<GameObject> disabledEffectDown;
    Ref<GameObject> disabledEffectLeft;
    Ref<GameObject> disabledEffectRight;
    Ref<GameObject> disabledEffectAll;
    Ref<GameObject> occupiedEffect;
    Ref<ActivationToggleF> idleHint;

    Ref<EffectMap> emptyEffectByMode;
    Ref<EffectMap> disabledEffectByMode;
    Ref<CellEffectList> allEffects;
    // Set while this cell's idle counter runs: one chain per cell.
    bool idleCounterRunning;

    static inline float PulsePeriod = 5.5f;

    void ctor();
    void Start();
    void Update();
    // The engine ends a disabled object's coroutines: the next restart starts a new chain.
    void OnDisable() { idleCounterRunning = false; }
    void OnTap() override { Select(); }
    void OnLongPress() override;

    void Select();
    void Enable();
    void Disable();
    void Record();
    void Unrecord();
    void RemovePiece();
    void MarkOccupied();
    void SetEmpty() { empty = true; }
    bool IsLocked();
    bool IsSelected() { return selected; }
    bool IsEmpty() { return empty; }
    bool IsDisabled() { return disabled; }
    bool IsEnabled() { return !disabled; }
    void SetIndex(int32_t i) { index = i; }
    void SetPiece(Ref<BoardPiece> p) { piece = p; }
    Ref<BoardPiece> GetPiece() { return piece; }
    void Trigger(int32_t mode, float delay);
    void Touch(float delay);

    void Highlight();
    void Unhighlight();
    void OnUnhighlight() { Unhighlight(); }
    void ShowDisabledLook();
    void ShowEnabledLook();
    void ShowDeniedFeedback();
    void HideDeniedFeedback();
    void StopEffects();
    void SetChildInputEnabled(bool on);

    void Deselect();
    void OnDeselect() { Deselect(); }
    void ClearRecordFor(int32_t i);
    void StopAllEffects() { StopEffects(); }
    void RefreshHighlight();
    void OnRefreshHighlight() { RefreshHighlight(); }
    void OnLevelRefreshHighlight() { RefreshHighlight(); }
    void HighlightIfUnselected();
    void DisableChildInput() { SetChildInputEnabled(false); }
    void EnableChildInput() { SetChildInputEnabled(true); }
    void EnableChildInputFor(int32_t i);
    void RestartIdleCounter();
    zorbel::Enumerator IdleCounter();
    void CheckIdleHint();

    static void SendEmptinessEvent(bool isEmpty);
    static void AnnounceSelection();
    static void PlayEffect(Ref<EffectMap> map, int32_t mode, float delay);
    Ref<Managed::System::String> Describe();

private:
    static Ref<GridBoard> Board();
};

}  // namespace Game
