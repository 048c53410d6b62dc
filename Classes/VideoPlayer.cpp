/*
 * Loads a movie in the background, waits until both the item and the asset have reported, then
 * plays it through the platform player, with or without a reader that turns frames into textures.
 * loadVideo leads to prepareAsset on the main thread, whose observers set two flags; once both are
 * set becomeReady runs, and until then the play calls return false. In texture mode the player
 * acts as the clock and the reader as the source: curFrameTexture pulls samples until it passes
 * the player's time, then hands the last one to the sampling functions. These hold one image and
 * one texture at a time. unloadPlayer takes everything down and clears the flags for the next
 * load.
 */
#include "Classes/VideoPlayer.h"

#include <cmath>

#include "Classes/ShellGL.h"
#include "Classes/ShellPrint.h"
#include "Classes/ShellRendering.h"
#include "Host/Foundation/RunLoop.h"

using host::avfoundation::Time;

namespace
{
// Set by an audio route change and never cleared: a paused texture player then starts again.
bool gAudioRouteChanged = false;

constexpr uint32_t kPixelFormatDepthFloat16 = 0x68646570;  // 'hdep'
}

void VideoSamplingInit(CMVideoSampling* sampling)
{
    *sampling = {};
    sampling->cvTextureCache = TextureCacheCreate();
}

// prepareReader reaches this through cleanupCVTextureCache before the first VideoSamplingInit, so
// it has to work on references that are still empty. The cache goes last, after the texture it
// made.
void VideoSamplingRelease(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    sampling->cvTextureCacheTexture.reset();
    sampling->cvTextureCache.reset();
}

// The sampling keeps the image and its texture until the next call or release, so the returned
// handle refers to something still held here. A null image gives size 0 by 0 and format 0, which
// ends in the message below and no texture.
uintptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const PixelBufferRef& imageBuffer, int* width, int* height)
{
    sampling->cvImageBuffer = imageBuffer;
    const int w = imageBuffer ? imageBuffer->Width() : 0;
    const int h = imageBuffer ? imageBuffer->Height() : 0;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (sampling->cvTextureCacheTexture)
    {
        // Drop the reference before flushing: as in Core Video, a flush recycles textures that
        // nobody holds any more.
        sampling->cvTextureCacheTexture.reset();
        TextureCacheFlush(sampling->cvTextureCache);
    }
    const uint32_t format = imageBuffer ? imageBuffer->PixelFormat() : 0;
    if (format == kPixelFormatDepthFloat16)
        sampling->cvTextureCacheTexture = TextureCacheHalfFloatTextureFromImage(sampling->cvTextureCache, imageBuffer, w, h);
    else if (format == host::corevideo::kPixelFormat32BGRA)
        sampling->cvTextureCacheTexture = TextureCacheTextureFromImage(sampling->cvTextureCache, imageBuffer, w, h);
    else
    {
        // The format code is four characters packed from the top byte down, so 0x68646570 unpacks
        // to h, d, e, p. The final 0 ends the string for the printf.
        const char name[] = {static_cast<char>(format >> 24), static_cast<char>(format >> 16), static_cast<char>(format >> 8),
                             static_cast<char>(format), 0};
        ShellPrintf("CMVideoSampling_SampleBuffer: unexpected pixel format '%s'\n", name);
    }
    const uintptr_t result = TextureCacheNativeTexture(sampling->cvTextureCacheTexture);
    const int api = ShellSelectedRenderingAPI();
    const ShellGL& gl = GetShellGL();
    // The sampler state applies to GL names alone. With another rendering API, or without these
    // three entry points, the handle is returned untouched.
    if (result != 0 && (api == 2 || api == 3) && gl.BindTexture && gl.GetIntegerv && gl.TexParameteri)
    {
        GLint previous = 0;
        // The caller's 2D binding is saved here and put back afterwards, so sampling a frame in
        // the middle of rendering does not change which texture is bound.
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(result));
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // GL's default minifying filter expects mipmaps, which a video frame does not have. OpenGL
        // ES 2 also wants edge clamping for sizes that are not powers of two, such as 1920 by
        // 1080; otherwise the texture counts as incomplete and samples as black.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    }
    return result;
}

