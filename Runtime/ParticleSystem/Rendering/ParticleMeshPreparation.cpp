/*
 * Walks the particles in order, adding up the vertices and indices of their meshes until the
 * vertex limit is reached, and picks the index width. Null or empty mesh input returns the default
 * counts, all zero.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleMeshPreparation.h"

#include <algorithm>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

ParticleMeshCounts PrepareMeshParticleCounts(const ParticleMeshSource* meshes, int meshCount, const uint32_t* particleMesh, uint32_t particleCount,
    bool supports32BitIndices, int32_t contextInstanceID)
{
    ParticleMeshCounts out;
    if (meshes == nullptr || meshCount <= 0)
        return out;
    for (int k = 0; k < meshCount && !out.useIndex32; ++k)
    {
        out.useIndex32 = meshes[k].index32;
        // Assumes the worst case, in which every particle uses this mesh. With 24 vertices, 2730
        // particles give 65520 and stay at 16 bits, while 2731 give 65544 and need 32.
        if (supports32BitIndices && uint64_t(meshes[k].vertexCount) * particleCount >= 65536u)
            out.useIndex32 = true;
    }
    // The limit and the totals in 64 bits: with 32-bit indices the limit itself is 2^32 - 1.
    const uint64_t limit = supports32BitIndices ? 4294967295ull : 65535ull;
    uint64_t vertices = 0, indices = 0;
    uint32_t kept = 0;
    for (; kept < particleCount; ++kept)
    {
        const uint32_t m = particleMesh != nullptr ? std::min<uint32_t>(particleMesh[kept], uint32_t(meshCount - 1)) : 0u;
        // The kept total stays strictly below the limit. The first particle that does not fit ends
        // the walk, even if a later one has a smaller mesh, so the kept particles are a prefix of
        // the input.
        if (vertices + meshes[m].vertexCount >= limit)
            break;
        vertices += meshes[m].vertexCount;
        indices += meshes[m].indexCount;
    }
    if (kept < particleCount)
    {
        const uint64_t wanted = std::max<uint64_t>(limit + 1, uint64_t(meshes[0].vertexCount) * uint64_t(meshCount) * particleCount / uint64_t(meshCount));
        // The limit prints as the stored message has it (%d).
        WarningStringObject(FormatString("Mesh particle system has too many vertices - some particles will be ignored (%zu exceeds limit of %d)", size_t(wanted),
                                int(uint32_t(limit)))
                                .c_str(),
            contextInstanceID);
    }
    out.keptVertices = vertices;
    out.keptIndices = indices;
    out.keptParticles = kept;
    out.drawable = !(out.useIndex32 && !supports32BitIndices);
    return out;
}
