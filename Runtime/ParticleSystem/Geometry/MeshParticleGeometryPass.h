#pragma once
// The geometry of one mesh-particle system for one draw: on the CPU path one transformed mesh copy
// per particle in draw order, with 16- or 32-bit indices, stopping before the vertex limit; with
// GPU instancing one instance record per particle in buffer order, each mesh's instances in a
// run of their own. Ten bodies by alignment and by one or several meshes.
//
//     renderer.GetParticleMeshWriter() == &MeshParticleGeometryPass;   // called by the geometry job
#include <cstdint>

struct ParticleGeometryJobRecord;
struct ParticleRenderScratch;
class ParticleBuffer;

constexpr uint32_t kMeshParticleChoiceSeedOffset = uint32_t(-1135456673);
// Scratch records up to this size (with the alignment slack) live on the stack.
constexpr uint32_t kMeshParticleStackScratchBytes = 1999;

// vertices: the system's vertex slice, or its instance block when record.meshData.instanced is
// set; indices: its index slice (unused when instanced).
void MeshParticleGeometryPass(const ParticleGeometryJobRecord& record, const ParticleRenderScratch& scratch, void* vertices, void* indices);

// The mesh a particle of this seed draws, 0 .. meshCount − 1; stable over its life.
uint32_t PickParticleMesh(int meshCount, uint32_t randomSeed);
// Each particle's mesh in buffer order, into out (count entries).
void PickParticleMeshes(int meshCount, const ParticleBuffer& buffer, uint32_t* out);

// Gives the buffer its rotation-axis channel; particles already alive turn about z, the start
// axis the initial module gives.
void ParticleBufferEnsureRotationAxis(ParticleBuffer& buffer);

// The bytes of scratch a pass reserves for `particles` records of `stride` bytes, and whether
// they fit on the stack.
uint32_t MeshParticleScratchBytes(uint32_t particles, uint32_t stride);
bool MeshParticleScratchOnStack(uint32_t particles, uint32_t stride);
