#pragma once
// An upload manager that does everything at once on the calling thread: it reads the requested
// range from the file, calls the read callback, completes the job that callback handed back, and
// runs the upload callback on the device it was given. Header-only; tests link the graphics
// library that declares the manager interface.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Jobs/JobScheduling.h"

namespace orvan::test
{
class SynchronousAsyncUploadManager final : public AsyncUploadManager
{
public:
    explicit SynchronousAsyncUploadManager(GfxDevice& device) : m_Device(device) {}

    AsyncUploadHandle QueueUploadRequest(const char* path, uint32_t offset, uint32_t readSize, uint32_t extraSize,
                                         const AsyncUploadCallbacks& callbacks, void* userData) override
    {
        requests.push_back({path, offset, readSize, extraSize});
        std::vector<uint8_t> buffer(size_t(readSize) + extraSize, 0);
        std::ifstream file(path, std::ios::binary);
        file.seekg(offset);
        file.read(reinterpret_cast<char*>(buffer.data()), readSize);
        const bool success = file.good() || (file.eof() && size_t(file.gcount()) == readSize);
        JobGroupHandle job = callbacks.onRead(success, AsyncUploadReadResult{userData, buffer.data()});
        SyncJobGroup(job);
        if (success)
            callbacks.upload(m_Device, userData);
        return AsyncUploadHandle{this, ++m_LastGeneration};
    }
    void ProcessUploads(GfxDevice&, int32_t, const AsyncUploadSettings&) override {}
    void WaitForRequest(AsyncUploadHandle) override {}
    // Every request is uploaded before it is queued.
    bool IsRequestFinished(AsyncUploadHandle) const override { return true; }

    struct Request
    {
        std::string path;
        uint32_t offset;
        uint32_t readSize;
        uint32_t extraSize;
    };
    std::vector<Request> requests;

private:
    GfxDevice& m_Device;
    uint32_t m_LastGeneration = 0;
};
}
