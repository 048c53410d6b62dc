// Sprite effects 64 to 71: 64 to 68 are variant A, 69 to 71 variant B. 64 loads a texture of its own and never
// lets its parameter 15 reach the shader as exactly 1; 71 loads the shared effect texture and writes it into the
// renderer's material at Start; 70 carries a tint colour; 69 writes only the alpha and looks its graphic up late;
// 65 to 68 pass settings through.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectVariantA.h"
#include "Game/Effects/SpriteEffects81To89.h"

namespace Game::Effects {

class SpriteEffect064 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect064, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    Ref<Texture2D> effectTexture;
    float parameter14;
    float parameter15;
    float parameter16;
    float parameter17;
    Color firstColor;
    Color secondColor;
    EFFECT_OVERRIDE_TAIL_FIELDS

    // Start writes the texture through the graphic as cached, with no lookup of its own.
    static constexpr EffectPolicy kPolicy{.texturePath = OverrideNames::kEffect064Texture};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 65 and 68 are one component but for their shader.
#define EFFECT_TWO_SETTING_CLASS(Class)                 \
    class Class final : public MonoBehaviour {          \
        ZORBEL_CLASS(Class, MonoBehaviour)              \
        EFFECT_VARIANT_A_HEAD                           \
        float primaryParameter;                         \
        float parameter35;                              \
        EFFECT_OVERRIDE_TAIL_FIELDS                     \
                                                        \
        static constexpr EffectPolicy kPolicy{};        \
        void ctor();                                    \
        EFFECT_OVERRIDE_MESSAGES                        \
        void WriteProperties(PropertyWriter& w);        \
    };

EFFECT_TWO_SETTING_CLASS(SpriteEffect065)
EFFECT_TWO_SETTING_CLASS(SpriteEffect068)
#undef EFFECT_TWO_SETTING_CLASS

class SpriteEffect066 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect066, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect067 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect067, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    float parameter36;
    float parameter37;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// No settings of its own; the lookups of OnEnable, OnDisable and OnDestroy are left out (its OnDestroy does
// nothing at all).
class SpriteEffect069 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect069, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .silentDestroy = true, .lateUiLookup = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect070 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect070, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    Color tintColor;
    float primaryParameter;
    float parameter34;
    float speed;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect071 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect071, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    Ref<Texture2D> effectTexture;
    float parameter21;
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{
        .shadowAndBlend = false, .texturePath = OverrideNames::kSharedEffectTexture, .startOnRenderer = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects64To71(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
