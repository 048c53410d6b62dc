#pragma once
// Animation of a script component's enabled state: the one property "m_Enabled" as a float curve, registered with
// the animation module under custom binding number 24. The script's own fields are not bound here.
#include "Runtime/Animation/AnimationBinding.h"

inline constexpr int kMonoBehaviourBindingType = 24;

class MonoBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const ResolvedBinding& bound) const override;
    // Enabled when the value is above 0.001 or below -0.001.
    void SetFloatValue(const ResolvedBinding& bound, float value) const override;
    void SetPPtrValue(const ResolvedBinding&, int32_t) const override {}
    int32_t GetPPtrValue(const ResolvedBinding&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override;
    // The engine's boolean pseudo-type for every binding.
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const override;
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }
};

// Made and registered only while the animation module's interface is present.
void InstallScriptEnabledBinding();
void RemoveScriptEnabledBinding();
// Null when none was made.
MonoBehaviourPropertyBinding* GetScriptEnabledBinding();
