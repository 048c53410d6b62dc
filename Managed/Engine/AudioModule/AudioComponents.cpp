/*
 * Forwards audio properties and calls to native code and manages the extension objects attached to
 * sources and listeners. Playing a source asks AudioExtensionManager for an extension; the manager
 * matches the current plugin name against its definition lists, has the source create the object,
 * links the two and puts it on a static update list. Update then runs the listener's extension and
 * the listed ones, and drops those whose source has stopped. A listed extension stores its own
 * list index, so additions and removals must go through the manager.
 */
#include "Managed/Engine/AudioModule/AudioComponents.h"

#include <string>

#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/GraphicsHelpers.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using namespace native;

namespace {
// An extension-property name read through the named call into a zeroed name.
template <zorbel::FixedName Name>
PropertyName ReadNameCall(Obj self, int32_t index) {
    PropertyName name{};
    // The struct comes back through a pointer, which is why the native names end in PropertyName&
    // and the signature in Out. With the call name as a template argument, each caller binds its
    // own function and shares this body.
    zorbel::InternalCall<Name, void(Obj, int32_t, Out)>::Get()(self, index, &name);
    return name;
}
}  // namespace

// In instance calls the leading Obj is this, which the managed name leaves out: set_volume is
// void(Obj, float) but only (System.Single) in its string. A changed parameter has to be changed
// in both.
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

// The ambisonic test is made on the clip passed in, not on the one set on the source. A clip that
// is null or no longer alive skips only the extension step and is still handed to the native
// helper.
void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale) {
    if (OrvanEngine::Object::EngineObjectIsAlive(clip.Object()) && clip->get_ambisonic()) {
        Ref<AudioSourceExtension> extension = AudioExtensionManager::AddAmbisonicDecoderExtension(this);
        if (OrvanEngine::Object::EngineObjectIsAlive(extension.Object())) AudioExtensionManager::StartExtension(extension);
    }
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
// The parameter is this method's own copy, so the pointer passed on is good only for the duration
// of the call.
void AudioSource::ClearExtensionProperties(PropertyName extensionName) {
    ZORBEL_ICALL(void(Obj, In),
                 "OrvanEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties(OrvanEngine.AudioSource,OrvanEngine.PropertyName&)")(
        this, &extensionName);
}

// Can start two extensions for one source: a spatializer, when the source is spatialized and a
// definition matches, and a decoder, when its current clip is ambisonic. A null source raises
// inside the first call, before anything is started. Extensions already attached are reused, and
// their Play is called again.
void AudioSettings::InvokeOnAudioSourcePlay(Ref<AudioSource> source) {
    Ref<AudioSourceExtension> spatializer = AudioExtensionManager::AddSpatializerExtension(source);
    if (OrvanEngine::Object::EngineObjectIsAlive(spatializer.Object())) AudioExtensionManager::StartExtension(spatializer);
    if (zorbel::IsNull(source)) zorbel::RaiseNullReference();
    Ref<AudioClip> clip = source->get_clip();
    if (OrvanEngine::Object::EngineObjectIsAlive(clip.Object()) && clip->get_ambisonic()) {
        Ref<AudioSourceExtension> decoder = AudioExtensionManager::AddAmbisonicDecoderExtension(source);
        if (OrvanEngine::Object::EngineObjectIsAlive(decoder.Object())) AudioExtensionManager::StartExtension(decoder);
    }
}

namespace {
// A new scriptable object of the type, or null when it is not of the wanted extension class; the type is
// checked first, so a wrong one leaves no orphaned object behind.
template <class Extension>
Ref<Extension> NewExtension(Ref<System::Type> extensionType) {
    // The null test guards the read of class_ and also covers a definition whose type was not
    // found, as GetExtensionType returns null then.
    if (IsNull(extensionType) || !zorbel::IsSubclassOf(extensionType->class_, &Extension::StaticClass(), false)) return nullptr;
    return zorbel::As<Extension>(Ref<System::Object>(ScriptableObject::CreateInstance(extensionType)));
}
}  // namespace

// Keeps at most one live extension in the slot. The test is for being alive, not for null, so a
// reference to a destroyed extension is replaced. A live one is returned whatever type is asked
// for. A failed creation stores null, which lets the manager's loop call again with the next
// definition's type.
Ref<AudioSourceExtension> AudioSource::AddSpatializerExtension(Ref<System::Type> extensionType) {
    if (!OrvanEngine::Object::EngineObjectIsAlive(spatializerExtension.Object())) spatializerExtension = NewExtension<AudioSourceExtension>(extensionType);
    return spatializerExtension;
}
// Uses a slot of its own, so a source can hold a spatializer and a decoder at the same time.
Ref<AudioSourceExtension> AudioSource::AddAmbisonicExtension(Ref<System::Type> extensionType) {
    if (!OrvanEngine::Object::EngineObjectIsAlive(ambisonicExtension.Object())) ambisonicExtension = NewExtension<AudioSourceExtension>(extensionType);
    return ambisonicExtension;
}

Ref<AudioListenerExtension> AudioListener::AddExtension(Ref<System::Type> extensionType) {
    if (!OrvanEngine::Object::EngineObjectIsAlive(spatializerExtension.Object())) spatializerExtension = NewExtension<AudioListenerExtension>(extensionType);
    return spatializerExtension;
}

// Detaches the extension from the manager and from its source. Without the removal, the update
// list would keep a destroyed object and Update would go on calling it.
void AudioSourceExtension::OnDestroy() {
    Stop();
    AudioExtensionManager::RemoveExtensionFromManager(this);
    if (OrvanEngine::Object::EngineObjectIsAlive(audioSource.Object())) {
        // A slot is cleared only if it still points at this object, so an extension that has since
        // taken the slot is left alone.
        if (audioSource->spatializerExtension.Get() == this) audioSource->spatializerExtension = nullptr;
        if (audioSource->ambisonicExtension.Get() == this) audioSource->ambisonicExtension = nullptr;
    }
}

void AudioClip::InvokePCMReaderCallback_Internal(Ref<System::Array<float>> data) {
    if (!IsNull(m_PCMReaderCallback)) m_PCMReaderCallback->Invoke(data);
}
void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position) {
    if (!IsNull(m_PCMSetPositionCallback)) m_PCMSetPositionCallback->Invoke(position);
}

