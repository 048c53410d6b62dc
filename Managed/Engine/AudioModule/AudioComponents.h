// The audio module's engine objects: AudioClip and the AudioSource and AudioListener components, AudioSettings,
// which the audio module calls by name when a source starts playing, after each of its updates and when its
// configuration changed, and the extension manager. Members forward to the audio module.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Delegate.h"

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

class AudioListenerExtension;

class AudioListener final : public Behaviour {
    ZORBEL_CLASS(AudioListener, Behaviour)
    // The listener's spatializer extension when it is alive; else a new scriptable object of the type, kept when
    // it is a listener extension (null is kept and returned otherwise).
    Ref<AudioListenerExtension> AddExtension(Ref<System::Type> extensionType);
    int32_t GetNumExtensionProperties();
    PropertyName ReadExtensionName(int32_t index);
    PropertyName ReadExtensionPropertyName(int32_t index);
    float ReadExtensionPropertyValue(int32_t index);
    void ClearExtensionProperties(PropertyName extensionName);

    Ref<AudioListenerExtension> spatializerExtension;
};

// What a spatializer attaches to a listener; by default it reads every property as 0 and does nothing.
class AudioListenerExtension : public ScriptableObject {
    ZORBEL_CLASS(AudioListenerExtension, ScriptableObject)
    virtual float ReadExtensionProperty(PropertyName) { return 0.0f; }
    virtual void WriteExtensionProperty(PropertyName, float) {}
    virtual void ExtensionUpdate() {}

    Ref<AudioListener> audioListener;
};

class AudioSettings final : public System::Object {
    ZORBEL_CLASS(AudioSettings, System::Object)
    // True when the output device changed.
    class AudioConfigurationChangeHandler final : public System::TypedDelegate<AudioConfigurationChangeHandler, void, bool> {
        ZORBEL_CLASS(AudioConfigurationChangeHandler, System::MulticastDelegate)
    };
    static Ref<System::String> GetSpatializerPluginName();
    static Ref<System::String> GetAmbisonicDecoderPluginName();
    static void add_OnAudioConfigurationChanged(Ref<AudioConfigurationChangeHandler> value);
    static void remove_OnAudioConfigurationChanged(Ref<AudioConfigurationChangeHandler> value);
    // Called by the audio module each time a source starts playing.
    static void InvokeOnAudioSourcePlay(Ref<AudioSource> source);
    // Called by the audio module when its device or configuration changed: raises OnAudioConfigurationChanged.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
    // Called by the audio module at the end of each of its updates.
    static void InvokeOnAudioManagerUpdate();

    static inline Ref<AudioConfigurationChangeHandler> OnAudioConfigurationChanged;
};

// Attaches spatializer extension objects to sources and listeners by plug-in name. No definitions are registered
// in this build, so it finds none; the update still runs its steps.
class AudioExtensionManager final : public System::Object {
    ZORBEL_CLASS(AudioExtensionManager, System::Object)
    // The audio module's current listener, or null.
    static Ref<OrvanEngine::Object> GetAudioListener();
    // On the first call only: reads both plug-in names.
    static void RegisterBuiltinDefinitions();
    static void Update();

    static inline bool m_BuiltinDefinitionsRegistered = false;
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
