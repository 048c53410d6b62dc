#pragma once
// Textured rectangles for the immediate-mode GUI and script texture drawing: the GUI transform with
// pixel snapping, and a quad (or a nine-slice grid when borders are given) drawn through the
// built-in GUI-texture material or the caller's.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class Material;
class Texture;

struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(GUITextureVertex) == 24);

// The GUI's coordinates to normalised device coordinates (and back), and the screen size in pixels.
void SetGUITransform(const Matrix4x4f& matrix, const Matrix4x4f& inverse);
void SetGUIScreenSize(const Vector2f& size);

// The point moved onto the nearest pixel; unchanged (also as the pixel) while the screen size is zero.
Vector2f SnapGUIPoint(const Vector2f& point, Vector2f& pixel);
// Both corners snapped.
Rectf SnapGUIRect(const Rectf& rect, Rectf& pixelRect);

struct GUITextureGeometryInput
{
    Rectf screenRect;
    Rectf uvRect;  // uMin, vMin, uMax - uMin, vMax - vMin
    Vector2f texelSize;
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    ColorRGBA32 color{0xFFFFFFFFu};
};
// Writes 4 vertices and 6 indices without borders, else 16 and 54; answers the vertex count.
// The destinations must hold 16 vertices and 54 indices.
uint32_t BuildGUITextureGeometry(const GUITextureGeometryInput& input, GUITextureVertex* vertices, uint16_t* indices, uint32_t& indexCount);

// A negative pass draws every pass; a null material means the built-in GUI-texture material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t left, int32_t right, int32_t top, int32_t bottom,
    ColorRGBA32 color, const Vector4f& borderWidths, const Vector4f& cornerRadii, Material* material, int32_t pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int32_t left, int32_t right, int32_t top, int32_t bottom, ColorRGBA32 color,
    Material* material, int32_t pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int32_t pass);

// The texture drawing arguments scripts hand over (their objects already resolved).
struct DrawTextureArguments
{
    Rectf screenRect;
    Rectf sourceRect;
    int32_t leftBorder = 0, rightBorder = 0, topBorder = 0, bottomBorder = 0;
    ColorRGBAf color;
    Vector4f borderWidths;
    Vector4f cornerRadii;
    int32_t pass = 0;
    Texture* texture = nullptr;
    Material* material = nullptr;
};
void DrawTexture(const DrawTextureArguments& arguments);

// A material of the named shader made once with the GUI's hide flags and kept by instance ID in `slot`, made again when
// it was destroyed; null when the shader is not found.
Material* GUIMaterialFor(int32_t& slot, const char* shaderName);

// Forgets the built-in materials (tests that swap shaders).
void ForgetGUITextureMaterials();
