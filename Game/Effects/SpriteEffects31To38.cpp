/*
 * Supplies defaults, shader writes and registration for eight more variant A effects. 031 and 032
 * advance a wrapping timer inside WriteProperties, so for them a call changes the component, while
 * the others only send their fields. 033, 037 and 038 have identical bodies produced by one macro
 * and differ in the shader name. 036 keeps more than it sends: its motionDecay and two recorded
 * positions do not go to the shader from here.
 */
#include "Game/Effects/SpriteEffects31To38.h"

#include "Game/GameImage.h"

namespace Game::Effects {

// timer is not assigned here, and timerSpeed starts at 1. The same holds for 032.
void SpriteEffect031::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect031ShaderName);
    primaryParameter = 1.0f;
    timerSpeed = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect031::WriteProperties(PropertyWriter& w) {
    // The timer moves only in frames that reach a path.
    if (w.Target() == EffectTarget::None) return;
    WriteFadeAndShadows(*this, w);
    // Has to come before the timer is sent, so that the shader receives the value reached in this
    // frame and not the previous one.
    timer = AdvanceWrappingTimer(timer, timerSpeed);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    // Sends the wrapped timer shifted up by 1, so 0.4 becomes 1.4. The field keeps 0.4, so the
    // next step starts from the unshifted value.
    w.Float(OverrideNames::TimerProperty(), timer + 1.0f);
}

void SpriteEffect032::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect032ShaderName);
    primaryParameter = 1.0f;
    timerSpeed = 1.0f;
    // Opaque white, which leaves colours unchanged if the shader multiplies by it.
    tintColor = {1.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void SpriteEffect032::WriteProperties(PropertyWriter& w) {
    // Leaves before the timer step, as in 031, so frames without a target do not count as elapsed
    // time.
    if (w.Target() == EffectTarget::None) return;
    WriteFadeAndShadows(*this, w);
    timer = AdvanceWrappingTimer(timer, timerSpeed);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::TimerProperty(), timer + 1.0f);
    w.Colour(OverrideNames::TintColorProperty(), tintColor);
}

// Defines both methods for one class. The class must declare parameter14 to parameter17, and
// shader is used once, as the name given to VariantADefaults. parameter17 is sent but gets no
// default in ctor. The texture these classes register is not sent here either. Inside the macro a
// comment starting with two slashes would swallow the rest of the body, because the backslashes
// join the lines before comments are removed.
#define EFFECT_RESOURCE_TEXTURE_BODY(Class, shader)                          \
    void Class::ctor() {                                                     \
        VariantADefaults(*this, shader);                                     \
        parameter14 = 64.0f;                                                 \
        parameter15 = 1.0f;                                                  \
        parameter16 = 1.0f;                                                  \
        MonoBehaviour::ctor();                                               \
    }                                                                        \
    void Class::WriteProperties(PropertyWriter& w) {                         \
        WriteFadeAndShadows(*this, w);                                       \
        w.Float(OverrideNames::Parameter14Property(), parameter14);          \
        w.Float(OverrideNames::Parameter15Property(), parameter15);          \
        w.Float(OverrideNames::Parameter16Property(), parameter16);          \
        w.Float(OverrideNames::Parameter17Property(), parameter17);          \
    }

// The three uses differ only in class and shader name, so a changed default in the macro reaches
// 033, 037 and 038 together. An effect that needs its own default has to leave the macro.
EFFECT_RESOURCE_TEXTURE_BODY(SpriteEffect033, OverrideNames::kEffect033ShaderName)
EFFECT_RESOURCE_TEXTURE_BODY(SpriteEffect037, OverrideNames::kEffect037ShaderName)
EFFECT_RESOURCE_TEXTURE_BODY(SpriteEffect038, OverrideNames::kEffect038ShaderName)
#undef EFFECT_RESOURCE_TEXTURE_BODY

