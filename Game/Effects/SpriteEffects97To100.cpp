/*
 * Defines four sprite effects that hand their settings to a shader as float properties. Each ctor
 * picks the shader name and sets the defaults, and WriteProperties pushes the current values
 * through the writer it is given. The two curve effects also sample a curve in that call and
 * advance their own time afterwards, so a sample uses the time left by the call before. The class
 * blocks at the end list the fields of each type, and the register function adds the types to the
 * image builder.
 */
#include "Game/Effects/SpriteEffects97To100.h"

#include "Game/GameImage.h"

namespace Game::Effects {

void SpriteEffect097::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect097ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    // The base ctor comes last, so it already finds the defaults set.
    MonoBehaviour::ctor();
}

void SpriteEffect097::WriteProperties(PropertyWriter& w) {
    // The shader gets the inverse of alpha: the default 1 is pushed as 0, and an alpha of 0.25 as
    // 0.75.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
}

void SpriteEffect098::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect098ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    speed = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect098::WriteProperties(PropertyWriter& w) {
    // Without a target the update ends before the time step.
    if (w.Target() == EffectTarget::None) return;
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    // StartStep supplies the curve. While it is null only this property is left out; speed is
    // still pushed and the time still advances.
    if (!zorbel::IsNull(curve)) w.Float(PushNames::Effect098PropertyA(), curve->Evaluate(curveTime));
    w.Float(PushNames::EffectPropertyB(), speed);
    // Stepping after the sample lets the first push that follows ResetOnEnable read the curve at
    // 0.
    curveTime += CurveTimeStep(speed);
}

void SpriteEffect099::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect099ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    speed = 1.0f;
    // curveTimeA is not set here and gets its 0 from ResetOnEnable. The starts are then 0, 0.015,
    // 0.03 and 0.045, an even 0.015 apart.
    curveTimeB = 0.015f;
    curveTimeC = 0.03f;
    curveTimeD = 0.045f;
    MonoBehaviour::ctor();
}

void SpriteEffect099::WriteProperties(PropertyWriter& w) {
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    if (!zorbel::IsNull(curve)) {
        // The first sample goes to the same property as in effect 098; the other three have
        // properties of their own.
        w.Float(PushNames::Effect098PropertyA(), curve->Evaluate(curveTimeA));
        w.Float(PushNames::Effect099PropertyA(), curve->Evaluate(curveTimeB));
        w.Float(PushNames::Effect099PropertyB(), curve->Evaluate(curveTimeC));
        w.Float(PushNames::Effect099PropertyC(), curve->Evaluate(curveTimeD));
    }
    w.Float(PushNames::EffectPropertyB(), speed);
    // Also without a target, where nothing above was pushed.
    curveTimeA += CurveTimeStep(speed);
    // Each time advances by the step for the same speed, so an update leaves the gaps between them
    // as they were.
    curveTimeB += CurveTimeStep(speed);
    curveTimeC += CurveTimeStep(speed);
    curveTimeD += CurveTimeStep(speed);
}

void SpriteEffect100::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect100ShaderName);
    alpha = 1.0f;
    effect100A = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect100::WriteProperties(PropertyWriter& w) {
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    // Goes to a property of this effect's own, not to the EffectPropertyA that the other three
    // push.
    w.Float(PushNames::Effect100PropertyA(), effect100A);
}

// The entries follow the order of the class declaration, head and tail macros included. Keep the
// two in step when adding a field.
ZORBEL_CLASS_BEGIN(SpriteEffect097, "", "SpriteEffect097", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect098, "", "SpriteEffect098", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(curve, zorbel::kPublic)
    ZORBEL_FIELD(curveTime, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect099, "", "SpriteEffect099", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(curve, zorbel::kPublic)
    ZORBEL_FIELD(curveTimeA, zorbel::kPublic)
    ZORBEL_FIELD(curveTimeB, zorbel::kPublic)
    ZORBEL_FIELD(curveTimeC, zorbel::kPublic)
    ZORBEL_FIELD(curveTimeD, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect100, "", "SpriteEffect100", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(effect100A, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects97To100(zorbel::ImageBuilder& b)
{
    b.Add<SpriteEffect097>();
    b.Add<SpriteEffect098>();
    b.Add<SpriteEffect099>();
    b.Add<SpriteEffect100>();
}

}  // namespace Game::Effects
