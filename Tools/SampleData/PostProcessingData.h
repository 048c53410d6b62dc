#pragma once
// The post-processing stage: the camera-sprite scene whose "Main Camera" carries the post-processing behaviour,
// the moving-hazard manager and the stage's director (which makes the profiles and goes through its phases), with
// the stack's shaders and the image-effect shaders (whose motion-vector shader the camera's motion vectors need).
#include <cstdint>

#include "Tools/SampleData/BootData.h"

class GameObject;

namespace orvan::sample
{
// In level0, after the camera-sprite scene's own objects.
inline constexpr int64_t kPostProcessingScriptAssetLocalID = 80;
inline constexpr int64_t kPostProcessingBehaviourLocalID = 90;
// The hazard manager and the director follow it.

class LevelScripts;

// The stack, the hazard manager that blends its profile and the director, in that component order, at localID
// and the two after it; plain: the director keeps every effect off (and the sprite upright); levelEffects: the
// director's profile turns on vignette, grain, grading and bloom from the start; startView: the debug view the
// profile shows from the start (0: none).
bool AddPostProcessingCameraStack(LevelScripts& scripts, GameObject& camera, int64_t localID, bool plain, bool levelEffects = false,
    int32_t startView = 0);
// The stack's resources file (its shaders, noise and compute program, and the image-effect shaders, whose
// motion-vector shader the camera's motion vectors need) into the data files; and their names in the managers.
bool AddPostProcessingResourcesFile(SampleDataSession& session, DataFiles& files);
void MapPostProcessingStageShaders(SampleFileBuilder& managers);
// plain: the director keeps every effect off and the sprite upright.
DataFiles MakePostProcessingData(SampleDataSession& session, bool plain = false);
}
