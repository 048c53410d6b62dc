/*
 * Sets the defaults, shader property pushes and field registration of seven sprite effect
 * components. Each ctor fills the component's settings, and WriteProperties later hands them to a
 * PropertyWriter whose Target tells a sprite from a UI graphic or from nothing at all. Effects 126
 * to 129 also point-sample the texture when the target is a sprite, while 131 and 132 carry a
 * phase from one push to the next. The registration blocks name each class's fields, and the
 * function at the end adds the classes to the image builder.
 */
#include "Game/Effects/SpriteEffects126To132.h"

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteTextureSampling.h"
#include "Game/GameImage.h"

namespace Game::Effects {

namespace Push = PushNames;

// An ordinary method that sets up the fields, not a C++ constructor, so the base ctor is called by
// hand. The shared defaults go in first, so a value assigned below them wins if both touch the
// same field.
void SpriteEffect126::ctor() {
    PushFamilyDefaults(*this, SamplingNames::kEffect126ShaderName);
    propertyK = 32.0f;
    MonoBehaviour::ctor();
}

// The two branches differ in the alpha they push: an alpha of 0.25 goes out as 0.25 on a sprite
// and as 0.75 otherwise. Any target but Sprite takes the second branch, None included.
void SpriteEffect126::WriteProperties(PropertyWriter& w) {
    if (w.Target() == EffectTarget::Sprite) {
        // Alpha itself on a sprite, its complement on a UI graphic, as this effect has always pushed it.
        w.Float(Push::EffectAlphaProperty(), alpha);
        w.Float(Push::EffectPropertyK(), propertyK);
        PointSampleSpriteTexture(*this);
        // Without this return a sprite would go on to the second pair of pushes and be given the
        // complement after its own alpha.
        return;
    }
    // The complement is not clamped: alpha 1 pushes 0, alpha 0 pushes 1, and an alpha of 1.5 would
    // push -0.5.
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(Push::EffectPropertyK(), propertyK);
}

// Shared bodies for two classes that must both declare propertyR, propertyK and propertyS. Notes
// inside the macro have to be block comments, because a line comment would run on through the
// continued lines and swallow the rest of the body.
#define EFFECT_RKS_BODY(Class, shader)                                  \
    void Class::ctor() {                                                \
        PushFamilyDefaults(*this, shader);                              \
        propertyR = 1.0f;                                               \
        propertyK = 1.0f;                                               \
        propertyS = 1.0f;                                               \
        MonoBehaviour::ctor();                                          \
    }                                                                   \
    void Class::WriteProperties(PropertyWriter& w) {                    \
        w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);             \
        w.Float(Push::EffectPropertyR(), propertyR);                    \
        w.Float(Push::EffectPropertyK(), propertyK);                    \
        w.Float(Push::EffectPropertyS(), propertyS);                    \
        if (w.Target() == EffectTarget::Sprite) PointSampleSpriteTexture(*this); \
    }
// Each use defines both ctor and WriteProperties for its class, so a change to the macro reaches
// 127 and 128 together.
EFFECT_RKS_BODY(SpriteEffect127, SamplingNames::kEffect127ShaderName)
EFFECT_RKS_BODY(SpriteEffect128, SamplingNames::kEffect128ShaderName)
#undef EFFECT_RKS_BODY

void SpriteEffect129::ctor() {
    PushFamilyDefaults(*this, SamplingNames::kEffect129ShaderName);
    propertyR = 1.0f;
    propertyS = 1.0f;
    MonoBehaviour::ctor();
}

// The same pushes as 127 and 128 without propertyK. No field of the component changes here, so
// there is no need to leave early when the target is None.
void SpriteEffect129::WriteProperties(PropertyWriter& w) {
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(Push::EffectPropertyR(), propertyR);
    w.Float(Push::EffectPropertyS(), propertyS);
    // Sampling is set up on each push to a sprite, after the floats; a UI graphic gets the floats
    // alone.
    if (w.Target() == EffectTarget::Sprite) PointSampleSpriteTexture(*this);
}

void SpriteEffect130::ctor() {
    PushFamilyDefaults(*this, SamplingNames::kEffect130ShaderName);
    // propertyF is pushed with these three but gets no value in this body.
    propertyC = 0.25f;
    propertyD = 1.0f;
    propertyE = 1.0f;
    MonoBehaviour::ctor();
}

