#pragma once
// Trail geometry: camera-facing triangle strips through the points each particle left behind
// (per-particle trails) or through the particles themselves (ribbons). Every strip of p points is
// 2·p + 2 vertices; strips join through degenerate triangles.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"

class ParticleBuffer;
class ParticleSystem;
class ParticleSystemModules;
struct ParticleGeometryJobRecord;

struct ParticleTrailJobRecord
{
    MemLabelId label;
    ParticleBuffer* buffer = nullptr;
    ParticleSystemModules* modules = nullptr;
    // World to camera, times the system's local-to-world when the points are in system space.
    Matrix4x4f viewMatrix;
    Matrix4x4f cameraToWorld;
    Matrix4x4f localToWorld;
    Vector3f renderScale{1.0f, 1.0f, 1.0f};
    float shadowBias = 0.0f;
    uint8_t meshRendering = 0;
    uint8_t localToWorldPoints = 0;
    // Where ribbons attached to the transform end, in the points' space.
    Vector3f origin{0.0f, 0.0f, 0.0f};
};

struct TrailParticleStyle
{
    float widthFactor;
    uint32_t color;
    float widthRandom;
    float colorRandom;
};

constexpr uint32_t kTrailPlainVertexSize = 24;
constexpr uint32_t kTrailLitVertexSize = 52;

// Fills the record from the system, the renderer's render mode and the filled geometry record;
// without a system it stores a null buffer.
void InitParticleTrailJobRecord(ParticleTrailJobRecord& record, ParticleSystem* system, uint16_t renderMode, const ParticleGeometryJobRecord& geometry,
    bool shadowCaster);
// Vertices reserved for the system's trails, counted from the live particles.
uint32_t ComputeParticleTrailVertexCount(const ParticleBuffer& buffer, const TrailModule& trail);
void ParticleTrailGeometryJob(void* jobData, uint32_t index);
// Writes the trails and fills what no strip wrote of the reserved vertices with degenerate copies.
void GenerateParticleTrails(const ParticleTrailJobRecord& record, void* vertices, uint32_t reservedCount);
void ComputeTrailParticleStyle(TrailParticleStyle& style, const ParticleBuffer& buffer, uint32_t index, const ParticleTrailJobRecord& record, float scale);
// (a × (b + 1)) >> 8 per channel.
uint32_t MultiplyTrailColors(uint32_t a, uint32_t b);
