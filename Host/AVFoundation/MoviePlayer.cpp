/*
 * Plays a movie item against the host clock, with no position counter that ticks: the position is
 * worked out from a base item time, a base uptime and the rate. A pump calls each live player with
 * the current uptime; the player then posts the end of the item and feeds decoded audio to the
 * mix's taps slightly ahead of that time. Video is pulled instead: an output decodes towards the
 * time it is asked for. Times are either item seconds or asset seconds, and the composition's
 * scale factor converts the first into the second. Observers, notifications and seek completions
 * go through one dispatch function. A player may take an item's lock while holding its own, so
 * item code must let go of its lock before it calls the player.
 */
#include "Host/AVFoundation/MoviePlayer.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <thread>

#include "Host/Darwin/Clock.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"

namespace host::avfoundation
{
namespace
{
// Read at each dispatch and each attach, so a change affects only callbacks and preparations
// started after it.
std::atomic<bool> s_Deterministic{false};

// Frames a video output decodes forward before it seeks instead.
constexpr double kSeekInsteadOfDecodingSeconds = 2.0;
// Absorbs rounding when an item time is scaled to asset seconds, so that asking for exactly a
// frame's time selects that frame and not the one before.
constexpr double kTimeEpsilon = 1e-9;

double Now()
{
    return darwin::HostClock().Uptime();
}

// Keeps every player's time moving with the host clock: on a virtual clock when it advances, on a
// real one from a thread of its own.
class PlaybackPump
{
public:
    static PlaybackPump& Shared()
    {
        // Allocated once and never deleted, because the detached thread may still be ticking while
        // static objects are destroyed at exit.
        static PlaybackPump* const pump = new PlaybackPump();
        return *pump;
    }

    void Add(const std::shared_ptr<MoviePlayer>& player)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Players are held weakly, so the pump never keeps one alive; the entries of destroyed
        // players are swept out only here, when another is added.
        std::erase_if(m_Players, [](const std::weak_ptr<MoviePlayer>& p) { return p.expired(); });
        m_Players.push_back(player);
        // The clock's mode is looked at once, for the first player. Whichever drive is chosen
        // then, observer or thread, serves every later player too.
        if (m_Started)
            return;
        m_Started = true;
        if (darwin::HostClock().Mode() == darwin::ClockMode::Virtual)
            darwin::HostClock().AddAdvanceObserver(&PlaybackPump::OnAdvance, this);
        else
            std::thread([this] {
                for (;;)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    Tick(Now());
                }
            }).detach();
    }

private:
    static void OnAdvance(void* context, double uptime) { static_cast<PlaybackPump*>(context)->Tick(uptime); }

    void Tick(double uptime)
    {
        // Strong references are collected under the lock and used after it is released. Advance
        // can run tap callbacks, and one that creates a player comes back to Add, which would
        // deadlock on this non-recursive mutex.
        std::vector<std::shared_ptr<MoviePlayer>> players;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            for (const std::weak_ptr<MoviePlayer>& weak : m_Players)
                if (std::shared_ptr<MoviePlayer> player = weak.lock())
                    players.push_back(std::move(player));
        }
        for (const std::shared_ptr<MoviePlayer>& player : players)
            player->Advance(uptime);
    }

    std::mutex m_Mutex;
    std::vector<std::weak_ptr<MoviePlayer>> m_Players;
    bool m_Started = false;
};

void PostNotification(const std::string& name, const void* object, std::map<std::string, std::any> userInfo = {})
{
    // Posting is deferred, so handlers do not run inside the caller, which may hold a player's or
    // an output's lock at this point.
    DispatchMoviePlaybackCallback([name, object, userInfo = std::move(userInfo)]() mutable {
        foundation::DefaultNotificationCenter().Post(name, object, std::move(userInfo));
    });
}
}

void SetMoviePlaybackDeterministic(bool deterministic)
{
    s_Deterministic.store(deterministic);
}

bool IsMoviePlaybackDeterministic()
{
    return s_Deterministic.load();
}

// Deterministic mode queues the callback on the main run loop, so it runs when that loop is
// turned; otherwise it goes to the default global queue and may run on another thread.
void DispatchMoviePlaybackCallback(std::function<void()> callback)
{
    if (s_Deterministic.load())
        foundation::RunLoop::Main().DispatchAsync(std::move(callback));
    else
        darwin::GlobalQueue(darwin::DispatchPriority::Default).Async(std::move(callback));
}

