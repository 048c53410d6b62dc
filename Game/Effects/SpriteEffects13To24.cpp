/*
 * Gives twelve sprite effects their starting values, their writes of material properties and their
 * field registration. A constructor sets the fields; after that WriteProperties reads them afresh
 * at each call and hands them to the PropertyWriter, so changing a field is enough to change what
 * the next write sends. Effect 18 also corrects a field ahead of the update, and effect 16 moves
 * its phases on after the writes; both hooks change only fields and leave the sending to
 * WriteProperties. The effects hold no common state here, though several send to the same property
 * names.
 */
#include "Game/Effects/SpriteEffects13To24.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Random.h"

namespace Game::Effects {

// The defaults go in before MonoBehaviour::ctor() runs, so the base constructor already finds the
// fields filled; the other constructors below keep that order.
void SpriteEffect013::ctor() {
    updateProperties = true;
    castShadows = true;
    // The number selects the shader name and equals the number in the class name, so a constructor
    // copied for another effect needs both changed.
    shaderName = EffectShaderName(13);
    alpha = 1.0f;
    // Effects 23 and 24 have the same settings and writes as this one but start floatA at 1
    // instead of 64.
    floatA = 64.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect013::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatA(), floatA);
}

void SpriteEffect014::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(14);
    alpha = 1.0f;
    color = {0.0f, 1.0f, 1.0f, 1.0f};
    value1 = 1.0f;
    floatA = 0.5f;
    MonoBehaviour::ctor();
}

void SpriteEffect014::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // floatA goes out first although it is declared last; each value is sent under its own
    // property name, so the order of the fields does not decide where it lands.
    w.Float(Names::FloatA(), floatA);
    w.Colour(Names::SharedColour(), color);
    w.Float(Names::Fx14Value1(), value1);
}

void SpriteEffect015::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(15);
    alpha = 1.0f;
    value1 = 1.0f;
    floatA = 0.5f;
    MonoBehaviour::ctor();
}

// These are the writes of effect 14 without the colour. value1 even uses effect 14's property
// name, so renaming that property affects both effects.
void SpriteEffect015::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatA(), floatA);
    w.Float(Names::Fx14Value1(), value1);
}

void SpriteEffect016::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(16);
    alpha = 1.0f;
    value1 = 10.0f;
    value2 = 10.0f;
    value3 = 0.03f;
    value4 = 0.03f;
    // With both animate flags on and equal speeds, value5 runs 0.04 ahead of value6 until the
    // first restart, which changes the gap.
    value5 = 0.16f;
    value6 = 0.12f;
    // At speed 5 without random scaling a phase gains 5 per second, so from 0 it takes about 1.26
    // seconds to reach the restart at 6.28.
    value5Speed = 5.0f;
    value6Speed = 5.0f;
    // PostStep divides the draw by 5, so a maximum of 10 lets a frame advance at up to twice the
    // set speed.
    randomSpeedMax = 10.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect016::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::Fx16Value1(), value1);
    w.Float(Names::Fx16Value2(), value2);
    w.Float(Names::Fx16Value3(), value3);
    w.Float(Names::Fx16Value4(), value4);
    // The phases are sent as the previous frame left them, because PostStep moves them only after
    // this method; with untouched defaults the first write sends 0.16 and 0.12.
    w.Float(Names::Fx16Value5(), value5);
    w.Float(Names::Fx16Value6(), value6);
}

void SpriteEffect016::PostStep() {
    // Scaling by elapsed time keeps the speeds independent of the frame rate. With randomizeSpeed
    // on, a draw of 5 leaves the step unchanged, a draw of 1 cuts 0.02 to 0.004 and a draw of 10
    // raises it to 0.04.
    float step = Managed::OrvanEngine::Time::get_deltaTime();
    // One draw per frame scales the frame's step by a factor in (0.2, randomSpeedMax / 5].
    if (randomizeSpeed) step = Managed::OrvanEngine::Random::Range(1.0f, randomSpeedMax) / 5.0f * step;
    // Both phases use the same step, so a random factor speeds them up or slows them down
    // together. With a step of 0.02 and a speed of 5, value5 goes from 0.16 to 0.26.
    if (animateValue5) value5 += step * value5Speed;
    if (animateValue6) value6 += step * value6Speed;
    // The wrap is at 6.28, not 2 pi, and drops to 0 rather than by a turn.
    if (value5 > 6.28f) value5 = 0.0f;
    // The excess is dropped: a phase at 6.25 that gains 0.1 reaches 6.35 and restarts at 0, not at
    // 0.07. Only the upper end is tested, so a negative speed takes a phase below 0 without a
    // restart.
    if (value6 > 6.28f) value6 = 0.0f;
}

