#include "Game/Framework/SkinApplier.h"

#include "Game/GameImage.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"

namespace Game {

using Managed::OrvanEngine::SpriteRenderer;

void SkinApplier::SetSprite(zorbel::Ref<Managed::OrvanEngine::Sprite> sprite) {
    mainObject->GetComponent<SpriteRenderer>()->set_sprite(sprite);
    secondObject->GetComponent<SpriteRenderer>()->set_sprite(sprite);
}

void SkinApplier::Prepare() { Managed::OrvanEngine::ReportUnsupportedEntryPoint("SkinApplier.Prepare"); }

void SkinApplier::Retire() {
    Managed::OrvanEngine::ReportUnsupportedEntryPoint("SkinApplier.Retire.BodyCounter");
    zorbel::Ref<PrefabLoader> loader = get_transform()->get_parent()->GetComponent<PrefabLoader>();
    if (zorbel::IsNull(loader)) zorbel::RaiseNullReference();
    loader->ShowMarkedChildren();
    secondObject->SetActive(false);
}

ZORBEL_CLASS_BEGIN(SkinApplier, "", "SkinApplier", GameImage)
    ZORBEL_FIELD(mainObject, zorbel::kPublic)
    ZORBEL_FIELD(secondObject, zorbel::kPublic)
    ZORBEL_METHOD(SetSprite, zorbel::kPublic)
    ZORBEL_METHOD(Prepare, zorbel::kPublic)
    ZORBEL_METHOD(Retire, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSkinApplier(zorbel::ImageBuilder& b) { b.Add<SkinApplier>(); }

}  // namespace Game
