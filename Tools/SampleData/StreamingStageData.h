#pragma once
// The streaming stage: the camera-sprite scene with a quad far beyond the sprite that draws a 64 x 64 texture
// whose full mip chain lies in the scene's resource file and streams its mips. The starting quality level does not
// stream; the level below it is the same with streaming within a budget smaller than the scene's textures. Scripts on
// the "Main Camera" switch to that level on kStreamingOnFrame (the texture goes down to its coarsest allowed level)
// and back on kStreamingOffFrame (the texture comes back at its full size).
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
inline constexpr const char* kStreamingStageName = "streaming";
inline constexpr const char* kStreamingResourceName = "level0.resS";
inline constexpr int32_t kStreamingTextureSize = 64;
inline constexpr int32_t kStreamingTextureLevels = 7;
// The quad's distance in front of the camera: far enough that the cameras need only a coarser level.
inline constexpr float kStreamingQuadDistance = 200.0f;
inline constexpr float kStreamingBudgetMegabytes = 0.01f;
inline constexpr int32_t kStreamingOnFrame = 3;
inline constexpr int32_t kStreamingOffFrame = 9;

DataFiles MakeStreamingStageData(SampleDataSession& session);
}
