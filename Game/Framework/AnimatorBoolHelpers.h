// Panels' animator switches: one writes its stored flag into the sibling animator when a matching name arrives, the
// other writes a given flag into the animator it holds.
#pragma once
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

using zorbel::Ref;

class AnimatorBoolSetter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AnimatorBoolSetter, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::System::String> matchName;
    bool value;

    static constexpr const char* SetterParameterName = "Open";

    void Apply();
    void ApplyValue() { Apply(); }
    // Nothing unless the name equals matchName exactly.
    void SetTrueIfMatch(Ref<Managed::System::String> name);
    void SetFalseIfMatch(Ref<Managed::System::String> name);
    static bool NamesEqual(Ref<Managed::System::String> a, Ref<Managed::System::String> b);
};

class AnimatorBoolToggle final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AnimatorBoolToggle, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::Animator> animator;

    static constexpr const char* ToggleParameterName = "Shown";
    static Ref<Managed::System::String> ParameterName();

    void Set(bool flag);
    void SetFalse() { Set(false); }
    void Clear() { Set(false); }
    void SetTrue() { Set(true); }

private:
    static inline Ref<Managed::System::String> parameterName;
};

void RegisterAnimatorBoolHelpers(zorbel::ImageBuilder& b);

}  // namespace Game
