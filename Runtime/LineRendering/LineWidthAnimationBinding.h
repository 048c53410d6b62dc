#pragma once
// Animation of a line renderer's "m_Parameters.widthMultiplier", registered with the animation
// module under custom binding number 29 while its interface is present. The setter makes the
// renderer's parameters private first, so a renderer sharing them keeps its width.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"

inline constexpr int kLineWidthBindingType = 29;

class LineWidthPropertyBinding : public IAnimationBinding
{
public:
    using Properties = GenericPropertyBindingT<16>;

    LineWidthPropertyBinding();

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

// Nothing without the animation module's interface.
void RegisterLineWidthBinding();
void UnregisterLineWidthBinding();
// Null when none was made.
LineWidthPropertyBinding* GetLineWidthBinding();
