// What the level flow asks of the puzzle board: the smallest view of the board owner's mode controller and of its
// pieces, found on the objects that carry them.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

using Managed::System::String;
using zorbel::Ref;

class IBoardPiece {
    ZORBEL_INTERFACE(IBoardPiece)
    virtual int32_t PieceKind() = 0;
    virtual float PieceStartDelay() = 0;
    virtual float PieceDuration() = 0;
    virtual void ApplyTimes(float cellIndex, float startDelay, float duration) = 0;
    // Destroys the piece's game object.
    virtual void DestroySelf() = 0;
    virtual void DisableTap() = 0;
};

class ILevelBoard {
    ZORBEL_INTERFACE(ILevelBoard)
    // Places a piece of that kind on the cell; gives the new piece.
    virtual Ref<IBoardPiece> PlaceAt(float cellIndex, float kind) = 0;
    // The piece on the cell; null when the cell is empty.
    virtual Ref<IBoardPiece> PieceOn(int32_t cellIndex) = 0;
    // The comma list of the enabled free cells.
    virtual Ref<String> ListFreeCells() = 0;
    // The cell indices of a comma list.
    virtual Ref<Managed::System::Array<int32_t>> ParseCellList(Ref<String> text) = 0;
};

// The first script component of the object that implements I; null when none does.
template<class I>
Ref<I> FindImplementer(Ref<Managed::OrvanEngine::GameObject> owner) {
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::MonoBehaviour>>> scripts =
        owner->GetComponents<Managed::OrvanEngine::MonoBehaviour>();
    for (int32_t i = 0; i < scripts->get_Length(); ++i)
        if (I* found = dynamic_cast<I*>(scripts[i].Get())) return Ref<I>(found);
    return nullptr;
}

}  // namespace Game
