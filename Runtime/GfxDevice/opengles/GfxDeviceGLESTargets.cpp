// The GLES device's render-target, back-buffer, viewport and scissor slots.
#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"

void GfxDeviceGLES::ClearTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    // The mask drops any bit outside kGfxClearAll, so stray caller flags never reach the
    // framebuffer manager.
    GetFramebufferManager().Clear(clearFlags & kGfxClearAll, color, depth, stencil);
}

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    GetFramebufferManager().SetRenderTargets(setup);
}

RenderSurfaceBase* GfxDeviceGLES::QueryActiveColorSurface(int index)
{
    const RenderTargetSetup& active = GetFramebufferManager().GetActiveSet();
    // The range test runs before the array is read, so -1 or kMaxSupportedRenderTargets gives
    // null. An index past colorCount but below the maximum still reads its slot.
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
    // Both the framebuffer manager and the base device get the pair; passing it to one alone would
    // leave the other unaware of the change.
    GetFramebufferManager().SetBackBufferSurfaces(color, depth);
    GfxThreadableDevice::AdoptBackBufferSurfaces(color, depth);
}

void GfxDeviceGLES::SetBackBufferFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, GlesContextObject framebuffer)
{
    GlesFramebufferManager& framebuffers = GetFramebufferManager();
    framebuffers.SetBackBufferFramebuffer(color, depth, framebuffer);
    // The reset takes the device's own back-buffer members, not the two parameters, which serve
    // only the call before it.
    framebuffers.ResetBackBuffer(framebuffer, m_BackBufferColor, m_BackBufferDepth);
}

size_t GfxDeviceGLES::QuerySurfaceRecordSize(bool)
{
    // LabelSurface downcasts surfaces to RenderSurfaceGLES, so a record allocated at the base size
    // would be too small.
    return sizeof(RenderSurfaceGLES);
}

void GfxDeviceGLES::DiscardSurfaceContents(RenderSurfaceBase** surface)
{
    if (surface != nullptr && *surface != nullptr)
        GetFramebufferManager().DiscardSurface(*surface);
}

void GfxDeviceGLES::SetViewportRect(const RectInt& rect)
{
    // The rectangle is stored even when the stereo path owns the viewport, so QueryViewportRect
    // gives the last one requested, not always the one applied.
    m_State.viewport[0] = rect.x;
    m_State.viewport[1] = rect.y;
    m_State.viewport[2] = rect.width;
    m_State.viewport[3] = rect.height;
    // In single-pass stereo mode 1 each eye's viewport is set by the stereo path instead.
    if (m_SinglePassStereoMode != 1)
        GetFramebufferManager().SetViewport(rect);
}

RectInt GfxDeviceGLES::QueryViewportRect()
{
    return {m_State.viewport[0], m_State.viewport[1], m_State.viewport[2], m_State.viewport[3]};
}

void GfxDeviceGLES::EnableScissorRect(const RectInt& rect)
{
    // DisableScissorTest leaves these four values alone, so QueryScissorRect still returns them
    // while the test is off.
    m_State.scissor[0] = rect.x;
    m_State.scissor[1] = rect.y;
    m_State.scissor[2] = rect.width;
    m_State.scissor[3] = rect.height;
    m_Api.Enable(kGlesCapScissorTest);
    // The flag must change together with the GL capability, because IsScissorTestOn answers from
    // it without asking GL.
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
