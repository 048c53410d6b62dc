#pragma once
// The particles stage's mesh row: four burst systems drawn in mesh render mode near the camera
// (z -5), shape off, fixed seeds, lifetime 5, start size 0.6. "Cubes" (speed 0) draws the readable
// one-sub-mesh cube "ParticleCube" (24 vertices, colour 128 in r, g and b, opaque) in particle
// colour 128 turned 45 degrees about z: a diamond of exactly 64 grey. "Wide" (speed 0, aligned to
// its emitter, emitter scale (2, 1, 1)) shows the cube as a 2:1 rectangle. "Mixed" draws the cube
// and the green quad "ParticleQuad" in white, six particles moving along x at speeds between 0 and
// 0.7, so both shapes show apart. "SheetCube" (speed 0, white) draws the cube through the stage's
// 2 x 2 sheet over its lifetime: one second in it shows tile 0 (orange, halved by the cube's colour).
// The three meshes of the row draw with a white texture.
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kParticleCubeMeshLocalID = 6500;
inline constexpr int64_t kParticleQuadMeshLocalID = 6501;
inline constexpr int64_t kParticleWhiteTextureLocalID = 6502;
inline constexpr int64_t kParticleWhiteMaterialLocalID = 6503;
inline constexpr int64_t kCubeParticlesLocalID = 6000;
inline constexpr int64_t kWideParticlesLocalID = 6100;
inline constexpr int64_t kMixedParticlesLocalID = 6200;
inline constexpr int64_t kSheetCubeParticlesLocalID = 6300;

inline constexpr float kMeshRowHeight = -2.0f;
inline constexpr float kMeshRowDepth = -5.0f;
inline constexpr float kCubeParticlesX = -2.2f;
inline constexpr float kWideParticlesX = -1.0f;
inline constexpr float kMixedParticlesX = -0.1f;
inline constexpr float kMixedParticlesTopSpeed = 0.7f;
inline constexpr int kMixedParticlesCount = 6;
inline constexpr float kSheetCubeParticlesX = 1.0f;
inline constexpr float kSheetCubeRowHeight = 2.0f;
inline constexpr float kMeshParticlesSize = 0.6f;
inline constexpr float kMeshParticlesLifetime = 5.0f;
inline constexpr uint8_t kParticleCubeColor = 128;

void AddParticleMeshRow(SampleFileBuilder& file, int32_t sheetMaterial);
}
