/*
 * Fills in the defaults of nine effects, turns their fields into shader property writes and
 * describes those fields to the image builder. Each ctor first runs the shared defaults helper,
 * then sets its own settings and ends with the base ctor. WriteProperties only reads the fields
 * and passes them to the PropertyWriter it is given, with alpha going first and as its complement.
 * A new setting therefore touches several places that must agree: the class, ctor, WriteProperties
 * and the registration block, whose fields stand in declaration order.
 */
#include "Game/Effects/SpriteEffects81To89.h"

#include "Game/GameImage.h"

namespace Game::Effects {

namespace {

// Red 0 with green, blue and alpha at 1: opaque cyan. It is the starting tint of 81, 84 and 88, so
// a change here moves all three defaults.
constexpr Color kEffects81To89Cyan{0.0f, 1.0f, 1.0f, 1.0f};

// A template, since the nine classes share no effect base: it works on a type that has liveUpdate,
// shaderName and alpha members. It runs at the start of a ctor, so a later assignment there to one
// of these fields would win over the value set here.
template<class E>
void Effects81To89Defaults(E& e, const char* shader)
{
    e.liveUpdate = true;
    e.shaderName = EffectNameString(shader);
    e.alpha = 1.0f;
}

}  // namespace

void SpriteEffect081::ctor() {
    Effects81To89Defaults(*this, OverrideNames::kEffect081ShaderName);
    parameter2 = 1.0f;
    parameter3 = 180.0f;
    parameter4 = 1.0f;
    parameter5 = 1.0f;
    tintColor = kEffects81To89Cyan;
    // Runs after the assignments, so code in the base ctor already finds the defaults in place.
    MonoBehaviour::ctor();
}

void SpriteEffect081::WriteProperties(PropertyWriter& w) {
    // The property counts the opposite way from the field: alpha 1 goes out as 0, alpha 0.25 as
    // 0.75 and alpha 0 as 1. Nothing clamps the field at this point, so 1.5 would go out as -0.5.
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    w.Colour(OverrideNames::TintColorProperty(), tintColor);
    w.Float(OverrideNames::Parameter2Property(), parameter2);
    w.Float(OverrideNames::Parameter3Property(), parameter3);
    w.Float(OverrideNames::Parameter4Property(), parameter4);
    w.Float(OverrideNames::Parameter5Property(), parameter5);
}

void SpriteEffect082::ctor() {
    Effects81To89Defaults(*this, OverrideNames::kEffect082ShaderName);
    // The one negative default in this file; WriteProperties sends it with its sign, so the
    // property gets -0.5.
    parameter6 = -0.5f;
    parameter7 = 0.5f;
    parameter8 = 0.5f;
    MonoBehaviour::ctor();
}

void SpriteEffect082::WriteProperties(PropertyWriter& w) {
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    w.Float(OverrideNames::Parameter6Property(), parameter6);
    w.Float(OverrideNames::Parameter7Property(), parameter7);
    w.Float(OverrideNames::Parameter8Property(), parameter8);
}

void SpriteEffect083::ctor() {
    Effects81To89Defaults(*this, OverrideNames::kEffect083ShaderName);
    // The primary setting has no common scale across effects: 64 here, 0.5 in 84 and 85. The value
    // is passed on unscaled, so a default cannot be copied from one effect to another.
    primaryParameter = 64.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect083::WriteProperties(PropertyWriter& w) {
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
}

void SpriteEffect084::ctor() {
    Effects81To89Defaults(*this, OverrideNames::kEffect084ShaderName);
    tintColor = kEffects81To89Cyan;
    parameter9 = 1.0f;
    primaryParameter = 0.5f;
    MonoBehaviour::ctor();
}

void SpriteEffect084::WriteProperties(PropertyWriter& w) {
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    // Written ahead of the tint and parameter9 though declared after them. Each write names its
    // property, so fields and writes need not stand in the same order.
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Colour(OverrideNames::TintColorProperty(), tintColor);
    w.Float(OverrideNames::Parameter9Property(), parameter9);
}

void SpriteEffect085::ctor() {
    Effects81To89Defaults(*this, OverrideNames::kEffect085ShaderName);
    parameter9 = 1.0f;
    primaryParameter = 0.5f;
    MonoBehaviour::ctor();
}

void SpriteEffect085::WriteProperties(PropertyWriter& w) {
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::Parameter9Property(), parameter9);
}

// One body for 86 and 87, so a changed default or write reaches both. The two speeds and
// randomStepMax get defaults but are not written to the shader; they are inputs to the phase step
// that PostStep runs. advanceFirstPhase, advanceSecondPhase and randomStep are not assigned, so
// ctor leaves them as it finds them. The phases are written as stored: untouched defaults go out
// as 0.16 and 0.12.
#define EFFECT_PHASES_BODY(Class, shader)                                 \
    void Class::ctor() {                                                  \
        Effects81To89Defaults(*this, shader);                                  \
        parameter10 = 10.0f;                                              \
        parameter11 = 10.0f;                                              \
        parameter12 = 0.03f;                                              \
        parameter13 = 0.03f;                                              \
        firstPhase = 0.16f;                                               \
        secondPhase = 0.12f;                                              \
        firstPhaseSpeed = 5.0f;                                           \
        secondPhaseSpeed = 5.0f;                                          \
        randomStepMax = 10.0f;                                            \
        MonoBehaviour::ctor();                                            \
    }                                                                     \
    void Class::WriteProperties(PropertyWriter& w) {                      \
        w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);            \
        w.Float(OverrideNames::Parameter10Property(), parameter10);       \
        w.Float(OverrideNames::Parameter11Property(), parameter11);       \
        w.Float(OverrideNames::Parameter12Property(), parameter12);       \
        w.Float(OverrideNames::Parameter13Property(), parameter13);       \
        w.Float(OverrideNames::FirstPhaseProperty(), firstPhase);         \
        w.Float(OverrideNames::SecondPhaseProperty(), secondPhase);       \
    }
