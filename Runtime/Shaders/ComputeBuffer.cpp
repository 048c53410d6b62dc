/*
 * Owns one GPU buffer together with the ID under which the device addresses it for data, counter
 * and copy work. ValidateSetData turns an element range into a byte count, and SetData sends that
 * many bytes on; the 0 of a refused range makes SetData return without writing. The operations
 * that reach the device first check that both the buffer and its ID exist, so an object created
 * without compute support stays harmlessly empty.
 */
#include "Runtime/Shaders/ComputeBuffer.h"

#include <climits>
#include <cstdint>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kShaderCapsCompute = 1u << 14;

// The device's data slots take int sizes and offsets.
bool FitsInt(uint64_t value)
{
    // Keeps the casts in SetData from turning a large size or offset negative.
    return value <= static_cast<uint64_t>(INT_MAX);
}
}

uint32_t ComputeBufferTargetFlags(uint32_t type)
{
    // The indirect bit keeps its place and the low three type bits move up to bits 5 to 7. Raw
    // with indirect arguments, 0x101, becomes 0x100 | 0x20 = 0x120.
    uint32_t target = (type & kComputeBufferIndirectArguments) | ((type & 7u) << 5);
    if ((type & (kComputeBufferRaw | kComputeBufferIndirectArguments)) == 0)
        target |= kGfxBufferTargetComputeFirst;
    return target;
}

ComputeBuffer::ComputeBuffer(uint64_t count, uint64_t stride, uint32_t type)
    : m_Count(count)
    , m_Stride(stride)
    , m_Type(type)
{
    // Leaving here keeps the ID at 0 and the buffer null, which is what HasDeviceBuffer tests.
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0 || !IsGfxDeviceCreated())
        return;
    if (m_BufferID == 0)
        m_BufferID = GetBackendDevice().AllocateComputeBufferID();
    GfxBufferDesc desc;
    desc.size = count * stride;
    desc.target = ComputeBufferTargetFlags(type);
    desc.usage = kGfxBufferModeImmutable;
    desc.stride = static_cast<uint32_t>(stride);
    desc.bufferID = m_BufferID;
    GfxDevice& device = GetGfxDeviceInstance();
    m_DeviceBuffer = device.AllocateGpuBuffer(desc);
    if (m_DeviceBuffer != nullptr)
        device.FillNewGpuBuffer(m_DeviceBuffer, nullptr, 0);
}

ComputeBuffer::~ComputeBuffer()
{
    // The buffer and its ID are released through different devices, so each has its own check that
    // its device still exists.
    if (m_DeviceBuffer != nullptr && IsGfxDeviceCreated())
        GetGfxDeviceInstance().ReleaseGpuBuffer(m_DeviceBuffer);
    m_DeviceBuffer = nullptr;
    if (m_BufferID != 0 && GetBackendDevicePointer() != nullptr)
        GetBackendDevice().ReleaseComputeBufferID(m_BufferID);
    m_BufferID = 0;
}

uint64_t ComputeBuffer::ValidateSetData(uint64_t start, uint64_t count, uint64_t elementSize, const char* label, core::string& error) const
{
    const uint64_t stride = m_Stride;
    if (stride == 0)
    {
        error = FormatString("%s : Compute Buffer stride is 0", label);
        return 0;
    }
    const uint64_t larger = elementSize > stride ? elementSize : stride;
    const uint64_t smaller = elementSize > stride ? stride : elementSize;
    // The zero test comes first because smaller would then be 0 and the remainder would divide by
    // it. Sizes 16 and 4 pass in either order; 12 and 8 are refused.
    if (elementSize == 0 || larger % smaller != 0)
    {
        error = FormatString("%s : One of C# data stride (%d bytes) and Compute Buffer stride (%d bytes) should be multiple of other.", label,
            static_cast<int>(elementSize), static_cast<int>(stride));
        return 0;
    }
    // Script values may be large enough to wrap the products; such a range can never fit.
    const bool wraps = start > UINT64_MAX / elementSize || count > UINT64_MAX / elementSize;
    // With a stride of 16 and 4-byte elements, start 4 gives offset 16 and passes, while start 3
    // gives 12 and is refused. A wrapped offset means nothing, so it skips this test and fails the
    // range test below.
    const uint64_t offset = start * elementSize;
    if (!wraps && offset % stride != 0)
    {
        error = FormatString("%s : Compute Buffer offset (%d bytes) is not integer multiple of Compute Buffer stride (%d bytes).", label,
            static_cast<int>(offset), static_cast<int>(stride));
        return 0;
    }
    const uint64_t bytes = count * elementSize;
    const uint64_t size = m_Count * stride;
    // Compared without adding, so the end offset cannot wrap past the check either.
    if (wraps || offset > size || bytes > size - offset)
    {
        error = FormatString("%s : Accessing %d bytes at offset %d for Compute Buffer of size %d bytes is not possible.", label,
            static_cast<int>(bytes), static_cast<int>(offset), static_cast<int>(size));
        return 0;
    }
    // Needed when elements are smaller than the stride: 6 elements of 4 bytes make 24 bytes, which
    // do not fill whole 16-byte entries.
    if (bytes % stride != 0)
    {
        error = FormatString("%s : Data size (%d bytes) is not integer multiple of Compute Buffer stride (%d bytes).", label,
            static_cast<int>(bytes), static_cast<int>(stride));
        return 0;
    }
    // A count of 0 also arrives here and returns 0, so an empty error tells it from a refusal.
    error.clear();
    return bytes;
}

void ComputeBuffer::SetData(const void* data, uint64_t byteCount, uint64_t destinationOffset)
{
    if (IsGfxDeviceCreated())
        SetData(GetGfxDeviceInstance(), data, byteCount, destinationOffset);
}

void ComputeBuffer::SetData(GfxDevice& device, const void* data, uint64_t byteCount, uint64_t destinationOffset)
{
    // The range is not compared with the buffer's size here; that is ValidateSetData's part.
    if (data == nullptr || byteCount == 0 || !HasDeviceBuffer() || !FitsInt(byteCount) || !FitsInt(destinationOffset))
        return;
    device.WriteComputeBuffer(m_BufferID, data, static_cast<int>(byteCount), static_cast<int>(destinationOffset));
}

void ComputeBuffer::SetCounterValue(uint32_t value)
{
    if (!HasDeviceBuffer() || !HasCounter() || !IsGfxDeviceCreated())
        return;
    GetGfxDeviceInstance().SetComputeBufferCounter(m_BufferID, value);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint64_t destinationOffset)
{
    if (source == nullptr || destination == nullptr || !source->HasDeviceBuffer() || !destination->HasDeviceBuffer() || !IsGfxDeviceCreated())
        return;
    if (destinationOffset % 4 != 0)
        WarningString("dstOffsetBytes must be a multiple of 4");
    // The counter belongs to the source, so the destination may be of a type without one.
    if (!source->HasCounter())
        return;
    GetGfxDeviceInstance().CopyComputeBufferCounter(source->m_BufferID, destination->m_BufferID, static_cast<uint32_t>(destinationOffset));
}
