#pragma once
// Receivers of a REST response body that tell a listener when the response is complete or failed:
// the base discards the body, the file downloader writes it to a file once its first bytes arrive.
// Called on the threads the web request delivers data and completion on.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Files/File.h"

namespace OrvanEngine::Analytics
{
class RestDownloader;

class IRestDownloaderListener
{
public:
    virtual void OnRestDownloaderDone(RestDownloader* downloader) = 0;

protected:
    ~IRestDownloaderListener() = default;
};

class RestDownloader
{
public:
    RestDownloader() = default;
    virtual ~RestDownloader() = default;
    RestDownloader(const RestDownloader&) = delete;
    RestDownloader& operator=(const RestDownloader&) = delete;

    // Bytes accepted.
    virtual size_t Write(const void* data, size_t size);
    virtual void SetContentLength(uint64_t length);
    virtual void OnComplete();
    virtual void OnError();
    virtual bool IsDone() const { return done != 0; }
    virtual bool HasFailed() const { return failed != 0; }
    virtual void Reset();

    void SetListener(IRestDownloaderListener* downloaderListener) { listener = downloaderListener; }

protected:
    // An abort reports on the aborting thread while the request's own thread may report too.
    std::atomic<uint8_t> done{0};
    std::atomic<uint8_t> failed{0};
    IRestDownloaderListener* listener = nullptr;
};

class RestFileDownloader : public RestDownloader
{
public:
    ~RestFileDownloader() override;

    size_t Write(const void* data, size_t size) override;
    void SetContentLength(uint64_t length) override { contentLength = length; }
    void OnComplete() override;
    void OnError() override;
    // Prepares the target: its folder and an empty file when missing. The file opens at the first bytes.
    virtual bool Open(const core::string& targetPath);

    const core::string& GetPath() const { return path; }
    uint64_t GetBytesWritten() const { return bytesWritten; }
    bool OpenFailed() const { return openFailed != 0; }

protected:
    void CloseFile();

    uint8_t ready = 0;
    uint8_t opened = 0;
    uint8_t openFailed = 0;
    core::string path;
    File file;
    uint64_t contentLength = 0;
    uint64_t bytesWritten = 0;
};
}
