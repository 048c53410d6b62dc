// The GLES device's buffer slots: thin over BufferGLES, plus the upload statistics.
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The downcast is unchecked, so it holds only for buffers that AllocateGpuBuffer made.
BufferGLES* AsGles(GfxBuffer* buffer)
{
    return static_cast<BufferGLES*>(buffer);
}
}

void GfxDeviceGLES::CountUpload(const GfxBuffer& buffer, uint64_t bytes)
{
    m_Stats.CountBufferUpload(buffer.GetDesc().target, bytes);
}

// Only constructs the object; FillNewGpuBuffer then lists, initializes and registers it.
GfxBuffer* GfxDeviceGLES::AllocateGpuBuffer(const GfxBufferDesc& desc)
{
    return ORVAN_NEW(BufferGLES, kMemGfxDevice, desc);
}

void GfxDeviceGLES::FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    AddBufferToDeviceList(buffer);
    AsGles(buffer)->Initialize(data);
    RegisterComputeBuffer(AsGles(buffer));
    // A null data pointer still initializes the buffer but adds nothing to the upload statistics.
    if (data != nullptr)
        CountUpload(*buffer, buffer->GetDesc().size);
}

void GfxDeviceGLES::ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer == nullptr || data == nullptr)
        return;
    const uint64_t size = buffer->GetDesc().size;
    // Replaces the whole buffer from offset 0, so data must hold at least the descriptor's size in
    // bytes.
    AsGles(buffer)->GetDataBuffer(size)->Upload(0, size, data);
    CountUpload(*buffer, size);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size)
{
    return buffer != nullptr ? AsGles(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    // The statistics take the count EndWrite returns, not the caller's bytesWritten.
    CountUpload(*buffer, AsGles(buffer)->EndWrite(bytesWritten));
}

void* GfxDeviceGLES::QueryNativeBuffer(GfxBuffer* buffer)
{
    const DataBufferGLES* data = buffer != nullptr ? static_cast<BufferGLES*>(buffer)->GetData() : nullptr;
    // The pointer carries the GL object name as an integer, so name 5 becomes address 5; cast it
    // back and never dereference it.
    return data != nullptr ? reinterpret_cast<void*>(static_cast<uintptr_t>(data->GetName())) : nullptr;
}

void GfxDeviceGLES::ReleaseGpuBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    RemoveBufferFromDeviceList(buffer);
    // Must precede the delete, or the compute map and slot tables would keep dangling pointers.
    ForgetComputeBuffer(AsGles(buffer));
    ORVAN_DELETE(AsGles(buffer), kMemGfxDevice);
}
