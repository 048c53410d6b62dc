#pragma once
// Mesh particles drawn with procedural instancing: whether a renderer can use it, the per-mesh
// instance counts and the UV shift values its draws read, and the renderer's instance buffer,
// kept while it fits and released only once the device is done with it.
#include <cstdint>

#include "Runtime/Math/Vector4.h"

class ComputeBuffer;
class GfxDevice;
class Shader;

// The shader (the error shader when null) has a parsed runtime whose active subshader has a
// pass with a procedural instancing variant.
bool ShaderSupportsProceduralInstancing(const Shader* shader);

// The UV shift values of the instanced draws: (1 when sheet set 0 is animated and mesh 0 has
// texture coordinates, tiles X, 1 / tiles X, 1 / tiles Y) while the sheet animates, else
// (0, 1, 1, 1). parameterWord is the geometry parameter word (tiles, UV mask, sheet bit).
Vector4f ParticleUVShiftData(bool sheetModuleEnabled, uint32_t parameterWord, bool meshHasUVs);

// Instances per mesh: with one mesh all particles, else each particle adds one to its mesh
// (particleMesh[i], clamped to the mesh count; null puts every particle on mesh 0).
void CountParticlesPerMesh(const uint32_t* particleMesh, uint32_t particleCount, int meshCount, uint32_t* counts);

// Keeps `buffer` when it holds at least count elements of this stride; otherwise replaces it.
// A replaced buffer may still be read by draws the device has queued: it is freed only after a
// CPU fence placed behind them has passed.
ComputeBuffer* EnsureParticleInstanceBuffer(ComputeBuffer*& buffer, uint32_t count, uint32_t stride, GfxDevice* device);
// Waits for the device to pass the buffer's draws, then frees it.
void ReleaseParticleInstanceBuffer(ComputeBuffer*& buffer, GfxDevice* device);