uintptr_t VideoSamplingSampleMedia(CMVideoSampling* sampling, const host::avfoundation::SampleBuffer& sample, int* width, int* height)
{
    return CMVideoSampling_SampleBuffer(sampling, sample.image, width, height);
}

uintptr_t VideoSamplingLastTexture(const CMVideoSampling* sampling)
{
    return TextureCacheNativeTexture(sampling->cvTextureCacheTexture);
}

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer()
{
    *_alive = false;
    // Removes the observers, which captured this as a raw pointer, while the members they touch
    // still exist.
    unloadPlayer();
}

float VideoPlayer::durationSeconds() const
{
    return _duration.valid ? static_cast<float>(_duration.Seconds()) : 0.0f;
}

// Scales the video by the ratio of the two aspects and tells whether both sides come out unchanged
// after rounding up. A 1920x1080 video on a 1280x720 screen has ratio 1 and gives true; on a
// 1024x768 screen the ratio is 1.333, the width becomes 2560 and the result is false. Zero
// heights, or a zero screen width, return early because they would be divisors.
bool VideoPlayer::CheckScalingModeAspectFill(host::quartzcore::Size videoSize, host::quartzcore::Size screenSize)
{
    if (videoSize.height == 0 || screenSize.height == 0 || screenSize.width == 0)
        return false;
    const double videoAspect = videoSize.width / videoSize.height;
    const double screenAspect = screenSize.width / screenSize.height;
    const float width = std::ceil(static_cast<float>(videoSize.width * videoAspect / screenAspect));
    const float height = std::ceil(static_cast<float>(videoSize.height * videoAspect / screenAspect));
    return videoSize.width == width && videoSize.height == height;
}

void VideoPlayer::NoteAudioRouteChanged()
{
    // Shared by all players; curFrameTexture acts on it the next time it finds its own player
    // stopped.
    gAudioRouteChanged = true;
}

// True means that loading has begun, not that the movie can be played. Later failures reach the
// delegate, while a missing asset gives false without a delegate call.
bool VideoPlayer::loadVideo(const std::optional<host::foundation::Url>& url)
{
    std::shared_ptr<host::avfoundation::Asset> asset = host::avfoundation::Asset::WithUrl(url);
    if (!asset)
        return false;
    // The weak pointer lets the player be destroyed while keys are loading, in which case the
    // block does nothing. It needs the player to be owned by a shared_ptr; otherwise lock yields
    // null and prepareAsset never runs.
    std::weak_ptr<VideoPlayer> self = weak_from_this();
    asset->LoadValuesAsynchronously({"tracks", "playable"}, [self, asset] {
        // The keys load on another thread; the rest happens on the main thread.
        host::foundation::RunLoop::Main().DispatchAsync([self, asset] {
            if (std::shared_ptr<VideoPlayer> player = self.lock())
                player->prepareAsset(asset);
        });
    });
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<host::avfoundation::Asset>& asset)
{
    for (const char* key : {"tracks", "playable"})
    {
        std::string error;
        if (asset->StatusOfValueForKey(key, error) == host::avfoundation::KeyStatus::Failed)
            return reportError(error, "prepareAsset");
    }
    if (!asset->Playable())
        return reportErrorWithString("Item cannot be played", "prepareAsset");
    if (_playerItem)
    {
        // The old item must stop reporting before it is replaced, because the callbacks read
        // _playerItem and would act on the new item.
        _playerItem->ObserveStatus(nullptr);
        _playerItem->ObserveDidPlayToEnd(nullptr);
        _playerItem.reset();
    }
    _playerItem = std::make_shared<host::avfoundation::PlayerItem>(asset);
    // Expires when this player is destroyed, as the player holds the owning pointer. The callbacks
    // test it before touching this.
    std::weak_ptr<bool> alive = _alive;
    _playerItem->ObserveStatus([this, alive](host::avfoundation::PlayerItem::Status status) {
        if (alive.expired())
            return;
        if (status == host::avfoundation::PlayerItem::Status::ReadyToPlay)
        {
            const auto& movie = _playerItem->GetAsset()->Movie();
            if (movie)
                _videoSize = {static_cast<double>(movie->width), static_cast<double>(movie->height)};
            _duration = _playerItem->Duration();
            _assetReady = true;
            // The two observers can fire in either order. Each sets its own flag and then tests
            // the other's, so the later one calls becomeReady.
            if (_itemReady)
                becomeReady();
        }
        else if (status == host::avfoundation::PlayerItem::Status::Failed)
            reportError("The item failed to load.", "prepareAsset");
    });
    _playerItem->ObserveDidPlayToEnd([this, alive] {
        if (!alive.expired())
            playerItemDidReachEnd();
    });
    // The player outlives a change of item: a second load keeps it, with its observer, and swaps
    // the item below.
    if (!_player)
    {
        _player = std::make_shared<host::avfoundation::Player>(_playerItem);
        _player->ObserveCurrentItem([this, alive](const std::shared_ptr<host::avfoundation::PlayerItem>& item) {
            if (alive.expired() || !item)
                return;
            _itemReady = true;
            if (_assetReady)
                becomeReady();
        });
        _player->allowsExternalPlayback = false;
    }
    if (_player->CurrentItem() == _playerItem)
        _player->Seek(Time::Zero());
    else
        _player->ReplaceCurrentItem(_playerItem);
}

