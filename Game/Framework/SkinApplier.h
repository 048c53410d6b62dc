// Puts one sprite on both renderer objects of a skinned body.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"

namespace Game {

class SkinApplier final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SkinApplier, Managed::OrvanEngine::MonoBehaviour)
    zorbel::Ref<Managed::OrvanEngine::GameObject> mainObject;
    zorbel::Ref<Managed::OrvanEngine::GameObject> secondObject;

    // The main object first, then the second.
    void SetSprite(zorbel::Ref<Managed::OrvanEngine::Sprite> sprite);
    // The body parts a skinned body needs are not built yet: logged once.
    void Prepare();
    // Shows the marked children of the parent's prefab loader and hides the second object (the body counter's
    // reset is not built yet: logged once).
    void Retire();
};

void RegisterSkinApplier(zorbel::ImageBuilder& b);

}  // namespace Game
