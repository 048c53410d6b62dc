// Sprite effects 72 to 80: the second family's template without shadow settings (variant B), each writing the
// alpha property and then its own settings, on a sprite and on a UI graphic alike.
#pragma once
#include <cstdint>

#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// Carries one setting besides alpha. It derives straight from MonoBehaviour, and what it has in
// common with its siblings comes in through macros and kPolicy, not through an effect base class,
// so each effect is a separate type with its own copy of the shared fields.
class SpriteEffect072 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect072, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float primaryParameter;
    // Members are laid out in declaration order, so a setting moved across this macro or the head
    // macro shifts the offset of the members behind it.
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    // An ordinary method that happens to be called ctor, not a C++ constructor: creating the
    // object in C++ does not by itself run it, so the defaults depend on an explicit call.
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Has the same fields and policy as 72; a distinct type is still needed because ctor and
// WriteProperties are declared per class.
class SpriteEffect073 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect073, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect074 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect074, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect075 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect075, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // Declared ahead of primaryParameter, the same order that 84 and 85 use.
    float parameter9;
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect076 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect076, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect077 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect077, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float parameter26;
    float parameter27;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect078 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect078, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float parameter25;
    // The one integer among the settings of these nine effects, so it holds whole steps and a
    // fraction assigned to it is cut off.
    int32_t parameter28;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect079 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect079, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float parameter29;
    float parameter30;
    float parameter31;
    float parameter32;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect080 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect080, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // A whole Color in one field, where 79 spreads its settings over four separate floats.
    Color tintColor;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Takes the builder by reference: the caller owns it and must keep it alive during the call.
void RegisterSpriteEffects72To80(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
