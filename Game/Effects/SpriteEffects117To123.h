// Sprite effects 117 to 123 of the third family. 117, 120 and 121 push one setting and nothing once they take a
// forced material over, 121 giving a UI graphic its fresh material at the release only when the graphic shows
// none; 118 and 119 load a texture resource and push a colour made with alpha 1 and three settings; 122 runs two
// values as timers in hundredths per second; 123 pushes a colour and one setting and freezes like 117. (124 has a
// file of its own.)
#pragma once

#include "Game/Effects/SpriteEffectReleaseNames.h"
#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// 117 and 120 are one component but for their shader and default; 121 is 120 with its own release.
#define EFFECT_PUSH_SETTING_CLASS(Class, ...)                         \
    class Class final : public MonoBehaviour {                        \
        ZORBEL_CLASS(Class, MonoBehaviour)                            \
        EFFECT_PUSH_HEAD_FIELDS                                       \
        EFFECT_NAME_FIELD                                             \
        float alpha;                                                  \
        float propertyA;                                              \
        EFFECT_PUSH_TAIL_FIELDS                                       \
                                                                      \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false __VA_OPT__(,) __VA_ARGS__}; \
        void ctor();                                                  \
        EFFECT_PUSH_MESSAGES                                          \
        void WriteProperties(PropertyWriter& w);                      \
    };
EFFECT_PUSH_SETTING_CLASS(SpriteEffect117, .freezeOnForced = true)
EFFECT_PUSH_SETTING_CLASS(SpriteEffect120, .freezeOnForced = true)
EFFECT_PUSH_SETTING_CLASS(SpriteEffect121, .freezeOnForced = true, .uiReleaseOnlyWhenBare = true)

// 118 and 119 are one component but for their shader and texture resource. The further fields no operation of
// theirs reads are not declared.
#define EFFECT_GLINT_CLASS(Class, path)                               \
    class Class final : public MonoBehaviour {                        \
        ZORBEL_CLASS(Class, MonoBehaviour)                            \
        EFFECT_PUSH_HEAD_FIELDS                                       \
        EFFECT_NAME_FIELD                                             \
        float alpha;                                                  \
        Ref<Texture2D> texture;                                       \
        float propertyW;                                              \
        float propertyX;                                              \
        Color color;                                                  \
        float propertyA;                                              \
        EFFECT_PUSH_TAIL_FIELDS                                       \
                                                                      \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = path}; \
        void ctor();                                                  \
        EFFECT_PUSH_MESSAGES                                          \
        Ref<Texture2D>& TextureSlot() { return texture; }             \
        void WriteProperties(PropertyWriter& w);                      \
    };
EFFECT_GLINT_CLASS(SpriteEffect118, ReleaseNames::kEffect118TexturePath)
EFFECT_GLINT_CLASS(SpriteEffect119, ReleaseNames::kEffect119TexturePath)
#undef EFFECT_GLINT_CLASS

class SpriteEffect122 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect122, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyG;
    float propertyH;
    float effect122A;
    float effect122B;
    float multiplier;
    bool animateG;
    float speedG;
    bool animateH;
    float speedH;
    float phaseG;
    float phaseH;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect123 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect123, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Color color;
    float effect123A;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects117To123(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
