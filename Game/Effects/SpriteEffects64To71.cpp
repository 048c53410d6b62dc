/*
 * Supplies the starting values, shader writes and registration of effects 64 to 71, which fall
 * into two groups. Effects 64 to 68 take their common defaults from VariantADefaults and open
 * their writes with WriteFadeAndShadows; 69 to 71 use the template below and write the inverted
 * alpha themselves, with no shadow values. None of them keeps a timer, so a repeated call sends
 * the same settings again. The one field changed while writing is parameter15 of effect 64.
 */
#include "Game/Effects/SpriteEffects64To71.h"

#include "Game/GameImage.h"

namespace Game::Effects {

namespace effects64to71 {

// Variant B's defaults: live update on, the effect's shader, full alpha.
template<class E>
void VariantBDefaults64To71(E& e, const char* shader)
{
    // The fields are reached by name through the template parameter, so a class needs these three
    // members but no common base. The base constructor is left to the caller, which runs it after
    // its own defaults are in.
    e.liveUpdate = true;
    e.shaderName = EffectNameString(shader);
    // Full alpha reaches the shader as 0, because the effects that use this helper write 1 -
    // alpha.
    e.alpha = 1.0f;
}

}  // namespace effects64to71

void SpriteEffect064::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect064ShaderName);
    parameter14 = 64.0f;
    parameter15 = 0.75f;
    parameter16 = 1.0f;
    // Opaque magenta, followed by opaque white for the second colour.
    firstColor = {1.0f, 0.0f, 1.0f, 1.0f};
    secondColor = {1.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

// Sends the settings in field order, with one correction to parameter15 on the way. The texture is
// not written here; it is loaded by the path in kPolicy and written at Start.
void SpriteEffect064::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::Parameter14Property(), parameter14);
    // Never exactly 1 into the shader: the designer's field itself becomes 0.995, and stays so. Only in calls that
    // reach a path.
    if (w.Target() != EffectTarget::None && parameter15 == 1.0f) parameter15 = 0.995f;
    // The test above is for exact equality, so 0.999 or 1.2 would go out unchanged while 1 goes
    // out as 0.995. As the field was corrected before this write, the first frame is covered too,
    // and later calls find 0.995 and leave it.
    w.Float(OverrideNames::Parameter15Property(), parameter15);
    w.Float(OverrideNames::Parameter16Property(), parameter16);
    w.Float(OverrideNames::Parameter17Property(), parameter17);
    w.Colour(OverrideNames::FirstColorProperty(), firstColor);
    w.Colour(OverrideNames::SecondColorProperty(), secondColor);
}

// Effects 65 and 68 share this body, so a change to a default or to the write order reaches both.
// Only the shader name is a parameter; both settings start at 1.
#define EFFECT_TWO_SETTING_BODY(Class, shader)                                  \
    void Class::ctor() {                                                        \
        VariantADefaults(*this, shader);                                        \
        primaryParameter = 1.0f;                                                \
        parameter35 = 1.0f;                                                     \
        MonoBehaviour::ctor();                                                  \
    }                                                                           \
    void Class::WriteProperties(PropertyWriter& w) {                            \
        WriteFadeAndShadows(*this, w);                                          \
        w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);   \
        w.Float(OverrideNames::Parameter35Property(), parameter35);             \
    }

EFFECT_TWO_SETTING_BODY(SpriteEffect065, OverrideNames::kEffect065ShaderName)
EFFECT_TWO_SETTING_BODY(SpriteEffect068, OverrideNames::kEffect068ShaderName)
#undef EFFECT_TWO_SETTING_BODY

void SpriteEffect066::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect066ShaderName);
    primaryParameter = 0.5f;
    MonoBehaviour::ctor();
}

// Same pattern as effects 65 and 68 with one setting fewer. The value is passed on without a range
// check.
void SpriteEffect066::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
}

void SpriteEffect067::ctor() {
    VariantADefaults(*this, OverrideNames::kEffect067ShaderName);
    primaryParameter = 1.6f;
    parameter36 = 0.5f;
    parameter37 = 0.5f;
    MonoBehaviour::ctor();
}

