/*
 * Gives sprite effects 142 to 150 their starting values, their material writes and their field
 * registration. A constructor applies the defaults of the family with its shader name and then
 * sets the effect's own values; WriteProperties later sends the current fields to the
 * PropertyWriter under names from PushNames. Effects with the same settings share one macro for
 * the two method bodies and another for the registration, so an edit to such a macro changes both
 * of its effects. Effects 145, 148 and 149 are written out because their settings match no other
 * effect here.
 */
#include "Game/Effects/SpriteEffects142To150.h"

#include "Game/GameImage.h"

namespace Game::Effects {

// Expands to the constructor and WriteProperties of one class, and the shader name is the only
// thing that varies. The lines are joined before comments are removed, so a // comment inside the
// body would swallow all that follows it; use the block form there. A setting that only one of the
// two effects needs means taking that effect out of the macro.
#define EFFECT_AZ_BODY(Class, shader)                                 \
    void Class::ctor() {                                              \
        PushFamilyDefaults(*this, shader);                            \
        propertyA = 1.0f;                                             \
        propertyZ = 1.0f;                                             \
        MonoBehaviour::ctor();                                        \
    }                                                                 \
    void Class::WriteProperties(PropertyWriter& w) {                  \
        w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);      \
        w.Float(PushNames::EffectPropertyA(), propertyA);             \
        w.Float(PushNames::EffectPropertyZ(), propertyZ);             \
    }
// 150 stands next to 142, out of number order, because the two have the same settings and
// defaults.
EFFECT_AZ_BODY(SpriteEffect142, PushNames::kEffect142ShaderName)
EFFECT_AZ_BODY(SpriteEffect150, PushNames::kEffect150ShaderName)
#undef EFFECT_AZ_BODY

#define EFFECT_A_BODY(Class, shader)                                  \
    void Class::ctor() {                                              \
        PushFamilyDefaults(*this, shader);                            \
        propertyA = 0.5f;                                             \
        MonoBehaviour::ctor();                                        \
    }                                                                 \
    void Class::WriteProperties(PropertyWriter& w) {                  \
        w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);      \
        w.Float(PushNames::EffectPropertyA(), propertyA);             \
    }
EFFECT_A_BODY(SpriteEffect143, PushNames::kEffect143ShaderName)
EFFECT_A_BODY(SpriteEffect144, PushNames::kEffect144ShaderName)
#undef EFFECT_A_BODY

void SpriteEffect145::ctor() {
    // The shared defaults go first, so a value set below wins over one that this call may set.
    // alpha is not assigned in this body, which leaves its start to the call.
    PushFamilyDefaults(*this, PushNames::kEffect145ShaderName);
    propertyA = 1.6f;
    // These two go to properties of this effect's own, while propertyA goes to the name that
    // several effects here share.
    effect145A = 0.5f;
    effect145B = 0.5f;
    color = {1.0f, 1.0f, 1.0f, 1.0f};
    MonoBehaviour::ctor();
}

void SpriteEffect145::WriteProperties(PropertyWriter& w) {
    // The property gets the complement of alpha: an alpha of 1 sends 0, and 0.25 sends 0.75.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    w.Float(PushNames::Effect145PropertyA(), effect145A);
    w.Float(PushNames::Effect145PropertyB(), effect145B);
}

// Effects 146 and 147 differ only in their shader name. propertyJ starts at 3 while the other
// three start at 1, so the four defaults cannot be folded into one value. The parameter names
// stand for whole tokens: Class is both the qualifier of the methods and the name the use below
// passes in.
#define EFFECT_ABIJ_BODY(Class, shader)                               \
    void Class::ctor() {                                              \
        PushFamilyDefaults(*this, shader);                            \
        propertyA = 1.0f;                                             \
        propertyB = 1.0f;                                             \
        propertyI = 1.0f;                                             \
        propertyJ = 3.0f;                                             \
        MonoBehaviour::ctor();                                        \
    }                                                                 \
    void Class::WriteProperties(PropertyWriter& w) {                  \
        w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);      \
        w.Float(PushNames::EffectPropertyA(), propertyA);             \
        w.Float(PushNames::EffectPropertyB(), propertyB);             \
        w.Float(PushNames::EffectPropertyI(), propertyI);             \
        w.Float(PushNames::EffectPropertyJ(), propertyJ);             \
    }
