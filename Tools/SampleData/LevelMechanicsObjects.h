#pragma once
// The level's play mechanics in the scene: the pinch zoom and a pose logger on the main camera, the screen-edge
// box, one touch grab with two finger slots on layer 0, a ball pushed by tilt, a tap target that pulses, and
// loggers on the bodies a replay compares (their 2D messages, and their poses at kLevelPoseFrame). The ball and the
// target draw sprites of their own.
#include <cstdint>

#include "Tools/SampleData/LevelData.h"
#include "Zorbel/Corlib/Array.h"

namespace orvan::sample
{
class LevelSprites;

inline constexpr int64_t kLevelEdgesLocalID = 1100;
inline constexpr int64_t kLevelGrabLocalID = 1110;
inline constexpr int64_t kLevelTiltBodyLocalID = 1120;
inline constexpr int64_t kLevelPulseTargetLocalID = 1130;
// Where the ball and the tap target start, in world units.
inline constexpr float kLevelTiltBodyX = 1.5f;
inline constexpr float kLevelTiltBodyY = 3.0f;
inline constexpr float kLevelPulseTargetX = 3.0f;
inline constexpr float kLevelPulseTargetY = 6.0f;
// The frame whose poses and camera size the loggers write.
inline constexpr int32_t kLevelPoseFrame = 300;

// The frames the level's loggers log poses at with their numbers (the captured frames).
zorbel::Ref<Managed::System::Array<int32_t>> LevelPoseFrames();

void AddLevelMechanicsObjects(SampleFileBuilder& file, LevelScripts& scripts, GameObject& camera, LevelSprites& sprites);
}
