#pragma once
// The component that plays a movie into a texture of the scene: a clip given as a URL (or a path)
// or as a byte range of a resource file, with its first audio track sent to an AudioSource of the
// scene. While enabled and active it owns a VideoPlayback, which the player loop's video-texture
// walk advances once a frame; play on awake starts it as soon as it exists.
//
// Stored fields, in this order: "m_Url" (string), "m_Resource" (the resource file's path, first
// byte and length; used when its path is not empty), "m_TargetTexture" (PPtr<Texture>: a Texture2D,
// written BGRA32 at the clip's frame size, or a RenderTexture of the clip's frame size, copied into
// on the GPU), "m_TargetAudioSource" (PPtr<AudioSource>; none plays the sound directly),
// "m_PlayOnAwake", "m_Looping" (one byte each, aligned to 4), "m_PlaybackSpeed" (float).
#include <cstdint>
#include <memory>
#include <vector>

#include "Modules/Audio/Public/StreamedResource.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Objects/Behaviour.h"

class Texture;
class VideoPlayback;

// In its own namespace: the shell's movie player has the plain name.
namespace Video
{
enum class VideoPlayerEvent : int32_t
{
    kReady = 0,
    kSeekCompleted = 1,
    kReachedEnd = 2,
    kError = 3,
};

class VideoPlayer;
// Who hears a player's events (the scripting layer); the message is empty but for errors.
using VideoPlayerEventListener = void (*)(VideoPlayer& player, VideoPlayerEvent event, const core::string& message);

class VideoPlayer : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(VideoPlayer)
public:
    // The events reach the listener after the frame's update of the playback, in the order they came, so the
    // listener may stop, disable or destroy the player.
    static void SetEventListener(VideoPlayerEventListener listener);

    VideoPlayer(MemLabelId label, ObjectCreationMode mode);
    ~VideoPlayer() override;

    void Reset() override;
    void CleanupBeforeDestroy() override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;

    const core::string& GetUrl() const { return m_Url; }
    void SetUrl(const core::string& url) { m_Url = url; }
    const StreamedResource& GetResource() const { return m_Resource; }
    void SetResource(const StreamedResource& resource) { m_Resource = resource; }
    int32_t GetTargetTexture() const { return m_TargetTexture; }
    void SetTargetTexture(int32_t instanceID);
    int32_t GetTargetAudioSource() const { return m_TargetAudioSource; }
    void SetTargetAudioSource(int32_t instanceID) { m_TargetAudioSource = instanceID; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool value) { m_PlayOnAwake = value; }
    bool GetLooping() const { return m_Looping; }
    void SetLooping(bool value);
    float GetPlaybackSpeed() const { return m_PlaybackSpeed; }
    void SetPlaybackSpeed(float speed);

    // Playback control; each is refused (false) while the component is not enabled and active, or
    // when its clip could not be opened.
    bool Play();
    bool Pause();
    bool Stop();
    bool Seek(double seconds);
    bool IsPlaying() const;
    bool IsPrepared() const { return m_Prepared; }
    double GetTime() const;
    // The playback object while the component is enabled and active; null otherwise.
    VideoPlayback* GetPlayback() { return m_Playback.get(); }

    // What happened, counted since the component was made (scripts and tests poll these).
    uint32_t ReadyCount() const { return m_ReadyCount; }
    uint32_t SeekCompletedCount() const { return m_SeekCompletedCount; }
    uint32_t ReachedEndCount() const { return m_ReachedEndCount; }
    uint32_t ErrorCount() const { return m_ErrorCount; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void StartPlayback();
    void EndPlayback();
    void QueueEvent(VideoPlayerEvent event, core::string message = core::string());
    void DeliverEvents();
    Texture* TargetTexture() const;

    core::string m_Url;
    StreamedResource m_Resource;
    int32_t m_TargetTexture = 0;
    int32_t m_TargetAudioSource = 0;
    bool m_PlayOnAwake = true;
    bool m_Looping = false;
    float m_PlaybackSpeed = 1.0f;

    std::unique_ptr<VideoPlayback> m_Playback;
    bool m_Prepared = false;
    uint32_t m_ReadyCount = 0;
    uint32_t m_SeekCompletedCount = 0;
    uint32_t m_ReachedEndCount = 0;
    uint32_t m_ErrorCount = 0;
    std::vector<std::pair<VideoPlayerEvent, core::string>> m_PendingEvents;
};
}