EFFECT_ABIJ_BODY(SpriteEffect146, PushNames::kEffect146ShaderName)
EFFECT_ABIJ_BODY(SpriteEffect147, PushNames::kEffect147ShaderName)
#undef EFFECT_ABIJ_BODY

void SpriteEffect148::ctor() {
    // The settings are those of effects 146 and 147 with a further value, a colour and a texture,
    // but the defaults differ, so this effect cannot use their macro.
    PushFamilyDefaults(*this, PushNames::kEffect148ShaderName);
    propertyA = 1.0f;
    propertyB = 1.0f;
    // The one negative default here; WriteProperties sends it with its sign, with no clamp on the
    // way.
    propertyI = -0.65f;
    effect148A = 0.6f;
    color = {0.2f, 0.5f, 1.0f, 1.0f};
    propertyJ = 0.5f;
    MonoBehaviour::ctor();
}

// Alpha goes as it is, not as its complement; the colour goes last.
void SpriteEffect148::WriteProperties(PropertyWriter& w) {
    // An alpha of 0.25 arrives as 0.25 here, where the other effects from 142 to 150 send 0.75, so
    // code that fades several effects through this property cannot treat them alike.
    w.Float(PushNames::EffectAlphaProperty(), alpha);
    w.Float(PushNames::EffectPropertyA(), propertyA);
    w.Float(PushNames::EffectPropertyB(), propertyB);
    w.Float(PushNames::EffectPropertyI(), propertyI);
    w.Float(PushNames::Effect148PropertyA(), effect148A);
    // propertyJ goes before the colour although the registration lists it after; the order of the
    // writes and the order of the fields are separate here.
    w.Float(PushNames::EffectPropertyJ(), propertyJ);
    w.Colour(PushNames::Effect148ColorPropertyA(), color);
}

void SpriteEffect149::ctor() {
    PushFamilyDefaults(*this, PushNames::kEffect149ShaderName);
    // All nine values set in this body equal the defaults of effect 16, from the pair of 10s to
    // the maximum of the random step.
    propertyG = 10.0f;
    propertyH = 10.0f;
    propertyM = 0.03f;
    propertyN = 0.03f;
    // The two phases start apart, at 0.16 and 0.12, but share the speed of 5 set below.
    phaseO = 0.16f;
    phaseP = 0.12f;
    phaseOSpeed = 5.0f;
    phasePSpeed = 5.0f;
    randomStepMax = 10.0f;
    MonoBehaviour::ctor();
}

void SpriteEffect149::WriteProperties(PropertyWriter& w) {
    // Only sends; no field changes here. A phase moved since the last call therefore shows at the
    // next one.
    w.Float(PushNames::EffectAlphaProperty(), 1.0f - alpha);
    w.Float(PushNames::EffectPropertyG(), propertyG);
    w.Float(PushNames::EffectPropertyH(), propertyH);
    w.Float(PushNames::EffectPropertyM(), propertyM);
    w.Float(PushNames::EffectPropertyN(), propertyN);
    // Both phases go out as they stand, without a range check, so any limit on them has to be
    // applied to the fields beforehand.
    w.Float(PushNames::EffectPropertyO(), phaseO);
    w.Float(PushNames::EffectPropertyP(), phaseP);
}

// #Class turns the argument into the registered name, so the name follows the class when it is
// renamed. The blocks written out by hand carry the name as a string of its own, which has to be
// changed separately.
#define EFFECT_AZ_REGISTER(Class)                              \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)           \
        EFFECT_PUSH_REGISTER_HEAD                              \
        EFFECT_REGISTER_NAME                                   \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                   \
        ZORBEL_FIELD(propertyA, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyZ, zorbel::kPublic)               \
        EFFECT_PUSH_REGISTER_TAIL                              \
    ZORBEL_CLASS_END()
