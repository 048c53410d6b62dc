#pragma once
// The device client's readback record. The engine holds it while the worker creates, drives and
// deletes the real readback object behind it; the worker reports each finished request back into
// the record, status first and request number last.
#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/ReadbackDesc.h"

class ThreadedAsyncReadbackData : public GfxAsyncReadbackData
{
public:
    // The size of the request that a start copies into the command.
    static constexpr uint32_t kRequestSize = sizeof(ReadbackDesc);

    // Made by the worker (or directly, when the client does not serialise); null until then, and
    // null for good when the device could not make one.
    GfxAsyncReadbackData* realRecord = nullptr;
    // The client's count of started requests.
    uint32_t requestNumber = 0;
    // Written by the worker.
    std::atomic<uint32_t> completedRequest{0xFFFFFFFFu};
    std::atomic<int32_t> completedStatus{kStatusFailed};
};
