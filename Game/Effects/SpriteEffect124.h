// Sprite effect 124 of the third family: two offsets, each fixed or running with the frame time and restarting at
// 0 once it leaves -1 to 1. While only the first runs, a sprite's two offsets go through the renderer's own copy of
// its material, which from then on takes every push. Each enable makes a new default material and sets the texture
// the scene assigns; the disable puts the default back only after a forced material replaced the own one. It pushes
// nothing once it takes a forced material over.
#pragma once

#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

class SpriteEffect124 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect124, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Ref<Texture> texture;
    float offsetX;
    float offsetY;
    bool scrollX;
    float speedX;
    bool scrollY;
    float speedY;
    float runX;
    float runY;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true, .disableAfterForced = true};
    void ctor();
    using Family = PushParametersFamily;
    void Awake() { EffectAwake(*this); }
    void Start() { EffectStart(*this); }
    void RunUpdate() { Update(); }
    void Update() { EffectUpdate(*this); }
    void OnDestroy() { EffectOnDestroy(*this); }
    void OnDisable() { EffectOnDisable(*this); }
    void OnEnable();
    void WriteProperties(PropertyWriter& w);
    // After the pushes, with no target too; not in a frame whose pushes raised.
    void PostStep();
};

void RegisterSpriteEffect124(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
