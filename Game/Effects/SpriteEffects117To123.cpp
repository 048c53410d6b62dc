/*
 * Sets the defaults, pushes and registration of seven effect components. Macros supply both
 * methods for two groups: 117, 120 and 121 push one setting, while 118 and 119 push a colour, then
 * A, W and X. Effects 122 and 123 are written out. Each constructor begins with PushFamilyDefaults
 * and ends in the MonoBehaviour constructor, and each WriteProperties pushes 1 - alpha before its
 * other values. Only SpriteEffect122 steps timers while writing, so its result depends on how
 * often it is called.
 */
#include "Game/Effects/SpriteEffects117To123.h"

#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/GameImage.h"

namespace Game::Effects {

namespace Push = PushNames;
namespace Rel = ReleaseNames;

// The start value is a parameter because it differs within the group; everything else but the
// shader is shared. The value only seeds propertyA, and the push reads the field, so later changes
// to the field do reach the shader.
#define EFFECT_PUSH_SETTING_BODY(Class, shader, value)                 \
    void Class::ctor() {                                               \
        PushFamilyDefaults(*this, shader);                             \
        propertyA = value;                                             \
        MonoBehaviour::ctor();                                         \
    }                                                                  \
    void Class::WriteProperties(PropertyWriter& w) {                   \
        w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);            \
        w.Float(Push::EffectPropertyA(), propertyA);                   \
    }
// An untouched 117 pushes 1 for property A, while 120 and 121 push 0.5.
EFFECT_PUSH_SETTING_BODY(SpriteEffect117, Rel::kEffect117ShaderName, 1.0f)
EFFECT_PUSH_SETTING_BODY(SpriteEffect120, Rel::kEffect120ShaderName, 0.5f)
EFFECT_PUSH_SETTING_BODY(SpriteEffect121, Rel::kEffect121ShaderName, 0.5f)
#undef EFFECT_PUSH_SETTING_BODY

// The colour is made with the three-component constructor: alpha 1.
#define EFFECT_GLINT_BODY(Class, shader)                               \
    void Class::ctor() {                                               \
        PushFamilyDefaults(*this, shader);                             \
        propertyW = 0.5f;                                              \
        propertyX = 1.0f;                                              \
        color.ctor(0.0f, 0.5f, 1.0f);                                  \
        propertyA = 1.0f;                                              \
        MonoBehaviour::ctor();                                         \
    }                                                                  \
    void Class::WriteProperties(PropertyWriter& w) {                   \
        w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);            \
        w.Colour(Rel::EffectColorPropertyB(), color);                  \
        w.Float(Push::EffectPropertyA(), propertyA);                   \
        w.Float(Push::EffectPropertyW(), propertyW);                   \
        w.Float(Push::EffectPropertyX(), propertyX);                   \
    }
EFFECT_GLINT_BODY(SpriteEffect118, Rel::kEffect118ShaderName)
EFFECT_GLINT_BODY(SpriteEffect119, Rel::kEffect119ShaderName)
#undef EFFECT_GLINT_BODY

