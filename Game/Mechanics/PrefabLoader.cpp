#include "Game/Mechanics/PrefabLoader.h"

#include "Game/GameImage.h"

namespace Game {

void PrefabLoader::ShowTarget() {
    if (target != nullptr) target->get_gameObject()->SetActive(true);
}

void PrefabLoader::HideTarget() {
    if (target != nullptr) target->get_gameObject()->SetActive(false);
}

ZORBEL_CLASS_BEGIN(PrefabLoader, "", "PrefabLoader", GameImage)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(target, zorbel::kPublic)
    ZORBEL_METHOD(ShowTarget, zorbel::kPublic)
    ZORBEL_METHOD(HideTarget, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPrefabLoader(zorbel::ImageBuilder& b) { b.Add<PrefabLoader>(); }

}  // namespace Game
