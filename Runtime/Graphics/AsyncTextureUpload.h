#pragma once
// Asynchronous texture loads: the request on the loading thread, the read callback on the upload
// manager's reading thread (which may hand CPU work to a job), and the upload on the device
// thread. Failures are posted as errors; the record always returns to its pool.
#include <cstdint>

#include "Runtime/Graphics/AsyncTextureLoadRecord.h"
#include "Runtime/Graphics/AsyncUploadManager.h"

class GfxDevice;

// Byte counts of the read buffer: the main data, where image set B starts (split loads), and the
// whole buffer with room for the compacted cubemap faces. Not valid when the sizes overflow, the
// main data exceeds the stream, or the buffer cannot be described in 32 bits.
struct AsyncTextureUploadLayout
{
    uint64_t main = 0;
    uint64_t sourceB = 0;
    uint64_t total = 0;
    bool valid = false;
};
AsyncTextureUploadLayout ComputeUploadLayout(const AsyncTextureLoadRecord& record);

// Fills a pooled record through the owner and queues its read; the handle of the queued request,
// or kInvalidAsyncUploadHandle when nothing was queued.
AsyncUploadHandle RequestAsyncTextureLoad(AsyncTextureLoadOwner& owner, int32_t mipLimit, bool notify);
// Returns once the request's upload has run; a texture going away waits here for its load.
void WaitForAsyncTextureLoad(AsyncUploadHandle handle);

JobGroupHandle OnTextureDataRead(bool success, const AsyncUploadReadResult& result);
void UploadAsyncTextureLoad(GfxDevice& device, AsyncTextureLoadRecord& record);

// Runs `function` at once when the job system has no workers (a null handle), else as a job.
JobGroupHandle ScheduleUploadJob(void (*function)(void* record), AsyncTextureLoadRecord& record);

// The three jobs a read can need.
void SplitSourceImagesJob(void* record);
void DecrunchJob(void* record);
void SkipCubemapTopMipsJob(void* record);

// Top levels a load with this mip limit leaves out, and the size that remains.
struct SkippedMipLevels
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t dropped = 0;
    uint64_t droppedBytes = 0;
};
SkippedMipLevels SkipMipLevels(int32_t mipLimit, int32_t format, int32_t mipCount, int32_t width, int32_t height, bool keepLarger);
