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
    // The read bytes, followed by extraSize bytes of room at extra (null without extra room).
    uint8_t* buffer;
    uint32_t readSize = 0;
    uint8_t* extra = nullptr;
    uint32_t extraSize = 0;
};

struct AsyncUploadCallbacks
{
    // (success, {user data, buffer}) -> the job the upload waits for; a null handle for none.
    JobGroupHandle (*onRead)(bool success, const AsyncUploadReadResult& result) = nullptr;
    void (*upload)(GfxDevice& device, void* userData) = nullptr;
};

// A queued upload: its command record and the generation it was queued under. The upload is
// finished once the record's generation has moved on.
struct AsyncUploadHandle
{
    const void* command = nullptr;
    uint32_t generation = 0;

    bool operator==(const AsyncUploadHandle& other) const { return command == other.command && generation == other.generation; }
};
constexpr AsyncUploadHandle kInvalidAsyncUploadHandle{};

// The current quality level's staging ring: its size and whether it is kept between frames.
struct AsyncUploadSettings
{
    int32_t ringSizeMiB = 16;
    bool persistent = true;
};

class AsyncUploadManager
{
public:
    virtual ~AsyncUploadManager() = default;
    // Reads readSize bytes at offset into a buffer of readSize + extraSize bytes.
    virtual AsyncUploadHandle QueueUploadRequest(const char* path, uint32_t offset, uint32_t readSize, uint32_t extraSize,
                                                 const AsyncUploadCallbacks& callbacks, void* userData) = 0;
    // Runs ready uploads on the device for up to timeSliceMs, then starts the reads that can start.
    virtual void ProcessUploads(GfxDevice& device, int32_t timeSliceMs, const AsyncUploadSettings& settings) = 0;
    // Returns once the request's upload ran (or its read failed).
    virtual void WaitForRequest(AsyncUploadHandle handle) = 0;
    // True once the request's upload ran or its read failed; true for the invalid handle.
    virtual bool IsRequestFinished(AsyncUploadHandle handle) const = 0;
};

// Null until a manager is installed.
AsyncUploadManager* GetAsyncUploadManager();
void SetAsyncUploadManager(AsyncUploadManager* manager);

// The current quality level's ring settings; the defaults without quality settings.
AsyncUploadSettings GetCurrentAsyncUploadSettings();
