/*
 * Acts on the map node it was given: OpenNode picks a delayed action by the node's flags, or only
 * logs a text when neither is set. The node must be set before OpenNode or SelectNodeLevel runs,
 * as both read it directly.
 */
#include "Game/Mechanics/MapNodeTap.h"

#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/BackAction.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

void TapBehaviourG::ctor() {
    TapBehaviourBase::ctor();
    // Set after the base constructor, which could otherwise overwrite it.
    exclusiveAction = true;
}

void TapBehaviourG::OpenNode() {
    // The marker is tested first and wins when both flags are set.
    if (node->flagMarker)
        Invoke(Lit(MarkedNodeAction), NodeActionDelay);
    else if (node->flagDone)
        Invoke(Lit(DoneNodeAction), NodeActionDelay);
    else
        Managed::OrvanEngine::Debug::Log(Ref<Managed::System::Object>(Lit(LockedNodeText)));
}

// Reads the node when it runs, so a node changed meanwhile decides the level.
void TapBehaviourG::SelectNodeLevel() { GameDirector::get_Instance()->StartLevelByName(node->data->name); }

void TapBehaviourG::Continue() { BackAction::Run(); }

ZORBEL_CLASS_BEGIN(TapBehaviourG, "", "TapBehaviourG", GameImage)
    ZORBEL_FIELD(node, zorbel::kPrivate)
    ZORBEL_METHOD(get_node, zorbel::kPublic)
    ZORBEL_METHOD(set_node, zorbel::kPublic)
    ZORBEL_METHOD(ExclusiveAction, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnLongPress, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnTrigger, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OpenNode, zorbel::kPublic)
    ZORBEL_METHOD(SelectNodeLevel, zorbel::kPublic)
    ZORBEL_METHOD(Continue, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
