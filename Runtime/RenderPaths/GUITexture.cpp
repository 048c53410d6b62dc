/*
 * Draws a texture into a GUI rectangle, either as one quad or as a grid of nine cells whose
 * borders keep their size. A draw snaps the rectangle to whole pixels through the shared GUI
 * transform, builds the vertices into a dynamic buffer chunk, writes the texture, rectangle,
 * border and corner values into the material, and then draws the chunk once for each chosen pass.
 * The transform and the screen size must be set beforehand for snapping to have an effect. The
 * shorter overloads and the argument struct all end in the one full draw function.
 */
#include "Runtime/RenderPaths/GUITexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureGlobalSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr uint32_t kGUIMaterialHideFlags = 61;

// Shared by all snapping. It starts as identity with a zero screen size, and while that size is
// zero points pass through unsnapped.
struct GUITransformState
{
    Matrix4x4f matrix;
    Matrix4x4f inverse;
    Vector2f screenSize{0.0f, 0.0f};
    GUITransformState()
    {
        matrix.SetIdentity();
        inverse.SetIdentity();
    }
};
GUITransformState s_GUITransform;

// By instance ID, so a material destroyed in between (a scene clean-up) is made again.
int32_t s_GUITextureMaterial = 0;
int32_t s_GUIRoundedRectMaterial = 0;


struct GUITextureNames
{
    FastPropertyName mainTex, rect, borderWidths, cornerRadiuses, manualTex2SRGB;
};

GUITextureNames MakeGUITextureNames()
{
    GUITextureNames names;
    InitFastPropertyName(names.mainTex, "_MainTex");
    InitFastPropertyName(names.rect, "_Rect");
    InitFastPropertyName(names.borderWidths, "_BorderWidths");
    InitFastPropertyName(names.cornerRadiuses, "_CornerRadiuses");
    InitFastPropertyName(names.manualTex2SRGB, "_ManualTex2SRGB");
    return names;
}

// Takes both coordinates because the transform may mix them, as a rotation does; only x of the
// snapped point is kept.
float SnapGUIX(float x, float y)
{
    Vector2f pixel;
    return SnapGUIPoint(Vector2f(x, y), pixel).x;
}

float SnapGUIY(float x, float y)
{
    Vector2f pixel;
    return SnapGUIPoint(Vector2f(x, y), pixel).y;
}

// A non-power-of-two 2D texture the device keeps padded shows only its own part of the stored image.
Vector2f PaddedTextureScale(Texture& texture)
{
    if (texture.GetDimension() != kTexDim2D)
        return Vector2f(1.0f, 1.0f);
    const int32_t width = texture.GetDataWidth();
    const int32_t height = texture.GetDataHeight();
    const int32_t storedWidth = texture.GetWidth();
    const int32_t storedHeight = texture.GetHeight();
    if (storedWidth == width && storedHeight == height)
        return Vector2f(1.0f, 1.0f);
    // The global mip limit drops top levels only from textures that have mips, so both sizes are
    // shifted alike. Data of 100 x 60 stored as 128 x 64 gives 0.78125 and 0.9375; with a shift of
    // 1 it is 50/64 and 30/32, the same scale.
    const int32_t shift = texture.HasMipMaps() ? std::max(GetMasterTextureLimit(), 0) : 0;
    const int32_t divisorX = storedWidth >> shift;
    const int32_t divisorY = storedHeight >> shift;
    // A stored side that shifts down to zero would be a division by zero, so that axis keeps a
    // scale of 1.
    return Vector2f(divisorX < 1 ? 1.0f : float(width >> shift) / float(divisorX), divisorY < 1 ? 1.0f : float(height >> shift) / float(divisorY));
}

