/*
 * Connects the managed audio API and the native audio objects in both directions.
 * RegisterAudioBindings ties managed method names to small functions that resolve the managed
 * wrapper to its engine object and forward the call. In the other direction, the notify functions
 * get a managed method from AudioMethod, fill a ManagedCall and invoke it. The methods sit in one
 * shared record that is built on first request; when a method cannot be had, the notification
 * quietly does nothing. Registration also installs the notifier for source plays.
 */
#include "Modules/Audio/Public/AudioBindings.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSampleProvider.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// Looked up without complaint: without the audio module's managed image there is no one to tell.
struct AudioScriptingMethods
{
    // Each field may be null, since its entry is optional, so whoever takes a method from here has
    // to test it first.
    ScriptingMethodPtr audioSettings_InvokeOnAudioConfigurationChanged;
    ScriptingMethodPtr audioSettings_InvokeOnAudioManagerUpdate;
    ScriptingMethodPtr audioSettings_InvokeOnAudioSourcePlay;
    ScriptingMethodPtr audioClip_InvokePCMReaderCallback_Internal;
    ScriptingMethodPtr audioClip_InvokePCMSetPositionCallback_Internal;
    ScriptingMethodPtr audioSampleProvider_InvokeSampleFramesAvailable;
    ScriptingMethodPtr audioSampleProvider_InvokeSampleFramesOverflow;
};

// Ties a managed namespace, class and method name to the field that receives it, by offset. A new
// method needs both a field above and an entry here; a field without an entry is not looked up.
const ScriptingClassRecordEntry kAudioEntries[] = {
    {kOptionalMethodEntry, "OrvanEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged",
     offsetof(AudioScriptingMethods, audioSettings_InvokeOnAudioConfigurationChanged)},
    {kOptionalMethodEntry, "OrvanEngine", "AudioSettings", "InvokeOnAudioManagerUpdate",
     offsetof(AudioScriptingMethods, audioSettings_InvokeOnAudioManagerUpdate)},
    {kOptionalMethodEntry, "OrvanEngine", "AudioSettings", "InvokeOnAudioSourcePlay",
     offsetof(AudioScriptingMethods, audioSettings_InvokeOnAudioSourcePlay)},
    {kOptionalMethodEntry, "OrvanEngine", "AudioClip", "InvokePCMReaderCallback_Internal",
     offsetof(AudioScriptingMethods, audioClip_InvokePCMReaderCallback_Internal)},
    {kOptionalMethodEntry, "OrvanEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal",
     offsetof(AudioScriptingMethods, audioClip_InvokePCMSetPositionCallback_Internal)},
    {kOptionalMethodEntry, "OrvanEngine.Experimental.Audio", "AudioSampleProvider", "InvokeSampleFramesAvailable",
     offsetof(AudioScriptingMethods, audioSampleProvider_InvokeSampleFramesAvailable)},
    {kOptionalMethodEntry, "OrvanEngine.Experimental.Audio", "AudioSampleProvider", "InvokeSampleFramesOverflow",
     offsetof(AudioScriptingMethods, audioSampleProvider_InvokeSampleFramesOverflow)},
};

// Null until AudioMethod first needs it. It is untyped because the shared record helpers work from
// a size and offsets; AudioMethod casts it back to AudioScriptingMethods.
void* gAudioRecord = nullptr;

// Takes no arguments so that it can be registered as a callback; the same goes for
// ReleaseAudioRecord.
void BuildAudioRecord()
{
    BuildScriptingClassRecord(gAudioRecord, sizeof(AudioScriptingMethods), "OrvanEngine.AudioModule.dll", kAudioEntries,
                              std::size(kAudioEntries));
}

void ReleaseAudioRecord()
{
    ReleaseScriptingClassRecord(gAudioRecord);
}

// The method, once the record is built on first need; null without scripts.
ScriptingMethodPtr AudioMethod(ScriptingMethodPtr AudioScriptingMethods::*member)
{
    // Nothing is remembered on this path, so a call made before the script manager exists does not
    // prevent a later one from building the record.
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    if (gAudioRecord == nullptr)
    {
        BuildAudioRecord();
        // Hands over both functions, which lets the registry build or release this record without
        // knowing its layout.
        RegisterScriptingClassRecord(&BuildAudioRecord, &ReleaseAudioRecord);
    }
    // The member pointer picks the field, so one function serves all the methods. Null means
    // either no record or a method that was not found, and callers treat the two alike.
    return gAudioRecord != nullptr ? static_cast<const AudioScriptingMethods*>(gAudioRecord)->*member : nullptr;
}