// Pushes the numbers only. The texture takes another way in: the class names its resource path in
// kPolicy and exposes the field through TextureSlot.
void SpriteEffect130::WriteProperties(PropertyWriter& w) {
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(Push::EffectPropertyC(), propertyC);
    w.Float(Push::EffectPropertyD(), propertyD);
    w.Float(Push::EffectPropertyE(), propertyE);
    w.Float(Push::EffectPropertyF(), propertyF);
}

// WriteProperties is more than a read of the settings here: each call with a target runs phaseL
// through the timer and stores the result, so a second call in the same frame would step it again.
// The field is both the input and the result, which is how the phase lasts between frames.
#define EFFECT_PHASE_L_BODY(Class, shader)                              \
    void Class::ctor() {                                                \
        PushFamilyDefaults(*this, shader);                              \
        propertyY = 6.0f;                                               \
        propertyK = 2.5f;                                               \
        speedL = 1.0f;                                                  \
        MonoBehaviour::ctor();                                          \
    }                                                                   \
    void Class::WriteProperties(PropertyWriter& w) {                    \
        /* The phase moves only on a path that runs. */                 \
        if (w.Target() == EffectTarget::None) return;                   \
        w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);             \
        w.Float(Push::EffectPropertyY(), propertyY);                    \
        w.Float(Push::EffectPropertyK(), propertyK);                    \
        /* Pushed after this frame's step and restart. */               \
        phaseL = AdvanceWrappingTimer(phaseL, speedL);                  \
        w.Float(Push::EffectPropertyL(), phaseL);                       \
    }
// Both classes start with the same values, 6 for propertyY, 2.5 for propertyK and 1 for speedL;
// the shader name is the only argument that differs.
EFFECT_PHASE_L_BODY(SpriteEffect131, SamplingNames::kEffect131ShaderName)
EFFECT_PHASE_L_BODY(SpriteEffect132, SamplingNames::kEffect132ShaderName)
#undef EFFECT_PHASE_L_BODY

ZORBEL_CLASS_BEGIN(SpriteEffect126, "", "SpriteEffect126", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyK, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_RKS_REGISTER(Class)                              \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_PUSH_REGISTER_HEAD                               \
        EFFECT_REGISTER_NAME                                    \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                    \
        ZORBEL_FIELD(propertyR, zorbel::kPublic)                \
        ZORBEL_FIELD(propertyK, zorbel::kPublic)                \
        ZORBEL_FIELD(propertyS, zorbel::kPublic)                \
        EFFECT_PUSH_REGISTER_TAIL                               \
    ZORBEL_CLASS_END()
EFFECT_RKS_REGISTER(SpriteEffect127)
EFFECT_RKS_REGISTER(SpriteEffect128)
#undef EFFECT_RKS_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect129, "", "SpriteEffect129", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyR, zorbel::kPublic)
    ZORBEL_FIELD(propertyS, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect130, "", "SpriteEffect130", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(texture, zorbel::kPublic)
    ZORBEL_FIELD(propertyC, zorbel::kPublic)
    ZORBEL_FIELD(propertyD, zorbel::kPublic)
    ZORBEL_FIELD(propertyE, zorbel::kPublic)
    ZORBEL_FIELD(propertyF, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_PHASE_L_REGISTER(Class)                          \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_PUSH_REGISTER_HEAD                               \
        EFFECT_REGISTER_NAME                                    \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                    \
        ZORBEL_FIELD(propertyY, zorbel::kPublic)                \
        ZORBEL_FIELD(propertyK, zorbel::kPublic)                \
        ZORBEL_FIELD(phaseL, zorbel::kPublic)                   \
        ZORBEL_FIELD(speedL, zorbel::kPublic)                   \
        EFFECT_PUSH_REGISTER_TAIL                               \
    ZORBEL_CLASS_END()
EFFECT_PHASE_L_REGISTER(SpriteEffect131)
EFFECT_PHASE_L_REGISTER(SpriteEffect132)
#undef EFFECT_PHASE_L_REGISTER

void RegisterSpriteEffects126To132(zorbel::ImageBuilder& b)
{
    // One entry for each registration block above, in number order. A class added to this group
    // needs both its block and its entry here.
    b.Add<SpriteEffect126>();
    b.Add<SpriteEffect127>();
    b.Add<SpriteEffect128>();
    b.Add<SpriteEffect129>();
    b.Add<SpriteEffect130>();
    b.Add<SpriteEffect131>();
    b.Add<SpriteEffect132>();
}

}  // namespace Game::Effects
