/*
 * Supplies the starting values, shader writes and registration of effects 56 to 63. Each ctor
 * fills fields and then runs the MonoBehaviour constructor; WriteProperties later sends those
 * fields through a PropertyWriter, the shared fade and shadow values first. Effects 57 to 60 and
 * 63 send their settings as they stand. Effects 56, 61 and 62 also keep a time in the object and
 * move it inside WriteProperties, so how often that is called matters. StartStep builds the curve
 * that 61 samples, and PostStep brings the timers of 62 back into range after the writes.
 */
#include "Game/Effects/SpriteEffects56To63.h"

#include "Game/Effects/SpriteEffectAssignedTexture.h"
#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectSixKeyCurve.h"
#include "Game/GameImage.h"

namespace Game::Effects {

namespace Over = OverrideNames;
namespace Rel = ReleaseNames;

void SpriteEffect056::ctor() {
    VariantADefaults(*this, Rel::kEffect056ShaderName);
    tintColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    parameter25 = 2.5f;
    timerSpeed = 1.0f;
    MonoBehaviour::ctor();
}

// Not repeatable: a second call in the same frame would step the timer again. The stepped value is
// stored in the field before it is sent, so both hold the same number.
void SpriteEffect056::WriteProperties(PropertyWriter& w) {
    // The timer moves only on the path that runs.
    if (w.Target() == EffectTarget::None) return;
    WriteFadeAndShadows(*this, w);
    w.Colour(Over::TintColorProperty(), tintColor);
    w.Float(Over::Parameter25Property(), parameter25);
    // Written after this frame's step and restart; the timer grows without bound below 0.
    timer = AdvanceWrappingTimer(timer, timerSpeed);
    w.Float(Over::TimerProperty(), timer);
}

// One body for the effects with a single setting. It needs no check for a missing target, because
// it moves no timer and assigns no field itself.
#define EFFECT_RELEASE_SETTING_BODY(Class, shader, value)              \
    void Class::ctor() {                                               \
        VariantADefaults(*this, shader);                               \
        primaryParameter = value;                                      \
        MonoBehaviour::ctor();                                         \
    }                                                                  \
    void Class::WriteProperties(PropertyWriter& w) {                   \
        WriteFadeAndShadows(*this, w);                                 \
        w.Float(Over::PrimaryParameterProperty(), primaryParameter);   \
    }
// The last argument is the value set at construction: 120 here, 1 for 58 and 59, 4 for 60.
EFFECT_RELEASE_SETTING_BODY(SpriteEffect057, Rel::kEffect057ShaderName, 120.0f)
EFFECT_RELEASE_SETTING_BODY(SpriteEffect058, Rel::kEffect058ShaderName, 1.0f)
EFFECT_RELEASE_SETTING_BODY(SpriteEffect059, Rel::kEffect059ShaderName, 1.0f)
EFFECT_RELEASE_SETTING_BODY(SpriteEffect060, Rel::kEffect060ShaderName, 4.0f)
#undef EFFECT_RELEASE_SETTING_BODY

void SpriteEffect061::ctor() {
    VariantADefaults(*this, Rel::kEffect061ShaderName);
    // Not what drives the shader at first: with useCurve on the curve supplies this parameter, and
    // the 1 is written only once useCurve is off.
    primaryParameter = 1.0f;
    parameter15 = 0.5f;
    useCurve = true;
    curveSpeed = 3.0f;
    parameter16 = 1.0f;
    parameter18 = 0.05f;
    MonoBehaviour::ctor();
}

// Prepares the curve that WriteProperties samples; a sprite whose curve is still null skips the
// write of the primary parameter.
void SpriteEffect061::StartStep() {
    // AddKey's own smooth slopes stay.
    BuildSixKeyCurve(curve, false);
}

// Two sources feed the same shader property: the curve at curveTime, or the fixed
// primaryParameter. The curve is sampled before the time moves, so a call that finds curveTime at
// 0 writes the value at 0 and the step shows in the next call. On a sprite the time moves even
// while the curve is null.
void SpriteEffect061::WriteProperties(PropertyWriter& w) {
    const EffectTarget target = w.Target();
    if (target == EffectTarget::None) return;
    WriteFadeAndShadows(*this, w);
    if (useCurve) {
        // A sprite tests for the curve; a UI graphic evaluates it regardless, so a missing curve raises there every
        // frame and the time stands, as this effect has always done.
        if (target == EffectTarget::Ui || !zorbel::IsNull(curve))
            w.Float(Over::PrimaryParameterProperty(), curve->Evaluate(curveTime));
        // Never wrapped: the curve's loop maps any time onto its keys.
        curveTime = curveTime + CurveTimeStep(curveSpeed);
    } else {
        // curveTime is left alone here, so turning useCurve on again resumes the curve where it
        // stopped.
        w.Float(Over::PrimaryParameterProperty(), primaryParameter);
    }
    w.Float(Over::Parameter15Property(), parameter15);
    w.Float(Over::Parameter16Property(), parameter16);
    w.Float(Over::Parameter17Property(), parameter17);
    w.Float(Over::Parameter18Property(), parameter18);
}

void SpriteEffect062::ctor() {
    VariantADefaults(*this, Rel::kEffect062ShaderName);
    parameter41 = 0.2f;
    parameter42 = 0.3f;
    // Rates are per second: counting from 0, 0.08 takes 12.5 seconds to reach 1, and 0.02 takes
    // 50. Each matters only while its animate flag is on.
    parameter10Rate = 0.08f;
    parameter11Rate = 0.02f;
    MonoBehaviour::ctor();
}

namespace {

// Returns the moved timer without storing or limiting it; the caller assigns it and PostStep
// limits it. Scaling by the frame time keeps the pace independent of the frame rate: at rate 0.08,
// a frame of 0.02 seconds adds 0.0016.
float Effect062Advanced(float timer, float rate)
{
    return timer + rate * Managed::OrvanEngine::Time::get_deltaTime();
}

}  // namespace

void SpriteEffect062::WriteProperties(PropertyWriter& w) {
    if (w.Target() == EffectTarget::None) return;
    WriteFadeAndShadows(*this, w);
    w.Float(Rel::Parameter41Property(), parameter41);
    w.Float(Rel::Parameter42Property(), parameter42);
    // Each timer steps right before the write that reads it.
    if (animateParameter10) parameter10Timer = Effect062Advanced(parameter10Timer, parameter10Rate);
    // This condition and the one further down exclude each other, so parameter11Timer moves at
    // most once a call: here when it alone is animated, or after the write of parameter 10 when
    // both are.
    if (animateParameter11 && !animateParameter10)
        parameter11Timer = Effect062Advanced(parameter11Timer, parameter11Rate);
    w.Float(Over::Parameter10Property(), animateParameter10 ? parameter10Timer : parameter10);
    if (animateParameter11 && animateParameter10)
        parameter11Timer = Effect062Advanced(parameter11Timer, parameter11Rate);
    w.Float(Over::Parameter11Property(), animateParameter11 ? parameter11Timer : parameter11);
}

// Handles both timers whatever the flags say. A timer at 0.9995 that gains 0.0016 is written as
// 1.0011 and only then restarted, so the shader can see a value slightly past 1 for a frame.
void SpriteEffect062::PostStep() {
    // The writes carried this frame's advance; the restart shows from the next frame on.
    RestartBeyondUnit(parameter10Timer);
    RestartBeyondUnit(parameter11Timer);
}

void SpriteEffect063::ctor() {
    VariantADefaults(*this, Rel::kEffect063ShaderName);
    parameter21 = 0.052f;
    primaryParameter = 0.111f;
    speed = 1.0f;
    parameter19 = 1.0f;
    parameter20 = 3.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect063::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // Its first setting goes last.
    w.Float(Over::PrimaryParameterProperty(), primaryParameter);
    // Sent unscaled: this class keeps no time of its own, so WriteProperties has nothing to hold
    // back when there is no target.
    w.Float(Over::SpeedProperty(), speed);
    w.Float(Over::Parameter19Property(), parameter19);
    w.Float(Over::Parameter20Property(), parameter20);
    w.Float(Over::Parameter21Property(), parameter21);
}

ZORBEL_CLASS_BEGIN(SpriteEffect056, "", "SpriteEffect056", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(tintColor, zorbel::kPublic)
    ZORBEL_FIELD(parameter25, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    ZORBEL_FIELD(timerSpeed, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_RELEASE_SETTING_REGISTER(Class)                  \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_VARIANT_A_REGISTER_HEAD                          \
        ZORBEL_FIELD(primaryParameter, zorbel::kPublic)         \
        EFFECT_OVERRIDE_REGISTER_TAIL                           \
    ZORBEL_CLASS_END()
EFFECT_RELEASE_SETTING_REGISTER(SpriteEffect057)
EFFECT_RELEASE_SETTING_REGISTER(SpriteEffect058)
EFFECT_RELEASE_SETTING_REGISTER(SpriteEffect059)
EFFECT_RELEASE_SETTING_REGISTER(SpriteEffect060)
#undef EFFECT_RELEASE_SETTING_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect061, "", "SpriteEffect061", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_OVERRIDE_REGISTER_SHADOWS
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(parameter15, zorbel::kPublic)
    ZORBEL_FIELD(useCurve, zorbel::kPublic)
    ZORBEL_FIELD(curve, zorbel::kPublic)
    ZORBEL_FIELD(curveSpeed, zorbel::kPublic)
    ZORBEL_FIELD(parameter16, zorbel::kPublic)
    ZORBEL_FIELD(parameter17, zorbel::kPublic)
    ZORBEL_FIELD(parameter18, zorbel::kPublic)
    ZORBEL_FIELD(curveTime, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect062, "", "SpriteEffect062", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(parameter10, zorbel::kPublic)
    ZORBEL_FIELD(parameter11, zorbel::kPublic)
    ZORBEL_FIELD(parameter41, zorbel::kPublic)
    ZORBEL_FIELD(parameter42, zorbel::kPublic)
    ZORBEL_FIELD(animateParameter10, zorbel::kPublic)
    ZORBEL_FIELD(parameter10Rate, zorbel::kPublic)
    ZORBEL_FIELD(animateParameter11, zorbel::kPublic)
    ZORBEL_FIELD(parameter11Rate, zorbel::kPublic)
    ZORBEL_FIELD(parameter10Timer, zorbel::kPublic)
    ZORBEL_FIELD(parameter11Timer, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect063, "", "SpriteEffect063", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(parameter21, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(parameter19, zorbel::kPublic)
    ZORBEL_FIELD(parameter20, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects56To63(zorbel::ImageBuilder& b)
{
    // A class block above describes the fields; the Add here passes the class to the builder. A
    // new effect needs both.
    b.Add<SpriteEffect056>();
    b.Add<SpriteEffect057>();
    b.Add<SpriteEffect058>();
    b.Add<SpriteEffect059>();
    b.Add<SpriteEffect060>();
    b.Add<SpriteEffect061>();
    b.Add<SpriteEffect062>();
    b.Add<SpriteEffect063>();
}

}  // namespace Game::Effects
