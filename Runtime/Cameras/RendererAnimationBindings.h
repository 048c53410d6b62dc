#pragma once
// Animation of renderers, registered with the animation module for Renderer while its interface is
// present: object-reference curves swap the material in a slot ("m_Materials.Array.data[i]", number
// 21), float curves drive material properties ("material._Color.a", number 22) in the renderer's own
// property sheet so the shared materials stay untouched, and "m_ReceiveShadows" and "m_SortingOrder"
// are animated as plain fields (number 26).
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"
#include "Runtime/Animation/RendererSheetRelease.h"

inline constexpr int kRendererMaterialSlotBindingType = 21;
inline constexpr int kRendererPropertyBindingType = 26;

// The attribute word of a material-property curve: bits 0-27 the low 28 bits of the CRC-32 of the
// property name (after binding: the name's FastPropertyName index), bits 28-29 the component
// (x/r .. w/a), bits 30-31 the kind.
enum RendererMaterialPropertyKind : uint32_t
{
    kRendererMaterialVector = 0,
    kRendererMaterialColor = 1,
    kRendererMaterialFloat = 2,
};
inline constexpr uint32_t kRendererMaterialNameMask = 0x0FFFFFFFu;
inline constexpr int kRendererMaterialComponentShift = 28;
inline constexpr int kRendererMaterialKindShift = 30;

constexpr uint32_t RendererMaterialAttribute(uint32_t name, uint32_t component, RendererMaterialPropertyKind kind)
{
    return (name & kRendererMaterialNameMask) | ((component & 3u) << kRendererMaterialComponentShift) |
           (static_cast<uint32_t>(kind) << kRendererMaterialKindShift);
}
constexpr uint32_t RendererMaterialNameOf(uint32_t attribute) { return attribute & kRendererMaterialNameMask; }
constexpr int RendererMaterialComponentOf(uint32_t attribute)
{
    return static_cast<int>((attribute >> kRendererMaterialComponentShift) & 3u);
}
constexpr uint32_t RendererMaterialKindOf(uint32_t attribute) { return attribute >> kRendererMaterialKindShift; }

// The material in a slot, by index; a slot at or past the material count reads 0 and ignores writes.
class RendererAnimationBinding final : public IAnimationBinding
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

// Float, vector-component and colour-component properties of the renderer's materials. Writes go to
// the renderer's property sheet; reads answer the sheet's value, else the first material that has
// the property, else 0.
class RendererMaterialAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const ResolvedBinding& bound) const override;
    void SetFloatValue(const ResolvedBinding& bound, float value) const override;
    void SetPPtrValue(const ResolvedBinding&, int32_t) const override {}
    int32_t GetPPtrValue(const ResolvedBinding&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const override;
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const override;
    core::string BindingToString(Object&, const GenericBinding&) const override { return core::string(); }
    core::string BindingToPathString(Object&, const GenericBinding&) const override { return core::string(); }
};

// "m_ReceiveShadows" (bool) and "m_SortingOrder" (int).
class RendererPropertyBinding final : public TablePropertyBinding<16>
{
public:
    RendererPropertyBinding();
};

// The three are made once and registered when the animation module's interface is present; freed at
// clean-up.
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
// Null when none was made.
RendererAnimationBinding* GetRendererAnimationBinding();
RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding();
RendererPropertyBinding* GetRendererPropertyBinding();
