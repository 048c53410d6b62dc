/*
 * Dresses an object with children cloned from resource prefabs, chosen by game variant, and
 * switches marked children and a root part on or off. Decorate leads the work: it adds a fader in
 * any variant, then a skinned clone in variant C, or a sprite clone and a plain one in variant A.
 * The skinned and sprite clones take the sprite that this object's own SpriteRenderer holds at
 * that moment, so it has to be set beforehand.
 */
#include "Game/Mechanics/PrefabLoader.h"

#include "Game/Framework/ColorFader.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/SkinApplier.h"
#include "Game/GameImage.h"
#include "Game/Mechanics/MechanicsSingletons.h"
#include "Game/Mechanics/Spawners.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::Resources;
using Managed::OrvanEngine::SpriteRenderer;

namespace {
// Clones the prefab at a resource path under the owner and makes the clone its child; a path that loads nothing
// raises the clone's argument error.
Ref<GameObject> CloneResourceUnder(Ref<Managed::OrvanEngine::Transform> owner, const char* path) {
    Ref<GameObject> prefab = Resources::Load<GameObject>(Lit(path));
    Ref<GameObject> clone = Managed::OrvanEngine::Object::Instantiate<GameObject>(prefab, owner);
    clone->get_transform()->SetParent(owner);
    return clone;
}

// Markers on its own object do not count.
template<class Marker>
void SetMarkedChildrenActive(PrefabLoader& loader, bool active) {
    Ref<GameObject> own = loader.get_gameObject();
    // Passing true includes inactive children; without it ShowMarkedChildren could not find the
    // ones it has to switch on. The search also covers the loader's own object, hence the
    // comparison below.
    Ref<Managed::System::Array<Ref<Marker>>> marked = loader.GetComponentsInChildren<Marker>(true);
    for (int32_t i = 0; i < marked->get_Length(); ++i) {
        Ref<GameObject> object = (*marked)[i]->get_gameObject();
        // Switching off the own object would take the loader and its whole subtree out of the
        // scene.
        if (object != own) object->SetActive(active);
    }
}
}  // namespace

void PrefabLoader::ShowMarkedChildren() { SetMarkedChildrenActive<ShownChildMarker>(*this, true); }

// Not the reverse of ShowMarkedChildren: the two look for different markers, so a child needs both
// to be switched by both.
void PrefabLoader::HideMarkedChildren() { SetMarkedChildrenActive<HiddenChildMarker>(*this, false); }

void PrefabLoader::ShowRoot() {
    // A loader without a root part is valid, and the call then does nothing.
    if (rootPart != nullptr) rootPart->get_gameObject()->SetActive(true);
}

void PrefabLoader::HideRoot() {
    if (rootPart != nullptr) rootPart->get_gameObject()->SetActive(false);
}

void PrefabLoader::Decorate() {
    // Repeating Decorate adds no second fader, but it does clone the variant's decorations again.
    AddFader();
    // Variant C is tested first, so it wins if both flags are set; with neither, the object gets
    // the fader alone.
    if (GameSettings::IsVariantC()) {
        AddSkinnedDecoration();
    } else if (GameSettings::IsVariantA()) {
        AddSpriteDecoration();
        AddPlainDecoration();
    }
}

void PrefabLoader::AddFader() {
    // A fader that is already there keeps its own rates and is not restarted.
    if (GetComponent<ColorFader>()) return;
    Ref<ColorFader> fader = get_gameObject()->AddComponent<ColorFader>();
    fader->Restart();
    fader->showRate = FaderShowRate;
    fader->restRate = FaderRestRate;
    fader->startTransparent = true;
}

void PrefabLoader::AddSkinnedDecoration() {
    // Hiding comes before cloning, so the search cannot reach into the new clone and switch off
    // marked parts of it.
    HideMarkedChildren();
    Ref<GameObject> clone = CloneResourceUnder(get_transform(), ResourcePaths::SkinnedDecorationPrefab);
    // Relies on the prefab carrying a SkinApplier at its root and on this object having a
    // SpriteRenderer; neither is tested.
    clone->GetComponent<SkinApplier>()->SetSprite(GetComponent<SpriteRenderer>()->get_sprite());
}

void PrefabLoader::AddSpriteDecoration() {
    Ref<GameObject> clone = CloneResourceUnder(get_transform(), ResourcePaths::SpriteDecorationPrefab);
    TimedPrefabSpawner::SetSprite(clone->GetComponent<SpriteDecoration>(), GetComponent<SpriteRenderer>()->get_sprite());
}

void PrefabLoader::AddPlainDecoration() { CloneResourceUnder(get_transform(), ResourcePaths::PlainDecorationPrefab); }

ZORBEL_CLASS_BEGIN(ShownChildMarker, "", "ShownChildMarker", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(HiddenChildMarker, "", "HiddenChildMarker", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteDecoration, "", "SpriteDecoration", GameImage)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(PrefabLoader, "", "PrefabLoader", GameImage)
    ZORBEL_FIELD(loaderValue, zorbel::kPublic)
    ZORBEL_FIELD(rootPart, zorbel::kPublic)
    ZORBEL_METHOD(GetLoaderValue, zorbel::kPublic)
    ZORBEL_METHOD(ShowMarkedChildren, zorbel::kPublic)
    ZORBEL_METHOD(HideMarkedChildren, zorbel::kPublic)
    ZORBEL_METHOD(ShowRoot, zorbel::kPublic)
    ZORBEL_METHOD(HideRoot, zorbel::kPublic)
    ZORBEL_METHOD(Decorate, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(AddFader, zorbel::kPublic)
    ZORBEL_METHOD(AddSkinnedDecoration, zorbel::kPublic)
    ZORBEL_METHOD(AddSpriteDecoration, zorbel::kPublic)
    ZORBEL_METHOD(AddPlainDecoration, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterPrefabLoader(zorbel::ImageBuilder& b) {
    b.Add<ShownChildMarker>();
    b.Add<HiddenChildMarker>();
    b.Add<SpriteDecoration>();
    b.Add<PrefabLoader>();
}

}  // namespace Game
