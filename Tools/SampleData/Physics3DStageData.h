#pragma once
// The physics3d stage: the boot data with the project's 3D physics settings in global manager slot 9 (gravity
// (0, -4.9, 0), bounce threshold 3, the multi-box broadphase over the default bounds in 8 subdivisions), a first
// scene with the "Main Camera" of the camera-sprite stage (no sprite, so nothing waits for a texture upload when
// the scene goes) and a FrameSceneLoader on "SceneLoader" that loads the second scene, "level1" (one "Root"
// object), on frame 30.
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
// Local IDs in level0: the camera's game object, transform and camera, its environment, then the loader.
inline constexpr int64_t kPhysics3DCameraLocalID = 1;
inline constexpr int64_t kPhysics3DRenderSettingsLocalID = 4;
inline constexpr int64_t kPhysics3DLightmapSettingsLocalID = 5;
inline constexpr int64_t kPhysics3DLoaderLocalID = 100;

// The stage's settings on a newly made manager; the other fields keep their defaults.
void FillPhysics3DStageSettings(PhysicsManager& settings);

DataFiles MakePhysics3DStageData(SampleDataSession& session);
}
