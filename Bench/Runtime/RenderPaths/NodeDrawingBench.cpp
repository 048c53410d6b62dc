// Node drawing and the forward light selection: 10,000 compatible nodes through the batcher on a
// null device against the same nodes drawn singly, and the forward lights block for 1, 8 and 32
// lights against a memcpy of a prepared block of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
// Holds two separate benchmarks. The first sends one node array through RenderNodeBatcher in both
// runs and changes just the alternate flag, so the difference is between gathering nodes for
// CountBatch and drawing them one at a time through CountSingle. The second sets up its lights
// once, then repeats BuildForwardLightsBlock into one buffer and compares that with copying the
// bytes an earlier, untimed build produced.
uint64_t gDrawn = 0;

void CountSingle(const RenderNode*, uint32_t, int32_t, int32_t) { ++gDrawn; }
void CountBatch(const RenderNode*, const RenderNodeBatch& batch, int32_t) { gDrawn += batch.count; }

std::vector<RenderNode> MakeNodes(int count)
{
    std::vector<RenderNode> nodes(static_cast<size_t>(count));
    for (RenderNode& node : nodes)
    {
        node.worldMatrix.SetIdentity();
        node.prepareDraw = &CountSingle;
        // Both single-draw pointers lead to the same counter, so a node drawn alone costs the same
        // callback whichever pointer the batcher picks.
        node.alternateDraw = &CountSingle;
        node.batchDraw = &CountBatch;
        // These values are equal in all nodes, as are the matrices and callbacks, so nothing set
        // here gives the batcher a reason to split a batch.
        node.typeWordA = 1;
        node.typeFlags = 2;
    }
    return nodes;
}

void DrawAll(GfxDevice& device, const std::vector<RenderNode>& nodes, bool alternate)
{
    RenderNodeBatcher batcher(device, nodes.data(), true, false, alternate);
    batcher.m_PassId = 1;
    batcher.m_PassFlags = RenderNodeBatcher::kPassBatchable;
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        batcher.AddNodeDraw({i, 0, 0});
        // The batch callback gets at most 128 records a time, as a dynamic batch would.
        if (batcher.GetPendingCount() == 128)
            batcher.FlushNodeDraws();
    }
    // Draws what is left below the limit. If all 10,000 nodes stay pending until flushed, 78
    // flushes of 128 cover 9,984 and the last 16 are drawn here.
    batcher.FlushNodeDraws();
}

void BM_AddNodeDrawBatchedAgainstSingleDraws(benchmark::State& state)
{
    NullGfxDevice device;
    const std::vector<RenderNode> nodes = MakeNodes(10000);
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { DrawAll(device, nodes, false); }, [&] { DrawAll(device, nodes, true); });
    benchmark::DoNotOptimize(gDrawn);
}
BENCHMARK(BM_AddNodeDrawBatchedAgainstSingleDraws);

// Lets unique_ptr give the settings back through their own release function, as the counterpart of
// CreateLightSharedSettings, instead of calling delete.
struct SettingsDeleter
{
    void operator()(LightSharedSettings* s) const { ReleaseLightSharedSettings(s); }
};

void BM_BuildForwardLightsBlockAgainstMemcpy(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Owns the settings. The culled lights hold plain pointers to them, and declaring this vector
    // before the active lights makes it outlive them.
    std::vector<std::unique_ptr<LightSharedSettings, SettingsDeleter>> settings;
    ActiveLights active;
    std::vector<ForwardLightListEntry> list;
    for (int i = 0; i < count; ++i)
    {
        settings.emplace_back(CreateLightSharedSettings(kMemDefault));
        LightSharedSettings& light = *settings.back();
        // The reset has to precede the transform and derived values, which it could otherwise
        // overwrite.
        ResetLightSharedSettings(light);
        Matrix4x4f m;
        m.SetTranslate(Vector3f(float(i), 0.0f, 5.0f));
        UpdateLightTransformFromMatrix(light, m);
        UpdateLightDerivedValues(light, false);
        CulledLight culled;
        culled.light = &light;
        culled.lightType = light.type;
        active.lights.push_back(culled);
        // Scores fall by one per light, from 100 for light 0 to 69 for light 31, so the list is
        // already in descending order.
        list.push_back({uint32_t(i), 100.0f - float(i)});
    }
    RenderNode node{};
    node.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ForwardLightsRequest request;
    // Lower than the 8 and 32 light cases, so those have more lights than the pixel limit while
    // the single light stays under it.
    request.maxPixelLights = 4;
    ForwardLightsBuffer buffer(kMemDefault);
    // Reserved up front so that growing the buffer is not part of the timed builds.
    buffer.reserve(64 * 1024);
    BuildForwardLightsBlock(buffer, list.data(), count, active, node, nullptr, false, request, 0.0f, nullptr);
    const std::vector<uint8_t> prepared(buffer.begin(), buffer.end());
    std::vector<uint8_t> copy(prepared.size());
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            // Each timed build starts from an empty buffer, as the one that produced the prepared
            // bytes did.
            buffer.clear();
            BuildForwardLightsBlock(buffer, list.data(), count, active, node, nullptr, false, request, 0.0f, nullptr);
            benchmark::DoNotOptimize(buffer.data());
        },
        [&] {
            std::memcpy(copy.data(), prepared.data(), prepared.size());
            benchmark::DoNotOptimize(copy.data());
            // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy.
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_BuildForwardLightsBlockAgainstMemcpy)->Arg(1)->Arg(8)->Arg(32);
}