// Concerns only the global queue, the route callbacks take when deterministic mode is off.
void DrainMoviePlaybackCallbacks()
{
    darwin::GlobalQueue(darwin::DispatchPriority::Default).Drain();
}

// Composition.

bool MovieComposition::InsertTimeRange(const MediaTimeRange& range, const std::shared_ptr<MovieAsset>& asset,
                                       const MediaTime& at, std::string& error)
{
    (void)at;    // one asset, inserted at the start
    // The checks come before any member is written, so a refused insert leaves the composition as
    // it was.
    if (asset == nullptr || !asset->Duration().IsNumeric() || !range.duration.IsNumeric())
    {
        error = "The asset has no duration";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Asset = asset;
    // Both durations start equal, giving a scale factor of 1. A second insert replaces the asset
    // and also undoes any earlier scaling.
    m_SourceDuration = range.duration;
    m_Duration = range.duration;
    return true;
}

void MovieComposition::ScaleTimeRange(const MediaTimeRange& range, const MediaTime& toDuration)
{
    (void)range;    // the whole composition
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Only the presented duration changes; the source duration stays, and the ratio of the two is
    // the speed. Before an asset is inserted, or with a duration that is not positive, the call
    // has no effect but the count.
    if (m_Asset != nullptr && toDuration.IsNumeric() && toDuration.value > 0)
        m_Duration = toDuration;
    ++m_ScaleCount;
}

MediaTime MovieComposition::Duration() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Duration;
}

// Asset seconds that pass per item second. A 10 s source scaled to 5 s gives 2.0, so item second 3
// shows asset second 6. An empty composition gives 1.0, which also avoids dividing by zero.
double MovieComposition::TimeScaleFactor() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const double duration = m_Duration.Seconds();
    return duration > 0 ? m_SourceDuration.Seconds() / duration : 1.0;
}

// Audio processing taps.

std::shared_ptr<AudioProcessingTap> AudioProcessingTap::Create(const AudioTapCallbacks& callbacks, uint32_t flags)
{
    // Only post-effects taps with a process callback are accepted. Process calls that callback
    // without testing it, so this check is what keeps the pointer valid.
    if (flags != kAudioProcessingTapCreationFlagPostEffects || callbacks.process == nullptr)
        return nullptr;
    auto tap = std::shared_ptr<AudioProcessingTap>(new AudioProcessingTap());
    tap->m_Callbacks = callbacks;
    // Runs before the caller has the tap. The client may fill m_Storage here, and finalize in the
    // destructor is its chance to release what it put there.
    if (callbacks.init != nullptr)
        callbacks.init(tap.get(), callbacks.clientInfo, &tap->m_Storage);
    return tap;
}

AudioProcessingTap::~AudioProcessingTap()
{
    if (m_Callbacks.finalize != nullptr)
        m_Callbacks.finalize(this);
}

// Takes effect once per tap. Later calls return at once, so the first format fixes the channel
// count that Process accepts and the size of the scratch memory.
void AudioProcessingTap::Prepare(int64_t maxFrames, const AudioTapProcessingFormat& format)
{
    if (m_Prepared)
        return;
    m_Prepared = true;
    m_MaxFrames = std::max<int64_t>(maxFrames, 1);
    // One block holds all channels back to back, each m_MaxFrames long. At least one frame and one
    // channel are allocated, even for an empty format.
    m_Scratch.assign(static_cast<size_t>(m_MaxFrames) * std::max<uint16_t>(format.channelsPerFrame, 1), 0.0f);
    m_Buffers.buffers.resize(format.channelsPerFrame);
    if (m_Callbacks.prepare != nullptr)
        m_Callbacks.prepare(this, maxFrames, format);
}

// Lends the decoded samples to the tap for the length of one callback, which fetches them through
// GetSourceAudio. Unprepared taps and a different channel count are ignored. Zero frames is a
// valid call: the callback still runs and sees the range, with empty buffers.
void AudioProcessingTap::Process(float* const* planar, uint16_t channels, int64_t frames, const MediaTimeRange& range)
{
    if (!m_Prepared || channels != m_Buffers.buffers.size())
        return;
    frames = std::min(frames, m_MaxFrames);
    m_Source = planar;
    m_SourceChannels = channels;
    m_SourceFrames = frames;
    m_SourceRange = range;
    for (uint16_t c = 0; c < channels; ++c)
    {
        // Channel c starts c * m_MaxFrames floats into the block: with a maximum of 1000 frames,
        // channel 1 begins at float 1000, however few frames this call carries. The byte size is
        // set again on each call because GetSourceAudio overwrites it.
        m_Buffers.buffers[c].data = m_Scratch.data() + static_cast<size_t>(c) * static_cast<size_t>(m_MaxFrames);
        m_Buffers.buffers[c].dataByteSize = static_cast<uint32_t>(frames * sizeof(float));
    }
    int64_t framesOut = 0;
    uint32_t flagsOut = 0;
    m_Callbacks.process(this, frames, 0, m_Buffers, &framesOut, &flagsOut);
    // The planar pointers belong to the caller and are borrowed only during the callback; clearing
    // this stops a later GetSourceAudio from copying out of them.
    m_Source = nullptr;
}

