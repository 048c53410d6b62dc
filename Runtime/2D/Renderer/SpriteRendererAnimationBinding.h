#pragma once
// Sprite-sheet animation: object-reference curves on a sprite renderer's "m_Sprite", registered
// with the animation module under custom binding number 23 while its interface is present.
#include "Runtime/Animation/AnimationBinding.h"

inline constexpr int kSpriteRendererBindingType = 23;

class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const ResolvedBinding&) const override { return 0.0f; }
    void SetFloatValue(const ResolvedBinding&, float) const override {}
    void SetPPtrValue(const ResolvedBinding& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const ResolvedBinding& bound) const override;
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override;
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const override;
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }
};

void RegisterSpriteRendererAnimationBinding();
void UnregisterSpriteRendererAnimationBinding();
// Null when none was made.
SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
