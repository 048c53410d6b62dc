#pragma once
// Animation of a light's colour, halo, intensity, range, shadow and spot settings, registered with
// the animation module under custom binding number 25 while its interface is present.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"

inline constexpr int kLightBindingType = 25;

class LightPropertyBinding : public TablePropertyBinding<16>
{
public:
    LightPropertyBinding();
};

// Made once and registered when the animation module's interface is present; freed at clean-up.
void RegisterLightAnimationBinding();
void UnregisterLightAnimationBinding();
// Null when none was made.
LightPropertyBinding* GetLightAnimationBinding();