int32_t AudioProcessingTap::GetSourceAudio(int64_t frames, AudioBufferListView& buffers, uint32_t* flagsOut,
                                           MediaTimeRange* range, int64_t* framesOut)
{
    const int64_t n = std::min(frames, m_SourceFrames);
    for (size_t c = 0; c < buffers.buffers.size(); ++c)
    {
        AudioBufferListView::Buffer& buffer = buffers.buffers[c];
        // The byte size is the buffer's capacity on entry and the amount filled on return. A
        // buffer of 1024 bytes has room for 256 floats, so from 512 source frames it receives 256
        // and reports 1024 bytes.
        const int64_t room = buffer.dataByteSize / static_cast<int64_t>(sizeof(float));
        const int64_t copy = std::min(n, room);
        if (m_Source != nullptr && c < m_SourceChannels && buffer.data != nullptr)
            std::copy_n(m_Source[c], copy, buffer.data);
        buffer.dataByteSize = static_cast<uint32_t>(copy * sizeof(float));
    }
    if (flagsOut != nullptr)
        *flagsOut = 0;
    if (range != nullptr)
        *range = m_SourceRange;
    if (framesOut != nullptr)
        *framesOut = n;
    return 0;
}

// Video output.

void MovieVideoOutput::Attach(const std::shared_ptr<MovieAsset>& asset, std::function<double()> scale,
                              std::function<void(const std::string&)> onFailure)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Asset = asset;
    m_Scale = std::move(scale);
    m_OnFailure = std::move(onFailure);
}

void MovieVideoOutput::Detach()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Asset = nullptr;
    m_Scale = nullptr;
    m_OnFailure = nullptr;
    m_Decoder = nullptr;
    m_Current = {};
    m_HaveNext = false;
}

std::shared_ptr<corevideo::PixelBuffer> MovieVideoOutput::FrameAt(double t)
{
    if (m_Asset == nullptr)
        return nullptr;
    std::string error;
    // The decoder is opened by the first request for a frame, so attaching an output costs no
    // decoding.
    if (m_Decoder == nullptr)
    {
        const std::vector<MovieAssetTrack> tracks = m_Asset->TracksWithMediaType(kMediaTypeVideo);
        if (tracks.empty())
            return nullptr;
        m_Decoder = MovieVideoDecoder::Open(m_Asset->ByteSource(), tracks.front().trackID, m_Attributes, error);
        if (m_Decoder == nullptr)
        {
            if (m_OnFailure)
                m_OnFailure(error);
            // Forgetting the asset makes later requests return null at the test above, so a movie
            // that cannot be opened is reported once and not on every request.
            m_Asset = nullptr;
            return nullptr;
        }
    }
    // Decoding only runs forward, so an earlier time needs a seek. So does a time more than two
    // seconds ahead, where decoding every frame between would cost more than starting from a
    // nearer key frame.
    const bool behind = m_Current.image != nullptr && t + kTimeEpsilon < m_Current.presentationSeconds;
    const bool farAhead = m_Current.image != nullptr && t > m_Current.presentationSeconds + kSeekInsteadOfDecodingSeconds;
    if (behind || farAhead)
    {
        if (!m_Decoder->Seek(t, error))
        {
            if (m_OnFailure)
                m_OnFailure(error);
            return nullptr;
        }
        // The held frames belong to the old position. Dropping them lets the loop below start at
        // the key frame and decode up to `t`, and clearing m_Ended allows reading again after the
        // end had been reached.
        m_Current = {};
        m_HaveNext = false;
        m_Ended = false;
    }
    for (;;)
    {
        if (!m_HaveNext && !m_Ended)
        {
            if (m_Decoder->Next(m_Next, error))
                m_HaveNext = true;
            else
            {
                // Set for a normal end and a failure alike, so Next is not called again until a
                // seek; only a failure leaves text in `error`. The last good frame goes on being
                // returned.
                m_Ended = true;
                if (!error.empty() && m_OnFailure)
                    m_OnFailure(error);
            }
        }
        // With no current frame the first decoded one is taken even if it starts after `t`, so
        // there is a picture to show. The serial rises for each frame passed over, not just for
        // the one returned.
        if (m_HaveNext && (m_Current.image == nullptr || m_Next.presentationSeconds <= t + kTimeEpsilon))
        {
            m_Current = std::move(m_Next);
            m_HaveNext = false;
            ++m_CurrentSerial;
            continue;
        }
        return m_Current.image;
    }
}

