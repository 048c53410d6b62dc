// Sprite effects 1 to 12: each keeps the template's fields around its own settings and writes them, in its
// own order, into the material in use every frame.
#pragma once
#include <cstdint>

#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// The only effect in this header without EFFECT_SHADOW_FIELDS, which its kPolicy matches with
// shadowAndBlend set to false. Here alpha follows the colours, while from 003 onwards it comes
// before the effect's own settings.
class SpriteEffect001 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect001, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_NAME_FIELD
    Color color1;
    Color color2;
    Color color3;
    Color color4;
    float alpha;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .silentDestroy = true};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// The settings of 001 plus the shadow fields, so shadowAndBlend keeps its default. 001 and 002 are
// the two classes here that set silentDestroy.
class SpriteEffect002 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect002, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    Color color1;
    Color color2;
    Color color3;
    Color color4;
    float alpha;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.silentDestroy = true};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Empty braces leave each EffectPolicy member at its default. Most classes below do the same, so a
// changed default reaches them all.
class SpriteEffect003 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect003, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Color color;
    float floatA;
    // Sits between floatA and floatB and, unlike them, gets no default from ctor.
    float value1;
    float floatB;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// The only effect in this header that holds a texture. Its kPolicy supplies the resource path, so
// the path is fixed at compile time for the whole class and is not a setting of one component.
class SpriteEffect004 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect004, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Ref<Texture2D> effectTexture;
    float value1;
    float floatA;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.texturePath = Names::kNoiseTexture};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Has the same fields as 006 but stays a separate class, because shader and floatA default are
// chosen in each ctor.
class SpriteEffect005 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect005, MonoBehaviour)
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

// Its floatA starts at 1, against 4 in 005.
class SpriteEffect006 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect006, MonoBehaviour)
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

// Two floats under property names of its own; it shares neither FloatA nor FloatC with its
// neighbours.
class SpriteEffect007 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect007, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float value1;
    float value2;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect008 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect008, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float floatC;
    // Fixed at 32 bits and sent as an integer. ctor gives it no default.
    int32_t intValue;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect009 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect009, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // The four values are stored the opposite way round from what the shader receives:
    // WriteProperties sends 1 minus each, so a stored 0.2 arrives as 0.8. Code that sets them from
    // a shader value has to invert it first.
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

// The colour is its only setting besides alpha, and starts as opaque cyan.
class SpriteEffect010 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect010, MonoBehaviour)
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

// floatD stands between value1 and value2, and the registration block repeats this order.
class SpriteEffect011 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect011, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float value1;
    float floatD;
    float value2;
    float value3;
    Color color;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Has three plain floats, of which value1 starts below zero and the other two above.
class SpriteEffect012 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect012, MonoBehaviour)
    EFFECT_HEAD_FIELDS
    EFFECT_SHADOW_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float value1;
    float value2;
    float value3;
    EFFECT_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Takes the builder by reference, so the twelve classes are added to the caller's own image.
void RegisterSpriteEffects1To12(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
