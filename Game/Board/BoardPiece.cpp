#include "Game/Board/BoardPiece.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"

namespace Game {

using Managed::OrvanEngine::ReportUnsupportedEntryPoint;

void BoardPiece::ctor() {
    editable = true;
    cellIndex = -1;
    MonoBehaviour::ctor();
}

void BoardPiece::DestroyIfPlayer() {
    if (kind == PlayerKind) Destroy(get_gameObject());
}

void BoardPiece::Refresh() { ReportUnsupportedEntryPoint("BoardPiece.Refresh"); }
void BoardPiece::ResetTint() { ReportUnsupportedEntryPoint("BoardPiece.ResetTint"); }
void BoardPiece::SetPartsFlag(bool) { ReportUnsupportedEntryPoint("BoardPiece.SetPartsFlag"); }

Ref<Managed::OrvanEngine::Behaviour> BoardPiece::GetModeComponent() {
    if (zorbel::IsNull(modeComponents) || kind < 1 || kind > modeComponents->Length()) return nullptr;
    return modeComponents[kind - 1];
}

void ModeController::AttachToContainer(Ref<Managed::OrvanEngine::GameObject> child) {
    child->get_transform()->SetParent(board->get_transform(), true);
}

ZORBEL_CLASS_BEGIN(BoardPiece, "", "BoardPiece", GameImage)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(editable, zorbel::kPublic)
    ZORBEL_FIELD(cellIndex, zorbel::kPublic)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_FIELD(modeComponents, zorbel::kPublic)
    ZORBEL_METHOD(DestroyIfPlayer, zorbel::kPublic)
    ZORBEL_METHOD(Refresh, zorbel::kPublic)
    ZORBEL_METHOD(ResetTint, zorbel::kPublic)
    ZORBEL_METHOD(SetPartsFlag, zorbel::kPublic)
    ZORBEL_METHOD(GetModeComponent, zorbel::kPublic)
    ZORBEL_METHOD(IsImpulseMode, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ModeController, "", "ModeController", GameImage)
    ZORBEL_FIELD(board, zorbel::kPublic)
    ZORBEL_METHOD(AttachToContainer, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
