#pragma once
// ComputeBuffer: the native side of a GPU data buffer that compute kernels (and draws) read and
// write. Without compute support on the device it exists without a device buffer, and every data,
// counter and copy operation on it does nothing.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxBuffer;
class GfxDevice;

// Bits of the creator's buffer type.
enum ComputeBufferTypeBits : uint32_t
{
    kComputeBufferRaw = 1u << 0,
    kComputeBufferAppend = 1u << 1,
    kComputeBufferCounter = 1u << 2,
    kComputeBufferIndirectArguments = 1u << 8,
};

// The device buffer target flags of a buffer type.
uint32_t ComputeBufferTargetFlags(uint32_t type);

class ComputeBuffer
{
public:
    ComputeBuffer(uint64_t count, uint64_t stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    uint64_t GetCount() const { return m_Count; }
    uint64_t GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    ComputeBufferID GetBufferID() const { return m_BufferID; }
    GfxBuffer* GetDeviceBuffer() const { return m_DeviceBuffer; }

    // The bytes to copy for elements [start, start + count) of elementSize bytes each, or 0 with
    // the reason in `error` ("<label> : ...").
    uint64_t ValidateSetData(uint64_t start, uint64_t count, uint64_t elementSize, const char* label, core::string& error) const;
    void SetData(const void* data, uint64_t byteCount, uint64_t destinationOffset);
    void SetData(GfxDevice& device, const void* data, uint64_t byteCount, uint64_t destinationOffset);
    void SetCounterValue(uint32_t value);
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint64_t destinationOffset);

private:
    bool HasDeviceBuffer() const { return m_DeviceBuffer != nullptr && m_BufferID != 0; }
    bool HasCounter() const { return (m_Type & (kComputeBufferAppend | kComputeBufferCounter)) != 0; }

    uint64_t m_Count;
    uint64_t m_Stride;
    ComputeBufferID m_BufferID = 0;
    uint32_t m_Type;
    GfxBuffer* m_DeviceBuffer = nullptr;
};
