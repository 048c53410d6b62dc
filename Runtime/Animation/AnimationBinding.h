#pragma once
// How animated values are addressed and reached. A curve names its target with a GenericBinding
// (hashed path, attribute, class, script); resolving it on a concrete object gives a
// ResolvedBinding, through which values are read and written every frame.
//
// Component types the animation module does not know make their properties animatable with an
// IAnimationBinding registered under a custom type number.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class Object;
struct TypeDescriptor;
class IAnimationBinding;

struct GenericBinding
{
    uint32_t path = 0;
    // The attribute hash; for transforms the transform kind, for muscles the muscle curve index.
    uint32_t attribute = 0;
    int32_t script = 0;
    int32_t typeID = 0;
    // 0 none, 8 muscle, else a registered binding's number (for Euler curves the rotation order).
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
    // The bound script field is an enum (sampled as an integer); not stored.
    uint8_t isIntCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    // A binding a converting read adds to an array names no class.
    static GenericBinding MadeByArrayGrowth()
    {
        GenericBinding binding;
        binding.typeID = -1;
        return binding;
    }
    // Stored layout version 2; version 1 stored the class as "classID" (a type) instead of "typeID". The
    // transfers find TransferPPtr and the class-ID transfer by argument lookup.
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        TransferPPtr(transfer, script, "script", "PPtr<Object>");
        TransferGenericBindingTypeID(transfer, typeID);
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
        transfer.Align();
    }
};

enum ResolvedBindingKind : int32_t
{
    kUnbound = 0,
    kBindFloat = 5,
    kBindBool = 6,
    kBindGameObjectActive = 7,
    kBindObjectReference = 9,
    kBindInt = 10,
    kBindEnum = 11,
};

// The custom type of humanoid muscle curves, served by the Animator itself.
inline constexpr uint8_t kBindMuscle = 8;

struct ResolvedBinding
{
    // The bound value's address for the built-in kinds; for custom kinds what the binding stored.
    void* targetPtr = nullptr;
    // A ResolvedBindingKind, or the custom type number served by customBinding.
    int32_t kind = kUnbound;
    const IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};

// What a binding that serves a table of properties keeps in targetPtr: the property's index.
inline void* BindingIndexToTarget(size_t index)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index));
}
inline size_t BindingTargetToIndex(const ResolvedBinding& bound)
{
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(bound.targetPtr));
}

class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const ResolvedBinding& bound) const = 0;
    virtual void SetFloatValue(const ResolvedBinding& bound, float value) const = 0;
    virtual void SetPPtrValue(const ResolvedBinding& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const ResolvedBinding& bound) const = 0;
    // Called with the binding filled (path, attribute hash, script, class); true claims it and may
    // adjust attribute and isIntCurve. False for kinds of curve the binding cannot animate.
    virtual bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& binding) const = 0;
    // Stores what the binding needs in bound.targetPtr; the type of the bound value, null when the
    // binding names nothing.
    virtual const TypeDescriptor* BindValue(Object& target, const GenericBinding& binding, ResolvedBinding& bound) const = 0;
    virtual core::string BindingToString(Object& target, const GenericBinding& binding) const = 0;
    virtual core::string BindingToPathString(Object& target, const GenericBinding& binding) const = 0;
};
