#include "Game/Framework/ObjectFinder.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"

namespace Game {

Ref<ObjectFinder> ObjectFinder::GetInstance() {
    if (!lookedUp) {
        lookedUp = true;
        if (Ref<Managed::OrvanEngine::GameObject> holder = Managed::OrvanEngine::GameObject::Find(Lit(HolderName)))
            instance = holder->GetComponent<ObjectFinder>();
    }
    return instance;
}

bool ObjectFinder::IsDragLocked() {
    Ref<ObjectFinder> finder = GetInstance();
    return finder && finder->locked;
}

ZORBEL_CLASS_BEGIN(ObjectFinder, "", "ObjectFinder", GameImage)
    ZORBEL_FIELD(locked, zorbel::kPublic)
    ZORBEL_METHOD(GetInstance, zorbel::kPublic)
    ZORBEL_METHOD(IsDragLocked, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterObjectFinder(zorbel::ImageBuilder& b) { b.Add<ObjectFinder>(); }

}  // namespace Game