// May decode, but leaves the handed-out serial alone, so it keeps answering true for a frame until
// CopyPixelBufferForItemTime has taken it.
bool MovieVideoOutput::HasNewPixelBufferForItemTime(const MediaTime& itemTime)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!itemTime.IsNumeric() || !m_Scale)
        return false;
    std::shared_ptr<corevideo::PixelBuffer> frame = FrameAt(itemTime.Seconds() * m_Scale());
    return frame != nullptr && m_CurrentSerial != m_LastHandedOutSerial;
}

std::shared_ptr<corevideo::PixelBuffer> MovieVideoOutput::CopyPixelBufferForItemTime(const MediaTime& itemTime)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!itemTime.IsNumeric() || !m_Scale)
        return nullptr;
    std::shared_ptr<corevideo::PixelBuffer> frame = FrameAt(itemTime.Seconds() * m_Scale());
    // Marks the frame as delivered. Copying again at the same time still returns the picture,
    // while HasNewPixelBufferForItemTime turns false until the serial moves on.
    m_LastHandedOutSerial = m_CurrentSerial;
    return frame;
}

// Player item.

std::shared_ptr<MoviePlayerItem> MoviePlayerItem::WithAsset(std::shared_ptr<MovieAsset> asset)
{
    if (asset == nullptr)
        return nullptr;
    auto item = std::shared_ptr<MoviePlayerItem>(new MoviePlayerItem());
    item->m_Asset = std::move(asset);
    // The track list is copied once, with every track enabled; enabling and disabling later
    // touches this copy and not the asset.
    for (const MovieAssetTrack& track : item->m_Asset->Tracks())
        item->m_Tracks.push_back({track, true});
    return item;
}

std::shared_ptr<MoviePlayerItem> MoviePlayerItem::WithComposition(std::shared_ptr<MovieComposition> composition)
{
    if (composition == nullptr || composition->SourceAsset() == nullptr)
        return nullptr;
    std::shared_ptr<MoviePlayerItem> item = WithAsset(composition->SourceAsset());
    item->m_Composition = std::move(composition);
    return item;
}

MoviePlayerItem::Status MoviePlayerItem::GetStatus() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Status;
}

std::string MoviePlayerItem::ErrorDescription() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Error;
}

void MoviePlayerItem::ObserveStatus(std::function<void(Status)> observer)
{
    Status status;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_StatusObserver = observer;
        status = m_Status;
    }
    // Called straight away with the current status, so an observer that registers after
    // preparation misses nothing. It runs outside the lock because it may well call GetStatus,
    // which takes the same non-recursive mutex.
    if (observer)
        observer(status);
}

void MoviePlayerItem::SetStatus(Status status, std::string error)
{
    std::function<void(Status)> observer;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Setting the status it already has is dropped: observers hear only changes, and the first
        // error text is kept.
        if (m_Status == status)
            return;
        m_Status = status;
        m_Error = std::move(error);
        observer = m_StatusObserver;
    }
    if (observer)
        DispatchMoviePlaybackCallback([observer, status] { observer(status); });
}

void MoviePlayerItem::AttachTo(MoviePlayer* player)
{
    bool prepare = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Player = player;
        // An item is prepared once, on its first attachment to a player. m_Preparing is not
        // cleared here, so moving the item to another player, or detaching it with null, does not
        // start the work again.
        prepare = player != nullptr && !m_Preparing && m_Status == Status::Unknown;
        m_Preparing = m_Preparing || prepare;
    }
    if (!prepare)
        return;
    // Captured by the queued work so that the item lives until its preparation ends, even if the
    // player lets go of it first.
    std::shared_ptr<MoviePlayerItem> self = shared_from_this();
    if (IsMoviePlaybackDeterministic())
        PrepareWhenAttached();
    else
        darwin::GlobalQueue(darwin::DispatchPriority::Default).Async([self] { self->PrepareWhenAttached(); });
}