// Resolves the type from the three strings in assembly-qualified form: namespace Demo.Audio, type
// Reverb and assembly DemoPlugin give "Demo.Audio.Reverb, DemoPlugin". Only a type that was found
// is cached; while the field is null, each call looks it up again.
Ref<System::Type> AudioExtensionDefinition::GetExtensionType() {
    if (IsNull(extensionType)) {
        const std::string name = extensionNamespace->ToUtf8() + "." + extensionTypeName->ToUtf8() + ", " + assemblyName->ToUtf8();
        // The false argument asks for null instead of an exception when the type is missing, so
        // the manager can go on to its next definition.
        extensionType = System::Type::GetType(System::String::FromUtf8(name.c_str()), false);
    }
    return extensionType;
}
// The listener repeats the source's property calls under its own native names, so the manager can
// run the same copy loop on both.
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
    // The field is read once into a local that is both tested and invoked, so a removal between
    // the two steps can't lead to a call on null.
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
namespace {
// Takes the static field by reference, so the new list is stored there and later calls share it.
// Allocation and ctor are separate steps.
template <class List>
Ref<List> EnsureList(Ref<List>& field) {
    if (IsNull(field)) {
        field = zorbel::Allocate<List>();
        field->ctor();
    }
    return field;
}
PropertyName NameOf(Ref<System::String> name) { return PropertyNameUtils::PropertyNameFromString(name); }
}  // namespace

// Going through these accessors instead of the fields gives a list that is not null; with no
// entries, the lookup loops run zero times and the lookups return null.
Ref<AudioExtensionManager::DefinitionList> AudioExtensionManager::ListenerSpatializerDefinitions() {
    return EnsureList(m_ListenerSpatializerExtensionDefinitions);
}
Ref<AudioExtensionManager::DefinitionList> AudioExtensionManager::SourceSpatializerDefinitions() {
    return EnsureList(m_SourceSpatializerExtensionDefinitions);
}
Ref<AudioExtensionManager::AmbisonicDefinitionList> AudioExtensionManager::SourceAmbisonicDefinitions() {
    return EnsureList(m_SourceAmbisonicDecoderExtensionDefinitions);
}
Ref<AudioExtensionManager::SourceExtensionList> AudioExtensionManager::SourceExtensionsToUpdate() {
    return EnsureList(m_SourceExtensionsToUpdate);
}

