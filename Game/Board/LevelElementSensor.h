// The sensor element: while active it triggers the elements of the pieces its registry holds (a piece registered
// later at once), and releases them all on request; pieces of kind 6 are never triggered.
#pragma once
#include "Game/Board/LevelElement.h"
#include "Game/Framework/GameShells.h"

namespace Game {

class LevelElementSensor final : public LevelElement {
    ZORBEL_CLASS(LevelElementSensor, LevelElement)
    static constexpr int32_t UntriggeredKind = 6;

    Ref<ListenerRegistry> registry;

    bool OnActivate() override;
    void OnDeactivate() override {}
    void OnKindAssigned() override {}
    // A null object raises; one that is not a piece raises the cast error.
    void OnObjectRegistered(Ref<Managed::System::Object> piece) override;
    void ReleaseAll() { SetAllTriggered(false); }
    void TriggerPiece(Ref<BoardPiece> piece, bool on);
    // Every registered piece in the registry's order; an entry that is not a piece raises the cast error.
    void SetAllTriggered(bool on);
};

}  // namespace Game
