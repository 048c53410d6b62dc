#pragma once
// The recording device and a texture pool of their own, with the capabilities a depth shadow map
// needs (any size up to 2048, a renderable depth format) and the built-in names and keywords its
// passes write; everything is put back at the end.
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace orvan::test
{
class ShadowMapDeviceScope
{
public:
    ShadowMapDeviceScope()
    {
        InitBuiltinParamNames();
        // Another test of the program may have stopped the keywords.
        InitBuiltinShaderKeywords();
        m_PreviousDevice = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedNpot = caps.npotRenderTextureSupport;
        m_SavedMax = caps.maxRenderTextureSize;
        m_SavedDepthTexture = caps.hasNativeDepthTexture;
        m_SavedUsage = caps.formatUsage[DepthFormat()];
        caps.npotRenderTextureSupport = 1;
        caps.maxRenderTextureSize = 2048;
        caps.hasNativeDepthTexture = true;
        caps.formatUsage[DepthFormat()] |= 1u << kUsageRender;
        m_PreviousPool = GetRenderBufferManagerPointer();
        SetRenderBufferManager(&pool);
    }
    ~ShadowMapDeviceScope()
    {
        pool.Cleanup();
        SetRenderBufferManager(m_PreviousPool);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotRenderTextureSupport = m_SavedNpot;
        caps.maxRenderTextureSize = m_SavedMax;
        caps.hasNativeDepthTexture = m_SavedDepthTexture;
        caps.formatUsage[DepthFormat()] = m_SavedUsage;
        SetGfxDeviceInstance(m_PreviousDevice);
    }
    ShadowMapDeviceScope(const ShadowMapDeviceScope&) = delete;
    ShadowMapDeviceScope& operator=(const ShadowMapDeviceScope&) = delete;

    RecordingGfxDevice device;
    RenderBufferManager pool;

private:
    static GraphicsFormat DepthFormat() { return GetGraphicsFormatForRenderTextureFormat(kShadowMapFormatDepth, false); }
    GfxDevice* m_PreviousDevice = nullptr;
    RenderBufferManager* m_PreviousPool = nullptr;
    int32_t m_SavedNpot = 0, m_SavedMax = 0;
    bool m_SavedDepthTexture = false;
    uint32_t m_SavedUsage = 0;
};

// The header of a 16 x 16 depth map of a spot light (made a spot here), without casters.
inline ShadowMapJobHeader* MakeSpotDepthMapHeader(LightSharedSettings& light)
{
    light.type = kLightSpot;
    ShadowMapJobHeader* header = CreateShadowMapJobHeader(light);
    header->width = header->height = 16;
    header->format = kShadowMapFormatDepth;
    header->lightType = kLightSpot;
    return header;
}
}
