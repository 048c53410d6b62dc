/*
 * Holds independent helpers for sprite rendering and for choosing render resources. The stencil
 * helpers form a chain: an interaction becomes a description, then a device object, which is
 * applied with a fixed reference value. The memoryless-depth functions share one flag, which a
 * scene-unload callback turns back on, and combine it with the mode in the player settings. The
 * sprite resize functions edit the shared mesh between an acquire and a release, then mark the
 * render data for refresh.
 */
#include "Runtime/Graphics/GraphicsUtilities.h"

#include <cmath>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/Memory/MemoryManager.h"

bool BuildSpriteMaskStencilState(int32_t interaction, GfxStencilState& out)
{
    // Built in a local so that `out` stays untouched when the interaction is refused. Interaction
    // 0 succeeds with the default state.
    GfxStencilState state;
    switch (interaction)
    {
    case 0:
        break;
    case 1:
    case 2:
    {
        // Compare 4 passes while the reference is at most the stored value, 5 while it is above.
        const uint8_t compare = interaction == 1 ? kFuncLEqual : kFuncGreater;
        // The test runs against reference 1 from ApplySpriteMaskStencil: a stored 1 passes 1 <= 1
        // and shows the inside, a stored 0 passes 1 > 0 and shows the outside. The zero write mask
        // keeps the drawn sprite from altering the mask values that later sprites test.
        state.stencilEnable = 1;
        state.writeMask = 0x00;
        state.stencilFuncFront = compare;
        state.stencilFuncBack = compare;
        break;
    }
    default:
        return false;
    }
    out = state;
    return true;
}

DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int32_t interaction)
{
    GfxStencilState state;
    if (!BuildSpriteMaskStencilState(interaction, state))
        return nullptr;
    return device.MakeStencilStateObject(state);
}

void ApplySpriteMaskStencil(GfxDevice& device, const DeviceStencilState* state)
{
    device.ApplyStencilState(state, 1);
}

ColorRGBA32 ToActiveColorSpaceBytes(const ColorRGBAf& colour)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return ColorRGBA32(colour);
    return ColorRGBA32(ColorRGBAf(GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a));
}

