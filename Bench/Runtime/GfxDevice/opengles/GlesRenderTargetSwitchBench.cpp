// Switching between two render targets whose framebuffers are cached, through the device (set
// the targets, then the deferred bind before a draw), against binding the two framebuffers
// straight through the GL entry point: the cache lookup should cost little over the raw binds.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/GLES/FakeGlesPlatform.h"
#include "Bench/Runtime/GfxDevice/opengles/CountingDriver.h"
#include "Tests/Support/GLES/RecordingGL.h"

namespace
{
using namespace orvan::bench;

RenderTargetSetup TargetOn(RenderSurfaceGLES& surface, uint32_t renderbuffer)
{
    surface.width = surface.height = surface.scaledWidth = surface.scaledHeight = 64;
    surface.colorSurface = 1;
    surface.renderbuffer = renderbuffer;
    RenderTargetSetup setup;
    setup.color[0] = &surface;
    setup.colorCount = 1;
    return setup;
}

void BM_SwitchCachedRenderTargetsAgainstRawBinds(benchmark::State& state)
{
    orvan::test::RecordingGL gl;
    gl.ScriptES3Driver();
    orvan::test::FakeGlesPlatform platform;
    GfxDeviceGLES* device = CreateGfxDeviceGLES(11);
    if (device == nullptr)
    {
        state.SkipWithError("the device did not start on the recording GL");
        return;
    }
    GlesApi& api = device->GetApi();
    api.glBindFramebuffer = &CountingBindFramebuffer;
    api.glViewport = &CountingRect;
    api.glScissor = &CountingRect;

    RenderSurfaceGLES first{};
    RenderSurfaceGLES second{};
    const RenderTargetSetup a = TargetOn(first, 11);
    const RenderTargetSetup b = TargetOn(second, 12);
    GlesFramebufferManager& framebuffers = device->GetFramebufferManager();
    const GLuint nameA = framebuffers.GetOrCreateFramebuffer(a).name;
    const GLuint nameB = framebuffers.GetOrCreateFramebuffer(b).name;
    // The first draw preparation makes the device's shared constant buffers once; only what
    // follows is the switching measured and checked.
    device->SetRenderTargets(a);
    device->PrepareDraw();
    gl.ClearCalls();

    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            device->SetRenderTargets(a);
            device->PrepareDraw();
            device->SetRenderTargets(b);
            device->PrepareDraw();
        },
        [&] {
            api.glBindFramebuffer(GL_FRAMEBUFFER, nameA);
            api.glBindFramebuffer(GL_FRAMEBUFFER, nameB);
        });
    if (!gl.Calls().empty())
        state.SkipWithError("switching made GL calls besides the framebuffer binds");

    device->~GfxDeviceGLES();
    ORVAN_FREE(kMemGfxDevice, device);
}
BENCHMARK(BM_SwitchCachedRenderTargetsAgainstRawBinds);
}