void SpriteEffect122::ctor() {
    // Only the two base values and their multiplier are assigned after this call; propertyG,
    // propertyH and the flags, speeds and phases of both channels get no value in this
    // constructor.
    PushFamilyDefaults(*this, Rel::kEffect122ShaderName);
    effect122A = 1.0f;
    effect122B = 1.0f;
    multiplier = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect122::WriteProperties(PropertyWriter& w) {
    // The channels move only on the path that runs.
    if (w.Target() == EffectTarget::None) return;
    // Comes before both timers, so if this push raises, neither channel has moved.
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    // Each channel steps right before the push that reads it: a push that raises leaves the later one unmoved.
    const float first = ValueTimerStep(animateG, speedG, phaseG, propertyG);
    // The step's result goes out one higher: 0.25 is sent as 1.25.
    w.Float(Push::EffectPropertyG(), first + 1.0f);
    // This channel has its own flag, speed, phase and value, so it can run while the other stands
    // still, or at another pace.
    const float second = ValueTimerStep(animateH, speedH, phaseH, propertyH);
    w.Float(Push::EffectPropertyH(), second + 1.0f);
    // The multiplier scales only what is sent and the fields stay as set, so repeated calls do not
    // compound it: 0.5 with a multiplier of 3 pushes 1.5 each time. A multiplier of 0 sends 0 for
    // both properties.
    w.Float(Rel::Effect122PropertyA(), effect122A * multiplier);
    w.Float(Rel::Effect122PropertyB(), effect122B * multiplier);
}

void SpriteEffect123::ctor() {
    PushFamilyDefaults(*this, Rel::kEffect123ShaderName);
    // Opaque white, with the fourth component given explicitly.
    color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    effect123A = 0.007f;
    MonoBehaviour::ctor();
}

void SpriteEffect123::WriteProperties(PropertyWriter& w) {
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    // Sent as one colour with its own alpha component, which is separate from the inverted alpha
    // pushed above.
    w.Colour(Push::EffectColorPropertyA(), color);
    w.Float(Rel::Effect123PropertyA(), effect123A);
}

// The class name is also turned into the registered name by the # operator, so the two cannot
// drift apart. The argument must be the class name itself, because # takes the text as written and
// does not expand a macro passed in.
#define EFFECT_PUSH_SETTING_REGISTER(Class)                     \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_PUSH_REGISTER_HEAD                               \
        EFFECT_REGISTER_NAME                                    \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                    \
        ZORBEL_FIELD(propertyA, zorbel::kPublic)                \
        EFFECT_PUSH_REGISTER_TAIL                               \
    ZORBEL_CLASS_END()
// These three have the same fields, so one list serves them all; a field added to just one of the
// classes would need a block of its own.
EFFECT_PUSH_SETTING_REGISTER(SpriteEffect117)
EFFECT_PUSH_SETTING_REGISTER(SpriteEffect120)
EFFECT_PUSH_SETTING_REGISTER(SpriteEffect121)
#undef EFFECT_PUSH_SETTING_REGISTER

#define EFFECT_GLINT_REGISTER(Class)                            \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_PUSH_REGISTER_HEAD                               \
        EFFECT_REGISTER_NAME                                    \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                    \
        ZORBEL_FIELD(texture, zorbel::kPublic)                  \
        ZORBEL_FIELD(propertyW, zorbel::kPublic)                \
        ZORBEL_FIELD(propertyX, zorbel::kPublic)                \
        ZORBEL_FIELD(color, zorbel::kPublic)                    \
        ZORBEL_FIELD(propertyA, zorbel::kPublic)                \
        EFFECT_PUSH_REGISTER_TAIL                               \
    ZORBEL_CLASS_END()
EFFECT_GLINT_REGISTER(SpriteEffect118)
EFFECT_GLINT_REGISTER(SpriteEffect119)
#undef EFFECT_GLINT_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect122, "", "SpriteEffect122", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyG, zorbel::kPublic)
    ZORBEL_FIELD(propertyH, zorbel::kPublic)
    ZORBEL_FIELD(effect122A, zorbel::kPublic)
    ZORBEL_FIELD(effect122B, zorbel::kPublic)
    ZORBEL_FIELD(multiplier, zorbel::kPublic)
    ZORBEL_FIELD(animateG, zorbel::kPublic)
    ZORBEL_FIELD(speedG, zorbel::kPublic)
    ZORBEL_FIELD(animateH, zorbel::kPublic)
    ZORBEL_FIELD(speedH, zorbel::kPublic)
    ZORBEL_FIELD(phaseG, zorbel::kPublic)
    ZORBEL_FIELD(phaseH, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect123, "", "SpriteEffect123", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    ZORBEL_FIELD(effect123A, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects117To123(zorbel::ImageBuilder& b)
{
    // Added in numeric order, although the blocks above are grouped by shared shape.
    b.Add<SpriteEffect117>();
    b.Add<SpriteEffect118>();
    b.Add<SpriteEffect119>();
    b.Add<SpriteEffect120>();
    b.Add<SpriteEffect121>();
    b.Add<SpriteEffect122>();
    b.Add<SpriteEffect123>();
}

}  // namespace Game::Effects
