#pragma once
// Playback of movie assets: compositions (one asset inserted whole, time-scaled), player items
// with their video outputs and audio mixes, audio processing taps, and the player whose time runs
// with the host clock. A composition of duration D over an asset of duration A plays asset time
// item time × A / D.
//
// Threads: item status and current-item observers, the end, failure and stall notifications and
// seek completions arrive on host worker threads. Audio taps run on the thread that advances the
// host clock (virtual clock) or on the playback pump's thread (real clock), in blocks of host time,
// so a headless run feeds them the same samples every time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/AVFoundation/MovieAsset.h"
#include "Host/CoreVideo/PixelBuffer.h"

namespace host::avfoundation
{
// Notification names (posted on the default centre with the item as object) and user-info keys.
inline const std::string kPlayerItemDidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTime";
inline const std::string kPlayerItemFailedToPlayToEndTimeNotification = "PlayerItemFailedToPlayToEndTime";
inline const std::string kPlayerItemPlaybackStalledNotification = "PlayerItemPlaybackStalled";
inline const std::string kPlayerItemFailedToPlayToEndTimeErrorKey = "PlayerItemFailedToPlayToEndTimeError";    // std::string
// Posted with no object; the reason under its key is an int (2: the old output device went away).
inline const std::string kAudioSessionRouteChangeNotification = "AudioSessionRouteChange";
inline const std::string kAudioSessionRouteChangeReasonKey = "AudioSessionRouteChangeReason";

inline const std::string kTimePitchAlgorithmTimeDomain = "TimeDomain";
inline const std::string kTimePitchAlgorithmVarispeed = "Varispeed";

class MovieComposition
{
public:
    // False with the reason when the asset has not loaded.
    bool InsertTimeRange(const MediaTimeRange& range, const std::shared_ptr<MovieAsset>& asset, const MediaTime& at,
                         std::string& error);
    void ScaleTimeRange(const MediaTimeRange& range, const MediaTime& toDuration);
    MediaTime Duration() const;
    const std::shared_ptr<MovieAsset>& SourceAsset() const { return m_Asset; }
    // Asset seconds per item second.
    double TimeScaleFactor() const;
    int ScaleCount() const { return m_ScaleCount.load(); }

private:
    mutable std::mutex m_Mutex;
    std::shared_ptr<MovieAsset> m_Asset;
    MediaTime m_SourceDuration = MediaTime::Invalid();
    MediaTime m_Duration = MediaTime::Invalid();
    std::atomic<int> m_ScaleCount{0};
};

// The audio processing tap's callbacks (a post-effects tap, creation flag 2).
struct AudioTapProcessingFormat
{
    uint16_t channelsPerFrame = 0;
    double sampleRate = 0;
};
struct AudioBufferListView
{
    struct Buffer
    {
        uint32_t numberChannels = 1;
        uint32_t dataByteSize = 0;
        float* data = nullptr;
    };
    std::vector<Buffer> buffers;
};
class AudioProcessingTap;
struct AudioTapCallbacks
{
    void* clientInfo = nullptr;
    void (*init)(AudioProcessingTap* tap, void* clientInfo, void** storageOut) = nullptr;
    void (*finalize)(AudioProcessingTap* tap) = nullptr;
    void (*prepare)(AudioProcessingTap* tap, int64_t maxFrames, const AudioTapProcessingFormat& format) = nullptr;
    void (*process)(AudioProcessingTap* tap, int64_t frames, uint32_t flags, AudioBufferListView& buffers,
                    int64_t* framesOut, uint32_t* flagsOut) = nullptr;
};
inline constexpr uint32_t kAudioProcessingTapCreationFlagPostEffects = 2;

class AudioProcessingTap
{
public:
    // Null when a callback is missing or the flags are not the post-effects flag.
    static std::shared_ptr<AudioProcessingTap> Create(const AudioTapCallbacks& callbacks, uint32_t flags);
    ~AudioProcessingTap();
    void* Storage() const { return m_Storage; }
    // For the process callback: the source audio of this call, with its time range.
    int32_t GetSourceAudio(int64_t frames, AudioBufferListView& buffers, uint32_t* flagsOut, MediaTimeRange* range,
                           int64_t* framesOut);

