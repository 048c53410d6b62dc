// The geometry set-up (layout, records, scheduling and the jobs' completion) for batches of 1, 10
// and 100 renderers of 8 particles each; time_per_renderer should stay flat as the batch grows.
#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
// Times the whole path from a list of renderers to finished geometry jobs, with a stub renderer in
// place of a real one so that little but the set-up itself is measured. The stub offers no mesh,
// no mesh writer and no instancing, and fills in just the two camera matrices. It borrows its game
// object, which the benchmark creates before it and destroys at the end. Each iteration prepares
// the batch, completes its jobs, settles the device's fences and recycles the buffers, in that
// order.
class SetupBenchRenderer final : public ParticleGeometryRenderer
{
public:
    explicit SetupBenchRenderer(GameObject* gameObject) : m_GameObject(gameObject) {}
    GameObject* GetParticleGameObject() override { return m_GameObject; }
    int32_t GetParticleRendererInstanceID() override { return 0; }
    ParticleDrawRecord& GetParticleDrawRecord() override { return m_Draw; }
    ParticleRenderSettings& GetParticleRenderSettings() override { return m_Settings; }
    void RefreshParticleVertexLayout(bool) override { m_Settings.vertexStride = kDefaultParticleVertexStride; }
    bool HasUsableParticleMesh() override { return false; }
    bool UsesGPUInstancing() override { return false; }
    uint32_t GetInstanceStride() override { return 0; }
    bool CheckParticleMeshes(ParticleMeshData&, ParticleSystem&, ParticleRenderData&, const ParticleRenderSettings&) override { return false; }
    void FillParticleRenderData(ParticleSystem&, const ParticleRenderContext& context, const ParticleBuffer&, ParticleRenderData& data,
        ParticleRenderSettings&, bool) override
    {
        data.worldToCamera = context.worldToCamera;
        data.cameraToWorld = context.cameraToWorld;
    }
    ParticleMeshGeometryWriter GetParticleMeshWriter() override { return nullptr; }

private:
    GameObject* m_GameObject;
    ParticleDrawRecord m_Draw;
    ParticleRenderSettings m_Settings;
};

// Builds a game object with a transform, placed first, and a particle system that holds eight live
// particles in a row along x, at 0 to 7. The components are appended without being awakened and
// playOnAwake is off; the particles are written straight into the buffer, so no simulation step is
// needed to get them.
GameObject* MakeSetupBenchSystem()
{
    GameObject* gameObject = CreateObject<GameObject>();
    gameObject->Reset();
    Transform* transform = CreateObject<Transform>();
    transform->Reset();
    gameObject->InsertTransformFirst(*transform);
    auto* system = CreateObject<ParticleSystem>();
    system->Reset();
    system->readOnlyState->playOnAwake = false;
    gameObject->AppendComponentNoAwake(*system);
    ParticleBuffer& b = *system->particles;
    b.Reserve(32);
    b.Resize(8);
    for (size_t i = 0; i < 8; ++i)
    {
        b.position.x[i] = float(i);
        b.position.y[i] = b.position.z[i] = 0.0f;
        b.velocity.x[i] = b.velocity.y[i] = b.velocity.z[i] = 0.0f;
        b.moduleVelocity.x[i] = b.moduleVelocity.y[i] = b.moduleVelocity.z[i] = 0.0f;
        b.rotation.z[i] = 0.0f;
        b.size.x[i] = 1.0f;
        b.color[i] = 0xFFFFFFFFu;
        b.lifePercent[i] = 10.0f;
        b.startLifetimeReciprocal[i] = 1.0f;
        b.randomSeed[i] = uint32_t(i);
    }
    return gameObject;
}

void BM_ParticleGeometrySetup(benchmark::State& state)
{
    // The benchmark function is entered more than once, for each batch size and while the
    // iteration count is worked out, so the process-wide start-up sits behind a static that runs
    // it a single time.
    static const bool started = [] {
        EnsureGameObjectSystemStarted();
        InstallTransformHierarchyWalk();
        InitializeJobSystem();
        return true;
    }();
    (void)started;
    CreateParticleSystemManager();
    const int count = int(state.range(0));
    std::vector<GameObject*> objects;
    std::vector<SetupBenchRenderer> renderers;
    renderers.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        objects.push_back(MakeSetupBenchSystem());
        renderers.emplace_back(objects.back());
    }
    // The addresses are taken once the vector is full, because growth after this point could move
    // the renderers and leave the batch with dangling pointers.
    std::vector<ParticleGeometryRenderer*> batch;
    for (SetupBenchRenderer& r : renderers)
        batch.push_back(&r);
    NullGfxDevice device;
    ParticleRenderContext context;
    context.device = &device;
    for (auto _ : state)
    {
        PrepareParticleGeometryJobs(batch.data(), count, context);
        CompleteParticleGeometryJobs();
        // The exchange takes the number of jobs counted so far and sets the counter back to zero,
        // so the next iteration starts its count afresh. The buffers are recycled only after the
        // jobs have completed.
        device.CompleteJobFences(GraphicsJobCounter().exchange(0));
        RecycleFrameGeometryBuffers(device);
    }
    // The device is a local of this function, so its geometry buffers are released while it still
    // exists.
    ReleaseAllGeometryBuffersOf(device);
    // The rate is renderers set up per second, and the inversion turns it into seconds per
    // renderer: 100 renderers over 1000 iterations in 0.2 s is 500000 per second, reported as 2
    // microseconds.
    state.counters["time_per_renderer"] = benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (GameObject* gameObject : objects)
        DestroyObjectImmediately(gameObject);
    DestroyParticleSystemManager();
}
}

BENCHMARK(BM_ParticleGeometrySetup)->Arg(1)->Arg(10)->Arg(100);