// Reached through the pointer installed at the end of RegisterAudioBindings, not by a direct call.
void NotifyScriptsOfSourcePlay(AudioSource& source)
{
    ScriptingMethodPtr method = AudioMethod(&AudioScriptingMethods::audioSettings_InvokeOnAudioSourcePlay);
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    // A managed exception is logged for the source by the call itself, and the play goes on.
    call.contextInstanceID = source.GetInstanceID();
    // The managed method gets the source's wrapper as its one argument.
    ManagedCallAddObject(call, WrapperForObject(&source));
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

// Turns the managed self into the native source. The result is dereferenced without a test, so
// this relies on RequireEngineObject not returning null for a missing or destroyed object.
AudioSource& Source(ScriptingObjectRef self)
{
    return *RequireEngineObject<AudioSource>(self);
}

float AudioSource_get_volume(ScriptingObjectRef self) { return Source(self).GetVolume(); }
// Passes the value on as it is; no limit is applied at this level.
void AudioSource_set_volume(ScriptingObjectRef self, float value) { Source(self).SetVolume(value); }
float AudioSource_get_pitch(ScriptingObjectRef self) { return Source(self).GetPitch(); }

void AudioSource_set_pitch(ScriptingObjectRef self, float value)
{
    // Resolved before the value is tested, because both warnings carry the source's instance ID.
    AudioSource& source = Source(self);
    // Infinity and NaN are dropped with a warning and the old pitch stays. Every finite value,
    // zero and negative ones included, goes on to SetPitch.
    if (std::isinf(value))
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", source.GetInstanceID());
    else if (std::isnan(value))
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", source.GetInstanceID());
    else
        source.SetPitch(value);
}

ScriptingObjectRef AudioSource_get_clip(ScriptingObjectRef self) { return WrapperOrNull(Source(self).GetAudioClip()); }

void AudioSource_set_clip(ScriptingObjectRef self, ScriptingObjectRef clip)
{
    AudioSource& source = Source(self);
    // A null wrapper is not passed to GetCachedPtr. It becomes a null clip, and SetAudioClip is
    // still called, so a script can assign null.
    source.SetAudioClip(dynamic_object_cast<AudioClip>(clip != nullptr ? GetCachedPtr(clip) : nullptr));
}

void AudioSource_Play(ScriptingObjectRef self, uint64_t delay)
{
    AudioSource& source = Source(self);
    // Only a warning: the delayed play still goes ahead below.
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                            source.GetInstanceID());
    // Scales the delay by 1/44100 and makes it negative, so 22050 reaches Play as -0.5. A delay of
    // 0 gives negative zero, which compares equal to 0.
    source.Play(static_cast<double>(delay) * (-1.0 / 44100.0));
}

void AudioSource_Stop(ScriptingObjectRef self) { Source(self).Stop(true); }
bool AudioSource_get_isPlaying(ScriptingObjectRef self) { return Source(self).IsPlaying(); }

void AudioSource_PlayOneShotHelper(ScriptingObjectRef self, ScriptingObjectRef clip, float volumeScale)
{
    // A null or dead clip plays nothing, and the source is not even looked at.
    AudioClip* native = dynamic_object_cast<AudioClip>(clip != nullptr ? GetCachedPtr(clip) : nullptr);
    // Because this return comes before Source is called, a missing clip also hides a bad self;
    // set_clip resolves its source first.
    if (native == nullptr)
        return;
    Source(self).PlayOneShot(*native, volumeScale);
}

bool AudioSource_get_spatializeInternal(ScriptingObjectRef self) { return Source(self).GetSpatialize(); }
// The snapshot's own mixer runs the transition; a snapshot without one has no mixer to run.
void AudioMixerSnapshot_TransitionTo(ScriptingObjectRef self, float timeToReach)
{
    // The snapshot itself is required, while its mixer may be missing, which is reported as an
    // error and not raised to the script.
    AudioMixerSnapshot& snapshot = *RequireEngineObject<AudioMixerSnapshot>(self);
    if (AudioMixer* mixer = snapshot.GetAudioMixer())
        mixer->TransitionToSnapshot(&snapshot, timeToReach);
    else
        ErrorString("Mixer is not initialized");
}

