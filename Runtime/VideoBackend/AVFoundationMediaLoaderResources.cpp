// Byte ranges of clips stored inside larger files, served to the platform's resource loader from
// the loader's data provider through pooled read buffers.
#include "Runtime/VideoBackend/AVFoundationMediaLoader.h"
#include "Runtime/VideoBackend/VideoDataProvider.h"
#include "Runtime/VideoBackend/VideoReadBufferPool.h"

namespace
{
// Caps one request at eight chunks once the chunk size is known.
constexpr uint64_t kChunksPerRequest = 8;
}

// Answers the whole request before returning, chunk by chunk on the calling thread. A request for
// content information alone is accepted without a read.
bool AVFoundationMediaLoader::ShouldWaitForLoadingOfRequestedResource(const std::shared_ptr<avf::ResourceLoadingRequest>& request)
{
    if (request->RequestUrl().scheme != "orvanvideo" || m_DataProvider == nullptr)
        return false;
    if (avf::ResourceLoadingRequest::ContentInformation* information = request->ContentInformationRequest())
    {
        information->contentType = "public.mpeg-4";
        information->contentLength = static_cast<int64_t>(m_DataProvider->GetSize());
        information->byteRangeAccessSupported = true;
    }
    const avf::ResourceLoadingRequest::DataRequest* data = request->DataRequestPart();
    if (data == nullptr)
        return true;
    // Negative values are clamped before the cast, which would otherwise turn them into huge
    // unsigned numbers.
    const uint64_t requested = static_cast<uint64_t>(std::max<int64_t>(data->requestedLength, 0));
    uint64_t remaining = requested;
    uint64_t offset = static_cast<uint64_t>(std::max<int64_t>(data->requestedOffset, 0));
    const uint64_t known = m_ReadChunkSize.load();
    const uint64_t chunk = known != 0 ? known : kVideoReadChunkDefault;
    // With a known chunk of 1 MB, a 20 MB request gets at most 8 MB. Until the size is known, the
    // cap is two default chunks.
    const uint64_t limit = known != 0 ? kChunksPerRequest * known : 2 * kVideoReadChunkDefault;
    for (;;)
    {
        const uint64_t n = std::min(chunk, remaining);
        void* buffer = AcquireReadBuffer(n);
        uint64_t read = 0;
        {
            // Held for one read at a time, so other users of the lock wait for one chunk at most.
            // The provider is tested again under it, and a missing one counts as a read of 0
            // bytes.
            SimpleLock::AutoLock lock(m_DataProviderLock);
            if (m_DataProvider != nullptr)
                read = m_DataProvider->ReadAt(offset, n, buffer);
        }
        // The data object owns the pooled buffer and gives it back with n, the size it was
        // acquired with, even when fewer bytes were read.
        auto bytes = std::make_shared<avf::MediaData>(static_cast<const uint8_t*>(buffer), static_cast<size_t>(read),
                                                      [buffer, n] { ReleaseReadBuffer(buffer, n); });
        // A request of length 0 reads nothing and is still answered, with empty data.
        if (read == 0 && n != 0)
        {
            // Dropping the only reference returns the buffer to the pool.
            bytes = nullptr;
            // Declined, and finished with an error so the platform does not wait for the rest.
            request->FinishLoadingWithError("No data at the requested offset");
            return false;
        }
        request->RespondWithData(std::move(bytes));
        if (read == remaining || request->IsCancelled())
            break;
        // A short read is no error: the next pass goes on from the first byte not yet delivered.
        remaining -= read;
        offset += read;
        if (requested - remaining >= limit)
            break;
    }
    request->FinishLoading();
    return true;
}

void AVFoundationMediaLoader::DidCancelLoadingRequest(const std::shared_ptr<avf::ResourceLoadingRequest>&)
{
    // Cancellation is noticed inside the answering loop.
}
