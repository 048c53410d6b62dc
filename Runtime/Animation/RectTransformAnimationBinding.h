#pragma once
// Animation of RectTransform values: eleven float properties ("m_LocalPosition.z", then x and y of
// "m_AnchoredPosition", "m_AnchorMin", "m_AnchorMax", "m_SizeDelta" and "m_Pivot"), registered
// with the animation module under custom binding number 28. Each setter changes one component
// and keeps the other.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"

namespace UI
{
inline constexpr int kRectTransformBindingType = 28;

class RectTransformPropertyBinding : public IAnimationBinding
{
public:
    using Properties = GenericPropertyBindingT<16>;

    // Takes ownership of the property table (allocated with the Animation label).
    explicit RectTransformPropertyBinding(Properties* properties) : m_Properties(properties) {}
    ~RectTransformPropertyBinding() override;

    float GetFloatValue(const ResolvedBinding& bound) const override { return m_Properties->GetFloatValue(bound); }
    void SetFloatValue(const ResolvedBinding& bound, float value) const override { m_Properties->SetFloatValue(bound, value); }
    void SetPPtrValue(const ResolvedBinding&, int32_t) const override {}
    int32_t GetPPtrValue(const ResolvedBinding&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override
    {
        return m_Properties->GenerateBinding(attribute, isPPtrCurve, binding);
    }
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const override
    {
        return m_Properties->BindValue(target, binding, bound);
    }
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }

    const Properties& GetProperties() const { return *m_Properties; }

private:
    Properties* m_Properties;
};

// Made and registered only while the animation module's interface is present; the RectTransform class
// makes it at its initialisation and destroys it at its cleanup.
void CreateRectTransformAnimationBinding();
void DestroyRectTransformAnimationBinding();
// Null when none was made.
RectTransformPropertyBinding* GetRectTransformAnimationBinding();
}
