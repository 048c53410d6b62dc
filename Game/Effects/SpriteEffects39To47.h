// Sprite effects 39 to 47, all of variant A. 39, 40, 41, 43, 44 and 45 stop writing once they take a forced
// material over (45 also keeps a UI graphic's material at the release); 40 loads the shared effect texture; 42
// wobbles one setting and advances two phases; 46 writes only the template's values and looks its graphic up late;
// 47 can run two values as timers.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectVariantA.h"

namespace Game::Effects {

class SpriteEffect039 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect039, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    float speed;
    float parameter19;
    float parameter20;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.freezeOnForced = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect040 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect040, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    Ref<Texture2D> effectTexture;
    float parameter21;
    float primaryParameter;
    float speed;
    float parameter19;
    float parameter20;
    EFFECT_OVERRIDE_TAIL_FIELDS

    // Start writes the texture through the graphic as cached, with no lookup of its own.
    static constexpr EffectPolicy kPolicy{.freezeOnForced = true, .texturePath = OverrideNames::kSharedEffectTexture};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 41, 43, 44 and 45 write one setting; they differ in their shader and default, and 45 in its UI release.
#define EFFECT_SINGLE_SETTING_CLASS(Class, ...)         \
    class Class final : public MonoBehaviour {          \
        ZORBEL_CLASS(Class, MonoBehaviour)              \
        EFFECT_VARIANT_A_HEAD                           \
        float primaryParameter;                         \
        EFFECT_OVERRIDE_TAIL_FIELDS                     \
                                                        \
        static constexpr EffectPolicy kPolicy{__VA_ARGS__}; \
        void ctor();                                    \
        EFFECT_OVERRIDE_MESSAGES                        \
        void WriteProperties(PropertyWriter& w);        \
    };

EFFECT_SINGLE_SETTING_CLASS(SpriteEffect041, .freezeOnForced = true)
EFFECT_SINGLE_SETTING_CLASS(SpriteEffect043, .freezeOnForced = true)
EFFECT_SINGLE_SETTING_CLASS(SpriteEffect044, .freezeOnForced = true)
EFFECT_SINGLE_SETTING_CLASS(SpriteEffect045, .freezeOnForced = true, .uiReleaseOnlyWhenBare = true)
#undef EFFECT_SINGLE_SETTING_CLASS

class SpriteEffect042 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect042, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float parameter22;
    bool wobbleEnabled;
    float wobbleFrequency;
    float wobble;
    float parameter10;
    float parameter11;
    float parameter12;
    float parameter13;
    float firstPhase;
    float secondPhase;
    bool advanceFirstPhase;
    float firstPhaseSpeed;
    bool advanceSecondPhase;
    float secondPhaseSpeed;
    bool randomStep;
    float randomStepMax;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
    // After the last write, and with no target too; never once the gate stopped the call.
    void PostStep();
};

// The lookups of OnEnable, OnDisable and OnDestroy are left out: its OnDestroy does nothing at all.
class SpriteEffect046 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect046, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.silentDestroy = true, .lateUiLookup = true};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect047 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect047, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float parameter10;
    float parameter11;
    float parameter23;
    float parameter24;
    float parameterScale;
    bool animateParameter10;
    float parameter10Rate;
    bool animateParameter11;
    float parameter11Rate;
    float parameter10Timer;
    float parameter11Timer;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects39To47(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