void WriteGUITextureProperties(Material& material, Texture& texture, const Rectf& rect, const Vector4f& borderWidths, const Vector4f& cornerRadii)
{
    // Looked up at each draw, as blits do: a hash probe per name.
    const GUITextureNames names = MakeGUITextureNames();
    material.BuildPropertiesIfNeeded();
    material.SetTexture(names.mainTex, &texture);
    material.SetFloat(names.manualTex2SRGB, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);
    if (material.HasProperty(names.mainTex))
        material.SetTextureScaleAndOffset(names.mainTex, PaddedTextureScale(texture), Vector2f(0.0f, 0.0f));

    // A negative size becomes zero, which also keeps the radius limit below from going negative;
    // std::clamp requires its low bound not to exceed the high one.
    const float width = std::max(rect.width, 0.0f);
    const float height = std::max(rect.height, 0.0f);
    material.SetVector(names.rect, Vector4f(rect.x, rect.y, width, height));
    // Half the shorter side is the largest radius at which two corners on one side do not overlap.
    // A 100 x 40 rectangle allows 20, so a radius of 30 is cut to 20.
    const float maxRadius = std::min(width, height) * 0.5f;
    const Vector4f radii(std::clamp(cornerRadii.x, 0.0f, maxRadius), std::clamp(cornerRadii.y, 0.0f, maxRadius),
        std::clamp(cornerRadii.z, 0.0f, maxRadius), std::clamp(cornerRadii.w, 0.0f, maxRadius));
    material.SetVector(names.cornerRadiuses, radii);
    // When all four widths are zero the borders span the full width and height. As soon as one is
    // set, the others are taken as given, zeros included.
    Vector4f borders(width, height, width, height);
    if (borderWidths.x != 0.0f || borderWidths.y != 0.0f || borderWidths.z != 0.0f || borderWidths.w != 0.0f)
    {
        // std::clamp needs lo <= hi; a radius above the side leaves no room at all.
        auto clampTo = [](float value, float high) { return std::max(0.0f, std::min(value, high)); };
        // Each border is limited to its side less one corner radius: on a width of 100 with radius
        // 20, a border of 90 becomes 80.
        borders = Vector4f(clampTo(borderWidths.x, width - radii.x), clampTo(borderWidths.y, height - radii.y), clampTo(borderWidths.z, width - radii.z),
            clampTo(borderWidths.w, height - radii.w));
    }
    material.SetVector(names.borderWidths, borders);
}
}  // namespace