    // The host's side.
    void Prepare(int64_t maxFrames, const AudioTapProcessingFormat& format);
    // Runs one processing call over `planar` (frames × channels) covering `range`.
    void Process(float* const* planar, uint16_t channels, int64_t frames, const MediaTimeRange& range);

private:
    AudioTapCallbacks m_Callbacks;
    void* m_Storage = nullptr;
    bool m_Prepared = false;
    // What each processing call hands the callback, sized once in Prepare.
    std::vector<float> m_Scratch;
    AudioBufferListView m_Buffers;
    int64_t m_MaxFrames = 0;
    // The current call's source audio.
    float* const* m_Source = nullptr;
    uint16_t m_SourceChannels = 0;
    int64_t m_SourceFrames = 0;
    MediaTimeRange m_SourceRange;
};

struct MovieAudioMixInputParameters
{
    int32_t trackID = 0;
    // Volume from time zero; 1 until set.
    float volume = 1.0f;
    std::shared_ptr<AudioProcessingTap> tap;
};
struct MovieAudioMix
{
    std::vector<MovieAudioMixInputParameters> inputParameters;
};

class MovieVideoOutput
{
public:
    explicit MovieVideoOutput(const corevideo::PixelBufferAttributes& attributes) : m_Attributes(attributes) {}
    const corevideo::PixelBufferAttributes& Attributes() const { return m_Attributes; }
    bool HasNewPixelBufferForItemTime(const MediaTime& itemTime);
    // The buffer shown at the item time, the same object for every call within one frame; null when none.
    std::shared_ptr<corevideo::PixelBuffer> CopyPixelBufferForItemTime(const MediaTime& itemTime);

private:
    friend class MoviePlayerItem;
    void Attach(const std::shared_ptr<MovieAsset>& asset, std::function<double()> assetSecondsPerItemSecond,
                std::function<void(const std::string&)> onFailure);
    void Detach();
    std::shared_ptr<corevideo::PixelBuffer> FrameAt(double assetSeconds);

    corevideo::PixelBufferAttributes m_Attributes;
    std::mutex m_Mutex;
    std::shared_ptr<MovieAsset> m_Asset;
    std::function<double()> m_Scale;
    std::function<void(const std::string&)> m_OnFailure;
    std::unique_ptr<MovieVideoDecoder> m_Decoder;
    DecodedVideoFrame m_Current;
    DecodedVideoFrame m_Next;
    bool m_HaveNext = false;
    bool m_Ended = false;
    // Counts the frames made current; a freed buffer's address may come back, a count does not.
    uint64_t m_CurrentSerial = 0;
    uint64_t m_LastHandedOutSerial = 0;
};

class MoviePlayer;

class MoviePlayerItem : public std::enable_shared_from_this<MoviePlayerItem>
{
public:
    enum class Status
    {
        Unknown = 0,
        ReadyToPlay = 1,
        Failed = 2,
    };
    struct Track
    {
        MovieAssetTrack assetTrack;
        bool enabled = true;
    };

    static std::shared_ptr<MoviePlayerItem> WithAsset(std::shared_ptr<MovieAsset> asset);
    static std::shared_ptr<MoviePlayerItem> WithComposition(std::shared_ptr<MovieComposition> composition);

    // The asset played: the composition's source asset for a composition.
    const std::shared_ptr<MovieAsset>& Asset() const { return m_Asset; }
    const std::shared_ptr<MovieComposition>& Composition() const { return m_Composition; }
    Status GetStatus() const;
    std::string ErrorDescription() const;
    // Called with the current status at once, then on each change (on a worker thread); null stops.
    void ObserveStatus(std::function<void(Status)> observer);

    std::vector<Track> Tracks() const;
    void SetTrackEnabled(int32_t trackID, bool enabled);
    bool IsTrackEnabled(int32_t trackID) const;

    void AddOutput(std::shared_ptr<MovieVideoOutput> output);
    void RemoveOutput(const std::shared_ptr<MovieVideoOutput>& output);
    void SetAudioMix(std::shared_ptr<MovieAudioMix> mix);
    std::shared_ptr<MovieAudioMix> AudioMix() const;
    void SetAudioTimePitchAlgorithm(const std::string& algorithm);
    std::string AudioTimePitchAlgorithm() const;
    int TimePitchChanges() const { return m_TimePitchChanges.load(); }

    MediaTime Duration() const;
    // The item time now (0 before a player takes the item).
    MediaTime CurrentTime() const;
    bool CanStepForward() const;
    void StepByCount(int32_t count);

    // Asset seconds per item second (1 for an asset item).
    double TimeScaleFactor() const;

private:
    friend class MoviePlayer;
    MoviePlayerItem() = default;
    void SetStatus(Status status, std::string error);
    void AttachTo(MoviePlayer* player);
    void PrepareWhenAttached();

