#pragma once
// The level's mixer: a master group with a "Taps" group under it that the tap target's source plays into, four
// snapshots ("Open" with every volume at 0 dB, the start one; "Muffled" with the taps at -12 dB; "Title" and
// "Bright" like "Open"), the game's snapshot switch on the tap target holding the first two, and the game's sound
// controller on its own object (see LevelSoundCues.h). At the start snapshot the cue passes the mixer unchanged.
#include <cstdint>

#include "Tools/SampleData/LevelData.h"

class AudioSource;

namespace orvan::sample
{
// Below the scripts that hold the snapshots, since a script's reference resolves only to an object already read.
inline constexpr int64_t kLevelMixerLocalID = 900;
inline constexpr int64_t kLevelMixerMasterLocalID = 901;
inline constexpr int64_t kLevelMixerTapsLocalID = 902;
inline constexpr int64_t kLevelMixerOpenLocalID = 903;
inline constexpr int64_t kLevelMixerMuffledLocalID = 904;
inline constexpr int64_t kLevelMixerTitleLocalID = 905;
inline constexpr int64_t kLevelMixerBrightLocalID = 906;
inline constexpr float kLevelMixerMuffledTapsDecibels = -12.0f;

// The mixer objects, the source routed into "Taps", the switch on the source's object at switchLocalID and the sound
// controller.
void AddLevelMixer(SampleFileBuilder& file, LevelScripts& scripts, AudioSource& tapSource, int64_t switchLocalID);
}
