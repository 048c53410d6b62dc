/*
 * Gives each effect its starting values, sends its settings to the shader and registers its class
 * with the game's image. A ctor() applies the shared defaults with the effect's shader name, then
 * the effect's own values, then the base. WriteProperties passes the fields to a PropertyWriter,
 * which also knows the current target, and the shared fade and shadow values are the first writes
 * in each effect. 42 and 47 change their own state as they run, so for them the number and order
 * of calls matter; the others here just send their fields.
 */
#include "Game/Effects/SpriteEffects39To47.h"

#include "Game/GameImage.h"

namespace Game::Effects {

// The order used by the constructors below: the shared defaults go first, so that a value assigned
// here stands even if VariantADefaults has filled the same field.
void SpriteEffect039::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect039ShaderName);
    primaryParameter = 1.0f;
    speed = 1.0f;
    parameter19 = 1.0f;
    parameter20 = 3.0f;
    // Called last, so the base runs with the values above already in place. This is the reverse of
    // real C++ constructors, where the base goes first, and it works because ctor() is a plain
    // method.
    MonoBehaviour::ctor();
}

// Speed goes out as it stands; no time is added up here, so repeated calls with unchanged fields
// send the same four values.
void SpriteEffect039::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::SpeedProperty(), speed);
    w.Float(OverrideNames::Parameter19Property(), parameter19);
    w.Float(OverrideNames::Parameter20Property(), parameter20);
}

// effectTexture is not assigned here: its resource is named by texturePath in the class's policy.
void SpriteEffect040::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect040ShaderName);
    parameter21 = 0.052f;
    primaryParameter = 4.0f;
    speed = 1.0f;
    parameter19 = 1.0f;
    parameter20 = 3.0f;
    MonoBehaviour::ctor();
}

// The texture is not among these writes, since Start sends it. Assigning effectTexture later
// therefore has no effect through this method.
void SpriteEffect040::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::SpeedProperty(), speed);
    w.Float(OverrideNames::Parameter19Property(), parameter19);
    w.Float(OverrideNames::Parameter20Property(), parameter20);
    // Declared first, written last.
    w.Float(OverrideNames::Parameter21Property(), parameter21);
}

#define EFFECT_SINGLE_SETTING_BODY(Class, shader, value)                \
    void Class::ctor() {                                                \
        VariantADefaults(*this, shader);                                \
        primaryParameter = value;                                       \
        MonoBehaviour::ctor();                                          \
    }                                                                   \
    void Class::WriteProperties(PropertyWriter& w) {                    \
        WriteFadeAndShadows(*this, w);                                  \
        w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);       \
    }

// The third argument is the default of the one setting: 1 for 41 and 43, 0.5 for 44 and 45. 42 is
// absent from the run because it has bodies of its own below.
EFFECT_SINGLE_SETTING_BODY(SpriteEffect041, OverrideNames::kEffect041ShaderName, 1.0f)
EFFECT_SINGLE_SETTING_BODY(SpriteEffect043, OverrideNames::kEffect043ShaderName, 1.0f)
EFFECT_SINGLE_SETTING_BODY(SpriteEffect044, OverrideNames::kEffect044ShaderName, 0.5f)
EFFECT_SINGLE_SETTING_BODY(SpriteEffect045, OverrideNames::kEffect045ShaderName, 0.5f)
#undef EFFECT_SINGLE_SETTING_BODY

void SpriteEffect042::ctor() {
    // advanceFirstPhase, advanceSecondPhase and randomStep are not assigned in this body, so the
    // speeds and the step limit below do not by themselves turn any stepping on.
    VariantADefaults(*this, OverrideNames::kEffect042ShaderName);
    parameter22 = 0.45f;
    wobbleEnabled = true;
    wobbleFrequency = 1.0f;
    parameter10 = 56.0f;
    parameter11 = 28.0f;
    parameter12 = 0.01f;
    parameter13 = 0.04f;
    firstPhase = 1.16f;
    secondPhase = 5.12f;
    firstPhaseSpeed = 5.0f;
    secondPhaseSpeed = 5.0f;
    randomStepMax = 10.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect042::WriteProperties(PropertyWriter& w) {
    // Stored before either path runs, and also with no target.
    wobble = WobbleOf(wobbleEnabled, wobbleFrequency);
    WriteFadeAndShadows(*this, w);
    // The wobble is added to the value sent and not to the field, so it cannot build up over
    // frames: with parameter22 at 0.45 and a wobble of 0.02 the shader gets 0.47, and the next
    // call starts from 0.45 again.
    w.Float(OverrideNames::Parameter22Property(), parameter22 + wobble);
    w.Float(OverrideNames::Parameter10Property(), parameter10);
    w.Float(OverrideNames::Parameter11Property(), parameter11);
    w.Float(OverrideNames::Parameter12Property(), parameter12);
    w.Float(OverrideNames::Parameter13Property(), parameter13);
    // Both phases go out as they stood before PostStep. Starting from the defaults, the first call
    // sends 1.16 and 5.12, and any advance shows in the next write.
    w.Float(OverrideNames::FirstPhaseProperty(), firstPhase);
    w.Float(OverrideNames::SecondPhaseProperty(), secondPhase);
}

void SpriteEffect042::PostStep() {
    // The braces are filled by position: phase, switch and speed of the first, then of the second.
    // The call's result is not used; the phases are passed to be changed in place. Swapping the
    // two speeds would still compile, and would go unnoticed while both hold the default of 5.
    AdvancePhases({firstPhase, advanceFirstPhase, firstPhaseSpeed, secondPhase, advanceSecondPhase, secondPhaseSpeed},
        randomStep, randomStepMax);
}

void SpriteEffect046::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect046ShaderName);
    MonoBehaviour::ctor();
}

