// Sprite effects 133 to 141 of the third family. 133 advances a phase that restarts above 100 and pushes nothing
// once it takes a forced material over; 134 to 137 push one setting, 134 and 135 giving a UI graphic their fresh
// material at the release only when the graphic shows none; 138 drives property A by a six-key curve with given
// slopes; 139 runs two offsets that restart beyond -1 to 1 and puts the default back at a disable only after a
// forced material replaced its own; 140 and 141 load texture resources, 141 keeping property D off exactly 1.
#pragma once

#include "Game/Effects/SpriteEffectReleaseNames.h"
#include "Game/Effects/SpriteEffectTemplate.h"
#include "Managed/Engine/CoreModule/Curves.h"

namespace Game::Effects {

class SpriteEffect133 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect133, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Color color;
    float propertyK;
    float phaseL;
    float speedL;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 134 to 137 are one component but for their shader and default; 134 and 135 differ in their release.
#define EFFECT_PLAIN_SETTING_CLASS(Class, ...)                        \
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
EFFECT_PLAIN_SETTING_CLASS(SpriteEffect134, .uiReleaseOnlyWhenBare = true)
EFFECT_PLAIN_SETTING_CLASS(SpriteEffect135, .uiReleaseOnlyWhenBare = true)
EFFECT_PLAIN_SETTING_CLASS(SpriteEffect136)
EFFECT_PLAIN_SETTING_CLASS(SpriteEffect137)
#undef EFFECT_PLAIN_SETTING_CLASS

class SpriteEffect138 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect138, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    // Declared before the shader name.
    Ref<Texture2D> texture;
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    float propertyD;
    bool useCurve;
    Ref<Managed::OrvanEngine::AnimationCurve> curve;
    float speed;
    float propertyE;
    float propertyF;
    float effect138A;
    float curveTime;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = ReleaseNames::kEffect138TexturePath};
    void ctor();
    EFFECT_PUSH_MESSAGES
    Ref<Texture2D>& TextureSlot() { return texture; }
    void WriteProperties(PropertyWriter& w);
    // After the texture write of Start, which goes on without a target: an error there leaves the curve as it was.
    void StartStep();
};

class SpriteEffect139 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect139, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Ref<Texture2D> texture;
    float offsetX;
    float offsetY;
    float effect139A;
    float propertyQ;
    bool scrollX;
    float speedX;
    bool scrollY;
    float speedY;
    float runX;
    float runY;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{
        .shadowAndBlend = false, .texturePath = ReleaseNames::kEffect139TexturePath, .disableAfterForced = true};
    void ctor();
    EFFECT_PUSH_MESSAGES
    Ref<Texture2D>& TextureSlot() { return texture; }
    void WriteProperties(PropertyWriter& w);
    // After the pushes, with no target too; not in a frame whose pushes raised.
    void PostStep();
};

class SpriteEffect140 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect140, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Ref<Texture2D> texture;
    float propertyU;
    float propertyA;
    float propertyB;
    float propertyI;
    float propertyJ;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = PushNames::kEffectTexturePathC};
    void ctor();
    EFFECT_PUSH_MESSAGES
    Ref<Texture2D>& TextureSlot() { return texture; }
    void WriteProperties(PropertyWriter& w);
};

// The further fields no operation of this effect reads are not declared.
class SpriteEffect141 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect141, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    Ref<Texture2D> texture;
    float propertyC;
    float propertyD;
    float propertyE;
    float propertyF;
    Color colorA;
    Color colorB;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = ReleaseNames::kEffect141TexturePath};
    void ctor();
    EFFECT_PUSH_MESSAGES
    Ref<Texture2D>& TextureSlot() { return texture; }
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects133To141(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