Vector3f ComputeTriangleBarycentric(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
{
    // The normal's largest component names the axis to drop. That projection has the largest area,
    // so a triangle seen edge-on in one plane does not collapse to a line here.
    const Vector3f normal = Cross(b - a, c - a);
    const float nx = std::fabs(normal.x);
    const float ny = std::fabs(normal.y);
    const float nz = std::fabs(normal.z);
    // The two kept coordinates of a point.
    auto project = [&](const Vector3f& v) {
        if (nx >= ny && nx >= nz)
            return Vector2f(v.y, v.z);
        if (ny >= nz)
            return Vector2f(v.x, v.z);
        return Vector2f(v.x, v.y);
    };
    const Vector2f pa = project(a);
    const Vector2f pb = project(b);
    const Vector2f pc = project(c);
    const Vector2f pp = project(p);
    // Twice the signed area of the projected triangle; its sign cancels in the divisions, so
    // either winding works. For a (0,0,0), b (1,0,0), c (0,1,0) and p (0.25,0.25,0), z is dropped,
    // det is 1 and the weights are 0.5, 0.25 and 0.25.
    const float det = (pb.y - pc.y) * (pa.x - pc.x) + (pc.x - pb.x) * (pa.y - pc.y);
    const float wa = ((pb.y - pc.y) * (pp.x - pc.x) + (pc.x - pb.x) * (pp.y - pc.y)) / det;
    const float wb = ((pc.y - pa.y) * (pp.x - pc.x) + (pa.x - pc.x) * (pp.y - pc.y)) / det;
    return Vector3f(wa, wb, 1.0f - wa - wb);
}

void GenerateSpriteUVs(Vector2f* outUVs, const Vector3f* positions, int32_t count, int32_t textureWidth, int32_t textureHeight,
                       const float scaleOffset[4], const Rectf& rect, const Vector2f& size, const Vector2f& pivot,
                       const Vector2f& offset, int32_t flip)
{
    // With flip held to 0..3, the two bit tests in the loop cover every case, and 3 runs both.
    if (flip < 0 || flip > 3 || outUVs == nullptr || positions == nullptr)
        return;
    const float w = float(textureWidth);
    const float h = float(textureHeight);
    const float u0 = offset.x + rect.x + scaleOffset[1] - size.x * pivot.x;
    const float v0 = offset.y + rect.y + scaleOffset[3] - size.y * pivot.y;
    for (int32_t i = 0; i < count; ++i)
    {
        // Position to texels, then to the 0..1 range: x 0.5 with scale 100 and offset 32 on a
        // 128-wide texture gives 82 / 128 = 0.640625.
        float u = (positions[i].x * scaleOffset[0] + scaleOffset[1]) / w;
        float v = (positions[i].y * scaleOffset[2] + scaleOffset[3]) / h;
        if (flip & 1)
            u = (2.0f * u0 - rect.x) / w - u;
        if (flip & 2)
            v = (2.0f * v0 - rect.y) / h - v;
        outUVs[i] = Vector2f(u, v);
    }
}

void InitRendererUpdateRecord(RendererUpdateRecord& header, void* argument)
{
    header.argument = argument;
    header.frame = -1;
    header.systemBit = 0;
}

RendererUpdateRecord* CreateRendererUpdateRecord(void* argument, MemLabelId label)
{
    // The record is raw memory, so InitRendererUpdateRecord has to fill every field. It must be
    // freed through FreeRendererUpdateRecord with the same label.
    auto* record = static_cast<RendererUpdateRecord*>(AllocateWithLabel(sizeof(RendererUpdateRecord), label, 8, "", __LINE__));
    if (record != nullptr)
        InitRendererUpdateRecord(*record, argument);
    return record;
}

void FreeRendererUpdateRecord(RendererUpdateRecord* record, MemLabelId label)
{
    if (record != nullptr)
        FreeWithLabel(record, label);
}

bool CompressedFormatLacksGpuSupport(int32_t textureFormat, bool sRGB)
{
    if (!IsCompressedTextureFormat(textureFormat))
        return false;
    // The sRGB choice matters because it selects the graphics format that is looked up, and
    // support is asked for that format alone.
    return !IsFormatSupported(GetGraphicsCaps(), GetGraphicsFormatForTextureFormat(textureFormat, sRGB), kUsageSample);
}

namespace
{
bool gMemorylessDepthAllowed = true;

int32_t MemorylessDepthMode()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Without player settings the mode is 0, which UsesMemorylessDepth and MemorylessDepthForced
    // both answer with false.
    return settings != nullptr ? settings->GetFramebufferDepthMemorylessMode() : 0;
}

void AllowMemorylessDepthAgain()
{
    gMemorylessDepthAllowed = true;
}
}

bool* GetMemorylessDepthAllowedFlag()
{
    return &gMemorylessDepthAllowed;
}

void SetMemorylessDepthAllowed(bool allowed)
{
    gMemorylessDepthAllowed = allowed;
}

bool UsesMemorylessDepth(bool allowed)
{
    const int32_t mode = MemorylessDepthMode();
    // The flag comes in as an argument and is not read from the global here. Mode 1 ignores it.
    return mode == 1 || (mode == 2 && allowed);
}

bool MemorylessDepthForced()
{
    return MemorylessDepthMode() == 1;
}

void InstallMemorylessDepthReset()
{
    CallbackArray<>& unloaded = GetGlobalCallbacks().scenesUnloaded;
    // The check keeps repeated installs from registering the callback twice.
    if (!unloaded.Contains(&AllowMemorylessDepthAgain))
        unloaded.Register(&AllowMemorylessDepthAgain);
}

void RefreshAllSprites()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    CollectLiveObjectsOfType(Sprite::GetClassTypeStatic(), sprites, true);
    for (Object* sprite : sprites)
        static_cast<Sprite*>(sprite)->GetRenderData().MarkForRefresh();
}

void ResizeSpriteVertexData(SpriteRenderData& data, uint32_t count)
{
    SharedMeshData* mesh = data.AcquireMesh();
    // Channels outside this mask that the mesh has now, such as colours, go into the removal mask
    // of the resize.
    const uint32_t kept = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    VertexData& vertices = mesh->vertexData;
    vertices.Resize(count, kept, vertices.GetChannelMask() & ~kept, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    mesh->Release();
    data.MarkForRefresh();
}

void ResizeSpriteIndices(SpriteRenderData& data, uint32_t count)
{
    SharedMeshData* mesh = data.AcquireMesh();
    // The index buffer is sized in bytes: 6 indices take 12.
    mesh->m_IndexBuffer.resize_initialized(size_t(count) * sizeof(uint16_t));
    // Balances AcquireMesh; the mesh pointer must not be used after this.
    mesh->Release();
    data.MarkForRefresh();
}