// Finds or makes the spatializer extension. Null is an ordinary result: the source is not
// spatialized, no definition carries the current plugin's name, or none that does yields a live
// object. Definitions are tried in list order and the first success wins. The spatialized test
// comes first, so a source with it off gets null even if an extension is still attached.
Ref<AudioSourceExtension> AudioExtensionManager::AddSpatializerExtension(Ref<AudioSource> source) {
    if (IsNull(source)) zorbel::RaiseNullReference();
    if (!source->get_spatializeInternal()) return nullptr;
    if (OrvanEngine::Object::EngineObjectIsAlive(source->spatializerExtension.Object())) return source->spatializerExtension;
    RegisterBuiltinDefinitions();
    const PropertyName plugin = NameOf(AudioSettings::GetSpatializerPluginName());
    Ref<DefinitionList> definitions = SourceSpatializerDefinitions();
    for (int32_t i = 0; i < definitions->get_Count(); ++i) {
        Ref<AudioSpatializerExtensionDefinition> entry = definitions->get_Item(i);
        if (IsNull(entry) || entry->spatializerName.id != plugin.id || IsNull(entry->definition)) continue;
        Ref<System::Type> type = entry->definition->GetExtensionType();
        Ref<AudioSourceExtension> extension = source->AddSpatializerExtension(type);
        if (OrvanEngine::Object::EngineObjectIsAlive(extension.Object())) {
            // Must be set before WriteExtensionProperties, which reaches the source through this
            // field.
            extension->audioSource = source;
            source->spatializerExtension = extension;
            WriteExtensionProperties(extension, IsNull(type) ? System::String::FromUtf8("") : type->get_Name());
            return extension;
        }
    }
    return nullptr;
}

// Unlike the spatializer lookup, this ignores the source's spatialize setting and copies no stored
// properties. Nor does it look at the clip; PlayOneShot and InvokeOnAudioSourcePlay test that
// before calling.
Ref<AudioSourceExtension> AudioExtensionManager::AddAmbisonicDecoderExtension(Ref<AudioSource> source) {
    if (IsNull(source)) zorbel::RaiseNullReference();
    if (OrvanEngine::Object::EngineObjectIsAlive(source->ambisonicExtension.Object())) return source->ambisonicExtension;
    RegisterBuiltinDefinitions();
    const PropertyName plugin = NameOf(AudioSettings::GetAmbisonicDecoderPluginName());
    Ref<AmbisonicDefinitionList> definitions = SourceAmbisonicDefinitions();
    for (int32_t i = 0; i < definitions->get_Count(); ++i) {
        Ref<AudioAmbisonicExtensionDefinition> entry = definitions->get_Item(i);
        if (IsNull(entry) || entry->ambisonicPluginName.id != plugin.id || IsNull(entry->definition)) continue;
        Ref<AudioSourceExtension> extension = source->AddAmbisonicExtension(entry->definition->GetExtensionType());
        if (OrvanEngine::Object::EngineObjectIsAlive(extension.Object())) {
            extension->audioSource = source;
            source->ambisonicExtension = extension;
            return extension;
        }
    }
    return nullptr;
}

// Update calls this whenever there is a live listener, so the early return is the usual path once
// an extension exists. Until then the search is repeated on each call, and a definition added
// later is still found.
Ref<AudioListenerExtension> AudioExtensionManager::AddSpatializerExtension(Ref<AudioListener> listener) {
    if (IsNull(listener)) zorbel::RaiseNullReference();
    if (OrvanEngine::Object::EngineObjectIsAlive(listener->spatializerExtension.Object())) return listener->spatializerExtension;
    RegisterBuiltinDefinitions();
    const PropertyName spatializer = NameOf(AudioSettings::GetSpatializerPluginName());
    const PropertyName decoder = NameOf(AudioSettings::GetAmbisonicDecoderPluginName());
    Ref<DefinitionList> definitions = ListenerSpatializerDefinitions();
    for (int32_t i = 0; i < definitions->get_Count(); ++i) {
        Ref<AudioSpatializerExtensionDefinition> entry = definitions->get_Item(i);
        if (IsNull(entry) || IsNull(entry->definition)) continue;
        // A listener definition may name either plugin. With spatializer id 5 and decoder id 9, an
        // entry with id 9 is tried and one with id 7 is skipped.
        if (entry->spatializerName.id != spatializer.id && entry->spatializerName.id != decoder.id) continue;
        Ref<System::Type> type = entry->definition->GetExtensionType();
        Ref<AudioListenerExtension> extension = listener->AddExtension(type);
        if (OrvanEngine::Object::EngineObjectIsAlive(extension.Object())) {
            extension->audioListener = listener;
            listener->spatializerExtension = extension;
            WriteExtensionProperties(extension, IsNull(type) ? System::String::FromUtf8("") : type->get_Name());
            return extension;
        }
    }
    return nullptr;
}

