#pragma once
// The asynchronous upload manager as texture loads use it: a read of a file range on its reading
// thread, then a read callback that may hand back a job, then (once that job completed) an upload
// callback on the device thread during the manager's per-frame processing. The manager that runs
// these installs itself; until one does, loads are refused.
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"

class GfxDevice;

struct AsyncUploadReadResult
{
    void* userData;
    uint8_t* buffer;
};

struct AsyncUploadCallbacks
{
    // (success, {user data, buffer}) -> the job the upload waits for; a null handle for none.
    JobGroupHandle (*onRead)(bool success, const AsyncUploadReadResult& result) = nullptr;
    void (*upload)(GfxDevice& device, void* userData) = nullptr;
};

using AsyncUploadHandle = uint64_t;
constexpr AsyncUploadHandle kInvalidAsyncUploadHandle = 0;

class AsyncUploadManager
{
public:
    virtual ~AsyncUploadManager() = default;
    // Reads readSize bytes at offset into a buffer of readSize + extraSize bytes.
    virtual AsyncUploadHandle QueueUploadRequest(const char* path, uint32_t offset, uint32_t readSize, uint32_t extraSize,
                                                 const AsyncUploadCallbacks& callbacks, void* userData) = 0;
    // Returns once the request's upload ran.
    virtual void WaitForRequest(AsyncUploadHandle handle) = 0;
};

// Null until a manager is installed.
AsyncUploadManager* GetAsyncUploadManager();
void SetAsyncUploadManager(AsyncUploadManager* manager);
