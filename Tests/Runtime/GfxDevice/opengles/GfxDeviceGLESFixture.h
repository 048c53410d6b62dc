#pragma once
// A GLES device started through its factory on the recording fake GL (an ES 3.0 driver) and the
// fake platform context layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/GLES/FakeGlesPlatform.h"
#include "Tests/Support/GLES/RecordingGL.h"
#include "Tests/Support/LogCapture.h"

inline void DestroyGlesDevice(GfxDeviceGLES*& device)
{
    if (device == nullptr)
        return;
    device->~GfxDeviceGLES();
    ORVAN_FREE(kMemGfxDevice, device);
    device = nullptr;
}

struct GfxDeviceGLESFixture : testing::Test
{
    // The platform's display framebuffer: a name far past any the recording GL hands out itself.
    static constexpr GLuint kDisplayFramebuffer = 7000;

    GfxDeviceGLESFixture() { gl.ScriptES3Driver(); }
    ~GfxDeviceGLESFixture() override { DestroyGlesDevice(device); }

    // Creates the device with the start-up console text kept in `startUp`.
    GfxDeviceGLES* Create(int rendererType = 11)
    {
        orvan::test::LogCapture capture;
        device = CreateGfxDeviceGLES(rendererType);
        startUp = capture.ConsoleText();
        gl.ClearCalls();
        return device;
    }

    // Hands the device a 16x8 display whose framebuffer has colour and depth, and begins a frame on it.
    void StartFrameOnDisplay()
    {
        display[0].width = display[0].scaledWidth = 16;
        display[0].height = display[0].scaledHeight = 8;
        display[0].colorSurface = 1;
        display[0].backBuffer = 1;
        display[1] = display[0];
        display[1].colorSurface = 0;
        display[1].graphicsFormat = kFormatD24_UNorm_S8_UInt;
        device->SetBackBufferFramebuffer(&display[0], &display[1], {kDisplayFramebuffer, platform.currentContext});
        device->StartFrame();
        gl.ClearCalls();
    }

    orvan::test::RecordingGL gl;
    orvan::test::FakeGlesPlatform platform;
    GfxDeviceGLES* device = nullptr;
    std::string startUp;
    RenderSurfaceGLES display[2] = {};
};

// The calls that start with one of the prefixes, in order.
inline std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> kept;
    for (const std::string& call : calls)
    {
        for (const std::string& prefix : prefixes)
        {
            if (call.rfind(prefix, 0) == 0)
            {
                kept.push_back(call);
                break;
            }
        }
    }
    return kept;
}
