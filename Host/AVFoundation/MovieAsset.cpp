/*
 * Gets a movie's bytes from a file, over HTTP or through a resource loader's delegate, probes them
 * and publishes tracks, duration and playability. LoadValuesAsynchronously runs Load on a queue,
 * or on the calling thread in deterministic mode, and the getters read the results under the
 * asset's mutex. For other schemes a byte source asks the delegate for content information first
 * and for ranges as reading goes on. The delegate must therefore be set before loading and still
 * be there while the movie is read.
 */
#include "Host/AVFoundation/MovieAsset.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>

#include "Host/AVFoundation/MoviePlayer.h"
#include "Host/Foundation/OperationQueue.h"
#include "Host/Network/UrlConnection.h"

namespace host::avfoundation
{
namespace
{
foundation::OperationQueue& MovieAssetLoadingQueue()
{
    // The queue is never deleted, so a load still running at exit does not meet a destroyed queue.
    static foundation::OperationQueue* const queue = new foundation::OperationQueue("movie asset loading", 2);
    return *queue;
}

// How long the host waits for a delegate to finish a request it took on.
constexpr double kRequestTimeoutSeconds = 30.0;
// Bytes asked for at once; a delegate may answer less and finish.
constexpr int64_t kReadAheadBytes = 1 << 20;

// A movie's bytes served by an asset's resource loader: content information first, then ranges.
class ResourceLoaderByteSource final : public MovieByteSource
{
public:
    ResourceLoaderByteSource(std::weak_ptr<MovieAsset> asset, foundation::Url url)
        : m_Asset(std::move(asset)), m_Url(std::move(url))
    {
    }

    // The request has no data part, so Load returns as soon as the delegate accepts it. The
    // delegate must have filled in the content length by then, since that length bounds each later
    // read.
    bool Start(std::string& error)
    {
        std::shared_ptr<MovieAsset> asset = m_Asset.lock();
        auto request = std::make_shared<ResourceLoadingRequest>(m_Url, true, std::nullopt);
        if (asset == nullptr || !asset->ResourceLoader().Load(request))
        {
            error = "The resource loader declined the request";
            return false;
        }
        m_Size = request->ContentInformationRequest()->contentLength;
        return true;
    }

    int64_t Size() override { return m_Size; }

    int64_t ReadAt(uint64_t position, void* destination, size_t size) override
    {
        // The lock is held through Fetch because the window is shared: a second reader waits for
        // the delegate's answer and does not replace the window in the middle of a copy.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (static_cast<int64_t>(position) >= m_Size)
            return 0;
        // Just one window is kept. After a fetch of 1048576 bytes at 0, reads below that position
        // are copied from memory, and a read at 1048576 fetches anew and drops the old bytes.
        if (position < m_WindowStart || position >= m_WindowStart + m_Window.size())
        {
            if (!Fetch(position, std::max<int64_t>(static_cast<int64_t>(size), kReadAheadBytes)))
                return -1;
            // A delegate may finish without sending bytes, which reads as the end of the data and
            // not as an error.
            if (m_Window.empty())
                return 0;
        }
        const size_t offset = static_cast<size_t>(position - m_WindowStart);
        // A read across the window's end comes back short: 4096 bytes asked at 1048000 in a window
        // ending at 1048576 give 576, and the caller has to ask again for the rest.
        const size_t n = std::min(size, m_Window.size() - offset);
        std::memcpy(destination, m_Window.data() + offset, n);
        return static_cast<int64_t>(n);
    }

private:
    bool Fetch(uint64_t position, int64_t length)
    {
        std::shared_ptr<MovieAsset> asset = m_Asset.lock();
        if (asset == nullptr)
            return false;
        // Cuts the range at the end of the movie: with a size of 1500000, a read at 1048576 asks
        // for 451424 bytes.
        length = std::min<int64_t>(length, m_Size - static_cast<int64_t>(position));
        auto request = std::make_shared<ResourceLoadingRequest>(
            m_Url, false, ResourceLoadingRequest::DataRequest{static_cast<int64_t>(position), length});
        if (!asset->ResourceLoader().Load(request) || !request->Error().empty())
            return false;
        // The old window is dropped only once the request has succeeded, so a failed fetch leaves
        // it usable. Chunks are joined in the order the delegate sent them.
        m_Window.clear();
        m_WindowStart = position;
        for (const std::shared_ptr<MediaData>& data : request->TakeData())
            m_Window.insert(m_Window.end(), data->Bytes(), data->Bytes() + data->Length());
        return true;
    }