    std::shared_ptr<MovieAsset> m_Asset;
    std::shared_ptr<MovieComposition> m_Composition;
    mutable std::mutex m_Mutex;
    Status m_Status = Status::Unknown;
    std::string m_Error;
    std::function<void(Status)> m_StatusObserver;
    std::vector<Track> m_Tracks;
    std::vector<std::shared_ptr<MovieVideoOutput>> m_Outputs;
    std::shared_ptr<MovieAudioMix> m_AudioMix;
    std::string m_TimePitch = kTimePitchAlgorithmTimeDomain;
    std::atomic<int> m_TimePitchChanges{0};
    MoviePlayer* m_Player = nullptr;
    bool m_Preparing = false;
};

class MoviePlayer : public std::enable_shared_from_this<MoviePlayer>
{
public:
    enum class ActionAtItemEnd
    {
        Advance = 0,
        Pause = 1,
        None = 2,
    };

    static std::shared_ptr<MoviePlayer> WithPlayerItem(std::shared_ptr<MoviePlayerItem> item);
    ~MoviePlayer();

    std::shared_ptr<MoviePlayerItem> CurrentItem() const;
    void ReplaceCurrentItem(std::shared_ptr<MoviePlayerItem> item);
    // Called with the current item at once, then on each change; null stops.
    void ObserveCurrentItem(std::function<void(const std::shared_ptr<MoviePlayerItem>&)> observer);

    float Rate() const;
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    void SetActionAtItemEnd(ActionAtItemEnd action);
    ActionAtItemEnd GetActionAtItemEnd() const;
    // Item time. Tolerances are accepted: the seek is always exact. The completion gets false when a
    // later seek interrupted this one.
    void SeekToTime(const MediaTime& time, const MediaTime& toleranceBefore, const MediaTime& toleranceAfter,
                    std::function<void(bool finished)> completion);
    MediaTime CurrentTime() const;

    // Counts for tests: seeks started, rate changes.
    int SeekCount() const { return m_SeekCount.load(); }
    int RateChangeCount() const { return m_RateChanges.load(); }

    // Moves playback to the host time `uptime`: the end of the item, the audio taps (tests call it
    // directly; the host clock's advance calls it otherwise).
    void Advance(double uptime);

private:
    friend class MoviePlayerItem;
    MoviePlayer() = default;
    double ItemSecondsLocked(double uptime) const;
    void RenderAudio(const std::shared_ptr<MoviePlayerItem>& item, double toItemSeconds);
    void MarkAudioDiscontinuity();
    void StepLocked(int32_t count);

    mutable std::recursive_mutex m_Mutex;
    std::shared_ptr<MoviePlayerItem> m_Item;
    std::function<void(const std::shared_ptr<MoviePlayerItem>&)> m_ItemObserver;
    float m_Rate = 0.0f;
    double m_BaseItemSeconds = 0;
    double m_BaseUptime = 0;
    ActionAtItemEnd m_ActionAtEnd = ActionAtItemEnd::Pause;
    bool m_EndPosted = false;
    uint64_t m_SeekGeneration = 0;
    std::atomic<int> m_SeekCount{0};
    std::atomic<int> m_RateChanges{0};
    // Audio: per audio track, its decoder and the clip time it has rendered to.
    struct AudioTrackState
    {
        int32_t trackID = 0;
        std::unique_ptr<MovieAudioDecoder> decoder;
        int64_t renderedFrame = -1;
        bool signalledDiscontinuity = false;
        std::vector<std::vector<float>> planar;
        std::shared_ptr<AudioProcessingTap> preparedTap;
    };
    std::vector<AudioTrackState> m_Audio;
    double m_LastAdvanceUptime = -1;
};

// Deterministic playback (the headless player on a virtual clock): keys load and items prepare on
// the calling thread, and every callback and notification goes through the main run loop's queue,
// so they arrive at the same turn every run. Otherwise they use worker threads.
void SetMoviePlaybackDeterministic(bool deterministic);
bool IsMoviePlaybackDeterministic();
// Where status, current-item, notification and seek callbacks run.
void DispatchMoviePlaybackCallback(std::function<void()> callback);
// Returns once every callback dispatched so far has run (tests, worker-thread mode).
void DrainMoviePlaybackCallbacks();

// Item seconds of audio rendered ahead of the player's time, so a mixer that runs first on the
// same clock step still finds samples.
inline constexpr double kAudioRenderLeadSeconds = 0.1;
// Frames per processing call of a tap.
inline constexpr int64_t kAudioTapMaxFrames = 4096;
}
