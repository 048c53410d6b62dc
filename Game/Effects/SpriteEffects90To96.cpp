/*
 * Sets the defaults of seven effects, writes their fields to the shader and describes the fields
 * to the image builder. Each ctor calls PushFamilyDefaults first, then assigns its own settings
 * and calls the base ctor last. WriteProperties reads the fields without changing them and asks
 * the PropertyWriter for its target only where the order of writes depends on it. Five of the
 * effects send alpha as its complement and two send it plain, so alpha code cannot be moved
 * between them unchanged. Macros supply the bodies of effects that differ only in a few arguments.
 */
#include "Game/Effects/SpriteEffects90To96.h"

#include "Game/GameImage.h"

namespace Game::Effects {

// propertyF gets no value in ctor, yet WriteProperties sends it, so it goes out as it was before
// ctor unless it has been set since. The texture is not written here: the class exposes it through
// TextureSlot and names its path in kPolicy.
#define EFFECT_TEXTURE_FOUR_BODY(Class, shader, cDefault)             \
    void Class::ctor() {                                              \
        PushFamilyDefaults(*this, shader);                            \
        propertyC = cDefault;                                         \
        propertyD = 1.0f;                                             \
        propertyE = 1.0f;                                             \
        MonoBehaviour::ctor();                                        \
    }                                                                 \
    void Class::WriteProperties(PropertyWriter& w) {                  \
        w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);      \
        w.Float(PushNames::EffectPropertyC(), propertyC);             \
        w.Float(PushNames::EffectPropertyD(), propertyD);             \
        w.Float(PushNames::EffectPropertyE(), propertyE);             \
        w.Float(PushNames::EffectPropertyF(), propertyF);             \
    }
// Property C starts at 64 for 90 and 91 but at 0.5 for 94, and it is sent unscaled, so one field
// name covers very different ranges.
EFFECT_TEXTURE_FOUR_BODY(SpriteEffect090, PushNames::kEffect090ShaderName, 64.0f)
EFFECT_TEXTURE_FOUR_BODY(SpriteEffect091, PushNames::kEffect091ShaderName, 64.0f)
EFFECT_TEXTURE_FOUR_BODY(SpriteEffect094, PushNames::kEffect094ShaderName, 0.5f)
#undef EFFECT_TEXTURE_FOUR_BODY

// Alpha goes as it is, not as its complement; the UI path pushes Q before B.
#define EFFECT_FROZEN_TEXTURE_BODY(Class, shader)                     \
    void Class::ctor() {                                              \
        PushFamilyDefaults(*this, shader);                            \
        propertyB = 1.0f;                                             \
        propertyQ = 1.0f;                                             \
        MonoBehaviour::ctor();                                        \
    }                                                                 \
    void Class::WriteProperties(PropertyWriter& w) {                  \
        w.Float(PushNames::EffectAlphaProperty(), alpha);             \
        if (w.Target() == EffectTarget::Ui) {                         \
            w.Float(PushNames::EffectPropertyQ(), propertyQ);         \
            w.Float(PushNames::EffectPropertyB(), propertyB);         \
        } else {                                                      \
            w.Float(PushNames::EffectPropertyB(), propertyB);         \
            w.Float(PushNames::EffectPropertyQ(), propertyQ);         \
        }                                                             \
    }
EFFECT_FROZEN_TEXTURE_BODY(SpriteEffect092, PushNames::kEffect092ShaderName)
EFFECT_FROZEN_TEXTURE_BODY(SpriteEffect093, PushNames::kEffect093ShaderName)
#undef EFFECT_FROZEN_TEXTURE_BODY

void SpriteEffect095::ctor() {
    // Comes before the effect's own settings, so an assignment below wins if both touch the same
    // field.
    PushFamilyDefaults(*this, PushNames::kEffect095ShaderName);
    effect095E = 0.4f;
    effect095A = 0.4f;
    effect095B = 0.2f;
    effect095C = 0.1f;
    effect095D = 0.5f;
    MonoBehaviour::ctor();
}