void MoviePlayerItem::PrepareWhenAttached()
{
    std::string error;
    if (m_Asset->StatusOfValueForKey("tracks", error) != KeyStatus::Loaded)
        return SetStatus(Status::Failed, error.empty() ? "The movie has not loaded" : error);
    const std::vector<MovieAssetTrack> video = m_Asset->TracksWithMediaType(kMediaTypeVideo);
    // Opens a video decoder only to learn whether it can be done, then discards it; outputs open
    // their own. A movie with no video track passes without this trial, and audio tracks are not
    // tried.
    if (!video.empty() && MovieVideoDecoder::Open(m_Asset->ByteSource(), video.front().trackID, {}, error) == nullptr)
        return SetStatus(Status::Failed, error);
    SetStatus(Status::ReadyToPlay, {});
}

std::vector<MoviePlayerItem::Track> MoviePlayerItem::Tracks() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Tracks;
}

void MoviePlayerItem::SetTrackEnabled(int32_t trackID, bool enabled)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (Track& track : m_Tracks)
        if (track.assetTrack.trackID == trackID)
            track.enabled = enabled;
}

bool MoviePlayerItem::IsTrackEnabled(int32_t trackID) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const Track& track : m_Tracks)
        if (track.assetTrack.trackID == trackID)
            return track.enabled;
    // An unknown track counts as disabled, so a tap on one is treated as paused by RenderAudio.
    return false;
}

void MoviePlayerItem::AddOutput(std::shared_ptr<MovieVideoOutput> output)
{
    if (output == nullptr)
        return;
    // The item owns the output and the output stores these callbacks; a strong reference in them
    // would form a cycle and neither would be freed. Once the item is gone the scale falls back to
    // 1.0 and failures are not posted.
    std::weak_ptr<MoviePlayerItem> weak = weak_from_this();
    output->Attach(
        m_Asset, [weak] { std::shared_ptr<MoviePlayerItem> item = weak.lock(); return item ? item->TimeScaleFactor() : 1.0; },
        [weak](const std::string& error) {
            if (std::shared_ptr<MoviePlayerItem> item = weak.lock())
                PostNotification(kPlayerItemFailedToPlayToEndTimeNotification, item.get(),
                                 {{kPlayerItemFailedToPlayToEndTimeErrorKey, error}});
        });
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Outputs.push_back(std::move(output));
}

void MoviePlayerItem::RemoveOutput(const std::shared_ptr<MovieVideoOutput>& output)
{
    if (output == nullptr)
        return;
    output->Detach();
    std::lock_guard<std::mutex> lock(m_Mutex);
    std::erase(m_Outputs, output);
}

void MoviePlayerItem::SetAudioMix(std::shared_ptr<MovieAudioMix> mix)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_AudioMix = std::move(mix);
}

std::shared_ptr<MovieAudioMix> MoviePlayerItem::AudioMix() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_AudioMix;
}

void MoviePlayerItem::SetAudioTimePitchAlgorithm(const std::string& algorithm)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_TimePitch = algorithm;
    ++m_TimePitchChanges;
}

std::string MoviePlayerItem::AudioTimePitchAlgorithm() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_TimePitch;
}

MediaTime MoviePlayerItem::Duration() const
{
    return m_Composition != nullptr ? m_Composition->Duration() : m_Asset->Duration();
}

MediaTime MoviePlayerItem::CurrentTime() const
{
    MoviePlayer* player = nullptr;
    {
        // The pointer is copied and the lock released before the player is called. The player
        // takes its own mutex and then the item's, so nesting them the other way round here could
        // deadlock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        player = m_Player;
    }
    return player != nullptr ? player->CurrentTime() : MediaTime::Zero();
}

bool MoviePlayerItem::CanStepForward() const
{
    return GetStatus() == Status::ReadyToPlay;
}

void MoviePlayerItem::StepByCount(int32_t count)
{
    MoviePlayer* player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        player = m_Player;
    }
    if (player != nullptr && CanStepForward())
    {
        std::lock_guard<std::recursive_mutex> lock(player->m_Mutex);
        player->StepLocked(count);
    }
}

double MoviePlayerItem::TimeScaleFactor() const
{
    return m_Composition != nullptr ? m_Composition->TimeScaleFactor() : 1.0;
}

// Player.