// Returns the material whose ID is in the slot, or makes one from the named shader and stores its
// ID. Without a mapper or shader it returns null and leaves the slot alone, so the next call tries
// again; callers must handle null.
Material* GUIMaterialFor(int32_t& slot, const char* shaderName)
{
    if (Material* material = dynamic_object_cast<Material>(FindLiveObject(slot)))
        return material;
    const ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = CreateMaterialForShader(shader, kGUIMaterialHideFlags);
    slot = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// The caller must pass a true inverse. Snapping goes out through the matrix and back through the
// inverse, and nothing here checks that they match.
void SetGUITransform(const Matrix4x4f& matrix, const Matrix4x4f& inverse)
{
    s_GUITransform.matrix = matrix;
    s_GUITransform.inverse = inverse;
}

void SetGUIScreenSize(const Vector2f& size)
{
    s_GUITransform.screenSize = size;
}

Vector2f SnapGUIPoint(const Vector2f& point, Vector2f& pixel)
{
    const Vector2f size = s_GUITransform.screenSize;
    // The negated test also catches NaN sizes. Without this exit the code below would divide by
    // zero.
    if (!(size.x > 0.0f && size.y > 0.0f))
    {
        pixel = point;
        return point;
    }
    const Vector3f ndc = s_GUITransform.matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    // Maps -1..1 to pixels and rounds with 0.48 rather than 0.5, so an exact half goes down. On a
    // width of 200, x 0.015 is pixel 101.5, plus 0.48 is 101.98, and the floor gives 101; going
    // back, that is 0.01.
    pixel.x = std::floor(size.x * (ndc.x + 1.0f) * 0.5f + 0.48f);
    pixel.y = std::floor(size.y * (ndc.y + 1.0f) * 0.5f + 0.48f);
    // The transformed z is kept, so the inverse starts from the same depth that the matrix
    // produced.
    const Vector3f snapped(pixel.x / size.x * 2.0f - 1.0f, pixel.y / size.y * 2.0f - 1.0f, ndc.z);
    const Vector3f back = s_GUITransform.inverse.MultiplyPoint3(snapped);
    return Vector2f(back.x, back.y);
}

// The two corners are snapped separately and the size follows from them, so rectangles that share
// a corner still meet after snapping. Under a transform that flips y, the pixel rectangle's height
// comes out negative.
Rectf SnapGUIRect(const Rectf& rect, Rectf& pixelRect)
{
    Vector2f pixelMin, pixelMax;
    const Vector2f topLeft = SnapGUIPoint(Vector2f(rect.x, rect.y), pixelMin);
    const Vector2f bottomRight = SnapGUIPoint(Vector2f(rect.x + rect.width, rect.y + rect.height), pixelMax);
    pixelRect = Rectf(pixelMin.x, pixelMin.y, pixelMax.x - pixelMin.x, pixelMax.y - pixelMin.y);
    return Rectf(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

// Returns the vertex count, 4 or 16, and sets the index count to 6 or 54. Nothing is
// bounds-checked, so the arrays must have room for the larger case.
uint32_t BuildGUITextureGeometry(const GUITextureGeometryInput& input, GUITextureVertex* vertices, uint16_t* indices, uint32_t& indexCount)
{
    const float x0 = input.screenRect.x;
    const float y0 = input.screenRect.y;
    const float x1 = x0 + input.screenRect.width;
    const float y1 = y0 + input.screenRect.height;
    const float uMin = input.uvRect.x;
    const float vMin = input.uvRect.y;
    const float uMax = input.uvRect.x + input.uvRect.width;
    const float vMax = input.uvRect.y + input.uvRect.height;
    auto put = [&](uint32_t index, float x, float y, float u, float v) { vertices[index] = GUITextureVertex{x, y, 0.0f, input.color, u, v}; };

    if (input.left == 0 && input.right == 0 && input.top == 0 && input.bottom == 0)
    {
        // The edge with the larger y gets the smaller v: screen y and texture v run in opposite
        // directions here, and swapping either would turn the image upside down.
        put(0, x0, y1, uMin, vMin);
        put(1, x1, y1, uMax, vMin);
        put(2, x0, y0, uMin, vMax);
        put(3, x1, y0, uMax, vMax);
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(std::begin(quad), std::end(quad), indices);
        indexCount = 6;
        return 4;
    }

    // The outer lines arrive already snapped, so only the inner ones are snapped here. A border
    // counts as GUI units on screen and as texels in the texture: a left border of 8 with a texel
    // size of 1/64 covers 8 units and 0.125 of u, whatever the rectangle's size.
    const float xs[4] = {x0, SnapGUIX(x0 + float(input.left), y0), SnapGUIX(x1 - float(input.right), y0), x1};
    const float us[4] = {uMin, uMin + float(input.left) * input.texelSize.x, uMax - float(input.right) * input.texelSize.x, uMax};
    // Runs from the larger y to the smaller, in step with the v values, so each row pairs the
    // right two.
    const float ys[4] = {y1, SnapGUIY(x0, y1 - float(input.bottom)), SnapGUIY(x0, y0 + float(input.top)), y0};
    const float vs[4] = {vMin, vMin + float(input.bottom) * input.texelSize.y, vMax - float(input.top) * input.texelSize.y, vMax};
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            put(row * 4 + column, xs[column], ys[row], us[column], vs[row]);
    indexCount = 0;
    for (uint16_t row = 0; row < 3; ++row)
        for (uint16_t column = 0; column < 3; ++column)
        {
            const uint16_t i = uint16_t(row * 4 + column);
            // Two triangles for each cell, in the same winding as the single quad. Row 1, column 2
            // starts at vertex 6 and gives 6, 10, 7 and 7, 10, 11.
            const uint16_t cell[6] = {i, uint16_t(i + 4), uint16_t(i + 1), uint16_t(i + 1), uint16_t(i + 4), uint16_t(i + 5)};
            std::copy(std::begin(cell), std::end(cell), indices + indexCount);
            indexCount += 6;
        }
    return 16;
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t left, int32_t right, int32_t top, int32_t bottom,
    ColorRGBA32 color, const Vector4f& borderWidths, const Vector4f& cornerRadii, Material* material, int32_t pass)
{
    Material* builtin = GUIMaterialFor(s_GUITextureMaterial, "Hidden/Internal-GUITexture");
    GUIMaterialFor(s_GUIRoundedRectMaterial, "Hidden/Internal-GUIRoundedRect");
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }

    const Vector2f texel = texture->GetTexelSize();
    const float su = texel.x * float(texture->GetDataWidth());
    const float sv = texel.y * float(texture->GetDataHeight());
    Rectf pixelRect;
    const Rectf snapped = SnapGUIRect(screenRect, pixelRect);

    GUITextureGeometryInput input;
    input.screenRect = snapped;
    input.uvRect = Rectf(su * sourceRect.x, sv * sourceRect.y, su * (sourceRect.x + sourceRect.width) - su * sourceRect.x,
        sv * (sourceRect.y + sourceRect.height) - sv * sourceRect.y);
    input.texelSize = texel;
    input.left = left;
    input.right = right;
    input.top = top;
    input.bottom = bottom;
    input.color = color;

    GfxDevice& device = GetGfxDeviceInstance();
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    // Room is asked for the nine-cell case, 16 vertices and 54 indices; the real counts are given
    // at submission. If no chunk can be had, the draw is dropped without a message.
    if (!vbo.AcquireChunk16(sizeof(GUITextureVertex), 16, 54, PrimTriangleList, chunk))
        return;
    uint32_t indexCount = 0;
    const uint32_t vertexCount =
        BuildGUITextureGeometry(input, static_cast<GUITextureVertex*>(chunk.vertices), static_cast<uint16_t*>(chunk.indices), indexCount);
    // Submitted before the material is checked, so the early return below does not leave an
    // acquired chunk open.
    vbo.SubmitChunk(vertexCount, indexCount);

    Material* drawn = material != nullptr ? material : builtin;
    if (drawn == nullptr)
    {
        ErrorString("DrawGUITexture: material is null");
        return;
    }
    // The values go into the material itself, so a material passed by the caller still holds them
    // after the draw.
    WriteGUITextureProperties(*drawn, *texture, snapped, borderWidths, cornerRadii);

    const int32_t passCount = drawn->GetPassCount();
    // This only reports the error. The loop below then matches no pass, so pass 2 of a material
    // with two passes draws nothing.
    if (pass >= passCount)
        ErrorStringObject(FormatString("Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d", pass, drawn->GetName(), passCount).c_str(),
            drawn->GetInstanceID());

    // Must follow the layout of GUITextureVertex: position first as three floats, then the packed
    // colour and two floats of texture coordinates. A change to that struct has to be made here as
    // well.
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, uint8_t(offsetof(GUITextureVertex, color)), kVertexFormatUNorm8, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(offsetof(GUITextureVertex, u)), kVertexFormatFloat, 2};
    VertexDeclaration* declaration = device.LookupVertexLayout(layout);
    ShaderPassContext* passContext = GetSharedPassContext();
    for (int32_t i = 0; i < passCount; ++i)
    {
        // A negative pass means all passes, each drawing the same submitted chunk again. A pass
        // that fails to apply is skipped and the rest still run.
        if (pass >= 0 && pass != i)
            continue;
        if (ApplyMaterialPass(drawn, i, passContext, 0) != -1)
            vbo.DrawSubmittedChunk(declaration);
    }
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int32_t left, int32_t right, int32_t top, int32_t bottom, ColorRGBA32 color,
    Material* material, int32_t pass)
{
    // The source rectangle covers the whole texture; zero border widths and radii mean full
    // borders and square corners.
    DrawGUITexture(screenRect, texture, Rectf(0.0f, 0.0f, 1.0f, 1.0f), left, right, top, bottom, color, Vector4f(0.0f, 0.0f, 0.0f, 0.0f),
        Vector4f(0.0f, 0.0f, 0.0f, 0.0f), material, pass);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material, int32_t pass)
{
    // Zero texture borders select the single quad instead of the nine cells.
    DrawGUITexture(screenRect, texture, 0, 0, 0, 0, color, material, pass);
}

void DrawTexture(const DrawTextureArguments& arguments)
{
    DrawGUITexture(arguments.screenRect, arguments.texture, arguments.sourceRect, arguments.leftBorder, arguments.rightBorder, arguments.topBorder,
        arguments.bottomBorder, ColorRGBA32(arguments.color), arguments.borderWidths, arguments.cornerRadii, arguments.material, arguments.pass);
}

void ForgetGUITextureMaterials()
{
    // Only the IDs are dropped; the materials themselves are not destroyed here. With the slots
    // back at their starting value, the next draw looks up the shaders again.
    s_GUITextureMaterial = 0;
    s_GUIRoundedRectMaterial = 0;
}
