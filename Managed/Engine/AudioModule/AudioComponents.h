// The audio module's engine objects: AudioClip and the AudioSource and AudioListener components, AudioSettings,
// which the audio module calls by name when a source starts playing, after each of its updates and when its
// configuration changed, and the extension manager. Members forward to the audio module.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::OrvanEngine {

class AudioClip final : public Object {
    ZORBEL_CLASS(AudioClip, Object)
    class PCMReaderCallback final : public System::TypedDelegate<PCMReaderCallback, void, Ref<System::Array<float>>> {
        ZORBEL_CLASS(PCMReaderCallback, System::MulticastDelegate)
    };
    class PCMSetPositionCallback final : public System::TypedDelegate<PCMSetPositionCallback, void, int32_t> {
        ZORBEL_CLASS(PCMSetPositionCallback, System::MulticastDelegate)
    };
    float get_length();
    bool get_ambisonic();
    // Resolved by the audio module with its other scripting classes; each runs its delegate when one is set.
    void InvokePCMReaderCallback_Internal(Ref<System::Array<float>> data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    Ref<PCMReaderCallback> m_PCMReaderCallback;
    Ref<PCMSetPositionCallback> m_PCMSetPositionCallback;
};

class AudioSourceExtension;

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
    // The existing extension of that kind when it is alive; else a new scriptable object of the type, kept when
    // it is a source extension (null is kept and returned otherwise).
    Ref<AudioSourceExtension> AddSpatializerExtension(Ref<System::Type> extensionType);
    Ref<AudioSourceExtension> AddAmbisonicExtension(Ref<System::Type> extensionType);

    Ref<AudioSourceExtension> spatializerExtension;
    Ref<AudioSourceExtension> ambisonicExtension;
};

// What a spatializer or ambisonic decoder attaches to a source; by default it reads every property as 0 and does
// nothing. Its index in the extension manager's update list is -1 while it is not listed.
class AudioSourceExtension : public ScriptableObject {
    ZORBEL_CLASS(AudioSourceExtension, ScriptableObject)
    void ctor() {
        m_ExtensionManagerUpdateIndex = -1;
        ScriptableObject::ctor();
    }
    virtual float ReadExtensionProperty(PropertyName) { return 0.0f; }
    virtual void WriteExtensionProperty(PropertyName, float) {}
    virtual void Play() {}
    virtual void Stop() {}
    virtual void ExtensionUpdate() {}
    void OnDestroy();

    Ref<AudioSource> audioSource;
    int32_t m_ExtensionManagerUpdateIndex;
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

// Where an extension type is found: by its assembly, namespace and name, resolved once.
class AudioExtensionDefinition final : public System::Object {
    ZORBEL_CLASS(AudioExtensionDefinition, System::Object)
    // Null when no such type exists.
    Ref<System::Type> GetExtensionType();

    Ref<System::String> assemblyName;
    Ref<System::String> extensionNamespace;
    Ref<System::String> extensionTypeName;
    Ref<System::Type> extensionType;
};

// A spatializer plug-in's name and the extension that serves it.
class AudioSpatializerExtensionDefinition final : public System::Object {
    ZORBEL_CLASS(AudioSpatializerExtensionDefinition, System::Object)
    PropertyName spatializerName;
    Ref<AudioExtensionDefinition> definition;
};

// An ambisonic decoder plug-in's name and the extension that serves it.
class AudioAmbisonicExtensionDefinition final : public System::Object {
    ZORBEL_CLASS(AudioAmbisonicExtensionDefinition, System::Object)
    PropertyName ambisonicPluginName;
    Ref<AudioExtensionDefinition> definition;
};

// Attaches spatializer and ambisonic-decoder extension objects to sources and listeners by plug-in name, updates
// the started source extensions and stops those whose source no longer plays. Nothing adds definitions in this
// build, so the searches find none.
class AudioExtensionManager final : public System::Object {
    ZORBEL_CLASS(AudioExtensionManager, System::Object)
    using DefinitionList = System::Collections::Generic::List<Ref<AudioSpatializerExtensionDefinition>>;
    using AmbisonicDefinitionList = System::Collections::Generic::List<Ref<AudioAmbisonicExtensionDefinition>>;
    using SourceExtensionList = System::Collections::Generic::List<Ref<AudioSourceExtension>>;

    // The audio module's current listener, or null.
    static Ref<OrvanEngine::Object> GetAudioListener();
    // On the first call only: reads both plug-in names.
    static void RegisterBuiltinDefinitions();
    static void Update();
    static Ref<AudioSourceExtension> AddSpatializerExtension(Ref<AudioSource> source);
    static Ref<AudioSourceExtension> AddAmbisonicDecoderExtension(Ref<AudioSource> source);
    static Ref<AudioListenerExtension> AddSpatializerExtension(Ref<AudioListener> listener);
    static void WriteExtensionProperties(Ref<AudioSourceExtension> extension, Ref<System::String> extensionName);
    static void WriteExtensionProperties(Ref<AudioListenerExtension> extension, Ref<System::String> extensionName);
    static void StartExtension(Ref<AudioSourceExtension> extension);
    static void AddExtensionToManager(Ref<AudioSourceExtension> extension);
    static void RemoveExtensionFromManager(Ref<AudioSourceExtension> extension);

    static Ref<DefinitionList> ListenerSpatializerDefinitions();
    static Ref<DefinitionList> SourceSpatializerDefinitions();
    static Ref<AmbisonicDefinitionList> SourceAmbisonicDefinitions();
    static Ref<SourceExtensionList> SourceExtensionsToUpdate();

    static inline Ref<DefinitionList> m_ListenerSpatializerExtensionDefinitions;
    static inline Ref<DefinitionList> m_SourceSpatializerExtensionDefinitions;
    static inline Ref<AmbisonicDefinitionList> m_SourceAmbisonicDecoderExtensionDefinitions;
    static inline Ref<SourceExtensionList> m_SourceExtensionsToUpdate;
    static inline int32_t m_NextStopIndex = 0;
    static inline bool m_BuiltinDefinitionsRegistered = false;
    static inline PropertyName m_SpatializerName{};
    static inline PropertyName m_SpatializerExtensionName{};
    static inline PropertyName m_ListenerSpatializerExtensionName{};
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
