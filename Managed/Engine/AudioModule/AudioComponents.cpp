#include "Managed/Engine/AudioModule/AudioComponents.h"

#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

namespace {
// An extension-property name read through the named call into a zeroed name.
template <zorbel::FixedName Name>
PropertyName ReadNameCall(Obj self, int32_t index) {
    PropertyName name{};
    zorbel::InternalCall<Name, void(Obj, int32_t, Out)>::Get()(self, index, &name);
    return name;
}
}  // namespace

float AudioClip::get_length() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.AudioClip::get_length()")(this); }
bool AudioClip::get_ambisonic() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.AudioClip::get_ambisonic()")(this); }

float AudioSource::get_volume() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.AudioSource::get_volume()")(this); }
void AudioSource::set_volume(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.AudioSource::set_volume(System.Single)")(this, value);
}
float AudioSource::get_pitch() { return ZORBEL_ICALL(float(Obj), "OrvanEngine.AudioSource::get_pitch()")(this); }
void AudioSource::set_pitch(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.AudioSource::set_pitch(System.Single)")(this, value);
}
Ref<AudioClip> AudioSource::get_clip() {
    return Result<AudioClip>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.AudioSource::get_clip()")(this));
}
void AudioSource::set_clip(Ref<AudioClip> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.AudioSource::set_clip(OrvanEngine.AudioClip)")(this, Raw(value));
}
void AudioSource::Play(uint64_t delay) {
    ZORBEL_ICALL(void(Obj, uint64_t), "OrvanEngine.AudioSource::Play(System.UInt64)")(this, delay);
}
void AudioSource::Stop() { ZORBEL_ICALL(void(Obj), "OrvanEngine.AudioSource::Stop()")(this); }
bool AudioSource::get_isPlaying() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.AudioSource::get_isPlaying()")(this); }

void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale) {
    // An ambisonic clip would get its decoder extension here; no extension definitions exist in this build.
    PlayOneShotHelper(this, clip, volumeScale);
}
void AudioSource::PlayOneShotHelper(Ref<AudioSource> source, Ref<AudioClip> clip, float volumeScale) {
    ZORBEL_ICALL(void(Obj, Obj, float),
                 "OrvanEngine.AudioSource::PlayOneShotHelper(OrvanEngine.AudioSource,OrvanEngine.AudioClip,System.Single)")(
        Raw(source), Raw(clip), volumeScale);
}
bool AudioSource::get_spatializeInternal() {
    return ZORBEL_ICALL(bool(Obj), "OrvanEngine.AudioSource::get_spatializeInternal()")(this);
}
int32_t AudioSource::GetNumExtensionProperties() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.AudioSource::GetNumExtensionProperties()")(this);
}
PropertyName AudioSource::ReadExtensionName(int32_t index) {
    return ReadNameCall<"OrvanEngine.AudioSource::INTERNAL_CALL_ReadExtensionName(OrvanEngine.AudioSource,System.Int32,OrvanEngine.PropertyName&)">(
        this, index);
}
PropertyName AudioSource::ReadExtensionPropertyName(int32_t index) {
    return ReadNameCall<
        "OrvanEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName(OrvanEngine.AudioSource,System.Int32,OrvanEngine.PropertyName&)">(
        this, index);
}
float AudioSource::ReadExtensionPropertyValue(int32_t index) {
    return ZORBEL_ICALL(float(Obj, int32_t), "OrvanEngine.AudioSource::ReadExtensionPropertyValue(System.Int32)")(this, index);
}
void AudioSource::ClearExtensionProperties(PropertyName extensionName) {
    ZORBEL_ICALL(void(Obj, In),
                 "OrvanEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties(OrvanEngine.AudioSource,OrvanEngine.PropertyName&)")(
        this, &extensionName);
}

void AudioSettings::InvokeOnAudioSourcePlay(Ref<AudioSource> source) {
    // The spatializer and ambisonic extensions are looked up by plug-in name among the registered extension
    // definitions; this build registers none, so nothing is attached. A null source still raises.
    if (zorbel::IsNull(source)) zorbel::RaiseNullReference();
    if (source->get_spatializeInternal()) return;
}

