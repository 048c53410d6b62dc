#pragma once
// The post-processing stack's own shaders, GLSL ES 3.00, as assets of the global managers' file: the combined
// pass, edge smoothing, temporal smoothing (two resolve passes into two targets and a history seed) and the
// debug views (depth, normals, motion background, motion image, motion arrows), the grain tile, the grading
// cube's generator and bloom.
#include <cstdint>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

// In globalgamemanagers.assets, after the image-effect shaders.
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