// The four complements first, then alpha, then E as it is.
void SpriteEffect095::WriteProperties(PropertyWriter& w) {
    // With the defaults, A to D go out as 0.6, 0.8, 0.9 and 0.5. Raising one of these fields
    // lowers its property; D's default hides this, since 0.5 is its own complement.
    w.Float(PushNames::Effect095PropertyA(), 1.0f - effect095A);
    w.Float(PushNames::Effect095PropertyB(), 1.0f - effect095B);
    w.Float(PushNames::Effect095PropertyC(), 1.0f - effect095C);
    w.Float(PushNames::Effect095PropertyD(), 1.0f - effect095D);
    // Fifth in this effect but first in the others of this file, so nothing may count on alpha
    // leading the writes.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    // E and A both start at 0.4 but reach the shader differently: E as 0.4, A as 0.6.
    w.Float(PushNames::Effect095PropertyE(), effect095E);
}

void SpriteEffect096::ctor() {
    PushFamilyDefaults(*this, PushNames::kEffect096ShaderName);
    propertyA = 1.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect096::WriteProperties(PropertyWriter& w) {
    // The two fields run in opposite directions: with both at their default of 1, alpha goes out
    // as 0 and property A as 1.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
}

// #Class turns the macro argument into the quoted type name, so name and class cannot drift apart.
// The list follows the declaration order of the class, with texture after alpha; the macro for 92
// and 93 has the two the other way round, as their class does.
#define EFFECT_TEXTURE_FOUR_REGISTER(Class)                    \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)           \
        EFFECT_PUSH_REGISTER_HEAD                              \
        EFFECT_REGISTER_NAME                                   \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                   \
        ZORBEL_FIELD(texture, zorbel::kPublic)                 \
        ZORBEL_FIELD(propertyC, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyD, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyE, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyF, zorbel::kPublic)               \
        EFFECT_PUSH_REGISTER_TAIL                              \
    ZORBEL_CLASS_END()
EFFECT_TEXTURE_FOUR_REGISTER(SpriteEffect090)
EFFECT_TEXTURE_FOUR_REGISTER(SpriteEffect091)
EFFECT_TEXTURE_FOUR_REGISTER(SpriteEffect094)
#undef EFFECT_TEXTURE_FOUR_REGISTER

#define EFFECT_FROZEN_TEXTURE_REGISTER(Class)                  \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)           \
        EFFECT_PUSH_REGISTER_HEAD                              \
        EFFECT_REGISTER_NAME                                   \
        ZORBEL_FIELD(texture, zorbel::kPublic)                 \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                   \
        ZORBEL_FIELD(propertyB, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyQ, zorbel::kPublic)               \
        EFFECT_PUSH_REGISTER_TAIL                              \
    ZORBEL_CLASS_END()
EFFECT_FROZEN_TEXTURE_REGISTER(SpriteEffect092)
EFFECT_FROZEN_TEXTURE_REGISTER(SpriteEffect093)
#undef EFFECT_FROZEN_TEXTURE_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect095, "", "SpriteEffect095", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(effect095E, zorbel::kPublic)
    ZORBEL_FIELD(effect095A, zorbel::kPublic)
    ZORBEL_FIELD(effect095B, zorbel::kPublic)
    ZORBEL_FIELD(effect095C, zorbel::kPublic)
    ZORBEL_FIELD(effect095D, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect096, "", "SpriteEffect096", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects90To96(zorbel::ImageBuilder& b)
{
    // Ordered by effect number, although the bodies above group 94 with 90 and 91.
    b.Add<SpriteEffect090>();
    b.Add<SpriteEffect091>();
    b.Add<SpriteEffect092>();
    b.Add<SpriteEffect093>();
    b.Add<SpriteEffect094>();
    b.Add<SpriteEffect095>();
    b.Add<SpriteEffect096>();
}

}  // namespace Game::Effects
