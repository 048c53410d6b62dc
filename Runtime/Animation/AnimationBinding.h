#pragma once
// How the animation module reaches properties of component types it does not know: a type
// registers an IAnimationBinding under a custom binding number, and the module turns the curves'
// attribute paths into bindings through it and drives the bound values through it.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class Object;
struct TypeDescriptor;

// A curve's binding as generated from its attribute path.
struct GenericBinding
{
    uint32_t attribute = 0;
    bool isPPtrCurve = false;
};

// A binding resolved against a target object: what the value slots receive.
struct BoundCurve
{
    Object* targetObject = nullptr;
    int32_t bindIndex = -1;
};

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // False when the path names nothing this binding drives.
    virtual bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const = 0;
    // The type of the bound value; null when the binding names nothing.
    virtual const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    virtual core::string BindingToString(Object& target, const GenericBinding& binding) const = 0;
    virtual core::string BindingToPathString(Object& target, const GenericBinding& binding) const = 0;
};
