#pragma once
// The physics3d stage: the camera-sprite stage with the project's 3D physics settings in global manager slot 9
// (gravity (0, -4.9, 0), bounce threshold 3, the multi-box broadphase over the default bounds in 8 subdivisions)
// and a second scene, "level1" (one "Root" object), that a FrameSceneLoader on "SceneLoader" loads on frame 30.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

class PhysicsManager;

namespace orvan::sample
{
inline constexpr float kPhysics3DStageGravityY = -4.9f;
inline constexpr float kPhysics3DStageBounceThreshold = 3.0f;
inline constexpr int32_t kPhysics3DStageBroadphase = 1;
inline constexpr int32_t kPhysics3DStageSubdivisions = 8;
// The frame whose update loads the second scene, and that scene's build index.
inline constexpr int32_t kPhysics3DStageLoadFrame = 30;
inline constexpr int32_t kPhysics3DStageSecondScene = 1;
inline constexpr const char* kPhysics3DStageSecondScenePath = "Assets/Scenes/Physics3DSecond.scene";
inline constexpr int64_t kPhysics3DLoaderLocalID = 100;

// The stage's settings on a newly made manager; the other fields keep their defaults.
void FillPhysics3DStageSettings(PhysicsManager& settings);

DataFiles MakePhysics3DStageData(SampleDataSession& session);
}
