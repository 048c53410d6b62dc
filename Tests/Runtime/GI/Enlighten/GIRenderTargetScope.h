/*
 * Changes global graphics state in its constructor and undoes it in its destructor, so a fixture
 * needs only to hold one as a member. The device passed in is not owned and must outlive the
 * scope. The pool is public so that tests can count textures in use or reinstall it after removing
 * it.
 */
#pragma once
// A test device installed as the graphics device, with 8-bit and half-float render textures
// renderable and a temporary render-texture pool of its own; all put back when the scope ends.
#include <algorithm>
#include <array>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"

class GIRenderTargetScope
{
public:
    explicit GIRenderTargetScope(GfxDevice& device) : m_PreviousDevice(GetGfxDeviceInstancePointer())
    {
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(std::begin(caps.formatUsage), std::end(caps.formatUsage), m_SavedUsage.begin());
        m_SavedNpot = caps.npotRenderTextureSupport;
        caps.npotRenderTextureSupport = 1;
        // The render bit is added to the usage bits already there, for the linear and the sRGB
        // variant of each format.
        for (int format : {0, 2})
            for (bool srgb : {false, true})
                caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(format, srgb)] |= 1u << kUsageRender;
        SetRenderBufferManager(&pool);
    }
    ~GIRenderTargetScope()
    {
        // The pool is emptied first, while the test device and the changed capabilities are still
        // in force.
        pool.Cleanup();
        SetRenderBufferManager(nullptr);
        GraphicsCaps& caps = GetGraphicsCaps();
        std::copy(m_SavedUsage.begin(), m_SavedUsage.end(), std::begin(caps.formatUsage));
        caps.npotRenderTextureSupport = m_SavedNpot;
        SetGfxDeviceInstance(m_PreviousDevice);
    }
    GIRenderTargetScope(const GIRenderTargetScope&) = delete;
    GIRenderTargetScope& operator=(const GIRenderTargetScope&) = delete;

    RenderBufferManager pool;

private:
    GfxDevice* m_PreviousDevice;
    std::array<uint32_t, kGraphicsFormatCount> m_SavedUsage{};
    int32_t m_SavedNpot = 0;
};