Ref<AudioListenerExtension> AudioListener::AddExtension(Ref<System::Type> extensionType) {
    if (!EngineObjectIsAlive(spatializerExtension.Object()))
        spatializerExtension = zorbel::As<AudioListenerExtension>(Ref<System::Object>(ScriptableObject::CreateInstance(extensionType)));
    return spatializerExtension;
}
int32_t AudioListener::GetNumExtensionProperties() {
    return ZORBEL_ICALL(int32_t(Obj), "OrvanEngine.AudioListener::GetNumExtensionProperties()")(this);
}
PropertyName AudioListener::ReadExtensionName(int32_t index) {
    return ReadNameCall<
        "OrvanEngine.AudioListener::INTERNAL_CALL_ReadExtensionName(OrvanEngine.AudioListener,System.Int32,OrvanEngine.PropertyName&)">(
        this, index);
}
PropertyName AudioListener::ReadExtensionPropertyName(int32_t index) {
    return ReadNameCall<
        "OrvanEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName(OrvanEngine.AudioListener,System.Int32,OrvanEngine.PropertyName&)">(
        this, index);
}
float AudioListener::ReadExtensionPropertyValue(int32_t index) {
    return ZORBEL_ICALL(float(Obj, int32_t), "OrvanEngine.AudioListener::ReadExtensionPropertyValue(System.Int32)")(this, index);
}
void AudioListener::ClearExtensionProperties(PropertyName extensionName) {
    ZORBEL_ICALL(void(Obj, In),
                 "OrvanEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties(OrvanEngine.AudioListener,OrvanEngine.PropertyName&)")(
        this, &extensionName);
}

Ref<System::String> AudioSettings::GetSpatializerPluginName() {
    return Ref<System::String>(ZORBEL_ICALL(Str(), "OrvanEngine.AudioSettings::GetSpatializerPluginName()")());
}
Ref<System::String> AudioSettings::GetAmbisonicDecoderPluginName() {
    return Ref<System::String>(ZORBEL_ICALL(Str(), "OrvanEngine.AudioSettings::GetAmbisonicDecoderPluginName()")());
}
void AudioSettings::add_OnAudioConfigurationChanged(Ref<AudioConfigurationChangeHandler> value) {
    Events::AddToDelegateField(OnAudioConfigurationChanged, value);
}
void AudioSettings::remove_OnAudioConfigurationChanged(Ref<AudioConfigurationChangeHandler> value) {
    Events::RemoveFromDelegateField(OnAudioConfigurationChanged, value);
}
void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged) {
    if (Ref<AudioConfigurationChangeHandler> handlers = Events::ReadDelegateField(OnAudioConfigurationChanged); !IsNull(handlers))
        handlers->Invoke(deviceWasChanged);
}
void AudioSettings::InvokeOnAudioManagerUpdate() { AudioExtensionManager::Update(); }

Ref<OrvanEngine::Object> AudioExtensionManager::GetAudioListener() {
    return Result<OrvanEngine::Object>(ZORBEL_ICALL(Obj(), "OrvanEngine.AudioExtensionManager::GetAudioListener()")());
}
void AudioExtensionManager::RegisterBuiltinDefinitions() {
    if (m_BuiltinDefinitionsRegistered) return;
    AudioSettings::GetSpatializerPluginName();
    AudioSettings::GetAmbisonicDecoderPluginName();
    m_BuiltinDefinitionsRegistered = true;
}
void AudioExtensionManager::Update() {
    RegisterBuiltinDefinitions();
    // The current listener would get its spatializer extension here; no listener definitions exist to make one,
    // and no source extension is ever started, so there is nothing to update or stop.
    GetAudioListener();
}

