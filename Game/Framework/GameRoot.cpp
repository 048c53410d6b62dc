#include "Game/Framework/GameRoot.h"

#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"

namespace Game {


Ref<GameObject> GameRoot::Find() {
    // The engine rule: a destroyed root counts as null, so a root of a newly loaded scene is found.
    if (root == nullptr) root = GameObject::FindGameObjectWithTag(Lit(GameText::RootTag));
    if (root == nullptr) Managed::OrvanEngine::RaiseOrvanException(GameText::MissingRootMessage);
    return root;
}

ZORBEL_CLASS_BEGIN(GameRoot, "", "GameRoot", GameImage)
    ZORBEL_STATIC_FIELD(root, zorbel::kPrivate)
    ZORBEL_METHOD(Find, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
