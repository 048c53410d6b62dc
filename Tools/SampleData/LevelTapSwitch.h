#pragma once
// The level's tap switch: "TapSwitch", below and right of the pulse target, a box collider with a tap behaviour
// whose tap sends its message to its own object and presses it, which plays the sound controller's tap cue (clip 2 at
// 0.3). A cue logger beside it lets its taps through and logs the frame the message arrives on. The script taps it
// once, after the pulse target's cue has ended and before the settings' taps.
#include <cstdint>
#include <string>

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

inline constexpr int64_t kLevelTapSwitchLocalID = 17000;
inline constexpr float kLevelTapSwitchX = 3.8f;
inline constexpr float kLevelTapSwitchY = 5.0f;
inline constexpr uint64_t kLevelTapSwitchTapFrame = 256;
// The tap behaviour's message, which the cue logger answers.
inline constexpr const char* kLevelTapSwitchMessage = "OnTapPressed";

void AddLevelTapSwitch(SampleFileBuilder& scene, LevelScripts& scripts);
// The tap on the switch at kLevelTapSwitchTapFrame, seen through the camera zoomed in to size 8.
std::string LevelTapSwitchInputLines();
}
