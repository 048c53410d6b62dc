#pragma once
// The CPU image view lives with the blitter; device code names formats through the texture
// format table, which this header keeps bringing in.
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Image/ImageReference.h"