EFFECT_PHASES_BODY(SpriteEffect086, OverrideNames::kEffect086ShaderName)
EFFECT_PHASES_BODY(SpriteEffect087, OverrideNames::kEffect087ShaderName)
#undef EFFECT_PHASES_BODY

void SpriteEffect088::ctor() {
    Effects81To89Defaults(*this, OverrideNames::kEffect088ShaderName);
    tintColor = kEffects81To89Cyan;
    MonoBehaviour::ctor();
}

void SpriteEffect088::WriteProperties(PropertyWriter& w) {
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    w.Colour(OverrideNames::TintColorProperty(), tintColor);
}

// Assigns parameters 14 to 17 only; parameter18 keeps the value it had before the call, and
// WriteProperties sends it all the same.
void SpriteEffect089::ctor() {
    Effects81To89Defaults(*this, OverrideNames::kEffect089ShaderName);
    parameter14 = 0.5f;
    parameter15 = 0.975f;
    parameter16 = 0.5f;
    parameter17 = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect089::WriteProperties(PropertyWriter& w) {
    w.Float(OverrideNames::AlphaProperty(), 1.0f - alpha);
    // Sent as stored, with no limit applied here: the range of 0 to 1 rests on PreStep having
    // clamped the field beforehand.
    w.Float(OverrideNames::Parameter14Property(), parameter14);
    // A complement like alpha: the default 0.975 goes out as 0.025, so raising the field lowers
    // the property.
    w.Float(OverrideNames::Parameter15Property(), 1.0f - parameter15);
    // With the default 0.5 the complement is 0.5 as well, so the inversion shows only for other
    // values: 0.2 goes out as 0.8.
    w.Float(OverrideNames::Parameter16Property(), 1.0f - parameter16);
    w.Float(OverrideNames::Parameter17Property(), parameter17);
    w.Float(OverrideNames::Parameter18Property(), parameter18);
}

// The fields are listed as the class declares them, not as WriteProperties sends them, where
// tintColor comes second. The quoted name is spelled out by hand, so renaming the class does not
// change it.
ZORBEL_CLASS_BEGIN(SpriteEffect081, "", "SpriteEffect081", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(parameter2, zorbel::kPublic)
    ZORBEL_FIELD(parameter3, zorbel::kPublic)
    ZORBEL_FIELD(parameter4, zorbel::kPublic)
    ZORBEL_FIELD(parameter5, zorbel::kPublic)
    ZORBEL_FIELD(tintColor, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect082, "", "SpriteEffect082", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(parameter6, zorbel::kPublic)
    ZORBEL_FIELD(parameter7, zorbel::kPublic)
    ZORBEL_FIELD(parameter8, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect083, "", "SpriteEffect083", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect084, "", "SpriteEffect084", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(tintColor, zorbel::kPublic)
    ZORBEL_FIELD(parameter9, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect085, "", "SpriteEffect085", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(parameter9, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_PHASES_REGISTER(Class)                          \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)           \
        EFFECT_OVERRIDE_REGISTER_HEAD                          \
        EFFECT_REGISTER_NAME                                   \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                   \
        ZORBEL_FIELD(parameter10, zorbel::kPublic)             \
        ZORBEL_FIELD(parameter11, zorbel::kPublic)             \
        ZORBEL_FIELD(parameter12, zorbel::kPublic)             \
        ZORBEL_FIELD(parameter13, zorbel::kPublic)             \
        ZORBEL_FIELD(firstPhase, zorbel::kPublic)              \
        ZORBEL_FIELD(secondPhase, zorbel::kPublic)             \
        ZORBEL_FIELD(advanceFirstPhase, zorbel::kPublic)       \
        ZORBEL_FIELD(firstPhaseSpeed, zorbel::kPublic)         \
        ZORBEL_FIELD(advanceSecondPhase, zorbel::kPublic)      \
        ZORBEL_FIELD(secondPhaseSpeed, zorbel::kPublic)        \
        ZORBEL_FIELD(randomStep, zorbel::kPublic)              \
        ZORBEL_FIELD(randomStepMax, zorbel::kPublic)           \
        EFFECT_OVERRIDE_REGISTER_TAIL                          \
    ZORBEL_CLASS_END()
EFFECT_PHASES_REGISTER(SpriteEffect086)
EFFECT_PHASES_REGISTER(SpriteEffect087)
#undef EFFECT_PHASES_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect088, "", "SpriteEffect088", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(tintColor, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect089, "", "SpriteEffect089", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(parameter14, zorbel::kPublic)
    ZORBEL_FIELD(parameter15, zorbel::kPublic)
    ZORBEL_FIELD(parameter16, zorbel::kPublic)
    ZORBEL_FIELD(parameter17, zorbel::kPublic)
    ZORBEL_FIELD(parameter18, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects81To89(zorbel::ImageBuilder& b)
{
    // A new effect in this range needs a line of its own here, since the list is written out by
    // hand.
    b.Add<SpriteEffect081>();
    b.Add<SpriteEffect082>();
    b.Add<SpriteEffect083>();
    b.Add<SpriteEffect084>();
    b.Add<SpriteEffect085>();
    b.Add<SpriteEffect086>();
    b.Add<SpriteEffect087>();
    b.Add<SpriteEffect088>();
    b.Add<SpriteEffect089>();
}

}  // namespace Game::Effects