// The clamp changes the field itself, not just the value sent, so a script that sets 1.4 reads
// back 1 after the next update, and -0.2 becomes 0. value2 to value5 have no such limit.
void SpriteEffect018::PreStep() {
    if (value1 > 1.0f) value1 = 1.0f;
    if (value1 < 0.0f) value1 = 0.0f;
}

void SpriteEffect017::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(17);
    alpha = 1.0f;
    color = {0.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void SpriteEffect017::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // This is the same shared colour property that effect 14 writes, and both effects start it at
    // the same colour.
    w.Colour(Names::SharedColour(), color);
}

void SpriteEffect018::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(18);
    alpha = 1.0f;
    value1 = 0.5f;
    value2 = 0.975f;
    value3 = 0.5f;
    value4 = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect018::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::Fx18Value1(), value1);
    // value2 and value3 are sent as complements: the defaults 0.975 and 0.5 arrive as about 0.025
    // and 0.5. The other three values go as they are, so code that sets these fields has to know
    // which two are turned round.
    w.Float(Names::Fx18Value2(), 1.0f - value2);
    w.Float(Names::Fx18Value3(), 1.0f - value3);
    w.Float(Names::Fx18Value4(), value4);
    w.Float(Names::Fx18Value5(), value5);
}

void SpriteEffect019::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(19);
    alpha = 1.0f;
    value1 = 64.0f;
    value2 = 1.0f;
    value3 = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect019::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    // Effect 18's property names are used again, but here value2 and value3 go out directly. The
    // same number in both fields therefore reaches the material differently in effects 18 and 19.
    w.Float(Names::Fx18Value1(), value1);
    w.Float(Names::Fx18Value2(), value2);
    w.Float(Names::Fx18Value3(), value3);
    w.Float(Names::Fx18Value4(), value4);
}

void SpriteEffect020::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(20);
    alpha = 1.0f;
    floatB = 1.0f;
    value1 = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect020::WriteProperties(PropertyWriter& w) {
    // The fade takes alpha itself, not its complement.
    w.Float(Names::Fade(), alpha);
    // The shadow part is called by itself, since WriteFadeAndShadows would write the fade as well
    // and compete with the plain alpha sent just above.
    WriteShadows(*this, w);
    w.Float(Names::FloatB(), floatB);
    w.Float(Names::Fx20Value1(), value1);
}

void SpriteEffect021::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(21);
    alpha = 1.0f;
    value1 = 0.5f;
    value2 = 1.0f;
    value3 = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect021::WriteProperties(PropertyWriter& w) {
    // The list of writes matches effect 19. The two effects differ in their shader, in their
    // texture path and in value1, which starts at 0.5 here and at 64 there.
    WriteFadeAndShadows(*this, w);
    w.Float(Names::Fx18Value1(), value1);
    w.Float(Names::Fx18Value2(), value2);
    w.Float(Names::Fx18Value3(), value3);
    w.Float(Names::Fx18Value4(), value4);
}

void SpriteEffect022::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(22);
    alpha = 1.0f;
    value5 = 0.4f;
    value1 = 0.4f;
    value2 = 0.2f;
    value3 = 0.1f;
    value4 = 0.5f;
    MonoBehaviour::ctor();
}

