/*
 * Connects the managed VideoPlayer class with the native component in both directions. Scripts
 * call in through internal calls, which turn the managed object into its native player and forward
 * to it. Events go out through a listener that calls a managed method, found on first use and kept
 * in a class record. RegisterVideoPlayerBindings sets up both directions, and until it has
 * installed the listener the players queue no events.
 */
#include "Runtime/VideoBackend/VideoPlayerBindings.h"

#include <cstddef>
#include <iterator>

#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Scripting/ScriptingClassRegistry.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/VideoBackend/VideoPlayback.h"
#include "Runtime/VideoBackend/VideoPlayer.h"

namespace
{
using Video::VideoPlayer;
using Video::VideoPlayerEvent;

// Looked up without complaint: without the video module's managed image no script listens.
struct VideoScriptingMethods
{
    // Filled in through the offset given in kVideoEntries, so the field and its table entry must
    // be changed together.
    ScriptingMethodPtr videoPlayer_InvokeEvent_Internal;
};

// Each entry names a managed method and the place in VideoScriptingMethods where its pointer goes.
// The entry is marked optional, so callers must be ready for a null pointer.
const ScriptingClassRecordEntry kVideoEntries[] = {
    {kOptionalMethodEntry, "OrvanEngine.Video", "VideoPlayer", "InvokeEvent_Internal",
     offsetof(VideoScriptingMethods, videoPlayer_InvokeEvent_Internal)},
};

// Null until the first event that needs the managed method; InvokeEventMethod then has it built.
void* gVideoRecord = nullptr;

void BuildVideoRecord()
{
    BuildScriptingClassRecord(gVideoRecord, sizeof(VideoScriptingMethods), "OrvanEngine.VideoModule.dll", kVideoEntries,
                              std::size(kVideoEntries));
}

void ReleaseVideoRecord()
{
    ReleaseScriptingClassRecord(gVideoRecord);
}

// Finds the managed method on demand. The result is null without a script manager, without a
// record, or when the method was not found, and the caller then drops the event.
ScriptingMethodPtr InvokeEventMethod()
{
    if (GetMonoManagerPtr() == nullptr)
        return nullptr;
    if (gVideoRecord == nullptr)
    {
        BuildVideoRecord();
        // Hands over the build and release functions as a pair, so the registry can release the
        // record and build it again; for that reason the pointer is read from the record on each
        // call and not cached elsewhere.
        RegisterScriptingClassRecord(&BuildVideoRecord, &ReleaseVideoRecord);
    }
    return gVideoRecord != nullptr ? static_cast<const VideoScriptingMethods*>(gVideoRecord)->videoPlayer_InvokeEvent_Internal : nullptr;
}

// Only a player that already has a wrapper can have script listeners; no wrapper is made for the event.
void RaiseScriptEvent(VideoPlayer& player, VideoPlayerEvent event, const core::string& message)
{
    ScriptingObjectRef wrapper = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(player.GetScriptingHandle()));
    if (wrapper == nullptr)
        return;
    ScriptingMethodPtr method = InvokeEventMethod();
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    // A managed exception is logged for the player by the call itself, and playback goes on.
    call.contextInstanceID = player.GetInstanceID();
    // The arguments go in the order player, event number, message, which has to match the managed
    // method's parameters. The event travels as its integer value, so the numbers of
    // VideoPlayerEvent are shared with the managed side.
    ManagedCallAddObject(call, wrapper);
    ManagedCallAddInt(call, static_cast<int32_t>(event));
    ManagedCallAddString(call, message.c_str());
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}

// Common entry of the calls below. The result is dereferenced without a check, so
// RequireEngineObject must not return null here.
VideoPlayer& Player(ScriptingObjectRef self)
{
    return *RequireEngineObject<VideoPlayer>(self);
}

ScriptingStringPtr VideoPlayer_get_url(ScriptingObjectRef self) { return NewManagedString(Player(self).GetUrl().c_str()); }
void VideoPlayer_set_url(ScriptingObjectRef self, ScriptingStringPtr value)
{
    // A null string is stored as an empty URL, which StartPlayback treats as no URL.
    Player(self).SetUrl(value != nullptr ? ManagedStringToUtf8(value) : core::string());
}
bool VideoPlayer_get_playOnAwake(ScriptingObjectRef self) { return Player(self).GetPlayOnAwake(); }
void VideoPlayer_set_playOnAwake(ScriptingObjectRef self, bool value) { Player(self).SetPlayOnAwake(value); }
bool VideoPlayer_get_isLooping(ScriptingObjectRef self) { return Player(self).GetLooping(); }
void VideoPlayer_set_isLooping(ScriptingObjectRef self, bool value) { Player(self).SetLooping(value); }
float VideoPlayer_get_playbackSpeed(ScriptingObjectRef self) { return Player(self).GetPlaybackSpeed(); }
void VideoPlayer_set_playbackSpeed(ScriptingObjectRef self, float value) { Player(self).SetPlaybackSpeed(value); }
double VideoPlayer_get_time(ScriptingObjectRef self) { return Player(self).GetTime(); }