    // Held weakly because the asset keeps this source after a successful load; a strong pointer
    // would form a cycle and neither would be freed.
    std::weak_ptr<MovieAsset> m_Asset;
    foundation::Url m_Url;
    int64_t m_Size = 0;
    std::mutex m_Mutex;
    uint64_t m_WindowStart = 0;
    std::vector<uint8_t> m_Window;
};

// Gathers one response for a thread blocked in Wait. The callbacks arrive on another queue, so the
// mutex guards all the state.
class DownloadDelegate final : public network::UrlConnectionDelegate
{
public:
    void DidReceiveResponse(network::UrlConnection&, const network::HttpResponse& response) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Status = response.statusCode;
    }
    void DidReceiveData(network::UrlConnection&, const std::vector<uint8_t>& data) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Body.insert(m_Body.end(), data.begin(), data.end());
    }
    void DidFail(network::UrlConnection&, int64_t code) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Failure = code;
        m_Done = true;
        m_Changed.notify_all();
    }
    void DidFinishLoading(network::UrlConnection&) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Done = true;
        m_Changed.notify_all();
    }
    // Blocks until DidFail or DidFinishLoading has set m_Done; the predicate also covers a
    // download that ended before the wait began. The body is moved out, so this is meant to be
    // called once.
    bool Wait(std::vector<uint8_t>& body, std::string& error)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Done; });
        if (m_Failure != 0)
        {
            error = "The network request failed (" + std::to_string(m_Failure) + ")";
            return false;
        }
        // A status such as 404 still comes with a body, and this keeps the error page from being
        // probed as a movie.
        if (m_Status >= 400)
        {
            error = "The server answered " + std::to_string(m_Status);
            return false;
        }
        body = std::move(m_Body);
        return true;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<uint8_t> m_Body;
    int64_t m_Status = 0;
    int64_t m_Failure = 0;
    bool m_Done = false;
};

std::shared_ptr<MovieByteSource> Download(const foundation::Url& url, std::string& error)
{
    static foundation::OperationQueue* const queue = new foundation::OperationQueue("movie downloads", 1);
    network::UrlRequest request;
    request.url = url;
    auto delegate = std::make_shared<DownloadDelegate>();
    auto connection = std::make_shared<network::UrlConnection>(request, delegate);
    // Callbacks need a queue of their own because this thread blocks in Wait. It is set before
    // Start so that it is in place for the first callback.
    connection->SetDelegateQueue(queue);
    connection->Start();
    std::vector<uint8_t> body;
    if (!delegate->Wait(body, error))
        return nullptr;
    // The whole movie stays in memory, so later reads need no network.
    return MakeMemoryByteSource(std::move(body));
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    // The lengths are compared first, which keeps std::equal inside b. The casts are needed
    // because tolower is undefined for negative char values.
    return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

uint32_t SubtypeOf(const MovieTrackInfo& track)
{
    // These codec names take precedence over the container's tag. Raw video or ProRes without
    // alpha falls through to the tag below.
    if (track.codecName == "aac")
        return FourCharCode("aac ");
    if (track.codecName == "rawvideo" && track.hasAlpha)
        return FourCharCode("BGRA");
    if (track.codecName == "prores" && track.hasAlpha)
        return FourCharCode("ap4h");
    // The container's tag is stored first character lowest.
    const uint32_t tag = track.codecTag;
    // Reverses the four bytes: a tag of "avc1" is stored as 0x31637661 and comes back as
    // 0x61766331.
    return ((tag & 0xFF) << 24) | ((tag & 0xFF00) << 8) | ((tag >> 8) & 0xFF00) | (tag >> 24);
}

MovieAssetTrack MakeTrack(const MovieTrackInfo& info)
{
    MovieAssetTrack track;
    track.trackID = info.trackID;
    track.mediaType = info.kind == MovieTrackKind::Video ? kMediaTypeVideo : kMediaTypeAudio;
    // A track without a time scale gets 600, so its time range is never built on a scale of zero.
    track.naturalTimeScale = info.naturalTimeScale > 0 ? info.naturalTimeScale : 600;
    track.timeRange = {MediaTime::Zero(), MediaTime::MakeWithSeconds(info.durationSeconds, track.naturalTimeScale)};
    track.estimatedDataRate = static_cast<float>(info.estimatedDataRate);
    track.languageCode = info.languageCode;
    FormatDescription format;
    format.mediaSubtype = SubtypeOf(info);
    if (info.kind == MovieTrackKind::Video)
    {
        track.naturalWidth = info.width;
        track.naturalHeight = info.height;
        track.nominalFrameRate = static_cast<float>(info.nominalFrameRate);
        // With neither alpha nor a known bit count, the depth keeps its default.
        if (info.hasAlpha)
            format.depth = 32;
        else if (info.bitsPerPixel != 0)
            format.depth = static_cast<int32_t>(info.bitsPerPixel);
    }
    else
    {
        format.channelsPerFrame = info.channelCount;
        format.sampleRate = info.sampleRate;
    }
    track.formatDescriptions.push_back(format);
    return track;
}
}

