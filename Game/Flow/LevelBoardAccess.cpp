/*
 * Describes the board's two interfaces to the runtime as part of the game image; the entries are
 * all public, virtual and abstract, so the behaviour comes from the classes that implement them.
 */
#include "Game/Flow/LevelBoardAccess.h"

#include "Game/GameImage.h"

namespace Game {

// Both blocks list the same methods, in the same order, as the pure virtual declarations in the
// header. A method added or renamed there has to be changed here too.
ZORBEL_INTERFACE_BEGIN(IBoardPiece, "", "IBoardPiece", GameImage)
    ZORBEL_METHOD(PieceKind, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(PieceStartDelay, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(PieceDuration, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(ApplyTimes, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(DestroySelf, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(DisableTap, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(ILevelBoard, "", "ILevelBoard", GameImage)
    ZORBEL_METHOD(PlaceAt, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(PieceOn, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(ListFreeCells, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
    ZORBEL_METHOD(ParseCellList, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

}  // namespace Game
