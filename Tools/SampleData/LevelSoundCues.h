#pragma once
// The game's sound controller in the level: its own "Sounds" object under the game root with a 2D source that plays
// into the level mixer's master group, nine cue clips of distinct pitch, three cycle clips (the first three cues)
// and the mixer's four snapshots. The cues follow the other cues in the level's resource file.
#include <cstdint>
#include <vector>

#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleTones.h"

class AudioMixerSnapshot;
class GameObject;

namespace orvan::sample
{
class LevelScripts;

// Above the mixer (its snapshots and groups) and below nothing that refers to them.
inline constexpr int64_t kLevelSoundsLocalID = 920;
inline constexpr int64_t kLevelSoundsSourceLocalID = 922;
inline constexpr int64_t kLevelSoundCueClipLocalID = 923;    // nine, one after another
inline constexpr int64_t kLevelSoundsControllerLocalID = 935;
inline constexpr int kLevelSoundCueCount = 9;
inline constexpr float kLevelSoundsVolume = 0.5f;
// Cue n (1 to 9) is a tenth of a second at 200 + 100 n Hz, a whole number of periods, at half scale.
ToneCue LevelSoundCue(int n);
// The nine cues' WAV files one after another, cue 1 first.
std::vector<uint8_t> LevelSoundCueBytes();

struct LevelMixerSnapshots
{
    AudioMixerSnapshot* a = nullptr;
    AudioMixerSnapshot* b = nullptr;
    AudioMixerSnapshot* c = nullptr;
    AudioMixerSnapshot* d = nullptr;
};

// The cues start at cueOffset in the level's resource file.
void AddLevelSoundController(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, int32_t masterGroupID,
    const LevelMixerSnapshots& snapshots, size_t cueOffset);
}
