// Sprite effects 90 to 96 of the third family. 90, 91 and 94 load a texture from the resources and push four
// settings (91 guards its enable on a UI graphic); 92 and 93 load a texture, push alpha itself in an order that
// depends on the path and stop pushing once a forced material took over; 95 pushes four complements; 96 one
// setting.
#pragma once

#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// 90, 91 and 94 are one component but for their shader, texture path, property C default and 91's guards.
#define EFFECT_TEXTURE_FOUR_CLASS(Class, path, guards)               \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_PUSH_HEAD_FIELDS                                     \
        EFFECT_NAME_FIELD                                           \
        float alpha;                                                \
        Ref<Texture2D> texture;                                     \
        float propertyC;                                            \
        float propertyD;                                            \
        float propertyE;                                            \
        float propertyF;                                            \
        EFFECT_PUSH_TAIL_FIELDS                                     \
                                                                    \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = path, .uiEnableGuards = guards}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        Ref<Texture2D>& TextureSlot() { return texture; }           \
        void WriteProperties(PropertyWriter& w);                    \
    };

EFFECT_TEXTURE_FOUR_CLASS(SpriteEffect090, PushNames::kEffectTexturePathA, false)
EFFECT_TEXTURE_FOUR_CLASS(SpriteEffect091, PushNames::kEffectTexturePathA, true)
EFFECT_TEXTURE_FOUR_CLASS(SpriteEffect094, PushNames::kEffect094TexturePath, false)
#undef EFFECT_TEXTURE_FOUR_CLASS

// 92 and 93 are one component but for their shader; their texture is declared before alpha.
#define EFFECT_FROZEN_TEXTURE_CLASS(Class)                          \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_PUSH_HEAD_FIELDS                                     \
        EFFECT_NAME_FIELD                                           \
        Ref<Texture2D> texture;                                     \
        float alpha;                                                \
        float propertyB;                                            \
        float propertyQ;                                            \
        EFFECT_PUSH_TAIL_FIELDS                                     \
                                                                    \
        static constexpr EffectPolicy kPolicy{                      \
            .shadowAndBlend = false, .freezeOnForced = true, .texturePath = PushNames::kEffectTexturePathB}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        Ref<Texture2D>& TextureSlot() { return texture; }           \
        void WriteProperties(PropertyWriter& w);                    \
    };

EFFECT_FROZEN_TEXTURE_CLASS(SpriteEffect092)
EFFECT_FROZEN_TEXTURE_CLASS(SpriteEffect093)
#undef EFFECT_FROZEN_TEXTURE_CLASS

class SpriteEffect095 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect095, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float effect095E;
    float effect095A;
    float effect095B;
    float effect095C;
    float effect095D;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect096 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect096, MonoBehaviour)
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

void RegisterSpriteEffects90To96(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
