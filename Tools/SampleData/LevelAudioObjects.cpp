/*
 * Packs the level's tones into one block of resource bytes and makes the clips, sources and
 * listener that play them. Clips hold no samples here: each records an offset and a size into that
 * block, so the offsets given to the clip makers must agree with the order in which
 * LevelResourceBytes appends. AddLevelListener has to run before AddLevelListenerTone on the same
 * file builder, because it makes the loop clip that the latter finds by local ID. Sources are
 * reset first and configured after.
 */
#include "Tools/SampleData/LevelAudioObjects.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Game/Mechanics/SampleAudioFilters.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelFieldPiece.h"
#include "Tools/SampleData/LevelSoundCues.h"

namespace orvan::sample
{
// The tap cue starts at offset 0 and the loop cue right behind it, at the size of the tap cue's
// WAV. Putting anything before or between them shifts clips whose offsets are worked out
// elsewhere; appending at the end moves nothing.
std::vector<uint8_t> LevelResourceBytes()
{
    std::vector<uint8_t> bytes = ToneWav(kLevelTapCue);
    const std::vector<uint8_t> loop = ToneWav(kLevelLoopCue);
    bytes.insert(bytes.end(), loop.begin(), loop.end());
    const std::vector<uint8_t> cues = LevelSoundCueBytes();
    bytes.insert(bytes.end(), cues.begin(), cues.end());
    const std::vector<uint8_t> field = LevelFieldToneBytes();
    bytes.insert(bytes.end(), field.begin(), field.end());
    return bytes;
}

AudioClip* MakeLevelCueClip(SampleFileBuilder& file, int64_t localID, const char* name, const ToneCue& cue, size_t offset)
{
    // Renders the tone again just to measure it, so the clip's size follows any change to the
    // cue's frames or rate.
    return MakeLevelClip(file, localID, name, cue.sampleRate, cue.frames, offset, ToneWav(cue).size());
}

AudioClip* MakeLevelClip(SampleFileBuilder& file, int64_t localID, const char* name, uint32_t sampleRate, uint32_t frames,
    size_t offset, size_t size)
{
    AudioClip* clip = file.Create<AudioClip>(localID);
    if (clip == nullptr)
        return nullptr;
    clip->SetName(name);
    clip->SetResource({core::string(kLevelResourceName), offset, size});
    clip->SetFrequency(static_cast<int32_t>(sampleRate));
    // One channel and 16 bits are fixed here, so WAV data placed at the offset has to be in that
    // form.
    clip->SetChannels(1);
    clip->SetBitsPerSample(16);
    // Both operands become floats before the division: 4800 frames at 48000 give 0.1 seconds,
    // where integer division would give 0.
    clip->SetLength(static_cast<float>(frames) / static_cast<float>(sampleRate));
    return clip;
}

namespace
{
struct ToneHolder
{
    int64_t objectID;
    int64_t sourceID;
    const char* name;
};

// A fully 3D source at every distance, logarithmic from "MinDistance" 1, looping the clip from the start, on a
// child of the camera at the given local position.
void AddLoopingToneSource(SampleFileBuilder& file, GameObject& camera, AudioClip& clip, const ToneHolder& ids,
                          const Vector3f& localPosition, float volume)
{
    GameObject* holder = MakeLevelObject(file, ids.objectID, ids.name, kUntagged, &camera);
    AudioSource* source = file.Create<AudioSource>(ids.sourceID);
    if (holder == nullptr || source == nullptr)
        return;
    holder->GetTransformPtr<Transform>()->SetLocalPosition(localPosition);
    // Reset comes before the setters, as it would put the defaults back over them. Play on awake
    // keeps its default, so the loop starts by itself.
    source->Reset();
    source->SetAudioClip(&clip);
    source->SetLoop(true);
    source->SetVolume(volume);
    MakeSourceFully3D(*source);
    holder->AppendComponentNoAwake(*source);
}
}

void MakeSourceFully3D(AudioSource& source)
{
    AnimationCurve& blend = source.GetSpatialBlendCurve();
    // With the old keys gone, the single key of value 1 makes the curve constant, whatever the
    // distance.
    blend.RemoveKeys(0, blend.GetKeyCount());
    blend.AddKey(Keyframe(0.0f, 1.0f));
    source.SetRolloffMode(0);
    // Only the minimum changes; the maximum is read back and kept, so call this after Reset.
    source.SetDistances(1.0f, source.GetMaxDistance());
}

AudioSource* AddLevelTapSound(SampleFileBuilder& file, GameObject& target)
{
    AudioClip* clip = MakeLevelCueClip(file, kLevelTapClipLocalID, "TapCue", kLevelTapCue, 0);
    AudioSource* source = file.Create<AudioSource>(kLevelTapSourceLocalID);
    if (clip == nullptr || source == nullptr)
        return nullptr;

    // The reset defaults play in 2D, so the cue reaches both sides at the centre pan whatever the camera does.
    source->Reset();
    source->SetAudioClip(clip);
    // Overrides the reset default, which would sound the cue once as the level starts.
    source->SetPlayOnAwake(false);
    source->SetVolume(kLevelTapVolume);
    target.AppendComponentNoAwake(*source);
    return source;
}

void AddLevelListener(SampleFileBuilder& file, GameObject& camera)
{
    if (AudioListener* listener = file.Create<AudioListener>(kLevelListenerLocalID))
    {
        listener->Reset();
        camera.AppendComponentNoAwake(*listener);
    }
    // Made even when the listener could not be. The result is not checked here;
    // AddLevelListenerTone tests for the clip itself.
    MakeLevelCueClip(file, kLevelLoopClipLocalID, "LoopCue", kLevelLoopCue, ToneWav(kLevelTapCue).size());
}

void AddLevelListenerTone(SampleFileBuilder& file, GameObject& camera)
{
    // The cast gives null for a missing object as well as for one of another type, and then
    // neither tone is added.
    auto* clip = dynamic_cast<AudioClip*>(InstanceIdToObject(file.InstanceIDOf(kLevelLoopClipLocalID)));
    if (clip == nullptr)
        return;
    // At its minimum distance, the one unit to the ears, nothing is rolled off.
    AddLoopingToneSource(file, camera, *clip, {kLevelLoopObjectLocalID, kLevelLoopSourceLocalID, "ToneSource"},
                         Vector3f(1.0f, 0.0f, 0.0f), kLevelLoopVolume);
    // Four units away with a minimum distance of 1, the volume of 0.5 arrives as 0.5 / 4 = 0.125.
    AddLoopingToneSource(file, camera, *clip, {kLevelAheadObjectLocalID, kLevelAheadSourceLocalID, "ToneAhead"},
                         Vector3f(0.0f, 0.0f, kLevelAheadDistance), kLevelAheadVolume);
}

void AddLevelFilterTone(SampleFileBuilder& file, LevelScripts& scripts, GameObject& camera)
{
    GameObject* holder = MakeLevelObject(file, kLevelToneObjectLocalID, "FilterTone", kUntagged, &camera);
    if (holder == nullptr)
        return;
    // The script comes first, so the source finds its filter when it plays on awake.
    scripts.Add(*holder, kLevelToneScriptLocalID, Game::QuarterLevelTone::StaticClass());
    if (AudioSource* source = file.Create<AudioSource>(kLevelToneSourceLocalID))
    {
        // The reset defaults play in 2D, on awake.
        source->Reset();
        // No clip is set, so what is heard comes from the holder's filter script.
        holder->AppendComponentNoAwake(*source);
    }
}
}
