#pragma once
// The four values shaders use to decode a texture's texels by its usage mode (its lightmap
// encoding); the linear flag asks for the values of a linear-space project.
#include <cstdint>

#include "Runtime/Math/Vector4.h"

Vector4f GetTextureHDRDecodeValues(int32_t usageMode, bool linear);

// The same values with an intensity folded in; the intensity is converted to linear first when
// it is given in sRGB.
Vector4f GetHDRDecodeValuesWithIntensity(int32_t usageMode, bool linear, bool intensityIsSRGB, float intensity);
