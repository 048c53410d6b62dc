/*
 * Plays and decodes generated movies that are looked up by URL in one process-wide registry. An
 * asset copies its movie's description when it is made, so a movie has to be registered before
 * Asset::WithUrl is called. Items, players and readers then work from that asset. Playback
 * position is computed from the host clock when asked for, while a reader produces one frame per
 * call from a frame counter.
 */
#include "Host/AVFoundation/Media.h"

#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "Host/Darwin/Clock.h"
#include "Host/Foundation/OperationQueue.h"
#include "Host/Foundation/RunLoop.h"

namespace host::avfoundation
{
namespace
{
struct MovieRegistry
{
    std::mutex mutex;
    std::map<std::string, SyntheticMovie> movies;
};

// Built on first use, so a registration made during another source's static initialisation finds
// it ready.
MovieRegistry& Movies()
{
    static MovieRegistry registry;
    return registry;
}

foundation::OperationQueue& LoadingQueue()
{
    static foundation::OperationQueue queue("host.avfoundation.loading", 2);
    return queue;
}
}

Time Time::MakeWithSeconds(double seconds, int32_t timescale)
{
    return {static_cast<int64_t>(std::trunc(seconds * timescale)), timescale, true};
}

// Times of different scales compare by value, so 300/600 equals 1/2. An invalid time counts as 0
// seconds and so equals Zero().
int Time::Compare(const Time& other) const
{
    const double a = Seconds(), b = other.Seconds();
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Registering a URL again replaces its movie, but assets already made keep their own copy.
void RegisterSyntheticMovie(const std::string& url, SyntheticMovie movie)
{
    std::lock_guard lock(Movies().mutex);
    Movies().movies[url] = movie;
}

void ClearSyntheticMovies()
{
    std::lock_guard lock(Movies().mutex);
    Movies().movies.clear();
}

void WaitForAssetLoading()
{
    LoadingQueue().WaitUntilAllOperationsAreFinished();
}

void TestPatternPixel(int frame, int x, int y, uint8_t bgra[4])
{
    bgra[0] = static_cast<uint8_t>(frame & 0xFF);
    bgra[1] = static_cast<uint8_t>(x & 0xFF);
    bgra[2] = static_cast<uint8_t>(y & 0xFF);
    bgra[3] = 255;
}

// A URL with nothing registered still gives an asset; the failure shows later, in
// StatusOfValueForKey.
std::shared_ptr<Asset> Asset::WithUrl(const std::optional<foundation::Url>& url)
{
    if (!url)
        return nullptr;
    auto asset = std::make_shared<Asset>();
    asset->m_Url = *url;
    std::lock_guard lock(Movies().mutex);
    if (auto found = Movies().movies.find(url->absoluteString); found != Movies().movies.end())
        asset->m_Movie = found->second;
    return asset;
}

// Nothing is left to load, since WithUrl has already copied the movie. The queue just moves the
// completion to a worker thread, and the key list has no effect.
void Asset::LoadValuesAsynchronously(const std::vector<std::string>&, std::function<void()> completion)
{
    LoadingQueue().AddOperation(std::move(completion));
}

KeyStatus Asset::StatusOfValueForKey(const std::string& key, std::string& error) const
{
    if (!m_Movie)
    {
        error = "The requested URL was not found on this server.";
        return KeyStatus::Failed;
    }
    if (key == "tracks" && m_Movie->tracksFail)
    {
        error = "The tracks of this movie cannot be read.";
        return KeyStatus::Failed;
    }
    return KeyStatus::Loaded;
}

bool Asset::Playable() const
{
    return m_Movie && m_Movie->playable;
}

// With readyAtOnce the status is set before any observer exists, so ObserveStatus reports it first
// and posts nothing to the run loop.
PlayerItem::PlayerItem(std::shared_ptr<Asset> asset) : m_Asset(std::move(asset))
{
    if (m_Asset && m_Asset->Movie() && m_Asset->Movie()->readyAtOnce)
        m_Status = Status::ReadyToPlay;
}

Time PlayerItem::Duration() const
{
    if (!m_Asset || !m_Asset->Movie())
        return Time::Invalid();
    return Time::MakeWithSeconds(m_Asset->Movie()->durationSeconds, 600);
}

void PlayerItem::ObserveStatus(std::function<void(Status)> observer)
{
    m_StatusObserver = std::move(observer);
    if (!m_StatusObserver)
        return;
    m_StatusObserver(m_Status);
    if (m_Status != Status::Unknown)
        return;
    // The posted block holds a raw this, so it must test this token before touching a member: the
    // token expires with the item. The status test covers a second observer set before the loop
    // turned, whose block finds the status already settled.
    std::weak_ptr<bool> alive = m_Alive;
    foundation::RunLoop::Main().DispatchAsync([this, alive] {
        if (alive.expired() || m_Status != Status::Unknown)
            return;
        m_Status = m_Asset && m_Asset->Movie() ? Status::ReadyToPlay : Status::Failed;
        if (m_StatusObserver)
            m_StatusObserver(m_Status);
    });
}

void PlayerItem::NotifyEnd()
{
    if (m_EndObserver)
        m_EndObserver();
}

// The rate is kept, so a playing player carries on with the new item from 0. The position is reset
// before the observer runs, which therefore sees the new item at its start.
void Player::ReplaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    m_Item = std::move(item);
    m_BaseSeconds = 0;
    m_StartUptime = darwin::HostClock().Uptime();
    if (m_ItemObserver)
        m_ItemObserver(m_Item);
}

void Player::ObserveCurrentItem(std::function<void(const std::shared_ptr<PlayerItem>&)> observer)
{
    m_ItemObserver = std::move(observer);
    if (m_ItemObserver)
        m_ItemObserver(m_Item);
}

void Player::SetRate(float rate)
{
    // The position reached so far is stored before the start time and rate change, or the elapsed
    // time would be counted again at the new rate. After 3 s at rate 1 and 2 s at rate 2, the time
    // is 3 + 2 * 2 = 7 s.
    m_BaseSeconds = CurrentTime().Seconds();
    m_StartUptime = darwin::HostClock().Uptime();
    m_Rate = rate;
}

Time Player::CurrentTime() const
{
    double seconds = m_BaseSeconds + (m_Rate != 0.0f ? (darwin::HostClock().Uptime() - m_StartUptime) * m_Rate : 0.0);
    // The time stops at the item's duration. An item without a movie has an invalid duration,
    // which counts as 0 seconds.
    if (m_Item)
        seconds = std::min(seconds, m_Item->Duration().Seconds());
    return Time::MakeWithSeconds(seconds, 600);
}

// The rate is untouched, so a playing player counts on from the new position.
void Player::Seek(const Time& time)
{
    m_BaseSeconds = time.Seconds();
    m_StartUptime = darwin::HostClock().Uptime();
}

std::shared_ptr<AssetReader> AssetReader::Create(const std::shared_ptr<Asset>& asset, std::string& error)
{
    if (!asset || !asset->Movie())
    {
        error = "The asset holds no movie.";
        return nullptr;
    }
    auto reader = std::make_shared<AssetReader>();
    reader->m_Movie = *asset->Movie();
    return reader;
}

void AssetReader::SetTimeRange(const Time& start, const Time& duration)
{
    m_Start = start;
    m_Duration = duration;
}

bool AssetReader::CanAddVideoOutput() const
{
    return m_Status == Status::Unknown && !m_OutputFormat && m_Movie.width > 0 && m_Movie.height > 0;
}

void AssetReader::AddVideoOutput(uint32_t pixelFormat)
{
    m_OutputFormat = pixelFormat;
}

// Needs an output and a reader not yet started; otherwise the status becomes Failed, also when
// reading was already under way.
bool AssetReader::StartReading()
{
    if (!m_OutputFormat || m_Status != Status::Unknown)
    {
        m_Status = Status::Failed;
        return false;
    }
    m_Status = Status::Reading;
    // Rounding up picks the first frame at or after the start: 0.25 s at 10 frames per second is
    // 2.5, so frame 3 at 0.3 s.
    m_NextFrame = static_cast<int>(std::ceil(m_Start.Seconds() * m_Movie.framesPerSecond));
    return true;
}

void AssetReader::CancelReading()
{
    if (m_Status == Status::Reading)
        m_Status = Status::Cancelled;
}

std::optional<SampleBuffer> AssetReader::CopyNextSampleBuffer()
{
    if (m_Status != Status::Reading)
        return std::nullopt;
    // An invalid duration means up to the movie's end. The end itself is excluded: a 1 s movie at
    // 10 frames per second gives frames 0 to 9, and frame 10 at 1.0 s completes the reader.
    const double end = m_Duration.valid ? m_Start.Seconds() + m_Duration.Seconds() : m_Movie.durationSeconds;
    const double at = m_NextFrame / m_Movie.framesPerSecond;
    if (at >= std::min(end, m_Movie.durationSeconds))
    {
        m_Status = Status::Completed;
        return std::nullopt;
    }
    // The movie's own format; the output's is what it asked for when the movie is 'BGRA'.
    const uint32_t format = m_Movie.pixelFormat == corevideo::kPixelFormat32BGRA ? *m_OutputFormat : m_Movie.pixelFormat;
    auto image = corevideo::PixelBuffer::Create(m_Movie.width, m_Movie.height, format, {true, true, true});
    if (!image)
        image = corevideo::PixelBuffer::Create(m_Movie.width, m_Movie.height, corevideo::kPixelFormat32BGRA, {true, true, true});
    // The pattern is written in BGRA images alone, as it takes four bytes a pixel. Rows are
    // stepped by BytesPerRow because they may be wider than the pixels in them.
    if (image && image->PixelFormat() == corevideo::kPixelFormat32BGRA)
        for (int y = 0; y < m_Movie.height; ++y)
            for (int x = 0; x < m_Movie.width; ++x)
                TestPatternPixel(m_NextFrame, x, y, image->BaseAddress() + y * image->BytesPerRow() + x * 4);
    if (image)
        image->MarkChanged();
    SampleBuffer sample{Time::MakeWithSeconds(at, 600), image};
    // Replaces the truncated time with a rounded one: at 7 frames per second frame 1 falls on tick
    // 85.71, which truncates to 85 but rounds to 86.
    sample.presentationTime = {static_cast<int64_t>(std::llround(at * 600)), 600, true};
    ++m_NextFrame;
    return sample;
}
}
