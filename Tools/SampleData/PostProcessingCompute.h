#pragma once
// The post-processing stack's exposure histogram: a compute shader asset whose one kernel counts the pixels of
// the half-size image into 64 bins of log2 luminance, for eye adaptation. It holds an OpenGL ES 3.1 kernel only:
// the other devices the player runs on have no compute programs. It is a resource under the path the effect
// loads it by.
#include <cstdint>

class ComputeShader;
class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kPostHistogramComputeLocalID = 167;
// Threads of one group along x and y: the effect dispatches ceil(width / 16) x ceil(height / 16) groups.
inline constexpr int kPostHistogramGroupSize = 16;
inline constexpr int kPostHistogramBins = 64;

// Fills a fresh ComputeShader with the kernel.
void FillPostHistogramCompute(ComputeShader& shader);
bool AddPostProcessingCompute(SampleFileBuilder& assets, PreloadData& preload);
void MapPostProcessingCompute(SampleFileBuilder& managers);
}