// Hands the values stored on the source to its extension, limited to those recorded under the
// cached extension name. The extensionName argument is used only while the cached id is 0, which
// stands for not set yet; later calls match against the name already held.
void AudioExtensionManager::WriteExtensionProperties(Ref<AudioSourceExtension> extension, Ref<System::String> extensionName) {
    if (m_SpatializerExtensionName.id == 0) m_SpatializerExtensionName = NameOf(extensionName);
    Ref<AudioSource> source = extension->audioSource;
    for (int32_t i = 0; i < source->GetNumExtensionProperties(); ++i)
        if (source->ReadExtensionName(i).id == m_SpatializerExtensionName.id)
            extension->WriteExtensionProperty(source->ReadExtensionPropertyName(i), source->ReadExtensionPropertyValue(i));
    // Clearing comes after the loop, which still has to read the stored entries by index.
    source->ClearExtensionProperties(m_SpatializerExtensionName);
}

// Does the same for listeners with a cached name of its own, since listener and source extensions
// are different classes.
void AudioExtensionManager::WriteExtensionProperties(Ref<AudioListenerExtension> extension, Ref<System::String> extensionName) {
    if (m_ListenerSpatializerExtensionName.id == 0) m_ListenerSpatializerExtensionName = NameOf(extensionName);
    Ref<AudioListener> listener = extension->audioListener;
    for (int32_t i = 0; i < listener->GetNumExtensionProperties(); ++i)
        if (listener->ReadExtensionName(i).id == m_ListenerSpatializerExtensionName.id)
            extension->WriteExtensionProperty(listener->ReadExtensionPropertyName(i), listener->ReadExtensionPropertyValue(i));
    listener->ClearExtensionProperties(m_ListenerSpatializerExtensionName);
}

// Play runs before the extension is listed, so it comes ahead of the first ExtensionUpdate from
// Update. An extension already on the list is played again but not added twice.
void AudioExtensionManager::StartExtension(Ref<AudioSourceExtension> extension) {
    if (!OrvanEngine::Object::EngineObjectIsAlive(extension.Object())) return;
    extension->Play();
    AddExtensionToManager(extension);
}

// An index of -1 marks an extension as not listed. Without the test, a second call would list it
// twice: Update would run it twice, and the stored index could point to only one of the entries.
void AudioExtensionManager::AddExtensionToManager(Ref<AudioSourceExtension> extension) {
    RegisterBuiltinDefinitions();
    if (extension->m_ExtensionManagerUpdateIndex != -1) return;
    Ref<SourceExtensionList> list = SourceExtensionsToUpdate();
    list->Add(extension);
    // Add appends, so the new entry sits at count minus one: the third extension gets index 2.
    // RemoveExtensionFromManager relies on this number instead of searching.
    extension->m_ExtensionManagerUpdateIndex = list->get_Count() - 1;
}

// Moves the last entry into the freed slot instead of shifting the rest, so list order is not
// kept. Removing B (index 1) from A, B, C, D puts D at 1, sets D's index to 1 and drops slot 3,
// leaving A, D, C. An extension with index -1 fails the range test and leaves the list as it is,
// so OnDestroy can call this after Update has already removed the extension.
void AudioExtensionManager::RemoveExtensionFromManager(Ref<AudioSourceExtension> extension) {
    Ref<SourceExtensionList> list = SourceExtensionsToUpdate();
    const int32_t index = extension->m_ExtensionManagerUpdateIndex;
    const int32_t count = list->get_Count();
    if (index >= 0 && index < count) {
        Ref<AudioSourceExtension> moved = list->get_Item(count - 1);
        list->set_Item(index, moved);
        // Without this the moved extension would keep its old index, and its own removal would
        // later miss it.
        moved->m_ExtensionManagerUpdateIndex = index;
        list->RemoveAt(count - 1);
    }
    // Has to come after the swap: when the extension is itself the last entry, moved is the same
    // object and has just been given index again.
    extension->m_ExtensionManagerUpdateIndex = -1;
}

