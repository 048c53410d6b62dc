// The tap script of a level map node: a tap opens the node's level (the marked one, or a finished one), a long
// press selects the node's level on the director, and the trigger runs the game's continue action.
#pragma once
#include "Game/Framework/TapBehaviours.h"

namespace Game {

class ObjectSpawner;

class TapBehaviourG final : public TapBehaviourBase {
    ZORBEL_CLASS(TapBehaviourG, TapBehaviourBase)
    Ref<ObjectSpawner> node;

    static constexpr const char* MarkedNodeAction = "Continue";
    static constexpr const char* DoneNodeAction = "SelectNodeLevel";
    static constexpr const char* LockedNodeText = "Map: this level is not open yet.";
    static constexpr float NodeActionDelay = 0.5f;

    // A tap is the node's exclusive action, through the base's gates.
    void ctor();
    Ref<ObjectSpawner> get_node() { return node; }
    void set_node(Ref<ObjectSpawner> value) { node = value; }
    void ExclusiveAction() override { OpenNode(); }
    void OnLongPress() override { SelectNodeLevel(); }
    void OnTrigger() override { Continue(); }

    void OpenNode();
    void SelectNodeLevel();
    void Continue();
};

}  // namespace Game
