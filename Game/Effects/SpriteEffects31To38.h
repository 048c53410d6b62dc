// Sprite effects 31 to 38, all of variant A: 31 and 32 run a wrapping timer (32 also writes a tint colour), 33, 37
// and 38 load a texture from the resources, 36 follows the motion of its object, 34 and 35 pass settings through.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectVariantA.h"

namespace Game::Effects {

// The effect's own settings sit between the head and tail macros, which bring in what the effects
// share. The empty policy names none of the options that other effects set, such as a texture path
// or a freeze on a forced material, so the defaults of EffectPolicy apply.
class SpriteEffect031 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect031, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    // Running state rather than a setting: it has to persist from one write to the next, while
    // timerSpeed is the rate.
    float timer;
    float timerSpeed;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    // An ordinary method, not a C++ constructor, so the language does not run it by itself. The
    // fields have no initialisers here and depend on this call for their starting values.
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Repeats the fields of SpriteEffect031 in the same order and adds the tint, but shares no code
// with it through a base of their own: a change to one class does not reach the other.
class SpriteEffect032 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect032, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    float timer;
    float timerSpeed;
    Color tintColor;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 33, 37 and 38 are one component but for their shader and their texture resource.
#define EFFECT_RESOURCE_TEXTURE_CLASS(Class, texture)               \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_VARIANT_A_HEAD                                       \
        Ref<Texture2D> effectTexture;                               \
        float parameter14;                                          \
        float parameter15;                                          \
        float parameter16;                                          \
        float parameter17;                                          \
        EFFECT_OVERRIDE_TAIL_FIELDS                                 \
                                                                    \
        static constexpr EffectPolicy kPolicy{.texturePath = texture}; \
        void ctor();                                                \
        EFFECT_OVERRIDE_MESSAGES                                    \
        void WriteProperties(PropertyWriter& w);                    \
    };

// The second argument goes into kPolicy.texturePath and nowhere else, so the resource is fixed per
// class at compile time, while effectTexture belongs to each instance. The shader, the other
// difference, does not pass through this macro.
EFFECT_RESOURCE_TEXTURE_CLASS(SpriteEffect033, OverrideNames::kEffect033Texture)
EFFECT_RESOURCE_TEXTURE_CLASS(SpriteEffect037, OverrideNames::kEffect037Texture)
EFFECT_RESOURCE_TEXTURE_CLASS(SpriteEffect038, OverrideNames::kEffect038Texture)
#undef EFFECT_RESOURCE_TEXTURE_CLASS

class SpriteEffect034 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect034, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Unlike 31 and 32, this class has a speed but no timer field for it to advance.
class SpriteEffect035 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect035, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float primaryParameter;
    float parameter33;
    float speed;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect036 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect036, MonoBehaviour)
    EFFECT_VARIANT_A_HEAD
    float motionLevel;
    float randomSeed;
    float parameter33;
    float motionDecay;
    float speed;
    EFFECT_OVERRIDE_TAIL_FIELDS
    // Declared after the template's fields.
    Managed::OrvanEngine::Vector3 currentPosition;
    Managed::OrvanEngine::Vector3 lastPosition;

    static constexpr EffectPolicy kPolicy{};
    void ctor();
    // The two hooks below are not marked override, and the other effects here do without them, so
    // a misspelt name or changed signature may go unreported by the compiler. StartStep clears the
    // level whatever ctor() put there; PreStep then brings it up to date before WriteProperties
    // can send it.
    EFFECT_OVERRIDE_MESSAGES
    void StartStep() { motionLevel = 0.0f; }
    // Before the take-over and the gate: the level follows the object even while nothing is written.
    void PreStep() { MotionStep(*this); }
    void WriteProperties(PropertyWriter& w);
};

void RegisterSpriteEffects31To38(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