ResourceLoadingRequest::ResourceLoadingRequest(foundation::Url url, bool wantsContentInformation,
                                               std::optional<DataRequest> data)
    : m_Url(std::move(url)), m_WantsInformation(wantsContentInformation), m_Data(data)
{
}

// Data sent after the request has finished is dropped, so the list no longer grows once the waiter
// takes it. Null data is ignored.
void ResourceLoadingRequest::RespondWithData(std::shared_ptr<MediaData> data)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Done && data != nullptr)
        m_Responses.push_back(std::move(data));
}

void ResourceLoadingRequest::FinishLoading()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Done = true;
    m_Finished.notify_all();
}

void ResourceLoadingRequest::FinishLoadingWithError(std::string error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // An empty text is replaced because an empty error means success to the code that fetches
    // ranges.
    m_Error = error.empty() ? "The request failed" : std::move(error);
    m_Done = true;
    m_Finished.notify_all();
}

// Just raises a flag: it neither finishes the request nor wakes a thread in WaitUntilFinished.
void ResourceLoadingRequest::Cancel()
{
    m_Cancelled.store(true);
}

bool ResourceLoadingRequest::IsFinished() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Done;
}

bool ResourceLoadingRequest::WaitUntilFinished(double seconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return m_Finished.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Done; });
}

// Moves the chunks out, so a second call has nothing to return.
std::vector<std::shared_ptr<MediaData>> ResourceLoadingRequest::TakeData()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::move(m_Responses);
}

void AssetResourceLoader::SetDelegate(ResourceLoaderDelegate* delegate, darwin::DispatchQueue* queue)
{
    // The exclusive lock waits for loads in progress, which hold it shared. Once this returns no
    // load uses the previous delegate, but calling it from within the delegate's answer to a load
    // would block both.
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    m_Delegate = delegate;
    m_Queue = queue;
}

ResourceLoaderDelegate* AssetResourceLoader::Delegate() const
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return m_Delegate;
}

bool AssetResourceLoader::Load(const std::shared_ptr<ResourceLoadingRequest>& request)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    if (m_Delegate == nullptr || m_Queue == nullptr)
        return false;
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    bool accepted = false;
    ResourceLoaderDelegate* delegate = m_Delegate;
    // The block captures locals by reference, which holds only because this function does not
    // return before done is set.
    m_Queue->Async([&] {
        const bool result = delegate->ShouldWaitForLoadingOfRequestedResource(request);
        std::lock_guard<std::mutex> held(doneMutex);
        accepted = result;
        done = true;
        // Notifying with the mutex held matters: the waiter cannot wake, return and destroy the
        // condition variable before notify_all is through.
        doneChanged.notify_all();
    });
    {
        std::unique_lock<std::mutex> held(doneMutex);
        doneChanged.wait(held, [&] { return done; });
    }
    if (!accepted)
        return false;
    // Content information alone is answered by the call itself.
    if (request->DataRequestPart() == nullptr)
        return true;
    if (!request->WaitUntilFinished(kRequestTimeoutSeconds))
    {
        // The flag is raised before the delegate is told, so it sees the request as cancelled.
        // This call comes on the loading thread, not on the delegate's queue.
        request->Cancel();
        delegate->DidCancelLoadingRequest(request);
        return false;
    }
    return true;
}

std::shared_ptr<MovieAsset> MovieAsset::WithUrl(const std::optional<foundation::Url>& url, bool preferPreciseTiming)
{
    (void)preferPreciseTiming;    // timing is always exact here
    if (!url)
        return nullptr;
    return std::shared_ptr<MovieAsset>(new MovieAsset(*url));
}

void MovieAsset::LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion)
{
    {
        // Every key loads at once; the list is kept for inspection.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_RequestedKeys = keys;
    }
    // The queued load holds this pointer, which keeps the asset alive even if the caller lets go
    // of it.
    std::shared_ptr<MovieAsset> self = shared_from_this();
    // In deterministic mode the results are ready when this method returns and just the completion
    // goes through the playback dispatcher. Otherwise both run on the loading queue.
    if (IsMoviePlaybackDeterministic())
    {
        Load();
        if (completion)
            DispatchMoviePlaybackCallback(std::move(completion));
        return;
    }
    MovieAssetLoadingQueue().AddOperation([self, completion = std::move(completion)] {
        self->Load();
        if (completion)
            completion();
    });
}

