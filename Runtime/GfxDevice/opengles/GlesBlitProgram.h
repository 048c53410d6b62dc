#pragma once
// Draws a texture into the current framebuffer with one covering triangle, optionally converting
// linear colour to sRGB. The device uses it to copy render textures; the platform layer keeps one
// to present its rendering surface.
#include <cstdint>
#include "Runtime/Core/StringFormat.h"

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

class GfxDeviceGLES;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceBlendState;
struct DeviceRasterState;

struct GlesBlitProgram
{
    GLuint program = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLint textureLocation = -1;
    GLint uvOffsetAndScaleLocation = -1;
    const DeviceDepthState* depthState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    const DeviceBlendState* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;

    // Nothing when the program exists already. True when a program name was obtained; compile and
    // link results are reported in the log but do not stop the creation.
    bool Create(GfxDeviceGLES& device, bool keepAlpha, bool sRGBOutput);
    void Destroy(GfxDeviceGLES& device);
    void Draw(GfxDeviceGLES& device, TextureID texture);
    // uv = (offset x, offset y, scale x, scale y) applied to the texture coordinates.
    void DrawWithUV(GfxDeviceGLES& device, TextureID texture, const float uvOffsetAndScale[4]);
    // Draws the source rectangle of a sourceWidth x sourceHeight texture into `destination`.
    void DrawRect(GfxDeviceGLES& device, int sourceWidth, int sourceHeight, TextureID texture, int x, int y, int width, int height,
                  const RectInt& destination);
};

// The program's sources for a context level.
core::string BuildBlitVertexSource(GlesContextLevel level);
core::string BuildBlitFragmentSource(GlesContextLevel level, bool keepAlpha, bool sRGBOutput);
