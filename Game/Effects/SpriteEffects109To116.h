// Sprite effects 109 to 116 of the third family. 109 follows the motion of its object with effect 108's shader;
// 110, 111 and 113 load a texture from the resources; 112, 113 and 114 stop pushing once a forced material took
// over; 115 and 116 push a value with a sine wobble of the game time and two phases that advance by the frame
// time or a randomly scaled one.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// Turns the movement of its object into a shader value. StartStep clears the level, PreStep lets
// MotionStep work on the component, and WriteProperties sends the result. The accessors at the end
// give MotionStep fixed names for fields that are named differently here.
class SpriteEffect109 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect109, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // Working state more than a setting: StartStep overwrites it with 0, and it is pushed as
    // shader property A.
    float motionLevel;
    // Reached by the motion step through MotionSeed and pushed on its own property.
    float randomValue;
    float propertyT;
    // Set to 4 by the constructor and not pushed to the shader.
    float motionDecay;
    float propertyB;
    EFFECT_PUSH_TAIL_FIELDS
    // Declared after the template's fields.
    Managed::OrvanEngine::Vector3 position;
    // Separate from position, so that two positions can be held at once; MotionPosition exposes
    // only the other one.
    Managed::OrvanEngine::Vector3 lastPosition;

    // Names just one option, so freezeOnForced and texturePath keep the defaults of EffectPolicy;
    // effects 112 to 114 set the former.
    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void StartStep() { motionLevel = 0.0f; }
    // Before the take-over and the gate: the level follows the object even while nothing is pushed.
    void PreStep() { MotionStep(*this); }
    // Reads the level and the random value without changing them, so calling it twice sends the
    // same numbers.
    void WriteProperties(PropertyWriter& w);
    // The motion step's names for the two positions and the drawn value.
    Managed::OrvanEngine::Vector3& MotionPosition() { return position; }
    // Returned by reference, so a write by the motion step lands in randomValue, the field that
    // WriteProperties pushes.
    float& MotionSeed() { return randomValue; }
};

// 110 and 111 are one component but for their shader and texture path.
#define EFFECT_TEXTURE_PUSH_CLASS(Class, path)                      \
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
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = path}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        Ref<Texture2D>& TextureSlot() { return texture; }           \
        void WriteProperties(PropertyWriter& w);                    \
    };

// The path goes into a static constexpr policy, so it has to be a compile-time constant. That
// policy belongs to the class and not to the object, so a second path needs a second class.
EFFECT_TEXTURE_PUSH_CLASS(SpriteEffect110, PushNames::kEffect110TexturePath)
EFFECT_TEXTURE_PUSH_CLASS(SpriteEffect111, PushNames::kEffect111TexturePath)
#undef EFFECT_TEXTURE_PUSH_CLASS

class SpriteEffect112 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect112, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // All four settings go out unchanged and in this order. With freezeOnForced set in the policy
    // below, pushing ends once a forced material has taken over, so later changes to them no
    // longer reach the shader.
    float propertyA;
    float propertyB;
    float propertyI;
    float propertyJ;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Has the four settings of effect 112 plus a texture and propertyU, and sets both the freeze
// option and a texture path in its policy.
class SpriteEffect113 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect113, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // The field behind TextureSlot, which hands out a reference so that the texture can be put in
    // place from outside the class.
    Ref<Texture2D> texture;
    // Position in the class and position in the pushes differ for this field, so the declaration
    // order is no guide to the push order.
    float propertyU;
    float propertyA;
    float propertyB;
    float propertyI;
    float propertyJ;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{
        .shadowAndBlend = false, .freezeOnForced = true, .texturePath = PushNames::kEffectTexturePathC};
    void ctor();
    EFFECT_PUSH_MESSAGES
    Ref<Texture2D>& TextureSlot() { return texture; }
    // Pushes numbers only; the texture is left to the code that uses TextureSlot.
    void WriteProperties(PropertyWriter& w);
};

// The smallest of the three freezing effects, with one setting besides alpha.
class SpriteEffect114 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect114, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .freezeOnForced = true};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 115 and 116 are one component but for their shader.
#define EFFECT_WOBBLE_PHASES_CLASS(Class)                           \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_PUSH_HEAD_FIELDS                                     \
        EFFECT_NAME_FIELD                                           \
        float alpha;                                                \
        float propertyV;                                            \
        bool animateV;                                              \
        float wobbleSpeed;                                          \
        float wobble;                                               \
        float propertyG;                                            \
        float propertyH;                                            \
        float propertyM;                                            \
        float propertyN;                                            \
        float phaseO;                                               \
        float phaseP;                                               \
        bool animatePhaseO;                                         \
        float phaseOSpeed;                                          \
        bool animatePhaseP;                                         \
        float phasePSpeed;                                          \
        bool randomStep;                                            \
        float randomStepMax;                                        \
        EFFECT_PUSH_TAIL_FIELDS                                     \
                                                                    \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        void WriteProperties(PropertyWriter& w);                    \
        /* After the last push, and without a target too. */       \
        void PostStep()                                             \
        {                                                           \
            AdvancePhases({phaseO, animatePhaseO, phaseOSpeed, phaseP, animatePhaseP, phasePSpeed}, \
                randomStep, randomStepMax);                         \
        }                                                           \
    };

// WriteProperties overwrites wobble on each call, so it is a result to read and not a setting;
// propertyV, animateV and wobbleSpeed are the inputs. PostStep passes the phase data by position,
// as phase, flag and speed for O and then the same for P. Both halves have the same types, so
// swapping them would still compile and would drive each phase with the other's flag and speed.
// Since PostStep runs after the pushes, a changed phase first shows in the next push.
EFFECT_WOBBLE_PHASES_CLASS(SpriteEffect115)
EFFECT_WOBBLE_PHASES_CLASS(SpriteEffect116)
#undef EFFECT_WOBBLE_PHASES_CLASS

void RegisterSpriteEffects109To116(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
