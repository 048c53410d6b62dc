#pragma once
// Animation of the camera's "field of view" and "m_FocalLength", registered with the animation
// module under custom binding number 37 while its interface is present.
#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/GenericPropertyBinding.h"

inline constexpr int kCameraBindingType = 37;

class CameraPropertyBinding : public TablePropertyBinding<2>
{
public:
    CameraPropertyBinding();
};

// Made once and registered when the animation module's interface is present; freed at clean-up.
void CreateCameraAnimationBinding();
void DestroyCameraAnimationBinding();
// Null when none was made.
CameraPropertyBinding* GetCameraAnimationBinding();