std::shared_ptr<MoviePlayer> MoviePlayer::WithPlayerItem(std::shared_ptr<MoviePlayerItem> item)
{
    auto player = std::shared_ptr<MoviePlayer>(new MoviePlayer());
    player->m_BaseUptime = Now();
    player->ReplaceCurrentItem(std::move(item));
    // Added last, once the player has its item and base time, because the pump's thread can call
    // Advance as soon as the player is listed.
    PlaybackPump::Shared().Add(player);
    return player;
}

MoviePlayer::~MoviePlayer()
{
    // The item may outlive the player and holds a plain pointer to it, so that pointer must be
    // cleared here.
    if (m_Item != nullptr)
        m_Item->AttachTo(nullptr);
}

std::shared_ptr<MoviePlayerItem> MoviePlayer::CurrentItem() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Item;
}

void MoviePlayer::ReplaceCurrentItem(std::shared_ptr<MoviePlayerItem> item)
{
    std::function<void(const std::shared_ptr<MoviePlayerItem>&)> observer;
    std::shared_ptr<MoviePlayerItem> old;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        if (m_Item == item)
            return;
        old = std::move(m_Item);
        m_Item = item;
        m_BaseItemSeconds = 0;
        m_BaseUptime = Now();
        m_EndPosted = false;
        // These decoders read the old item's asset and are looked up by track ID alone, so keeping
        // them could play the old movie's sound under a matching ID.
        m_Audio.clear();
        observer = m_ItemObserver;
    }
    // Attaching happens outside the player's lock, since it can prepare the item on this very
    // thread. The old item is detached first.
    if (old != nullptr)
        old->AttachTo(nullptr);
    if (item != nullptr)
        item->AttachTo(this);
    if (observer)
        DispatchMoviePlaybackCallback([observer, item] { observer(item); });
}

void MoviePlayer::ObserveCurrentItem(std::function<void(const std::shared_ptr<MoviePlayerItem>&)> observer)
{
    std::shared_ptr<MoviePlayerItem> item;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_ItemObserver = observer;
        item = m_Item;
    }
    if (observer)
        observer(item);
}

float MoviePlayer::Rate() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Rate;
}

void MoviePlayer::SetRate(float rate)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const double now = Now();
    // The position so far is fixed at the old rate before the new one is stored. Without this,
    // time already played would be recounted: after 4 s at rate 1, a switch to 2 would jump from 4
    // to 8.
    m_BaseItemSeconds = ItemSecondsLocked(now);
    m_BaseUptime = now;
    if (rate == 0.0f && m_Rate != 0.0f)
        MarkAudioDiscontinuity();
    m_Rate = rate;
    ++m_RateChanges;
    // Sound from the moment playback starts, not from the next clock step.
    m_LastAdvanceUptime = now;
    if (rate != 0.0f && m_Item != nullptr && m_Item->GetStatus() == MoviePlayerItem::Status::ReadyToPlay)
        RenderAudio(m_Item, ItemSecondsLocked(now + kAudioRenderLeadSeconds));
}

void MoviePlayer::SetActionAtItemEnd(ActionAtItemEnd action)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_ActionAtEnd = action;
}

MoviePlayer::ActionAtItemEnd MoviePlayer::GetActionAtItemEnd() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_ActionAtEnd;
}

void MoviePlayer::SeekToTime(const MediaTime& time, const MediaTime& toleranceBefore, const MediaTime& toleranceAfter,
                             std::function<void(bool)> completion)
{
    (void)toleranceBefore;
    (void)toleranceAfter;
    uint64_t generation = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        // Each seek takes a new number, which its completion compares later: if seek 2 starts
        // before the callback of seek 1 has run, seek 1 completes with false. The position itself
        // moves at once, and exactly, so the tolerances are not needed.
        generation = ++m_SeekGeneration;
        ++m_SeekCount;
        double duration = m_Item != nullptr ? m_Item->Duration().Seconds() : 0.0;
        // Written as a negation so that a NaN duration is caught too, as any comparison with NaN
        // is false. The clamp below then yields 0.
        if (!(duration > 0))
            duration = 0;
        const double seconds = time.IsNumeric() ? time.Seconds() : 0.0;
        m_BaseItemSeconds = std::clamp(seconds, 0.0, duration);
        m_BaseUptime = Now();
        m_EndPosted = false;
        MarkAudioDiscontinuity();
    }
    if (!completion)
        return;
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    DispatchMoviePlaybackCallback([weak, generation, completion] {
        std::shared_ptr<MoviePlayer> self = weak.lock();
        bool finished = false;
        if (self != nullptr)
        {
            std::lock_guard<std::recursive_mutex> lock(self->m_Mutex);
            finished = self->m_SeekGeneration == generation;
        }
        // Called after the lock is released, so a completion can start another seek or wait on
        // other threads. A destroyed player gives false.
        completion(finished);
    });
}

