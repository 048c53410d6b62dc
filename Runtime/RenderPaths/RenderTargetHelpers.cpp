/*
 * Clears, binds and draws for render code, talking to the device directly. A clear goes to the
 * device itself when it can do the area asked for, and otherwise draws a quad with one of the
 * clear shader's passes. Binding by surface list copies the surfaces' pending actions into a setup
 * and hands it to the same activation that ready-made setups use, so memoryless surfaces are
 * filtered on both paths. The blit quad takes its corners from one function and its index order
 * from another, and the two must agree. Code that changes device matrices, wireframe or scissor
 * here puts the earlier state back before returning.
 */
#include "Runtime/RenderPaths/RenderTargetHelpers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Kestrand/ApplyShaderPass.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// One pass for each combination of the three clear flags, 0 to 7. The flags are used directly as
// the pass index, so the count and the order of the passes are fixed.
constexpr int kClearShaderPassCount = 8;
// The negated far distance given to LoadUnitOrthoProjection below, which puts the quad on the far
// plane. Change the two together, or the quad may be clipped.
constexpr float kClearQuadZ = -100.0f;

// Fills the current viewport with the quad. Without a usable clear shader it returns before
// touching any device state, and nothing is cleared.
void ClearWithQuad(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context)
{
    Shader* shader = GetClearShader();
    KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return;
    SubShader* subShader = runtime->subShaders[size_t(runtime->activeSubShader)];
    if (subShader == nullptr || subShader->passes.size() != size_t(kClearShaderPassCount))
        return;

    DeviceMatricesState matrices;
    SaveDeviceMatrices(matrices, device);
    LoadUnitOrthoProjection(device, -1.0f, 100.0f);
    // In single-pass stereo each eye has matrices of its own, so loading the mono projection is
    // not enough to place the quad.
    const bool stereo = device.GetSinglePassStereoMode() != 0;
    if (stereo)
    {
        device.SaveStereoMatrices();
        Matrix4x4f identity;
        identity.SetIdentity();
        for (int eye = 0; eye < 2; ++eye)
        {
            // Reads back the unit projection loaded above, so this loop has to run after
            // LoadUnitOrthoProjection.
            device.SetStereoMatrix(eye, 0, device.QueryProjectionMatrix());
            device.SetStereoMatrix(eye, 1, identity);
            device.SetStereoMatrix(eye, 4, identity);
        }
    }
    // Colour and depth, 1 + 2, select pass 3, for example. The mask keeps the index within the
    // eight passes checked above.
    Pass* pass = subShader->passes[clearFlags & 7];
    SubProgram* variants[kPassProgramStageCount] = {};
    const int32_t channels = ApplyShaderPass(pass, 0, nullptr, context, shader->GetInstanceID(), nullptr, variants, nullptr);
    const bool wireframe = device.IsWireframeEnabled();
    // In wireframe only the quad's edges would be cleared. The previous setting returns after the
    // draw.
    device.EnableWireframe(false);
    // A result of -1 means there is no pass to draw with. Only the draw is skipped, so the state
    // below is still restored.
    if (channels != -1)
    {
        device.ImmBegin(kPrimitiveQuads, uint32_t(channels));
        device.ImmColor(color.r, color.g, color.b, color.a);
        device.ImmVertex(0, 0, kClearQuadZ);
        device.ImmVertex(0, 1, kClearQuadZ);
        device.ImmVertex(1, 1, kClearQuadZ);
        device.ImmVertex(1, 0, kClearQuadZ);
        device.ImmEnd();
    }
    device.EnableWireframe(wireframe);
    if (stereo)
        device.RestoreStereoMatrices();
    RestoreDeviceMatrices(matrices);
}

// Rewrites an action only when it equals the unwanted one, so other actions pass through untouched
// and without a warning.
void DropAction(uint8_t& action, uint8_t from, uint8_t to, const char* warning)
{
    if (action != from)
        return;
    action = to;
    LogMessageOnce(warning, kScriptingWarning, 0);
}
}

bool IsMemorylessSurface(const RenderSurfaceBase& surface)
{
    return (LoadSurfaceFlags(surface) & kSurfaceCreateMemoryless) != 0;
}

bool ViewportCoversTarget(const RectInt& viewport, int32_t targetWidth, int32_t targetHeight, int32_t mipLevel)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, hence the clamp.
    const int32_t shift = std::clamp(mipLevel, 0, 30);
    // A mip never gets smaller than one pixel: a 5 by 64 target at mip 3 is 1 by 8, as 5 >> 3
    // gives 0.
    return viewport.x == 0 && viewport.y == 0 && viewport.width == std::max(1, targetWidth >> shift) && viewport.height == std::max(1, targetHeight >> shift);
}

void ClearRenderTarget(GfxDevice& device, uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, ShaderPassContext& context,
    int32_t mipLevel)
{
    const RectInt viewport = device.QueryViewportRect();
    const bool whole = ViewportCoversTarget(viewport, device.QueryTargetWidth(), device.QueryTargetHeight(), mipLevel);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // In stereo the native path is open only while the active eye value is 3; with any other value
    // the quad is drawn.
    const bool bothEyes = device.GetSinglePassStereoMode() == 0 || device.GetStereoActiveEye() == 3;
    if ((whole || caps.hasPartialNativeClear) && bothEyes && !caps.forceQuadClear)
    {
        if (whole)
        {
            device.ClearTargets(clearFlags, color, depth, stencil);
            return;
        }
        // A native clear ignores the viewport, so a partial one is confined by a scissor
        // rectangle. The caller's scissor state is read first and put back afterwards.
        const bool scissored = device.IsScissorTestOn();
        const RectInt saved = device.QueryScissorRect();
        device.EnableScissorRect(viewport);
        device.ClearTargets(clearFlags, color, depth, stencil);
        if (scissored)
            device.EnableScissorRect(saved);
        else
            device.DisableScissorTest();
        return;
    }
    ClearWithQuad(device, clearFlags, color, context);
}

