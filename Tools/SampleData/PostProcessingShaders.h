#pragma once
// The post-processing stack's own shaders, GLSL ES 3.00, as assets of the stack's resources file: the combined
// pass, edge smoothing, temporal smoothing (two resolve passes into two targets and a history seed) and the
// debug views (depth, normals, motion background, motion image, motion arrows), the grain tile, the grading
// cube's generator and bloom.
#include <cstdint>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

// The file the stack's shaders, noise, compute program and the image-effect shaders it uses are stored in. It is
// read object by object on first use; the global managers' assets are read whole at start-up, where the shaders
// would register their property names ahead of the scene's. Those names' numbers feed the renderers' sheet
// hashes, which order sprites that tie on every other sorting key: the stack must not move them.
inline constexpr const char* kPostProcessingResourcesFileName = "resources.assets";

// In the resources file, after the image-effect shaders.
inline constexpr int64_t kPostCombinedShaderLocalID = 160;
inline constexpr int64_t kPostEdgeSmoothingShaderLocalID = 161;
inline constexpr int64_t kPostTemporalShaderLocalID = 162;
inline constexpr int64_t kPostDebugShaderLocalID = 163;
inline constexpr int64_t kPostGrainShaderLocalID = 164;
inline constexpr int64_t kPostGradingShaderLocalID = 165;
inline constexpr int64_t kPostBloomShaderLocalID = 166;

// The vertex stage of the stack's full-screen passes: the blit quad through the matrices, its texture position out.
const char* PostQuadVertexText();

bool AddPostProcessingShaders(SampleFileBuilder& assets, PreloadData& preload);
void MapPostProcessingShaders(SampleFileBuilder& managers);
}
