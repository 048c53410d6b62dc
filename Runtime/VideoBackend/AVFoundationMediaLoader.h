#pragma once
// The decoding back end of video playback: opens a clip (a file, a byte range of a file served
// through the "orvanvideo" scheme, or an HTTP(S) URL) on the host's media layer, prepares a player
// on it, hands out frames as pixel buffers and carries out play, pause, seek, step, rate, looping
// and the end of the clip. Everything it reports to its owner goes through the update queue,
// which the owner drains on its own thread (the main thread); an error raised on the main
// thread is reported at once.
//
// Host callbacks (key loading, item status, current item, notifications, seek completion) only
// queue closures: every member is written on the owner's thread. The resource-loader delegate
// runs on the high-priority global queue and the audio taps on the host's audio thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Host/AVFoundation/MoviePlayer.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Threads/SimpleLock.h"
#include "Runtime/VideoBackend/VideoMediaTime.h"
#include "Runtime/VideoBackend/VideoPlaybackAudio.h"

class VideoDataFileProvider;
struct VideoAudioTapStorage;

namespace avf = host::avfoundation;

struct DirectAudioInfo
{
    float volume = 1.0f;
    float mute = 0.0f;
};

class AVFoundationMediaLoader final : public avf::ResourceLoaderDelegate
{
public:
    using ErrorCallback = void (*)(void* target, const core::string& message);
    using Callback = void (*)(void* target);

    AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha);
    ~AVFoundationMediaLoader() override;
    AVFoundationMediaLoader(const AVFoundationMediaLoader&) = delete;
    AVFoundationMediaLoader& operator=(const AVFoundationMediaLoader&) = delete;

    bool OpenWithFile(const core::string& path, uint64_t offset, uint64_t size);
    bool OpenWithURL(const core::string& text);
    void Close();

    bool IsReady() const { return m_Player != nullptr && m_PlayerReady; }
    bool IsPlaying() const { return m_PlayState != 2; }
    bool IsTerminated() const { return m_PlayerPriv.load(std::memory_order_acquire) == nullptr; }

    // Playback control.
    void Play();
    void Pause();
    void Stop();
    void SeekTo(const MediaTime& time, bool doCallbacks, Callback completion, void* completionTarget,
                const MediaTime& toleranceBefore, const MediaTime& toleranceAfter);
    void SeekTo(const MediaTime& time);
    bool CanStep() const;
    void StepForward();
    void SetPlaybackRate(float rate);
    float GetPlaybackRate() const { return m_PlaybackRate; }
    void SetEffectivePlayerRate(float rate);
    MediaTime GetCurrentTime() const;
    bool GetLoop() const { return m_Looping; }
    void SetLoop(bool loop);

    double GetFrameRate() const { return m_AssetTracksReady ? m_FrameRate : 0.0; }
    double GetDuration() const { return m_AssetTracksReady ? m_Duration : 0.0; }
    int32_t GetTimeScale() const { return m_AssetTracksReady ? m_TimeScale : 1000000000; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int32_t GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }

    void SetErrorCallback(ErrorCallback callback, void* target);
    void SetReadyCallback(Callback callback, void* target);
    void SetReachedEndCallback(Callback callback, void* target);

    // The frame at clip time `time`; null when there is no new one.
    std::shared_ptr<host::corevideo::PixelBuffer> CopyPixelBufferForItemTime(const MediaTime& time);

    // Runs the deferred work; main thread only.
    void UpdateQueueFlush();
    // Terminates the loader: nothing queued runs any more, and no audio tap touches the owner's
    // record once this returns.
    void StopOutput();

    // Audio.
    uint16_t GetAudioTrackCount() const { return static_cast<uint16_t>(m_AudioTaps.size()); }
    core::string GetAudioLanguageCode(uint16_t track) const;
    uint16_t GetAudioChannelCount(uint16_t track) const;
    uint32_t GetAudioSampleRate(uint16_t track) const;
    void SetDirectAudioVolume(float volume, uint16_t track);
    float GetDirectAudioVolume(uint16_t track) const;
    void SetDirectAudioMute(bool mute, uint16_t track);
    bool GetDirectAudioMute(uint16_t track) const;

    // Resource loading (the high-priority global queue).
    bool ShouldWaitForLoadingOfRequestedResource(const std::shared_ptr<avf::ResourceLoadingRequest>& request) override;
    void DidCancelLoadingRequest(const std::shared_ptr<avf::ResourceLoadingRequest>& request) override;

    // Inspection, for tests.
    int32_t GetCompositionRateMultiplier() const { return m_CompositionRateMultiplier; }
    bool IsChangingCompositionRateMultiplier() const { return m_ChangingCompositionRateMultiplier; }
    uint64_t GetReadChunkSize() const { return m_ReadChunkSize.load(); }
    const std::shared_ptr<avf::MoviePlayer>& GetPlayer() const { return m_Player; }
    const std::shared_ptr<avf::MoviePlayerItem>& GetPlayerItem() const { return m_PlayerItem; }
    const std::shared_ptr<avf::MovieComposition>& GetComposition() const { return m_Composition; }
    const std::vector<DirectAudioInfo>& GetDirectAudioInfos() const { return m_DirectAudioInfos; }
    int32_t GetFailedLoadTracksAttempts() const { return m_FailedLoadTracksAttempts; }
    size_t UpdateQueueSize();

