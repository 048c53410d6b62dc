#pragma once
// The level's play mechanics in the scene: the pinch zoom and a pose logger on the main camera, the screen-edge
// box, one touch grab with two finger slots on layer 0, a ball pushed by tilt that plays a flipbook of four looks
// once, a tap target that pulses, and
// loggers on the bodies a replay compares (their 2D messages, and their poses at kLevelPoseFrame). The ball and the
// target draw sprites of their own.
#include <cstdint>

#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelSprites.h"
#include "Zorbel/Corlib/Array.h"

namespace orvan::sample
{
class LevelSprites;

inline constexpr int64_t kLevelEdgesLocalID = 1100;
inline constexpr int64_t kLevelGrabLocalID = 1110;
inline constexpr int64_t kLevelTiltBodyLocalID = 1120;
inline constexpr int64_t kLevelPulseTargetLocalID = 1130;
// The ball's flipbook script, after its own components.
inline constexpr int64_t kLevelTiltFlipbookLocalID = kLevelTiltBodyLocalID + 7;
// Where the ball and the tap target start, in world units.
inline constexpr float kLevelTiltBodyX = 1.5f;
inline constexpr float kLevelTiltBodyY = 3.0f;
inline constexpr float kLevelPulseTargetX = 3.0f;
inline constexpr float kLevelPulseTargetY = 6.0f;
// The ball's flipbook: each look shows once the seconds up to it have run out (at the script's 30 frames a second:
// frames 7, 45, 75 and 105, each midway between two captured frames, before the speed buttons change the time
// scale); its first look is the ball's own.
struct TiltBallFrame
{
    const char* name;
    LevelSpriteLook look;
    float seconds;
};
inline constexpr TiltBallFrame kTiltBallFrames[] = {{"TiltBall", looks::kTiltBall, 0.25f},
    {"TiltBallOrange", looks::kTiltBallOrange, 1.25f}, {"TiltBallYellow", looks::kTiltBallYellow, 1.0f},
    {"TiltBallBlue", looks::kTiltBallBlue, 1.0f}};

// The frame whose poses and camera size the loggers write.
inline constexpr int32_t kLevelPoseFrame = 300;

// The frames the level's loggers log poses at with their numbers (the captured frames).
zorbel::Ref<Managed::System::Array<int32_t>> LevelPoseFrames();

void AddLevelMechanicsObjects(SampleFileBuilder& file, LevelScripts& scripts, GameObject& camera, LevelSprites& sprites);
}
