#pragma once
// A binding of up to N float properties of one component type, each known by the CRC-32 of its
// name with a getter and a setter. Getters are stored first, setters N entries after them.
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

    // False when all N entries are taken.
    bool Register(const char* name, const TypeDescriptor* valueType, Getter getter, Setter setter)
    {
        if (m_Count == N)
            return false;
        m_Names[m_Count] = CRC32End(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
        m_Types[m_Count] = valueType;
        m_Getters[m_Count] = getter;
        m_Setters[m_Count] = setter;
        ++m_Count;
        return true;
    }
    size_t GetPropertyCount() const { return m_Count; }

    float GetFloatValue(const BoundCurve& bound) const
    {
        if (!IsBound(bound))
            return 0.0f;
        return m_Getters[bound.bindIndex](*bound.targetObject);
    }
    void SetFloatValue(const BoundCurve& bound, float value) const
    {
        if (IsBound(bound))
            m_Setters[bound.bindIndex](*bound.targetObject, value);
    }
    // Object-reference curves never bind to a float property.
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const
    {
        if (isPPtrCurve)
            return false;
        const uint32_t crc = CRC32End(CRC32Feed(CRC32Begin(), attribute.c_str(), attribute.size()));
        if (Find(crc) < 0)
            return false;
        binding.attribute = crc;
        binding.isPPtrCurve = false;
        return true;
    }
    const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
    {
        const int32_t index = Find(binding.attribute);
        if (index < 0)
            return nullptr;
        bound.targetObject = &target;
        bound.bindIndex = index;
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
    bool IsBound(const BoundCurve& bound) const
    {
        return bound.targetObject != nullptr && bound.bindIndex >= 0 && static_cast<size_t>(bound.bindIndex) < m_Count;
    }

    size_t m_Count = 0;
    uint32_t m_Names[N] = {};
    const TypeDescriptor* m_Types[N] = {};
    Getter m_Getters[N] = {};
    Setter m_Setters[N] = {};
};