private:
    // Handlers on host threads reach the loader through this link while it lives.
    struct Link
    {
        std::mutex mutex;
        AVFoundationMediaLoader* loader = nullptr;
        void Queue(std::function<void()> closure);
    };

    bool Open(const std::optional<host::foundation::Url>& url);
    void Prepare(const std::shared_ptr<avf::MovieAsset>& asset, const std::vector<std::string>& keys);
    void ObservedItemStatus(avf::MoviePlayerItem::Status status);
    void ObservedCurrentItem(bool hasItem);
    void ReadVideoTrack();
    void ConfigureOutput();
    bool ConfigureAudioOutput();
    void ReportError(const core::string& message);
    void UpdateQueueAdd(std::function<void()> closure);
    void PlayerReachedEnd();
    void PlayerItemFailedToPlayToEndTime(const std::string& error);
    void HandleStallNotification();
    void HandleAudioHardwareRouteChanged(int reason);
    void RemoveObservations();
    void ApplyAudioMix();
    std::vector<avf::MovieAssetTrack> ItemAudioTracks() const;
    core::string UrlText() const;

    std::shared_ptr<avf::MovieAsset> m_Asset;
    std::shared_ptr<avf::MoviePlayerItem> m_PlayerItem;
    std::shared_ptr<avf::MovieComposition> m_Composition;
    int32_t m_CompositionRateMultiplier = 0;
    MediaTime m_PendingSeekTime = MediaTime::Invalid();
    bool m_ChangingCompositionRateMultiplier = false;
    std::shared_ptr<avf::MoviePlayer> m_Player;
    std::shared_ptr<avf::MovieVideoOutput> m_VideoOutput;
    VideoDataFileProvider* m_DataProvider = nullptr;
    SimpleLock m_DataProviderLock;
    std::vector<std::shared_ptr<avf::AudioProcessingTap>> m_AudioTaps;
    std::vector<DirectAudioInfo> m_DirectAudioInfos;
    // The mix's entries as last set: taps of diverted tracks and volumes of direct ones.
    std::vector<avf::MovieAudioMixInputParameters> m_AudioMixInputs;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    bool m_AssetTracksReady = false;
    std::atomic<uint64_t> m_ReadChunkSize{0};
    int32_t m_FailedLoadTracksAttempts = 0;
    int32_t m_PlayState = 2;
    double m_TrackWidth = 0;
    double m_TrackHeight = 0;
    int32_t m_TimeScale = 0;
    double m_Duration = 0;
    float m_PlaybackRate = 1.0f;
    double m_FrameRate = 0;
    bool m_SourceHasAlpha = false;
    bool m_HasSplitAlpha = false;
    int32_t m_Status = 0;
    double m_LastProducedPixelBufferTime;
    bool m_HaveReportedConnectivityError = false;
    ErrorCallback m_ErrorCallback = nullptr;
    Callback m_ReadyCallback = nullptr;
    Callback m_ReachedEndCallback = nullptr;
    Callback m_SeekCompletedCallback = nullptr;
    void* m_ErrorCallbackTarget = nullptr;
    void* m_ReadyCallbackTarget = nullptr;
    void* m_ReachedEndCallbackTarget = nullptr;
    void* m_SeekCompletedCallbackTarget = nullptr;
    bool m_Looping = false;
    std::vector<std::function<void()>> m_UpdateQueue;
    alignas(64) ReadWriteSpinLock m_UpdateQueueLock;
    std::atomic<PlayerPriv*> m_PlayerPriv;
    std::shared_ptr<Link> m_Link;
    std::vector<host::foundation::NotificationCenter::ObserverToken> m_NotificationTokens;
};
