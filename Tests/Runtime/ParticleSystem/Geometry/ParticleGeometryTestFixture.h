/*
 * Test support for particle geometry. A test fills particle systems through `AddSystemWith`, wraps
 * their game objects in `TestParticleRenderer`s whose public fields stand for what a real renderer
 * would report, and passes those to `RunBatch`. That call schedules the geometry jobs against the
 * fixture's own device and waits for them, after which the results are found through each
 * renderer's `draw` record and read with `Bytes` and `FloatAt`. Reading before `RunBatch` returns
 * would race the jobs.
 */
#pragma once
// Particle systems with hand-placed particles, a test renderer that hands them to the geometry
// set-up the way the particle renderer will, and a CPU device whose buffers the tests read back
// after the jobs ran on the job system.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Geometry/ParticleVertexStreams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/JobSystemScope.h"

namespace orvan::test
{
class TestParticleRenderer final : public ParticleGeometryRenderer
{
public:
    explicit TestParticleRenderer(GameObject* gameObject) : m_GameObject(gameObject) {}

    GameObject* GetParticleGameObject() override { return m_GameObject; }
    int32_t GetParticleRendererInstanceID() override { return 77; }
    ParticleDrawRecord& GetParticleDrawRecord() override { return draw; }
    ParticleRenderSettings& GetParticleRenderSettings() override { return settings; }
    // Fills `settings` along one of two paths. Custom streams are copied whole and measured by
    // `ComputeParticleStreamLayout`. The plain list gets the default stride and a row size of 0
    // set by hand, although the layout function would give 8 row bytes for the same five entries.
    void RefreshParticleVertexLayout(bool) override
    {
        if (settings.m_UseCustomVertexStreams)
        {
            std::memcpy(settings.streams, settings.m_VertexStreams, sizeof(settings.streams));
            ComputeParticleStreamLayout(settings.streams, settings.vertexStride, settings.rowSize);
        }
        else
        {
            const uint8_t plain[] = {0, 1, 3, 4, 45};
            std::memcpy(settings.streams, plain, sizeof(plain));
            settings.vertexStride = kDefaultParticleVertexStride;
            settings.rowSize = 0;
        }
    }
    bool HasUsableParticleMesh() override { return meshUsable; }
    bool UsesGPUInstancing() override { return instancing; }
    // The 56 must equal the `instanceStride` that `CheckParticleMeshes` reports.
    uint32_t GetInstanceStride() override { return instancing ? 56 : 64; }
    // Reports one mesh. An instanced one returns before the vertex and index counts are set;
    // otherwise it is a cube-sized mesh of 24 vertices and 36 indices, turned down when
    // `meshNeeds32BitIndices` is set.
    bool CheckParticleMeshes(ParticleMeshData& meshData, ParticleSystem&, ParticleRenderData&, const ParticleRenderSettings&) override
    {
        meshData.meshCount = 1;
        if (instancing)
        {
            // Records of matrix, colour and frame value.
            meshData.instanced = 1;
            meshData.instanceStride = 56;
            return true;
        }
        meshData.vertexCount = 24;
        meshData.indexCount = 36;
        meshData.indexFormat = meshNeeds32BitIndices ? 1 : 0;
        return !meshNeeds32BitIndices;
    }
    void FillParticleRenderData(ParticleSystem& system, const ParticleRenderContext& context, const ParticleBuffer&, ParticleRenderData& data,
        ParticleRenderSettings&, bool shadowCaster) override
    {
        // This whole-struct copy has to come first, since it would wipe out the matrices and flag
        // set below. The shadow flag is then OR-ed in, so flags a test put into `renderData`
        // survive.
        data = renderData;
        // Systems simulating in their own space draw through their transform.
        if (system.readOnlyState->moveWithTransform != 1)
            data.systemMatrix = system.state->localToWorld;
        data.worldToCamera = context.worldToCamera;
        data.cameraToWorld = context.cameraToWorld;
        data.cameraRotation = context.cameraRotation;
        if (shadowCaster)
            data.flags |= kParticleFlagShadowCaster;
    }
    ParticleMeshGeometryWriter GetParticleMeshWriter() override { return meshWriter; }

