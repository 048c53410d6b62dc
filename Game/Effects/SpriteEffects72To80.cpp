/*
 * Supplies the starting values, shader writes and registration of effects 72 to 80, the plainest
 * kind: settings go from field to shader with no timer, curve or correction of a field. Each ctor
 * switches live update on, stores the shader name, sets full alpha and adds its own defaults
 * before the MonoBehaviour constructor runs. Each WriteProperties sends the shared fade and shadow
 * values first and then the effect's settings. Effect 79 is the exception in what it sends, since
 * it inverts its four values.
 */
#include "Game/Effects/SpriteEffects72To80.h"

#include "Game/GameImage.h"

namespace Game::Effects {

// The first three assignments recur by hand in every ctor of these effects, so a change to a
// common default has to be made in each of them. Effects 72, 73 and 74 differ only in their shader
// name; all three start the primary parameter at 4.
void SpriteEffect072::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect072ShaderName);
    alpha = 1.0f;
    primaryParameter = 4.0f;
    MonoBehaviour::ctor();
}

// Leaves the object's own settings untouched, so it can run any number of times, and with no
// target, without a check. The same holds for the other WriteProperties bodies below.
void SpriteEffect072::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
}

void SpriteEffect073::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect073ShaderName);
    alpha = 1.0f;
    primaryParameter = 4.0f;
    MonoBehaviour::ctor();
}

// Kept separate from the equal bodies of 72 and 74: a setting added here does not reach them.
void SpriteEffect073::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
}

void SpriteEffect074::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect074ShaderName);
    alpha = 1.0f;
    primaryParameter = 4.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect074::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
}

// Both settings get a default here, but they are written in the opposite order to the one in which
// they are set and registered.
void SpriteEffect075::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect075ShaderName);
    alpha = 1.0f;
    parameter9 = 1.0f;
    primaryParameter = 0.5f;
    MonoBehaviour::ctor();
}

void SpriteEffect075::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // The second field first.
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
    w.Float(OverrideNames::Parameter9Property(), parameter9);
}

// Same layout as effects 72 to 74, with a starting value of 1 instead of 4.
void SpriteEffect076::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect076ShaderName);
    alpha = 1.0f;
    primaryParameter = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect076::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::PrimaryParameterProperty(), primaryParameter);
}

void SpriteEffect077::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect077ShaderName);
    alpha = 1.0f;
    parameter26 = 6.0f;
    parameter27 = 0.08f;
    MonoBehaviour::ctor();
}

// Neither value is limited on the way, so the shader receives exactly what the fields hold, 6 and
// 0.08 until they are changed.
void SpriteEffect077::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::Parameter26Property(), parameter26);
    w.Float(OverrideNames::Parameter27Property(), parameter27);
}

// Only parameter25 gets a value in this body; parameter28 is sent by WriteProperties all the same,
// with whatever the field holds.
void SpriteEffect078::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect078ShaderName);
    alpha = 1.0f;
    parameter25 = 0.2f;
    MonoBehaviour::ctor();
}

void SpriteEffect078::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(OverrideNames::Parameter25Property(), parameter25);
    // Goes through w.Int, unlike the other single-number settings of these effects, which go
    // through w.Float.
    w.Int(OverrideNames::Parameter28Property(), parameter28);
}

// None of the four settings gets a value in this body, and the inversion in WriteProperties makes
// that matter: a field at 0 is sent as 1, not as 0.
void SpriteEffect079::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect079ShaderName);
    alpha = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect079::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // Each field is the complement of what the shader gets: 0 goes out as 1, 0.25 as 0.75 and 1 as
    // 0. Nothing clamps the result, so a field of 1.5 would be sent as -0.5. Code that reads these
    // properties back has to invert them again to compare them with the fields.
    w.Float(OverrideNames::Parameter29Property(), 1.0f - parameter29);
    w.Float(OverrideNames::Parameter30Property(), 1.0f - parameter30);
    w.Float(OverrideNames::Parameter31Property(), 1.0f - parameter31);
    w.Float(OverrideNames::Parameter32Property(), 1.0f - parameter32);
}

void SpriteEffect080::ctor() {
    liveUpdate = true;
    shaderName = EffectNameString(OverrideNames::kEffect080ShaderName);
    alpha = 1.0f;
    // Opaque cyan, where the tint of effects 56 and 70 starts as opaque white.
    tintColor = {0.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void SpriteEffect080::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // The colour goes out whole, including its own fourth component, which is separate from the
    // alpha field.
    w.Colour(OverrideNames::TintColorProperty(), tintColor);
}

// The quoted name repeats the class name by hand in each of these blocks, so renaming a class
// means changing both. The macros used for effects 57 to 60, 65 and 68 derive it from the class
// instead.
ZORBEL_CLASS_BEGIN(SpriteEffect072, "", "SpriteEffect072", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect073, "", "SpriteEffect073", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect074, "", "SpriteEffect074", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect075, "", "SpriteEffect075", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(parameter9, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect076, "", "SpriteEffect076", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(primaryParameter, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect077, "", "SpriteEffect077", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(parameter26, zorbel::kPublic)
    ZORBEL_FIELD(parameter27, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect078, "", "SpriteEffect078", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(parameter25, zorbel::kPublic)
    ZORBEL_FIELD(parameter28, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect079, "", "SpriteEffect079", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(parameter29, zorbel::kPublic)
    ZORBEL_FIELD(parameter30, zorbel::kPublic)
    ZORBEL_FIELD(parameter31, zorbel::kPublic)
    ZORBEL_FIELD(parameter32, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect080, "", "SpriteEffect080", GameImage)
    EFFECT_OVERRIDE_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(tintColor, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects72To80(zorbel::ImageBuilder& b)
{
    // Each class described above is passed to the builder once, in number order.
    b.Add<SpriteEffect072>();
    b.Add<SpriteEffect073>();
    b.Add<SpriteEffect074>();
    b.Add<SpriteEffect075>();
    b.Add<SpriteEffect076>();
    b.Add<SpriteEffect077>();
    b.Add<SpriteEffect078>();
    b.Add<SpriteEffect079>();
    b.Add<SpriteEffect080>();
}

}  // namespace Game::Effects
