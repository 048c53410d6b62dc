#pragma once
// The shaders of the post-processing effects that read the camera's depth, motion vectors or G-buffer, GLSL ES
// 3.00, as assets of the global managers' file: ambient occlusion (its estimate, blurs and composites, and the copy
// it composites over), depth of field, motion blur and the plain copy it starts from, screen-space reflection and
// deferred fog.
#include <cstdint>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

// In globalgamemanagers.assets, after the histogram program.
inline constexpr int64_t kPostOcclusionBlitShaderLocalID = 168;
inline constexpr int64_t kPostOcclusionShaderLocalID = 169;
inline constexpr int64_t kPostDepthOfFieldShaderLocalID = 170;
inline constexpr int64_t kPostMotionBlurShaderLocalID = 171;
inline constexpr int64_t kPostCopyShaderLocalID = 172;
inline constexpr int64_t kPostReflectionShaderLocalID = 173;
inline constexpr int64_t kPostFogShaderLocalID = 174;

bool AddPostProcessingDepthShaders(SampleFileBuilder& assets, PreloadData& preload);
void MapPostProcessingDepthShaders(SampleFileBuilder& managers);
}
