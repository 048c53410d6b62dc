#pragma once
// How the texture and render-texture format numbers map onto graphics formats, and back.
#include "Runtime/GfxDevice/GraphicsFormat.h"

// kFormatNone for numbers outside the tables.
GraphicsFormat GetLinearGraphicsFormat(TextureFormat format);
GraphicsFormat GetLinearGraphicsFormat(RenderTextureFormat format);
// kTexFormatNone when the graphics format has no texture-format twin.
TextureFormat GetTextureFormatEquivalent(GraphicsFormat format);
// kRTFormatCount (none) when the graphics format has no render-texture-format twin.
RenderTextureFormat GetRenderTextureFormatEquivalent(GraphicsFormat format);
