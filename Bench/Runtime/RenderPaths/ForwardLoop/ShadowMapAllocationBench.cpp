// A warm shadow-map frame of each light kind (header, render target from the pool, passes, release)
// allocates nothing under the default label: the count per frame is reported and must be 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <pthread.h>

#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/Cameras/ShadowMapDeviceScope.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// Counts the allocations that the thread which built the counter makes under kMemDefault while
// shadow maps for a spot, a point and a directional light are rendered over and over. One round of
// the three lights runs before the observer is installed, so that storage needed on first use
// already exists when counting starts. The observer is then active just around the timed loop. A
// null header or map turns ok false, which stops further rendering and is reported as an error
// ahead of the allocation count.
class DefaultLabelCounter final : public AllocationObserver
{
public:
    void OnAllocate(MemLabelId label, const void*, size_t) override { Count(label); }
    void OnReallocate(MemLabelId label, const void*, const void*, size_t) override { Count(label); }
    // Frees are ignored, so a block allocated and freed within one frame still counts as one
    // allocation.
    void OnFree(MemLabelId, const void*) override {}
    std::atomic<int64_t> count{0};

private:
    void Count(MemLabelId label)
    {
        // Allocations from other threads are left out. Relaxed order is enough because the count
        // publishes no other data.
        if (label == kMemDefault && pthread_equal(pthread_self(), m_Owner))
            count.fetch_add(1, std::memory_order_relaxed);
    }
    // Taken at construction, so the counter has to be built on the thread that renders the frames.
    pthread_t m_Owner = pthread_self();
};

bool RenderFrame(LightSharedSettings& light, RenderBufferManager& pool, orvan::test::RecordingGfxDevice& device)
{
    ShadowMapJobHeader* header = CreateShadowMapJobHeader(light);
    if (header == nullptr)
        return false;
    header->width = header->height = 64;
    header->format = kShadowMapFormatDepth;
    header->lightType = light.type;
    header->lightPosition = Vector3f(1, 2, 3);
    header->lightRange = light.range;
    header->lightBias = light.shadows.bias;
    header->cascadeCount = 2;
    header->cascadesBuilt = light.type == kLightDirectional ? 2 : 0;
    header->atlasColumns = 2;
    header->tileWidth = header->tileHeight = 32;
    // Two cascade tiles of 32 x 32 side by side in two columns fill 64 x 32, so the directional
    // map needs half the height set above.
    if (light.type == kLightDirectional)
        header->height = 32;
    for (ShadowCascadeInfo& cascade : header->cascades)
    {
        cascade.valid = true;
        cascade.projection.SetIdentity();
        cascade.worldToLight.SetIdentity();
    }
    ShaderPassContext passContext;
    RenderTexture* map = RenderShadowMap(*header, passContext, 0);
    // Released before the null check so that a failed render gives its header back too.
    ReleaseShadowMapJobHeader(header);
    if (map == nullptr)
        return false;
    // Returning the map lets the next frame of this kind take it from the pool again, which is
    // what keeps the frames warm.
    pool.ReleaseTemporary(map);
    // Drops the recorded calls so that the record does not grow with the number of iterations.
    device.ClearCalls();
    return true;
}

void BM_WarmShadowMapFrameDefaultLabelAllocations(benchmark::State& state)
{
    orvan::test::MaterialShaderScope shaders;
    {
        orvan::test::ShadowMapDeviceScope scope;
        RenderBufferManager& pool = scope.pool;
        orvan::test::RecordingGfxDevice& device = scope.device;
        LightSharedSettings lights[3];
        const int32_t types[3] = {kLightSpot, kLightPoint, kLightDirectional};
        for (int i = 0; i < 3; ++i)
        {
            lights[i].type = types[i];
            lights[i].range = 10.0f;
            lights[i].shadows.type = 1;
        }
        bool ok = true;
        for (LightSharedSettings& light : lights)
            ok = ok && RenderFrame(light, pool, device);
        DefaultLabelCounter counter;
        int64_t frames = 0;
        SetAllocationObserver(&counter);
        for (auto _ : state)
        {
            for (LightSharedSettings& light : lights)
                ok = ok && RenderFrame(light, pool, device);
            ++frames;
        }
        // Removed before the count is read and before the counter, a local, is destroyed.
        SetAllocationObserver(nullptr);
        if (!ok)
            state.SkipWithError("a shadow map was not rendered");
        else if (counter.count.load() != 0)
            state.SkipWithError("a warm shadow-map frame allocated under the default label");
        // A frame here is one round of all three lights: 6 allocations over 2 rounds would report
        // 3. The check avoids a division by zero when no iteration ran.
        state.counters["default_allocations_per_frame"] = frames > 0 ? double(counter.count.load()) / double(frames) : 0.0;
    }
}
BENCHMARK(BM_WarmShadowMapFrameDefaultLabelAllocations);
}
