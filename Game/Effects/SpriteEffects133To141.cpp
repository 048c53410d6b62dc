/*
 * Sets the defaults, shader property pushes and field registration of nine more sprite effect
 * components. Most only copy their settings to the PropertyWriter, but four also change their own
 * fields while pushing: 133 steps a phase, 138 a curve time, 139 two scroll offsets, and 141
 * adjusts one of its settings. These four return at once when there is no target, so that their
 * fields stand still. Effect 138 relies on StartStep for its curve, and 139 on PostStep to restart
 * its offsets after the pushes.
 */
#include "Game/Effects/SpriteEffects133To141.h"

#include "Game/Effects/SpriteEffectAssignedTexture.h"
#include "Game/Effects/SpriteEffectMechanisms.h"
#include "Game/Effects/SpriteEffectSixKeyCurve.h"
#include "Game/GameImage.h"

namespace Game::Effects {

namespace Push = PushNames;
namespace Rel = ReleaseNames;

// Starts with an opaque white colour. phaseL is running state rather than a setting and gets no
// value in this body.
void SpriteEffect133::ctor() {
    PushFamilyDefaults(*this, Rel::kEffect133ShaderName);
    color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    propertyK = 2.5f;
    speedL = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect133::WriteProperties(PropertyWriter& w) {
    // The phase moves only on the path that runs, and only once the first three pushes went in.
    if (w.Target() == EffectTarget::None) return;
    // If one of these three pushes raises, phaseL keeps its old value, since the step comes after
    // them.
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    w.Colour(Push::EffectColorPropertyA(), color);
    w.Float(Push::EffectPropertyK(), propertyK);
    // Pushed after this frame's step and restart; no lower bound.
    phaseL = AdvanceWrappingTimer(phaseL, speedL);
    w.Float(Push::EffectPropertyL(), phaseL);
}

// Shared bodies for effects with a single setting besides alpha. They change no field while
// pushing, so they need no test for a missing target.
#define EFFECT_PLAIN_SETTING_BODY(Class, shader, value)                \
    void Class::ctor() {                                               \
        PushFamilyDefaults(*this, shader);                             \
        propertyA = value;                                             \
        MonoBehaviour::ctor();                                         \
    }                                                                  \
    void Class::WriteProperties(PropertyWriter& w) {                   \
        w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);            \
        w.Float(Push::EffectPropertyA(), propertyA);                   \
    }
// The last argument is the starting propertyA: 120 for 134, 1 for 135 and 136, and 4 for 137.
// Apart from that and the shader, the four behave alike.
EFFECT_PLAIN_SETTING_BODY(SpriteEffect134, Rel::kEffect134ShaderName, 120.0f)
EFFECT_PLAIN_SETTING_BODY(SpriteEffect135, Rel::kEffect135ShaderName, 1.0f)
EFFECT_PLAIN_SETTING_BODY(SpriteEffect136, Rel::kEffect136ShaderName, 1.0f)
EFFECT_PLAIN_SETTING_BODY(SpriteEffect137, Rel::kEffect137ShaderName, 4.0f)
#undef EFFECT_PLAIN_SETTING_BODY

void SpriteEffect138::ctor() {
    PushFamilyDefaults(*this, Rel::kEffect138ShaderName);
    // Not pushed under these defaults: useCurve starts on, and WriteProperties then takes the
    // value from the curve. This one counts once useCurve is turned off.
    propertyA = 1.0f;
    propertyD = 0.5f;
    useCurve = true;
    speed = 3.0f;
    propertyE = 1.0f;
    effect138A = 0.05f;
    MonoBehaviour::ctor();
}

// Prepares the curve that WriteProperties samples while useCurve is on. It has to be in place
// before the first push to a UI graphic, where the curve is used without a test.
void SpriteEffect138::StartStep() {
    BuildSixKeyCurve(curve, true);
}

void SpriteEffect138::WriteProperties(PropertyWriter& w) {
    const EffectTarget target = w.Target();
    // Leaves before the curve time moves, so the animation does not run on while there is nothing
    // to push to.
    if (target == EffectTarget::None) return;
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    // The curve is sampled first and the time stepped afterwards, so a curveTime of 0 pushes the
    // value at 0; effect 133 does it the other way round. On a sprite without a curve the push is
    // skipped but the time still moves.
    if (useCurve) {
        // A sprite tests for the curve; a UI graphic samples it regardless, so a missing curve raises there every
        // frame and the time stands, as this effect has always done.
        if (target == EffectTarget::Ui || !zorbel::IsNull(curve))
            w.Float(Push::EffectPropertyA(), curve->Evaluate(curveTime));
        // Never wrapped: the curve's loop maps any time onto its keys.
        curveTime = curveTime + CurveTimeStep(speed);
    } else {
        // The curve time stands while the curve is off, so turning it on again resumes from where
        // it stopped.
        w.Float(Push::EffectPropertyA(), propertyA);
    }
    // These come after the curve, so when sampling raises on a UI graphic they are not pushed in
    // that frame either.
    w.Float(Push::EffectPropertyD(), propertyD);
    w.Float(Push::EffectPropertyE(), propertyE);
    w.Float(Push::EffectPropertyF(), propertyF);
    w.Float(Rel::Effect138PropertyA(), effect138A);
}

void SpriteEffect139::ctor() {
    // Both speeds get a value, but they have an effect only while scrollX or scrollY is on, and
    // this body sets neither switch.
    PushFamilyDefaults(*this, Rel::kEffect139ShaderName);
    effect139A = 0.2f;
    propertyQ = 0.3f;
    speedX = 0.08f;
    speedY = 0.02f;
    MonoBehaviour::ctor();
}

// Each axis pushes either its running offset or its fixed one, never the sum: with scrollX on,
// offsetX 0.5 and runX at 0.2 after its step, 0.2 goes out.
void SpriteEffect139::WriteProperties(PropertyWriter& w) {
    if (w.Target() == EffectTarget::None) return;
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(Rel::Effect139PropertyA(), effect139A);
    w.Float(Push::EffectPropertyQ(), propertyQ);
    // Each offset steps right before the push that reads it.
    if (scrollX) runX = AdvancedByFrame(runX, speedX);
    // This line and the later one for runY exclude each other through scrollX, so runY steps at
    // most once in a call. With Y scrolling alone it steps before the push of propertyG; with both
    // axes on it steps after that push.
    if (scrollY && !scrollX) runY = AdvancedByFrame(runY, speedY);
    w.Float(Push::EffectPropertyG(), scrollX ? runX : offsetX);
    if (scrollY && scrollX) runY = AdvancedByFrame(runY, speedY);
    w.Float(Push::EffectPropertyH(), scrollY ? runY : offsetY);
}

// Must stay after WriteProperties: restarting the offsets ahead of the pushes would change what
// the shader receives in the frame where one passes the limit.
void SpriteEffect139::PostStep() {
    // The pushes carried the values from before the restart.
    RestartBeyondUnit(runX);
    // Both offsets are checked whatever the scroll switches say, so one whose scrolling has been
    // turned off can still be restarted.
    RestartBeyondUnit(runY);
}

void SpriteEffect140::ctor() {
    PushFamilyDefaults(*this, Rel::kEffect140ShaderName);
    propertyU = 0.052f;
    propertyA = 1.0f;
    propertyB = 1.0f;
    propertyI = 1.0f;
    propertyJ = 3.0f;
    MonoBehaviour::ctor();
}

// Plain copies with no change to the component. The texture field is registered below but is not
// among the pushes.
void SpriteEffect140::WriteProperties(PropertyWriter& w) {
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    // Its first setting goes last.
    w.Float(Push::EffectPropertyA(), propertyA);
    w.Float(Push::EffectPropertyB(), propertyB);
    w.Float(Push::EffectPropertyI(), propertyI);
    w.Float(Push::EffectPropertyJ(), propertyJ);
    w.Float(Push::EffectPropertyU(), propertyU);
}

// propertyD starts at exactly 1, the one value WriteProperties replaces. The colours start as
// opaque magenta and opaque white.
void SpriteEffect141::ctor() {
    PushFamilyDefaults(*this, Rel::kEffect141ShaderName);
    propertyC = 64.0f;
    propertyD = 1.0f;
    propertyE = 1.0f;
    colorA = Color{1.0f, 0.0f, 1.0f, 1.0f};
    colorB = Color{1.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void SpriteEffect141::WriteProperties(PropertyWriter& w) {
    // Returning here also protects propertyD, which would otherwise be rewritten below with
    // nothing to push to.
    if (w.Target() == EffectTarget::None) return;
    w.Float(Push::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(Push::EffectPropertyC(), propertyC);
    // Kept off exactly 1 in the setting itself, as this effect has always done: the default reads 0.995 from the
    // first push on and is never set back.
    if (propertyD == 1.0f) propertyD = 0.995f;
    // The comparison is exact: 0.999 and 1.001 go out unchanged, while a propertyD set to 1 again
    // becomes 0.995 at the next push with a target.
    w.Float(Push::EffectPropertyD(), propertyD);
    w.Float(Push::EffectPropertyE(), propertyE);
    w.Float(Push::EffectPropertyF(), propertyF);
    w.Colour(Rel::Effect141ColorPropertyA(), colorA);
    w.Colour(Rel::Effect141ColorPropertyB(), colorB);
}

// The blocks from here on name fields by identifier, so renaming a field means changing its entry
// too. Running state such as phaseL, curveTime, runX and runY is registered as public in the same
// way as the settings.
ZORBEL_CLASS_BEGIN(SpriteEffect133, "", "SpriteEffect133", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    ZORBEL_FIELD(propertyK, zorbel::kPublic)
    ZORBEL_FIELD(phaseL, zorbel::kPublic)
    ZORBEL_FIELD(speedL, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_PLAIN_SETTING_REGISTER(Class)                    \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)            \
        EFFECT_PUSH_REGISTER_HEAD                               \
        EFFECT_REGISTER_NAME                                    \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                    \
        ZORBEL_FIELD(propertyA, zorbel::kPublic)                \
        EFFECT_PUSH_REGISTER_TAIL                               \
    ZORBEL_CLASS_END()
EFFECT_PLAIN_SETTING_REGISTER(SpriteEffect134)
EFFECT_PLAIN_SETTING_REGISTER(SpriteEffect135)
EFFECT_PLAIN_SETTING_REGISTER(SpriteEffect136)
EFFECT_PLAIN_SETTING_REGISTER(SpriteEffect137)
#undef EFFECT_PLAIN_SETTING_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect138, "", "SpriteEffect138", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    ZORBEL_FIELD(texture, zorbel::kPublic)
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(propertyD, zorbel::kPublic)
    ZORBEL_FIELD(useCurve, zorbel::kPublic)
    ZORBEL_FIELD(curve, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    ZORBEL_FIELD(propertyE, zorbel::kPublic)
    ZORBEL_FIELD(propertyF, zorbel::kPublic)
    ZORBEL_FIELD(effect138A, zorbel::kPublic)
    ZORBEL_FIELD(curveTime, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect139, "", "SpriteEffect139", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(texture, zorbel::kPublic)
    ZORBEL_FIELD(offsetX, zorbel::kPublic)
    ZORBEL_FIELD(offsetY, zorbel::kPublic)
    ZORBEL_FIELD(effect139A, zorbel::kPublic)
    ZORBEL_FIELD(propertyQ, zorbel::kPublic)
    ZORBEL_FIELD(scrollX, zorbel::kPublic)
    ZORBEL_FIELD(speedX, zorbel::kPublic)
    ZORBEL_FIELD(scrollY, zorbel::kPublic)
    ZORBEL_FIELD(speedY, zorbel::kPublic)
    ZORBEL_FIELD(runX, zorbel::kPublic)
    ZORBEL_FIELD(runY, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect140, "", "SpriteEffect140", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(texture, zorbel::kPublic)
    ZORBEL_FIELD(propertyU, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(propertyB, zorbel::kPublic)
    ZORBEL_FIELD(propertyI, zorbel::kPublic)
    ZORBEL_FIELD(propertyJ, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect141, "", "SpriteEffect141", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(texture, zorbel::kPublic)
    ZORBEL_FIELD(propertyC, zorbel::kPublic)
    ZORBEL_FIELD(propertyD, zorbel::kPublic)
    ZORBEL_FIELD(propertyE, zorbel::kPublic)
    ZORBEL_FIELD(propertyF, zorbel::kPublic)
    ZORBEL_FIELD(colorA, zorbel::kPublic)
    ZORBEL_FIELD(colorB, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects133To141(zorbel::ImageBuilder& b)
{
    // Effects 134 to 137 share a registration macro but are still separate classes, so each has
    // its own entry.
    b.Add<SpriteEffect133>();
    b.Add<SpriteEffect134>();
    b.Add<SpriteEffect135>();
    b.Add<SpriteEffect136>();
    b.Add<SpriteEffect137>();
    b.Add<SpriteEffect138>();
    b.Add<SpriteEffect139>();
    b.Add<SpriteEffect140>();
    b.Add<SpriteEffect141>();
}

}  // namespace Game::Effects