void VideoPlayer::becomeReady()
{
    // Set before the delegate is told, so that onPlayerReady can start playback directly.
    _playerReady = true;
    if (std::shared_ptr<VideoPlayerDelegate> target = delegate.lock())
        target->onPlayerReady();
}

// Runs the optional preparation first and starts the clock after it, so the player does not run
// ahead while the reader is set up. A null prepare means plain playback. Zeroed timestamps make
// the first curFrameTexture call decode.
bool VideoPlayer::playWithPrepare(bool (VideoPlayer::*prepare)())
{
    if (!_playerReady || (prepare && !(this->*prepare)()))
        return false;
    _lastFrameTimestamp = _curFrameTimestamp = Time::Zero();
    _player->Play();
    return true;
}

bool VideoPlayer::playToTexture()
{
    return playWithPrepare(&VideoPlayer::prepareReader);
}

bool VideoPlayer::playVideoPlayer()
{
    return playWithPrepare(nullptr);
}

bool VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return false;
    cleanupAssetReader();
    const std::shared_ptr<host::avfoundation::Asset>& asset = _playerItem->GetAsset();
    // The reader works from local files. Other addresses can still be played with playVideoPlayer,
    // which skips this step.
    if (!CanPlayToTexture(asset->GetUrl()))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string error;
    _reader = host::avfoundation::AssetReader::Create(asset, error);
    if (!_reader)
    {
        reportError(error, "prepareReader");
        return false;
    }
    // The time range and the output have to be in place before StartReading, since a reader
    // accepts neither once it is running.
    _reader->SetTimeRange(Time::Zero(), _duration);
    if (!_reader->CanAddVideoOutput())
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    _reader->AddVideoOutput(host::corevideo::kPixelFormat32BGRA);
    _videoOut = true;
    if (!_reader->StartReading())
    {
        reportError("The reader could not start.", "prepareReader");
        return false;
    }
    // The cache is replaced after the reader has started, so a failure above leaves the previous
    // texture as it was.
    cleanupCVTextureCache();
    VideoSamplingInit(&_videoSampling);
    return true;
}

bool VideoPlayer::isPlaying() const
{
    return _playerReady && _player && _player->Rate() != 0.0f;
}

void VideoPlayer::pause()
{
    if (_playerReady && _player->Rate() != 0.0f)
        _player->Pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && _player->Rate() == 0.0f)
        _player->Play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(Time::Zero());
}

void VideoPlayer::seekTo(float seconds)
{
    // A timescale of 1 stores whole seconds, so the fraction of a value such as 12.5 is not kept.
    seekToTimestamp(Time::MakeWithSeconds(seconds, 1));
}

