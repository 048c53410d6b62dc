/*
 * Makes the nine tone cues, both as WAV bytes for the level's resource file and as clips that
 * point into those bytes, and hands the clips to a sound controller. Bytes and clips both come
 * from LevelSoundCue, which keeps their sizes and offsets in agreement. The caller has to place
 * the result of LevelSoundCueBytes at the same cueOffset it passes to AddLevelSoundController.
 */
#include "Tools/SampleData/LevelSoundCues.h"

#include "Game/Framework/SoundController.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Tools/SampleData/LevelAudioObjects.h"
#include "Tools/SampleData/LevelData.h"

namespace orvan::sample
{
ToneCue LevelSoundCue(int n)
{
    // At 4800 frames of 48000 a second, cue n holds 20 + 10 n periods: 30 for cue 1 at 300 Hz, 110
    // for cue 9 at 1100 Hz. Another frame count could cut a period short.
    return ToneCue{200.0 + 100.0 * n, 4800, 48000, 0.5};
}

std::vector<uint8_t> LevelSoundCueBytes()
{
    std::vector<uint8_t> bytes;
    for (int n = 1; n <= kLevelSoundCueCount; ++n)
    {
        const std::vector<uint8_t> cue = ToneWav(LevelSoundCue(n));
        bytes.insert(bytes.end(), cue.begin(), cue.end());
    }
    return bytes;
}

namespace
{
template<class T>
zorbel::Ref<T> WrappedCueObject(Object& object)
{
    // Gives the managed reference that script fields hold for a native object, cast to the field's
    // type.
    return zorbel::As<T>(zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(&object))));
}
}

void AddLevelSoundController(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, int32_t masterGroupID,
    const LevelMixerSnapshots& snapshots, size_t cueOffset)
{
    using Managed::OrvanEngine::AudioClip;
    // Inside this function plain AudioClip is the managed class, so the native one is written
    // ::AudioClip.
    zorbel::Ref<AudioClip> clips[kLevelSoundCueCount];
    for (int n = 1; n <= kLevelSoundCueCount; ++n)
    {
        ::AudioClip* clip = file.Create<::AudioClip>(kLevelSoundCueClipLocalID + n - 1);
        if (clip == nullptr)
            return;
        const ToneCue cue = LevelSoundCue(n);
        const size_t size = ToneWav(cue).size();
        clip->SetName(("Cue" + std::to_string(n)).c_str());
        // The offset counts n - 1 cues of this cue's size, so cue 3 starts at cueOffset + 2 *
        // size. This holds only while all cues have equal WAV sizes; cues of different lengths
        // would need a running sum.
        clip->SetResource({core::string(kLevelResourceName), cueOffset + size * (n - 1), size});
        clip->SetFrequency(static_cast<int32_t>(cue.sampleRate));
        clip->SetChannels(1);
        clip->SetBitsPerSample(16);
        // The length is in seconds: 4800 / 48000 = 0.1.
        clip->SetLength(static_cast<float>(cue.frames) / cue.sampleRate);
        clips[n - 1] = WrappedCueObject<AudioClip>(*clip);
    }
    GameObject* holder = MakeLevelObject(file, kLevelSoundsLocalID, "Sounds", kUntagged, &root);
    AudioSource* source = file.Create<AudioSource>(kLevelSoundsSourceLocalID);
    if (holder == nullptr || source == nullptr)
        return;
    // The reset defaults play in 2D, so every cue reaches both sides at the centre pan.
    source->Reset();
    source->SetPlayOnAwake(false);
    source->SetVolume(kLevelSoundsVolume);
    source->SetOutputAudioMixerGroup(masterGroupID);
    holder->AppendComponentNoAwake(*source);
    auto* controller = dynamic_cast<Game::SoundController*>(static_cast<Managed::System::Object*>(
        scripts.Add(*holder, kLevelSoundsControllerLocalID, Game::SoundController::StaticClass())));
    if (controller == nullptr)
        return;
    // The order ties cue n to field n. The loop below runs to kLevelSoundCueCount, so a larger
    // count needs more entries here.
    zorbel::Ref<AudioClip>* fields[] = {&controller->clip1, &controller->clip2, &controller->clip3, &controller->clip4,
        &controller->clip5, &controller->clip6, &controller->clip7, &controller->clip8, &controller->clip9};
    for (int i = 0; i < kLevelSoundCueCount; ++i)
        *fields[i] = clips[i];
    controller->cycleClips = Managed::System::Array<zorbel::Ref<AudioClip>>::New(3);
    for (int i = 0; i < 3; ++i)
        (*controller->cycleClips)[i] = clips[i];
    using Managed::OrvanEngine::Audio::AudioMixerSnapshot;
    // A snapshot the caller left null keeps its controller field as it was, and the others are
    // still set.
    if (snapshots.a != nullptr)
        controller->snapshotA = WrappedCueObject<AudioMixerSnapshot>(*snapshots.a);
    if (snapshots.b != nullptr)
        controller->snapshotB = WrappedCueObject<AudioMixerSnapshot>(*snapshots.b);
    if (snapshots.c != nullptr)
        controller->snapshotC = WrappedCueObject<AudioMixerSnapshot>(*snapshots.c);
    if (snapshots.d != nullptr)
        controller->snapshotD = WrappedCueObject<AudioMixerSnapshot>(*snapshots.d);
}
}