// Runs the listener's extension, then the listed source extensions, then a stop check on part of
// the list. The listener's extension is not on the list and is reached through the listener each
// time.
void AudioExtensionManager::Update() {
    RegisterBuiltinDefinitions();
    Ref<AudioListener> listener = zorbel::As<AudioListener>(Ref<System::Object>(GetAudioListener()));
    if (OrvanEngine::Object::EngineObjectIsAlive(listener.Object())) {
        Ref<AudioListenerExtension> extension = AddSpatializerExtension(listener);
        if (OrvanEngine::Object::EngineObjectIsAlive(extension.Object())) extension->ExtensionUpdate();
    }
    Ref<SourceExtensionList> list = SourceExtensionsToUpdate();
    for (int32_t i = 0; i < list->get_Count(); ++i) list->get_Item(i)->ExtensionUpdate();
    // The index is static and survives between calls, while OnDestroy may have shortened the list
    // in the meantime.
    if (m_NextStopIndex >= list->get_Count()) m_NextStopIndex = 0;
    // Spreads the stop checks over several calls: 7 entries give 1 check, 8 give 2 and 20 give 3,
    // so 20 playing sources are all looked at within 7 calls. An empty list gives 0.
    const int32_t checks = list->get_Count() > 0 ? list->get_Count() / 8 + 1 : 0;
    for (int32_t i = 0; i < checks && list->get_Count() > 0; ++i) {
        Ref<AudioSourceExtension> extension = list->get_Item(m_NextStopIndex);
        Ref<AudioSource> source = extension->audioSource;
        // The alive test has to come first, as the other two make calls on the source.
        if (!OrvanEngine::Object::EngineObjectIsAlive(source.Object()) || !source->get_isActiveAndEnabled() || !source->get_isPlaying()) {
            extension->Stop();
            // This only takes the extension off the list. If its source lives on, the two stay
            // linked, and the next StartExtension lists it again.
            RemoveExtensionFromManager(extension);
            // After a removal the index is not advanced, because the slot now holds the former
            // last entry, which still needs its check. With 3 entries and index 2, removal leaves
            // 2 entries and the index goes back to 0.
            if (m_NextStopIndex >= list->get_Count()) m_NextStopIndex = 0;
        } else {
            // Wraps at the end: with 5 entries, 4 is followed by 0. Nothing was removed on this
            // branch, so the count is not 0 here.
            m_NextStopIndex = (m_NextStopIndex + 1) % list->get_Count();
        }
    }
}

