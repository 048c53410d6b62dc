#pragma once
// The particle geometry stage: after culling, the renderers of one camera pass are handed over
// in one batch. The set-up lays out one shared vertex and one shared index buffer (and one trail
// vertex buffer), gives every system a slice, writes each renderer's draw record and schedules
// one geometry job per system; the jobs write straight into the mapped buffers on workers.
//
//     ParticleGeometryRenderer* renderers[] = {&a, &b};
//     PrepareParticleGeometryJobs(renderers, 2, context);
//     // later, before drawing: wait for draw record's geometryJobId through the device
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"

class GameObject;
class GfxDevice;
class ParticleSystem;
struct ParticleGeometryJobRecord;

// The camera pass the batch is drawn for.
struct ParticleRenderContext
{
    GfxDevice* device = nullptr; // null: the engine's device
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Quaternionf cameraRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3f cameraVelocity{0.0f, 0.0f, 0.0f};
    uint8_t shadowCasterPass = 0;
    // The camera's clip planes and the view's width (at the far plane for a perspective view).
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float viewWidth = 0.0f;
    bool orthographic = false;

    ParticleRenderContext()
    {
        worldToCamera.SetIdentity();
        cameraToWorld.SetIdentity();
    }
};

// Writes one system's mesh particles (vertices and, when indices is not null, indices) from the
// job's prepared colours, sheet frames and draw order.
using ParticleMeshGeometryWriter = void (*)(const ParticleGeometryJobRecord& record, const ParticleRenderScratch& scratch, void* vertices, void* indices);

// What the stage asks of a particle renderer. The renderer owns its draw record and settings.
class ParticleGeometryRenderer
{
public:
    virtual ~ParticleGeometryRenderer() = default;
    virtual GameObject* GetParticleGameObject() = 0;
    virtual int32_t GetParticleRendererInstanceID() = 0;
    virtual ParticleDrawRecord& GetParticleDrawRecord() = 0;
    virtual ParticleRenderSettings& GetParticleRenderSettings() = 0;
    // Rebuilds the effective stream list, stride and row size when not built (or when forced).
    virtual void RefreshParticleVertexLayout(bool force) = 0;
    // Mesh mode: a mesh with vertex data is assigned.
    virtual bool HasUsableParticleMesh() = 0;
    virtual bool UsesGPUInstancing() = 0;
    virtual uint32_t GetInstanceStride() = 0;
    // Fills the mesh summary; false when the meshes cannot be drawn.
    virtual bool CheckParticleMeshes(ParticleMeshData& meshData, ParticleSystem& system, ParticleRenderData& data, const ParticleRenderSettings& settings) = 0;
    virtual void FillParticleRenderData(ParticleSystem& system, const ParticleRenderContext& context, const ParticleBuffer& buffer, ParticleRenderData& data,
        ParticleRenderSettings& settings, bool shadowCaster) = 0;
    // Null when mesh particles cannot be written yet.
    virtual ParticleMeshGeometryWriter GetParticleMeshWriter() = 0;
};

// One system's job input; owned by the job-data block until its job ends.
struct ParticleGeometryJobRecord
{
    MemLabelId label;
    ParticleRenderData renderData;
    ParticleMeshData meshData;
    ParticleRenderSettings settings;
    uint8_t instanced = 0;
    ParticleBuffer* buffer = nullptr;
    ParticleSystemModules* modules = nullptr;
    ParticleMeshGeometryWriter meshWriter = nullptr;
    GfxDevice* device = nullptr;
};

struct GeometryJobItem;
// Front of a job-data block: the device's instructions, then one record per instruction.
template<class TRecord>
struct ParticleJobBlock
{
    GeometryJobItem* instructions;
    TRecord* records;
};

// Quad indices: 16384 quads are the reach of 16-bit indices.
constexpr uint32_t kMaxSharedParticleQuads = 16384;

void PrepareParticleGeometryJobs(ParticleGeometryRenderer* const* renderers, int count, const ParticleRenderContext& context);
void ParticleGeometryJob(void* jobData, uint32_t index);
void FreeParticleJobData(void* jobData);
void ParticleInstanceDataJob(void* task);
void GenerateParticleSystemGeometry(const ParticleGeometryJobRecord& record, void* vertices, void* indices);
void InitParticleGeometryJobRecord(ParticleGeometryJobRecord& record, ParticleSystem* system);
void ReleaseParticleJobRecord(ParticleGeometryJobRecord& record);
// Drops one job's hold on a shared particle buffer; the last holder frees buffer and module block.
void ReleaseSharedParticleBuffer(ParticleBuffer* buffer, ParticleSystemModules* modules, MemLabelId label);

bool AllocateParticleRenderScratch(ParticleRenderScratch& scratch, uint32_t particleCount, bool sheet, bool sorted);
void FreeParticleRenderScratch(ParticleRenderScratch& scratch);
// Bytes the scratch block of a system takes (0 for no particles).
size_t ParticleRenderScratchSize(uint32_t particleCount, bool sheet, bool sorted);

// The renderer's preparation of one job's scratch: draw order by sort mode (padded to four with
// the last entry), the render-time colours, and the normal terms and plane axes of the data.
void PrepareParticleRenderScratch(const ParticleSystemModules& modules, ParticleRenderScratch& scratch, const ParticleBuffer& buffer,
    ParticleRenderData& data, const ParticleRenderSettings& settings);

// Completes every geometry job the stage scheduled (the pending fences and the CPU fence).
void CompleteParticleGeometryJobs();

// Instanced mesh particles: once the draw record's instance job has ended, copies its block into
// the instance buffer (the record keeps the block until its next preparation).
void UploadParticleInstanceData(GfxDevice& device, const ParticleDrawRecord& draw);
// Waits for the record's instance job and frees its block (its next preparation and its
// renderer's destruction).
void ReleaseParticleInstanceData(ParticleDrawRecord& draw);
