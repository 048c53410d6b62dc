#pragma once
// The animation module's interface slot (GetAnimationInterface): what other modules ask of it.
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"

class Animator;

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The transform indices of the animator's skeleton that the bone path hashes (CRC-32 of each
    // path below the animator) name, one per hash; false when any is missing. A module without
    // skeletons resolves none.
    virtual bool ResolveBonePathHashes(Animator& animator, const uint32_t* hashes, int32_t count, int32_t* outTransformIndices)
    {
        (void)animator, (void)hashes, (void)count, (void)outTransformIndices;
        return false;
    }
    // Curves of the custom binding number on objects of the type go through the binding.
    virtual void RegisterAnimationBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding) = 0;
    // The earlier name of RegisterAnimationBinding, kept for its callers.
    void RegisterCustomBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding)
    {
        RegisterAnimationBinding(type, customBindingType, binding);
    }
};