void SpriteEffect034::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect034ShaderName);
    // The only setting of its own, sent under the same property name that 031, 032 and 035 use for
    // theirs.
    primaryParameter = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect034::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
}

void SpriteEffect035::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect035ShaderName);
    primaryParameter = 1.0f;
    // 1.1 here against 1 in 036, although both send it under the same property name.
    parameter33 = 1.1f;
    speed = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect035::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::Parameter33Property(), parameter33);
    w.Float(OverrideNames::SpeedProperty(), speed);
}

// primaryParameter has no counterpart by that name here; motionLevel takes its place. motionDecay
// starts at 4 and stays on this side, as WriteProperties does not send it.
void SpriteEffect036::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect035ShaderName);
    motionLevel = 1.0f;
    randomSeed = 1.0f;
    parameter33 = 1.0f;
    motionDecay = 4.0f;
    speed = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect036::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // motionLevel goes out under the property that 035 fills from primaryParameter, so the shader
    // sees one input whichever field feeds it. Because the field is read at each call, a change
    // made to it between frames shows at the next push.
    w.Float(OverrideNames::PrimaryParameterProperty(), motionLevel);
    w.Float(OverrideNames::RandomSeedProperty(), randomSeed);
    w.Float(OverrideNames::Parameter33Property(), parameter33);
    w.Float(OverrideNames::SpeedProperty(), speed);
}

// Head entries come first, then the effect's own fields, then the tail. 036 goes on after the tail
// with currentPosition and lastPosition, the only fields registered as private here. For 033, 037
// and 038 a macro writes the block and turns the class name into the registered string, so those
// two can't drift apart.
ZORBEL_CLASS_BEGIN(SpriteEffect031, "", "SpriteEffect031", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    ZORBEL_FIELD(timerSpeed, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect032, "", "SpriteEffect032", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    ZORBEL_FIELD(timerSpeed, zorbel::kPublic)
    ZORBEL_FIELD(tintColor, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_RESOURCE_TEXTURE_REGISTER(Class)                 \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_VARIANT_A_REGISTER_HEAD                          \
        ZORBEL_FIELD(effectTexture, zorbel::kPublic)            \
        ZORBEL_FIELD(parameter14, zorbel::kPublic)              \
        ZORBEL_FIELD(parameter15, zorbel::kPublic)              \
        ZORBEL_FIELD(parameter16, zorbel::kPublic)              \
        ZORBEL_FIELD(parameter17, zorbel::kPublic)              \
        EFFECT_OVERRIDE_REGISTER_TAIL                           \
    ZORBEL_CLASS_END()

EFFECT_RESOURCE_TEXTURE_REGISTER(SpriteEffect033)
EFFECT_RESOURCE_TEXTURE_REGISTER(SpriteEffect037)
EFFECT_RESOURCE_TEXTURE_REGISTER(SpriteEffect038)
#undef EFFECT_RESOURCE_TEXTURE_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect034, "", "SpriteEffect034", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect035, "", "SpriteEffect035", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(parameter33, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect036, "", "SpriteEffect036", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(motionLevel, zorbel::kPublic)
    ZORBEL_FIELD(randomSeed, zorbel::kPublic)
    ZORBEL_FIELD(parameter33, zorbel::kPublic)
    ZORBEL_FIELD(motionDecay, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
    ZORBEL_FIELD(currentPosition, zorbel::kPrivate)
    ZORBEL_FIELD(lastPosition, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterSpriteEffects31To38(zorbel::ImageBuilder& b)
{
    // Listed by number, including the three macro-made classes, which are registered in the same
    // way as the handwritten ones.
    b.Add<SpriteEffect031>();
    b.Add<SpriteEffect032>();
    b.Add<SpriteEffect033>();
    b.Add<SpriteEffect034>();
    b.Add<SpriteEffect035>();
    b.Add<SpriteEffect036>();
    b.Add<SpriteEffect037>();
    b.Add<SpriteEffect038>();
}

}  // namespace Game::Effects
