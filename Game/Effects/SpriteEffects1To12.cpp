/*
 * Gives twelve sprite effects their default settings, sends those settings to the shader and
 * registers the classes with the runtime image. Each ctor fills fields first and calls the
 * MonoBehaviour constructor last. Each WriteProperties starts with WriteFadeAndShadows for the
 * template's common part, then sends the effect's own fields through the PropertyWriter it is
 * given. The effects share no state with one another. A new setting therefore touches the class
 * declaration, its WriteProperties and its registration block, and the ctor too if it needs a
 * default.
 */
#include "Game/Effects/SpriteEffects1To12.h"

#include "Game/GameImage.h"

namespace Game::Effects {

// Unlike 002 to 012 this sets no castShadows: the class is declared without EFFECT_SHADOW_FIELDS,
// and its kPolicy turns shadowAndBlend off.
void SpriteEffect001::ctor() {
    updateProperties = true;
    shaderName = EffectShaderName(1);
    // Read as red, green, blue, alpha, the four defaults are opaque red, yellow, cyan and green.
    color1 = {1.0f, 0.0f, 0.0f, 1.0f};
    color2 = {1.0f, 1.0f, 0.0f, 1.0f};
    color3 = {0.0f, 1.0f, 1.0f, 1.0f};
    color4 = {0.0f, 1.0f, 0.0f, 1.0f};
    alpha = 1.0f;
    // The base constructor runs after the defaults are in place, so anything it does already finds
    // them set. The other constructors here keep the same order.
    MonoBehaviour::ctor();
}

void SpriteEffect001::WriteProperties(PropertyWriter& w) {
    // Called here as well, although 001 has no shadow fields. The shadowAndBlend setting in
    // kPolicy and the presence of those fields belong together and have to change together.
    WriteFadeAndShadows(*this, w);
    w.Colour(Names::Colour1(), color1);
    w.Colour(Names::Colour2(), color2);
    w.Colour(Names::Colour3(), color3);
    w.Colour(Names::Colour4(), color4);
}

// Same colours and alpha as 001; what differs is the shader and the shadow fields, with
// castShadows on from the start.
void SpriteEffect002::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(2);
    color1 = {1.0f, 0.0f, 0.0f, 1.0f};
    color2 = {1.0f, 1.0f, 0.0f, 1.0f};
    color3 = {0.0f, 1.0f, 1.0f, 1.0f};
    color4 = {0.0f, 1.0f, 0.0f, 1.0f};
    alpha = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect002::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Colour(Names::Colour1(), color1);
    w.Colour(Names::Colour2(), color2);
    w.Colour(Names::Colour3(), color3);
    w.Colour(Names::Colour4(), color4);
}

// Of the effect's own settings value1 is the one not assigned, so it keeps what the object held
// before the constructor ran.
void SpriteEffect003::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(3);
    alpha = 1.0f;
    color = {1.0f, 1.0f, 1.0f, 1.0f};
    floatA = 1.6f;
    floatB = 4.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect003::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatA(), floatA);
    // The field name value1 recurs in several classes but is not one setting: here it goes to
    // Fx03Value1, in 004 to Fx04Value1. FloatA, by contrast, is a single property name that 003 to
    // 006 all write.
    w.Float(Names::Fx03Value1(), value1);
    w.Float(Names::FloatB(), floatB);
    w.Colour(Names::SharedColour(), color);
}

// effectTexture is left alone here, because its resource path sits in kPolicy and not in the
// constructor.
void SpriteEffect004::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(4);
    alpha = 1.0f;
    value1 = 0.052f;
    floatA = 1.0f;
    MonoBehaviour::ctor();
}

// Sends the two floats only; the texture does not pass through this method.
void SpriteEffect004::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatA(), floatA);
    w.Float(Names::Fx04Value1(), value1);
}

// 005 and 006 have the same fields and write the same properties. They differ in the shader and in
// the floatA default, 4 here and 1 there.
void SpriteEffect005::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(5);
    alpha = 1.0f;
    floatA = 4.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect005::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatA(), floatA);
}

void SpriteEffect006::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(6);
    alpha = 1.0f;
    floatA = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect006::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatA(), floatA);
}

void SpriteEffect007::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(7);
    alpha = 1.0f;
    value1 = 6.0f;
    value2 = 0.08f;
    MonoBehaviour::ctor();
}

void SpriteEffect007::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // These property names belong to 007 alone, so changing them can't affect the other effects in
    // this group.
    w.Float(Names::Fx07Value1(), value1);
    w.Float(Names::Fx07Value2(), value2);
}

// intValue gets no default here, although WriteProperties sends it along with floatC.
void SpriteEffect008::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(8);
    alpha = 1.0f;
    floatC = 0.2f;
    MonoBehaviour::ctor();
}

