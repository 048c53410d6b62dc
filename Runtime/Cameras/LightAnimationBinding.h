#pragma once
// Animation of a light's colour, halo, intensity, range, shadow and spot settings, registered with
// the animation module under custom binding number 25 while its interface is present.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"

inline constexpr int kLightBindingType = 25;

class LightPropertyBinding : public IAnimationBinding
{
public:
    using Properties = GenericPropertyBindingT<16>;

    LightPropertyBinding();

    size_t GetPropertyCount() const { return m_Properties.GetPropertyCount(); }

    float GetFloatValue(const ResolvedBinding& bound) const override { return m_Properties.GetFloatValue(bound); }
    void SetFloatValue(const ResolvedBinding& bound, float value) const override { m_Properties.SetFloatValue(bound, value); }
    void SetPPtrValue(const ResolvedBinding&, int32_t) const override {}
    int32_t GetPPtrValue(const ResolvedBinding&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        return m_Properties.GenerateBinding(attribute, isPPtrCurve, binding);
    }
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const override
    {
        if (binding.isPPtrCurve != 0)
            return nullptr;
        return m_Properties.BindValue(target, binding, bound);
    }
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }

private:
    Properties m_Properties;
};

// Made once and registered when the animation module's interface is present; freed at clean-up.
void RegisterLightAnimationBinding();
void UnregisterLightAnimationBinding();
// Null when none was made.
LightPropertyBinding* GetLightAnimationBinding();
