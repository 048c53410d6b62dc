// Sprite effects 13 to 24: each keeps the template's fields around its own settings and writes them, in its
// own order, into the material in use every frame.
#pragma once
#include <cstdint>

#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// Effects 13, 23 and 24 declare the same settings and an empty policy, so their number and their
// constructor defaults are all that sets them apart.
class SpriteEffect013 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect013, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float floatA;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    // This is an ordinary method, not a C++ constructor: creating the object in C++ does not run
    // it, and the defaults are in place only once something has called it.
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect014 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect014, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Color color;
    // Effect 15 has this value too and sends it to the same property.
    float value1;
    float floatA;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect015 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect015, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float value1;
    float floatA;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect016 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect016, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float value1;
    float value2;
    float value3;
    float value4;
    float value5;
    float value6;
    // The flag gates only the advance. The restart is tested with the flag off too, so a value5 of
    // 7 set by hand becomes 0 at the next PostStep.
    bool animateValue5;
    float value5Speed;
    bool animateValue6;
    // A rate per second, because PostStep multiplies it by the frame's elapsed time; 0 holds the
    // phase still even with its flag on.
    float value6Speed;
    // While this is set, PostStep draws a random number in each call, even when neither phase is
    // animated.
    bool randomizeSpeed;
    // Has an effect only while randomizeSpeed is set. The draw starts at 1, so a maximum of 5
    // keeps the advance at or below the set speed.
    float randomSpeedMax;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
    // Advances the two phases after the writes; above 6.28 a phase starts again at 0.
    void PostStep();
};

class SpriteEffect017 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect017, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Color color;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect018 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect018, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float value1;
    // Held as the complement of what the material gets, as value3 is: to have 0.1 arrive, set 0.9.
    float value2;
    float value3;
    float value4;
    float value5;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
    // Keeps value1 within 0..1 before anything else of the update, also while the gate is off.
    void PreStep();
};

class SpriteEffect019 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect019, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // WriteProperties does not send this field by name; the policy's texturePath names the
    // resource that goes with it.
    Ref<Texture2D> effectTexture;
    float value1;
    float value2;
    float value3;
    float value4;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.texturePath = Names::kStripesTexture};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// The texture stands before alpha here, unlike in effects 19 and 21, and the registration follows
// that order. This is also the one policy among effects 13 to 24 that sets freezeOnForced, the
// flag effect 133 carries to stop its pushes once it takes a forced material over.
class SpriteEffect020 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect020, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    Ref<Texture2D> effectTexture;
    // Sent to the fade property unchanged, so an alpha of 0.25 arrives as 0.25.
    float alpha;
    float floatB;
    float value1;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.freezeOnForced = true, .texturePath = Names::kGradientTexture};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect021 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect021, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Ref<Texture2D> effectTexture;
    // Starts at 0.5, where the field of the same name in effect 19 starts at 64, so settings do
    // not carry over between the two although their fields match.
    float value1;
    float value2;
    float value3;
    float value4;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.texturePath = Names::kSpotsTexture};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect022 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect022, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // Declared and registered ahead of value1 in spite of its number; sorting the fields by number
    // would break the match with the registration.
    float value5;
    float value1;
    float value2;
    float value3;
    float value4;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect023 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect023, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float floatA;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect024 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect024, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float floatA;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// The builder is taken by reference and changed in place; there is no result to check.
void RegisterSpriteEffects13To24(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
