/*
 * Sets the start values, shader pushes and registration of four effect components. Each ctor fills
 * the fields and then calls the MonoBehaviour constructor. WriteProperties later hands those
 * fields to a PropertyWriter, alpha first and as 1 - alpha. The first three effects only read
 * their fields while writing; SpriteEffect104 also advances a phase there, so how often it is
 * called matters. RegisterSpriteEffects101To104 adds the classes to the image builder.
 */
#include "Game/Effects/SpriteEffects101To104.h"

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Application.h"

namespace Game::Effects {

void SpriteEffect101::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect101ShaderName);
    alpha = 1.0f;
    // These three go out unscaled, so an untouched component pushes 180, 1 and 1 after its alpha.
    effect101A = 180.0f;
    effect101B = 1.0f;
    effect101C = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect101::WriteProperties(PropertyWriter& w) {
    // The shader gets the complement of alpha: the default 1 goes out as 0, and 0.25 as 0.75.
    // Nothing clamps it, so 1.5 would go out as -0.5.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::Effect101PropertyA(), effect101A);
    w.Float(PushNames::Effect101PropertyB(), effect101B);
    w.Float(PushNames::Effect101PropertyC(), effect101C);
}

void SpriteEffect102::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect102ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    propertyB = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect102::WriteProperties(PropertyWriter& w) {
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    w.Float(PushNames::EffectPropertyB(), propertyB);
}

void SpriteEffect103::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect103ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    effect103B = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect103::WriteProperties(PropertyWriter& w) {
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    // effect103B is a setting nothing reads.
}

void SpriteEffect104::ctor() {
    pushParameters = true;
    shaderName = EffectNameString(PushNames::kEffect104ShaderName);
    alpha = 1.0f;
    propertyA = 1.0f;
    // phase gets no start value here, only the speed that moves it.
    speed = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect104::WriteProperties(PropertyWriter& w) {
    // The push phase, and with it the phase, runs only with a target; a failed first push skips both.
    if (w.Target() == EffectTarget::None) return;
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    // Scaling by the frame time ties the pace to elapsed time, not to the number of frames: 0.02
    // at speed 1 adds 0.02.
    const float step = Managed::OrvanEngine::Time::get_deltaTime() * speed;
    float advanced = phase + step;
    // Strictly above 100 wraps to 0; exactly 100 stays.
    if (advanced > 100.0f) advanced = 0.0f;
    // The wrap drops the excess: 99.99 + 0.02 is stored as 0, not 0.01. Storing comes before the
    // next two pushes, so the step is kept even if one of them raises.
    phase = advanced;
    w.Float(PushNames::EffectPropertyA(), propertyA);
    // The shader sees the phase shifted up by one: 0 goes out as 1 and 100 as 101.
    w.Float(PushNames::EffectPropertyL(), phase + 1.0f);
}

ZORBEL_CLASS_BEGIN(SpriteEffect101, "", "SpriteEffect101", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(effect101A, zorbel::kPublic)
    ZORBEL_FIELD(effect101B, zorbel::kPublic)
    ZORBEL_FIELD(effect101C, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect102, "", "SpriteEffect102", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(propertyB, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect103, "", "SpriteEffect103", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(effect103B, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect104, "", "SpriteEffect104", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(phase, zorbel::kPublic)
    ZORBEL_FIELD(speed, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects101To104(zorbel::ImageBuilder& b)
{
    b.Add<SpriteEffect101>();
    b.Add<SpriteEffect102>();
    b.Add<SpriteEffect103>();
    b.Add<SpriteEffect104>();
}

}  // namespace Game::Effects
