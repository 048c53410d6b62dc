#pragma once
// Animation of the camera's "field of view" and "m_FocalLength", registered with the animation
// module under custom binding number 37 while its interface is present.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"

inline constexpr int kCameraBindingType = 37;

class CameraPropertyBinding : public IAnimationBinding
{
public:
    using Properties = GenericPropertyBindingT<2>;

    CameraPropertyBinding();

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
        return m_Properties.BindValue(target, binding, bound);
    }
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }

private:
    Properties m_Properties;
};

// Made once and registered when the animation module's interface is present; freed at clean-up.
void CreateCameraAnimationBinding();
void DestroyCameraAnimationBinding();
// Null when none was made.
CameraPropertyBinding* GetCameraAnimationBinding();
