// Decorates a level object: a colour fader, and decoration prefabs by game mode loaded from the resources; shows
// and hides its marked children and its root part.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"

namespace Game {

// The markers whose objects PrefabLoader shows and hides among its children.
class ShownChildMarker final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ShownChildMarker, Managed::OrvanEngine::MonoBehaviour)
};
class HiddenChildMarker final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(HiddenChildMarker, Managed::OrvanEngine::MonoBehaviour)
};

// The sprite decoration's component: the decoration takes its owner's sprite.
class SpriteDecoration final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(SpriteDecoration, Managed::OrvanEngine::MonoBehaviour)
};

class PrefabLoader final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PrefabLoader, Managed::OrvanEngine::MonoBehaviour)
    // Read by other scripts (the level kind of a skin); not used here.
    int32_t loaderValue;
    zorbel::Ref<Managed::OrvanEngine::Component> rootPart;

    static constexpr float FaderShowRate = 0.05f;
    static constexpr float FaderRestRate = 0.1f;

    int32_t GetLoaderValue() { return loaderValue; }
    void ShowMarkedChildren();
    void HideMarkedChildren();
    // Activate or deactivate the root part's object; nothing without a root part.
    void ShowRoot();
    void HideRoot();
    void Decorate();
    void Start() { Decorate(); }
    void AddFader();
    void AddSkinnedDecoration();
    void AddSpriteDecoration();
    void AddPlainDecoration();
};

void RegisterPrefabLoader(zorbel::ImageBuilder& b);

}  // namespace Game