void SpriteEffect022::WriteProperties(PropertyWriter& w) {
    // These four go out as complements under effect 9's property names, ahead of the fade. The
    // defaults 0.4, 0.2, 0.1 and 0.5 arrive as about 0.6, 0.8, 0.9 and 0.5, so raising a field
    // lowers its property.
    w.Float(Names::Fx09Value1(), 1.0f - value1);
    w.Float(Names::Fx09Value2(), 1.0f - value2);
    w.Float(Names::Fx09Value3(), 1.0f - value3);
    w.Float(Names::Fx09Value4(), 1.0f - value4);
    WriteFadeAndShadows(*this, w);
    // value5 is the one numbered value of this effect sent without the complement; its default 0.4
    // arrives as 0.4, while value1 with the same default arrives as 0.6.
    w.Float(Names::Fx22Value5(), value5);
}

void SpriteEffect023::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(23);
    alpha = 1.0f;
    floatA = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect023::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatA(), floatA);
}

void SpriteEffect024::ctor() {
    updateProperties = true;
    castShadows = true;
    shaderName = EffectShaderName(24);
    alpha = 1.0f;
    floatA = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect024::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Names::FloatA(), floatA);
}

// Each registration lists the fields in the order in which the class declares them, with the
// shared groups at the same places. A field added to a class or moved within it needs the same
// change here to keep the two lists in step.
ZORBEL_CLASS_BEGIN(SpriteEffect013, "", "SpriteEffect013", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect014, "", "SpriteEffect014", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect015, "", "SpriteEffect015", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect016, "", "SpriteEffect016", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    ZORBEL_FIELD(value3, zorbel::kPublic)
    ZORBEL_FIELD(value4, zorbel::kPublic)
    ZORBEL_FIELD(value5, zorbel::kPublic)
    ZORBEL_FIELD(value6, zorbel::kPublic)
    ZORBEL_FIELD(animateValue5, zorbel::kPublic)
    ZORBEL_FIELD(value5Speed, zorbel::kPublic)
    ZORBEL_FIELD(animateValue6, zorbel::kPublic)
    ZORBEL_FIELD(value6Speed, zorbel::kPublic)
    ZORBEL_FIELD(randomizeSpeed, zorbel::kPublic)
    ZORBEL_FIELD(randomSpeedMax, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect017, "", "SpriteEffect017", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect018, "", "SpriteEffect018", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    ZORBEL_FIELD(value3, zorbel::kPublic)
    ZORBEL_FIELD(value4, zorbel::kPublic)
    ZORBEL_FIELD(value5, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect019, "", "SpriteEffect019", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    ZORBEL_FIELD(value3, zorbel::kPublic)
    ZORBEL_FIELD(value4, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect020, "", "SpriteEffect020", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(floatB, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect021, "", "SpriteEffect021", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    ZORBEL_FIELD(value3, zorbel::kPublic)
    ZORBEL_FIELD(value4, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect022, "", "SpriteEffect022", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(value5, zorbel::kPublic)
    ZORBEL_FIELD(value1, zorbel::kPublic)
    ZORBEL_FIELD(value2, zorbel::kPublic)
    ZORBEL_FIELD(value3, zorbel::kPublic)
    ZORBEL_FIELD(value4, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect023, "", "SpriteEffect023", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect024, "", "SpriteEffect024", GameImage)
    EFFECT_REGISTER_HEAD
    EFFECT_REGISTER_SHADOWS
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(floatA, zorbel::kPublic)
    EFFECT_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects13To24(zorbel::ImageBuilder& b) {
    // Classes are added by type, one call for each and in number order; a further effect needs its
    // own call here besides its registration block.
    b.Add<SpriteEffect013>();
    b.Add<SpriteEffect014>();
    b.Add<SpriteEffect015>();
    b.Add<SpriteEffect016>();
    b.Add<SpriteEffect017>();
    b.Add<SpriteEffect018>();
    b.Add<SpriteEffect019>();
    b.Add<SpriteEffect020>();
    b.Add<SpriteEffect021>();
    b.Add<SpriteEffect022>();
    b.Add<SpriteEffect023>();
    b.Add<SpriteEffect024>();
}

}  // namespace Game::Effects