ZORBEL_CLASS_BEGIN(AudioClip, "OrvanEngine", "AudioClip", AudioModuleImage)
    ZORBEL_METHOD(get_length, zorbel::kPublic)
    ZORBEL_METHOD(get_ambisonic, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioSource, "OrvanEngine", "AudioSource", AudioModuleImage)
    ZORBEL_METHOD(get_volume, zorbel::kPublic)
    ZORBEL_METHOD(set_volume, zorbel::kPublic)
    ZORBEL_METHOD(get_pitch, zorbel::kPublic)
    ZORBEL_METHOD(set_pitch, zorbel::kPublic)
    ZORBEL_METHOD(get_clip, zorbel::kPublic)
    ZORBEL_METHOD(set_clip, zorbel::kPublic)
    ZORBEL_METHOD_SIG(Play, void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Play, void (Self::*)(uint64_t), zorbel::kPublic)
    ZORBEL_METHOD(Stop, zorbel::kPublic)
    ZORBEL_METHOD(get_isPlaying, zorbel::kPublic)
    ZORBEL_METHOD_SIG(PlayOneShot, void (Self::*)(Ref<AudioClip>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(PlayOneShot, void (Self::*)(Ref<AudioClip>, float), zorbel::kPublic)
    ZORBEL_METHOD(PlayOneShotHelper, zorbel::kPrivate)
    ZORBEL_METHOD(get_spatialize, zorbel::kPublic)
    ZORBEL_METHOD(get_spatializeInternal, zorbel::kPrivate)
    ZORBEL_METHOD(GetNumExtensionProperties, zorbel::kAssembly)
    ZORBEL_METHOD(ReadExtensionName, zorbel::kAssembly)
    ZORBEL_METHOD(ReadExtensionPropertyName, zorbel::kAssembly)
    ZORBEL_METHOD(ReadExtensionPropertyValue, zorbel::kAssembly)
    ZORBEL_METHOD(ClearExtensionProperties, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioListener, "OrvanEngine", "AudioListener", AudioModuleImage)
    ZORBEL_METHOD(AddExtension, zorbel::kAssembly)
    ZORBEL_METHOD(GetNumExtensionProperties, zorbel::kAssembly)
    ZORBEL_METHOD(ReadExtensionName, zorbel::kAssembly)
    ZORBEL_METHOD(ReadExtensionPropertyName, zorbel::kAssembly)
    ZORBEL_METHOD(ReadExtensionPropertyValue, zorbel::kAssembly)
    ZORBEL_METHOD(ClearExtensionProperties, zorbel::kAssembly)
    ZORBEL_FIELD(spatializerExtension, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioListenerExtension, "OrvanEngine", "AudioListenerExtension", AudioModuleImage)
    ZORBEL_METHOD(ReadExtensionProperty, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(WriteExtensionProperty, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ExtensionUpdate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_FIELD(audioListener, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioSettings, "OrvanEngine", "AudioSettings", AudioModuleImage)
    ZORBEL_METHOD(GetSpatializerPluginName, zorbel::kPublic)
    ZORBEL_METHOD(GetAmbisonicDecoderPluginName, zorbel::kPublic)
    ZORBEL_METHOD(add_OnAudioConfigurationChanged, zorbel::kPublic)
    ZORBEL_METHOD(remove_OnAudioConfigurationChanged, zorbel::kPublic)
    ZORBEL_METHOD(InvokeOnAudioSourcePlay, zorbel::kAssembly)
    ZORBEL_METHOD(InvokeOnAudioConfigurationChanged, zorbel::kAssembly)
    ZORBEL_METHOD(InvokeOnAudioManagerUpdate, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(OnAudioConfigurationChanged, zorbel::kPrivate)
    ZORBEL_NESTED(AudioConfigurationChangeHandler)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(AudioSettings::AudioConfigurationChangeHandler, AudioSettings, "AudioConfigurationChangeHandler",
                          AudioModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioExtensionManager, "OrvanEngine", "AudioExtensionManager", AudioModuleImage)
    ZORBEL_METHOD(GetAudioListener, zorbel::kAssembly)
    ZORBEL_METHOD(RegisterBuiltinDefinitions, zorbel::kAssembly)
    ZORBEL_METHOD(Update, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(m_BuiltinDefinitionsRegistered, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterAudioComponents(zorbel::ImageBuilder& b) {
    b.Add<AudioClip>();
    b.Add<AudioSource>();
    b.Add<AudioListener>();
    b.Add<AudioListenerExtension>();
    b.Add<AudioSettings>();
    b.Add<AudioExtensionManager>();
    b.Add<Audio::AudioMixerSnapshot>();
}

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Audio {

using namespace native;

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Audio.AudioMixerSnapshot::TransitionTo(System.Single)")(this, timeToReach);
}

ZORBEL_CLASS_BEGIN(AudioMixerSnapshot, "OrvanEngine.Audio", "AudioMixerSnapshot", AudioModuleImage)
    ZORBEL_METHOD(TransitionTo, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Audio
