/*
 * Supplies the defaults, shader writes and registration of effects 48 and 50 to 55. As in the
 * sibling files, ctor() sets the shared defaults, the effect's own values and then the base, and
 * WriteProperties later sends the fields to the current target. 50 to 53 go on to point-sample the
 * texture when that target is a sprite, after their property writes are done. 55 is the one that
 * changes a field of its own while writing, so each of its calls with a target moves its timer.
 * Property and shader names come from two sets, reached through the aliases Sampled and Over.
 */
#include "Game/Effects/SpriteEffects48To55.h"

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteTextureSampling.h"
#include "Game/GameImage.h"

namespace Game::Effects {

namespace Sampled = SamplingNames;
namespace Over = OverrideNames;

void SpriteEffect048::ctor() {
    VariantADefaults(*this, Sampled::kEffect048ShaderName);
    tintColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    parameter38 = 0.007f;
    MonoBehaviour::ctor();
}

// Sends the shared values and then its own two. It alters no field itself, so unlike 55 it has no
// state to protect by leaving early when there is no target.
void SpriteEffect048::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Colour(Over::TintColorProperty(), tintColor);
    w.Float(Sampled::Parameter38Property(), parameter38);
}

void SpriteEffect050::ctor() {
    VariantADefaults(*this, Sampled::kEffect050ShaderName);
    // The default of this property differs by effect: 32 here, 1 in 51 and 52, 2.5 in 55. It
    // cannot be moved into a common default.
    parameter25 = 32.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect050::WriteProperties(PropertyWriter& w) {
    if (w.Target() == EffectTarget::Sprite) {
        // A sprite gets the complement: an alpha of 1 is sent as 0, and 0.25 as 0.75.
        w.Float(Over::AlphaProperty(), 1.0f - alpha);
        // Its one setting goes before the shadow block.
        w.Float(Over::Parameter25Property(), parameter25);
        // Called apart from the fade, in place of the combined WriteFadeAndShadows used by the
        // other effects here, so that parameter25 can go out between the two.
        WriteShadows(*this, w);
        PointSampleSpriteTexture(*this);
        // Keeps the sprite path from running on into the writes below, which would replace the
        // complemented alpha with the plain one: at an alpha of 1, the 0 just sent would become 1.
        return;
    }
    // Uncomplemented on a UI graphic, as this effect has always written it: at the default alpha a graphic gets
    // 1 where a sprite gets 0.
    w.Float(Over::AlphaProperty(), alpha);
    // The last step for a UI graphic, and for a call with no target, which takes this path too:
    // neither gets the shadow block or the point sampling.
    w.Float(Over::Parameter25Property(), parameter25);
}

#define EFFECT_THREE_SAMPLED_BODY(Class, shader)                        \
    void Class::ctor() {                                                \
        VariantADefaults(*this, shader);                                \
        parameter9 = 1.0f;                                              \
        parameter25 = 1.0f;                                             \
        parameter39 = 1.0f;                                             \
        MonoBehaviour::ctor();                                          \
    }                                                                   \
    void Class::WriteProperties(PropertyWriter& w) {                    \
        WriteFadeAndShadows(*this, w);                                  \
        w.Float(Over::Parameter9Property(), parameter9);                \
        w.Float(Over::Parameter25Property(), parameter25);              \
        w.Float(Sampled::Parameter39Property(), parameter39);           \
        if (w.Target() == EffectTarget::Sprite) PointSampleSpriteTexture(*this); \
    }
// The two effects differ in nothing but the shader name. Their sampling call is given the
// component and not the writer, and it is repeated with each write to a sprite, not made once at
// the start.
EFFECT_THREE_SAMPLED_BODY(SpriteEffect051, Sampled::kEffect051ShaderName)
EFFECT_THREE_SAMPLED_BODY(SpriteEffect052, Sampled::kEffect052ShaderName)
#undef EFFECT_THREE_SAMPLED_BODY

void SpriteEffect053::ctor() {
    VariantADefaults(*this, Sampled::kEffect053ShaderName);
    parameter9 = 1.0f;
    parameter39 = 1.0f;
    MonoBehaviour::ctor();
}

// The same sequence as 51 and 52 without parameter25, which this class does not have.
void SpriteEffect053::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Over::Parameter9Property(), parameter9);
    w.Float(Sampled::Parameter39Property(), parameter39);
    if (w.Target() == EffectTarget::Sprite) PointSampleSpriteTexture(*this);
}

