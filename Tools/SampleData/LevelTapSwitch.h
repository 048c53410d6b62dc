#pragma once
// The level's tap switch: "TapSwitch", right of the render probe's quad, a teal box with a box collider and a tap
// behaviour whose tap sends its message to its own object and presses it, which plays the sound controller's tap cue
// (clip 2 at 0.3). A cue logger beside it lets its taps through and logs the frame the message arrives on. The script taps it
// once, after the pulse target's cue has ended and before the settings' taps.
#include <cstdint>
#include <string>

#include "Tools/SampleData/LevelSpriteShapes.h"

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;
class LevelSprites;

inline constexpr int64_t kLevelTapSwitchLocalID = 17000;
inline constexpr float kLevelTapSwitchX = 3.95f;
inline constexpr float kLevelTapSwitchY = 3.0f;
inline constexpr uint64_t kLevelTapSwitchTapFrame = 256;
// Its look, in a colour no other look has; the press shrinks it for a tenth of a second.
inline constexpr LevelSpriteLook kLevelTapSwitchLook{LevelShape::Box, 0.8f, 0.8f, {20, 150, 120, 255}};
// The tap behaviour's message, which the cue logger answers.
inline constexpr const char* kLevelTapSwitchMessage = "OnTapPressed";

void AddLevelTapSwitch(SampleFileBuilder& scene, LevelScripts& scripts, LevelSprites& sprites);
// The tap on the switch at kLevelTapSwitchTapFrame, seen through the camera zoomed in to size 8.
std::string LevelTapSwitchInputLines();
}
