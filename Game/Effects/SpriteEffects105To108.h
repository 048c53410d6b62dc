// Sprite effects 105 to 108: the third family's template (switch form A, the first disable). 105 runs a wrapping
// phase and sets a colour, 106 loads a texture from the resources, 107 and 108 push their settings.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// Combines a fixed setting, a moving phase and a colour. The phase makes its WriteProperties
// stateful: a second call with a target steps it again.
class SpriteEffect105 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect105, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    // Carries over from one push to the next; AdvanceWrappingTimer computes the next value from
    // this one and speed.
    float phase;
    float speed;
    Color color;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Its policy names a resource path for the texture, and TextureSlot gives access to the field that
// holds it.
class SpriteEffect106 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect106, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // TextureSlot returns a reference to this field, so an assignment through it replaces the
    // texture held here.
    Ref<Texture2D> texture;
    float propertyC;
    float propertyD;
    float propertyE;
    // The one number of this effect without a default in the constructor.
    float propertyF;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = PushNames::kEffectTexturePathA};
    void ctor();
    EFFECT_PUSH_MESSAGES
    Ref<Texture2D>& TextureSlot() { return texture; }
    // Sends alpha and the four numbers; the texture is not among the pushes.
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect107 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect107, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Three settings pushed unchanged in declaration order; SpriteEffect109 feeds the same shader from
// motion instead.
class SpriteEffect108 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect108, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    float propertyT;
    float propertyB;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects105To108(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
