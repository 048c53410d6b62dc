// Sprite effects 97 to 100: the third family's template (switch form A, the first disable). 97 and 100 push one
// setting; 98 and 99 wobble along the built-in curve, 98 at one curve time, 99 at four that start a little apart.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// What it pushes comes straight from its fields, so it keeps no curve and no time.
class SpriteEffect097 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect097, MonoBehaviour)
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

class SpriteEffect098 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect098, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    float speed;
    // Made in StartStep. WriteProperties accepts null here and then skips the curve's property.
    Ref<Managed::OrvanEngine::AnimationCurve> curve;
    // Where the next push samples the curve. It moves on after the sample, stands still while
    // there is no target, and returns to 0 in ResetOnEnable.
    float curveTime;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void ResetOnEnable() { curveTime = 0.0f; }
    void StartStep() { curve = MakeWobbleCurve(); }
    void WriteProperties(PropertyWriter& w);
};

// One curve serves all four samples; only their times set them apart.
class SpriteEffect099 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect099, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    float speed;
    Ref<Managed::OrvanEngine::AnimationCurve> curve;
    float curveTimeA;
    // This time and the two below get their start in ctor and run on through a reset. After steps
    // adding up to 2, ResetOnEnable leaves curveTimeA at 0 and this one at 2.015.
    float curveTimeB;
    float curveTimeC;
    float curveTimeD;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    // Only the first time restarts.
    void ResetOnEnable() { curveTimeA = 0.0f; }
    void StartStep() { curve = MakeWobbleCurve(); }
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect100 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect100, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // Pushed as it is, while alpha is pushed as 1 minus its value.
    float effect100A;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects97To100(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
