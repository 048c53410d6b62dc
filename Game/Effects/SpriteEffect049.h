// Sprite effect 49, of variant A: two settings that can each run as a value that restarts at 0 beyond -1 to 1.
// While only the first runs, a sprite's writes go through the renderer's own copy of its material, which from
// then on takes every write. Each enable makes a new default material and sets the texture the scene assigns;
// the disable puts the default back only after a forced material replaced the own one. It stops writing once it
// takes a forced material over.
#pragma once

#include "Game/Effects/SpriteEffectVariantA.h"

namespace Game::Effects {

class SpriteEffect049 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect049, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    Ref<Texture> effectTexture;
    float parameter10;
    float parameter11;
    bool animateParameter10;
    float parameter10Rate;
    bool animateParameter11;
    float parameter11Rate;
    float parameter10Timer;
    float parameter11Timer;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.freezeOnForced = true, .disableAfterForced = true};
    void ctor();
    using Family = OverrideMaterialFamily;
    void Awake() { EffectAwake(*this); }
    void OnEnable();
    void Start() { EffectStart(*this); }
    void Update() { ApplyEffect(); }
    void ApplyEffect() { EffectUpdate(*this); }
    void OnDisable() { EffectOnDisable(*this); }
    void OnDestroy() { EffectOnDestroy(*this); }
    void WriteProperties(PropertyWriter& w);
    // After the writes, on every call past the gate, with no target too.
    void PostStep();
};

void RegisterSpriteEffect049(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
