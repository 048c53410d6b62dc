#include "Game/Mechanics/Hazard.h"

#include "Game/Flow/GameDirector.h"
#include "Game/Framework/GameRoot.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Transform;

void Hazard::DestroyAttached() {
    if (attached == nullptr) return;
    Managed::OrvanEngine::Object::Destroy(attached);
    attached = nullptr;
}

void Hazard::Release() {
    if (releaseAttached) DestroyAttached();
    if (attached == nullptr) Respawn();
}

void Hazard::RespawnWithKind(int32_t newKind) {
    kind = newKind;
    DestroyAttached();
    Respawn();
}

void Hazard::Respawn() {
    Ref<GameObject> original = GetPrefab();
    if (carrier == nullptr || original == nullptr) return;
    carrier->SetActive(true);
    Ref<Transform> place = carrier->get_transform();
    Ref<GameObject> clone = zorbel::Cast<GameObject>(
        Managed::OrvanEngine::Object::Instantiate(Ref<Managed::OrvanEngine::Object>(original), place->get_position(),
            place->get_rotation()));
    attached = clone;
    clone->get_transform()->set_localScale(place->get_localScale());
    clone->get_transform()->SetParent(get_transform());
    carrier->SetActive(false);
}

void DelayedMoverBase::DelayedStart() { Invoke(Lit(StartMethod), startDelay); }

void DelayedMoverBase::StartMoving() { Release(); }

Ref<DelayedMover> DelayedMover::Find() {
    Ref<GameObject> root = GameRoot::Find();
    if (root == nullptr) return nullptr;
    return root->GetComponentInChildren<DelayedMover>(false);
}

void DelayedMover::Begin() {
    if (GameDirector::IsFirstLevelNumber() && !GameSettings::get_Instance()->editorMode)
        DestroyAttached();
    else
        DelayedStart();
}

ZORBEL_CLASS_BEGIN(Hazard, "", "Hazard", GameImage)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(prefab, zorbel::kPublic)
    ZORBEL_FIELD(carrier, zorbel::kPublic)
    ZORBEL_FIELD(attached, zorbel::kPublic)
    ZORBEL_FIELD(releaseAttached, zorbel::kPublic)
    ZORBEL_METHOD(DestroyAttached, zorbel::kPublic)
    ZORBEL_METHOD(Release, zorbel::kPublic)
    ZORBEL_METHOD(RespawnWithKind, zorbel::kPublic)
    ZORBEL_METHOD(Respawn, zorbel::kPublic)
    ZORBEL_METHOD(GetPrefab, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedMoverBase, "", "DelayedMoverBase", GameImage)
    ZORBEL_FIELD(startDelay, zorbel::kPublic)
    ZORBEL_METHOD(DelayedStart, zorbel::kPublic)
    ZORBEL_METHOD(StartMoving, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(DelayedMover, "", "DelayedMover", GameImage)
    ZORBEL_METHOD(Find, zorbel::kPublic)
    ZORBEL_METHOD(Begin, zorbel::kPublic)
    ZORBEL_METHOD(RemoveAttached, zorbel::kPublic)
    ZORBEL_METHOD(ReleaseAttached, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterHazards(zorbel::ImageBuilder& b) {
    b.Add<Hazard>();
    b.Add<DelayedMoverBase>();
    b.Add<DelayedMover>();
}

}  // namespace Game
