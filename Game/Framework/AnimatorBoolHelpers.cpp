/*
 * Writes flags into animators in two ways. AnimatorBoolSetter remembers its flag and looks up the
 * animator on its own object at each Apply, whereas AnimatorBoolToggle stores no flag and writes
 * straight to the animator it was given. Each uses its own fixed parameter name.
 */
#include "Game/Framework/AnimatorBoolHelpers.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"

namespace Game {

void AnimatorBoolSetter::Apply() {
    GetComponent<Managed::OrvanEngine::Animator>()->SetBool(Lit(SetterParameterName), value);
}

bool AnimatorBoolSetter::NamesEqual(Ref<Managed::System::String> a, Ref<Managed::System::String> b) {
    return Managed::System::String::Equals(a, b);
}

void AnimatorBoolSetter::SetTrueIfMatch(Ref<Managed::System::String> name) {
    if (!NamesEqual(name, matchName)) return;
    // The flag is stored before Apply because Apply takes no argument and writes whatever value
    // holds. It stays stored, so a later ApplyValue writes the same flag again. A name that does
    // not match leaves both the flag and the animator untouched.
    value = true;
    Apply();
}

void AnimatorBoolSetter::SetFalseIfMatch(Ref<Managed::System::String> name) {
    if (!NamesEqual(name, matchName)) return;
    value = false;
    Apply();
}

Ref<Managed::System::String> AnimatorBoolToggle::ParameterName() {
    // Made on the first call and then shared by all toggles, since the field is static.
    if (zorbel::IsNull(parameterName)) parameterName = Lit(ToggleParameterName);
    return parameterName;
}

void AnimatorBoolToggle::Set(bool flag) { animator->SetBool(ParameterName(), flag); }

ZORBEL_CLASS_BEGIN(AnimatorBoolSetter, "", "AnimatorBoolSetter", GameImage)
    ZORBEL_FIELD(matchName, zorbel::kPublic)
    ZORBEL_FIELD(value, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic)
    ZORBEL_METHOD(ApplyValue, zorbel::kPublic)
    ZORBEL_METHOD(SetTrueIfMatch, zorbel::kPublic)
    ZORBEL_METHOD(SetFalseIfMatch, zorbel::kPublic)
    ZORBEL_METHOD(NamesEqual, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AnimatorBoolToggle, "", "AnimatorBoolToggle", GameImage)
    ZORBEL_FIELD(animator, zorbel::kPublic)
    ZORBEL_METHOD(Set, zorbel::kPublic)
    ZORBEL_METHOD(SetFalse, zorbel::kPublic)
    ZORBEL_METHOD(Clear, zorbel::kPublic)
    ZORBEL_METHOD(SetTrue, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterAnimatorBoolHelpers(zorbel::ImageBuilder& b) {
    b.Add<AnimatorBoolSetter>();
    b.Add<AnimatorBoolToggle>();
}

}  // namespace Game
