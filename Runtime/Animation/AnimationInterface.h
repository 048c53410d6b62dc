#pragma once
// The animation module's interface slot (GetAnimationInterface): what other modules ask of it.
#include "Runtime/Animation/AnimationBinding.h"

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // Curves of the custom binding number on objects of the type go through the binding.
    virtual void RegisterCustomBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding) = 0;
};
