/*
 * Supplies defaults, per-frame shader writes and registration for six effects built on variant A.
 * VariantADefaults handles the common fields in each ctor, so only the effect's own settings are
 * assigned after it. 025 and 026 keep times that pick a point on a curve, and WriteProperties both
 * reads and advances them, so calling it twice in a frame would run the animation faster. 030
 * advances a wrapping timer in the same way. 027, 028 and 029 only send their fields and change
 * nothing.
 */
#include "Game/Effects/SpriteEffects25To30.h"

#include "Game/GameImage.h"

namespace Game::Effects {

// curve and timer are not set here: StartStep builds the curve and ResetOnEnable puts the timer to
// 0.
void SpriteEffect025::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect025ShaderName);
    primaryParameter = 1.0f;
    speed = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect025::WriteProperties(PropertyWriter& w) {
    // Without a target nothing is written and the timer stands.
    if (w.Target() == EffectTarget::None) return;
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    // The curve exists once StartStep has run. While it is null this one property is skipped and
    // the other writes still go out.
    if (!zorbel::IsNull(curve)) w.Float(OverrideNames::CurveValueProperty(), curve->Evaluate(timer));
    w.Float(OverrideNames::SpeedProperty(), speed);
    // Advancing after the write means the first frame samples the curve at exactly 0. With a step
    // of 0.02 the frames read 0, 0.02, 0.04 and so on. speed does two jobs: it is sent to the
    // shader and it also sets the pace here.
    timer += CurveTimeStep(speed);
}

void SpriteEffect026::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect026ShaderName);
    primaryParameter = 1.0f;
    speed = 1.0f;
    // Starting offsets for the extra samples. With timer at 0 the four read the curve at 0, 0.015,
    // 0.03 and 0.045, so each trails the next by 0.015.
    secondTimer = 0.015f;
    thirdTimer = 0.03f;
    fourthTimer = 0.045f;
    MonoBehaviour::ctor();
}

void SpriteEffect026::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    // One check covers the four samples, as they read the same curve at different times. Without a
    // curve the primary parameter and speed are still sent, and the times below still advance.
    if (!zorbel::IsNull(curve)) {
        w.Float(OverrideNames::CurveValueProperty(), curve->Evaluate(timer));
        w.Float(OverrideNames::SecondCurveValueProperty(), curve->Evaluate(secondTimer));
        w.Float(OverrideNames::ThirdCurveValueProperty(), curve->Evaluate(thirdTimer));
        w.Float(OverrideNames::FourthCurveValueProperty(), curve->Evaluate(fourthTimer));
    }
    w.Float(OverrideNames::SpeedProperty(), speed);
    // Also without a target, where nothing above was written.
    timer += CurveTimeStep(speed);
    // Each time gets a step from the same speed, so the samples travel along the curve together.
    secondTimer += CurveTimeStep(speed);
    thirdTimer += CurveTimeStep(speed);
    fourthTimer += CurveTimeStep(speed);
}

void SpriteEffect027::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect027ShaderName);
    effectValue = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect027::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::EffectValueProperty(), effectValue);
}

// parameter3 starts at 180 and the other two at 1, so the three are not on a common scale.
void SpriteEffect028::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect028ShaderName);
    parameter3 = 180.0f;
    parameter4 = 1.0f;
    parameter5 = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect028::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::Parameter3Property(), parameter3);
    w.Float(OverrideNames::Parameter4Property(), parameter4);
    w.Float(OverrideNames::Parameter5Property(), parameter5);
}

void SpriteEffect029::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect029ShaderName);
    primaryParameter = 1.0f;
    speed = 1.0f;
    MonoBehaviour::ctor();
}

// speed is only passed on here. Unlike 025, this class has no timer for it to drive.
void SpriteEffect029::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::SpeedProperty(), speed);
}

// timerSpeed paces the timer on this side and is never sent to the shader. timer gets no default
// here.
void SpriteEffect030::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect030ShaderName);
    primaryParameter = 1.0f;
    timerSpeed = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect030::WriteProperties(PropertyWriter& w) {
    // Returning before the timer moves freezes it while there is no target, so the animation later
    // resumes where it stopped.
    if (w.Target() == EffectTarget::None) return;
    WriteFadeAndShadows(*this, w);
    // Advanced before the write, the reverse of 025, so the shader gets this frame's value.
    timer = AdvanceWrappingTimer(timer, timerSpeed);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    // The 1 is added only to the value sent: a timer of 0.25 goes out as 1.25 and stays 0.25 in
    // the field. Storing the sum instead would add 1 each frame and disturb the wrapping.
    w.Float(OverrideNames::TimerProperty(), timer + 1.0f);
}

// Running state such as curve and timer is registered as public, just like the settings. Each
// block keeps the header's field order.
ZORBEL_CLASS_BEGIN(SpriteEffect025, "", "SpriteEffect025", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(curve, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect026, "", "SpriteEffect026", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(curve, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    ZORBEL_FIELD(secondTimer, zorbel::kPublic)
    ZORBEL_FIELD(thirdTimer, zorbel::kPublic)
    ZORBEL_FIELD(fourthTimer, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect027, "", "SpriteEffect027", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(effectValue, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect028, "", "SpriteEffect028", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(parameter3, zorbel::kPublic)
    ZORBEL_FIELD(parameter4, zorbel::kPublic)
    ZORBEL_FIELD(parameter5, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect029, "", "SpriteEffect029", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect030, "", "SpriteEffect030", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    ZORBEL_FIELD(timerSpeed, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects25To30(zorbel::ImageBuilder& b)
{
    // Adds the effects in number order; each needs its registration block above.
    b.Add<SpriteEffect025>();
    b.Add<SpriteEffect026>();
    b.Add<SpriteEffect027>();
    b.Add<SpriteEffect028>();
    b.Add<SpriteEffect029>();
    b.Add<SpriteEffect030>();
}

}  // namespace Game::Effects
