// A board skin's loader: the level kind it belongs to and the component whose object it shows and hides.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class PrefabLoader final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PrefabLoader, Managed::OrvanEngine::MonoBehaviour)
    // A level-kind value.
    int32_t kind;
    zorbel::Ref<Managed::OrvanEngine::Component> target;

    // Activate or deactivate the target's object; nothing without a target.
    void ShowTarget();
    void HideTarget();
};

void RegisterPrefabLoader(zorbel::ImageBuilder& b);

}  // namespace Game