void MovieAsset::Load()
{
    {
        // The lock covers only this check. Loading may take long, and meanwhile the getters can
        // answer that nothing is loaded yet.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Loaded)
            return;
    }
    std::string error;
    std::shared_ptr<MovieByteSource> source;
    if (m_Url.IsFileUrl())
        source = MakeFileByteSource(m_Url.path, error);
    else if (EqualsIgnoringCase(m_Url.scheme, "http") || EqualsIgnoringCase(m_Url.scheme, "https"))
        source = Download(m_Url, error);
    else
    {
        // The source becomes usable only if Start succeeds; otherwise it stays null and the error
        // carries the reason.
        auto served = std::make_shared<ResourceLoaderByteSource>(weak_from_this(), m_Url);
        if (served->Start(error))
            source = served;
    }
    MovieInfo info;
    // A null source skips the probe, so the error from opening it is kept.
    bool probed = source != nullptr && ProbeMovie(source, info, error);
    bool playable = false;
    std::vector<MovieAssetTrack> tracks;
    if (probed)
    {
        for (const MovieTrackInfo& track : info.tracks)
        {
            tracks.push_back(MakeTrack(track));
            // Playable when some track can be decoded (a movie of sound alone plays too).
            std::string ignored;
            // Decoders are opened as a trial and dropped at once, and the trials stop at the first
            // success. The reason for a failed trial does not reach the asset's error.
            if (!playable && track.kind == MovieTrackKind::Video)
                playable = MovieVideoDecoder::Open(source, track.trackID, {}, ignored) != nullptr;
            else if (!playable)
                playable = MovieAudioDecoder::Open(source, track.trackID, 0, ignored) != nullptr;
        }
    }
    // The results are published under one lock, so a getter never sees the loaded flag without the
    // tracks. A failed load always leaves some error text, because the status check takes an empty
    // one as success.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Loaded = true;
    m_Error = probed ? std::string() : (error.empty() ? "The movie could not be opened" : error);
    m_Source = probed ? source : nullptr;
    m_Info = info;
    m_Tracks = std::move(tracks);
    m_Playable = playable;
}

std::vector<std::string> MovieAsset::RequestedKeys() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_RequestedKeys;
}

// The order of the tests decides the answer: before loading each key is Unknown, then an
// unsupported key fails even for a good movie, and only then does the load's own error count.
KeyStatus MovieAsset::StatusOfValueForKey(const std::string& key, std::string& error) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!m_Loaded)
        return KeyStatus::Unknown;
    if (key != "tracks" && key != "playable" && key != "duration")
    {
        error = "Unknown key";
        return KeyStatus::Failed;
    }
    if (!m_Error.empty())
    {
        error = m_Error;
        return KeyStatus::Failed;
    }
    return KeyStatus::Loaded;
}

bool MovieAsset::IsPlayable() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Playable;
}

// The first video track's length wins over the container's, which serves for sound alone. Before
// loading or after a failure the track list is empty and the result is invalid.
MediaTime MovieAsset::Duration() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const MovieAssetTrack& track : m_Tracks)
        if (track.mediaType == kMediaTypeVideo)
            return track.timeRange.duration;
    return m_Loaded && m_Error.empty() ? MediaTime::MakeWithSeconds(m_Info.durationSeconds, 90000) : MediaTime::Invalid();
}

std::vector<MovieAssetTrack> MovieAsset::Tracks() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Tracks;
}

std::vector<MovieAssetTrack> MovieAsset::TracksWithMediaType(const std::string& mediaType) const
{
    std::vector<MovieAssetTrack> tracks;
    // Tracks() locks and returns a copy, so this method must not take the mutex itself: a
    // std::mutex cannot be locked twice by one thread.
    for (const MovieAssetTrack& track : Tracks())
        if (track.mediaType == mediaType)
            tracks.push_back(track);
    return tracks;
}

std::shared_ptr<MovieByteSource> MovieAsset::ByteSource() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Source;
}

// Completions run inside the queued operations, so they have returned too. Loads made in
// deterministic mode never enter this queue.
void WaitForMovieAssetLoading()
{
    MovieAssetLoadingQueue().WaitUntilAllOperationsAreFinished();
}
}