// A refused seek gives a warning and leaves the playback where it is. A negative time is no
// refusal: Seek turns -1 into 0 and no warning appears.
void VideoPlayer_set_time(ScriptingObjectRef self, double value)
{
    VideoPlayer& player = Player(self);
    if (!player.Seek(value))
        WarningStringObject("VideoPlayer: the time can only be set on a prepared clip, to a finite number of seconds.",
                            player.GetInstanceID());
}

bool VideoPlayer_get_isPlaying(ScriptingObjectRef self) { return Player(self).IsPlaying(); }
bool VideoPlayer_get_isPrepared(ScriptingObjectRef self) { return Player(self).IsPrepared(); }

// The wrapper comes from the stored ID at each read, so scripts see the object that the ID stands
// for now.
ScriptingObjectRef VideoPlayer_get_targetTexture(ScriptingObjectRef self)
{
    return WrapperOrNull(InstanceIdToObject(Player(self).GetTargetTexture()));
}

void VideoPlayer_set_targetTexture(ScriptingObjectRef self, ScriptingObjectRef value)
{
    VideoPlayer& player = Player(self);
    // Both a null argument and a wrapper without a native object end up as null here, and so clear
    // the target below.
    Object* target = value != nullptr ? GetCachedPtr(value) : nullptr;
    // An object of the wrong type is reported and the old target stays, unlike null, which clears
    // it.
    if (target != nullptr && !IsVideoTargetTexture(target))
    {
        ErrorStringObject("VideoPlayer: the target texture must be a Texture2D or a RenderTexture; it is unchanged.", player.GetInstanceID());
        return;
    }
    player.SetTargetTexture(target != nullptr ? target->GetInstanceID() : 0);
}

ScriptingObjectRef VideoPlayer_get_targetAudioSource(ScriptingObjectRef self)
{
    return WrapperOrNull(InstanceIdToObject(Player(self).GetTargetAudioSource()));
}

// Differs from the texture setter: an object that is not an AudioSource clears the target without
// a message. The cast of a null target is null too, so the ID is read only from a real source.
void VideoPlayer_set_targetAudioSource(ScriptingObjectRef self, ScriptingObjectRef value)
{
    Object* target = value != nullptr ? GetCachedPtr(value) : nullptr;
    Player(self).SetTargetAudioSource(dynamic_cast<AudioSource*>(target) != nullptr ? target->GetInstanceID() : 0);
}

// The results of these three are dropped, so on a player without a playback they do nothing and
// the script is not told.
void VideoPlayer_Play(ScriptingObjectRef self) { Player(self).Play(); }
void VideoPlayer_Pause(ScriptingObjectRef self) { Player(self).Pause(); }
void VideoPlayer_Stop(ScriptingObjectRef self) { Player(self).Stop(); }
}

// Each string has to match the managed declaration's full name, and each function its parameters
// and return type; the compiler checks neither.
void RegisterVideoPlayerBindings()
{
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_url", &VideoPlayer_get_url);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::set_url", &VideoPlayer_set_url);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_playOnAwake", &VideoPlayer_get_playOnAwake);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::set_playOnAwake", &VideoPlayer_set_playOnAwake);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_isLooping", &VideoPlayer_get_isLooping);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::set_isLooping", &VideoPlayer_set_isLooping);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_playbackSpeed", &VideoPlayer_get_playbackSpeed);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::set_playbackSpeed", &VideoPlayer_set_playbackSpeed);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_time", &VideoPlayer_get_time);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::set_time", &VideoPlayer_set_time);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_isPlaying", &VideoPlayer_get_isPlaying);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_isPrepared", &VideoPlayer_get_isPrepared);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_targetTexture", &VideoPlayer_get_targetTexture);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::set_targetTexture", &VideoPlayer_set_targetTexture);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::get_targetAudioSource", &VideoPlayer_get_targetAudioSource);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::set_targetAudioSource", &VideoPlayer_set_targetAudioSource);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::Play", &VideoPlayer_Play);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::Pause", &VideoPlayer_Pause);
    RegisterInternalCall("OrvanEngine.Video.VideoPlayer::Stop", &VideoPlayer_Stop);
    // Installed last; from here on players queue their events, and a later SetEventListener call
    // would replace this listener for all of them.
    Video::VideoPlayer::SetEventListener(&RaiseScriptEvent);
}
