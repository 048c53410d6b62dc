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
    // Gives both renderer objects the level-body parts they lack; a body whose marker is finished is retired
    // instead. The two entry points are the same call.
    void Prepare();
    void PrepareBody() { Prepare(); }
    void PrepareMain();
    void PrepareSecond();
    // Clears the main object's body counter, shows the marked children of the parent's prefab loader and hides
    // the second object.
    void Retire();

private:
    // The finished flag of the nearest marker above; a body outside any marker raises the null reference.
    bool MarkerFinished();
};

void RegisterSkinApplier(zorbel::ImageBuilder& b);

}  // namespace Game
