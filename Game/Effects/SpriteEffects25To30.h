// Sprite effects 25 to 30: the second family's template with shadow settings (variant A). 25 and 26 wobble a
// shader value along the built-in curve over time, 30 runs a wrapping timer, the others pass settings through.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectVariantA.h"

namespace Game::Effects {

// Combines three steps that rely on one another: StartStep makes the curve, ResetOnEnable rewinds
// the timer, and WriteProperties samples the one with the other.
class SpriteEffect025 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect025, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    float speed;
    // Managed reference, null until something assigns it, so WriteProperties checks it before use.
    Ref<Managed::OrvanEngine::AnimationCurve> curve;
    float timer;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void ResetOnEnable() { timer = 0.0f; }
    // Replaces whatever curve the field held, so one assigned earlier through the public field
    // does not survive this step.
    void StartStep() { curve = MakeWobbleCurve(); }
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect026 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect026, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    float speed;
    Ref<Managed::OrvanEngine::AnimationCurve> curve;
    float timer;
    // Example of the changed spacing: if timer has reached 2, this one is at about 2.015. After a
    // re-enable timer is 0 and this is still 2.015, so the gap has grown from 0.015 to about 2.
    float secondTimer;
    float thirdTimer;
    float fourthTimer;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    // Only the first time restarts: the other three keep theirs, so the spacing changes after a re-enable.
    void ResetOnEnable() { timer = 0.0f; }
    void StartStep() { curve = MakeWobbleCurve(); }
    void WriteProperties(PropertyWriter& w);
};

// Adds a single float to variant A and keeps no state between frames.
class SpriteEffect027 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect027, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float effectValue;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect028 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect028, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float parameter3;
    float parameter4;
    float parameter5;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Has the primaryParameter and speed of 025 without curve or timer, so any motion has to come from
// the shader.
class SpriteEffect029 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect029, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    float speed;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Gives no ResetOnEnable, unlike 025 and 026, so the class itself does not rewind its timer when
// enabled again.
class SpriteEffect030 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect030, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    float timer;
    // Handed to AdvanceWrappingTimer with the timer; the shader sees only its effect on the timer
    // value.
    float timerSpeed;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects25To30(zorbel::ImageBuilder& b);

}  // namespace Game::Effects

