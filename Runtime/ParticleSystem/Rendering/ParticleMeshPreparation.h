#pragma once
// How many mesh particles one frame can draw: the index width the generated index buffer needs
// and the vertex limit that width (or the device) sets; particles past the limit are not drawn.
#include <cstdint>

struct ParticleMeshSource
{
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // The mesh's own indices, or its triangle-list copy, are 32-bit.
    bool index32 = false;
};

struct ParticleMeshCounts
{
    uint64_t keptVertices = 0;
    uint64_t keptIndices = 0;
    uint32_t keptParticles = 0;
    bool useIndex32 = false;
    // False when 32-bit indices are needed on a device without them.
    bool drawable = true;
};

// particleMesh gives each particle's mesh (null: every particle uses mesh 0). Posts "Mesh particle
// system has too many vertices - some particles will be ignored (%zu exceeds limit of %d)" when the
// walk stops early (context: the renderer's instance ID).
ParticleMeshCounts PrepareMeshParticleCounts(const ParticleMeshSource* meshes, int meshCount, const uint32_t* particleMesh, uint32_t particleCount,
    bool supports32BitIndices, int32_t contextInstanceID);