// The extension-property calls, alike for sources and listeners.
template<class T>
struct ExtensionPropertyCalls
{
    // The static members have plain function addresses, so each instantiation can be registered as
    // its own set of internal calls.
    static T& Self(ScriptingObjectRef self) { return *RequireEngineObject<T>(self); }
    static int32_t Count(ScriptingObjectRef self) { return Self(self).GetNumExtensionProperties(); }
    static void ReadName(ScriptingObjectRef self, int32_t index, void* name)
    {
        // The name goes back through the caller's pointer, not as a return value; ReadPropertyName
        // does the same.
        WriteValueResult(name, Self(self).ReadExtensionName(index));
    }
    static void ReadPropertyName(ScriptingObjectRef self, int32_t index, void* name)
    {
        WriteValueResult(name, Self(self).ReadExtensionPropertyName(index));
    }
    static float ReadValue(ScriptingObjectRef self, int32_t index) { return Self(self).ReadExtensionPropertyValue(index); }
    // The name comes in by pointer too and is read as a 32-bit integer, not as text.
    static void Clear(ScriptingObjectRef self, const void* name) { Self(self).ClearExtensionProperties(ReadValueArg<int32_t>(name)); }
};
using SourceExtensionCalls = ExtensionPropertyCalls<AudioSource>;
using ListenerExtensionCalls = ExtensionPropertyCalls<AudioListener>;

ScriptingObjectRef AudioExtensionManager_GetAudioListener()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Scripts get null both when there is no audio manager and when the manager has no current
    // listener.
    return WrapperOrNull(manager != nullptr ? manager->GetCurrentListener() : nullptr);
}

// The ambisonic decoders' flag.
constexpr uint64_t kAmbisonicDecoderMask = 4;

ScriptingStringPtr AudioSettings_GetSpatializerPluginName()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Without a manager the script gets an empty string, not null. The c_str result is used within
    // the same expression, so it stays valid even if the getter returns a temporary; keeping the
    // pointer in a variable first would lose that.
    return NewManagedString(manager != nullptr ? manager->GetSpatializerPluginName().c_str() : "");
}

ScriptingStringPtr AudioSettings_GetAmbisonicDecoderPluginName()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Passes the mask to the manager to select the decoder kind, and falls back to an empty string
    // in the same way as the spatializer name.
    return NewManagedString(manager != nullptr ? manager->GetAmbisonicDecoderPluginName(kAmbisonicDecoderMask).c_str() : "");
}

// The length is in seconds, as the native getter gives it.
float AudioClip_get_length(ScriptingObjectRef self) { return RequireEngineObject<AudioClip>(self)->GetLengthSeconds(); }
bool AudioClip_get_ambisonic(ScriptingObjectRef self) { return RequireEngineObject<AudioClip>(self)->IsAmbisonic(); }
}

