// The piece a cell may hold, as far as the board and its cells use it: its kind (the player's is 5), whether the
// level lets it be edited, and the cell it sits on. Placing, kind changes and the run come with the pieces' own
// behaviour; the tint members report that they are not supported yet.
#pragma once
#include <cstdint>

#include "Game/Framework/SingletonBehaviour.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

class BoardPiece final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(BoardPiece, Managed::OrvanEngine::MonoBehaviour)
    static constexpr int32_t PlayerKind = 5;

    int32_t kind;
    bool editable;
    int32_t cellIndex;
    float startDelay;
    // One component per kind, from kind 1 up: the piece's behaviour while it has that kind.
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::Behaviour>>> modeComponents;

    void ctor();
    // Destroys the piece's object when it is the player's piece.
    void DestroyIfPlayer();
    void Refresh();
    void ResetTint();
    // Writes the on flag of the piece's four switch parts.
    void SetPartsFlag(bool on);
    // The component of the current kind; none for a kind without one.
    Ref<Managed::OrvanEngine::Behaviour> GetModeComponent();
    // Kinds 1 to 4 push the piece (their components are impulse bodies).
    bool IsImpulseMode() { return kind >= 1 && kind <= 4; }
};

// Keeps the board's object for the cells and the level flow.
class ModeController final : public SingletonBehaviour<ModeController> {
    ZORBEL_CLASS(ModeController, SingletonBehaviour<ModeController>)
    Ref<Managed::OrvanEngine::GameObject> board;
    // Parents the object under the board, keeping its world position.
    void AttachToContainer(Ref<Managed::OrvanEngine::GameObject> child);
};

}  // namespace Game