// With no settings of its own, the effect sends just the shared values.
void SpriteEffect046::WriteProperties(PropertyWriter& w) { WriteFadeAndShadows(*this, w); }

void SpriteEffect047::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect047ShaderName);
    parameter23 = 1.0f;
    parameter24 = 1.0f;
    parameterScale = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect047::WriteProperties(PropertyWriter& w) {
    // The timers move only on the path that runs.
    if (w.Target() == EffectTarget::None) return;
    // Comes after the check for a target, so with none even the shared values are skipped and both
    // timers stand still.
    WriteFadeAndShadows(*this, w);
    // Each timer steps right before the write that reads it: a write that raises leaves the later one unmoved.
    const float first = ValueTimerStep(animateParameter10, parameter10Rate, parameter10Timer, parameter10);
    // The shader gets the value shifted up by one: a step that returns 0 is sent as 1, and 0.25 as
    // 1.25. The shift is not stored, so parameter10 and its timer stay on the unshifted scale.
    w.Float(OverrideNames::Parameter10Property(), first + 1.0f);
    const float second = ValueTimerStep(animateParameter11, parameter11Rate, parameter11Timer, parameter11);
    w.Float(OverrideNames::Parameter11Property(), second + 1.0f);
    // The scale has no property of its own here; it reaches the shader through these two products.
    // With parameter23 at 2 and the scale at 0.5 the value sent is 1, and a scale of 0 sends 0 for
    // both. The fields keep their unscaled values.
    w.Float(OverrideNames::Parameter23Property(), parameter23 * parameterScale);
    w.Float(OverrideNames::Parameter24Property(), parameter24 * parameterScale);
}

// Each block lists the class's own fields in the order in which the header declares them. Running
// state is listed beside the settings, such as the wobble of 42 and the two timers of 47, so a new
// field needs an entry here as well as its declaration.
ZORBEL_CLASS_BEGIN(SpriteEffect039, "", "SpriteEffect039", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(parameter19, zorbel::kPublic)
    ZORBEL_FIELD(parameter20, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect040, "", "SpriteEffect040", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(parameter21, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(parameter19, zorbel::kPublic)
    ZORBEL_FIELD(parameter20, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_SINGLE_SETTING_REGISTER(Class)                   \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_VARIANT_A_REGISTER_HEAD                          \
        ZORBEL_FIELD(primaryParameter, zorbel::kPublic)         \
        EFFECT_OVERRIDE_REGISTER_TAIL                           \
    ZORBEL_CLASS_END()

EFFECT_SINGLE_SETTING_REGISTER(SpriteEffect041)
EFFECT_SINGLE_SETTING_REGISTER(SpriteEffect043)
EFFECT_SINGLE_SETTING_REGISTER(SpriteEffect044)
EFFECT_SINGLE_SETTING_REGISTER(SpriteEffect045)
#undef EFFECT_SINGLE_SETTING_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect042, "", "SpriteEffect042", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(parameter22, zorbel::kPublic)
    ZORBEL_FIELD(wobbleEnabled, zorbel::kPublic)
    ZORBEL_FIELD(wobbleFrequency, zorbel::kPublic)
    ZORBEL_FIELD(wobble, zorbel::kPublic)
    ZORBEL_FIELD(parameter10, zorbel::kPublic)
    ZORBEL_FIELD(parameter11, zorbel::kPublic)
    ZORBEL_FIELD(parameter12, zorbel::kPublic)
    ZORBEL_FIELD(parameter13, zorbel::kPublic)
    ZORBEL_FIELD(firstPhase, zorbel::kPublic)
    ZORBEL_FIELD(secondPhase, zorbel::kPublic)
    ZORBEL_FIELD(advanceFirstPhase, zorbel::kPublic)
    ZORBEL_FIELD(firstPhaseSpeed, zorbel::kPublic)
    ZORBEL_FIELD(advanceSecondPhase, zorbel::kPublic)
    ZORBEL_FIELD(secondPhaseSpeed, zorbel::kPublic)
    ZORBEL_FIELD(randomStep, zorbel::kPublic)
    ZORBEL_FIELD(randomStepMax, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect046, "", "SpriteEffect046", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect047, "", "SpriteEffect047", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(parameter10, zorbel::kPublic)
    ZORBEL_FIELD(parameter11, zorbel::kPublic)
    ZORBEL_FIELD(parameter23, zorbel::kPublic)
    ZORBEL_FIELD(parameter24, zorbel::kPublic)
    ZORBEL_FIELD(parameterScale, zorbel::kPublic)
    ZORBEL_FIELD(animateParameter10, zorbel::kPublic)
    ZORBEL_FIELD(parameter10Rate, zorbel::kPublic)
    ZORBEL_FIELD(animateParameter11, zorbel::kPublic)
    ZORBEL_FIELD(parameter11Rate, zorbel::kPublic)
    ZORBEL_FIELD(parameter10Timer, zorbel::kPublic)
    ZORBEL_FIELD(parameter11Timer, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects39To47(zorbel::ImageBuilder& b)
{
    // Added in number order, unlike the blocks above, where 42 follows 45. A new effect needs both
    // a block and a line here.
    b.Add<SpriteEffect039>();
    b.Add<SpriteEffect040>();
    b.Add<SpriteEffect041>();
    b.Add<SpriteEffect042>();
    b.Add<SpriteEffect043>();
    b.Add<SpriteEffect044>();
    b.Add<SpriteEffect045>();
    b.Add<SpriteEffect046>();
    b.Add<SpriteEffect047>();
}

}  // namespace Game::Effects