// parameter17 and effectTexture are not assigned in this body; the texture's resource is named by
// the class's policy.
void SpriteEffect054::ctor() {
    VariantADefaults(*this, Sampled::kEffect054ShaderName);
    parameter14 = 0.5f;
    parameter15 = 1.0f;
    parameter16 = 1.0f;
    MonoBehaviour::ctor();
}

// Sends the four numbers but not the texture, which Start writes. Although it has a texture, this
// effect makes no point-sampling call.
void SpriteEffect054::WriteProperties(PropertyWriter& w) {
    WriteFadeAndShadows(*this, w);
    w.Float(Over::Parameter14Property(), parameter14);
    w.Float(Over::Parameter15Property(), parameter15);
    w.Float(Over::Parameter16Property(), parameter16);
    w.Float(Over::Parameter17Property(), parameter17);
}

void SpriteEffect055::ctor() {
    VariantADefaults(*this, Sampled::kEffect055ShaderName);
    parameter40 = 6.0f;
    parameter25 = 2.5f;
    timerSpeed = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect055::WriteProperties(PropertyWriter& w) {
    // The timer moves only on the path that runs.
    if (w.Target() == EffectTarget::None) return;
    // The timer step further down follows these writes, so if one of them raises, the timer stays
    // where it was.
    WriteFadeAndShadows(*this, w);
    w.Float(Sampled::Parameter40Property(), parameter40);
    w.Float(Over::Parameter25Property(), parameter25);
    // Written after this frame's step and restart.
    timer = AdvanceWrappingTimer(timer, timerSpeed);
    w.Float(Over::TimerProperty(), timer);
}

ZORBEL_CLASS_BEGIN(SpriteEffect048, "", "SpriteEffect048", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(tintColor, zorbel::kPublic)
    ZORBEL_FIELD(parameter38, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect050, "", "SpriteEffect050", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(parameter25, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_THREE_SAMPLED_REGISTER(Class)                    \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_VARIANT_A_REGISTER_HEAD                          \
        ZORBEL_FIELD(parameter9, zorbel::kPublic)               \
        ZORBEL_FIELD(parameter25, zorbel::kPublic)              \
        ZORBEL_FIELD(parameter39, zorbel::kPublic)              \
        EFFECT_OVERRIDE_REGISTER_TAIL                           \
    ZORBEL_CLASS_END()
EFFECT_THREE_SAMPLED_REGISTER(SpriteEffect051)
EFFECT_THREE_SAMPLED_REGISTER(SpriteEffect052)
#undef EFFECT_THREE_SAMPLED_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect053, "", "SpriteEffect053", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(parameter9, zorbel::kPublic)
    ZORBEL_FIELD(parameter39, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect054, "", "SpriteEffect054", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(effectTexture, zorbel::kPublic)
    ZORBEL_FIELD(parameter14, zorbel::kPublic)
    ZORBEL_FIELD(parameter15, zorbel::kPublic)
    ZORBEL_FIELD(parameter16, zorbel::kPublic)
    ZORBEL_FIELD(parameter17, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect055, "", "SpriteEffect055", GameImage)
    EFFECT_VARIANT_A_REGISTER_HEAD
    ZORBEL_FIELD(parameter40, zorbel::kPublic)
    ZORBEL_FIELD(parameter25, zorbel::kPublic)
    ZORBEL_FIELD(timer, zorbel::kPublic)
    ZORBEL_FIELD(timerSpeed, zorbel::kPublic)
    EFFECT_OVERRIDE_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects48To55(zorbel::ImageBuilder& b)
{
    // There is no line for 49 because its class lives in a file of its own; the rest follow in
    // number order.
    b.Add<SpriteEffect048>();
    b.Add<SpriteEffect050>();
    b.Add<SpriteEffect051>();
    b.Add<SpriteEffect052>();
    b.Add<SpriteEffect053>();
    b.Add<SpriteEffect054>();
    b.Add<SpriteEffect055>();
}

}  // namespace Game::Effects