void DropMemorylessLoadStore(RenderTargetSetup& setup)
{
    // Keeps the loop inside the setup's fixed arrays; a negative count visits no colour surface.
    const int32_t count = std::clamp(setup.colorCount, 0, int32_t(kMaxSupportedRenderTargets));
    for (int32_t i = 0; i < count; ++i)
    {
        if (setup.color[i] == nullptr || !IsMemorylessSurface(*setup.color[i]))
            continue;
        DropAction(setup.colorLoadAction[i], kLoadActionLoad, kLoadActionDontCare, "Ignoring color surface load action as it is memoryless");
        DropAction(setup.colorStoreAction[i], kStoreActionStore, kStoreActionDontCare, "Ignoring color surface store action as it is memoryless");
    }
    if (setup.depth != nullptr && IsMemorylessSurface(*setup.depth))
    {
        DropAction(setup.depthLoadAction, kLoadActionLoad, kLoadActionDontCare, "Ignoring depth surface load action as it is memoryless");
        DropAction(setup.depthStoreAction, kStoreActionStore, kStoreActionDontCare, "Ignoring depth surface store action as it is memoryless");
    }
}

void SetRenderTargetsWithLoadStore(GfxDevice& device, int32_t colorCount, RenderSurfaceBase* const* colors, RenderSurfaceBase* depth, int32_t mip,
    int32_t face, int32_t depthSlice, uint32_t flags)
{
    RenderTargetSetup setup;
    // The same bound as the arrays in the setup, so colours beyond the supported number are not
    // bound.
    setup.colorCount = std::clamp(colorCount, 0, int32_t(kMaxSupportedRenderTargets));
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        RenderSurfaceBase* surface = colors[i];
        setup.color[i] = surface;
        // An empty slot stays in the setup as null and keeps the setup's initial actions.
        if (surface == nullptr)
            continue;
        // Copied before the reset below. A surface marked don't care is bound once that way; its
        // next bind loads, which keeps what was drawn in between.
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        // An ordinary surface's pending load is one-shot; a memoryless one's is corrected at every bind.
        if (!IsMemorylessSurface(*surface))
            surface->loadAction = kLoadActionLoad;
    }
    setup.depth = depth;
    if (depth != nullptr)
    {
        setup.depthLoadAction = depth->loadAction;
        // Unlike the load action, the store action is not reset and applies to later binds too.
        setup.depthStoreAction = depth->storeAction;
        if (!IsMemorylessSurface(*depth))
            depth->loadAction = kLoadActionLoad;
    }
    setup.mipLevel = mip;
    setup.cubeFace = face;
    setup.depthSlice = depthSlice;
    setup.flags = flags;
    ActivateRenderTargetSetup(device, setup);
}

// Edits the caller's setup in place, so dropped actions stay dropped if it is bound again.
void ActivateRenderTargetSetup(GfxDevice& device, RenderTargetSetup& setup)
{
    DropMemorylessLoadStore(setup);
    device.ValidateAndSetRenderTargets(setup);
}

void FillScreenQuad(ScreenQuadVertex (&vertices)[4], bool flipV, const Rectf& rect)
{
    // va belongs to the y = 0 corners and vb to the y = 1 corners. With y 0.5 and height 0.25 they
    // are 0.5 and 0.75, or 0.75 and 0.5 when flipped.
    const float va = flipV ? rect.y + rect.height : rect.y;
    const float vb = flipV ? rect.y : rect.y + rect.height;
    vertices[0] = {0, 0, 0.1f, rect.x, va};
    vertices[1] = {0, 1, 0.1f, rect.x, vb};
    vertices[2] = {1, 1, 0.1f, rect.x + rect.width, vb};
    vertices[3] = {1, 0, 0.1f, rect.x + rect.width, va};
}

bool DrawScreenQuad(GfxDevice& device, bool flipV, const Rectf& rect)
{
    // Zeroed so that channels other than position and the first texture coordinate stay unused.
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(offsetof(ScreenQuadVertex, u)), kVertexFormatFloat, 2};
    VertexDeclaration* declaration = device.LookupVertexLayout(layout);
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    // The quad as two triangles: every device draws those.
    if (!vbo.AcquireChunk16(sizeof(ScreenQuadVertex), 4, 6, PrimTriangleList, chunk))
        return false;
    // Follows the corner order of FillScreenQuad, around the edge from (0, 0); the triangles share
    // the diagonal from corner 2 to corner 0.
    static constexpr uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};
    std::memcpy(chunk.indices, kQuadTriangles, sizeof(kQuadTriangles));
    ScreenQuadVertex vertices[4];
    FillScreenQuad(vertices, flipV, rect);
    std::memcpy(chunk.vertices, vertices, sizeof(vertices));
    // The counts match what was acquired, and the chunk has to be submitted before it can be
    // drawn.
    vbo.SubmitChunk(4, 6);
    vbo.DrawSubmittedChunk(declaration);
    return true;
}
