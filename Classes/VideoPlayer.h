#pragma once
// One movie played through the platform's media player: loaded asynchronously, reported ready
// (item and asset, in either order), with errors and the end of playback, to a delegate; played
// into a texture by decoding frames and turning each into a texture of the rendering API in force.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "Classes/CVTextureCache.h"
#include "Host/AVFoundation/Media.h"
#include "Host/QuartzCore/Geometry.h"

// Turns images into textures through the texture cache.
struct CMVideoSampling
{
    TextureCacheRef cvTextureCache;
    TextureCacheTextureRef cvTextureCacheTexture;
    PixelBufferRef cvImageBuffer;
};

void VideoSamplingInit(CMVideoSampling* sampling);
void VideoSamplingRelease(CMVideoSampling* sampling);
// The texture handle of the image (GL name or Metal texture address); 0 for a format other than
// 'BGRA' or 'hdep', with the format printed.
uintptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const PixelBufferRef& imageBuffer, int* width, int* height);
uintptr_t VideoSamplingSampleMedia(CMVideoSampling* sampling, const host::avfoundation::SampleBuffer& sample, int* width, int* height);
uintptr_t VideoSamplingLastTexture(const CMVideoSampling* sampling);

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // The error's text; empty for one made from a string.
    virtual void onPlayerError(const std::string& error) = 0;
};

class VideoPlayer : public std::enable_shared_from_this<VideoPlayer>
{
public:
    VideoPlayer();
    ~VideoPlayer();

    std::weak_ptr<VideoPlayerDelegate> delegate;

    bool readyToPlay() const { return _playerReady; }
    host::quartzcore::Size videoSize() const { return _videoSize; }
    host::avfoundation::Time duration() const { return _duration; }
    float durationSeconds() const;
    const std::shared_ptr<host::avfoundation::Player>& player() const { return _player; }

    static bool CanPlayToTexture(const host::foundation::Url& url) { return url.IsFileUrl(); }
    static bool CheckScalingModeAspectFill(host::quartzcore::Size videoSize, host::quartzcore::Size screenSize);
    static void NoteAudioRouteChanged();

    bool loadVideo(const std::optional<host::foundation::Url>& url);
    bool playToTexture();
    bool playVideoPlayer();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(const host::avfoundation::Time& time);
    uintptr_t curFrameTexture();
    // Every audio track of the item plays at this volume from time zero; false while not ready.
    bool setAudioVolume(float volume);
    void unloadPlayer();
    // The end of the item (the host's player has no timer of its own).
    void playerItemDidReachEnd();

private:
    void prepareAsset(const std::shared_ptr<host::avfoundation::Asset>& asset);
    bool prepareReader();
    bool playWithPrepare(bool (VideoPlayer::*prepare)());
    void becomeReady();
    void reportError(const std::string& error, const char* category);
    void reportErrorWithString(const char* text, const char* category);
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();

    std::shared_ptr<host::avfoundation::PlayerItem> _playerItem;
    std::shared_ptr<host::avfoundation::Player> _player;
    std::shared_ptr<host::avfoundation::AssetReader> _reader;
    bool _videoOut = false;
    std::optional<host::avfoundation::SampleBuffer> _cmSampleBuffer;
    CMVideoSampling _videoSampling;
    host::avfoundation::Time _duration = host::avfoundation::Time::Zero();
    host::avfoundation::Time _curTime = host::avfoundation::Time::Zero();
    host::avfoundation::Time _curFrameTimestamp = host::avfoundation::Time::Zero();
    host::avfoundation::Time _lastFrameTimestamp = host::avfoundation::Time::Zero();
    host::quartzcore::Size _videoSize;
    bool _playerReady = false;
    bool _assetReady = false;
    bool _itemReady = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
