#pragma once
// The level's sound: one tone cue in the resource file next to the scene, its AudioClip, and the AudioSource on
// the tap target that the target's pulse plays on every tap.
#include <cstdint>
#include <vector>

#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleTones.h"

class AudioSource;
class GameObject;

namespace orvan::sample
{
// Below the tap target's pulse script (objects are read in local-ID order, and the loading thread resolves a script's
// reference only to an object already read).
inline constexpr int64_t kLevelTapClipLocalID = 1128;
inline constexpr int64_t kLevelTapSourceLocalID = 1129;
inline constexpr const char* kLevelResourceName = "sharedassets0.resource";
// 880 Hz for a tenth of a second at half scale; the source plays it at volume 0.5.
inline constexpr ToneCue kLevelTapCue{880.0, 4800, 48000, 0.5};
inline constexpr float kLevelTapVolume = 0.5f;

// The bytes of the level's resource file: the cues, one after another.
std::vector<uint8_t> LevelResourceBytes();
// The clip and a 2D source that plays it when asked (not on awake), on the given object; null when either
// could not be made.
AudioSource* AddLevelTapSound(SampleFileBuilder& file, GameObject& target);
}
