#pragma once
// The four values shaders use to decode a texture's texels by its usage mode (its lightmap
// encoding); the linear flag asks for the values of a linear-space project.
#include <cstdint>

#include "Runtime/Math/Vector4.h"

Vector4f GetTextureHDRDecodeValues(int32_t usageMode, bool linear);
