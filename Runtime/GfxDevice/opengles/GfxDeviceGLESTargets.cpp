// The GLES device's render-target, back-buffer, viewport and state-object slots.
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

namespace
{
// State objects are made once per distinct description and live as long as the device.
template<typename Object, typename Description>
Object* Intern(std::vector<std::unique_ptr<Object>>& objects, const Description& description)
{
    for (const std::unique_ptr<Object>& object : objects)
    {
        if (GfxStateEqual(object->sourceState, description))
            return object.get();
    }
    objects.push_back(std::make_unique<Object>(Object{description}));
    return objects.back().get();
}
}

void GfxDeviceGLES::ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    GetFramebufferManager().Clear(clearFlags & kGfxClearAll, color, depth, stencil);
}

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    GetFramebufferManager().SetRenderTargets(setup);
}

RenderSurfaceBase* GfxDeviceGLES::QueryActiveColorSurface(int index)
{
    const RenderTargetSetup& active = GetFramebufferManager().GetActiveSet();
    return index >= 0 && index < kMaxSupportedRenderTargets ? active.color[index] : nullptr;
}

RenderSurfaceBase* GfxDeviceGLES::QueryActiveDepthSurface()
{
    return GetFramebufferManager().GetActiveSet().depth;
}

int GfxDeviceGLES::QueryActiveColorCount()
{
    return GetFramebufferManager().GetActiveSet().colorCount;
}

void GfxDeviceGLES::AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GetFramebufferManager().SetBackBufferSurfaces(color, depth);
    GfxThreadableDevice::AdoptBackBufferSurfaces(color, depth);
}

void GfxDeviceGLES::SetBackBufferFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, GlesContextObject framebuffer)
{
    GlesFramebufferManager& framebuffers = GetFramebufferManager();
    framebuffers.SetBackBufferFramebuffer(color, depth, framebuffer);
    framebuffers.ResetBackBuffer(framebuffer, m_BackBufferColor, m_BackBufferDepth);
}

size_t GfxDeviceGLES::QuerySurfaceRecordSize(bool)
{
    return sizeof(RenderSurfaceGLES);
}

void GfxDeviceGLES::DiscardSurfaceContents(RenderSurfaceBase** surface)
{
    if (surface != nullptr && *surface != nullptr)
        GetFramebufferManager().DiscardSurface(*surface);
}

void GfxDeviceGLES::PrepareDraw()
{
    GetFramebufferManager().ApplyPending(false);
    IssuePendingBarriers(m_State, m_Api);
}

DeviceBlendState* GfxDeviceGLES::MakeBlendStateObject(const GfxBlendState& state)
{
    return Intern(m_State.blendStates, state);
}

DeviceDepthState* GfxDeviceGLES::MakeDepthStateObject(const GfxDepthState& state)
{
    return Intern(m_State.depthStates, state);
}

DeviceStencilState* GfxDeviceGLES::MakeStencilStateObject(const GfxStencilState& state)
{
    return Intern(m_State.stencilStates, state);
}

DeviceRasterState* GfxDeviceGLES::MakeRasterStateObject(const GfxRasterState& state)
{
    return Intern(m_State.rasterStates, state);
}

// The GL side of blend and stencil states comes with the drawing code; until then the device only
// records which state is current, which the clear path reads for its write masks.
void GfxDeviceGLES::ApplyBlendState(const DeviceBlendState* state)
{
    if (state != nullptr)
        m_State.blendState = state;
}