void VideoPlayer::seekToTimestamp(const Time& time)
{
    if (_player)
        _player->Seek(time);
    // Both timestamps move with the player, so curFrameTexture measures the next frame against the
    // new position.
    _lastFrameTimestamp = _curFrameTimestamp = time;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady || !_playerItem)
        return false;
    // Builds a whole new mix with one entry per audio track. An item without a movie gets an empty
    // mix and still returns true.
    host::avfoundation::AudioMix mix;
    if (const std::shared_ptr<host::avfoundation::Asset>& asset = _playerItem->GetAsset(); asset && asset->Movie())
        for (const int trackID : asset->Movie()->audioTrackIDs)
            mix.inputParameters.push_back({trackID, volume});
    _playerItem->SetAudioMix(std::move(mix));
    return true;
}

// Returns the texture for the player's current time, decoding only when that time has moved. Once
// the reader is no longer reading, the last texture is returned again.
uintptr_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    uintptr_t result = VideoSamplingLastTexture(&_videoSampling);
    const Time now = _player->CurrentTime();
    if (gAudioRouteChanged && _player->Rate() == 0.0f)
        _player->SetRate(1.0f);
    if (now.Compare(_curTime) == 0 || _reader->GetStatus() != host::avfoundation::AssetReader::Status::Reading)
        return result;
    _curTime = now;
    // Skips frames the clock has already passed. With frames every 0.1 s, the last one at 0.1 and
    // the clock at 0.25, it reads 0.2, then 0.3, and stops there; 0.2 never becomes a texture.
    while (_reader->GetStatus() == host::avfoundation::AssetReader::Status::Reading && _curFrameTimestamp.Compare(_curTime) <= 0)
    {
        _cmSampleBuffer = _reader->CopyNextSampleBuffer();
        if (!_cmSampleBuffer)
        {
            // No more samples: the texture and its cache are released, so this call and those
            // after it return 0 until the reader is prepared again.
            cleanupCVTextureCache();
            return 0;
        }
        _curFrameTimestamp = _cmSampleBuffer->presentationTime;
    }
    // The loop read nothing newer, for instance when the clock is at 0.28 and the frame at 0.3 is
    // already showing.
    if (_lastFrameTimestamp.Compare(_curFrameTimestamp) >= 0)
        return result;
    _lastFrameTimestamp = _curFrameTimestamp;
    int width = 0, height = 0;
    result = VideoSamplingSampleMedia(&_videoSampling, *_cmSampleBuffer, &width, &height);
    _videoSize = {static_cast<double>(width), static_cast<double>(height)};
    return result;
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    _videoSize = {};
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = Time::Zero();
    // With the flags cleared, the next load has to see both the item and the asset report again.
    _playerReady = _assetReady = _itemReady = false;
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (std::shared_ptr<VideoPlayerDelegate> target = delegate.lock())
        target->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::reportError(const std::string& error, const char* category)
{
    // The host's errors carry no separate failure reason.
    ShellPrintf("[%s]Error: %s\n", category, error.c_str());
    if (std::shared_ptr<VideoPlayerDelegate> target = delegate.lock())
        target->onPlayerError(error);
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    ShellPrintf("[%s]Error: %s\n", category, text);
    if (std::shared_ptr<VideoPlayerDelegate> target = delegate.lock())
        target->onPlayerError("");
}

void VideoPlayer::cleanupCVTextureCache()
{
    _cmSampleBuffer.reset();
    VideoSamplingRelease(&_videoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (_reader)
        _reader->CancelReading();
    _reader.reset();
    _videoOut = false;
}

void VideoPlayer::cleanupPlayer()
{
    if (_playerItem)
        _playerItem->ObserveStatus(nullptr);
    if (_player)
    {
        // The observer comes off before the pause and the release, so taking the player down
        // cannot call back into this object through it.
        _player->ObserveCurrentItem(nullptr);
        _player->Pause();
        _player.reset();
    }
    if (_playerItem)
    {
        _playerItem->ObserveDidPlayToEnd(nullptr);
        _playerItem.reset();
    }
}