// All three settings go out as stored, in the order of their fields. No target check is needed,
// since nothing in this body changes the object.
void SpriteEffect067::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::Parameter36Property(), parameter36);
    w.Float(OverrideNames::Parameter37Property(), parameter37);
}

void SpriteEffect069::ctor() {
    effects64to71::VariantBDefaults64To71(*this, OverrideNames::kEffect069ShaderName);
    MonoBehaviour::ctor();
}

// The shader property runs opposite to the field: alpha 1 is written as 0, and alpha 0.25 as 0.75.
// This is the effect's only write, and kPolicy switches shadow and blend off to match.
void SpriteEffect069::WriteProperties(PropertyWriter& w) { w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha); }

// parameter34 is the one setting of this effect that gets no value in this body.
void SpriteEffect070::ctor() {
    effects64to71::VariantBDefaults64To71(*this, OverrideNames::kEffect070ShaderName);
    tintColor = {1.0f, 1.0f, 1.0f, 1.0f};
    primaryParameter = 1.6f;
    speed = 4.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect070::WriteProperties(PropertyWriter& w) {
    // Written directly because variant B does not go through WriteFadeAndShadows. The inversion
    // applies to alpha alone; the settings below go out as they are.
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::Parameter34Property(), parameter34);
    // Written as it stands every frame: no time is kept from it.
    w.Float(OverrideNames::SpeedProperty(), speed);
    // Declared first, written last.
    w.Colour(OverrideNames::TintColorProperty(), tintColor);
}

void SpriteEffect071::ctor() {
    effects64to71::VariantBDefaults64To71(*this, OverrideNames::kEffect071ShaderName);
    parameter21 = 0.14f;
    primaryParameter = 0.141f;
    MonoBehaviour::ctor();
}

// Sends numbers only. The texture of this effect goes into the renderer's material at Start, as
// kPolicy asks with startOnRenderer, so changing effectTexture later has no effect through this
// method.
void SpriteEffect071::WriteProperties(PropertyWriter& w) {
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    // The second field before the first.
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::Parameter21Property(), parameter21);
}

// Field entries follow the order of the class declaration. parameter15 is among the public fields,
// so the 0.995 that WriteProperties may store replaces the value held there.
ZORBEL_CLASS_BEGIN(SpriteEffect064, "", "SpriteEffect064", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(parameter14, zorbel::kPublic)
    ZORBEL_FIELD(parameter15, zorbel::kPublic)
    ZORBEL_FIELD(parameter16, zorbel::kPublic)
    ZORBEL_FIELD(parameter17, zorbel::kPublic)
    ZORBEL_FIELD(firstColor, zorbel::kPublic)
    ZORBEL_FIELD(secondColor, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_TWO_SETTING_REGISTER(Class)                      \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_VARIANT_A_REGISTER_HEAD                          \
        ZORBEL_FIELD(primaryParameter, zorbel::kPublic)         \
        ZORBEL_FIELD(parameter35, zorbel::kPublic)              \
        EFFECT_OVERRIDE_REGISTER_TAIL                           \
    ZORBEL_CLASS_END()

EFFECT_TWO_SETTING_REGISTER(SpriteEffect065)
EFFECT_TWO_SETTING_REGISTER(SpriteEffect068)
#undef EFFECT_TWO_SETTING_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect066, "", "SpriteEffect066", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect067, "", "SpriteEffect067", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(parameter36, zorbel::kPublic)
    ZORBEL_FIELD(parameter37, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect069, "", "SpriteEffect069", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect070, "", "SpriteEffect070", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(tintColor, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    ZORBEL_FIELD(parameter34, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect071, "", "SpriteEffect071", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(parameter21, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects64To71(zorbel::ImageBuilder& b)
{
    // The calls run in number order, although 65 and 68 get their bodies and their class blocks
    // from shared macros.
    b.Add<SpriteEffect064>();
    b.Add<SpriteEffect065>();
    b.Add<SpriteEffect066>();
    b.Add<SpriteEffect067>();
    b.Add<SpriteEffect068>();
    b.Add<SpriteEffect069>();
    b.Add<SpriteEffect070>();
    b.Add<SpriteEffect071>();
}

}  // namespace Game::Effects
