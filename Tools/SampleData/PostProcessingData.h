#pragma once
// The post-processing stage: the camera-sprite scene whose "Main Camera" carries the post-processing behaviour,
// the moving-hazard manager and the stage's director (which makes the profiles and goes through its phases), with
// the stack's shaders and the image-effect shaders (whose motion-vector shader the camera's motion vectors need).
#include <cstdint>

#include "Tools/SampleData/BootData.h"

namespace orvan::sample
{
// In level0, after the camera-sprite scene's own objects.
inline constexpr int64_t kPostProcessingScriptAssetLocalID = 80;
inline constexpr int64_t kPostProcessingBehaviourLocalID = 90;
inline constexpr int64_t kPostProcessingHazardManagerLocalID = 91;
inline constexpr int64_t kPostProcessingDirectorLocalID = 92;

// plain: the director keeps every effect off and the sprite upright.
DataFiles MakePostProcessingData(SampleDataSession& session, bool plain = false);
}
