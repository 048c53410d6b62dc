#pragma once
// The level's sound: two tone cues in the resource file next to the scene, their AudioClips, the AudioSource on
// the tap target that the target's pulse plays on every tap, and the camera's ears; in the variant with the audio
// fixtures (the audio player tests' own) also a looping tone one unit to their right, another ahead, and the clip-less
// filter source's constant.
#include <cstdint>
#include <vector>

#include "Game/Mechanics/SampleAudioFilters.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleTones.h"

class AudioClip;
class AudioSource;
class GameObject;

namespace orvan::sample
{
class LevelScripts;
// Below the tap target's pulse script (objects are read in local-ID order, and the loading thread resolves a script's
// reference only to an object already read).
inline constexpr int64_t kLevelTapClipLocalID = 1128;
inline constexpr int64_t kLevelTapSourceLocalID = 1129;
inline constexpr const char* kLevelResourceName = "sharedassets0.resource";
// 880 Hz for a tenth of a second at half scale; the source plays it at volume 0.5.
inline constexpr ToneCue kLevelTapCue{880.0, 4800, 48000, 0.5};
inline constexpr float kLevelTapVolume = 0.5f;
// The camera's listener, and the looping tone's clip, object (and its transform) and source.
inline constexpr int64_t kLevelListenerLocalID = 960;
inline constexpr int64_t kLevelLoopClipLocalID = 961;
inline constexpr int64_t kLevelLoopObjectLocalID = 962;
inline constexpr int64_t kLevelLoopSourceLocalID = 964;
// 480 Hz, a whole number of periods in a tenth of a second, so the loop joins without a click; at a quarter scale,
// played at volume 0.5.
inline constexpr ToneCue kLevelLoopCue{480.0, 4800, 48000, 0.25};
inline constexpr float kLevelLoopVolume = 0.5f;
// A second looping source of the loop cue, four units ahead of the ears: fully 3D, rolled off logarithmically from
// "MinDistance" 1, so it reaches the ears at a quarter of its volume.
inline constexpr int64_t kLevelAheadObjectLocalID = 965;
inline constexpr int64_t kLevelAheadSourceLocalID = 967;
inline constexpr float kLevelAheadDistance = 4.0f;
inline constexpr float kLevelAheadVolume = 0.5f;

// The tap target's filter script, which halves the tap cue.
inline constexpr int64_t kLevelTapFilterLocalID = 1138;
// An audio fixture: a 2D source without a clip beside the camera, playing on awake its object's filter script alone,
// a constant 0.25 on both channels.
inline constexpr int64_t kLevelToneObjectLocalID = 970;
inline constexpr int64_t kLevelToneScriptLocalID = 972;
inline constexpr int64_t kLevelToneSourceLocalID = 973;
inline constexpr float kLevelFilterToneLevel = Game::QuarterLevelTone::Level;

// The clip of a cue whose WAV bytes lie at offset in the level's resource file; null when it could not be made. The
// second form: a clip of frames samples at sampleRate whose WAV file of size bytes lies there.
AudioClip* MakeLevelCueClip(SampleFileBuilder& file, int64_t localID, const char* name, const ToneCue& cue, size_t offset);
AudioClip* MakeLevelClip(SampleFileBuilder& file, int64_t localID, const char* name, uint32_t sampleRate, uint32_t frames,
    size_t offset, size_t size);
// The bytes of the level's resource file: the cues, one after another (the tap cue first).
std::vector<uint8_t> LevelResourceBytes();
// The clip and a 2D source that plays it when asked (not on awake), on the given object; null when either
// could not be made.
AudioSource* AddLevelTapSound(SampleFileBuilder& file, GameObject& target);
// Fully 3D at every distance, logarithmic from distance 1.
void MakeSourceFully3D(AudioSource& source);
// The camera's ears, an AudioListener on it, and the loop cue's clip (the circle's velocity sound plays it too).
void AddLevelListener(SampleFileBuilder& file, GameObject& camera);
// An audio fixture: as the camera's children, two fully 3D sources that loop the loop cue from the start, one unit
// to its right and four units ahead.
void AddLevelListenerTone(SampleFileBuilder& file, GameObject& camera);
// The clip-less source that plays its filter script alone.
void AddLevelFilterTone(SampleFileBuilder& file, LevelScripts& scripts, GameObject& camera);
}
