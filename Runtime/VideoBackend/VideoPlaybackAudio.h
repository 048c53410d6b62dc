#pragma once
// What the media loader needs of its owner: the owner's record handed to the loader and its
// audio taps, and the playback object's per-track audio records with the operations the loader
// calls on them.
#include <cstdint>
#include <memory>
#include <vector>

#include "Modules/Audio/Public/AudioSampleProvider.h"

class AudioSampleProviderChannel;
class AVFoundationVideoPlayback;
class Texture2D;
namespace host::corevideo
{
class TextureCache;
}

// Converts pixel buffers into the owner's texture (a Texture2D or a RenderTexture). The texture is held by its
// instance ID and looked up at each frame, so a texture destroyed while the clip plays is simply no longer written.
struct PixelBufferBlitter
{
    host::corevideo::TextureCache* textureCache = nullptr;
    int32_t texture = 0;
};

struct PlayerPriv
{
    void* object = nullptr;
    AVFoundationVideoPlayback* playback = nullptr;
    bool flag = false;
    PixelBufferBlitter blitter;
};

struct VideoPlaybackAudioTrack
{
    int32_t m_TargetAudioSource = 0;
    bool m_UseAudioSource = false;
    AudioSampleProviderChannel* m_Channel = nullptr;
    AudioSampleProviderRef m_SampleProvider;
    bool m_Enabled = true;
    bool m_OutputReady = false;
    bool m_ProviderOnly = false;
};

class AVFoundationVideoPlayback
{
public:
    AVFoundationVideoPlayback() = default;
    virtual ~AVFoundationVideoPlayback();
    AVFoundationVideoPlayback(const AVFoundationVideoPlayback&) = delete;
    AVFoundationVideoPlayback& operator=(const AVFoundationVideoPlayback&) = delete;

    // Whether the channels of this playback's providers may consume queued samples.
    virtual bool CanConsumeAudio() const { return true; }

    // One record per audio track of the clip; made by the owner before the loader configures audio.
    void SetAudioTrackCount(uint16_t count);
    uint16_t GetAudioTrackCount() const { return static_cast<uint16_t>(m_AudioTracks.size()); }
    VideoPlaybackAudioTrack* GetAudioTrack(uint16_t track);

    bool IsTrackEnabled(uint16_t track) const;
    bool NeedsAudioTap(uint16_t track) const;
    bool SetupTrackAudioOutput(uint16_t track, uint16_t channelCount, uint32_t sampleRate);
    uint32_t GetTrackSampleProviderId(uint16_t track) const;
    void DiscardQueuedTrackAudio();

private:
    std::vector<std::unique_ptr<VideoPlaybackAudioTrack>> m_AudioTracks;
};
