/*
 * Sets the defaults, pushes and registration of eight effect components. Each constructor calls
 * PushFamilyDefaults with its shader name, then assigns the effect's own values and ends in the
 * MonoBehaviour constructor. WriteProperties sends the fields through the PropertyWriter,
 * beginning with 1 - alpha. Two pairs, 110 with 111 and 115 with 116, share their bodies through
 * macros, so an edit there changes both classes. Some pushed values are moved outside the pushes:
 * the motion level of 109 in its PreStep and the two phases of 115 and 116 in their PostStep.
 */
#include "Game/Effects/SpriteEffects109To116.h"

#include "Game/GameImage.h"

namespace Game::Effects {

// Effect 108's shader serves this effect too.
void SpriteEffect109::ctor() {
    // Called first, so that the assignments below have the last word on this effect's own fields.
    PushFamilyDefaults(*this, PushNames::kEffect108ShaderName);
    // This 1 is only the value at construction: StartStep sets the level to 0, and PreStep hands
    // the component to the motion step.
    motionLevel = 1.0f;
    randomValue = 1.0f;
    propertyT = 1.0f;
    // Not sent to the shader, unlike its neighbours; WriteProperties leaves it out.
    motionDecay = 4.0f;
    propertyB = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect109::WriteProperties(PropertyWriter& w) {
    // Alpha goes out inverted, so full alpha 1 pushes 0 and alpha 0 pushes 1.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    // Effect 108 fills this shader property from a fixed setting; here it carries the motion
    // level. A value assigned to motionLevel from outside therefore competes with StartStep and
    // PreStep.
    w.Float(PushNames::EffectPropertyA(), motionLevel);
    // The same field that MotionSeed exposes to the motion step, pushed under a name of this
    // effect's own.
    w.Float(PushNames::Effect109PropertyA(), randomValue);
    w.Float(PushNames::EffectPropertyT(), propertyT);
    // Together with T above, this uses the property names of effect 108, as both run the same
    // shader; only randomValue goes to a name that effect 108 does not push.
    w.Float(PushNames::EffectPropertyB(), propertyB);
}

// Both methods of a texture effect, with the same defaults (64, 1 and 1) and the same five pushes
// as SpriteEffect106. The class name and the shader name are all that varies. propertyF is pushed
// without a default being set here, and the texture is not pushed at all, only the numbers. Each
// continued line needs its backslash as the last character; a comment starting with two slashes
// inside the body would swallow the rest of the macro.
#define EFFECT_TEXTURE_PUSH_BODY(Class, shader)                       \
    void Class::ctor() {                                              \
        PushFamilyDefaults(*this, shader);                            \
        propertyC = 64.0f;                                            \
        propertyD = 1.0f;                                             \
        propertyE = 1.0f;                                             \
        MonoBehaviour::ctor();                                        \
    }                                                                 \
    void Class::WriteProperties(PropertyWriter& w) {                  \
        w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);      \
        w.Float(PushNames::EffectPropertyC(), propertyC);             \
        w.Float(PushNames::EffectPropertyD(), propertyD);             \
        w.Float(PushNames::EffectPropertyE(), propertyE);             \
        w.Float(PushNames::EffectPropertyF(), propertyF);             \
    }
// Each use expands to two complete function definitions, so a setting that only one of the pair
// should have cannot go into the macro as it stands.
EFFECT_TEXTURE_PUSH_BODY(SpriteEffect110, PushNames::kEffect110ShaderName)
EFFECT_TEXTURE_PUSH_BODY(SpriteEffect111, PushNames::kEffect111ShaderName)
#undef EFFECT_TEXTURE_PUSH_BODY

void SpriteEffect112::ctor() {
    PushFamilyDefaults(*this, PushNames::kEffect112ShaderName);
    propertyA = 1.0f;
    propertyB = 1.0f;
    propertyI = 1.0f;
    propertyJ = 3.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect112::WriteProperties(PropertyWriter& w) {
    // Inverted alpha, then the four settings unchanged: an untouched component sends 1, 1, 1 and 3
    // after it.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    w.Float(PushNames::EffectPropertyB(), propertyB);
    w.Float(PushNames::EffectPropertyI(), propertyI);
    w.Float(PushNames::EffectPropertyJ(), propertyJ);
}

void SpriteEffect113::ctor() {
    PushFamilyDefaults(*this, PushNames::kEffect113ShaderName);
    // An extra setting that effect 112 does not have. The texture, also part of this class, gets
    // no value in this constructor.
    propertyU = 0.052f;
    propertyA = 4.0f;
    propertyB = 1.0f;
    propertyI = 1.0f;
    propertyJ = 3.0f;
    MonoBehaviour::ctor();
}

// Property U, declared first, goes last.
void SpriteEffect113::WriteProperties(PropertyWriter& w) {
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    // These four go out under the same names and in the same order as in effect 112.
    w.Float(PushNames::EffectPropertyA(), propertyA);
    w.Float(PushNames::EffectPropertyB(), propertyB);
    w.Float(PushNames::EffectPropertyI(), propertyI);
    w.Float(PushNames::EffectPropertyJ(), propertyJ);
    w.Float(PushNames::EffectPropertyU(), propertyU);
}

void SpriteEffect114::ctor() {
    PushFamilyDefaults(*this, PushNames::kEffect114ShaderName);
    // The only own setting of this effect, pushed unchanged after the inverted alpha.
    propertyA = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect114::WriteProperties(PropertyWriter& w) {
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
}

// The wobble is taken after the gate and before the path, so it moves without a target too.
#define EFFECT_WOBBLE_PHASES_BODY(Class, shader)                      \
    void Class::ctor() {                                              \
        PushFamilyDefaults(*this, shader);                            \
        propertyV = 0.45f;                                            \
        animateV = true;                                              \
        wobbleSpeed = 1.0f;                                           \
        propertyG = 56.0f;                                            \
        propertyH = 28.0f;                                            \
        propertyM = 0.01f;                                            \
        propertyN = 0.04f;                                            \
        phaseO = 1.16f;                                               \
        phaseP = 5.12f;                                               \
        phaseOSpeed = 5.0f;                                           \
        phasePSpeed = 5.0f;                                           \
        randomStepMax = 10.0f;                                        \
        MonoBehaviour::ctor();                                        \
    }                                                                 \
    void Class::WriteProperties(PropertyWriter& w) {                  \
        wobble = WobbleOf(animateV, wobbleSpeed);                     \
        w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);      \
        w.Float(PushNames::EffectPropertyV(), propertyV + wobble);    \
        w.Float(PushNames::EffectPropertyG(), propertyG);             \
        w.Float(PushNames::EffectPropertyH(), propertyH);             \
        w.Float(PushNames::EffectPropertyM(), propertyM);             \
        w.Float(PushNames::EffectPropertyN(), propertyN);             \
        w.Float(PushNames::EffectPropertyO(), phaseO);                \
        w.Float(PushNames::EffectPropertyP(), phaseP);                \
    }
// The wobble is added only to the pushed value and propertyV keeps its own, so it cannot build up
// over frames: with propertyV 0.45, a wobble of 0.1 pushes 0.55 and a later one of -0.1 pushes
// 0.35. Storing it in a field keeps the last wobble readable after the push. The phases are pushed
// as they stand and moved afterwards by PostStep, so the start values 1.16 and 5.12 are what the
// first push sends. The constructor turns on animateV but does not assign animatePhaseO,
// animatePhaseP or randomStep.
EFFECT_WOBBLE_PHASES_BODY(SpriteEffect115, PushNames::kEffect115ShaderName)
EFFECT_WOBBLE_PHASES_BODY(SpriteEffect116, PushNames::kEffect116ShaderName)
#undef EFFECT_WOBBLE_PHASES_BODY

ZORBEL_CLASS_BEGIN(SpriteEffect109, "", "SpriteEffect109", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(motionLevel, zorbel::kPublic)
    ZORBEL_FIELD(randomValue, zorbel::kPublic)
    ZORBEL_FIELD(propertyT, zorbel::kPublic)
    ZORBEL_FIELD(motionDecay, zorbel::kPublic)
    ZORBEL_FIELD(propertyB, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
    ZORBEL_FIELD(position, zorbel::kPrivate)
    ZORBEL_FIELD(lastPosition, zorbel::kPrivate)
ZORBEL_CLASS_END()

#define EFFECT_TEXTURE_PUSH_REGISTER(Class)                    \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)           \
        EFFECT_PUSH_REGISTER_HEAD                              \
        EFFECT_REGISTER_NAME                                   \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                   \
        ZORBEL_FIELD(texture, zorbel::kPublic)                 \
        ZORBEL_FIELD(propertyC, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyD, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyE, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyF, zorbel::kPublic)               \
        EFFECT_PUSH_REGISTER_TAIL                              \
    ZORBEL_CLASS_END()
EFFECT_TEXTURE_PUSH_REGISTER(SpriteEffect110)
EFFECT_TEXTURE_PUSH_REGISTER(SpriteEffect111)
#undef EFFECT_TEXTURE_PUSH_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect112, "", "SpriteEffect112", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(propertyB, zorbel::kPublic)
    ZORBEL_FIELD(propertyI, zorbel::kPublic)
    ZORBEL_FIELD(propertyJ, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect113, "", "SpriteEffect113", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(texture, zorbel::kPublic)
    ZORBEL_FIELD(propertyU, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(propertyB, zorbel::kPublic)
    ZORBEL_FIELD(propertyI, zorbel::kPublic)
    ZORBEL_FIELD(propertyJ, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect114, "", "SpriteEffect114", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_WOBBLE_PHASES_REGISTER(Class)                   \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)           \
        EFFECT_PUSH_REGISTER_HEAD                              \
        EFFECT_REGISTER_NAME                                   \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                   \
        ZORBEL_FIELD(propertyV, zorbel::kPublic)               \
        ZORBEL_FIELD(animateV, zorbel::kPublic)                \
        ZORBEL_FIELD(wobbleSpeed, zorbel::kPublic)             \
        ZORBEL_FIELD(wobble, zorbel::kPublic)                  \
        ZORBEL_FIELD(propertyG, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyH, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyM, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyN, zorbel::kPublic)               \
        ZORBEL_FIELD(phaseO, zorbel::kPublic)                  \
        ZORBEL_FIELD(phaseP, zorbel::kPublic)                  \
        ZORBEL_FIELD(animatePhaseO, zorbel::kPublic)           \
        ZORBEL_FIELD(phaseOSpeed, zorbel::kPublic)             \
        ZORBEL_FIELD(animatePhaseP, zorbel::kPublic)           \
        ZORBEL_FIELD(phasePSpeed, zorbel::kPublic)             \
        ZORBEL_FIELD(randomStep, zorbel::kPublic)              \
        ZORBEL_FIELD(randomStepMax, zorbel::kPublic)           \
        EFFECT_PUSH_REGISTER_TAIL                              \
    ZORBEL_CLASS_END()
EFFECT_WOBBLE_PHASES_REGISTER(SpriteEffect115)
EFFECT_WOBBLE_PHASES_REGISTER(SpriteEffect116)
#undef EFFECT_WOBBLE_PHASES_REGISTER

void RegisterSpriteEffects109To116(zorbel::ImageBuilder& b)
{
    // One call for each class registered above. The blocks follow the field order of the class
    // declarations, which is why the two positions of SpriteEffect109 come after the template's
    // tail; they are also its only own fields registered as private.
    b.Add<SpriteEffect109>();
    b.Add<SpriteEffect110>();
    b.Add<SpriteEffect111>();
    b.Add<SpriteEffect112>();
    b.Add<SpriteEffect113>();
    b.Add<SpriteEffect114>();
    b.Add<SpriteEffect115>();
    b.Add<SpriteEffect116>();
}

}  // namespace Game::Effects
