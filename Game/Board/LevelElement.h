// The behaviour a board piece carries for one of its kinds, driven by the piece through nine overridable
// operations in a fixed order; and the switch element's static helpers over the switch identifiers.
#pragma once
#include <cstdint>

#include "Game/Board/BoardPiece.h"
#include "Game/Framework/ClipboardReader.h"
#include "Game/Framework/SwitchId.h"

namespace Game {

class LevelElement : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelElement, Managed::OrvanEngine::MonoBehaviour)
    Ref<BoardPiece> owner;
    bool active;

    // The nine slots, in this order.
    virtual void Tick() {}
    virtual void OnObjectRegistered(Ref<Managed::System::Object>) {}
    virtual void SetTriggered(bool) {}
    virtual void OnRunStart() {}
    virtual void OnKindLeft() {}
    // Outside play a tap switches the owner's parts on.
    virtual void OnPieceTapped();
    virtual bool OnActivate() = 0;
    virtual void OnDeactivate() = 0;
    virtual void OnKindAssigned() = 0;

    Ref<BoardPiece> GetOwner() { return owner; }
    // Active whatever the element answers.
    bool Activate();
    void Deactivate();
    bool IsActive() { return active; }

    // The clipboard's text, through the one reader made on first use; null when the clipboard holds no text.
    static Ref<Managed::System::String> GetSourceText();
    static inline Ref<IClipboardSource> textSource;
};

// Flips the pair of named switches through game events; its statics serve the level rules, and the identifiers
// 10 to 13 are the switches' pairs.
class LevelSwitchElement final : public LevelElement {
    ZORBEL_CLASS(LevelSwitchElement, LevelElement)
    Ref<Managed::OrvanEngine::GameObject> partA;
    Ref<Managed::OrvanEngine::GameObject> emitterObject;
    Ref<Managed::OrvanEngine::GameObject> partB;
    Ref<Managed::OrvanEngine::GameObject> partC;

    bool OnActivate() override;
    void OnDeactivate() override {}
    void OnKindAssigned() override {}
    // The follower under the current level's board child chases this element.
    void FollowSwitch();
    void SelectFirstSwitch();
    void SelectSecondSwitch();
    void OnSelectSecondSwitch() { SelectSecondSwitch(); }

    static void SendSwitch(SwitchId id, bool on);
    // Every identifier in ascending value order.
    static void SendAllSwitchesOff();
    // An exact, case-sensitive match with a member name.
    static bool IsSwitchName(Ref<Managed::System::String> name);
    static bool IsSwitchId(int32_t id) { return id >= 10 && id <= 13; }
    static bool IsFirstPairId(int32_t id) { return id == 10 || id == 11; }
    static bool IsSecondPairId(int32_t id) { return id == 12 || id == 13; }
};

}  // namespace Game
