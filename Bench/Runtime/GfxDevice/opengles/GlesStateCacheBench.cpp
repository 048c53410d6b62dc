// A redundant state change through the state cache against the same GL call made every time
// through the same entry point: the cache should make the redundant change nearly free.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Bench/Runtime/GfxDevice/opengles/CountingDriver.h"
#include "Tests/Support/GLES/RecordingGL.h"

namespace
{
using namespace orvan::bench;

// Only this variable's address is used, as the context identity passed to Init, InitDefaultState
// and BindFramebuffer; its value is never read here.
int gCacheBenchContext;

struct CachedDevice
{
    CachedDevice()
    {
        gl.ScriptES3Driver();
        // Entries are replaced before Init, so that api picks up the counting versions and the
        // timings leave out the recording fake's log.
        gl.SetEntry("glEnable", reinterpret_cast<GlesProcAddress>(&CountingEnable));
        gl.SetEntry("glBindFramebuffer", reinterpret_cast<GlesProcAddress>(&CountingBindFramebuffer));
        GlesContextLevel level = kGlesLevelES3;
        api.Init(caps, level, &gCacheBenchContext);
        api.InitDefaultState({0, &gCacheBenchContext}, {0, &gCacheBenchContext});
    }
    orvan::test::RecordingGL gl;
    GraphicsCaps caps;
    GlesApi api;
};

void BM_RedundantEnableAgainstDirectCall(benchmark::State& state)
{
    CachedDevice device;
    GlesApi& api = device.api;
    // Enables once untimed, so the timed Enable asks for a state that is already set. The direct
    // call sets the same state, so it does not disturb what the cache holds.
    api.Enable(kGlesCapDepthTest);
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] { api.Enable(kGlesCapDepthTest); },
        [&] { api.glEnable(GL_DEPTH_TEST); });
}
BENCHMARK(BM_RedundantEnableAgainstDirectCall);

void BM_RedundantBindFramebufferAgainstDirectCall(benchmark::State& state)
{
    CachedDevice device;
    GlesApi& api = device.api;
    // Binds with the same arguments as the timed call, so that even the first timed one is
    // redundant.
    api.BindFramebuffer(0, 5, &gCacheBenchContext);
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] { api.BindFramebuffer(0, 5, &gCacheBenchContext); },
        [&] { api.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 5); });
}
BENCHMARK(BM_RedundantBindFramebufferAgainstDirectCall);
}