// Raster and depth states reach GL as differences from the current record, which always
// matches what GL holds (the default records match the default GL state).
void GfxDeviceGLES::ApplyRasterState(const DeviceRasterState* state)
{
    if (state == nullptr)
        state = m_State.rasterState;
    if (state == nullptr)
        return;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        GfxRasterState biased = state->sourceState;
        biased.depthBias = static_cast<int32_t>(m_GlobalDepthBias + static_cast<float>(biased.depthBias));
        biased.slopeScaledDepthBias += m_GlobalSlopeDepthBias;
        state = MakeRasterStateObject(biased);
    }
    const DeviceRasterState* previous = m_State.rasterState;
    if (state == previous)
        return;
    m_State.rasterState = state;
    const GfxRasterState& next = state->sourceState;
    if (previous == nullptr || previous->sourceState.cullMode != next.cullMode)
        m_Api.SetCullMode(static_cast<uint32_t>(next.cullMode));
    if (m_Api.Caps().gles.hasDepthClamp && (previous == nullptr || previous->sourceState.depthClip != next.depthClip))
    {
        if (next.depthClip != 0)
            m_Api.Disable(kGlesCapDepthClamp);
        else
            m_Api.Enable(kGlesCapDepthClamp);
    }
    if (previous == nullptr || previous->sourceState.depthBias != next.depthBias ||
        previous->sourceState.slopeScaledDepthBias != next.slopeScaledDepthBias)
    {
        if (m_Api.glPolygonOffset != nullptr)
            m_Api.glPolygonOffset(next.slopeScaledDepthBias, static_cast<float>(next.depthBias));
        if (next.depthBias != 0 || next.slopeScaledDepthBias != 0.0f)
            m_Api.Enable(kGlesCapPolygonOffsetFill);
        else
            m_Api.Disable(kGlesCapPolygonOffsetFill);
    }
}

void GfxDeviceGLES::ApplyDepthState(const DeviceDepthState* state)
{
    if (state == nullptr || state == m_State.depthState)
        return;
    const DeviceDepthState* previous = m_State.depthState;
    m_State.depthState = state;
    const GfxDepthState& next = state->sourceState;
    if ((previous == nullptr || previous->sourceState.depthFunc != next.depthFunc) && m_Api.glDepthFunc != nullptr)
        m_Api.glDepthFunc(TranslateCompareFunction(next.depthFunc));
    if ((previous == nullptr || previous->sourceState.depthWrite != next.depthWrite) && m_Api.glDepthMask != nullptr)
        m_Api.glDepthMask(next.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::ApplyStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state == nullptr)
        return;
    m_State.stencilState = state;
    m_State.stencilReference = stencilRef;
}

void GfxDeviceGLES::EnableSRGBOutput(bool enable)
{
    m_SRGBOutput = enable;
}

bool GfxDeviceGLES::IsSRGBOutputEnabled()
{
    return m_SRGBOutput;
}

void GfxDeviceGLES::SetInvertCulling(bool invert)
{
    m_InvertCulling = invert;
}

void GfxDeviceGLES::OverrideCullMode(int cullMode)
{
    m_ForcedCullMode = cullMode;
}

void GfxDeviceGLES::EnableWireframe(bool enable)
{
    m_Wireframe = enable;
    if (m_Api.Caps().gles.isDesktopContext)
        m_Api.SetWireframe(enable);
}

bool GfxDeviceGLES::IsWireframeEnabled()
{
    return m_Wireframe;
}

void GfxDeviceGLES::SetMirroredTransform(bool mirrored)
{
    m_State.mirrored = mirrored;
}

void GfxDeviceGLES::SetViewportRect(const RectInt& rect)
{
    m_State.viewport[0] = rect.x;
    m_State.viewport[1] = rect.y;
    m_State.viewport[2] = rect.width;
    m_State.viewport[3] = rect.height;
    GetFramebufferManager().SetViewport(rect);
}

RectInt GfxDeviceGLES::QueryViewportRect()
{
    return {m_State.viewport[0], m_State.viewport[1], m_State.viewport[2], m_State.viewport[3]};
}

void GfxDeviceGLES::EnableScissorRect(const RectInt& rect)
{
    m_State.scissor[0] = rect.x;
    m_State.scissor[1] = rect.y;
    m_State.scissor[2] = rect.width;
    m_State.scissor[3] = rect.height;
    m_Api.Enable(kGlesCapScissorTest);
    m_State.scissorEnabled = true;
    GetFramebufferManager().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissorTest()
{
    m_Api.Disable(kGlesCapScissorTest);
    m_State.scissorEnabled = false;
}

bool GfxDeviceGLES::IsScissorTestOn()
{
    return m_State.scissorEnabled;
}

RectInt GfxDeviceGLES::QueryScissorRect()
{
    return {m_State.scissor[0], m_State.scissor[1], m_State.scissor[2], m_State.scissor[3]};
}
