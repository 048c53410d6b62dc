// Sprite effects 48 and 50 to 55, all of variant A. All but 54 stop writing once they take a forced material over.
// 48 carries a tint; 50 to 53 point-sample their sprite's texture, 50 writing its setting before the shadow block
// and its alpha uncomplemented on a UI graphic; 54 loads a texture resource and goes on driving a forced
// material; 55 runs a timer that restarts above 100. (49 has a file of its own.)
#pragma once

#include "Game/Effects/SpriteEffectSamplingNames.h"
#include "Game/Effects/SpriteEffectVariantA.h"

namespace Game::Effects {

class SpriteEffect048 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect048, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    Color tintColor;
    float parameter38;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.freezeOnForced = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect050 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect050, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float parameter25;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.freezeOnForced = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 51 and 52 are one component but for their shader.
#define EFFECT_THREE_SAMPLED_CLASS(Class)                            \
    class Class final : public MonoBehaviour {                       \
        ZORBEL_CLASS(Class, MonoBehaviour)                           \
        EFFECT_VARIANT_A_HEAD                                        \
        float parameter9;                                            \
        float parameter25;                                           \
        float parameter39;                                           \
        EFFECT_OVERRIDE_TAIL_FIELDS                                  \
                                                                     \
        static constexpr EffectPolicy kPolicy{.freezeOnForced = true}; \
        void ctor();                                                 \
        EFFECT_OVERRIDE_MESSAGES                                     \
        void WriteProperties(PropertyWriter& w);                     \
    };
EFFECT_THREE_SAMPLED_CLASS(SpriteEffect051)
EFFECT_THREE_SAMPLED_CLASS(SpriteEffect052)
#undef EFFECT_THREE_SAMPLED_CLASS

class SpriteEffect053 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect053, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float parameter9;
    float parameter39;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.freezeOnForced = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect054 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect054, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    Ref<Texture2D> effectTexture;
    float parameter14;
    float parameter15;
    float parameter16;
    float parameter17;
    EFFECT_OVERRIDE_TAIL_FIELDS

    // Start writes the texture through the graphic as cached, with no lookup of its own.
    static constexpr EffectPolicy kPolicy{.texturePath = SamplingNames::kEffect054Texture};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect055 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect055, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float parameter40;
    float parameter25;
    float timer;
    float timerSpeed;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.freezeOnForced = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects48To55(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
