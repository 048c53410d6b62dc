#pragma once
// What stands behind a compute constant-buffer handle the device client gives out: the size it
// was asked for and the real device's buffer, which the worker fills in once it has made it.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct ClientConstantBufferCell
{
    uint32_t size = 0;
    ComputeBufferID real = 0;
};

// The real device's calls take at most this many buffers at a time.
constexpr int kConstantBufferCellBatch = 16;
