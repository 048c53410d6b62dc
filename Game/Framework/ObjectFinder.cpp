/*
 * Gives static access to one shared drag flag by looking up its holder through Find.
 */
#include "Game/Framework/ObjectFinder.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"

namespace Game {

Ref<ObjectFinder> ObjectFinder::Find() {
    if (instance) return instance;
    Ref<Managed::OrvanEngine::GameObject> holder = Managed::OrvanEngine::GameObject::Find(Lit(FinderObjectName));
    if (!holder) return nullptr;
    // A holder without the component stores null here, so the next call searches again.
    instance = holder->GetComponent<ObjectFinder>();
    return instance;
}

void ObjectFinder::SetDragActiveGlobal(bool flag) { Find()->SetDragActive(flag); }

// Reading without a holder simply gives false, whereas setting the flag needs one to be present.
bool ObjectFinder::IsDragActiveGlobal() {
    Ref<ObjectFinder> finder = Find();
    return finder && finder->dragActive;
}

ZORBEL_CLASS_BEGIN(ObjectFinder, "", "ObjectFinder", GameImage)
    ZORBEL_FIELD(dragActive, zorbel::kPublic)
    ZORBEL_METHOD(Find, zorbel::kPublic)
    ZORBEL_METHOD(DragActive, zorbel::kPublic)
    ZORBEL_METHOD(SetDragActive, zorbel::kPublic)
    ZORBEL_METHOD(SetDragActiveGlobal, zorbel::kPublic)
    ZORBEL_METHOD(IsDragActiveGlobal, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterObjectFinder(zorbel::ImageBuilder& b) { b.Add<ObjectFinder>(); }

}  // namespace Game
