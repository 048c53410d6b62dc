#pragma once
// The level's camera rig: "CameraRig" under the game root at its origin holds the main camera (at its own local
// (0, 0, -10)) and the camera shaker, which sets the rig's local pose and so never meets what the flow and the pinch
// zoom do to the camera itself. Its logger writes the rig's pose at the shake's frames. The shaker's test key F has
// its own script line, for after the level's play and the text controls' lines (appended to its input script, as
// those are): the play's own lines end by frame 300, where other plays append theirs.
#include <cstdint>
#include <string>

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

inline constexpr int64_t kLevelCameraRigLocalID = 13600;
inline constexpr uint64_t kLevelShakeKeyFrame = 390;
// Before the key, inside the shake (two seconds long) and after it has died out.
inline constexpr int32_t kLevelShakePoseFrames[] = {388, 400, 410, 470};

void AddLevelCameraRig(SampleFileBuilder& scene, LevelScripts& scripts);
// The key F at kLevelShakeKeyFrame.
std::string LevelCameraShakeInputLines();
}
