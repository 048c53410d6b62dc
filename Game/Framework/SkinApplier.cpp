#include "Game/Framework/SkinApplier.h"

#include "Game/GameImage.h"

namespace Game {

using Managed::OrvanEngine::SpriteRenderer;

void SkinApplier::SetSprite(zorbel::Ref<Managed::OrvanEngine::Sprite> sprite) {
    mainObject->GetComponent<SpriteRenderer>()->set_sprite(sprite);
    secondObject->GetComponent<SpriteRenderer>()->set_sprite(sprite);
}

ZORBEL_CLASS_BEGIN(SkinApplier, "", "SkinApplier", GameImage)
    ZORBEL_FIELD(mainObject, zorbel::kPublic)
    ZORBEL_FIELD(secondObject, zorbel::kPublic)
    ZORBEL_METHOD(SetSprite, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSkinApplier(zorbel::ImageBuilder& b) { b.Add<SkinApplier>(); }

}  // namespace Game
