#pragma once
// The quads of one flare's elements: where each element sits on the flare line in view space, its
// size and colour from the flare's brightness, and the cell of the flare texture it shows.
#include <cstdint>

#include "Runtime/Cameras/Flare.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

struct FlareVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24, "flare vertices are 24 bytes");

struct FlareImageRect
{
    float umin, vmin, umax, vmax;
};

// The image's rectangle for the texture layout, inset by half a texel (halfU, halfV) and with v
// flipped (v' = 1 - v).
FlareImageRect GetFlareImageRect(int32_t layout, int32_t image, float halfU, float halfV);

// Everything the quads of one flare are built from.
struct FlareDrawRecord
{
    Matrix4x4f view;
    Matrix4x4f inverseView;
    float brightness = 0.0f;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    int32_t textureLayout = 0;
    float fogDensity = 0.0f;
    float farValue = 0.0f;
    bool directional = false;
    bool useFog = false;
    bool stereo = false;
    bool linearColorSpace = false;
    Vector3f position;
    Vector3f cameraPosition;
    Vector3f cameraUp = Vector3f(0, 1, 0);
    float halfTexelU = 0.0f;
    float halfTexelV = 0.0f;
    const FlareElement* elements = nullptr;
    uint32_t elementCount = 0;
};

// Four vertices and six 16-bit indices (0-1-2, 0-2-3 of each quad, offset by baseVertex) per element.
void BuildFlareGeometry(const FlareDrawRecord& record, FlareVertex* vertices, uint16_t* indices, uint16_t baseVertex);

// The linear-to-sRGB curve, above 1 x^(1/2.2); and its inverse, above 1 x^2.2.
float FlareLinearToSRGB(float value);
float FlareSRGBToLinear(float value);
