// Sprite effects 81 to 89: the second family's template without shadow settings (variant B). 81, 84 and 88 carry
// a tint colour, 86 and 87 advance two phases by the frame time or a randomly scaled one, and 89 keeps its
// parameter 14 inside 0 to 1 and writes two settings as their complements.
#pragma once

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectTemplate.h"

// Bundles the head fields, the name field and alpha so that the classes below begin with the same
// members in the same order. Unlike EFFECT_PHASES_CLASS it is not undefined again, so its name
// stays taken in every file that includes this header.
#define EFFECT_VARIANT_B_HEAD   \
    EFFECT_OVERRIDE_HEAD_FIELDS \
    EFFECT_NAME_FIELD           \
    float alpha;

namespace Game::Effects {

// The fields hold the plain values, and the alpha complement is worked out only while writing.
// Code that reads the object after ctor therefore sees alpha 1, although the shader property for
// it is 0.
class SpriteEffect081 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect081, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    float parameter2;
    float parameter3;
    float parameter4;
    float parameter5;
    Color tintColor;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// All three settings go out as stored, and a negative value is legitimate: parameter6 starts at
// -0.5.
class SpriteEffect082 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect082, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    float parameter6;
    float parameter7;
    float parameter8;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect083 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect083, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Amounts to 85 with a tint added: parameter9 and primaryParameter start at 1 and 0.5 in both
// classes. The two share no base, so a change to one does not reach the other.
class SpriteEffect084 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect084, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    Color tintColor;
    float parameter9;
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

class SpriteEffect085 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect085, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    float parameter9;
    float primaryParameter;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// 86 and 87 are one component but for their shader.
#define EFFECT_PHASES_CLASS(Class)                                  \
    class Class final : public MonoBehaviour {                      \
        ZORBEL_CLASS(Class, MonoBehaviour)                          \
        EFFECT_VARIANT_B_HEAD                                       \
        float parameter10;                                          \
        float parameter11;                                          \
        float parameter12;                                          \
        float parameter13;                                          \
        float firstPhase;                                           \
        float secondPhase;                                          \
        bool advanceFirstPhase;                                     \
        float firstPhaseSpeed;                                      \
        bool advanceSecondPhase;                                    \
        float secondPhaseSpeed;                                     \
        bool randomStep;                                            \
        float randomStepMax;                                        \
        EFFECT_OVERRIDE_TAIL_FIELDS                                 \
                                                                    \
        static constexpr EffectPolicy kPolicy{.shadowAndBlend = false}; \
        void ctor();                                                \
        EFFECT_OVERRIDE_MESSAGES                                    \
        void WriteProperties(PropertyWriter& w);                    \
        /* After the last write, and without a target too. */      \
        void PostStep()                                             \
        {                                                           \
            AdvancePhases({firstPhase, advanceFirstPhase, firstPhaseSpeed, secondPhase, advanceSecondPhase, \
                              secondPhaseSpeed},                    \
                randomStep, randomStepMax);                         \
        }                                                           \
    };

// Besides the usual members these two carry a PostStep that hands the phase fields to
// AdvancePhases. The braced list there is positional: first phase, its flag, its speed, then the
// same for the second. The first speed and the second phase sit side by side and are both float,
// so the compiler would not notice them being swapped. Because the step follows the write, a write
// carries the phase from before that step.
EFFECT_PHASES_CLASS(SpriteEffect086)
EFFECT_PHASES_CLASS(SpriteEffect087)
#undef EFFECT_PHASES_CLASS

class SpriteEffect088 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect088, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    Color tintColor;
    // Starts as the same cyan as in 81 and 84 and is, apart from alpha, the only setting this
    // effect writes.
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    void WriteProperties(PropertyWriter& w);
};

// Treats its settings in three ways. PreStep changes parameter14 in place, so 1.4 put into it
// reads back as 1 afterwards. Parameters 15 and 16 stay as set and become complements only when
// written, and 17 and 18 are sent unchanged.
class SpriteEffect089 final : public MonoBehaviour {
    ZORBEL_CLASS(SpriteEffect089, MonoBehaviour)
    EFFECT_VARIANT_B_HEAD
    float parameter14;
    float parameter15;
    float parameter16;
    float parameter17;
    float parameter18;
    EFFECT_OVERRIDE_TAIL_FIELDS

    static constexpr EffectPolicy kPolicy{.shadowAndBlend = false};
    void ctor();
    EFFECT_OVERRIDE_MESSAGES
    // Before the take-over and the gate: the field itself is kept inside, also while nothing is written.
    void PreStep() { ClampIntoUnit(parameter14); }
    void WriteProperties(PropertyWriter& w);
};

// Lets a caller add all nine effects without naming a single class.
void RegisterSpriteEffects81To89(zorbel::ImageBuilder& b);

}  // namespace Game::Effects
