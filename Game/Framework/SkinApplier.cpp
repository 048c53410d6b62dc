/*
 * Dresses a two-part body and gives it its level parts. Prepare handles the main object before the
 * second, and both steps ask the spawner above whether it is done. If it is, the main step ends in
 * Retire and the second step adds nothing.
 */
#include "Game/Framework/SkinApplier.h"

#include "Game/GameImage.h"
#include "Game/Mechanics/LevelBodyKinds.h"
#include "Game/Mechanics/ObjectSpawner.h"
#include "Game/Mechanics/PrefabLoader.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::SpriteRenderer;

void SkinApplier::SetSprite(zorbel::Ref<Managed::OrvanEngine::Sprite> sprite) {
    mainObject->GetComponent<SpriteRenderer>()->set_sprite(sprite);
    secondObject->GetComponent<SpriteRenderer>()->set_sprite(sprite);
}

void SkinApplier::Prepare() {
    PrepareMain();
    PrepareSecond();
}

bool SkinApplier::MarkerFinished() {
    zorbel::Ref<ObjectSpawner> marker = GetComponentInParent<ObjectSpawner>();
    if (zorbel::IsNull(marker)) zorbel::RaiseNullReference();
    return marker->IsDone();
}

void SkinApplier::PrepareMain() {
    // An object that already carries either of these kinds is left untouched; the marker is not
    // asked, so Retire is not reached from here.
    if (!zorbel::IsNull(mainObject->GetComponent<LevelBodyKindA>()) || !zorbel::IsNull(mainObject->GetComponent<LevelBodyKindB>()))
        return;
    zorbel::Ref<LevelBodyKindC> first = mainObject->AddComponent<LevelBodyKindC>();
    zorbel::Ref<LevelBodyKindD> second = mainObject->AddComponent<LevelBodyKindD>();
    second->amountA = 1.0f;
    second->amountB = 1.0f;
    second->amountC = 0.4f;
    // Both parts have been added by this point either way; a finished marker only replaces setting
    // the 0.75 amount with Retire.
    if (MarkerFinished())
        Retire();
    else
        first->amount = 0.75f;
}

void SkinApplier::PrepareSecond() {
    if (MarkerFinished()) return;
    if (zorbel::IsNull(secondObject->GetComponent<LevelBodyKindE>())) secondObject->AddComponent<LevelBodyKindF>();
}

void SkinApplier::Retire() {
    // A body without a counter has none to clear; the rest of the retirement still runs.
    if (zorbel::Ref<LevelBodyKindB> counted = mainObject->GetComponent<LevelBodyKindB>()) counted->counter = 0;
    // The loader must sit on the direct parent, while the spawner is searched for further up. A
    // missing loader raises before the second object is hidden.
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
    ZORBEL_METHOD(PrepareBody, zorbel::kPublic)
    ZORBEL_METHOD(PrepareMain, zorbel::kPublic)
    ZORBEL_METHOD(PrepareSecond, zorbel::kPublic)
    ZORBEL_METHOD(Retire, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterSkinApplier(zorbel::ImageBuilder& b) { b.Add<SkinApplier>(); }

}  // namespace Game
