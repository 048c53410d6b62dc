#pragma once
// A Metal device on the host's default device, with a test display as its main display that
// records the shell's present and frame steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Host/Darwin/Frameworks.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalFramework.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPlatform.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
// The main display as the frame loop sees it: one queue, two back-buffer surfaces, and the
// present and frame steps of the shell, recorded in order.
struct TestDisplay
{
    // The platform's device: the host's default one unless a test gives another.
    std::shared_ptr<host::metal::Device> device;
    std::shared_ptr<host::metal::CommandQueue> queue;
    RenderSurfaceBase color{};
    RenderSurfaceBase depth{};
    std::vector<std::string> steps;
    int32_t lastDrawCalls = -1;
};
inline TestDisplay* gDisplay = nullptr;

inline bool HasPart(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline void InstallTestDisplay(TestDisplay& display)
{
    gDisplay = &display;
    MetalPlatformHooks& hooks = GetMetalPlatformHooks();
    hooks = MetalPlatformHooks();
    hooks.metalBundle = [] { return host::darwin::HostFrameworks().BundleAtPath(host::metal::kMetalFrameworkPath); };
    if (!display.device)
        display.device = host::metal::SystemDefaultDevice();
    hooks.platformDevice = [] { return gDisplay->device; };
    hooks.initMainDisplayRendering = [] {
        gDisplay->queue = gDisplay->device->NewCommandQueue();
        gDisplay->steps.push_back("initRendering");
    };
    hooks.osVersion = [] { return MetalOSVersion{11, 0, 0}; };
    hooks.mainDisplayCommandQueue = [] { return gDisplay->queue; };
    hooks.mainDisplayColorSurface = [] { return &gDisplay->color; };
    hooks.mainDisplayDepthSurface = [] { return &gDisplay->depth; };
    hooks.presentFrame = [](const void* statistics) {
        gDisplay->lastDrawCalls = static_cast<const GfxDeviceStats*>(statistics)->drawCalls;
        gDisplay->steps.push_back("present");
    };
    hooks.endFrameRendering = [] { gDisplay->steps.push_back("endFrameRendering"); };
    hooks.startFrameRendering = [] { gDisplay->steps.push_back("startFrameRendering"); };
}

// A Metal device over the host's default device, with the test display as its main display.
class MetalDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        host::metal::EnableMetal(true);
        host::darwin::HostFrameworks().BundleAtPath(host::metal::kMetalFrameworkPath)->Load();
        host = MakeHostDevice();
        display.device = host;
        // Whatever the device encodes must stay as encoded until the GPU has run it.
        host->SetCheckCpuWritesAfterEncode(true);
        InstallTestDisplay(display);
        orvan::test::LogCapture log;
        device = static_cast<GfxDeviceMetal*>(CreateMetalDevice());
        ASSERT_NE(device, nullptr);
        host->ClearCommandLog();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            host->SetManualCompletion(false);
            device->~GfxDeviceMetal();
            ORVAN_FREE(kMemGfxDevice, device);
        }
        EXPECT_EQ(host->ValidationErrors(), std::vector<std::string>{});
        host->SetCheckCpuWritesAfterEncode(false);
        GetMetalPlatformHooks() = MetalPlatformHooks();
        host::metal::EnableMetal(false);
        gDisplay = nullptr;
    }

    // The device the platform hands out; a test of another GPU family overrides it.
    virtual std::shared_ptr<host::metal::Device> MakeHostDevice() { return host::metal::SystemDefaultDevice(); }

    // The command log's lines holding `part`.
    std::vector<std::string> Log(const std::string& part) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : host->CommandLog())
            if (HasPart(line, part))
                lines.push_back(line);
        return lines;
    }

    std::vector<std::string> Lines(const char* prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : host->CommandLog())
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }

    TestDisplay display;
    std::shared_ptr<host::metal::Device> host;
    GfxDeviceMetal* device = nullptr;
};

}
