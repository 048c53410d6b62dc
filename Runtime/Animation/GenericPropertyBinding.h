#pragma once
// A binding of up to N float properties of one component type, each known by the CRC-32 of its
// name with a getter and a setter. A bound curve keeps the property's index in its target.
//
//     GenericPropertyBindingT<16> binding;
//     binding.Register("m_Width", floatType, &GetWidth, &SetWidth);
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Core/Crc32.h"

template<size_t N>
class GenericPropertyBindingT
{
public:
    using Getter = float (*)(Object& target);
    using Setter = void (*)(Object& target, float value);

    // False when all N entries are taken. isInt marks properties sampled as integers.
    bool Register(const char* name, const TypeDescriptor* valueType, Getter getter, Setter setter, bool isInt = false)
    {
        if (m_Count == N)
            return false;
        m_Names[m_Count] = CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
        m_Types[m_Count] = valueType;
        m_Getters[m_Count] = getter;
        m_Setters[m_Count] = setter;
        m_IsInt[m_Count] = isInt;
        ++m_Count;
        return true;
    }
    size_t GetPropertyCount() const { return m_Count; }

    float GetFloatValue(const ResolvedBinding& bound) const
    {
        if (!IsBound(bound))
            return 0.0f;
        return m_Getters[BindingTargetToIndex(bound)](*bound.targetObject);
    }
    void SetFloatValue(const ResolvedBinding& bound, float value) const
    {
        if (IsBound(bound))
            m_Setters[BindingTargetToIndex(bound)](*bound.targetObject, value);
    }
    // Object-reference curves never bind to a float property.
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const
    {
        if (isPPtrCurve)
            return false;
        const uint32_t crc = CRC32End(CRC32Feed(CRC32Begin(), attribute.c_str(), attribute.size()));
        const int32_t index = Find(crc);
        if (index < 0)
            return false;
        binding.attribute = crc;
        binding.isIntCurve = m_IsInt[index] ? 1 : 0;
        return true;
    }
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const
    {
        const int32_t index = Find(binding.attribute);
        if (index < 0)
            return nullptr;
        bound.targetObject = &target;
        bound.targetPtr = BindingIndexToTarget(static_cast<size_t>(index));
        return m_Types[index];
    }

private:
    int32_t Find(uint32_t crc) const
    {
        for (size_t i = 0; i < m_Count; ++i)
            if (m_Names[i] == crc)
                return static_cast<int32_t>(i);
        return -1;
    }
    bool IsBound(const ResolvedBinding& bound) const { return bound.targetObject != nullptr && BindingTargetToIndex(bound) < m_Count; }

    size_t m_Count = 0;
    uint32_t m_Names[N] = {};
    const TypeDescriptor* m_Types[N] = {};
    Getter m_Getters[N] = {};
    Setter m_Setters[N] = {};
    bool m_IsInt[N] = {};
};

// An animation binding served wholly by its property table: float properties only, so object-reference curves
// never bind. Derived bindings register their properties when they are made.
template<size_t N>
class TablePropertyBinding : public IAnimationBinding
{
public:
    using Properties = GenericPropertyBindingT<N>;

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

protected:
    Properties m_Properties;
};
