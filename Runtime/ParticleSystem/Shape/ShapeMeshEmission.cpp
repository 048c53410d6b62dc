/*
 * Starts new particles on the shape's mesh, four at a time. The texture sampler and the channel
 * access are set up once; then each block picks its vertices, edge fractions or triangle
 * fractions, samples them, and goes through ShapeFinishBlock before its colours are multiplied in.
 * The module's generator is shared by picking, sampling and finishing, so the order of those calls
 * decides each particle's numbers.
 */
#include "Runtime/ParticleSystem/Shape/ShapeMeshEmission.h"

#include <bit>
#include <cmath>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"
#include "Runtime/ParticleSystem/Shape/ShapeMeshSamplers.h"
#include "Runtime/ParticleSystem/Shape/ShapePrimitives.h"

namespace
{
// The next float above 100, given by its bits so that no decimal rounding can turn it into 100
// itself.
const float kExpiredAge = std::bit_cast<float>(0x42C80001u);

// The spawn phase at the particle's moment within the step, snapped to the spread.
float SpawnPosition(const ShapeModule& m, const EmissionSubstep& substep, size_t i)
{
    // t = 0 gives the current phase and t = 1 the previous one. With current 0.6, previous 0.2 and
    // t = 0.25 the phase is 0.5, which a spread of 0.2 snaps down to 0.4.
    const float t = ShapeSubstepTime(substep.timePerParticle, substep.remainder, i);
    const ShapePhase& phase = m.meshSpawnPhase;
    return ShapeQuantise(phase.current + (phase.previous - phase.current) * t, m.m_MeshSpawn.spread);
}

float PingPongFraction(float x)
{
    // Folds x into a period of two: 0.25 stays, and 1.25 comes back as just under 0.75. The small
    // subtraction turns x = 1 into 0.999999; without it, removing the whole part would send that
    // end to 0.
    float m = std::fabs(x - 2.0f * std::trunc(x / 2.0f));
    if (m >= 1.0f)
        m = 2.0f - m + (-0.000001f);
    return m - shape_math::TruncFloor(m);
}
}

void ShapeEmitMesh(ShapeEmitCall& call)
{
    ShapeModule& m = *call.module;
    ShapeEmissionSource& source = m.source;
    ParticleBuffer& particles = *call.particles;
    // The sampler must be ready first, because MakeShapeMeshAccess asks whether it is empty and
    // reads texture coordinates only if it is not.
    ShapeTextureSamplerInit(call.texture, m);
    ShapeMeshAccess access;
    if (source.data == nullptr ||
        !MakeShapeMeshAccess(access, source, *source.data, m.m_UseMeshColors, m.m_TextureUVChannel, &call.texture, m.m_MeshNormalOffset))
        return;
    const size_t count = particles.GetParticleCount();
    if (call.first >= count || m.placementMode < kPlacementVertex || m.placementMode > kPlacementTriangle)
        return;
    const uint32_t V = access.vertexCount;
    // The loop and ping-pong modes below divide by V.
    if (V == 0)
        return;
    const uint32_t s = m.meshSequenceIndex;
    const int32_t mode = m.m_MeshSpawn.mode;
    RandomGenerator4& random = m.random;
    for (size_t block = call.first; block < count; block += 4)
    {
        ShapeMeshSample sample;
        if (m.placementMode == kPlacementVertex)
        {
            if (mode == kMultiModeRandom)
                SampleMeshVertexRandom(access, random, sample);
            else
            {
                uint32_t unused[4], vertices[4];
                // One generator step is taken and dropped, so these modes still advance the
                // generator once per block.
                shape_math::Step4(random, unused);
                for (int j = 0; j < 4; ++j)
                {
                    // Counts on from the stored sequence index by the particle's place in this
                    // call; the index itself is not moved here.
                    const uint32_t k = s + static_cast<uint32_t>(block + static_cast<size_t>(j) - call.first);
                    if (mode == kMultiModeLoop)
                        vertices[j] = k % V;
                    else
                    {
                        // Ping-pong (and the burst spread, which follows it here) over 2V steps.
                        const uint64_t q = k % (2ull * V);
                        // For V = 3, k = 0 to 5 gives 0, 1, 2, 2, 1, 0, so both end vertices come
                        // twice in a row. The 64-bit arithmetic keeps 2V from overflowing.
                        vertices[j] = static_cast<uint32_t>(q < V ? q : 2ull * V - 1 - q);
                    }
                }
                SampleMeshVertexIndexed(access, vertices, sample);
            }
        }
        else if (m.placementMode == kPlacementEdge)
        {
            float fractions[4];
            if (mode == kMultiModeRandom)
            {
                float u[4];
                shape_math::Uniform4(random, u);
                for (int j = 0; j < 4; ++j)
                    fractions[j] = ShapeQuantise(u[j], m.m_MeshSpawn.spread);
            }
            else
                for (int j = 0; j < 4; ++j)
                {
                    const float x = SpawnPosition(m, call.substep, block + static_cast<size_t>(j) - call.first);
                    if (mode == kMultiModeLoop)
                    {
                        // For negative x the remainder is negative and is wrapped upwards: -0.25
                        // becomes 0.75.
                        float f = x - std::trunc(x);
                        fractions[j] = f < 0.0f ? f + 1.0f : f;
                    }
                    else
                        fractions[j] = PingPongFraction(x);
                }
            SampleMeshEdge(access, fractions, sample);
        }
        else
        {
            // Triangles are chosen at random whatever the spawn mode, and the sampler takes
            // further steps after this one.
            float u[4];
            shape_math::Uniform4(random, u);
            SampleMeshTriangle(access, u, random, sample);
        }
        ShapeBlock b;
        for (int j = 0; j < 4; ++j)
        {
            b.px[j] = sample.px[j];
            b.py[j] = sample.py[j];
            b.pz[j] = sample.pz[j];
            // The surface normal serves as the start direction.
            b.dx[j] = sample.nx[j];
            b.dy[j] = sample.ny[j];
            b.dz[j] = sample.nz[j];
        }
        ShapeFinishBlock(call.emitterRotation, call.shape, particles, block, b, random, call.finish);
        for (size_t j = 0; j < 4; ++j)
        {
            const size_t p = block + j;
            // The sample's colour multiplies the one the particle already has. Alpha is the top
            // byte, so a zero there from either factor expires the particle.
            particles.color[p] = shape_math::MultiplyColorBytes(particles.color[p], sample.color[j]);
            if ((particles.color[p] >> 24) == 0)
                particles.lifePercent[p] = kExpiredAge;
        }
    }
}