MediaTime MoviePlayer::CurrentTime() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Item == nullptr)
        return MediaTime::Zero();
    // The first video track's time scale is used, so the result is counted in that track's own
    // units; without video it is 600.
    int32_t timescale = 600;
    for (const MovieAssetTrack& track : m_Item->Asset()->TracksWithMediaType(kMediaTypeVideo))
    {
        timescale = std::max(track.naturalTimeScale, 1);
        break;
    }
    return MediaTime::MakeWithSeconds(ItemSecondsLocked(Now()), timescale);
}

// Position at `uptime`, held between 0 and the item's duration when that is known; the caller
// holds m_Mutex. With base 4 s at uptime 100 and rate 2, uptime 101.5 gives 7 s, or 6 s if the
// item lasts 6. A negative rate counts down to 0.
double MoviePlayer::ItemSecondsLocked(double uptime) const
{
    double t = m_BaseItemSeconds + (uptime - m_BaseUptime) * m_Rate;
    const double duration = m_Item != nullptr ? m_Item->Duration().Seconds() : 0.0;
    if (duration > 0)
        t = std::min(t, duration);
    return std::max(t, 0.0);
}

void MoviePlayer::StepLocked(int32_t count)
{
    double frameRate = 0;
    for (const MovieAssetTrack& track : m_Item->Asset()->TracksWithMediaType(kMediaTypeVideo))
    {
        frameRate = track.nominalFrameRate;
        break;
    }
    const double factor = m_Item->TimeScaleFactor();
    // One asset frame expressed in item time: at 30 frames per second and a scale factor of 2 the
    // step is 1/60 item second, which is 1/30 asset second. An unknown frame rate gives no
    // movement, though playback still pauses. A negative count steps back.
    const double step = frameRate > 0 && factor > 0 ? count / (frameRate * factor) : 0.0;
    const double now = Now();
    const double duration = std::max(m_Item->Duration().Seconds(), 0.0);
    m_BaseItemSeconds = std::clamp(ItemSecondsLocked(now) + step, 0.0, duration);
    m_BaseUptime = now;
    m_Rate = 0.0f;
    MarkAudioDiscontinuity();
}

void MoviePlayer::MarkAudioDiscontinuity()
{
    for (AudioTrackState& state : m_Audio)
    {
        // -1 makes RenderAudio seek the decoder to the current position before it reads again.
        // Clearing the flag lets each tap receive one empty call that marks the break.
        state.renderedFrame = -1;
        state.signalledDiscontinuity = false;
    }
}

void MoviePlayer::Advance(double uptime)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_LastAdvanceUptime = uptime;
    if (m_Item == nullptr || m_Item->GetStatus() != MoviePlayerItem::Status::ReadyToPlay)
        return;
    const double duration = m_Item->Duration().Seconds();
    const double raw = m_BaseItemSeconds + (uptime - m_BaseUptime) * m_Rate;
    // The direction matters: forward play ends at the duration, reverse play at 0. An item of
    // unknown duration never ends here.
    const bool ended = duration > 0 && ((m_Rate > 0 && raw >= duration) || (m_Rate < 0 && raw <= 0));
    if (ended && !m_EndPosted)
    {
        // When the end action does not pause, the rate stays set and this condition holds on every
        // tick; the flag keeps it to one notification until a seek or a new item clears it.
        m_EndPosted = true;
        m_BaseItemSeconds = m_Rate > 0 ? duration : 0.0;
        m_BaseUptime = uptime;
        if (m_ActionAtEnd == ActionAtItemEnd::Pause)
            m_Rate = 0.0f;
        PostNotification(kPlayerItemDidPlayToEndTimeNotification, m_Item.get());
    }
    // Rendering up to a little past the clock keeps sound available across the gap until the next
    // tick.
    RenderAudio(m_Item, ItemSecondsLocked(uptime + kAudioRenderLeadSeconds));
}

