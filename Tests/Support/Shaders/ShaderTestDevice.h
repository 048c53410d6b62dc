#pragma once
// A recording device that reports a chosen renderer, installed as both the engine's device and the
// real device while the scope lives. Tests that include this link OrvanTestSupportGfxDevice.
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace orvan::test
{
class RendererRecordingDevice : public RecordingGfxDevice
{
public:
    explicit RendererRecordingDevice(GraphicsApiKind renderer) { m_Renderer = renderer; }
};

class ShaderTestDeviceScope
{
public:
    explicit ShaderTestDeviceScope(GraphicsApiKind renderer) : m_Device(renderer)
    {
        SetGfxDeviceInstance(&m_Device);
        SetBackendDevice(&m_Device);
    }
    ~ShaderTestDeviceScope()
    {
        SetBackendDevice(nullptr);
        SetGfxDeviceInstance(nullptr);
    }
    ShaderTestDeviceScope(const ShaderTestDeviceScope&) = delete;
    ShaderTestDeviceScope& operator=(const ShaderTestDeviceScope&) = delete;

    RendererRecordingDevice& Device() { return m_Device; }

private:
    RendererRecordingDevice m_Device;
};
}