// Called from native code with whether the device itself changed, which is passed on as the
// managed method's one argument.
void NotifyScriptsOfConfigurationChange(bool deviceWasChanged)
{
    ScriptingMethodPtr method = AudioMethod(&AudioScriptingMethods::audioSettings_InvokeOnAudioConfigurationChanged);
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    ManagedCallAddBool(call, deviceWasChanged);
    // Holds what the managed handler throws and is dropped on return, so the native caller is not
    // told of a failure.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

void NotifyScriptsOfAudioManagerUpdate()
{
    // Asked for on each call, which is cheap once the record exists: two null tests and a field
    // read.
    ScriptingMethodPtr method = AudioMethod(&AudioScriptingMethods::audioSettings_InvokeOnAudioManagerUpdate);
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

// Gives the method itself and leaves the call to the user, who must expect null when there are no
// scripts or the method was not found.
ScriptingMethodPtr GetSampleFramesOverflowMethod()
{
    return AudioMethod(&AudioScriptingMethods::audioSampleProvider_InvokeSampleFramesOverflow);
}

// Each string must match the managed type and method name exactly, and the function's parameters
// must fit the managed declaration, self first for instance methods. Neither string nor signature
// is checked against the managed side here.
void RegisterAudioBindings()
{
    RegisterInternalCall("OrvanEngine.AudioSource::get_volume", &AudioSource_get_volume);
    RegisterInternalCall("OrvanEngine.AudioSource::set_volume", &AudioSource_set_volume);
    RegisterInternalCall("OrvanEngine.AudioSource::get_pitch", &AudioSource_get_pitch);
    RegisterInternalCall("OrvanEngine.AudioSource::set_pitch", &AudioSource_set_pitch);
    RegisterInternalCall("OrvanEngine.AudioSource::get_clip", &AudioSource_get_clip);
    RegisterInternalCall("OrvanEngine.AudioSource::set_clip", &AudioSource_set_clip);
    RegisterInternalCall("OrvanEngine.AudioSource::Play", &AudioSource_Play);
    RegisterInternalCall("OrvanEngine.AudioSource::Stop", &AudioSource_Stop);
    RegisterInternalCall("OrvanEngine.AudioSource::get_isPlaying", &AudioSource_get_isPlaying);
    RegisterInternalCall("OrvanEngine.AudioSource::PlayOneShotHelper", &AudioSource_PlayOneShotHelper);
    RegisterInternalCall("OrvanEngine.AudioSource::get_spatializeInternal", &AudioSource_get_spatializeInternal);
    // Sources and listeners register the same five calls from one template, so a change to
    // ExtensionPropertyCalls affects both sets.
    RegisterInternalCall("OrvanEngine.AudioSource::GetNumExtensionProperties", &SourceExtensionCalls::Count);
    RegisterInternalCall("OrvanEngine.AudioSource::INTERNAL_CALL_ReadExtensionName", &SourceExtensionCalls::ReadName);
    RegisterInternalCall("OrvanEngine.AudioSource::INTERNAL_CALL_ReadExtensionPropertyName", &SourceExtensionCalls::ReadPropertyName);
    RegisterInternalCall("OrvanEngine.AudioSource::ReadExtensionPropertyValue", &SourceExtensionCalls::ReadValue);
    RegisterInternalCall("OrvanEngine.AudioSource::INTERNAL_CALL_ClearExtensionProperties", &SourceExtensionCalls::Clear);
    RegisterInternalCall("OrvanEngine.AudioListener::GetNumExtensionProperties", &ListenerExtensionCalls::Count);
    RegisterInternalCall("OrvanEngine.AudioListener::INTERNAL_CALL_ReadExtensionName", &ListenerExtensionCalls::ReadName);
    RegisterInternalCall("OrvanEngine.AudioListener::INTERNAL_CALL_ReadExtensionPropertyName",
                         &ListenerExtensionCalls::ReadPropertyName);
    RegisterInternalCall("OrvanEngine.AudioListener::ReadExtensionPropertyValue", &ListenerExtensionCalls::ReadValue);
    RegisterInternalCall("OrvanEngine.AudioListener::INTERNAL_CALL_ClearExtensionProperties", &ListenerExtensionCalls::Clear);
    // This one and the two AudioSettings calls below take no self, as they ask the audio manager
    // and not an object.
    RegisterInternalCall("OrvanEngine.AudioExtensionManager::GetAudioListener", &AudioExtensionManager_GetAudioListener);
    RegisterInternalCall("OrvanEngine.AudioSettings::GetSpatializerPluginName", &AudioSettings_GetSpatializerPluginName);
    RegisterInternalCall("OrvanEngine.AudioSettings::GetAmbisonicDecoderPluginName",
                         &AudioSettings_GetAmbisonicDecoderPluginName);
    RegisterInternalCall("OrvanEngine.AudioClip::get_length", &AudioClip_get_length);
    RegisterInternalCall("OrvanEngine.AudioClip::get_ambisonic", &AudioClip_get_ambisonic);
    RegisterInternalCall("OrvanEngine.Audio.AudioMixerSnapshot::TransitionTo", &AudioMixerSnapshot_TransitionTo);
    RegisterInternalCall("OrvanEngine.Experimental.Audio.AudioSampleProvider::InternalSetScriptingPtr",
                         &AudioSampleProvider_InternalSetScriptingPtr);
    // Gives the source code a pointer to call when a source plays, so that it need not know about
    // scripting. Until this line has run, this notifier is not in place.
    SetAudioSourcePlayNotifier(&NotifyScriptsOfSourcePlay);
}
