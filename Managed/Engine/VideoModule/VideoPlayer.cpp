/*
 * Forwards a managed video component to the engine and carries the engine's playback events back
 * to script handlers. Each property and playback method makes one internal call with this object
 * as its first argument, so the class keeps no copy of the playback state. Its own state is four
 * delegate fields: the add and remove methods change them, and InvokeEvent_Internal reads them
 * when the engine reports an event. The tables at the end describe the class and its two nested
 * delegate types to the runtime, and RegisterVideoModuleImage puts the class into the module's
 * image.
 */
#include "Managed/Engine/VideoModule/VideoPlayer.h"

#include "Managed/Engine/AudioModule/AudioComponents.h"
#include "Managed/Engine/CoreModule/EventActions.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/CoreModule/Textures.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

// The class tables below name this image as their owner, the nested delegates included.
ZORBEL_IMAGE(VideoModuleImage, "OrvanEngine.VideoModule.dll", "OrvanEngine.VideoModule")

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Video {

using namespace native;

// The call gives back a bare string pointer, wrapped in a Ref here before it reaches the caller.
Ref<System::String> VideoPlayer::get_url() {
    return Ref<System::String>(ZORBEL_ICALL(Str(Obj), "OrvanEngine.Video.VideoPlayer::get_url()")(this));
}
// The function type and the quoted signature describe the same call twice: Str stands beside
// System.String, and Obj is the instance, which the quoted list leaves out. Change both together,
// because the arguments are passed by the C++ type.
void VideoPlayer::set_url(Ref<System::String> value) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.Video.VideoPlayer::set_url(System.String)")(this, value.Get());
}
bool VideoPlayer::get_playOnAwake() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Video.VideoPlayer::get_playOnAwake()")(this); }
void VideoPlayer::set_playOnAwake(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Video.VideoPlayer::set_playOnAwake(System.Boolean)")(this, value);
}
bool VideoPlayer::get_isLooping() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Video.VideoPlayer::get_isLooping()")(this); }
void VideoPlayer::set_isLooping(bool value) {
    ZORBEL_ICALL(void(Obj, bool), "OrvanEngine.Video.VideoPlayer::set_isLooping(System.Boolean)")(this, value);
}
// The C++ float matches System.Single in the setter's signature, while the clip time below is a
// double and System.Double. Swapping the widths would pass the argument wrongly.
float VideoPlayer::get_playbackSpeed() {
    return ZORBEL_ICALL(float(Obj), "OrvanEngine.Video.VideoPlayer::get_playbackSpeed()")(this);
}
void VideoPlayer::set_playbackSpeed(float value) {
    ZORBEL_ICALL(void(Obj, float), "OrvanEngine.Video.VideoPlayer::set_playbackSpeed(System.Single)")(this, value);
}
double VideoPlayer::get_time() { return ZORBEL_ICALL(double(Obj), "OrvanEngine.Video.VideoPlayer::get_time()")(this); }
void VideoPlayer::set_time(double value) {
    ZORBEL_ICALL(void(Obj, double), "OrvanEngine.Video.VideoPlayer::set_time(System.Double)")(this, value);
}
bool VideoPlayer::get_isPlaying() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Video.VideoPlayer::get_isPlaying()")(this); }
bool VideoPlayer::get_isPrepared() { return ZORBEL_ICALL(bool(Obj), "OrvanEngine.Video.VideoPlayer::get_isPrepared()")(this); }
// The engine returns an untyped object pointer, and Result gives it the declared type. The setter
// goes the other way through Raw.
Ref<Texture> VideoPlayer::get_targetTexture() {
    return Result<Texture>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Video.VideoPlayer::get_targetTexture()")(this));
}
void VideoPlayer::set_targetTexture(Ref<Texture> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.Video.VideoPlayer::set_targetTexture(OrvanEngine.Texture)")(this, Raw(value));
}
// Same conversion as for the texture, with AudioSource as the type asked for.
Ref<AudioSource> VideoPlayer::get_targetAudioSource() {
    return Result<AudioSource>(ZORBEL_ICALL(Obj(Obj), "OrvanEngine.Video.VideoPlayer::get_targetAudioSource()")(this));
}
void VideoPlayer::set_targetAudioSource(Ref<AudioSource> value) {
    ZORBEL_ICALL(void(Obj, Obj), "OrvanEngine.Video.VideoPlayer::set_targetAudioSource(OrvanEngine.AudioSource)")(this, Raw(value));
}
// Play, Pause and Stop return nothing, so a caller learns the effect by asking get_isPlaying or
// get_isPrepared.
void VideoPlayer::Play() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Video.VideoPlayer::Play()")(this); }
void VideoPlayer::Pause() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Video.VideoPlayer::Pause()")(this); }
void VideoPlayer::Stop() { ZORBEL_ICALL(void(Obj), "OrvanEngine.Video.VideoPlayer::Stop()")(this); }

// Subscribing and unsubscribing hand the field itself to the Events helpers, which update it in
// place. InvokeEvent_Internal reads the same fields with the matching ReadDelegateField, so keep
// access to them on these helpers.
void VideoPlayer::add_ready(Ref<EventHandler> value) { Events::AddToDelegateField(m_Ready, value); }
void VideoPlayer::remove_ready(Ref<EventHandler> value) { Events::RemoveFromDelegateField(m_Ready, value); }
void VideoPlayer::add_seekCompleted(Ref<EventHandler> value) { Events::AddToDelegateField(m_SeekCompleted, value); }
void VideoPlayer::remove_seekCompleted(Ref<EventHandler> value) { Events::RemoveFromDelegateField(m_SeekCompleted, value); }
void VideoPlayer::add_reachedEnd(Ref<EventHandler> value) { Events::AddToDelegateField(m_ReachedEnd, value); }
void VideoPlayer::remove_reachedEnd(Ref<EventHandler> value) { Events::RemoveFromDelegateField(m_ReachedEnd, value); }
// Error handlers have a delegate type of their own because they also receive the message.
void VideoPlayer::add_error(Ref<ErrorEventHandler> value) { Events::AddToDelegateField(m_Error, value); }
void VideoPlayer::remove_error(Ref<ErrorEventHandler> value) { Events::RemoveFromDelegateField(m_Error, value); }

