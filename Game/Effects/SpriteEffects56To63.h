// Sprite effects 56 to 63, all of variant A. 56 runs a timer that restarts above 100 and stops writing once it
// takes an override material over; 57 to 60 write one setting, 57 and 58 installing their fresh material on a UI
// graphic at the release only when the graphic shows none; 61 drives its primary parameter by a six-key curve;
// 62 runs two values on timers that restart beyond -1 to 1, and puts the default back at a disable only after an
// override replaced its own material; 63 loads the shared effect texture and writes five settings.
#pragma once

#include "Game/Effects/SpriteEffectReleaseNames.h"
#include "Game/Effects/SpriteEffectVariantA.h"
#include "Managed/Engine/CoreModule/Curves.h"

namespace Game::Effects {

class SpriteEffect056 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect056, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    Color tintColor;
    float parameter25;
    float timer;
    float timerSpeed;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.freezeOnForced = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 57 to 60 are one component but for their shader and default; 57 and 58 differ in their release on a UI graphic.
#define EFFECT_RELEASE_SETTING_CLASS(Class, ...)                      \
    class Class final : public MonoBehaviour {                        \
        ZORBEL_CLASS(Class, MonoBehaviour)                            \
        EFFECT_VARIANT_A_HEAD                                         \
        float primaryParameter;                                       \
        EFFECT_OVERRIDE_TAIL_FIELDS                                   \
                                                                      \
        static constexpr EffectPolicy kPolicy{__VA_ARGS__};           \
        void ctor();                                                  \
        EFFECT_OVERRIDE_MESSAGES                                      \
        void WriteProperties(PropertyWriter& w);                      \
    };
EFFECT_RELEASE_SETTING_CLASS(SpriteEffect057, .uiReleaseOnlyWhenBare = true)
EFFECT_RELEASE_SETTING_CLASS(SpriteEffect058, .uiReleaseOnlyWhenBare = true)
EFFECT_RELEASE_SETTING_CLASS(SpriteEffect059)
EFFECT_RELEASE_SETTING_CLASS(SpriteEffect060)
#undef EFFECT_RELEASE_SETTING_CLASS

class SpriteEffect061 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect061, MonoBehaviour)
    EFFECT_OVERRIDE_HEAD_FIELDS
    EFFECT_OVERRIDE_SHADOW_FIELDS
    // Declared before the shader name.
    Ref<Texture2D> effectTexture;
    EFFECT_NAME_FIELD
    float alpha;
    float primaryParameter;
    float parameter15;
    bool useCurve;
    Ref<Managed::OrvanEngine::AnimationCurve> curve;
    float curveSpeed;
    float parameter16;
    float parameter17;
    float parameter18;
    float curveTime;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.texturePath = ReleaseNames::kEffect061Texture};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
    // After the texture write of Start: an error there leaves the curve as it was.
    void StartStep();
};

class SpriteEffect062 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect062, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    Ref<Texture2D> effectTexture;
    float parameter10;
    float parameter11;
    float parameter41;
    float parameter42;
    bool animateParameter10;
    float parameter10Rate;
    bool animateParameter11;
    float parameter11Rate;
    float parameter10Timer;
    float parameter11Timer;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.texturePath = ReleaseNames::kEffect062Texture, .disableAfterForced = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
    // After the writes, on every call past the gate, with no target too.
    void PostStep();
};

class SpriteEffect063 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect063, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    Ref<Texture2D> effectTexture;
    float parameter21;
    float primaryParameter;
    float speed;
    float parameter19;
    float parameter20;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.texturePath = OverrideNames::kSharedEffectTexture};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects56To63(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
