// Sprite effects 142 to 150 of the third family: alpha and a few settings (145 also carries a colour it never
// pushes), 148 loads a texture from the resources, pushes alpha itself and a colour last, and 149 advances two
// phases by the frame time or a randomly scaled one.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectTemplate.h"

namespace Game::Effects {

// 142 and 150 are one component but for their shader.
#define EFFECT_AZ_CLASS(Class)                                      \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_PUSH_HEAD_FIELDS                                     \
        EFFECT_NAME_FIELD                                           \
        float alpha;                                                \
        float propertyA;                                            \
        float propertyZ;                                            \
        EFFECT_PUSH_TAIL_FIELDS                                     \
                                                                    \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        void WriteProperties(PropertyWriter& w);                    \
    };
// Each expansion makes a separate class with the same fields in the same order, which is why the
// pair can share one macro. The macro only declares ctor and WriteProperties, so 142 and 150 each
// need their own definitions of both. A field added to the macro lands in the two classes at once,
// and their definitions and field registrations have to follow.
EFFECT_AZ_CLASS(SpriteEffect142)
EFFECT_AZ_CLASS(SpriteEffect150)
#undef EFFECT_AZ_CLASS

// 143 and 144 are one component but for their shader.
#define EFFECT_A_CLASS(Class)                                       \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_PUSH_HEAD_FIELDS                                     \
        EFFECT_NAME_FIELD                                           \
        float alpha;                                                \
        float propertyA;                                            \
        EFFECT_PUSH_TAIL_FIELDS                                     \
                                                                    \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        void WriteProperties(PropertyWriter& w);                    \
    };
EFFECT_A_CLASS(SpriteEffect143)
EFFECT_A_CLASS(SpriteEffect144)
#undef EFFECT_A_CLASS

class SpriteEffect145 final : public MonoBehaviour {
    // Starts like 143 and 144, then puts two floats and a colour between propertyA and the tail
    // fields, so it can't share their macro.
    ZORBEL_CLASS(SpriteEffect145, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyA;
    float effect145A;
    float effect145B;
    // Set by the constructor and read by nothing.
    Color color;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 146 and 147 are one component but for their shader.
#define EFFECT_ABIJ_CLASS(Class)                                    \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_PUSH_HEAD_FIELDS                                     \
        EFFECT_NAME_FIELD                                           \
        float alpha;                                                \
        float propertyA;                                            \
        float propertyB;                                            \
        float propertyI;                                            \
        float propertyJ;                                            \
        EFFECT_PUSH_TAIL_FIELDS                                     \
                                                                    \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false}; \
        void ctor();                                                \
        EFFECT_PUSH_MESSAGES                                        \
        void WriteProperties(PropertyWriter& w);                    \
    };
// propertyB, propertyI and propertyJ also appear in 148, but there a texture, another float and a
// colour stand among them, so the two layouts are not interchangeable.
EFFECT_ABIJ_CLASS(SpriteEffect146)
EFFECT_ABIJ_CLASS(SpriteEffect147)
#undef EFFECT_ABIJ_CLASS

class SpriteEffect148 final : public MonoBehaviour {
    // The only class in this header whose kPolicy names a texture path. Designated initialisers
    // must keep the order in which EffectPolicy declares its members, so shadowAndBlend stays
    // ahead of texturePath.
    ZORBEL_CLASS(SpriteEffect148, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    // TextureSlot returns this field by reference, so code that assigns through it replaces the
    // texture held by this component and needn't know the field's name.
    Ref<Texture2D> texture;
    float propertyA;
    float propertyB;
    float propertyI;
    float effect148A;
    Color color;
    float propertyJ;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false, .texturePath = PushNames::kEffect148TexturePath};
    void ctor();
    EFFECT_PUSH_MESSAGES
    Ref<Texture2D>& TextureSlot() { return texture; }
    void WriteProperties(PropertyWriter& w);
};

// Holds running state as well as settings: PostStep moves phaseO and phaseP, while the switches
// and speeds below decide how.
class SpriteEffect149 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect149, MonoBehaviour)
    EFFECT_PUSH_HEAD_FIELDS
    EFFECT_NAME_FIELD
    float alpha;
    float propertyG;
    float propertyH;
    float propertyM;
    float propertyN;
    // Carried from frame to frame. It has its own switch and speed, apart from those of phaseP, so
    // the two can be set up to move independently.
    float phaseO;
    float phaseP;
    bool animatePhaseO;
    float phaseOSpeed;
    bool animatePhaseP;
    float phasePSpeed;
    // One switch for both phases: AdvancePhases receives it once, next to randomStepMax, and not
    // once per phase.
    bool randomStep;
    float randomStepMax;
    EFFECT_PUSH_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_PUSH_MESSAGES
    void WriteProperties(PropertyWriter& w);
    // After the last push, and without a target too.
    void PostStep()
    {
        // The braces fill the argument by position: value, switch and speed of phaseO, then the
        // same three for phaseP. Swapping two floats would still compile but drive the wrong
        // phase. As the step follows the push, whatever was pushed this frame used the phases from
        // before the step, and the new values can first show at the next push.
        AdvancePhases({phaseO, animatePhaseO, phaseOSpeed, phaseP, animatePhaseP, phasePSpeed}, randomStep, randomStepMax);
    }
};

void RegisterSpriteEffects142To150(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
