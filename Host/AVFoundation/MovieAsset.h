#pragma once
// Movie assets of the host's media layer, decoded for real (MovieDecoder.h). An asset opens a
// file URL, a custom-scheme URL whose bytes its resource loader's delegate serves, or an HTTP(S)
// URL fetched whole through the host's network layer. Keys load on a worker thread, which also
// calls the completion.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Host/AVFoundation/Media.h"
#include "Host/AVFoundation/MovieDecoder.h"
#include "Host/CoreMedia/MediaTime.h"
#include "Host/Darwin/Dispatch.h"
#include "Host/Foundation/Url.h"

namespace host::avfoundation
{
using coremedia::MediaTime;
using coremedia::MediaTimeRange;

inline const std::string kMediaTypeVideo = "vide";
inline const std::string kMediaTypeAudio = "soun";

constexpr uint32_t FourCharCode(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8)
        | uint32_t(uint8_t(code[3]));
}

struct FormatDescription
{
    uint32_t mediaSubtype = 0;
    // Video: the depth extension, when the format states one.
    std::optional<int32_t> depth;
    // Audio: the richest decodable format.
    uint16_t channelsPerFrame = 0;
    double sampleRate = 0;
};

struct MovieAssetTrack
{
    int32_t trackID = 0;
    std::string mediaType;
    double naturalWidth = 0;
    double naturalHeight = 0;
    int32_t naturalTimeScale = 0;
    MediaTimeRange timeRange;
    float nominalFrameRate = 0;
    float estimatedDataRate = 0;
    std::string languageCode;
    std::vector<FormatDescription> formatDescriptions;
};

// Bytes without a copy: a view over memory that calls its deallocator when the last holder lets go.
class MediaData
{
public:
    MediaData(const uint8_t* bytes, size_t length, std::function<void()> deallocator)
        : m_Bytes(bytes), m_Length(length), m_Deallocator(std::move(deallocator))
    {
    }
    ~MediaData()
    {
        if (m_Deallocator)
            m_Deallocator();
    }
    MediaData(const MediaData&) = delete;
    MediaData& operator=(const MediaData&) = delete;
    const uint8_t* Bytes() const { return m_Bytes; }
    size_t Length() const { return m_Length; }

private:
    const uint8_t* m_Bytes;
    size_t m_Length;
    std::function<void()> m_Deallocator;
};

class ResourceLoadingRequest
{
public:
    struct ContentInformation
    {
        std::string contentType;
        int64_t contentLength = 0;
        bool byteRangeAccessSupported = false;
    };
    struct DataRequest
    {
        int64_t requestedOffset = 0;
        int64_t requestedLength = 0;
    };

    ResourceLoadingRequest(foundation::Url url, bool wantsContentInformation, std::optional<DataRequest> data);
    const foundation::Url& RequestUrl() const { return m_Url; }
    // Null when the request does not ask for it.
    ContentInformation* ContentInformationRequest() { return m_WantsInformation ? &m_Information : nullptr; }
    const DataRequest* DataRequestPart() const { return m_Data ? &*m_Data : nullptr; }

    void RespondWithData(std::shared_ptr<MediaData> data);
    void FinishLoading();
    void FinishLoadingWithError(std::string error);
    bool IsCancelled() const { return m_Cancelled.load(); }
    void Cancel();

    // The host's side.
    bool IsFinished() const;
    // Waits up to `seconds` for FinishLoading; false on a timeout.
    bool WaitUntilFinished(double seconds);
    std::vector<std::shared_ptr<MediaData>> TakeData();
    const std::string& Error() const { return m_Error; }

private:
    foundation::Url m_Url;
    bool m_WantsInformation;
    ContentInformation m_Information;
    std::optional<DataRequest> m_Data;
    mutable std::mutex m_Mutex;
    std::condition_variable_any m_Finished;
    std::vector<std::shared_ptr<MediaData>> m_Responses;
    bool m_Done = false;
    std::string m_Error;
    std::atomic<bool> m_Cancelled{false};
};

class ResourceLoaderDelegate
{
public:
    virtual ~ResourceLoaderDelegate() = default;
    virtual bool ShouldWaitForLoadingOfRequestedResource(const std::shared_ptr<ResourceLoadingRequest>& request) = 0;
    virtual void DidCancelLoadingRequest(const std::shared_ptr<ResourceLoadingRequest>& request) { (void)request; }
};

class AssetResourceLoader
{
public:
    // The delegate is called on `queue`. Setting another (or null) waits for calls in progress, so a
    // delegate taken away is never called again.
    void SetDelegate(ResourceLoaderDelegate* delegate, darwin::DispatchQueue* queue);
    ResourceLoaderDelegate* Delegate() const;
    // Runs the request through the delegate on its queue and waits for the answer; false when there
    // is no delegate or it declined.
    bool Load(const std::shared_ptr<ResourceLoadingRequest>& request);

private:
    mutable std::shared_mutex m_Lock;
    ResourceLoaderDelegate* m_Delegate = nullptr;
    darwin::DispatchQueue* m_Queue = nullptr;
};

class MovieAsset : public std::enable_shared_from_this<MovieAsset>
{
public:
    // Null for no URL.
    static std::shared_ptr<MovieAsset> WithUrl(const std::optional<foundation::Url>& url, bool preferPreciseTiming);
    const foundation::Url& GetUrl() const { return m_Url; }
    AssetResourceLoader& ResourceLoader() { return m_ResourceLoader; }

    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    // The keys of the last load asked for (tests).
    std::vector<std::string> RequestedKeys() const;
    KeyStatus StatusOfValueForKey(const std::string& key, std::string& error) const;
    bool IsPlayable() const;
    MediaTime Duration() const;
    std::vector<MovieAssetTrack> Tracks() const;
    std::vector<MovieAssetTrack> TracksWithMediaType(const std::string& mediaType) const;
    // The loaded bytes, for decoders; null before the keys loaded.
    std::shared_ptr<MovieByteSource> ByteSource() const;

private:
    explicit MovieAsset(foundation::Url url) : m_Url(std::move(url)) {}
    void Load();

    foundation::Url m_Url;
    AssetResourceLoader m_ResourceLoader;
    mutable std::mutex m_Mutex;
    bool m_Loaded = false;
    std::string m_Error;
    std::shared_ptr<MovieByteSource> m_Source;
    MovieInfo m_Info;
    std::vector<MovieAssetTrack> m_Tracks;
    bool m_Playable = false;
    std::vector<std::string> m_RequestedKeys;
};

// Waits for every asset key load started so far (tests).
void WaitForMovieAssetLoading();
}
