#pragma once
// The level stage's input script ("input.jsonl" beside Data/, the host's JSON-lines events, due before display-link
// frames): a finger that begins on the resting box at frame 30, drags it up and to the right for 30 frames and lifts
// at frame 61; a two-finger spread after the first second; the device tilted right then left (a.x = +-0.8) and
// back; a tap on the pulse target, then one on the tap switch; and, after the first level's end, a tap on the next level's button.
#include <cstdint>
#include <string>

namespace orvan::sample
{
inline constexpr const char* kLevelInputScriptName = "input.jsonl";
// The frames of the finger on the box.
inline constexpr uint64_t kLevelGrabBeginFrame = 30;
inline constexpr uint64_t kLevelGrabEndFrame = 61;
// The tap on the next level's button, once the first level has ended (near frame 252): "Second" starts and plays
// to the end of the run.
inline constexpr uint64_t kLevelNextLevelTapFrame = 300;
// How many frames the player runs the script for.
inline constexpr uint64_t kLevelScriptFrames = 330;
// The frames a run of the script captures and the level's loggers write poses at: every 30th, and the one after
// the tap on the pulse target (the finger lifts at 242; the game hears the tap on its frame 244), while the target is still shrunk.
inline constexpr int32_t kLevelPulseFrame = 245;
// Frame 197 shows the goal's message on the message panel, between the goal and the script's tap that closes it.
inline constexpr int32_t kLevelGoalMessageFrame = 197;
inline constexpr int32_t kLevelCaptureFrames[] = {30, 60, 90, 120, 150, 180, kLevelGoalMessageFrame, 210, 240, kLevelPulseFrame, 270, 300, 330};
// Those frames as --host-capture-frames takes them: "30,60,...".
std::string LevelCaptureFrameList();

std::string LevelInputScript();
}
