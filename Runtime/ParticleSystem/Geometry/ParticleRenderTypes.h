#pragma once
// What the particle renderer hands to the geometry stage: its settings with the derived vertex
// layout, the per-camera render data, the per-job scratch (colours, sheet frames, draw order),
// the mesh summary and the draw record the stage writes back.
#include <cmath>
#include <cstdint>

#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class ComputeBuffer;
class GfxDevice;
class ParticleBuffer;
class ParticleSystemModules;
struct MeshRenderingData;
struct SharedMeshData;

enum ParticleSystemRenderMode : uint16_t
{
    kRenderBillboard = 0,
    kRenderStretched = 1,
    kRenderHorizontal = 2,
    kRenderVertical = 3,
    kRenderMesh = 4,
    kRenderNone = 5,
};

enum ParticleSystemRenderSpace : int32_t
{
    kAlignView = 0,
    kAlignWorld = 1,
    kAlignLocal = 2,
    kAlignFacing = 3,
    kAlignVelocity = 4,
};

// Bits of ParticleRenderData::flags above the tile counts (bits 0-9 tilesX, 10-19 tilesY,
// 20-25 UV channel mask).
enum ParticleRenderFlagBits : uint32_t
{
    kParticleFlagTilesXShift = 0,
    kParticleFlagTilesYShift = 10,
    kParticleFlagUVMaskShift = 20,
    kParticleFlagSheet = 1u << 26,
    kParticleFlagFlip = 1u << 27,
    kParticleFlagLinearColor = 1u << 28,
    kParticleFlagShadowCaster = 1u << 29,
    kParticleFlagScaledLocal = 1u << 30,
};

constexpr int kMaxParticleVertexStreams = 45;

struct ParticleRenderSettings
{
    uint16_t m_RenderMode = kRenderBillboard;
    uint16_t m_SortMode = 0;
    float m_MinParticleSize = 0.0f;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    float m_ShadowBias = 0.0f;
    int32_t m_RenderAlignment = kAlignView;
    Vector3f m_Pivot{0.0f, 0.0f, 0.0f};
    Vector3f m_Flip{0.0f, 0.0f, 0.0f};
    uint8_t m_UseCustomVertexStreams = 0;
    uint8_t m_EnableGPUInstancing = 1;
    uint8_t m_ApplyActiveColorSpace = 1;
    uint8_t m_AllowRoll = 1;
    // The user's stream list, ended by 45.
    uint8_t m_VertexStreams[kMaxParticleVertexStreams + 1] = {0, 1, 3, 4, 45};

    // Derived layout: the effective stream list (ended by 45), bytes per vertex and per
    // per-particle row; 0 stride means not built yet.
    uint8_t streams[kMaxParticleVertexStreams + 1] = {0, 1, 3, 4, 45};
    uint32_t vertexStride = 0;
    uint32_t rowSize = 0;
    uint32_t trailLightingMask = 0;
    // Hash of the effective stream list; 0 until the layout is built.
    uint32_t vertexLayoutKey = 0;
};

// Per camera pass and system: what the writers read besides the particles.
struct ParticleRenderData
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Quaternionf cameraRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix4x4f systemMatrix;
    Quaternionf systemRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4f depthPlane{0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f renderScale{1.0f, 1.0f, 1.0f};
    // The scale the system keeps for its scaling mode (local: the transform's local scale), which
    // mesh copies take.
    Vector3f emitterScale{1.0f, 1.0f, 1.0f};
    Vector3f cameraVelocity{0.0f, 0.0f, 0.0f};
    float minSlope = 0.0f;
    float minOffset = 0.0f;
    float maxSlope = 0.0f;
    float maxOffset = -1.0f;
    Vector3f referenceRight{1.0f, 0.0f, 0.0f};
    Vector3f referenceUp{0.0f, 0.0f, 1.0f};
    Vector3f baseNormal{0.0f, 0.0f, 0.0f};
    float normalBend = 0.70710677f;
    float sheetFrameCount = 1.0f;
    float nearClip = 0.0f;
    uint32_t flags = 0;

    ParticleRenderData()
    {
        worldToCamera.SetIdentity();
        cameraToWorld.SetIdentity();
        systemMatrix.SetIdentity();
    }
};

struct ParticleSortEntry
{
    uint32_t index;
    float key;
};

// One job's scratch block: packed colours first, then sheet frames, then the draw order.
struct ParticleRenderScratch
{
    void* block = nullptr;
    uint32_t* colors = nullptr;
    float* frames = nullptr;
    ParticleSortEntry* sortEntries = nullptr;
    uint32_t count = 0;
};

// One mesh of a mesh-particle draw: its triangle-list indices (the mesh's own, or the renderer's
// list form of a strip), their width and count.
struct ParticleMeshEntry
{
    // 1: 32-bit, otherwise 16-bit.
    int32_t indexFormat = 0;
    uint32_t indexCount = 0;
    const void* indices = nullptr;
};

struct ParticleMeshData
{
    static constexpr int kMaxMeshes = 4;
    int32_t meshCount = 0;
    // The index lists of the meshes; references[k] holds mesh k's vertex data for the job.
    ParticleMeshEntry entries[kMaxMeshes];
    // The union of the meshes' bounds (the pivot is measured in its sizes).
    Vector3f boundsMin{0.0f, 0.0f, 0.0f};
    Vector3f boundsMax{0.0f, 0.0f, 0.0f};
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // 0: 16-bit indices, 1: 32-bit.
    int32_t indexFormat = 0;
    uint8_t instanced = 0;
    SharedMeshData* references[kMaxMeshes] = {};
    // Instanced meshes: particles per mesh, the meshes' draw records (held by the renderer until
    // its next preparation), the instance buffer, the UV shift values and whether the meshes'
    // own colours are used.
    uint32_t instanceCounts[kMaxMeshes] = {};
    const MeshRenderingData* meshDraws = nullptr;
    ComputeBuffer* instanceBuffer = nullptr;
    uint32_t instanceStride = 0;
    Vector4f uvShift{0.0f, 1.0f, 1.0f, 1.0f};
    uint8_t useMeshColors = 0;
};

// Where one renderer's geometry of this pass lies and which jobs write it.
struct ParticleDrawRecord
{
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    uint32_t particleCount = 0;
    ParticleMeshData meshData;
    int32_t geometryJobId = -1;
    GeometryBufferRef vertexBuffer;
    GeometryBufferRef indexBuffer;
    uint32_t trailVertexCount = 0;
    uint32_t trailVertexByteOffset = 0;
    uint8_t trailLighting = 0;
    int32_t trailJobId = -1;
    GeometryBufferRef trailVertexBuffer;
    int32_t instancingJobId = -1;
    uint32_t vertexStride = 0;
    // Instanced meshes: the per-instance block the job fills (job-temporary memory), for the
    // renderer to upload once the job has ended.
    void* instanceData = nullptr;
    uint32_t instanceDataSize = 0;
    JobGroupHandle instanceJob;
};

// The sheet frame shown at frame position f (normalised frame x frame count). A row's first frame
// computed in single precision can land a few units in the last place below its whole number (the
// second row of a 5-wide grid starts at 4.9999995), which would show the row before's last frame;
// a relative bias of about ten such units lifts it, far below anything a frame could show.
inline constexpr float kSheetFrameBias = 1.0e-6f;
inline float SheetFrameFloor(float f)
{
    return std::floor(f + std::fabs(f) * kSheetFrameBias);
}
