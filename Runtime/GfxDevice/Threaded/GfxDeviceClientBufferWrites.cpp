// The client's mapped buffer writes and ranged updates. A mapped write hands the caller a private
// staging block; finishing it copies the bytes into the stream once, and the worker checks the
// range against the buffer before it touches the real one.
#include <cstring>

#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size)
{
    if (!IsSerializing())
        return GetRealDevice()->BeginBufferWrite(buffer, offset, size);
    if (buffer == nullptr)
        return nullptr;
    if (offset == 0 && size == 0)
        size = buffer->GetDesc().size;
    FreeBufferStaging(buffer);
    // Always a real block, even for 0 bytes, so the caller's null check means failure.
    void* block = ORVAN_MALLOC_ALIGNED(kMemGfxThread, size != 0 ? size : 1, kStagingAlignment);
    std::lock_guard<std::mutex> lock(m_StagingLock);
    m_BufferStaging[buffer] = BufferStaging{block, offset, size};
    return block;
}

void GfxDeviceClient::FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten)
{
    BufferStaging staging;
    bool staged = false;
    {
        std::lock_guard<std::mutex> lock(m_StagingLock);
        auto found = m_BufferStaging.find(buffer);
        if (found != m_BufferStaging.end())
        {
            staging = found->second;
            staged = true;
            m_BufferStaging.erase(found);
        }
    }
    if (!staged)
    {
        if (IsSerializing())
            ErrorString("FinishBufferWrite without a BeginBufferWrite on this buffer");
        else
            GetRealDevice()->FinishBufferWrite(buffer, bytesWritten);
        return;
    }
    // Never more than the caller was given.
    const uint64_t bytes = bytesWritten < staging.size ? bytesWritten : staging.size;
    if (bytes != 0 && IsSerializing())
    {
        gfxstream::WriteId(Stream(), kGfxCmd_FinishBufferWrite);
        gfxstream::WritePointer(Stream(), buffer);
        gfxstream::WriteU64(Stream(), staging.offset);
        gfxstream::WriteU64(Stream(), bytes);
        gfxstream::WriteData(Stream(), staging.block, bytes, false);
        Submit();
    }
    else if (bytes != 0)
    {
        // Begun while serialising, finished while this thread holds the device.
        if (void* target = GetRealDevice()->BeginBufferWrite(buffer, staging.offset, bytes))
        {
            std::memcpy(target, staging.block, static_cast<size_t>(bytes));
            GetRealDevice()->FinishBufferWrite(buffer, bytes);
        }
    }
    ORVAN_FREE(kMemGfxThread, staging.block);
}

void GfxDeviceClient::FreeBufferStaging(const GfxBuffer* buffer)
{
    void* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_StagingLock);
        auto found = m_BufferStaging.find(buffer);
        if (found == m_BufferStaging.end())
            return;
        block = found->second.block;
        m_BufferStaging.erase(found);
    }
    ORVAN_FREE(kMemGfxThread, block);
}

void GfxDeviceClient::ReleaseGpuBuffer(GfxBuffer* buffer)
{
    FreeBufferStaging(buffer);
    if (!IsSerializing())
    {
        GetRealDevice()->ReleaseGpuBuffer(buffer);
        return;
    }
    gfxstream::WriteId(Stream(), kGfxCmd_ReleaseGpuBuffer);
    gfxstream::WritePointer(Stream(), buffer);
    Submit();
}

void GfxDeviceClient::WriteGpuBufferRanges(GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t firstByte, uint32_t endByte, uint32_t flags)
{
    if (!IsSerializing())
    {
        GetRealDevice()->WriteGpuBufferRanges(buffer, ranges, count, firstByte, endByte, flags);
        return;
    }
    const uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
    gfxstream::WriteId(Stream(), kGfxCmd_WriteGpuBufferRanges);
    gfxstream::Write(Stream(), gfxpayload::BufferRanges{buffer, flags, n, firstByte, endByte}, 8);
    if (n == 0)
    {
        Submit();
        return;
    }
    if ((flags & 1) != 0)
    {
        gfxstream::WriteData(Stream(), ranges, uint64_t(n) * sizeof(GfxBufferRange), true);
        Submit();
        return;
    }
    // One packed block: the n {offset, size} pairs, then the ranges' bytes back to back. Small
    // updates are common, so they are packed on the stack.
    uint64_t total = uint64_t(n) * 8;
    for (uint32_t i = 0; i < n; ++i)
        total += ranges[i].size;
    alignas(16) uint8_t onStack[kMaxStackRangeBytes];
    uint8_t* packed = total <= kMaxStackRangeBytes ? onStack : static_cast<uint8_t*>(ORVAN_MALLOC(kMemTempAlloc, static_cast<size_t>(total)));
    for (uint32_t i = 0; i < n; ++i)
    {
        const uint32_t pair[2] = {ranges[i].offset, ranges[i].size};
        std::memcpy(packed + uint64_t(i) * 8, pair, sizeof(pair));
    }
    uint8_t* bytes = packed + uint64_t(n) * 8;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (ranges[i].size != 0)
            std::memcpy(bytes, ranges[i].data, ranges[i].size);
        bytes += ranges[i].size;
    }
    gfxstream::WriteU64(Stream(), total);
    gfxstream::WriteData(Stream(), packed, total, false);
    if (packed != onStack)
        ORVAN_FREE(kMemTempAlloc, packed);
    Submit();
}
