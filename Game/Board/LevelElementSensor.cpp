#include "Game/Board/LevelElementSensor.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/StrictCast.h"

namespace Game {

using Managed::OrvanEngine::StrictCast;

bool LevelElementSensor::OnActivate() {
    SetAllTriggered(true);
    return true;
}

void LevelElementSensor::OnObjectRegistered(Ref<Managed::System::Object> object) {
    Ref<BoardPiece> piece = StrictCast<BoardPiece>(object);
    if (piece->kind != UntriggeredKind && active) TriggerPiece(piece, true);
}

void LevelElementSensor::TriggerPiece(Ref<BoardPiece> piece, bool on) {
    if (piece->kind == UntriggeredKind) return;
    piece->GetKindElement()->SetTriggered(on);
}

void LevelElementSensor::SetAllTriggered(bool on) {
    if (registry->IsEmpty()) return;
    registry->ForEachListener([&](Ref<Managed::System::Object> listener) {
        Ref<BoardPiece> piece = StrictCast<BoardPiece>(listener);
        if (piece->kind != UntriggeredKind) TriggerPiece(piece, on);
    });
}

ZORBEL_CLASS_BEGIN(LevelElementSensor, "", "LevelElementSensor", GameImage)
    ZORBEL_FIELD(registry, zorbel::kPublic)
    ZORBEL_METHOD(OnActivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDeactivate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnKindAssigned, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnObjectRegistered, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ReleaseAll, zorbel::kPublic)
    ZORBEL_METHOD(TriggerPiece, zorbel::kPublic)
    ZORBEL_METHOD(SetAllTriggered, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
