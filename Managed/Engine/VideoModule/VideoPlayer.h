// OrvanEngine.Video.VideoPlayer: the component that plays a movie into a texture, its sound through an
// AudioSource. Members forward to the engine's component; its events are raised by the engine after the frame's
// update of the playback (ready once the clip is prepared, a seek completed, the end of the clip reached, an
// error with its message).
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/Object.h"
#include "Zorbel/Corlib/Delegate.h"

namespace Managed::OrvanEngine {
class Texture;
class AudioSource;
}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Video {

class VideoPlayer final : public Behaviour {
    ZORBEL_CLASS(VideoPlayer, Behaviour)
    class EventHandler final : public System::TypedDelegate<EventHandler, void, Ref<VideoPlayer>> {
        ZORBEL_CLASS(EventHandler, System::MulticastDelegate)
    };
    class ErrorEventHandler final : public System::TypedDelegate<ErrorEventHandler, void, Ref<VideoPlayer>, Ref<System::String>> {
        ZORBEL_CLASS(ErrorEventHandler, System::MulticastDelegate)
    };

    Ref<System::String> get_url();
    void set_url(Ref<System::String> value);
    bool get_playOnAwake();
    void set_playOnAwake(bool value);
    bool get_isLooping();
    void set_isLooping(bool value);
    float get_playbackSpeed();
    void set_playbackSpeed(float value);
    // Seconds of clip time; 0 until the clip is prepared. Setting it seeks (refused before then).
    double get_time();
    void set_time(double value);
    bool get_isPlaying();
    bool get_isPrepared();
    Ref<Texture> get_targetTexture();
    void set_targetTexture(Ref<Texture> value);
    Ref<AudioSource> get_targetAudioSource();
    void set_targetAudioSource(Ref<AudioSource> value);
    void Play();
    void Pause();
    void Stop();

    void add_ready(Ref<EventHandler> value);
    void remove_ready(Ref<EventHandler> value);
    void add_seekCompleted(Ref<EventHandler> value);
    void remove_seekCompleted(Ref<EventHandler> value);
    void add_reachedEnd(Ref<EventHandler> value);
    void remove_reachedEnd(Ref<EventHandler> value);
    void add_error(Ref<ErrorEventHandler> value);
    void remove_error(Ref<ErrorEventHandler> value);

    // Called by the engine: kind 0 ready, 1 seek completed, 2 end reached, 3 error (with its message).
    static void InvokeEvent_Internal(Ref<VideoPlayer> source, int32_t kind, Ref<System::String> message);

    Ref<EventHandler> m_Ready;
    Ref<EventHandler> m_SeekCompleted;
    Ref<EventHandler> m_ReachedEnd;
    Ref<ErrorEventHandler> m_Error;
};

}  // namespace Managed::OrvanEngine::Video

namespace Managed::OrvanEngine {
void RegisterVideoModuleImage(zorbel::ImageBuilder& b);
}  // namespace Managed::OrvanEngine