void SpriteEffect008::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatC(), floatC);
    // The one integer property in this group. It goes through Int and not Float, so the field type
    // and the writer call have to match.
    w.Int(Names::Fx08Value1(), intValue);
}

// Sets none of the four values, so they start as the object held them before the constructor ran.
// A value of 0 reaches the shader as 1.
void SpriteEffect009::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(9);
    alpha = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect009::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // The shader gets the complement of each field, so raising a field lowers what is sent: 0.25
    // goes out as 0.75, 1 as 0 and 0 as 1. Nothing clamps the result, so a field of 1.5 sends
    // -0.5. The field itself is not changed, so the inversion does not build up over frames.
    w.Float(Names::Fx09Value1(), 1.0f - value1);
    w.Float(Names::Fx09Value2(), 1.0f - value2);
    w.Float(Names::Fx09Value3(), 1.0f - value3);
    w.Float(Names::Fx09Value4(), 1.0f - value4);
}

void SpriteEffect010::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(10);
    alpha = 1.0f;
    color = {0.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void SpriteEffect010::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // SharedColour is also the property that 003 and 011 write, each on behalf of its own color
    // field.
    w.Colour(Names::SharedColour(), color);
}

void SpriteEffect011::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(11);
    alpha = 1.0f;
    value1 = 1.0f;
    // Far larger than the neighbouring defaults of 1, so floatD is on a different scale and can't
    // be swapped with value1 to value3.
    floatD = 180.0f;
    value2 = 1.0f;
    value3 = 1.0f;
    color = {0.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void SpriteEffect011::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // The colour goes first although it is declared last. Each write names its own property, so
    // the sequence here need not follow the field order.
    w.Colour(Names::SharedColour(), color);
    w.Float(Names::Fx11Value1(), value1);
    w.Float(Names::FloatD(), floatD);
    w.Float(Names::Fx11Value2(), value2);
    w.Float(Names::Fx11Value3(), value3);
}

void SpriteEffect012::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(12);
    alpha = 1.0f;
    // The only negative default in this group. Code that handles these settings can't assume they
    // start at zero or above.
    value1 = -0.5f;
    value2 = 0.5f;
    value3 = 0.5f;
    MonoBehaviour::ctor();
}

void SpriteEffect012::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::Fx12Value1(), value1);
    w.Float(Names::Fx12Value2(), value2);
    w.Float(Names::Fx12Value3(), value3);
}

// Each block lists the class's own fields in the order the header declares them, between the
// template's head and tail entries. 001 leaves out EFFECT_REGISTER_SHADOWS to match its missing
// shadow fields; the other eleven include it. Adding or moving a field in the header means making
// the same change here.
ZORBEL_CLASS_BEGIN(SpriteEffect001, "", "SpriteEffect001", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(color1, zorbel::kPublic)
    ZORBEL_FIELD(color2, zorbel::kPublic)
    ZORBEL_FIELD(color3, zorbel::kPublic)
    ZORBEL_FIELD(color4, zorbel::kPublic)
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect002, "", "SpriteEffect002", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(color1, zorbel::kPublic)
    ZORBEL_FIELD(color2, zorbel::kPublic)
    ZORBEL_FIELD(color3, zorbel::kPublic)
    ZORBEL_FIELD(color4, zorbel::kPublic)
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect003, "", "SpriteEffect003", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(floatB, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect004, "", "SpriteEffect004", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect005, "", "SpriteEffect005", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect006, "", "SpriteEffect006", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect007, "", "SpriteEffect007", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect008, "", "SpriteEffect008", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(floatC, zorbel::kPublic)
    ZORBEL_FIELD(intValue, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect009, "", "SpriteEffect009", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    ZORBEL_FIELD(value3, zorbel::kPublic)
    ZORBEL_FIELD(value4, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect010, "", "SpriteEffect010", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect011, "", "SpriteEffect011", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(floatD, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    ZORBEL_FIELD(value3, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect012, "", "SpriteEffect012", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    ZORBEL_FIELD(value3, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects1To12(zorbel::ImageBuilder& b) {
    // Each class added here has its own ZORBEL_CLASS_BEGIN block above. A new effect needs both
    // the block and a line here, or this function won't put it into the image.
    b.Add<SpriteEffect001>();
    b.Add<SpriteEffect002>();
    b.Add<SpriteEffect003>();
    b.Add<SpriteEffect004>();
    b.Add<SpriteEffect005>();
    b.Add<SpriteEffect006>();
    b.Add<SpriteEffect007>();
    b.Add<SpriteEffect008>();
    b.Add<SpriteEffect009>();
    b.Add<SpriteEffect010>();
    b.Add<SpriteEffect011>();
    b.Add<SpriteEffect012>();
}

}  // namespace Game::Effects