// The pairing is the same as for the bodies above: an effect moved out of a shared body because
// its fields changed has to leave the shared registration as well.
EFFECT_AZ_REGISTER(SpriteEffect142)
EFFECT_AZ_REGISTER(SpriteEffect150)
#undef EFFECT_AZ_REGISTER

#define EFFECT_A_REGISTER(Class)                               \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)           \
        EFFECT_PUSH_REGISTER_HEAD                              \
        EFFECT_REGISTER_NAME                                   \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                   \
        ZORBEL_FIELD(propertyA, zorbel::kPublic)               \
        EFFECT_PUSH_REGISTER_TAIL                              \
    ZORBEL_CLASS_END()
EFFECT_A_REGISTER(SpriteEffect143)
EFFECT_A_REGISTER(SpriteEffect144)
#undef EFFECT_A_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect145, "", "SpriteEffect145", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(effect145A, zorbel::kPublic)
    ZORBEL_FIELD(effect145B, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

#define EFFECT_ABIJ_REGISTER(Class)                            \
    ZORBEL_CLASS_BEGIN(Class, "", #Class, GameImage)           \
        EFFECT_PUSH_REGISTER_HEAD                              \
        EFFECT_REGISTER_NAME                                   \
        ZORBEL_FIELD(alpha, zorbel::kPublic)                   \
        ZORBEL_FIELD(propertyA, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyB, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyI, zorbel::kPublic)               \
        ZORBEL_FIELD(propertyJ, zorbel::kPublic)               \
        EFFECT_PUSH_REGISTER_TAIL                              \
    ZORBEL_CLASS_END()
EFFECT_ABIJ_REGISTER(SpriteEffect146)
EFFECT_ABIJ_REGISTER(SpriteEffect147)
#undef EFFECT_ABIJ_REGISTER

ZORBEL_CLASS_BEGIN(SpriteEffect148, "", "SpriteEffect148", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(texture, zorbel::kPublic)
    ZORBEL_FIELD(propertyA, zorbel::kPublic)
    ZORBEL_FIELD(propertyB, zorbel::kPublic)
    ZORBEL_FIELD(propertyI, zorbel::kPublic)
    ZORBEL_FIELD(effect148A, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    ZORBEL_FIELD(propertyJ, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SpriteEffect149, "", "SpriteEffect149", GameImage)
    EFFECT_PUSH_REGISTER_HEAD
    EFFECT_REGISTER_NAME
    ZORBEL_FIELD(alpha, zorbel::kPublic)
    ZORBEL_FIELD(propertyG, zorbel::kPublic)
    ZORBEL_FIELD(propertyH, zorbel::kPublic)
    ZORBEL_FIELD(propertyM, zorbel::kPublic)
    ZORBEL_FIELD(propertyN, zorbel::kPublic)
    ZORBEL_FIELD(phaseO, zorbel::kPublic)
    ZORBEL_FIELD(phaseP, zorbel::kPublic)
    ZORBEL_FIELD(animatePhaseO, zorbel::kPublic)
    ZORBEL_FIELD(phaseOSpeed, zorbel::kPublic)
    ZORBEL_FIELD(animatePhaseP, zorbel::kPublic)
    ZORBEL_FIELD(phasePSpeed, zorbel::kPublic)
    ZORBEL_FIELD(randomStep, zorbel::kPublic)
    ZORBEL_FIELD(randomStepMax, zorbel::kPublic)
    EFFECT_PUSH_REGISTER_TAIL
ZORBEL_CLASS_END()

void RegisterSpriteEffects142To150(zorbel::ImageBuilder& b)
{
    // The classes are added in number order, although the bodies and registrations above are
    // grouped by their settings.
    b.Add<SpriteEffect142>();
    b.Add<SpriteEffect143>();
    b.Add<SpriteEffect144>();
    b.Add<SpriteEffect145>();
    b.Add<SpriteEffect146>();
    b.Add<SpriteEffect147>();
    b.Add<SpriteEffect148>();
    b.Add<SpriteEffect149>();
    b.Add<SpriteEffect150>();
}

}  // namespace Game::Effects
