#include "Tools/SampleData/LevelAudioObjects.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Objects/GameObject.h"

namespace orvan::sample
{
std::vector<uint8_t> LevelResourceBytes()
{
    return ToneWav(kLevelTapCue);
}

AudioSource* AddLevelTapSound(SampleFileBuilder& file, GameObject& target)
{
    AudioClip* clip = file.Create<AudioClip>(kLevelTapClipLocalID);
    AudioSource* source = file.Create<AudioSource>(kLevelTapSourceLocalID);
    if (clip == nullptr || source == nullptr)
        return nullptr;
    const std::vector<uint8_t> bytes = ToneWav(kLevelTapCue);
    clip->SetName("TapCue");
    clip->SetResource({core::string(kLevelResourceName), 0, bytes.size()});
    clip->SetFrequency(static_cast<int32_t>(kLevelTapCue.sampleRate));
    clip->SetChannels(1);
    clip->SetBitsPerSample(16);
    clip->SetLength(static_cast<float>(kLevelTapCue.frames) / kLevelTapCue.sampleRate);

    // The reset defaults play in 2D, so the cue reaches both sides at the centre pan whatever the camera does.
    source->Reset();
    source->SetAudioClip(clip);
    source->SetPlayOnAwake(false);
    source->SetVolume(kLevelTapVolume);
    target.AppendComponentNoAwake(*source);
    return source;
}
}