// Feeds each tap in the mix with its track's sound up to `toItemSeconds`; the caller holds the
// player's lock. Each track remembers the next asset frame to render, so a call decodes only what
// was added since the last: 5 ms more at 48000 Hz and normal speed is 240 frames.
void MoviePlayer::RenderAudio(const std::shared_ptr<MoviePlayerItem>& item, double toItemSeconds)
{
    std::shared_ptr<MovieAudioMix> mix = item->AudioMix();
    if (mix == nullptr)
        return;
    for (const MovieAudioMixInputParameters& parameters : mix->inputParameters)
    {
        if (parameters.tap == nullptr)
            continue;
        auto found = std::find_if(m_Audio.begin(), m_Audio.end(),
                                  [&](const AudioTrackState& s) { return s.trackID == parameters.trackID; });
        if (found == m_Audio.end())
        {
            AudioTrackState state;
            state.trackID = parameters.trackID;
            std::string error;
            // Opened on first use at the track's own rate. A failure is stored as a null decoder,
            // so the track is skipped from then on instead of being opened again on every tick.
            state.decoder = MovieAudioDecoder::Open(item->Asset()->ByteSource(), parameters.trackID, 0, error);
            m_Audio.push_back(std::move(state));
            // Adding to the vector may have moved its elements, so the iterator is taken afresh.
            found = m_Audio.end() - 1;
        }
        AudioTrackState& state = *found;
        if (state.decoder == nullptr)
            continue;
        const uint16_t channels = state.decoder->ChannelCount();
        const uint32_t rate = state.decoder->SampleRate();
        if (state.preparedTap != parameters.tap)
        {
            parameters.tap->Prepare(kAudioTapMaxFrames, {channels, static_cast<double>(rate)});
            state.preparedTap = parameters.tap;
        }
        state.planar.resize(channels);
        for (std::vector<float>& channel : state.planar)
            channel.resize(kAudioTapMaxFrames);
        std::vector<float*> pointers(channels);
        for (uint16_t c = 0; c < channels; ++c)
            pointers[c] = state.planar[c].data();

        const bool moving = m_Rate > 0 && item->IsTrackEnabled(parameters.trackID);
        if (!moving)
        {
            // Paused, reversed or disabled: one call with an empty range, then nothing.
            if (!state.signalledDiscontinuity)
            {
                state.signalledDiscontinuity = true;
                const MediaTime at = MediaTime::MakeWithSeconds(ItemSecondsLocked(m_LastAdvanceUptime), 1000000);
                parameters.tap->Process(pointers.data(), channels, 0, {at, MediaTime::Zero()});
            }
            state.renderedFrame = -1;
            continue;
        }
        const double factor = item->TimeScaleFactor();
        const double clipRate = static_cast<double>(m_Rate) * factor;
        // Item time becomes a frame index in the asset: 1.5 item seconds with a factor of 2 at
        // 48000 Hz is frame 144000.
        const int64_t endFrame = std::llround(toItemSeconds * factor * rate);
        if (state.renderedFrame < 0)
        {
            // After a break, rendering restarts at the position of the last advance and not at the
            // leading end, so the lead itself is filled with sound as well.
            const double startSeconds = ItemSecondsLocked(m_LastAdvanceUptime) * factor;
            std::string error;
            if (!state.decoder->Seek(startSeconds, error))
                continue;
            state.renderedFrame = std::llround(startSeconds * rate);
            // A pause has already sent the empty call, so it is sent here only when playing went
            // on across a seek. Clearing the flag afterwards prepares for the next break.
            if (!state.signalledDiscontinuity)
            {
                const MediaTime at = MediaTime::Make(state.renderedFrame, static_cast<int32_t>(rate));
                parameters.tap->Process(pointers.data(), channels, 0, {at, MediaTime::Zero()});
            }
            state.signalledDiscontinuity = false;
        }
        while (state.renderedFrame < endFrame)
        {
            const int64_t want = std::min<int64_t>(endFrame - state.renderedFrame, kAudioTapMaxFrames);
            double startSeconds = 0;
            std::string error;
            const int64_t got = state.decoder->Read(pointers.data(), static_cast<uint32_t>(want), startSeconds, error);
            if (got <= 0)
            {
                // End of track or a failed read: the range counts as rendered, which ends the loop
                // for this call. Later calls ask only for frames beyond it.
                state.renderedFrame = endFrame;
                break;
            }
            // Faster than 1: keep real-time's share of each block (the pitch stays), drop the rest.
            const int64_t keep = clipRate > 1.0 ? std::max<int64_t>(1, std::llround(got / clipRate)) : got;
            const MediaTime start = MediaTime::Make(state.renderedFrame, static_cast<int32_t>(rate));
            parameters.tap->Process(pointers.data(), channels, keep, {start, MediaTime::Make(keep, static_cast<int32_t>(rate))});
            state.renderedFrame += got;
        }
    }
}
}
