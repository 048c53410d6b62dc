#pragma once
// A read-back request's record on Metal. The copy lands in a shared staging buffer and is turned
// into the requester's bytes by the command buffer's completion handler, on the GPU's thread: that
// handler writes only the destination and an atomic of its own, which the device thread turns into
// the record's status when the requester asks (UpdateAsyncReadbackData).
#include <atomic>
#include <memory>

#include "Runtime/GfxDevice/GfxDeviceResources.h"

class AsyncReadbackDataMetal final : public GfxAsyncReadbackData
{
public:
    AsyncReadbackDataMetal() : delivered(std::make_shared<std::atomic<bool>>(false)) {}
    // Shared with the completion handler, so a handler that runs after the record is gone writes
    // nothing freed.
    std::shared_ptr<std::atomic<bool>> delivered;
};
