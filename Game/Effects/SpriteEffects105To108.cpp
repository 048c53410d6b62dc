/*
 * Sets the defaults, pushes and registration of four more effect components. The constructors fill
 * the fields that WriteProperties later sends through the PropertyWriter, beginning with 1 -
 * alpha. SpriteEffect105 is the one that changes its own state while writing, since its phase is
 * stepped between pushes; the others can be written repeatedly with the same result.
 * SpriteEffect106 also has a texture, which its pushes leave out.
 */
#include "Game/Effects/SpriteEffects105To108.h"

#include "Game/GameImage.h"

namespace Game::Effects {

void SpriteEffect105::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect105ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    speed = 1.0f;
    // Opaque white. phase, in contrast, is not assigned in this constructor.
    color = {1.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void SpriteEffect105::WriteProperties(PropertyWriter& w) {
    // The phase moves only with a target, and only once the first push went through.
    if (w.Target() == EffectTarget::None) return;
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    // The new phase is stored before the remaining pushes, so the shader gets this call's value
    // and not the previous one, and a later push that raises does not undo the step.
    phase = AdvanceWrappingTimer(phase, speed);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    // Sent one above the stored value: a phase of 2.5 goes out as 3.5.
    w.Float(PushNames::EffectPropertyL(), phase + 1.0f);
    w.Colour(PushNames::EffectColorPropertyA(), color);
}

void SpriteEffect106::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect106ShaderName);
    alpha = 1.0f;
    // Only C, D and E get start values; propertyF and the texture are left as they were.
    propertyC = 64.0f;
    propertyD = 1.0f;
    propertyE = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect106::WriteProperties(PropertyWriter& w) {
    // Inverted like in the other effects: alpha 0.4 goes out as 0.6.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyC(), propertyC);
    w.Float(PushNames::EffectPropertyD(), propertyD);
    w.Float(PushNames::EffectPropertyE(), propertyE);
    // Pushed although the constructor sets no default for it, so the shader gets whatever the
    // field holds.
    w.Float(PushNames::EffectPropertyF(), propertyF);
}

void SpriteEffect107::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect107ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect107::WriteProperties(PropertyWriter& w) {
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
}

void SpriteEffect108::ctor() {
    pushParameters = true;
    // SpriteEffect109 passes this same name constant, so changing the constant moves both effects
    // to another shader. That effect starts its propertyT at 1, not at 1.1.
    shaderName = EffectNameString(PushNames::kEffect108ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    propertyT = 1.1f;
    propertyB = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect108::WriteProperties(PropertyWriter& w) {
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    w.Float(PushNames::EffectPropertyT(), propertyT);
    w.Float(PushNames::EffectPropertyB(), propertyB);
}

// Each block lists the effect's own fields in the order of the class declaration, between the
// template's head and tail.
ZORBEL_CLASS_BEGIN(SpriteEffect105, "", "SpriteEffect105", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(phase, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect106, "", "SpriteEffect106", GameImage)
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

ZORBEL_CLASS_BEGIN(SpriteEffect107, "", "SpriteEffect107", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect108, "", "SpriteEffect108", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(propertyT, zorbel::kPublic)
    ZORBEL_FIELD(propertyB, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects105To108(zorbel::ImageBuilder& b)
{
    b.Add<SpriteEffect105>();
    b.Add<SpriteEffect106>();
    b.Add<SpriteEffect107>();
    b.Add<SpriteEffect108>();
}

}  // namespace Game::Effects