// Static, with the player passed as an argument: picks the delegate field for the kind, reads it
// once and invokes what it finds. The message is used for kind 3 alone and ignored for the others.
void VideoPlayer::InvokeEvent_Internal(Ref<VideoPlayer> source, int32_t kind, Ref<System::String> message) {
    // Without a player there are no fields to read, so the event is dropped.
    if (IsNull(source)) return;
    // Handled apart from the other kinds: m_Error holds a different delegate type, so the
    // EventHandler pointer used below cannot point at it.
    if (kind == 3) {
        if (Ref<ErrorEventHandler> handlers = Events::ReadDelegateField(source->m_Error); !IsNull(handlers))
            handlers->Invoke(source, message);
        return;
    }
    // The remaining three fields share one type, so a single pointer can select among them. Kind 1
    // gives the address of m_SeekCompleted; a kind such as 7 matches nothing and gives nullptr.
    Ref<EventHandler>* field = kind == 0 ? &source->m_Ready : kind == 1 ? &source->m_SeekCompleted : kind == 2 ? &source->m_ReachedEnd : nullptr;
    // An unknown kind is ignored without raising an error.
    if (field == nullptr) return;
    // The delegate is read into a local, and the null test and the call both use that local. A
    // handler that unsubscribes during the call therefore cannot clear the reference being
    // invoked. An event with no subscribers is null and is skipped.
    if (Ref<EventHandler> handlers = Events::ReadDelegateField(*field); !IsNull(handlers)) handlers->Invoke(source);
}

// An accessor or field added to the class needs its own entry here to be described to the runtime.
// The delegate fields and InvokeEvent_Internal are listed as private, although the C++ class
// leaves them open.
ZORBEL_CLASS_BEGIN(VideoPlayer, "OrvanEngine.Video", "VideoPlayer", VideoModuleImage)
    ZORBEL_METHOD(get_url, zorbel::kPublic)
    ZORBEL_METHOD(set_url, zorbel::kPublic)
    ZORBEL_METHOD(get_playOnAwake, zorbel::kPublic)
    ZORBEL_METHOD(set_playOnAwake, zorbel::kPublic)
    ZORBEL_METHOD(get_isLooping, zorbel::kPublic)
    ZORBEL_METHOD(set_isLooping, zorbel::kPublic)
    ZORBEL_METHOD(get_playbackSpeed, zorbel::kPublic)
    ZORBEL_METHOD(set_playbackSpeed, zorbel::kPublic)
    ZORBEL_METHOD(get_time, zorbel::kPublic)
    ZORBEL_METHOD(set_time, zorbel::kPublic)
    ZORBEL_METHOD(get_isPlaying, zorbel::kPublic)
    ZORBEL_METHOD(get_isPrepared, zorbel::kPublic)
    ZORBEL_METHOD(get_targetTexture, zorbel::kPublic)
    ZORBEL_METHOD(set_targetTexture, zorbel::kPublic)
    ZORBEL_METHOD(get_targetAudioSource, zorbel::kPublic)
    ZORBEL_METHOD(set_targetAudioSource, zorbel::kPublic)
    ZORBEL_METHOD(Play, zorbel::kPublic)
    ZORBEL_METHOD(Pause, zorbel::kPublic)
    ZORBEL_METHOD(Stop, zorbel::kPublic)
    ZORBEL_METHOD(add_ready, zorbel::kPublic)
    ZORBEL_METHOD(remove_ready, zorbel::kPublic)
    ZORBEL_METHOD(add_seekCompleted, zorbel::kPublic)
    ZORBEL_METHOD(remove_seekCompleted, zorbel::kPublic)
    ZORBEL_METHOD(add_reachedEnd, zorbel::kPublic)
    ZORBEL_METHOD(remove_reachedEnd, zorbel::kPublic)
    ZORBEL_METHOD(add_error, zorbel::kPublic)
    ZORBEL_METHOD(remove_error, zorbel::kPublic)
    ZORBEL_METHOD(InvokeEvent_Internal, zorbel::kPrivate)
    ZORBEL_FIELD(m_Ready, zorbel::kPrivate)
    ZORBEL_FIELD(m_SeekCompleted, zorbel::kPrivate)
    ZORBEL_FIELD(m_ReachedEnd, zorbel::kPrivate)
    ZORBEL_FIELD(m_Error, zorbel::kPrivate)
    ZORBEL_NESTED(EventHandler)
    ZORBEL_NESTED(ErrorEventHandler)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(VideoPlayer::EventHandler, VideoPlayer, "EventHandler", VideoModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_NESTED_CLASS_BEGIN(VideoPlayer::ErrorEventHandler, VideoPlayer, "ErrorEventHandler", VideoModuleImage)
    ZORBEL_METHOD(Invoke, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::Video

namespace Managed::OrvanEngine {

// Adds the outer class alone; the two delegate types are tied to it by the ZORBEL_NESTED entries
// in its table.
void RegisterVideoModuleImage(zorbel::ImageBuilder& b) { b.Add<Video::VideoPlayer>(); }

}  // namespace Managed::OrvanEngine
