#pragma once
// The body handlers a REST client gives its web request: the download side forwards the response
// to a REST downloader (until the client lets the request go), the upload side sends a private copy
// of the client's body.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Services/WebRequest/DownloadHandler.h"
#include "Services/WebRequest/UploadHandler.h"

namespace OrvanEngine::Analytics
{
class RestDownloader;

class WebRequestDownloadHandler final : public DownloadHandler
{
public:
    explicit WebRequestDownloadHandler(RestDownloader* downloader) : m_Target(downloader) {}

    size_t ReceiveData(const void* bytes, size_t length) override;
    void ReceiveContentLength(uint64_t length) override;
    void CompleteContent() override;
    void OnAbort() override;
    const uint8_t* GetData() const override { return nullptr; }
    size_t GetCapacity() const override { return static_cast<size_t>(m_ReceivedBytes); }
    size_t GetDataLength() const override { return static_cast<size_t>(m_ReceivedBytes); }
    float GetProgress() const override;

    // Late callbacks of a request the client let go reach nothing.
    void Detach() { m_Detached.store(1, std::memory_order_release); }
    bool IsDetached() const { return m_Detached.load(std::memory_order_acquire) != 0; }

private:
    RestDownloader* m_Target;
    uint64_t m_ContentLength = 0;
    std::atomic<uint8_t> m_Detached{0};
};

class WebRequestUploadHandler final : public UploadHandler
{
public:
    WebRequestUploadHandler(const void* bytes, uint64_t size);
    ~WebRequestUploadHandler();

    void Rewind() override { m_Position = 0; }
    uint64_t ReadData(void* destination, size_t elementSize, size_t count) override;
    const uint8_t* PeekChunk(size_t& count) override;
    void Advance(size_t bytes) override { m_Position += bytes; }
    size_t GetRemaining() const override { return m_Position > m_Size ? 0 : static_cast<size_t>(m_Size - m_Position); }
    const uint8_t* GetData() const override { return m_Data; }
    size_t GetPosition() const override { return static_cast<size_t>(m_Position); }
    float GetProgress() const override;

private:
    uint8_t* m_Data = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};
}
