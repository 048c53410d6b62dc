#pragma once
// Synthetic media for the host: movies are registered under a URL and decoded into generated
// frames, so video paths run without codecs or files. Frame n of a movie is a test pattern in
// 'BGRA' (or the movie's format): blue = n mod 256, green = x mod 256, red = y mod 256, alpha 255.
//
// An asset loads its keys on a worker thread and calls back there. A player item reports its
// status ("ready" once the main run loop turns, or at once when the movie says so) and a player
// its current item, each to one observer, with the initial value first. A player's time runs with
// the host clock while its rate is not 0. Main thread only, but for the load callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Host/CoreVideo/PixelBuffer.h"
#include "Host/Foundation/Url.h"

namespace host::avfoundation
{
struct Time
{
    int64_t value = 0;
    int32_t timescale = 1;
    bool valid = true;

    double Seconds() const { return valid && timescale != 0 ? static_cast<double>(value) / timescale : 0.0; }
    // Truncated to the time scale (2.7 s at scale 1 is 2 s).
    static Time MakeWithSeconds(double seconds, int32_t timescale);
    static Time Zero() { return {0, 1, true}; }
    static Time Invalid() { return {0, 0, false}; }
    // Ordered by seconds.
    int Compare(const Time& other) const;
};

struct SyntheticMovie
{
    double durationSeconds = 1.0;
    double framesPerSecond = 10.0;
    int32_t width = 16;
    int32_t height = 8;
    uint32_t pixelFormat = corevideo::kPixelFormat32BGRA;
    bool playable = true;
    bool tracksFail = false;
    // The item's status is ready when first observed, before the player takes it.
    bool readyAtOnce = false;
    std::vector<int> audioTrackIDs;
};

void RegisterSyntheticMovie(const std::string& url, SyntheticMovie movie);
void ClearSyntheticMovies();
// Returns once every asset load started so far has called back (tests).
void WaitForAssetLoading();
// The test pattern's pixel of frame `frame`.
void TestPatternPixel(int frame, int x, int y, uint8_t bgra[4]);

enum class KeyStatus
{
    Unknown = 0,
    Loading = 1,
    Loaded = 2,
    Failed = 3,
};

class Asset
{
public:
    // Null for no URL.
    static std::shared_ptr<Asset> WithUrl(const std::optional<foundation::Url>& url);
    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    KeyStatus StatusOfValueForKey(const std::string& key, std::string& error) const;
    bool Playable() const;
    const foundation::Url& GetUrl() const { return m_Url; }
    // The movie behind the URL; none when nothing is registered there.
    const std::optional<SyntheticMovie>& Movie() const { return m_Movie; }

private:
    foundation::Url m_Url;
    std::optional<SyntheticMovie> m_Movie;
};

// The volume of each audio track, by track ID, set at time zero.
struct AudioMixInputParameters
{
    int trackID = 0;
    float volume = 1.0f;
    bool operator==(const AudioMixInputParameters&) const = default;
};
struct AudioMix
{
    std::vector<AudioMixInputParameters> inputParameters;
};

class PlayerItem
{
public:
    enum class Status
    {
        Unknown = 0,
        ReadyToPlay = 1,
        Failed = 2,
    };
    explicit PlayerItem(std::shared_ptr<Asset> asset);
    const std::shared_ptr<Asset>& GetAsset() const { return m_Asset; }
    Status GetStatus() const { return m_Status; }
    Time Duration() const;
    // Called with the initial status at once, then on each change; null stops observing.
    void ObserveStatus(std::function<void(Status)> observer);
    // The end of playback, when the player's time reaches the duration.
    void ObserveDidPlayToEnd(std::function<void()> observer) { m_EndObserver = std::move(observer); }
    void NotifyEnd();
    // The mix the item plays its audio tracks with; none until one is set.
    void SetAudioMix(std::optional<AudioMix> mix) { m_AudioMix = std::move(mix); }
    const std::optional<AudioMix>& GetAudioMix() const { return m_AudioMix; }

private:
    std::shared_ptr<Asset> m_Asset;
    std::optional<AudioMix> m_AudioMix;
    Status m_Status = Status::Unknown;
    std::function<void(Status)> m_StatusObserver;
    std::function<void()> m_EndObserver;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);

public:
    ~PlayerItem() { *m_Alive = false; }
};

class Player
{
public:
    explicit Player(std::shared_ptr<PlayerItem> item) : m_Item(std::move(item)) {}
    const std::shared_ptr<PlayerItem>& CurrentItem() const { return m_Item; }
    void ReplaceCurrentItem(std::shared_ptr<PlayerItem> item);
    // Called with the initial item at once, then on each change.
    void ObserveCurrentItem(std::function<void(const std::shared_ptr<PlayerItem>&)> observer);
    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    Time CurrentTime() const;
    void Seek(const Time& time);
    bool allowsExternalPlayback = true;

private:
    std::shared_ptr<PlayerItem> m_Item;
    std::function<void(const std::shared_ptr<PlayerItem>&)> m_ItemObserver;
    float m_Rate = 0.0f;
    double m_BaseSeconds = 0;
    double m_StartUptime = 0;
};

struct SampleBuffer
{
    Time presentationTime;
    std::shared_ptr<corevideo::PixelBuffer> image;
};

// Decodes a file asset's video track into samples, frame by frame.
class AssetReader
{
public:
    enum class Status
    {
        Unknown,
        Reading,
        Completed,
        Failed,
        Cancelled,
    };
    // Null with the reason for an asset without a movie.
    static std::shared_ptr<AssetReader> Create(const std::shared_ptr<Asset>& asset, std::string& error);
    void SetTimeRange(const Time& start, const Time& duration);
    // The first video track with output in `pixelFormat`; false when the asset has none.
    bool CanAddVideoOutput() const;
    void AddVideoOutput(uint32_t pixelFormat);
    bool StartReading();
    void CancelReading();
    Status GetStatus() const { return m_Status; }
    std::optional<SampleBuffer> CopyNextSampleBuffer();

private:
    SyntheticMovie m_Movie;
    Time m_Start = Time::Zero();
    Time m_Duration = Time::Invalid();
    std::optional<uint32_t> m_OutputFormat;
    Status m_Status = Status::Unknown;
    int m_NextFrame = 0;
};
}
