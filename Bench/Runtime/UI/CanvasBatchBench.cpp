// A canvas's batch rebuild of flat, non-overlapping quads (schedule, sync and the geometry write
// into the canvas buffers) against a memcpy of the same vertex bytes, at 1000 and 10000 quads, at 1
// and 3 worker threads and with no job system at all (0: every stage runs inline on the calling
// thread, which a player never does: it always starts at least one worker) (goal: ratio at most 4
// at 10000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/UI/CanvasBatches.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
// Builds a 10 by 10 quad in the z = 0 plane, as two triangles sharing the diagonal from corner 0
// to corner 2. The caller owns the mesh and must delete it.
Mesh* MakeBenchQuad()
{
    Mesh* mesh = CreateObject<Mesh>();
    mesh->Reset();
    const Vector3f corners[4] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    mesh->SetVertices(corners, 4);
    mesh->SetSubMeshCount(1, false);
    const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, true, 0);
    return mesh;
}

void BM_CanvasBatchRebuildAgainstVertexCopy(benchmark::State& state)
{
    orvan::test::EnsureTransformSystemStarted();
    const int count = int(state.range(0));
    const int workers = int(state.range(1));
    // With 0 workers neither the queue nor the job system is created; the teardown at the end
    // tests the same condition.
    if (workers > 0)
    {
        CreateJobQueue("Job", "Worker", workers);
        InitializeJobSystem();
    }
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    GfxDevice* device = CreateNullGfxDevice();
    // The null device is installed before the mesh and its shared data are made, and stays until
    // both are gone.
    SetGfxDeviceInstance(device);
    Mesh* mesh = MakeBenchQuad();
    Material* material = CreateObject<Material>();
    // This reference is the function's own, apart from those the elements take below; it is
    // released after theirs.
    SharedMeshData* data = mesh->AcquireSharedMeshData();

    std::vector<UI::CanvasRenderElement> elements(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        UI::CanvasRenderElement& e = elements[size_t(i)];
        // Rows of 100 at a spacing of 20 leave gaps of 10 between quads: element 101 sits at (20,
        // 20) and ends at (30, 30).
        const float x = float(i % 100) * 20.0f, y = float(i / 100) * 20.0f;
        e.canvasMatrix.SetIdentity();
        e.canvasMatrix.m_Data[12] = x;
        e.canvasMatrix.m_Data[13] = y;
        e.canvasBounds = MinMaxBox(Vector3f(x, y, 0), Vector3f(x + 10, y + 10, 0));
        // Storing the opposite edges negated lets four less-than compares of one box's low with
        // another's high decide an overlap. Element 0 has low (0, 0, -10, -10) and element 1 has
        // high (30, 10, -20, 0): -10 < -20 fails, so they are apart.
        e.rectLow = Vector4f(x, y, -(x + 10), -(y + 10));
        e.rectHigh = Vector4f(x + 10, y + 10, -x, -y);
        e.isFlat = 1;
        e.drawnSubMeshCount = 1;
        e.materialIds[0] = material->GetInstanceID();
        // The range covers the whole quad, 6 indices and 4 vertices, and must agree with the
        // totals passed to the scheduler.
        e.subMeshes[0] = UI::CanvasSubMeshRange{0, 6, 0, 0, 4};
        // One reference per element, given back by ReleaseMeshData in the teardown.
        data->AddRef();
        e.meshData = data;
    }
    const uint32_t vertexCount = uint32_t(count) * 4, indexCount = uint32_t(count) * 6;
    // At 24 bytes a vertex, 10,000 quads make 40,000 vertices and a copy of 960,000 bytes.
    std::vector<uint8_t> source(size_t(vertexCount) * 24, 7), copy(source.size());
    UI::CanvasBatchSettings settings;
    settings.minCell = 100;
    UI::CanvasBatchSet set;

    using Clock = std::chrono::steady_clock;
    double rebuildSeconds = 0.0, copySeconds = 0.0;
    for (auto _ : state)
    {
        // Both sides are timed by hand in each iteration, so the library's own time per iteration
        // is their sum; the ratio counter is the figure to read.
        Clock::time_point start = Clock::now();
        UI::ScheduleCanvasBatchJobs(set, uint32_t(count), elements.data(), vertexCount, indexCount, settings, 1.0f);
        // The wait belongs to the measured time; without it only the scheduling would be counted.
        UI::WaitCanvasBatches(set);
        rebuildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        std::memcpy(copy.data(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
        copySeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["ratio"] = rebuildSeconds / std::max(copySeconds, 1e-12);
    state.counters["batches"] = double(set.batches.size());
    UI::ClearCanvasBatchSet(set);
    for (UI::CanvasRenderElement& e : elements)
        e.ReleaseMeshData();
    data->Release();
    DeleteObject(material);
    DeleteObject(mesh);
    // This destroys the null device while it is the current one; only then is the previous device
    // put back.
    DestroyGfxDeviceInstance();
    SetGfxDeviceInstance(previous);
    if (workers > 0)
    {
        ShutdownJobSystem();
        DestroyJobSystem();
    }
}
BENCHMARK(BM_CanvasBatchRebuildAgainstVertexCopy)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 3})
    ->Args({10000, 3});
}