// These tables name the members made known to the runtime. Overloaded names such as Play and
// PlayOneShot use ZORBEL_METHOD_SIG with an explicit pointer type, since the bare name would be
// ambiguous; instance methods take a Self::* type and static ones a plain function pointer. Giving
// a listed method a second overload means changing its existing entry to that form too. A nested
// delegate has both a ZORBEL_NESTED line in its owner and a table of its own.
ZORBEL_CLASS_BEGIN(AudioClip, "OrvanEngine", "AudioClip", AudioModuleImage)
    ZORBEL_METHOD(get_length, zorbel::kPublic)
    ZORBEL_METHOD(get_ambisonic, zorbel::kPublic)
    ZORBEL_METHOD(InvokePCMReaderCallback_Internal, zorbel::kPrivate)
    ZORBEL_METHOD(InvokePCMSetPositionCallback_Internal, zorbel::kPrivate)
    ZORBEL_FIELD(m_PCMReaderCallback, zorbel::kPrivate)
    ZORBEL_FIELD(m_PCMSetPositionCallback, zorbel::kPrivate)
    ZORBEL_NESTED(PCMReaderCallback)
    ZORBEL_NESTED(PCMSetPositionCallback)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(AudioClip::PCMReaderCallback, AudioClip, "PCMReaderCallback", AudioModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(AudioClip::PCMSetPositionCallback, AudioClip, "PCMSetPositionCallback", AudioModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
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
    ZORBEL_METHOD(AddSpatializerExtension, zorbel::kAssembly)
    ZORBEL_METHOD(AddAmbisonicExtension, zorbel::kAssembly)
    ZORBEL_FIELD(spatializerExtension, zorbel::kAssembly)
    ZORBEL_FIELD(ambisonicExtension, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioSourceExtension, "OrvanEngine", "AudioSourceExtension", AudioModuleImage)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(ReadExtensionProperty, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(WriteExtensionProperty, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Play, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Stop, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ExtensionUpdate, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
    ZORBEL_FIELD(audioSource, zorbel::kPublic)
    ZORBEL_FIELD(m_ExtensionManagerUpdateIndex, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioExtensionDefinition, "OrvanEngine", "AudioExtensionDefinition", AudioModuleImage)
    ZORBEL_METHOD(GetExtensionType, zorbel::kPublic)
    ZORBEL_FIELD(assemblyName, zorbel::kPrivate)
    ZORBEL_FIELD(extensionNamespace, zorbel::kPrivate)
    ZORBEL_FIELD(extensionTypeName, zorbel::kPrivate)
    ZORBEL_FIELD(extensionType, zorbel::kPrivate)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioSpatializerExtensionDefinition, "OrvanEngine", "AudioSpatializerExtensionDefinition", AudioModuleImage)
    ZORBEL_FIELD(spatializerName, zorbel::kPublic)
    ZORBEL_FIELD(definition, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(AudioAmbisonicExtensionDefinition, "OrvanEngine", "AudioAmbisonicExtensionDefinition", AudioModuleImage)
    ZORBEL_FIELD(ambisonicPluginName, zorbel::kPublic)
    ZORBEL_FIELD(definition, zorbel::kPublic)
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
    ZORBEL_METHOD_SIG(AddSpatializerExtension, Ref<AudioSourceExtension> (*)(Ref<AudioSource>), zorbel::kAssembly)
    ZORBEL_METHOD_SIG(AddSpatializerExtension, Ref<AudioListenerExtension> (*)(Ref<AudioListener>), zorbel::kAssembly)
    ZORBEL_METHOD(AddAmbisonicDecoderExtension, zorbel::kAssembly)
    ZORBEL_METHOD_SIG(WriteExtensionProperties, void (*)(Ref<AudioSourceExtension>, Ref<System::String>), zorbel::kAssembly)
    ZORBEL_METHOD_SIG(WriteExtensionProperties, void (*)(Ref<AudioListenerExtension>, Ref<System::String>), zorbel::kAssembly)
    ZORBEL_METHOD(StartExtension, zorbel::kAssembly)
    ZORBEL_METHOD(AddExtensionToManager, zorbel::kAssembly)
    ZORBEL_METHOD(RemoveExtensionFromManager, zorbel::kAssembly)
    ZORBEL_STATIC_FIELD(m_ListenerSpatializerExtensionDefinitions, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_SourceSpatializerExtensionDefinitions, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_SourceAmbisonicDecoderExtensionDefinitions, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_SourceExtensionsToUpdate, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_NextStopIndex, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_BuiltinDefinitionsRegistered, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_SpatializerName, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_SpatializerExtensionName, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(m_ListenerSpatializerExtensionName, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterAudioComponents(zorbel::ImageBuilder& b) {
    // The nested delegate types have no Add of their own; they are tied to AudioClip and
    // AudioSettings by the ZORBEL_NESTED entries.
    b.Add<AudioClip>();
    b.Add<AudioSource>();
    b.Add<AudioSourceExtension>();
    b.Add<AudioExtensionDefinition>();
    b.Add<AudioSpatializerExtensionDefinition>();
    b.Add<AudioAmbisonicExtensionDefinition>();
    b.Add<AudioListener>();
    b.Add<AudioListenerExtension>();
    b.Add<AudioSettings>();
    b.Add<AudioExtensionManager>();
    // Belongs to the Audio namespace, where its table is defined further down, but shares the
    // audio module's image and so is added here with the rest.
    b.Add<Audio::AudioMixerSnapshot>();
}

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Audio {

using namespace native;

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Audio.AudioMixerSnapshot::TransitionTo(System.Single)")(this, timeToReach);
}

// The namespace is given in full as OrvanEngine.Audio, the same prefix that the native name of
// TransitionTo carries.
ZORBEL_CLASS_BEGIN(AudioMixerSnapshot, "OrvanEngine.Audio", "AudioMixerSnapshot", AudioModuleImage)
    ZORBEL_METHOD(TransitionTo, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Audio