    ParticleDrawRecord draw;
    ParticleRenderSettings settings;
    ParticleRenderData renderData;
    bool meshUsable = true;
    bool meshNeeds32BitIndices = false;
    bool instancing = false;
    ParticleMeshGeometryWriter meshWriter = nullptr;

private:
    GameObject* m_GameObject;
};

struct TestParticle
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    float size = 1.0f;
    uint32_t color = 0xFFFFFFFFu;
    float rotation = 0.0f;
    float lifePercent = 10.0f;
    uint32_t seed = 1;
    Vector3f velocity{0.0f, 0.0f, 0.0f};
};

class ParticleGeometryTest : public ParticleSystemTest
{
protected:
    // Waits for jobs a test may have left running before the base class tears its state down. The
    // exchange also returns the fence counter to 0 for the next test.
    void TearDown() override
    {
        CompleteParticleGeometryJobs();
        m_Device.CompleteJobFences(GraphicsJobCounter().exchange(0));
        ParticleSystemTest::TearDown();
    }

    ParticleSystem* AddSystemWith(const char* name, const std::vector<TestParticle>& particles)
    {
        ParticleSystem* system = AddSystem(name);
        Fill(*system, particles);
        return system;
    }
    static void Fill(ParticleSystem& system, const std::vector<TestParticle>& particles)
    {
        ParticleBuffer& b = *system.particles;
        // Rounds up to a multiple of 32 and adds 32 more: 10 particles reserve 64 slots, 33
        // reserve 96, and none still reserve 32.
        b.Reserve((particles.size() + 31) / 32 * 32 + 32);
        b.Resize(particles.size());
        for (size_t i = 0; i < particles.size(); ++i)
        {
            const TestParticle& p = particles[i];
            b.position.x[i] = p.position.x;
            b.position.y[i] = p.position.y;
            b.position.z[i] = p.position.z;
            b.velocity.x[i] = p.velocity.x;
            b.velocity.y[i] = p.velocity.y;
            b.velocity.z[i] = p.velocity.z;
            // Only rotation z and size x come from the test particle; the module velocity is
            // cleared so that it adds nothing to `velocity`.
            b.moduleVelocity.x[i] = b.moduleVelocity.y[i] = b.moduleVelocity.z[i] = 0.0f;
            b.rotation.z[i] = p.rotation;
            b.size.x[i] = p.size;
            b.color[i] = p.color;
            b.lifePercent[i] = p.lifePercent;
            // A lifetime of 1 for all particles makes `lifePercent` directly proportional to age.
            b.startLifetimeReciprocal[i] = 1.0f;
            b.randomSeed[i] = p.seed;
        }
    }
    // Runs the set-up for the renderers and waits for every job it scheduled.
    void RunBatch(std::vector<TestParticleRenderer*> renderers, ParticleRenderContext context = ParticleRenderContext())
    {
        // `context` is a by-value copy, so the caller's device pointer is left alone.
        context.device = &m_Device;
        // An array of derived pointers can't be passed as an array of base pointers, so each one
        // is converted into a new list.
        std::vector<ParticleGeometryRenderer*> list(renderers.begin(), renderers.end());
        PrepareParticleGeometryJobs(list.data(), int(list.size()), context);
        CompleteParticleGeometryJobs();
    }
    // The bytes at a buffer reference plus an offset.
    uint8_t* Bytes(const GeometryBufferRef& ref, uint32_t offset)
    {
        // A mapped pointer is used as the reference's own start, so only the device path below
        // adds the reference's offset within the buffer.
        if (ref.mapped != nullptr)
            return static_cast<uint8_t*>(ref.mapped) + offset;
        auto* base = static_cast<uint8_t*>(m_Device.BeginBufferWrite(ref.buffer, 0, 0));
        return base + GetGeometryBufferOffset(ref) + offset;
    }
    static float FloatAt(const uint8_t* p, size_t byte)
    {
        float f;
        // Copying the bytes avoids an unaligned or wrongly typed read.
        std::memcpy(&f, p + byte, 4);
        return f;
    }

    // Declared before the device so that it is destroyed after it: members go in reverse order.
    JobSystemScope m_Jobs;
    GeometryTestDevice m_Device;
};
}
