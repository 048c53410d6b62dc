// The audio module's engine objects: AudioClip and the AudioSource component, and AudioSettings, which the
// audio module calls by name when a source starts playing. Members forward to the audio module.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine {

class AudioClip final : public Object {
    ZORBEL_CLASS(AudioClip, Object)
    float get_length();
    bool get_ambisonic();
};

class AudioSource final : public Behaviour {
    ZORBEL_CLASS(AudioSource, Behaviour)
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    Ref<AudioClip> get_clip();
    void set_clip(Ref<AudioClip> value);
    void Play() { Play(uint64_t{0}); }
    // The delay is counted in samples at 44100 Hz; a non-zero one is deprecated and warned about.
    void Play(uint64_t delay);
    void Stop();
    bool get_isPlaying();
    void PlayOneShot(Ref<AudioClip> clip) { PlayOneShot(clip, 1.0f); }
    void PlayOneShot(Ref<AudioClip> clip, float volumeScale);
    static void PlayOneShotHelper(Ref<AudioSource> source, Ref<AudioClip> clip, float volumeScale);
    bool get_spatialize() { return get_spatializeInternal(); }
    bool get_spatializeInternal();
    int32_t GetNumExtensionProperties();
    PropertyName ReadExtensionName(int32_t index);
    PropertyName ReadExtensionPropertyName(int32_t index);
    float ReadExtensionPropertyValue(int32_t index);
    void ClearExtensionProperties(PropertyName extensionName);
};

class AudioSettings final : public System::Object {
    ZORBEL_CLASS(AudioSettings, System::Object)
    // Called by the audio module each time a source starts playing.
    static void InvokeOnAudioSourcePlay(Ref<AudioSource> source);
};

void RegisterAudioComponents(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Audio {

// A stored parameter set of a mixer; the mixer moves to it over the given seconds.
class AudioMixerSnapshot final : public Object {
    ZORBEL_CLASS(AudioMixerSnapshot, Object)
    void TransitionTo(float timeToReach);
};

}  // namespace Managed::OrvanEngine::Audio
