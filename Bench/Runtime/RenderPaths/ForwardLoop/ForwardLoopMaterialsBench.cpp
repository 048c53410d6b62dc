// The forward loop's prepare and draw on a null device: 10,000 transparent sprites sharing one
// material against 10,000 alternating between two, so each draw sets its pass up again.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/RenderPaths/ForwardRenderLoop.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Tests/Support/Cameras/StillRenderLoopCamera.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace
{
// Builds two scenes of 10,000 sprite nodes over one shader and times the same create, prepare and
// release of a render loop context on each, with the alternating scene as the baseline. Both
// scenes are filled once, before timing, and the runs share them along with the camera. A null
// device is the global device while the runs last. Teardown goes from user to owner: the earlier
// device comes back first, then the scenes go, then the material data and the materials they
// pointed to.
uint64_t gDraws = 0;

void CountDraw(const RenderNode*, uint32_t, int32_t, int32_t) { ++gDraws; }

// One queue of sprites and its render objects; every second one takes the other material when
// alternating.
struct SpriteScene
{
    SceneRenderData* scene = CreateSceneRenderData();
    CullResults results;
    std::vector<std::unique_ptr<RenderNodeMaterial>> entries;
    dynamic_array<RenderObject> list{kMemTempAlloc};

    SpriteScene(Shader* shader, SharedMaterialData* a, SharedMaterialData* b, bool alternate, int count)
    {
        results.sceneRenderData = scene;
        RenderNodeQueue& queue = scene->nodeQueue;
        queue.EnsureNodeCount(size_t(count));
        // Set by hand because the loop below fills the nodes directly; it has to match the number
        // of nodes written.
        queue.preparedNodeCount = count;
        for (int i = 0; i < count; ++i)
        {
            RenderNode& node = queue.GetNode(size_t(i));
            node.worldMatrix.SetIdentity();
            node.prepareDraw = &CountDraw;
            node.typeFlags = 1;
            // With alternation on, nodes 0, 2, 4 take a and nodes 1, 3, 5 take b. Each entry has
            // its own heap allocation because the node keeps a raw pointer to it, which would
            // dangle if the entries lived in the vector itself and it grew.
            entries.push_back(std::make_unique<RenderNodeMaterial>(RenderNodeMaterial{alternate && (i & 1) ? b : a, -1}));
            node.materials = entries.back().get();
            node.materialCount = 1;
            RenderObject object;
            object.shader = shader;
            object.nodeIndex = i;
            object.queue = 3000;
            // Same depth: the order keeps the list's order, so alternation survives the sort.
            list.push_back(object);
        }
    }
    // The scene pointer was handed to results in the constructor, so it is released through
    // results and not a second time through the scene member.
    ~SpriteScene() { results.ReleaseSceneRenderData(); }
};

void BM_ForwardLoopOneMaterialAgainstAlternatingMaterials(benchmark::State& state)
{
    orvan::test::MaterialShaderScope shaders;
    Shader* shader = shaders.Load(orvan::test::MaterialTestShaderBytes("Bench/Forward", false));
    Material* first = CreateMaterialForShader(shader, 0);
    Material* second = CreateMaterialForShader(shader, 0);
    // These references are held until both scenes are gone, since the node materials store the
    // plain pointers; the two Release calls at the end balance them.
    SharedMaterialData* a = first->AcquireSharedMaterialData();
    SharedMaterialData* b = second->AcquireSharedMaterialData();
    {
        SpriteScene same(shader, a, b, false, 10000);
        SpriteScene alternating(shader, a, b, true, 10000);
        orvan::test::StillRenderLoopCamera camera(64, 64);
        NullGfxDevice device;
        GfxDevice* recording = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        auto run = [&](SpriteScene& scene) {
            CameraRenderLoop loop;
            CreateRenderLoopContext(camera, scene.results, loop, 0);
            PrepareForwardLoop(*loop.context, scene.list, scene.results, false, false, false, 0);
            ReleaseRenderLoopContext(loop);
        };
        orvan::bench::RunAgainstBaseline(state, 1, [&] { run(same); }, [&] { run(alternating); });
        // Must come before the block ends, because the null device is a local and the global
        // pointer would otherwise outlive it.
        SetGfxDeviceInstance(recording);
    }
    a->Release();
    b->Release();
    DeleteObject(first);
    DeleteObject(second);
    benchmark::DoNotOptimize(gDraws);
}
BENCHMARK(BM_ForwardLoopOneMaterialAgainstAlternatingMaterials)->UseRealTime();
}
