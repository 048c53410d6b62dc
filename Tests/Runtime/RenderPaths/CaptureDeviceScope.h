#pragma once
// What a camera render into a texture needs around it in a test: the given device as the process's device, a
// temporary-texture pool of its own and a shared pass context (made when there is none). All back when it ends.
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace orvan::test
{
class CaptureDeviceScope
{
public:
    explicit CaptureDeviceScope(GfxDevice& device)
        : m_PreviousDevice(GetGfxDeviceInstancePointer()), m_SavedPool(GetRenderBufferManagerPointer())
    {
        SetGfxDeviceInstance(&device);
        SetRenderBufferManager(&m_Pool);
        if (GetSharedPassContext() == nullptr)
        {
            CreateSharedPassContext();
            m_MadeContext = true;
        }
    }
    ~CaptureDeviceScope()
    {
        if (m_MadeContext)
            DestroySharedPassContext();
        m_Pool.Cleanup();
        SetRenderBufferManager(m_SavedPool);
        SetGfxDeviceInstance(m_PreviousDevice);
    }
    CaptureDeviceScope(const CaptureDeviceScope&) = delete;
    CaptureDeviceScope& operator=(const CaptureDeviceScope&) = delete;

private:
    GfxDevice* m_PreviousDevice;
    RenderBufferManager* m_SavedPool;
    RenderBufferManager m_Pool;
    bool m_MadeContext = false;
};
}
